// SPDX-License-Identifier: MIT
#include "platform/sdl/speech.h"

#ifdef LAPOZO_SPEECHD
#include <dlfcn.h>
#include <speech-dispatcher/libspeechd.h>

#include <cstdlib>
#include <cstring>
#endif

namespace sdl_backend {

#ifdef LAPOZO_SPEECHD
namespace {

// What Debian installs, and what to install where it is missing.
constexpr char library_name[] = "libspeechd.so.2";
constexpr char packages[] = "speech-dispatcher with espeak-ng (Debian: apt install speech-dispatcher espeak-ng)";

// libspeechd's calls, as its header declares them, found in the library.
struct speechd_calls {
    // decltype only takes the type from the header and never evaluates the address, so these
    // fields create no link-time need for libspeechd.
    decltype(&spd_open2) open2 = nullptr;
    decltype(&spd_close) close = nullptr;
    decltype(&spd_say) say = nullptr;
    decltype(&spd_cancel) cancel = nullptr;
    decltype(&spd_set_language) set_language = nullptr;
    decltype(&spd_set_notification_on) notification_on = nullptr;
};

// Global because on_end is handed numbers and an event type, but no pointer of the caller's. One
// slot serves the whole process: a later successful open replaces it.
utterance_end g_ended = nullptr;

// On libspeechd's thread.
void on_end(size_t msg_id, size_t, SPDNotificationType type) {
    // The number is the one say returned for the same utterance, so the receiver can match the
    // two.
    if (type == SPD_EVENT_END && g_ended) g_ended(static_cast<int>(msg_id));
}

// Owns the connection from construction on and closes it when destroyed. The call table is copied,
// so the opener's local one may go away.
class speechd_voice final : public voice {
public:
    speechd_voice(const speechd_calls& calls, SPDConnection* c) : calls_(calls), connection_(c) {}
    ~speechd_voice() override { calls_.close(connection_); }

    int say(const std::string& words, const char* language) override {
        // language_ changes only after the switch succeeded, so a refused one is tried again at
        // the next say. It starts empty, so the first say sends its language even though opening
        // already set one.
        if (language_ != language) {
            if (calls_.set_language(connection_, language) != 0) return -1;
            language_ = language;
        }
        return calls_.say(connection_, SPD_TEXT, words.c_str());
    }

    void silence() override { calls_.cancel(connection_); }

private:
    speechd_calls calls_;
    SPDConnection* connection_;
    std::string language_;
};

template <typename F>
bool find(void* library, const char* name, F& out) {
    out = reinterpret_cast<F>(dlsym(library, name));
    return out != nullptr;
}

}  // namespace

std::unique_ptr<voice> open_speech_dispatcher(utterance_end ended, std::string& why) {
    // Kept loaded for the rest of the run: its thread may call back at any time.
    void* library = dlopen(library_name, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        why = std::string(library_name) + " is not installed; reading aloud needs " + packages;
        return nullptr;
    }
    speechd_calls c;
    if (!find(library, "spd_open2", c.open2) || !find(library, "spd_close", c.close) ||
        !find(library, "spd_say", c.say) || !find(library, "spd_cancel", c.cancel) ||
        !find(library, "spd_set_language", c.set_language) ||
        !find(library, "spd_set_notification_on", c.notification_on)) {
        why = std::string(library_name) + " lacks the calls this reader uses";
        return nullptr;
    }
    char* error = nullptr;
    // Threaded mode gives the callbacks a thread to arrive on; the 1 lets libspeechd start the
    // service itself if it is not running.
    SPDConnection* connection = c.open2("lapozo", "main", nullptr, SPD_MODE_THREADED, nullptr, 1, &error);
    if (!connection) {
        // Copied before the free below, and trimmed to sit inside the brackets: "Refused.\n"
        // becomes "Refused".
        std::string said = error ? error : "";
        while (!said.empty() && (said.back() == '\n' || said.back() == ' ' || said.back() == '.')) said.pop_back();
        why = "speech-dispatcher does not answer" + (said.empty() ? "" : " (" + said + ")") +
              "; reading aloud needs the service " + packages;
        std::free(error);
        return nullptr;
    }
    // Set before notifications are switched on, since an end is reported on the other thread and
    // must find it there.
    g_ended = ended;
    connection->callback_end = on_end;
    if (c.notification_on(connection, SPD_END) != 0 || c.set_language(connection, book_language) != 0) {
        // No speechd_voice owns the connection yet, so it has to be closed by hand.
        c.close(connection);
        why = "speech-dispatcher refused the reader's settings";
        return nullptr;
    }
    return std::unique_ptr<voice>(new speechd_voice(c, connection));
}

#else

std::unique_ptr<voice> open_speech_dispatcher(utterance_end, std::string& why) {
    why = "this build of the reader has no speech (it was built without libspeechd-dev)";
    return nullptr;
}

#endif

}  // namespace sdl_backend
