// SPDX-License-Identifier: MIT
// Reading aloud in the window (lapozo --speak): what the screens say goes
// to a voice, in Hungarian. A key of the window's own starts and stops
// reading the page; at a text's page end the reader turns the page as the
// book's next-page key does and reads on, until the text ends or the reader
// presses a key. Between readings each new screen, and each line the
// highlight moves to, is said in a few words. No SDL here, so it is tested
// with a voice that only writes down what it is given.
#ifndef LAPOZO_PLATFORM_SDL_READ_ALOUD_H
#define LAPOZO_PLATFORM_SDL_READ_ALOUD_H

#include <functional>
#include <string>
#include <vector>

#include "platform/describe.h"

namespace sdl_backend {

// The language the book speaks.
inline constexpr char book_language[] = "hu";

// Where the words are spoken: speech-dispatcher, or a test's recorder.
class voice {
public:
    virtual ~voice() = default;
    // Begins saying one utterance in `language`, after whatever is being
    // said. Returns its number, whose end read_aloud::spoken then hears
    // about, or -1 when it could not be said.
    virtual int say(const std::string& words, const char* language) = 0;
    // Stops what is being said and drops what waits; no end is told for it.
    virtual void silence() = 0;
};

class read_aloud {
public:
    // turn_page presses the book's next-page key.
    read_aloud(voice& v, std::function<void()> turn_page);

    // Every description, as the program gives it.
    void described(const screen_description& d);
    // The reading key: reads the screen from its beginning, or stops.
    void toggle();
    // The reader pressed a key of the book's or clicked: reading stops.
    void interrupted();
    // Utterance n has been said to its end.
    void spoken(int n);

    bool reading() const { return reading_; }

private:
    void stop();
    void say_next();
    void announce();

    voice& voice_;
    std::function<void()> turn_page_;
    platform::kept_description screen_;
    std::vector<std::string> queue_;  // what is left of the page being read
    size_t next_ = 0;
    int speaking_ = -1;       // the utterance whose end is awaited
    bool reading_ = false;
    int16_t turned_to_ = 0;   // the page the reader turned to and waits for, 0 for none
};

}  // namespace sdl_backend

#endif
