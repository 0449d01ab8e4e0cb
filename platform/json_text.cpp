// SPDX-License-Identifier: MIT
#include "platform/json_text.h"

#include <cstdio>

std::string json_string(const std::string& s) {
    std::string out = "\"";
    // Unsigned, so that the bytes of a multi-byte UTF-8 character (0x80 and up) never test as
    // below 0x20 and pass through unchanged.
    for (unsigned char b : s) {
        switch (b) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        default:
            if (b < 0x20 || b == 0x7F) {
                char esc[8];
                std::snprintf(esc, sizeof esc, "\\u%04x", b);
                out += esc;
            } else {
                out += static_cast<char>(b);
            }
        }
    }
    return out + "\"";
}

std::string json_strings(const std::vector<std::string>& utf8) {
    std::string out = "[";
    // The comma goes before each item but the first, so an empty vector gives [].
    for (size_t i = 0; i < utf8.size(); ++i) out += (i ? "," : "") + json_string(utf8[i]);
    return out + "]";
}
