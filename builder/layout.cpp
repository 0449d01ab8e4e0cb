// SPDX-License-Identifier: MIT
#include "builder/layout.h"

#include <algorithm>
#include <iterator>
#include <map>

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

// Runs of characters of `set` joined by single hyphens ("XII", "X-XII").
bool runs_of(const std::u32string& t, size_t n, const std::u32string& set) {
    if (n == 0 || t[0] == U'-' || t[n - 1] == U'-') return false;
    for (size_t k = 0; k < n; k++) {
        if (t[k] == U'-') {
            if (t[k - 1] == U'-') return false;
        } else if (set.find(t[k]) == std::u32string::npos) {
            return false;
        }
    }
    return true;
}

// "XVIII." or a range of them, "X-XII.".
bool roman_ordinal(const std::u32string& t) {
    return t.size() >= 2 && t.back() == U'.' && runs_of(t, t.size() - 1, U"IVXLCDM");
}

// "1868", "1868.", or a range, "1848-49.".
bool number(const std::u32string& t) {
    return runs_of(t, t.size() && t.back() == U'.' ? t.size() - 1 : t.size(), U"0123456789");
}

bool ends_with(const std::u32string& t, const std::u32string& p) {
    return t.size() >= p.size() && t.compare(t.size() - p.size(), p.size(), p) == 0;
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
    // The era and its year: "Kr. e. 79-77-ben".
    std::u32string whole = text_of(left.cells);
    for (const char32_t* era : {U"Kr. e.", U"Kr. u.", U"i. e.", U"i. sz."})
        if (ends_with(whole, era) && !bb.empty() && bb[0] >= U'0' && bb[0] <= U'9') return true;
    if (roman_ordinal(a) || number(a)) return !bb.empty() && is_letter(bb[0]);
    return false;
}

