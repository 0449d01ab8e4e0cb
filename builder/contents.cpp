// SPDX-License-Identifier: MIT
#include "builder/contents.h"

#include <set>

#include "builder/layout.h"

namespace builder {

// Turns the bytes of the contents and extras sources into checked records, stopping through fail()
// at the first fault. parse_contents skips empty and '#' lines, builds each menu line's bytes as
// it reads, and only when all are in compares the count and then each kind with expected_kind.
// That table goes by the 0-based position among the kept lines, and a position outside its spans,
// such as 84 to 87, has to be a heading. Both parsers hand their picture sources to
// parse_picture_source, so the two files share one syntax.
line_kind expected_kind(int line) {
    struct span {
        int from, to;
        line_kind kind;
    };
    static const span spans[] = {
        {0, 1, line_kind::text},          {6, 46, line_kind::article},    {51, 83, line_kind::article},
        {88, 115, line_kind::article},    {117, 118, line_kind::text},    {123, 161, line_kind::portrait},
        {166, 197, line_kind::picture},
    };
    for (const span& s : spans)
        if (line >= s.from && line <= s.to) return s.kind;
    return line_kind::heading;
}

// Gives the words used in error messages. Four of them are also the keywords of contents.txt;
// "heading" is not, as it stands for blank, rule and section together.
const char* kind_name(line_kind k) {
    switch (k) {
        case line_kind::heading: return "heading";
        case line_kind::text: return "text";
        case line_kind::article: return "article";
        case line_kind::portrait: return "portrait";
        case line_kind::picture: return "picture";
    }
    return "?";
}

namespace {

// A run of spaces separates like a single one and yields no empty word; other white space stays
// inside the words.
std::vector<std::u32string> split_blanks(const std::u32string& s) {
    std::vector<std::u32string> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == U' ') i++;
        size_t j = i;
        while (j < s.size() && s[j] != U' ') j++;
        if (j > i) out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

// Encodes a menu text that must fit in `room` columns; `col` is the column
// of its first character in the source line.
std::string menu_text(const std::u32string& t, const place& line, int col, int room) {
    // The place named is the first character that does not fit: an article title starting in
    // column 20 has room for 35, so the fault is put at column 55.
    if (static_cast<int>(t.size()) > room)
        fail(place{line.file, line.line, col + room},
             "the menu line is longer than " + std::to_string(menu_columns) + " columns");
    std::string out;
    for (size_t k = 0; k < t.size(); k++)
        out += static_cast<char>(text_byte(t[k], place{line.file, line.line, col + static_cast<int>(k)}));
    return out;
}

std::string a_kind(line_kind k) { return std::string(k == line_kind::article ? "an " : "a ") + kind_name(k); }

}  // namespace

// Fills either `png` or `generator` and leaves the other empty, which is how the two cases can be
// told apart afterwards.
picture_source parse_picture_source(const std::u32string& s, const place& where) {
    picture_source src;
    std::u32string t = trim(s);
    if (t.empty()) fail(where, "no picture source: a PNG file or @generator");
    if (t[0] != U'@') {
        if (t.find(U' ') != std::u32string::npos) fail(where, "a PNG file name without spaces, or @generator");
        src.png = utf8(t);
        std::string outside = name_outside_folder(src.png);
        if (!outside.empty()) fail(where, outside);
        return src;
    }
    // Blanks right after the @ are skipped, so "@ name" reads the same as "@name".
    std::vector<std::u32string> words = split_blanks(t.substr(1));
    if (words.empty()) fail(where, "a generator's name follows the @");
    src.generator = utf8(words[0]);
    for (size_t k = 1; k < words.size(); k++) {
        // The first '=' divides key from value: "a=b=c" gives a the value "b=c", "a=" gives it an
        // empty one, and "=b" is refused for want of a key.
        size_t eq = words[k].find(U'=');
        if (eq == std::u32string::npos || eq == 0)
            fail(where, "parameter \"" + utf8(words[k]) + "\" is not key=value");
        std::string key = utf8(words[k].substr(0, eq));
        if (src.params.count(key)) fail(where, "parameter " + key + " given twice");
        src.params[key] = utf8(words[k].substr(eq + 1));
    }
    return src;
}

std::vector<menu_entry> parse_contents(const std::string& file, const std::string& bytes) {
    std::vector<menu_entry> menu;
    int articles = 0;
    for (const source_line& sl : split_source(file, bytes)) {
        const std::u32string& s = sl.text;
        std::u32string t = trim(s);
        if (t.empty() || t[0] == U'#') continue;
        place lp{file, sl.number, 0};
        // Positions are taken in the untrimmed line, so that the columns in messages match what an
        // editor shows.
        size_t lead = s.find_first_not_of(U' ');
        size_t kend = s.find(U' ', lead);
        if (kend == std::u32string::npos) kend = s.size();
        std::u32string kind = s.substr(lead, kend - lead);
        size_t rest_at = s.find_first_not_of(U' ', kend);
        std::u32string rest = rest_at == std::u32string::npos ? U"" : trim(s.substr(rest_at));
        // With nothing after the keyword this is the column just past the line's end.
        int rest_col = rest_at == std::u32string::npos ? static_cast<int>(s.size()) + 1 : static_cast<int>(rest_at) + 1;

        menu_entry e;
        e.where = lp;
        std::string line;
        if (kind == U"blank" || kind == U"rule" || kind == U"section") {
            e.kind = line_kind::heading;
            // The heading byte takes no column: a rule still gets all 41 dashes after it, and a
            // blank line consists of this byte alone.
            line += static_cast<char>(byte_heading);
            if (kind == U"rule") {
                if (!rest.empty()) fail(place{file, sl.number, rest_col}, "rule takes nothing after it");
                line += std::string(menu_columns, '-');
            } else if (kind == U"blank") {
                if (!rest.empty()) fail(place{file, sl.number, rest_col}, "blank takes nothing after it");
            } else {
                if (rest.empty()) fail(lp, "section needs its name");
                // An odd spare column falls to the right: a name of 12 characters leaves 29, so 14
                // spaces go before it. A name that is too long stops in menu_text before the
                // padding is used.
                int pad = (menu_columns - static_cast<int>(rest.size())) / 2;
                std::string name = menu_text(rest, lp, rest_col, menu_columns);
                line += std::string(pad > 0 ? pad : 0, ' ') + name;
            }
        } else if (kind == U"text" || kind == U"article" || kind == U"portrait" || kind == U"picture") {
            // The first '|' divides the line, so a title may contain further bars but a source
            // cannot.
            size_t bar = rest.find(U'|');
            if (bar == std::u32string::npos) fail(lp, utf8(kind) + " SOURCE | TITLE: the '|' is missing");
            std::u32string source = trim(rest.substr(0, bar));
            std::u32string title = trim(rest.substr(bar + 1));
            // The search starts at the bar because the source may contain the title's words: in
            // "picture cover.png | cover" the title is at column 21, not at column 9.
            int title_col = static_cast<int>(s.find(title, s.find(U'|'))) + 1;
            if (title.empty()) fail(lp, "the title after '|' is missing");
            if (source.empty()) fail(lp, "the source before '|' is missing");
            e.title = utf8(title);
            if (kind == U"text" || kind == U"article") {
                e.kind = kind == U"text" ? line_kind::text : line_kind::article;
                if (source.find(U' ') != std::u32string::npos) fail(lp, "a text source is one file name");
                e.file = utf8(source);
                std::string outside = name_outside_folder(e.file);
                if (!outside.empty()) fail(lp, outside);
                if (e.kind == line_kind::article) {
                    // Articles are numbered in the order they appear; other kinds of line do not
                    // use up a number.
                    e.number = ++articles;
                    // The number in brackets ends so that every title starts
                    // in the seventh column: " [1]  ", "[10]  ", "[100] ".
                    std::string num = "[" + std::to_string(e.number) + "]";
                    while (num.size() < 4) num = " " + num;
                    while (num.size() < 6) num += " ";
                    line += num;
                }
            } else {
                e.kind = kind == U"portrait" ? line_kind::portrait : line_kind::picture;
                e.picture = parse_picture_source(source, lp);
            }
            // What the number already takes is subtracted, leaving an article's title 35 columns
            // up to number 999 and the other titles all 41.
            line += menu_text(title, lp, title_col, menu_columns - static_cast<int>(line.size()));
        } else {
            fail(place{file, sl.number, static_cast<int>(lead) + 1}, "unknown line kind \"" + utf8(kind) + "\"");
        }
        // The entry is not in `menu` yet, so its size is this line's index. The page byte goes on
        // the last line of each full page, after the width checks, and so does not count as a
        // column.
        if (menu.size() % menu_page_lines == menu_page_lines - 1) line += static_cast<char>(byte_page);
        e.bytes = line;
        menu.push_back(e);
    }
    // Checked ahead of the kinds, since one line too few or too many shifts those after it and
    // would be reported as a wrong kind somewhere further down.
    if (menu.size() != static_cast<size_t>(menu_line_count))
        fail(file + ": " + std::to_string(menu.size()) + " menu lines; the menu has exactly " +
             std::to_string(menu_line_count));
    for (size_t i = 0; i < menu.size(); i++) {
        line_kind want = expected_kind(static_cast<int>(i));
        if (menu[i].kind != want)
            fail(menu[i].where, "menu line " + std::to_string(i) + " must be " +
                                    (want == line_kind::heading ? std::string("a heading (blank, rule or section)")
                                                                : a_kind(want) + " line") +
                                    ", not " + a_kind(menu[i].kind));
    }
    return menu;
}

std::vector<menu_entry> read_contents(const std::string& path) { return parse_contents(path, read_file(path)); }

// The result keeps the order of the file, not that of the entry numbers.
std::vector<extra_picture> parse_extras(const std::string& file, const std::string& bytes) {
    std::vector<extra_picture> out;
    std::set<int> seen;
    for (const source_line& sl : split_source(file, bytes)) {
        std::u32string t = trim(sl.text);
        if (t.empty() || t[0] == U'#') continue;
        place lp{file, sl.number, 0};
        size_t sp = t.find(U' ');
        std::string num = utf8(t.substr(0, sp));
        int entry = -1;
        // At most three digits reach stoi, so it can neither throw nor overflow. Anything else
        // leaves -1, which the range check refuses along with numbers such as 12.
        if (!num.empty() && num.size() <= 3 && num.find_first_not_of("0123456789") == std::string::npos)
            entry = std::stoi(num);
        if (entry < frame_entry || entry > last_entry)
            fail(lp, "an entry number 199..205 begins the line, not \"" + num + "\"");
        if (!seen.insert(entry).second) fail(lp, "entry " + num + " given twice");
        extra_picture x;
        x.entry = entry;
        x.where = lp;
        // A line with only a number passes an empty source on, and parse_picture_source stops with
        // its own message.
        x.picture = parse_picture_source(sp == std::u32string::npos ? U"" : t.substr(sp), lp);
        out.push_back(x);
    }
    // Strangers and repeats have been refused by now, so a gap is the only fault left to find.
    for (int e = frame_entry; e <= last_entry; e++)
        if (!seen.count(e)) fail(file + ": entry " + std::to_string(e) + " is missing");
    return out;
}

}  // namespace builder
