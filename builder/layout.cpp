#include "builder/layout.h"

#include <algorithm>

#include "builder/hyphenation.h"
#include "content/layout.h"
#include "platform/encoding.h"

namespace builder {

int text_line::width() const {
    int w = 0;
    for (const cell& c : cells)
        if (!c.picture) w++;
    return w;
}

int word::width() const {
    int w = 0;
    for (const cell& c : cells)
        if (!c.picture) w++;
    return w;
}

static const std::u32string picture_open = U"{picture ";

void parse_inline(const std::u32string& s, size_t from, const place& line, markup mode, bool pictures,
                  inline_state& st, std::vector<cell>& out, std::vector<int>* columns) {
    auto at = [&](size_t i) { return place{line.file, line.line, static_cast<int>(i) + 1}; };
    auto put = [&](uint8_t b, size_t i, bool picture) {
        cell c;
        c.byte = b;
        c.highlight = st.highlight;
        c.picture = picture;
        out.push_back(c);
        if (columns) columns->push_back(static_cast<int>(i) + 1);
    };
    for (size_t i = from; i < s.size(); i++) {
        char32_t c = s[i];
        if (mode == markup::marked) {
            if (c == U'\\' && i + 1 < s.size() && (s[i + 1] == U'*' || s[i + 1] == U'\\' || s[i + 1] == U'{')) {
                put(static_cast<uint8_t>(s[i + 1]), i, false);
                i++;
                continue;
            }
            if (c == U'*') {
                st.highlight = !st.highlight;
                if (st.highlight) st.opened = at(i);
                continue;
            }
            if (c == U'{' && s.compare(i, picture_open.size(), picture_open) == 0) {
                size_t n = i + picture_open.size();
                if (n + 1 >= s.size() || s[n + 1] != U'}')
                    fail(at(i), "write an inline picture as {picture N}, N one character");
                if (!pictures) fail(at(i), "no inline pictures here");
                uint8_t b = text_byte(s[n], at(n));
                // The reader shows item 153 + the byte read as signed; only
                // items 121..205 that hold a picture are meaningful.
                int item = first_inline_picture_entry + 32 + static_cast<int8_t>(b);
                bool empty_entry = (item >= 121 && item <= 123) || (item >= 163 && item <= 166);
                if (item < first_inline_picture_entry || item > last_entry || empty_entry)
                    fail(at(n), "{picture " + utf8(s[n]) + "} names item " + std::to_string(item) +
                                    ", which holds no picture");
                put(b, i, true);
                i = n + 1;
                continue;
            }
        }
        put(text_byte(c, at(i)), i, false);
    }
}

void split_words(const std::vector<cell>& cells, const std::vector<int>& columns, const place& line,
                 std::vector<word>& out) {
    bool in_word = false;
    bool gap_highlight = false;
    for (size_t i = 0; i < cells.size(); i++) {
        const cell& c = cells[i];
        if (!c.picture && c.byte == ' ') {
            if (in_word) gap_highlight = c.highlight;
            in_word = false;
            continue;
        }
        if (!in_word) {
            word w;
            w.where = place{line.file, line.line, columns[i]};
            w.highlighted_gap = gap_highlight;
            out.push_back(w);
            in_word = true;
        }
        out.back().cells.push_back(c);
    }
}

static void add_spaces(text_line& line, int n, bool highlight) {
    cell sp;
    sp.highlight = highlight;
    for (int k = 0; k < n; k++) line.cells.push_back(sp);
}

namespace {

// The character a cell shows (0 for the empty glyph).
char32_t char_of(const cell& c) {
    std::u32string t = decode_utf8(byte_to_utf8[c.byte]);
    return t.empty() ? 0 : t[0];
}

std::u32string text_of(const std::vector<cell>& cells, size_t from = 0) {
    std::u32string t;
    for (size_t k = from; k < cells.size(); k++)
        if (!cells[k].picture) t += char_of(cells[k]);
    return t;
}

// The word without the brackets and quotes that may open it.
std::u32string bare(const std::u32string& t) {
    size_t k = 0;
    while (k < t.size() && (t[k] == U'(' || t[k] == U'"' || t[k] == U'»' || t[k] == U'[')) k++;
    return t.substr(k);
}

bool starts_with(const std::u32string& t, const std::u32string& p) { return t.compare(0, p.size(), p) == 0; }

bool roman_ordinal(const std::u32string& t) {
    if (t.size() < 2 || t.back() != U'.') return false;
    for (size_t k = 0; k + 1 < t.size(); k++)
        if (std::u32string(U"IVXLCDM").find(t[k]) == std::u32string::npos) return false;
    return true;
}

bool number(const std::u32string& t) {
    size_t n = t.size() && t.back() == U'.' ? t.size() - 1 : t.size();
    if (n == 0) return false;
    for (size_t k = 0; k < n; k++)
        if (t[k] < U'0' || t[k] > U'9') return false;
    return true;
}

// Where the last of the words that keep_together joined begins.
size_t last_part(const word& w) {
    for (size_t k = w.cells.size(); k-- > 0;)
        if (!w.cells[k].picture && w.cells[k].byte == ' ') return k + 1;
    return 0;
}

bool joins(const word& left, const word& right) {
    std::u32string a = bare(text_of(left.cells, last_part(left))), b = text_of(right.cells);
    if (b == U"-") return true;
    if (a == U"Kr.") return starts_with(b, U"e.") || starts_with(b, U"u.");
    if (a == U"i.") return starts_with(b, U"e.") || starts_with(b, U"sz.");
    std::u32string bb = bare(b);
    if (roman_ordinal(a) || number(a)) return !bb.empty() && is_letter(bb[0]);
    return false;
}

struct split_word {
    word before;  // ends with the hyphen when one is added
    word after;
};

cell like(const cell& c, uint8_t b) {
    cell n = c;
    n.byte = b;
    return n;
}

// Every way to break a word at a line end, the shortest first part first:
// by the patterns within its runs of lower-case letters, and after a hyphen
// it already has between letters. A word that holds a picture is not broken.
std::vector<split_word> breaks_of(const word& w) {
    std::vector<split_word> out;
    const std::vector<cell>& c = w.cells;
    for (const cell& x : c)
        if (x.picture) return out;
    auto letter = [&](size_t k) { return is_letter(char_of(c[k])); };
    auto piece = [&](std::vector<cell> cells) {
        word p = w;
        p.cells = std::move(cells);
        return p;
    };
    for (size_t a = last_part(w); a < c.size();) {
        if (!letter(a)) {
            if (c[a].byte == '-' && a >= 2 && letter(a - 1) && letter(a - 2) && a + 2 < c.size() && letter(a + 1) &&
                letter(a + 2))
                out.push_back({piece({c.begin(), c.begin() + a + 1}), piece({c.begin() + a + 1, c.end()})});
            a++;
            continue;
        }
        size_t b = a;
        while (b < c.size() && letter(b)) b++;
        for (const word_break& wb : hyphenate(text_of(c, 0).substr(a, b - a))) {
            std::vector<cell> before(c.begin(), c.begin() + a), after;
            for (size_t k = 0; k < wb.before.size(); k++)
                before.push_back(like(c[std::min(a + k, b - 1)], static_cast<uint8_t>(unicode_to_byte(wb.before[k]))));
            before.push_back(like(before.back(), '-'));
            size_t tail = b - wb.after.size() > a ? b - wb.after.size() : a;
            for (size_t k = 0; k < wb.after.size(); k++)
                after.push_back(like(c[std::min(tail + k, b - 1)], static_cast<uint8_t>(unicode_to_byte(wb.after[k]))));
            after.insert(after.end(), c.begin() + b, c.end());
            out.push_back({piece(before), piece(after)});
        }
        a = b;
    }
    // The model's plain text keeps the word whole on the line where it begins.
    for (split_word& s : out) {
        s.before.whole = text_of(c);
        s.after.whole.clear();
        s.after.remainder = true;
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const split_word& x, const split_word& y) { return x.before.width() < y.before.width(); });
    return out;
}

// A wrapped line's words as the author wrote them.
std::string plain_words(const std::vector<word>& row) {
    std::u32string t;
    for (const word& w : row) {
        if (w.remainder) continue;
        if (!t.empty()) t += U' ';
        t += w.whole.empty() ? text_of(w.cells) : w.whole;
    }
    return utf8(t);
}

// The widest gap of a justified line of `words` words `slack` columns short.
int gap_of(size_t words, int slack) {
    if (words < 2) return slack > 0 ? 1 << 20 : 1;
    int gaps = static_cast<int>(words) - 1;
    return 1 + (slack + gaps - 1) / gaps;
}

}  // namespace