// A name, or a compound that begins with one ("Jean-Baptiste",
// "Közép-Európa-szerte", "Waldorf-iskola"): its first letter is a capital.
bool is_name(const std::vector<cell>& c) {
    for (const cell& x : c) {
        if (x.picture) continue;
        char32_t ch = char_of(x);
        if (is_letter(ch)) return !is_lower_letter(ch);
    }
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
// it already has between letters. A word that holds a picture is not broken,
// nor a name, not even at its own hyphen: "Jean- / Baptiste" reads as two.
std::vector<split_word> breaks_of(const word& w) {
    std::vector<split_word> out;
    const std::vector<cell>& c = w.cells;
    for (const cell& x : c)
        if (x.picture) return out;
    if (is_name(std::vector<cell>(c.begin() + static_cast<long>(last_part(w)), c.end()))) return out;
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

// What a line is to the page make-up.
enum class line_kind { title, prose, kept, separator };

// Collects a text's lines, then makes them up into pages of at most 24
// lines as a typesetter would. The source's @page lines cut the text into
// runs; within each run the page turns are chosen together, so that the
// fewest make-up rules are broken, the higher ones (makeup_rule's order)
// before any number of lower ones; then the fewest pages, each page as full
// as the ones before it allow. Lines never change: only where pages turn.
class page_maker {
  public:
    page_maker(std::vector<text_page>& pages, std::vector<makeup_fault>& faults) : pages_(pages), faults_(faults) {
        runs_.emplace_back();
    }

    // A line of its own kind; the lines of one paragraph come one after
    // another and are closed by end_block(), kept lines form a block up to
    // the next line of another kind.
    void add(const text_line& line, line_kind kind) {
        run& r = runs_.back();
        int block = -1;
        if (kind == line_kind::separator) {
            block_closed_ = true;
        } else {
            if (block_closed_ || r.lines.empty() || r.lines.back().kind != kind) next_block_++;
            block = next_block_;
            block_closed_ = false;
        }
        r.lines.push_back({line, kind, block});
    }
    void end_block() { block_closed_ = true; }

    void page_break(const place& where) {
        // Two @page lines with nothing to show between them would make an
        // empty page; one right after the title's run is fine.
        if (runs_.size() > 1 && !shows_anything(runs_.back()))
            fail(where, "@page right after another @page would leave an empty page");
        if (!shows_anything(runs_.back())) return;
        runs_.emplace_back();
        block_closed_ = true;
    }

    // Makes up the pages. The text ends with its last line that shows
    // something: empty lines at the end, kept ones too, would leave a line
    // end after the last line, and a run left with nothing would be an
    // empty page the reader counts. Returns the lines of a last page too
    // short that @page began, or 0.
    int finish() {
        while (runs_.size() > 1 && !shows_anything(runs_.back())) runs_.pop_back();
        pages_.clear();
        for (size_t k = 0; k < runs_.size(); k++) make_up(runs_[k], k + 1 == runs_.size());
        if (pages_.empty()) pages_.emplace_back();
        if (runs_.size() > 1 && last_run_pages_ == 1 && pages_.back().size() < static_cast<size_t>(balanced_last_page))
            return static_cast<int>(pages_.back().size());
        return 0;
    }

  private:
    struct entry {
        text_line line;
        line_kind kind;
        int block;  // paragraph or kept block; -1 for a separator
    };
    struct run {
        std::vector<entry> lines;
    };

    // The broken rules counted by rank, then the pages; compared in order.
    struct cost {
        int broken[makeup_rules] = {};
        int pages = 0;
        bool operator<(const cost& o) const {
            for (int r = 0; r < makeup_rules; r++)
                if (broken[r] != o.broken[r]) return broken[r] < o.broken[r];
            return pages < o.pages;
        }
        cost operator+(const cost& o) const {
            cost c = *this;
            for (int r = 0; r < makeup_rules; r++) c.broken[r] += o.broken[r];
            c.pages += o.pages;
            return c;
        }
    };

    static bool blank(const entry& e) { return e.kind == line_kind::separator || e.line.cells.empty(); }
    static bool shows_anything(const run& r) {
        for (const entry& e : r.lines)
            if (!blank(e)) return true;
        return false;
    }

    // A kept line after which a passage may turn the page: one that ends a
    // sentence (closing quotes and brackets aside), or an empty kept line
    // that parts its stanzas.
    static bool sentence_end(const text_line& l) {
        std::u32string t = text_of(l.cells);
        while (!t.empty() && t.back() == U' ') t.pop_back();
        while (!t.empty() && (t.back() == U'"' || t.back() == U'«' || t.back() == U')' || t.back() == U'\''))
            t.pop_back();
        return t.empty() || t.back() == U'.' || t.back() == U'!' || t.back() == U'?';
    }

    // The run's blocks: where each begins and ends, and what it is.
    struct block_info {
        size_t first = 0, last = 0;  // entry indexes
        int lines = 0;               // its lines that show (empty kept lines too)
        line_kind kind = line_kind::prose;
        // A paragraph right before a kept block that ends in ':', or a
        // caption of a line or two ("Képzelt levél: egy diák ír haza.").
        bool lead_in = false;
    };

    void make_up(const run& r, bool last_run) {
        const std::vector<entry>& e = r.lines;
        const size_t n = e.size();
        std::map<int, block_info> blocks;
        for (size_t i = 0; i < n; i++) {
            if (e[i].block < 0) continue;
            auto it = blocks.find(e[i].block);
            if (it == blocks.end()) {
                block_info b;
                b.first = b.last = i;
                b.kind = e[i].kind;
                it = blocks.emplace(e[i].block, b).first;
            }
            it->second.last = i;
            it->second.lines = static_cast<int>(i - it->second.first) + 1;
        }
        for (auto it = blocks.begin(); it != blocks.end(); ++it) {
            auto next = std::next(it);
            if (it->second.kind != line_kind::prose || next == blocks.end() || next->second.kind != line_kind::kept)
                continue;
            std::u32string t = text_of(e[it->second.last].line.cells);
            while (!t.empty() && t.back() == U' ') t.pop_back();
            it->second.lead_in = (!t.empty() && t.back() == U':') || it->second.lines <= 2;
        }

        // Shown lines: the first at or after i, the last before j.
        std::vector<long> next_shown(n + 1, static_cast<long>(n)), prev_shown(n + 1, -1);
        for (size_t i = n; i-- > 0;) next_shown[i] = blank(e[i]) ? next_shown[i + 1] : static_cast<long>(i);
        for (size_t j = 1; j <= n; j++) prev_shown[j] = blank(e[j - 1]) ? prev_shown[j - 1] : static_cast<long>(j - 1);
        std::vector<int> shown_before(n + 1, 0);  // shown lines among entries 0..i-1
        for (size_t i = 0; i < n; i++) shown_before[i + 1] = shown_before[i] + (blank(e[i]) ? 0 : 1);
        auto page_lines_of = [&](size_t i, size_t j) {
            long a = next_shown[i], b = prev_shown[j];
            return a <= b ? static_cast<int>(b - a + 1) : 0;
        };

        // What turning the page before entry j breaks; false where it may
        // not turn at all (right after the title, unless nothing else fits:
        // more empty lines after the title than a page holds).
        auto turn = [&](size_t j, cost& c, std::vector<makeup_fault>* why, int page, bool after_title = false) {
            long p = prev_shown[j], q = next_shown[j];
            const entry &before = e[static_cast<size_t>(p)], &after = e[static_cast<size_t>(q)];
            if (before.kind == line_kind::title && !after_title) return false;
            auto broke = [&](makeup_rule rule, bool top) {
                c.broken[static_cast<int>(rule)]++;
                if (why) why->push_back({rule, top ? page + 1 : page, top});
            };
            if (before.block == after.block && before.block >= 0) {
                // Empty kept lines count with their block, but do not keep
                // a line company.
                const block_info& b = blocks.at(before.block);
                if (shown_before[static_cast<size_t>(p) + 1] - shown_before[b.first] == 1)
                    broke(makeup_rule::lone_line, false);
                if (shown_before[b.last + 1] - shown_before[static_cast<size_t>(q)] == 1)
                    broke(makeup_rule::lone_line, true);
                if (b.kind == line_kind::kept) {
                    // A turn at an empty kept line parts stanzas, not a sentence.
                    if (b.lines <= page_lines)
                        broke(makeup_rule::passage_whole, false);
                    else if (!sentence_end(before.line) && q == p + 1)
                        broke(makeup_rule::passage_sentence, false);
                }
            } else if (before.block >= 0 && blocks.at(before.block).lead_in && after.block == before.block + 1) {
                broke(makeup_rule::lead_in, false);
            }
            return true;
        };

        // best[i]: the make-up of entries i.. from a page that begins at i.
        const cost none;
        std::vector<cost> best(n + 1);
        std::vector<size_t> end(n + 1, n);
        std::vector<bool> can(n + 1, false);
        can[n] = true;
        for (size_t i = n; i-- > 0;) {
            if (next_shown[i] == static_cast<long>(n)) {
                best[i] = none;  // nothing left to show
                can[i] = true;
                continue;
            }
            bool found = false;
            for (bool after_title : {false, true}) {
                if (found) break;
                for (size_t j = i + 1; j <= n; j++) {
                    int lines = page_lines_of(i, j);
                    if (lines > page_lines) break;
                    if (lines == 0) continue;
                    cost c;
                    c.pages = 1;
                    bool last = next_shown[j] == static_cast<long>(n);
                    if (last) {
                        if (j < n) continue;  // the same page as ending at n
                        if (last_run && i > 0 && lines < balanced_last_page)
                            c.broken[static_cast<int>(makeup_rule::last_page)]++;
                    } else {
                        if (!can[j] || !turn(j, c, nullptr, 0, after_title)) continue;
                        c = c + best[j];
                    }
                    // Ties go to the later turn: the earlier pages fuller.
                    if (!found || !(best[i] < c)) {
                        best[i] = c;
                        end[i] = j;
                        found = true;
                    }
                }
            }
            can[i] = found;
        }

        size_t i = 0, pages_before = pages_.size();
        while (i < n && next_shown[i] < static_cast<long>(n)) {
            size_t j = end[i];
            text_page page;
            for (long k = next_shown[i]; k <= prev_shown[j]; k++) page.push_back(e[static_cast<size_t>(k)].line);
            pages_.push_back(page);
            int number = static_cast<int>(pages_.size());
            if (j < n && next_shown[j] < static_cast<long>(n)) {
                cost c;
                turn(j, c, &faults_, number);
            } else if (last_run && i > 0 && static_cast<int>(page.size()) < balanced_last_page) {
                faults_.push_back({makeup_rule::last_page, number, false});
            }
            i = j;
        }
        last_run_pages_ = static_cast<int>(pages_.size() - pages_before);
    }

    std::vector<run> runs_;
    std::vector<text_page>& pages_;
    std::vector<makeup_fault>& faults_;
    int next_block_ = 0;
    bool block_closed_ = true;
    int last_run_pages_ = 0;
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

    page_maker pages(text.pages, text.makeup);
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
        pages.add(line, line_kind::title);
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
        for (const text_line& l : wrap_paragraph(paragraph, text_columns, paragraph_indent, 0, true, o))
            pages.add(l, line_kind::prose);
        pages.end_block();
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
            pages.add(line, line_kind::kept);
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
            pages.add(sep, line_kind::separator);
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

std::vector<std::string> makeup_warnings(const laid_text& text) {
    std::vector<std::string> out;
    for (const makeup_fault& f : text.makeup) {
        std::string what;
        switch (f.rule) {
            case makeup_rule::lone_line:
                what = f.top ? "begins with the last line of a paragraph or passage alone"
                             : "ends with the first line of a paragraph or passage alone";
                break;
            case makeup_rule::lead_in: what = "ends with a lead-in whose passage begins on the next page"; break;
            case makeup_rule::passage_whole: what = "ends inside a passage that would fit on one page"; break;
            case makeup_rule::passage_sentence: what = "ends inside a passage in mid-sentence"; break;
            case makeup_rule::last_page:
                what = "is the last and holds fewer than " + std::to_string(balanced_last_page) + " lines";
                break;
        }
        out.push_back(text.file + ": page " + std::to_string(f.page) + " " + what +
                      ": the make-up rules ranked above this one allow no better");
    }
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
