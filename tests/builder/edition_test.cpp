// SPDX-License-Identifier: MIT
// The book's own texts measured as an editor would: page make-up faults,
// the index against the texts, and the faults an editor's read found, so
// that no edition slips back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "builder/common.h"
#include "builder/contents.h"
#include "builder/hyphenation.h"
#include "builder/layout.h"

using namespace builder;

namespace {

// Lays out the book's own texts and checks the resulting pages against their sources, without
// relying on the layout code's own account of where it broke them. Sources are read through the
// menu, cut into blocks of words or kept lines, and then followed line by line through the shown
// pages; the page-break rules are judged from that matching. The index test reduces articles to
// plain words and looks for a form of the heading in the ones it points at. The last test guards
// particular wordings, line breaks and the variety of lead-ins. Changing how markup is read here
// affects all three tests.
std::string book_file(const std::string& name) { return std::string(LAPOZO_SOURCE_DIR) + "/book/" + name; }

// The book's articles and texts with their numbers in the menu.
struct source_text {
    std::string file;
    int article = 0;  // [n], or 0
};
std::vector<source_text> book_texts() {
    std::vector<source_text> out;
    for (const menu_entry& e : read_contents(book_file("contents.txt"))) {
        if (e.kind != line_kind::text && e.kind != line_kind::article) continue;
        int n = 0;
        // The number comes from the three characters after the last slash, so "texts/1/030.txt" is
        // article 30. An article file whose name does not begin with digits makes stoi throw.
        if (e.kind == line_kind::article) n = std::stoi(e.file.substr(e.file.rfind('/') + 1, 3));
        out.push_back({book_file(e.file), n});
    }
    return out;
}

std::vector<std::string> lines_of(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    // A final newline adds no empty line at the end, but empty lines inside the text are kept; the
    // block and page checks depend on them.
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// A source line as shown: without highlights and their escapes.
std::string shown(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); i++) {
        // The character after a backslash is copied as it is, so an escaped star is shown while a
        // bare one is dropped as markup. A backslash that ends the line has nothing to escape and
        // is kept.
        if (s[i] == '\\' && i + 1 < s.size()) {
            out += s[++i];
            continue;
        }
        if (s[i] != '*') out += s[i];
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

std::vector<std::string> split_words(const std::string& s) {
    std::vector<std::string> w;
    std::istringstream in(s);
    for (std::string x; in >> x;) w.push_back(x);
    return w;
}

// A source's blocks: its paragraphs (their words) and runs of kept lines.
struct block {
    bool kept = false;
    std::vector<std::string> items;  // words, or kept lines
    bool lead_in = false;
    bool after_page = false;  // @page stands before it
};

// Skips the title, which is the first line that is not a # comment, then gathers lines until an
// empty line, @page or a change between kept and running text. A # line is passed over without
// closing a block. The page flag outlives the empty lines around @page and is spent on the next
// block that opens.
std::vector<block> blocks_of(const std::string& src) {
    std::vector<block> out;
    bool open = false, page = false, title = true;
    for (const std::string& l : lines_of(src)) {
        if (!l.empty() && l[0] == '#') continue;
        if (title) {
            title = false;
            continue;
        }
        bool kept = !l.empty() && l[0] == '|';
        std::string t = shown(l);
        if (!kept && (t.find_first_not_of(' ') == std::string::npos || t == "@page")) {
            open = false;
            page = page || t == "@page";
            continue;
        }
        if (!open || out.back().kept != kept) {
            out.push_back(block());
            out.back().kept = kept;
            out.back().after_page = page;
            page = false;
            open = true;
        }
        // Kept lines stay whole, because the layout must show them unchanged; an empty one is
        // stored as "" so that places still match. Paragraphs are stored as words, since the
        // layout may break lines and widen gaps as it likes.
        if (kept)
            out.back().items.push_back(l.size() > 2 ? shown(l.substr(2)) : "");
        else
            for (const std::string& w : split_words(t)) out.back().items.push_back(w);
    }
    return out;
}

// The page's lines as shown (UTF-8, trailing spaces cut).
std::vector<std::vector<std::string>> shown_pages(const laid_text& t) {
    std::vector<std::vector<std::string>> out;
    for (const text_page& p : t.pages) {
        out.emplace_back();
        for (const text_line& l : p) {
            std::string s;
            for (const cell& c : l.cells)
                if (!c.picture) s += byte_to_utf8[c.byte];
            while (!s.empty() && s.back() == ' ') s.pop_back();
            out.back().push_back(s);
        }
    }
    return out;
}

// Every make-up fault of a laid-out text, found from its pages and its
// source alone, one a line.
std::vector<std::string> makeup_faults(const std::string& file, const std::string& src, const laid_text& t) {
    std::vector<std::string> faults;
    std::vector<block> blocks = blocks_of(src);
    // A paragraph ending in a colon leads in the kept lines right after it, unless @page parts
    // them on purpose.
    for (size_t b = 0; b + 1 < blocks.size(); b++)
        if (!blocks[b].kept && blocks[b + 1].kept && !blocks[b + 1].after_page) {
            const std::string& last = blocks[b].items.back();
            blocks[b].lead_in = last.back() == ':';
        }
    // Filled by the walk through the pages below. The lead_in lambda reads it, so it gives right
    // answers only after that walk is done.
    std::map<int, int> lines_in;  // block -> lines
    // A caption of a line or two before kept lines is a lead-in too.
    auto lead_in = [&](int k) {
        return blocks[k].lead_in || (!blocks[k].kept && k + 1 < static_cast<int>(blocks.size()) && blocks[k + 1].kept &&
                                     !blocks[k + 1].after_page && lines_in[k] <= 2);
    };
    auto pages = shown_pages(t);
    // Which block and which of its lines each shown line is.
    struct where {
        // Block -1 stands for a shown line that belongs to no block: the title, or the empty line
        // between two blocks.
        int block = -1, line = 0;
        size_t item = 0;  // a kept line's place among its block's
    };
    std::vector<std::vector<where>> at(pages.size());
    // The place reached in the source: the block, and the next word or kept line expected from it.
    // Both only move forward, across page breaks too.
    size_t b = 0, item = 0;
    bool partial = false;  // a word broken at the line end goes on
    for (size_t p = 0; p < pages.size(); p++)
        for (size_t k = 0; k < pages[p].size(); k++) {
            at[p].push_back(where());
            if (p == 0 && k == 0) continue;  // the title
            const std::string& l = pages[p][k];
            // An empty shown line is part of the source only inside a kept block, after its first
            // item and where an empty item is due. Any other is spacing between blocks and is left
            // at block -1.
            if (b < blocks.size() && blocks[b].kept && item > 0 && item < blocks[b].items.size() && l.empty() &&
                blocks[b].items[item].empty()) {
                // an empty kept line inside its block
            } else if (l.empty()) {
                continue;
            }
            if (b >= blocks.size()) {
                faults.push_back(file + ": page " + std::to_string(p + 1) + " shows a line the source does not have");
                return faults;
            }
            // The count before the increment is this line's place in its block, from 0; after the
            // walk the map holds the block's full number of lines.
            at[p].back() = {static_cast<int>(b), lines_in[static_cast<int>(b)]++};
            if (blocks[b].kept) {
                // Empty kept lines at a page turn are dropped.
                while (!l.empty() && item < blocks[b].items.size() && blocks[b].items[item].empty()) item++;
                at[p].back().item = item;
                if (item == blocks[b].items.size() || l != blocks[b].items[item]) {
                    // Once a line fails to match, the place in the source is lost and later
                    // messages would be noise, so the check gives up on this text. The same holds
                    // for the other early returns.
                    faults.push_back(file + ": page " + std::to_string(p + 1) + ": \"" + l + "\" is not the kept line");
                    return faults;
                }
                item++;
            } else {
                std::vector<std::string> w = split_words(l);
                // Words must come in source order. If the source has "nevelés" and a line ends in
                // "neve-", the mismatch is taken as a break: partial is set and item stays. The
                // first word of the next line then stands for the rest, "lés", and item moves on.
                // The remainder itself is not compared.
                for (size_t x = 0; x < w.size(); x++) {
                    if (partial) {
                        partial = false;
                        item++;
                        continue;
                    }
                    if (item < blocks[b].items.size() && w[x] == blocks[b].items[item]) {
                        item++;
                    } else if (x + 1 == w.size() && w[x].back() == '-') {
                        partial = true;
                    } else {
                        faults.push_back(file + ": page " + std::to_string(p + 1) + ": \"" + w[x] +
                                         "\" where the source has \"" +
                                         (item < blocks[b].items.size() ? blocks[b].items[item] : "") + "\"");
                        return faults;
                    }
                }
            }
            // A block is finished only when its last word is whole; otherwise the rest of a broken
            // word would be looked for in the next block.
            if (!partial && item == blocks[b].items.size()) {
                b++;
                item = 0;
            }
        }
    if (b != blocks.size()) faults.push_back(file + ": the pages end before the source does");
    // Closing quotes and brackets are peeled off before the last mark is looked at. The « takes
    // two bytes in UTF-8, so it is compared and cut as a pair. An empty line counts as a sentence
    // end.
    auto sentence_end = [](const std::string& l) {
        std::string t = l;
        while (!t.empty() && (t.back() == '"' || t.back() == ')' || t.back() == '\'')) t.pop_back();
        if (t.size() >= 2 && t.compare(t.size() - 2, 2, "«") == 0) t.resize(t.size() - 2);
        return t.empty() || t.back() == '.' || t.back() == '!' || t.back() == '?';
    };
    for (size_t p = 0; p < pages.size(); p++) {
        std::string page = file + ": page " + std::to_string(p + 1);
        if (pages[p].size() > 24) faults.push_back(page + " holds more than 24 lines");
        if (pages[p].front().empty() || pages[p].back().empty())
            faults.push_back(page + " begins or ends with an empty line");
        // The last page has no break after it, so it is held only to a minimum length, and a text
        // of a single page may be as short as it likes.
        if (p + 1 == pages.size()) {
            if (p > 0 && pages[p].size() < 4) faults.push_back(page + ", the last, holds fewer than 4 lines");
            continue;
        }
        where foot = at[p].back(), top = at[p + 1].front();
        if (foot.block < 0 || top.block < 0) continue;
        if (foot.block == top.block) {
            int all = lines_in[foot.block];
            if (foot.line == 0) faults.push_back(page + " ends with the first line of a paragraph or passage alone");
            if (top.line == all - 1) faults.push_back(page + ": the next page begins with a last line alone");
            if (blocks[foot.block].kept) {
                // A kept passage may be split only if it is longer than a page, and then after a
                // full sentence or before an empty kept line. Since the same block goes on
                // overleaf, foot.item + 1 is within its items.
                if (all <= 24) faults.push_back(page + " splits a passage that fits on a page");
                else if (!sentence_end(pages[p].back()) && !blocks[foot.block].items[foot.item + 1].empty())
                    faults.push_back(page + " splits a passage in mid-sentence");
            }
        } else if (lead_in(foot.block) && top.block == foot.block + 1) {
            faults.push_back(page + " ends with a lead-in, its passage on the next page");
        }
    }
    return faults;
}

}  // namespace

TEST(Edition, EveryTextIsMadeUpWithoutAFault) {
    int texts = 0;
    for (const source_text& s : book_texts()) {
        std::string src = read_file(s.file);
        laid_text t = lay_out_text(s.file, src);
        // Faults found here and warnings from the builder are both reported without stopping, so
        // one run lists them for all the texts.
        for (const std::string& f : makeup_faults(s.file, src, t)) ADD_FAILURE() << f;
        for (const std::string& w : makeup_warnings(t)) ADD_FAILURE() << w;
        texts++;
    }
    // Guards against an empty or shortened list, which would pass without checking anything.
    EXPECT_EQ(texts, 106);
}

namespace {

// A text's words as the index sees them: letters and hyphens, the title
// and kept lines included, markup left out.
std::vector<std::u32string> index_words(const std::string& src) {
    std::vector<std::u32string> out;
    std::u32string w;
    for (const std::string& l : lines_of(src)) {
        if (!l.empty() && l[0] == '#') continue;
        // The added space ends the last word of the line, so words do not run together over line
        // ends. A hyphen counts only after a letter has begun the word: "László-napi" is one word,
        // while a leading dash is dropped.
        for (char32_t c : decode_utf8(shown(l) + " ")) {
            if (is_letter(c) || (c == U'-' && !w.empty())) {
                w += c;
            } else if (!w.empty()) {
                out.push_back(w);
                w.clear();
            }
        }
    }
    return out;
}

std::u32string upper(const std::u32string& s) {
    std::u32string u;
    for (char32_t c : s) u += to_upper(c);
    return u;
}
// A word shorter than the prefix compares as unequal, so no length check is needed.
bool begins(const std::u32string& s, const std::u32string& p) { return s.compare(0, p.size(), p) == 0; }

// Whether a text word is a form of an index heading's word: a word of up
// to three letters only as it stands; a name (a capital first) with any
// ending, its final a or e also as á or é ("Rómában"), or lower-case with
// "-i" ("athéni"); any other word from its stem, the word less its last two
// letters when it has more than five, case aside ("nevelés": "nevelése").
bool form_of(std::u32string h, const std::u32string& w) {
    while (!h.empty() && (h.back() == U'.' || h.back() == U')')) h.pop_back();
    while (!h.empty() && h[0] == U'(') h.erase(0, 1);
    // Brackets and full stops are gone by now, so "II." in a heading is compared as "II", the way
    // index_words leaves it. Short words take no endings, as their stems would match far too much.
    if (h.size() <= 3) return w == h;
    bool name = !is_lower_letter(h[0]);
    // "nevelés" has seven letters and is cut to "nevel", which also begins "nevelése". A name
    // keeps its full length.
    std::u32string s = !name && h.size() > 5 ? h.substr(0, h.size() - 2) : h;
    std::vector<std::u32string> stems{s};
    if (s.back() == U'a') stems.push_back(s.substr(0, s.size() - 1) + U"á");
    if (s.back() == U'e') stems.push_back(s.substr(0, s.size() - 1) + U"é");
    for (const std::u32string& x : stems) {
        // Names are compared with their case, which keeps the town "Pápa" apart from "pápa", the
        // pope. The next check allows the one lower-case form, a name followed by i: "athéni" for
        // "Athén".
        if (name ? begins(w, x) : begins(upper(w), upper(x))) return true;
        if (name && begins(upper(w), upper(x) + U"I") && is_lower_letter(w[0])) return true;
    }
    return false;
}

// Whether a text names an index heading: its words before a comma, one
// after another, each in some form.
bool names(const std::vector<std::u32string>& words, const std::string& heading) {
    std::vector<std::u32string> h;
    for (const std::string& x : split_words(heading.substr(0, heading.find(',')))) h.push_back(decode_utf8(x));
    // Tries the heading at each position and wants its words side by side. A comma cuts off what
    // follows, so "Key, Ellen" is looked for as "Key" alone.
    for (size_t i = 0; i + h.size() <= words.size(); i++) {
        size_t k = 0;
        while (k < h.size() && form_of(h[k], words[i + k])) k++;
        if (k == h.size()) return true;
    }
    return false;
}

}  // namespace

TEST(Edition, TheIndexPointsOnlyAtTextsThatNameItsEntries) {
    std::map<int, std::vector<std::u32string>> articles;
    for (const source_text& s : book_texts())
        if (s.article) articles[s.article] = index_words(read_file(s.file));
    ASSERT_EQ(articles.size(), 102u);
    std::map<std::string, std::set<int>> index;
    for (const std::string& l : lines_of(read_file(book_file("texts/117-targymutato.txt")))) {
        if (l.rfind("| ", 0) != 0) continue;
        std::vector<std::string> w = split_words(l.substr(2));
        // The heading is the run of words before the first one that starts with a digit; the rest
        // of the line is article numbers.
        size_t k = 0;
        while (k < w.size() && !(w[k][0] >= '0' && w[k][0] <= '9')) k++;
        std::string heading;
        for (size_t i = 0; i < k; i++) heading += (i ? " " : "") + w[i];
        ASSERT_LT(k, w.size()) << "an entry without numbers: " << l;
        for (size_t i = k; i < w.size(); i++) {
            // atoi stops at the comma after a number, so "27," reads as 27. A word that is no
            // number gives 0, which is no article, and the next check stops the test.
            int n = std::atoi(w[i].c_str());
            ASSERT_TRUE(articles.count(n)) << heading << ": no article [" << n << "]";
            EXPECT_TRUE(names(articles[n], heading)) << heading << ": [" << n << "] does not name it";
            index[heading].insert(n);
        }
    }
    // Every person and institution with an article of its own.
    const std::pair<const char*, int> own[] = {
        {"Konfuciusz", 3}, {"Szókratész", 7}, {"Platón", 8}, {"Arisztotelész", 9}, {"Iszokratész", 10},
        {"Cicero", 13}, {"Quintilianus", 14}, {"Augustinus", 16}, {"Cassiodorus", 18}, {"Boethius", 18},
        {"Alcuin", 19}, {"István király", 21}, {"Pannonhalma", 22}, {"Abélard", 24}, {"Aquinói Tamás", 25},
        {"Pécs", 27}, {"Óbuda", 27}, {"Pozsony", 27}, {"Academia Istropolitana", 27}, {"Vittorino da Feltre", 30},
        {"Guarino da Verona", 31}, {"Mátyás király", 32}, {"Janus Pannonius", 33}, {"Erasmus", 34}, {"Vives", 35},
        {"Montaigne", 36}, {"Luther Márton", 37}, {"Melanchthon", 38}, {"Sturm", 39}, {"Sárospatak", 40},
        {"Debrecen", 40}, {"Pápa", 40}, {"jezsuiták", 41}, {"Pázmány Péter", 42}, {"Nagyszombat", 42},
        {"Ratke", 43}, {"Comenius", 44}, {"Apáczai Csere János", 48}, {"Bethlen Gábor", 50}, {"Milton", 51},
        {"Locke", 52}, {"Fénelon", 53}, {"Port-Royal", 54}, {"La Salle", 55}, {"Francke", 56}, {"Bél Mátyás", 57},
        {"Rousseau", 59}, {"Basedow", 61}, {"Philanthropinum", 61}, {"Salzmann", 62}, {"Schnepfenthal", 62},
        {"Kant", 63}, {"La Chalotais", 64}, {"Condorcet", 65}, {"Felbiger", 66}, {"Mária Terézia", 67},
        {"Tessedik Sámuel", 69}, {"Georgikon", 70}, {"Bessenyei György", 71}, {"II. József", 72},
        {"Berzeviczy Gergely", 73}, {"Pestalozzi", 75}, {"Herbart", 77}, {"Ziller", 78}, {"Rein", 78},
        {"Fröbel", 79}, {"Diesterweg", 80}, {"Brunszvik Teréz", 81}, {"Wargha István", 82}, {"Eötvös József", 83},
        {"Trefort Ágoston", 84}, {"Gönczy Pál", 85}, {"Kármán Mór", 86}, {"Spencer", 87}, {"Key, Ellen", 88},
        {"Montessori", 89}, {"Dewey", 90}, {"Kerschensteiner", 91}, {"Decroly", 92}, {"Steiner", 93},
        {"Waldorf-iskola", 93}, {"Freinet", 94}, {"Nagy László", 95}, {"Domokos Lászlóné", 97}, {"Makarenko", 98},
        {"Klebelsberg Kuno", 99},
    };
    // The opposite direction: above, the listed numbers had to be justified by the text; here an
    // article must not be missing from its own subject's entry. Headings are matched letter for
    // letter, case included.
    for (const auto& [heading, article] : own) {
        auto it = index.find(heading);
        if (it == index.end()) {
            ADD_FAILURE() << heading << " has an article of its own, [" << article << "], but no entry";
            continue;
        }
        EXPECT_TRUE(it->second.count(article)) << heading << ": its own article [" << article << "] is missing";
    }
    // The form rule itself: what counts as naming and what does not.
    const std::vector<std::u32string> words = index_words(
        "Cím\n\nRómában az athéni ifjak nevelése, a pápa, Nagyobb gondja a László-napi vásár volt.\n");
    // "Rómában" begins with "Rómá", the second stem of "Róma". "Nagy László" fails because
    // "Nagyobb" would do for the first word, but "gondja" follows it. "neveltetés" is cut to
    // "neveltet", which "nevelése" does not begin with.
    EXPECT_TRUE(names(words, "Róma"));
    EXPECT_TRUE(names(words, "Athén"));
    EXPECT_TRUE(names(words, "nevelés"));
    EXPECT_FALSE(names(words, "Pápa"));
    EXPECT_FALSE(names(words, "Nagy László"));
    EXPECT_FALSE(names(words, "neveltetés"));
}

TEST(Edition, TheEditorsFaultsStayMended) {
    struct row {
        const char* file;
        const char* has;
        const char* has_not;
    };
    // The search runs over the raw source, so a wanted phrase must stand on one line there. The
    // byte 0xFF does not occur in UTF-8, so the last row tests only for the presence of its
    // phrase.
    const row rows[] = {
        {"contents.txt", "Vittorino da Feltre: a Játékos ház", "A vidám ház"},
        {"texts/1/030.txt", "a Játékos házra változtatta", "A vidám ház"},
        {"texts/3/078.txt", "Társítás:", "Összekapcsolás:"},
        {"texts/2/044.txt", "kitalált amszterdami tanítványa", "Comenius írhatott volna"},
        {"texts/2/073.txt", "kitalált szepesi földesúr", "mintha ő írta volna"},
        {"texts/00-bevezetes.txt", "elképzelt arcok", "\xff"},
    };
    for (const row& r : rows) {
        std::string s = read_file(book_file(r.file));
        EXPECT_NE(s.find(r.has), std::string::npos) << r.file << ": " << r.has;
        EXPECT_EQ(s.find(r.has_not), std::string::npos) << r.file << ": " << r.has_not;
    }
    // Across the pages: no name broken at its hyphen, no range or era cut
    // off or stretched; and the lead-ins open in many ways.
    std::map<std::string, int> openings;
    int lead_ins = 0;
    for (const source_text& s : book_texts()) {
        std::string src = read_file(s.file);
        for (const auto& page : shown_pages(lay_out_text(s.file, src)))
            for (size_t k = 0; k < page.size(); k++) {
                const std::string& l = page[k];
                std::vector<std::string> w = split_words(l);
                if (w.empty()) continue;
                // "Port-" at a line's end is a fault when the source has "Port-Royal". The source
                // is searched for the same piece followed by a space or a newline, which tells a
                // hyphen of its own from one left by a break.
                const std::string& last = w.back();
                // "Hét- és tizennégy": a hyphen of the source's own, no break.
                if (last.size() > 1 && last.back() == '-' && last[0] >= 'A' && last[0] <= 'Z' &&
                    src.find(last + " ") == std::string::npos && src.find(last + "\n") == std::string::npos)
                    ADD_FAILURE() << s.file << ": a name broken at its hyphen: " << l;
                // An era at the line's end is a fault only if the next line on the page starts
                // with a digit, that is, with its year.
                for (const char* era : {"Kr. e.", "Kr. u.", "i. e.", "i. sz."})
                    if (l.size() >= std::strlen(era) &&
                        l.compare(l.size() - std::strlen(era), std::string::npos, era) == 0 && k + 1 < page.size() &&
                        !page[k + 1].empty() && page[k + 1][0] >= '0' && page[k + 1][0] <= '9')
                        ADD_FAILURE() << s.file << ": the era parted from its year: " << l;
                // Justified lines are filled out with extra spaces; two after a word made up of
                // Roman numeral letters and a full stop, as in "II.  József", mean the gap was
                // widened there.
                for (size_t i = 0; i + 1 < w.size(); i++)
                    if (w[i].back() == '.' && w[i].find_first_not_of("IVXLCDM-.") == std::string::npos &&
                        l.find(w[i] + "  ") != std::string::npos)
                        ADD_FAILURE() << s.file << ": a Roman numeral stretched from its word: " << l;
            }
        // Lead-ins are told from the source here, not from the pages: a paragraph of at least two
        // words before kept lines that ends in a colon or has at most 20 words. The word fragments
        // leave off the first letter, so "Képzelt" and "elképzelt" both match.
        std::vector<block> b = blocks_of(src);
        for (size_t k = 0; k + 1 < b.size(); k++)
            if (!b[k].kept && b[k + 1].kept && !b[k + 1].after_page && b[k].items.size() >= 2 &&
                (b[k].items.back().back() == ':' || b[k].items.size() <= 20)) {
                std::string text;
                for (const std::string& x : b[k].items) text += x + " ";
                if (text.find("épzel") == std::string::npos && text.find("italál") == std::string::npos) continue;
                lead_ins++;
                openings[b[k].items[0] + " " + b[k].items[1]]++;
            }
    }
    // A floor on the count, so that the limit below cannot pass merely because few lead-ins were
    // recognised.
    EXPECT_GE(lead_ins, 60);
    // 71 of 99 opened alike; a few alike among seventy read as variety.
    for (const auto& [opening, n] : openings) EXPECT_LE(n, 6) << n << " imagined lead-ins open \"" << opening << "\"";
}