void keep_together(std::vector<word>& words) {
    std::vector<word> out;
    for (word& w : words) {
        if (!out.empty() && joins(out.back(), w)) {
            cell sp;
            sp.highlight = w.highlighted_gap;
            out.back().cells.push_back(sp);
            out.back().cells.insert(out.back().cells.end(), w.cells.begin(), w.cells.end());
            continue;
        }
        out.push_back(std::move(w));
    }
    words = std::move(out);
}

std::vector<text_line> wrap_paragraph(const std::vector<word>& words, int width, int first_indent, int indent,
                                      bool justify, const wrap_options& options) {
    // Break the words into lines first, then build each line's cells. A word
    // broken at a line end leaves its second part as the next word.
    std::vector<word> queue(words);
    std::vector<std::vector<word>> rows;
    // The longest first part of queue[i] that still fits in `room` columns.
    auto best_break = [&](size_t i, int room, split_word& got) {
        if (!options.hyphenate) return false;
        bool found = false;
        for (split_word& s : breaks_of(queue[i]))
            if (s.before.width() <= room) {
                got = std::move(s);
                found = true;
            }
        return found;
    };
    size_t i = 0;
    while (i < queue.size()) {
        int lead = rows.empty() ? first_indent : indent;
        std::vector<word> row;
        split_word s;
        if (lead + queue[i].width() > width) {
            if (!best_break(i, width - lead, s))
                fail(queue[i].where, "a word of " + std::to_string(queue[i].width()) +
                                         " characters does not fit on a line of " + std::to_string(width - lead) +
                                         " columns");
            row.push_back(std::move(s.before));
            queue[i] = std::move(s.after);
            rows.push_back(std::move(row));
            continue;
        }
        row.push_back(queue[i]);
        int used = lead + queue[i].width();
        for (i++; i < queue.size() && used + 1 + queue[i].width() <= width; i++) {
            row.push_back(queue[i]);
            used += 1 + queue[i].width();
        }
        if (i < queue.size() && justify) {
            int gap = gap_of(row.size(), width - used);
            if (gap > widest_gap && best_break(i, width - used - 1, s) &&
                gap_of(row.size() + 1, width - used - 1 - s.before.width()) < gap) {
                row.push_back(std::move(s.before));
                queue[i] = std::move(s.after);
            }
        }
        rows.push_back(std::move(row));
    }
    std::vector<text_line> lines;
    for (size_t r = 0; r < rows.size(); r++) {
        const auto& row = rows[r];
        int lead = r == 0 ? first_indent : indent;
        int natural = lead;
        for (size_t k = 0; k < row.size(); k++) natural += row[k].width() + (k ? 1 : 0);
        int gaps = static_cast<int>(row.size()) - 1;
        bool justified = justify && r + 1 < rows.size();
        int extra = (justified && gaps > 0) ? width - natural : 0;
        if (justified && options.loose && gap_of(row.size(), width - natural) > widest_gap)
            options.loose->push_back({row[0].where, gaps > 0 ? gap_of(row.size(), width - natural) : 0});
        text_line line;
        line.role = r == 0 ? line_role::begins : line_role::continues;
        line.plain = plain_words(row);
        add_spaces(line, lead, false);
        for (size_t k = 0; k < row.size(); k++) {
            if (k) {
                // Spread the extra spaces evenly over the gaps.
                int g = static_cast<int>(k) - 1;
                int more = (g + 1) * extra / gaps - g * extra / gaps;
                add_spaces(line, 1 + more, row[k].highlighted_gap);
            }
            line.cells.insert(line.cells.end(), row[k].cells.begin(), row[k].cells.end());
        }
        lines.push_back(line);
    }
    return lines;
}

