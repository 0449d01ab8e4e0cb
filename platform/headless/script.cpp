#include "platform/headless/script.h"

#include <cstring>

#include "platform/dos_keys.h"
#include "platform/key_codes.h"

namespace headless {
namespace {

using platform::dos_key_name;

// The script's key names: the keys that type no character, by the bytes a
// DOS keyboard gives for them.
const struct {
    const char* name;
    dos_key_name key;
    bool ctrl = false, alt = false;
} named_keys[] = {
    {"enter", dos_key_name::enter},          {"esc", dos_key_name::escape},
    {"tab", dos_key_name::tab},              {"backspace", dos_key_name::backspace},
    {"f1", dos_key_name::f1},                {"f2", dos_key_name::f2},
    {"f3", dos_key_name::f3},                {"f4", dos_key_name::f4},
    {"f5", dos_key_name::f5},                {"f6", dos_key_name::f6},
    {"f7", dos_key_name::f7},                {"f8", dos_key_name::f8},
    {"f9", dos_key_name::f9},                {"f10", dos_key_name::f10},
    {"home", dos_key_name::home},            {"up", dos_key_name::up},
    {"pgup", dos_key_name::page_up},         {"left", dos_key_name::left},
    {"right", dos_key_name::right},          {"end", dos_key_name::end},
    {"down", dos_key_name::down},            {"pgdn", dos_key_name::page_down},
    {"ins", dos_key_name::insert},           {"del", dos_key_name::del},
    {"ctrl-left", dos_key_name::left, true}, {"ctrl-right", dos_key_name::right, true},
    {"alt-f2", dos_key_name::f2, false, true},
};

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
    if (name.size() == 1 && name[0] > ' ' && name[0] < 0x7F) return {static_cast<uint8_t>(name[0])};
    if (name == "space") return {key_space};
    if (name == "ctrl-a") return {1};
    for (const auto& k : named_keys) {
        if (name != k.name) continue;
        platform::dos_key d = platform::dos_key_bytes(k.key, false, k.ctrl, k.alt);
        return std::vector<uint8_t>(d.bytes, d.bytes + d.count);
    }
    return {};
}

bool parse_script(const std::string& text, script& out, std::string& error) {
    out = script{};
    int line_no = 0;
    size_t pos = 0;
    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(line_no) + ": " + what;
        return false;
    };
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        ++line_no;
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::vector<std::string> w = words_of(line);
        if (w.empty()) continue;
        const std::string& cmd = w[0];
        size_t args = w.size() - 1;

        if (cmd == "adapter" || cmd == "mouse" || cmd == "open") {
            if (!out.events.empty()) return fail("'" + cmd + "' is a setting and must come before the first event");
            if (cmd == "open") {
                // Whether it names a page is the program's to say, when it starts.
                if (args != 1) return fail("'open' takes one address, such as 42/3");
                out.settings.open = w[1];
                out.settings.open_line = line_no;
            } else if (cmd == "adapter") {
                if (args != 1 || !parse_int(w[1], 0, 255, out.settings.adapter))
                    return fail("'adapter' takes one number 0..255");
            } else {
                if (args != 1 || (w[1] != "off" && w[1] != "on")) return fail("'mouse' takes 'off'");
                out.settings.mouse = w[1] == "on";
            }
            continue;
        }

        event e;
        e.line = line_no;
        if (cmd == "key" || cmd == "keys") {
            if (cmd == "key" && args != 1) return fail("'key' takes one key name");
            if (cmd == "keys" && args == 0) return fail("'keys' takes one or more key names");
            e.type = event_type::keys;
            for (size_t i = 1; i < w.size(); ++i) {
                std::vector<uint8_t> b = key_bytes(w[i]);
                if (b.empty()) return fail("unknown key name '" + w[i] + "'");
                e.bytes.insert(e.bytes.end(), b.begin(), b.end());
            }
        } else if (cmd == "byte") {
            int v = 0;
            if (args != 1 || !parse_int(w[1], 0, 255, v)) return fail("'byte' takes one number 0..255");
            e.type = event_type::keys;
            e.bytes.push_back(static_cast<uint8_t>(v));
        } else if (cmd == "move" || cmd == "click") {
            bool click = cmd == "click";
            if (args != 2 && !(click && args == 3))
                return fail(click ? "'click' takes X Y and an optional button" : "'move' takes X Y");
            if (!parse_int(w[1], -32768, 32767, e.x) || !parse_int(w[2], -32768, 32767, e.y))
                return fail("'" + cmd + "' takes whole-number coordinates");
            e.type = click ? event_type::click : event_type::move;
            if (click && args == 3 && !parse_button(w[3], e.button))
                return fail("unknown button '" + w[3] + "' (left, right or middle)");
        } else if (cmd == "press" || cmd == "release") {
            if (args != 1) return fail("'" + cmd + "' takes one button (left, right or middle)");
            if (!parse_button(w[1], e.button)) return fail("unknown button '" + w[1] + "' (left, right or middle)");
            e.type = cmd == "press" ? event_type::press : event_type::release;
        } else if (cmd == "dump") {
            if (args != 1) return fail("'dump' takes one name");
            e.type = event_type::dump;
            e.name = w[1];
        } else {
            return fail("unknown command '" + cmd + "'");
        }
        out.events.push_back(std::move(e));
    }
    return true;
}

}  // namespace headless
