// SPDX-License-Identifier: MIT
#include "platform/headless/script.h"

#include <cstring>

#include "platform/dos_keys.h"

namespace headless {
namespace {

// Turns script text into settings, events and a shared byte pool, one line at a time. The reader's
// feed cuts its input at each '\n', keeping an unfinished line between calls, and passes whole
// lines to take_line; finish does the same for a last line without a line end, so it must come
// after the final feed. The first failure is latched: from then on feed and finish return false
// and the message stays. parse_script is the same path for text already in memory.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::vector<std::string> words_of(const std::string& line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && is_blank(line[i])) ++i;
        size_t start = i;
        while (i < line.size() && !is_blank(line[i])) ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// A minus sign is accepted only where lo is negative, so "-0" fails for 0..255. A plus sign, a
// lone "-" or an empty word fails too, and out is written only on success.
bool parse_int(const std::string& s, long lo, long hi, int& out) {
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && s[i] == '-' && lo < 0) {
        negative = true;
        ++i;
    }
    if (i == s.size()) return false;
    long v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
        // Stopping here keeps the next step at 10000009 or less, so a long run of digits can't
        // overflow even a 32-bit long.
        if (v > 1000000) return false;
    }
    if (negative) v = -v;
    if (v < lo || v > hi) return false;
    out = static_cast<int>(v);
    return true;
}

bool parse_button(const std::string& s, int& out) {
    if (s == "left") out = 0;
    else if (s == "right") out = 1;
    else if (s == "middle") out = 2;
    else return false;
    return true;
}

}  // namespace

std::vector<uint8_t> key_bytes(const std::string& name) {
    // c_str() would end at an embedded NUL, and the lookup would see only the part of the word
    // before it.
    if (name.find('\0') != std::string::npos) return {};
    platform::dos_key d = platform::dos_key_named(name.c_str());
    return std::vector<uint8_t>(d.bytes, d.bytes + d.count);
}