std::string line_bytes(const text_line& line) {
    std::string out;
    bool on = false;
    for (const cell& c : line.cells) {
        if (c.picture) {
            out += static_cast<char>(byte_picture);
            out += static_cast<char>(c.byte);
            continue;
        }
        if (c.highlight != on) {
            out += static_cast<char>(on ? byte_highlight_off : byte_highlight_on);
            on = c.highlight;
        }
        out += static_cast<char>(c.byte);
    }
    if (on) out += static_cast<char>(byte_highlight_off);
    return out;
}

namespace {

// Collects lines into pages of at most 24 lines.
class page_maker {
  public:
    explicit page_maker(std::vector<text_page>& pages) : pages_(pages) { pages_.emplace_back(); }

    void add(const text_line& line) {
        if (pages_.back().size() == static_cast<size_t>(page_lines)) {
            pages_.emplace_back();
            started_ = start::wrap;
        }
        // A page that wrapping or @page began never opens with an empty line.
        if (line.separator && pages_.back().empty()) return;
        pages_.back().push_back(line);
    }

    void page_break(const place& where) {
        drop_trailing_separators();
        if (pages_.back().empty()) {
            // Right after a page that filled up by itself @page has nothing
            // left to end; after another @page it would make an empty page.
            if (started_ == start::page) fail(where, "@page right after another @page would leave an empty page");
            // The page ended where the source wants it to: balancing may
            // not move lines across it.
            started_ = start::page;
            return;
        }
        pages_.emplace_back();
        started_ = start::page;
    }

