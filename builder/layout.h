// SPDX-License-Identifier: MIT
// Text layout: a UTF-8 text source becomes the lines and pages of a text
// item, in the book's encoding.
//
// A source's first line is the title; then paragraphs (split by empty lines,
// wrapped at 76 columns and justified but for their last line), kept lines
// ("| " before them), "@page" lines and "#" comments. Inside a line,
// *asterisks* highlight, \* and \\ write the characters themselves, and
// {picture N} places inline picture N.
#ifndef LAPOZO_BUILDER_LAYOUT_H
#define LAPOZO_BUILDER_LAYOUT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "builder/common.h"
#include "platform/encoding.h"

namespace builder {

constexpr int text_columns = 76;
constexpr int page_lines = 24;

// One character of a laid-out line, or an inline picture, which takes no
// room: then `byte` is the index byte that follows 0xFA.
struct cell {
    uint8_t byte = ' ';
    bool highlight = false;
    bool picture = false;
};

// What a laid-out line holds of the author's words, for the edition's
// model (builder/model.cpp): a line the layout added (a separator, padding)
// holds none; the title, a kept line and a paragraph's first line begin a
// line of the plain text; a paragraph's later lines go on the one before.
enum class line_role { spacing, begins, continues };

struct text_line {
    std::vector<cell> cells;
    // An empty line that only separates paragraphs; dropped at the top of a
    // page and before a page break.
    bool separator = false;
    int width() const;  // visible columns
    line_role role = line_role::spacing;
    // Its words as the author wrote them (UTF-8): single-spaced, without
    // highlights or pictures; a word the builder broke at the line's end
    // stands here whole (and not on the next line), its hyphen and written
    // out double consonant undone. The title as its source line has it.
    std::string plain;
};

using text_page = std::vector<text_line>;

// Markup state carried from line to line inside a paragraph.
struct inline_state {
    bool highlight = false;
    place opened;  // where the open highlight began
};

enum class markup { plain, marked };

// Turns s[from..] into cells. In plain mode every character stands for
// itself. columns receives each cell's 1-based column in s; inline pictures
// are accepted only where `pictures` is true.
void parse_inline(const std::u32string& s, size_t from, const place& line, markup mode, bool pictures,
                  inline_state& st, std::vector<cell>& out, std::vector<int>* columns = nullptr);

struct word {
    std::vector<cell> cells;
    place where;
    bool highlighted_gap = false;  // the space before it lies inside a highlight
    int width() const;
    // A part of a word that the builder broke at a line end: the first part
    // knows the whole word, the rest is the whole word's already.
    std::u32string whole;
    bool remainder = false;
};

// Splits cells into words at spaces.
void split_words(const std::vector<cell>& cells, const std::vector<int>& columns, const place& line,
                 std::vector<word>& out);

// The widest gap that justifying may leave between two words; a wider one
// makes a line loose.
constexpr int widest_gap = 3;

// A justified line whose gaps come out wider than widest_gap, or that holds
// a single word and cannot be justified at all.
struct loose_line {
    place where;  // the line's first word
    int gap = 0;  // its widest gap; 0 for a single word
};

struct wrap_options {
    // Break words by the Hungarian patterns where a line would otherwise be
    // loose, and keep together what must not be parted at a line end (see
    // keep_together).
    bool hyphenate = false;
    std::vector<loose_line>* loose = nullptr;  // receives the loose lines
};

// Joins words that must not be parted at a line end into one word with a
// single space inside, which justifying leaves alone: "Kr. e.", "Kr. u.",
// "i. e.", "i. sz." and a number after them ("Kr. e. 79-77-ben"), a Roman
// numeral or a number, or a range of them, and the word after it
// ("XVIII. század", "II. József", "1868. évi", "X-XII. századra"), and a
// dash with the word before it, so that no line begins with a dash.
void keep_together(std::vector<word>& words);

// Greedy wrapping into lines of `width` columns, the first indented by
// first_indent, the others by indent; with `justify` every line but the last
// is widened to `width` by spaces between its words.
std::vector<text_line> wrap_paragraph(const std::vector<word>& words, int width, int first_indent, int indent,
                                      bool justify, const wrap_options& options = {});

// The bytes of one line: highlights switched on and off with 0xF4/0xF5 and
// always closed before the line ends.
std::string line_bytes(const text_line& line);

// The rules of page make-up, in the order in which they win where they
// cannot all be kept: what tears the reading apart goes first, a thin last
// page last.
enum class makeup_rule {
    lone_line,         // a paragraph's or passage's first line alone at a page foot, its last alone at a top
    lead_in,           // a lead-in on another page than the start of its passage
    passage_whole,     // a passage that would fit on a page split at a page turn
    passage_sentence,  // a longer passage split inside a sentence
    last_page,         // a text of several pages ending on a page of fewer than balanced_last_page lines
};
constexpr int makeup_rules = 5;

// A rule the make-up had to break to keep those above it; `page` is the
// page whose foot (or, for a line alone at the top, whose top) shows it.
struct makeup_fault {
    makeup_rule rule = makeup_rule::lone_line;
    int page = 0;      // 1-based
    bool top = false;  // lone_line: the lone line opens the page
};

struct laid_text {
    std::string file;
    std::vector<text_page> pages;  // pages[0][0] is the title line
    // What the layout could not make as it should: justified lines with
    // gaps wider than widest_gap, and a last page of fewer than
    // balanced_last_page lines that no lines could be moved to (it was
    // begun by @page).
    std::vector<loose_line> loose;
    int short_last_page = 0;  // its lines, or 0
    std::vector<makeup_fault> makeup;  // make-up rules broken for higher ones
};

// A text of more than one page ends on a page of at least this many lines.
constexpr int balanced_last_page = 4;

// The make-up's own warnings, one a line naming the file and page; the
// build prints them with --strict.
std::vector<std::string> makeup_warnings(const laid_text& text);

// The warnings of a laid-out text, one a line, each naming the file and
// place.
std::vector<std::string> layout_warnings(const laid_text& text);

// Lays out a text source; stops with file:line:column on anything that does
// not fit or has no byte.
laid_text lay_out_text(const std::string& file, const std::string& bytes);

// A text item: CR LF line ends, 0xEF right after the CR LF of a page's last
// line, no line end after the last line.
std::string render_text(const laid_text& text);

// The sizes that padding can give the text without the reader showing it:
// spaces at line ends within 76 columns and empty lines within a page's 24.
struct text_room {
    size_t natural = 0;
    size_t largest = 0;
    bool single_byte = false;  // natural + 1 is reachable (some line has room)
    bool reaches(size_t size) const;
};
text_room measure_text(const laid_text& text);

// Pads the text to exactly `size` bytes; the error names the file.
void pad_text(laid_text& text, size_t size);

}  // namespace builder

#endif