std::string quoted(const std::string& word) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    size_t n = word.size() < max_quoted_bytes ? word.size() : max_quoted_bytes;
    for (size_t i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(word[i]);
        // The backslash is escaped as well, so a \x in the message always comes from here. Byte
        // 0xE9 comes out as \xe9.
        if (c > ' ' && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    if (n < word.size()) out += "...";
    return out;
}

script_reader::script_reader(script& out) : out_(out) { out_ = script{}; }

// Returns false so that callers can return its result directly. line_no_ moves on only after a
// line is accepted, so it still names the line at fault.
bool script_reader::fail(const std::string& what) {
    error_ = "line " + std::to_string(line_no_) + ": " + what;
    failed_ = true;
    return false;
}

bool script_reader::feed(const char* bytes, size_t count) {
    if (failed_) return false;
    while (count > 0) {
        const char* end = static_cast<const char*>(std::memchr(bytes, '\n', count));
        size_t take = end ? size_t(end - bytes) : count;
        // The line end counts towards the script's size but not the line's. total_ never passes
        // max_script_bytes, so the subtraction below can't wrap.
        size_t used = take + (end ? 1 : 0);
        // Checked before the bytes are kept: an endless line costs no more
        // than the longest line allowed.
        if (used > max_script_bytes - total_)
            return fail("the script goes on past " + std::to_string(max_script_bytes) +
                        " bytes, the most a script may have");
        if (take > max_line_bytes - line_.size())
            return fail("the line is longer than " + std::to_string(max_line_bytes) +
                        " bytes, the most a line may have");
        line_.append(bytes, take);
        total_ += used;
        bytes += used;
        count -= used;
        if (end && !take_line()) return false;
    }
    return true;
}

bool script_reader::finish() { return !failed_ && take_line(); }

bool script_reader::take_line() {
    std::string line;
    // Leaves line_ empty on every way out, ready for the next line's bytes.
    line.swap(line_);
    size_t hash = line.find('#');
    // A '#' starts a comment even inside a word: "dump a#b" names the dump "a".
    if (hash != std::string::npos) line.erase(hash);
    std::vector<std::string> w = words_of(line);
    if (w.empty()) {
        ++line_no_;
        return true;
    }
    const std::string& cmd = w[0];
    size_t args = w.size() - 1;

    if (cmd == "adapter" || cmd == "mouse" || cmd == "open") {
        // Settings may repeat before the first event; the later value replaces the earlier.
        if (!out_.events.empty()) return fail("'" + cmd + "' is a setting and must come before the first event");
        if (cmd == "open") {
            // Whether it names a page is the program's to say, when it starts.
            if (args != 1) return fail("'open' takes one address, such as 42/3");
            out_.settings.open = w[1];
            out_.settings.open_line = line_no_;
        } else if (cmd == "adapter") {
            if (args != 1 || !parse_int(w[1], 0, 255, out_.settings.adapter))
                return fail("'adapter' takes one number 0..255");
        } else {
            if (args != 1 || (w[1] != "off" && w[1] != "on")) return fail("'mouse' takes 'off'");
            out_.settings.mouse = w[1] == "on";
        }
        ++line_no_;
        return true;
    }

    event e;
    e.line = line_no_;
    // Events keep an offset, not a pointer, because the pool may move as it grows. Only the
    // current line appends to it, so the bytes of several key names lie together: two one-byte
    // keys at pool size 10 give at 10, count 2.
    auto keep = [&](const uint8_t* b, size_t n) {
        if (e.count == 0) e.at = static_cast<uint32_t>(out_.pool.size());
        out_.pool.insert(out_.pool.end(), b, b + n);
        e.count = static_cast<uint16_t>(e.count + n);  // a line's bytes or fewer
    };
    int x = 0, y = 0, button = 0;
    if (cmd == "key" || cmd == "keys") {
        if (cmd == "key" && args != 1) return fail("'key' takes one key name");
        if (cmd == "keys" && args == 0) return fail("'keys' takes one or more key names");
        e.type = event_type::keys;
        for (size_t i = 1; i < w.size(); ++i) {
            std::vector<uint8_t> b = key_bytes(w[i]);
            if (b.empty()) return fail("unknown key name '" + quoted(w[i]) + "'");
            keep(b.data(), b.size());
        }
    } else if (cmd == "byte") {
        int v = 0;
        if (args != 1 || !parse_int(w[1], 0, 255, v)) return fail("'byte' takes one number 0..255");
        e.type = event_type::keys;
        uint8_t b = static_cast<uint8_t>(v);
        keep(&b, 1);
    } else if (cmd == "move" || cmd == "click") {
        bool click = cmd == "click";
        if (args != 2 && !(click && args == 3))
            return fail(click ? "'click' takes X Y and an optional button" : "'move' takes X Y");
        // This is the range of int16_t, so the casts below lose nothing.
        if (!parse_int(w[1], -32768, 32767, x) || !parse_int(w[2], -32768, 32767, y))
            return fail("'" + cmd + "' takes whole-number coordinates");
        e.type = click ? event_type::click : event_type::move;
        // Without a third argument the button stays 0, the left one.
        if (click && args == 3 && !parse_button(w[3], button))
            return fail("unknown button '" + quoted(w[3]) + "' (left, right or middle)");
    } else if (cmd == "press" || cmd == "release") {
        if (args != 1) return fail("'" + cmd + "' takes one button (left, right or middle)");
        if (!parse_button(w[1], button)) return fail("unknown button '" + quoted(w[1]) + "' (left, right or middle)");
        e.type = cmd == "press" ? event_type::press : event_type::release;
    } else if (cmd == "dump" || cmd == "describe") {
        if (args != 1) return fail("'" + cmd + "' takes one name");
        e.type = cmd == "dump" ? event_type::dump : event_type::describe;
        keep(reinterpret_cast<const uint8_t*>(w[1].data()), w[1].size());
    } else {
        return fail("unknown command '" + quoted(cmd) + "'");
    }
    e.x = static_cast<int16_t>(x);
    e.y = static_cast<int16_t>(y);
    e.button = static_cast<uint8_t>(button);
    // Reached only once the whole line has passed, so a refused line adds no event, though key
    // bytes it already pooled remain.
    out_.events.push_back(e);
    ++line_no_;
    return true;
}

bool parse_script(const std::string& text, script& out, std::string& error) {
    script_reader reader(out);
    // On failure, out keeps what the lines before the bad one gave.
    if (reader.feed(text.data(), text.size()) && reader.finish()) return true;
    error = reader.error();
    return false;
}

}  // namespace headless