    // The text ends with its last line that shows something: empty lines at
    // the end, kept ones too, would leave a line end after the last line, and
    // a page left with nothing would be an empty page the reader counts.
    // Returns the lines of a last page too short that no lines could be
    // moved to, or 0.
    int finish() {
        for (;;) {
            auto& p = pages_.back();
            while (!p.empty() && (p.back().separator || p.back().cells.empty())) p.pop_back();
            if (pages_.size() > 1 && p.empty()) {
                pages_.pop_back();
                // The page before may itself have been begun by @page; no
                // longer known, so leave it as it is.
                started_ = start::page;
            } else {
                break;
            }
        }
        return balance();
    }

  private:
    // A last page that wrapping began with only a line or three takes lines
    // from the end of the full page before it, so that a text does not end
    // on a nearly empty page. An empty line that would open the page goes,
    // as it would have at any other page top.
    int balance() {
        if (pages_.size() < 2) return 0;
        text_page& last = pages_.back();
        if (last.size() >= static_cast<size_t>(balanced_last_page)) return 0;
        if (started_ != start::wrap) return static_cast<int>(last.size());
        text_page& before = pages_[pages_.size() - 2];
        while (last.size() < static_cast<size_t>(balanced_last_page) &&
               before.size() > static_cast<size_t>(balanced_last_page)) {
            text_line l = before.back();
            before.pop_back();
            if (l.separator) continue;
            last.insert(last.begin(), l);
        }
        while (!before.empty() && before.back().separator) before.pop_back();
        return last.size() < static_cast<size_t>(balanced_last_page) ? static_cast<int>(last.size()) : 0;
    }

    void drop_trailing_separators() {
        auto& p = pages_.back();
        while (!p.empty() && p.back().separator) p.pop_back();
    }

    enum class start { title, wrap, page };
    std::vector<text_page>& pages_;
    start started_ = start::title;
};

}  // namespace

