#include "platform/headless/script.h"

#include <cstring>

namespace headless {
namespace {

struct named_key {
    const char* name;
    uint8_t first, second;  // second only when first is 0 (an extended key)
};

const named_key named_keys[] = {
    {"enter", 13, 0},      {"esc", 27, 0},        {"tab", 9, 0},         {"backspace", 8, 0},
    {"space", 32, 0},      {"f1", 0, 59},         {"f2", 0, 60},         {"f3", 0, 61},
    {"f4", 0, 62},         {"f5", 0, 63},         {"f6", 0, 64},         {"f7", 0, 65},
    {"f8", 0, 66},         {"f9", 0, 67},         {"f10", 0, 68},        {"home", 0, 71},
    {"up", 0, 72},         {"pgup", 0, 73},       {"left", 0, 75},       {"right", 0, 77},
    {"end", 0, 79},        {"down", 0, 80},       {"pgdn", 0, 81},       {"ins", 0, 82},
    {"del", 0, 83},        {"ctrl-left", 0, 115}, {"ctrl-right", 0, 116}, {"alt-f2", 0, 105},
    {"ctrl-a", 1, 0},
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
    for (const auto& k : named_keys) {
        if (name != k.name) continue;
        if (k.first != 0) return {k.first};
        return {0, k.second};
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

        if (cmd == "adapter" || cmd == "mouse") {
            if (!out.events.empty()) return fail("'" + cmd + "' is a setting and must come before the first event");
            if (cmd == "adapter") {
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
