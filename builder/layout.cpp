#include "builder/layout.h"

#include <algorithm>

#include "content/layout.h"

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
                int item = 153 + static_cast<int8_t>(b);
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

std::vector<text_line> wrap_paragraph(const std::vector<word>& words, int width, int first_indent, int indent,
                                      bool justify) {
    // Break the words into lines first, then build each line's cells.
    std::vector<std::vector<const word*>> rows;
    int used = 0;
    for (const word& w : words) {
        if (rows.empty() || used + 1 + w.width() > width) {
            int lead = rows.empty() ? first_indent : indent;
            if (lead + w.width() > width)
                fail(w.where, "a word of " + std::to_string(w.width()) + " characters does not fit on a line of " +
                                  std::to_string(width - lead) + " columns");
            rows.push_back({&w});
            used = lead + w.width();
        } else {
            rows.back().push_back(&w);
            used += 1 + w.width();
        }
    }
    std::vector<text_line> lines;
    for (size_t r = 0; r < rows.size(); r++) {
        const auto& row = rows[r];
        int lead = r == 0 ? first_indent : indent;
        int natural = lead;
        for (size_t k = 0; k < row.size(); k++) natural += row[k]->width() + (k ? 1 : 0);
        int gaps = static_cast<int>(row.size()) - 1;
        int extra = (justify && r + 1 < rows.size() && gaps > 0) ? width - natural : 0;
        text_line line;
        add_spaces(line, lead, false);
        for (size_t k = 0; k < row.size(); k++) {
            if (k) {
                // Spread the extra spaces evenly over the gaps.
                int g = static_cast<int>(k) - 1;
                int more = (g + 1) * extra / gaps - g * extra / gaps;
                add_spaces(line, 1 + more, row[k]->highlighted_gap);
            }
            line.cells.insert(line.cells.end(), row[k]->cells.begin(), row[k]->cells.end());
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
            return;
        }
        pages_.emplace_back();
        started_ = start::page;
    }

    // The text ends with its last line that shows something: empty lines at
    // the end, kept ones too, would leave a line end after the last line, and
    // a page left with nothing would be an empty page the reader counts.
    void finish() {
        for (;;) {
            auto& p = pages_.back();
            while (!p.empty() && (p.back().separator || p.back().cells.empty())) p.pop_back();
            if (pages_.size() > 1 && p.empty())
                pages_.pop_back();
            else
                break;
        }
    }

  private:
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
        for (const text_line& l : wrap_paragraph(paragraph, text_columns, paragraph_indent, 0, true)) pages.add(l);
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
    pages.finish();
    return text;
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