laid_text lay_out_text(const std::string& file, const std::string& bytes) {
    laid_text text;
    text.file = file;
    std::vector<source_line> lines = split_source(file, bytes);
    size_t i = 0;
    while (i < lines.size() && !lines[i].text.empty() && lines[i].text[0] == U'#') i++;
    if (i == lines.size()) fail(place{file, 0, 0}, "no title: a text's first line is its title");
    const source_line& tl = lines[i];
    size_t lead = 0;
    while (lead < tl.text.size() && tl.text[lead] == U' ') lead++;
    std::u32string title = trim(tl.text);
    if (title.empty()) fail(place{file, tl.number, 0}, "the first line is empty, but it must hold the title");

    page_maker pages(text.pages);
    {
        if (static_cast<int>(title.size()) > text_columns)
            fail(place{file, tl.number, static_cast<int>(lead) + text_columns + 1},
                 "the title is longer than " + std::to_string(text_columns) + " columns");
        text_line line;
        line.role = line_role::begins;
        line.plain = utf8(title);
        add_spaces(line, (text_columns - static_cast<int>(title.size())) / 2, false);
        for (size_t k = 0; k < title.size(); k++) {
            cell c;
            c.byte = text_byte(to_upper(title[k]), place{file, tl.number, static_cast<int>(lead + k) + 1});
            c.highlight = true;
            line.cells.push_back(c);
        }
        pages.add(line);
    }

    std::vector<word> paragraph;
    int paragraph_indent = 0;
    inline_state st;
    auto flush = [&]() {
        if (paragraph.empty() && !st.highlight) return;
        if (st.highlight) fail(st.opened, "highlight not closed within its paragraph");
        keep_together(paragraph);
        wrap_options o;
        o.hyphenate = true;
        o.loose = &text.loose;
        for (const text_line& l : wrap_paragraph(paragraph, text_columns, paragraph_indent, 0, true, o)) pages.add(l);
        paragraph.clear();
    };

    for (i++; i < lines.size(); i++) {
        const source_line& sl = lines[i];
        const std::u32string& s = sl.text;
        place lp{file, sl.number, 0};
        if (!s.empty() && s[0] == U'#') continue;
        if (!s.empty() && s[0] == U'|') {
            flush();
            if (s.size() > 1 && s[1] != U' ') fail(place{file, sl.number, 2}, "a kept line begins with \"| \"");
            inline_state kst;
            std::vector<cell> cells;
            std::vector<int> cols;
            parse_inline(s, std::min<size_t>(2, s.size()), lp, markup::marked, true, kst, cells, &cols);
            if (kst.highlight) fail(kst.opened, "highlight not closed on its line");
            while (!cells.empty() && !cells.back().picture && cells.back().byte == ' ') {
                cells.pop_back();
                cols.pop_back();
            }
            text_line line;
            line.cells = cells;
            line.role = line_role::begins;
            line.plain = utf8(text_of(cells));
            int w = 0;
            for (size_t k = 0; k < cells.size(); k++) {
                if (cells[k].picture) continue;
                if (++w > text_columns)
                    fail(place{file, sl.number, cols[k]},
                         "the kept line is longer than " + std::to_string(text_columns) + " columns");
            }
            pages.add(line);
            continue;
        }
        std::u32string t = trim(s);
        if (t == U"@page") {
            flush();
            pages.page_break(place{file, sl.number, 1});
            continue;
        }
        if (t.empty()) {
            flush();
            text_line sep;
            sep.separator = true;
            pages.add(sep);
            continue;
        }
        size_t from = 0;
        while (from < s.size() && s[from] == U' ') from++;
        if (paragraph.empty() && !st.highlight) paragraph_indent = static_cast<int>(from);
        std::vector<cell> cells;
        std::vector<int> cols;
        parse_inline(s, from, lp, markup::marked, true, st, cells, &cols);
        // The line end between two source lines is a space of the paragraph.
        cell sp;
        sp.highlight = st.highlight;
        cells.push_back(sp);
        cols.push_back(static_cast<int>(s.size()) + 1);
        split_words(cells, cols, lp, paragraph);
    }
    flush();
    text.short_last_page = pages.finish();
    return text;
}

