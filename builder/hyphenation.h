// SPDX-License-Identifier: MIT
// Hungarian hyphenation for the builder, from the patterns that Debian ships
// (hyphen-hu) through libhyphen. Only the builder hyphenates, so every build
// of the same sources gives the same bytes.
#ifndef LAPOZO_BUILDER_HYPHENATION_H
#define LAPOZO_BUILDER_HYPHENATION_H

#include <string>
#include <vector>

namespace builder {

// Where the patterns are read from.
extern const char* const hyphenation_patterns;

// One place where a word may be broken: the part that stays on the line
// (without the hyphen) and the part that goes on. Hungarian breaks a long
// double consonant into two short ones ("hosszú" gives "hosz" and "szú"),
// so the two parts need not add up to the word.
struct word_break {
    std::u32string before;
    std::u32string after;
};

// The breaks of a word of lower-case letters, shortest first part first.
// At least two letters stay on either side. Stops with a message when the
// patterns cannot be read.
std::vector<word_break> hyphenate(const std::u32string& word);

// Whether c is a letter of the book's texts, and whether a lower-case one.
bool is_letter(char32_t c);
bool is_lower_letter(char32_t c);

}  // namespace builder

#endif
