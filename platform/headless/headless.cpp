// SPDX-License-Identifier: MIT
// The scripted runner's backend. It lives inside the program's input wait:
// whenever the wait reports rest (or a key read finds the buffer empty), the
// next script lines are carried out there, up to the next one that gives
// input.
#include "platform/headless/headless.h"

#include "platform/backend.h"
#include "platform/book.h"
#include "platform/describe.h"
#include "platform/file_news.h"
#include "platform/headless/dump.h"
#include "platform/headless/script.h"
#include "platform/input_queue.h"
#include "platform/kit.h"
#include "platform/surface.h"

namespace {

class runner final : public platform::backend {
public:
    runner(const headless::script& s, const headless_sinks& sinks, headless_result& result)
        : script_(s), sinks_(sinks), result_(result) {
        result_.description = platform::description_text(platform::kept_description().get());
    }

    int16_t identify_adapter() override { return static_cast<int16_t>(script_.settings.adapter); }
    bool mouse_driver() override { return script_.settings.mouse; }
    bool enter_graphics() override { return true; }
    void enter_text() override {}

    void after_poll(platform::poll_kind) override {}

    // The script's `open` line; an address that names no page of the book
    // is noted, and the book starts as usual.
    bool start_place(int16_t& line, int16_t& page) override {
        if (script_.settings.open.empty()) return false;
        platform::address_reading r = platform::read_address(script_.settings.open.c_str());
        if (r.status != 0) {
            diagnose("line " + std::to_string(script_.settings.open_line) + ": cannot open " +
                     headless::quoted(script_.settings.open) + ": " + r.reason + "; the book starts as usual");
            return false;
        }
        line = r.line;
        page = r.page;
        return true;
    }

    void reading_place(int16_t line, int16_t page) override {
        std::string place = line < 0 ? "-" : platform::address_of(line, page, false);
        if (place.empty()) place = "?";
        if (place != last_place_) result_.places += place + "\n";
        last_place_ = place;
    }

    bool wants_descriptions() override { return sinks_.descriptions; }
    void describe(const screen_description& d) override {
        result_.description = platform::description_text(d);
        if (sinks_.described) sinks_.described(d);
    }

    // The program has ended: the `describe` lines right after the line it
    // ended on still say what it left on the screen (the closing text).
    void describe_the_end() {
        while (next_ < script_.events.size() && script_.events[next_].type == headless::event_type::describe)
            write_description(script_.events[next_++]);
    }

    void rest() override { carry_on(); }

    bool wait_for_key() override {
        carry_on();
        return true;
    }

    void console(const uint8_t* bytes, size_t count) override {
        if (sinks_.console) sinks_.console(bytes, count);
        else result_.console.append(reinterpret_cast<const char*>(bytes), count);
    }

    // Each file the program saves or fails to save, and a content file found
    // wrong, as a diagnostic line: standard output keeps the console bytes.
    // A missing content file is left to the book's own file error there.
    void file_news(const char* name, int16_t news, uint32_t detail) override {
        if (news != news_book_missing) diagnose(platform::file_news_sentence(name, "", news, detail));
    }

    void delay(uint16_t) override {}

    bool output_failed() const { return output_failed_; }

private:
    void write_description(const headless::event& e) {
        std::string err = headless::write_description(script_.name(e), result_.description);
        if (!err.empty()) {
            diagnose("line " + std::to_string(e.line) + ": " + err);
            output_failed_ = true;
        }
    }

    void diagnose(const std::string& message) {
        if (sinks_.diagnostic) {
            sinks_.diagnostic(message);
        } else {
            if (!result_.error.empty()) result_.error += '\n';
            result_.error += message;
        }
    }

    // The program is at rest: the lines up to and including the next one
    // that gives input; none left means the run is over. A click's release
    // waits in the input queue until the program has read its press (or
    // rests without reading it).
    void carry_on() {
        while (next_ < script_.events.size()) {
            const headless::event& e = script_.events[next_++];
            switch (e.type) {
            case headless::event_type::dump: {
                std::string err = headless::write_dump(script_.name(e), platform::screen(), platform::dac());
                if (!err.empty()) {
                    // The run goes on: later dumps may still be written.
                    diagnose("line " + std::to_string(e.line) + ": " + err);
                    output_failed_ = true;
                }
                break;
            }
            case headless::event_type::describe:
                write_description(e);
                break;
            case headless::event_type::move: {
                platform::mouse_snapshot before = platform::mouse_state();
                platform::report_move(e.x, e.y);
                platform::mouse_snapshot after = platform::mouse_state();
                if (after.x != before.x || after.y != before.y) return;
                break;
            }
            case headless::event_type::press:
            case headless::event_type::release: {
                platform::mouse_snapshot m = platform::mouse_state();
                platform::report_button(e.button, e.type == headless::event_type::press, m.x, m.y);
                return;
            }
            case headless::event_type::click:
                platform::report_move(e.x, e.y);
                platform::report_button(e.button, true, e.x, e.y);
                platform::report_button(e.button, false, e.x, e.y);
                return;
            case headless::event_type::keys:
                // Straight into the buffer: at rest nothing waits in the
                // input queue, and a script types ahead as much as it likes.
                platform::feed_keys(script_.data(e), e.count);
                return;
            }
        }
        platform::end_program(3);
    }

    const headless::script& script_;
    const headless_sinks& sinks_;
    headless_result& result_;
    size_t next_ = 0;
    std::string last_place_;
    bool output_failed_ = false;
};

// Puts the previous backend back however the run ends.
class backend_scope {
public:
    explicit backend_scope(platform::backend* b) : previous_(&platform::current_backend()) { platform::set_backend(b); }
    ~backend_scope() { platform::set_backend(previous_); }
    backend_scope(const backend_scope&) = delete;
    backend_scope& operator=(const backend_scope&) = delete;

private:
    platform::backend* previous_;
};

}  // namespace

headless_result headless_run(const std::string& script_text, void (*entry)(), const headless_sinks& sinks) {
    headless::script script;
    std::string error;
    if (!headless::parse_script(script_text, script, error)) {
        if (sinks.diagnostic) sinks.diagnostic(error);
        return headless_result{2, "", error, "", ""};
    }
    return headless_run(script, entry, sinks);
}

headless_result headless_run(const headless::script& script, void (*entry)(), const headless_sinks& sinks) {
    headless_result result{0, "", "", "", ""};
    if (!entry) {
        result.status = 2;
        result.error = "no program to run";
        if (sinks.diagnostic) sinks.diagnostic(result.error);
        return result;
    }

    runner r(script, sinks, result);
    platform::reset_state();
    backend_scope scope(&r);
    result.status = platform::run_program(entry);
    r.describe_the_end();
    if (r.output_failed()) result.status = headless_output_failed;
    return result;
}

headless_result headless_run(const std::string& script, void (*entry)()) {
    return headless_run(script, entry, headless_sinks{});
}
