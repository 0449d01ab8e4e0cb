// SPDX-License-Identifier: MIT
// The texts compiled into the reader (book/fixed/): the help page, the info
// page, the exit text, the credits text and the title line. Each has an
// exact form; the builder lays them out and stops when a source misses it.
#ifndef LAPOZO_BUILDER_FIXED_TEXTS_H
#define LAPOZO_BUILDER_FIXED_TEXTS_H

#include <string>
#include <vector>

namespace builder {

// The exit text begins with the title in block letters, this many lines.
constexpr int exit_banner_lines = 5;

struct fixed_texts {
    std::string help;                  // 1628 bytes
    std::string info;                  // 3496 bytes
    std::string exit;                  // 1095 bytes
    std::vector<std::string> credits;  // 17 lines
    std::string title;
};

// Reads the five texts from `dir`; none of them may lead out of `book_dir`
// (by default `dir` itself) through a link.
fixed_texts read_fixed_texts(const std::string& dir, const std::string& book_dir = std::string());

// Each block from its source; `file` names it in messages.
std::string make_help_text(const std::string& file, const std::string& bytes);
std::string make_info_text(const std::string& file, const std::string& bytes);
std::string make_exit_text(const std::string& file, const std::string& bytes);
std::vector<std::string> make_credits_text(const std::string& file, const std::string& bytes);
std::string make_title_line(const std::string& file, const std::string& bytes);

}  // namespace builder

#endif