std::vector<std::string> layout_warnings(const laid_text& text) {
    std::vector<std::string> out;
    for (const loose_line& l : text.loose)
        out.push_back(l.where.str() + ": " +
                      (l.gap ? "a justified line with gaps of " + std::to_string(l.gap) + " spaces"
                             : std::string("a line of one word that cannot be justified")) +
                      " (no break of the next word helps)");
    if (text.short_last_page)
        out.push_back(text.file + ": the last page holds only " + std::to_string(text.short_last_page) +
                      (text.short_last_page == 1 ? " line" : " lines") + ", and @page began it");
    return out;
}

std::string render_text(const laid_text& text) {
    std::string out;
    for (size_t p = 0; p < text.pages.size(); p++) {
        const text_page& page = text.pages[p];
        for (size_t l = 0; l < page.size(); l++) {
            out += line_bytes(page[l]);
            bool last_line = p + 1 == text.pages.size() && l + 1 == page.size();
            if (!last_line) out += "\r\n";
            if (l + 1 == page.size() && p + 1 < text.pages.size()) out += static_cast<char>(byte_page);
        }
    }
    return out;
}

bool text_room::reaches(size_t size) const {
    if (size < natural || size > largest) return false;
    return size != natural + 1 || single_byte;
}

text_room measure_text(const laid_text& text) {
    text_room r;
    r.natural = render_text(text).size();
    size_t room = 0, slots = 0;
    for (const text_page& page : text.pages) {
        for (const text_line& l : page) room += text_columns - l.width();
        slots += page_lines - page.size();
    }
    r.largest = r.natural + room + slots * (text_columns + 2);
    r.single_byte = room > 0;
    return r;
}

void pad_text(laid_text& text, size_t size) {
    text_room r = measure_text(text);
    if (size < r.natural)
        fail(text.file + ": " + std::to_string(r.natural) + " bytes after layout, " +
             std::to_string(r.natural - size) + " more than the " + std::to_string(size) + " its entry must have");
    if (!r.reaches(size))
        fail(text.file + ": " + std::to_string(size) + " bytes cannot be reached by padding; its layout allows " +
             std::to_string(r.natural) + ".." + std::to_string(r.largest) +
             " (write more, or use fewer pages)");
    size_t left = size - r.natural;
    size_t room = 0;
    for (const text_page& page : text.pages)
        for (const text_line& l : page) room += text_columns - l.width();
    // Spaces at line ends first; what they cannot take goes into empty
    // lines at page ends, each costing its CR LF. One byte more than the
    // line ends can take needs a new line, so hand a space back for it.
    size_t spaces = std::min(left, room);
    size_t rest = left - spaces;
    if (rest == 1) {
        spaces--;
        rest = 2;
    }
    size_t count = (rest + text_columns + 1) / (text_columns + 2);
    size_t blanks = rest - 2 * count;
    // New lines go to the ends of the pages before the last first: an empty
    // line at the very end would read as a line end after the last line, so
    // the last line made there keeps at least one space.
    size_t before_last = 0;
    for (size_t p = 0; p + 1 < text.pages.size(); p++) before_last += page_lines - text.pages[p].size();
    if (count > before_last && blanks == 0) {
        if (spaces == 0) fail(text.file + ": " + std::to_string(size) + " bytes cannot be reached by padding");
        spaces--;
        blanks++;
    }
    for (text_page& page : text.pages)
        for (text_line& l : page) {
            size_t n = std::min<size_t>(spaces, text_columns - l.width());
            add_spaces(l, static_cast<int>(n), false);
            spaces -= n;
        }
    size_t made = 0;
    for (text_page& page : text.pages)
        while (page.size() < static_cast<size_t>(page_lines) && made < count) {
            size_t n = (made + 1) * blanks / count - made * blanks / count;
            text_line l;
            add_spaces(l, static_cast<int>(n), false);
            page.push_back(l);
            made++;
        }
}

}  // namespace builder
