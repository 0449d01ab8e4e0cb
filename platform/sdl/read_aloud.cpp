// SPDX-License-Identifier: MIT
#include "platform/sdl/read_aloud.h"

#include <utility>

namespace sdl_backend {
namespace {

bool is_paged_text(const screen_description& d) { return d.view == view_text || d.view == view_info; }

}  // namespace

read_aloud::read_aloud(voice& v, std::function<void()> turn_page) : voice_(v), turn_page_(std::move(turn_page)) {}

void read_aloud::described(const screen_description& d) {
    screen_.keep(d);
    // Only the page asked for, arriving as a new screen, carries the reading on. Any other
    // description while reading stops it and is announced instead.
    if (reading_ && turned_to_ > 0 && is_paged_text(d) && d.change == change_screen && d.page == turned_to_) {
        // The page the reader turned to: on with its words.
        turned_to_ = 0;
        queue_ = platform::description_speech(screen_.get());
        next_ = 0;
        say_next();
        return;
    }
    if (reading_) stop();
    announce();
}

void read_aloud::toggle() {
    if (reading_) {
        stop();
        return;
    }
    // Cuts off an announcement still being said, so that the page starts at once.
    voice_.silence();
    reading_ = true;
    turned_to_ = 0;
    queue_ = platform::description_speech(screen_.get());
    next_ = 0;
    say_next();
}

void read_aloud::interrupted() {
    if (reading_) stop();
}

void read_aloud::spoken(int n) {
    // speaking_ is -1 while no end is awaited, so a negative n has to be refused apart, or it
    // would match.
    if (n != speaking_ || n < 0) return;
    speaking_ = -1;
    if (reading_) say_next();
}

void read_aloud::stop() {
    reading_ = false;
    turned_to_ = 0;
    queue_.clear();
    speaking_ = -1;
    voice_.silence();
}

void read_aloud::say_next() {
    while (next_ < queue_.size()) {
        // One utterance is out at a time; spoken brings the next. One that could not be said (-1)
        // is passed over.
        speaking_ = voice_.say(queue_[next_++], book_language);
        if (speaking_ >= 0) return;
    }
    // The page is said: a text goes on to its next page, if it has one.
    const screen_description& d = screen_.get();
    if (is_paged_text(d) && d.page > 0 && d.page < d.pages) {
        // Set before the call, so that described knows the page even if turn_page_ brings it at
        // once. On page 3 of 5 this waits for 4.
        turned_to_ = static_cast<int16_t>(d.page + 1);
        turn_page_();
        return;
    }
    reading_ = false;
}

void read_aloud::announce() {
    voice_.silence();
    speaking_ = -1;
    std::string words = platform::description_announcement(screen_.get());
    // The number is not kept, so the end of an announcement never moves a reading on.
    if (!words.empty()) voice_.say(words, book_language);
}

}  // namespace sdl_backend
