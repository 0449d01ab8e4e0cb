// The book's own texts measured as an editor would: page make-up faults,
// the index against the texts, and the faults an editor's read found, so
// that no edition slips back.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "builder/common.h"
#include "builder/contents.h"
#include "builder/layout.h"

using namespace builder;

namespace {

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
        if (e.kind == line_kind::article) n = std::stoi(e.file.substr(e.file.rfind('/') + 1, 3));
        out.push_back({book_file(e.file), n});
    }
    return out;
}

std::vector<std::string> lines_of(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// A source line as shown: without highlights and their escapes.
std::string shown(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); i++) {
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
    for (size_t b = 0; b + 1 < blocks.size(); b++)
        if (!blocks[b].kept && blocks[b + 1].kept && !blocks[b + 1].after_page) {
            const std::string& last = blocks[b].items.back();
            blocks[b].lead_in = last.back() == ':';
        }
    std::map<int, int> lines_in;  // block -> lines
    // A caption of a line or two before kept lines is a lead-in too.
    auto lead_in = [&](int k) {
        return blocks[k].lead_in || (!blocks[k].kept && k + 1 < static_cast<int>(blocks.size()) && blocks[k + 1].kept &&
                                     !blocks[k + 1].after_page && lines_in[k] <= 2);
    };
    auto pages = shown_pages(t);
    // Which block and which of its lines each shown line is.
    struct where {
        int block = -1, line = 0;
        size_t item = 0;  // a kept line's place among its block's
    };
    std::vector<std::vector<where>> at(pages.size());
    size_t b = 0, item = 0;
    bool partial = false;  // a word broken at the line end goes on
    for (size_t p = 0; p < pages.size(); p++)
        for (size_t k = 0; k < pages[p].size(); k++) {
            at[p].push_back(where());
            if (p == 0 && k == 0) continue;  // the title
            const std::string& l = pages[p][k];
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
            at[p].back() = {static_cast<int>(b), lines_in[static_cast<int>(b)]++};
            if (blocks[b].kept) {
                // Empty kept lines at a page turn are dropped.
                while (!l.empty() && item < blocks[b].items.size() && blocks[b].items[item].empty()) item++;
                at[p].back().item = item;
                if (item == blocks[b].items.size() || l != blocks[b].items[item]) {
                    faults.push_back(file + ": page " + std::to_string(p + 1) + ": \"" + l + "\" is not the kept line");
                    return faults;
                }
                item++;
            } else {
                std::vector<std::string> w = split_words(l);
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
                        faults.push_back(file + ": page " + std::to_string(p + 1) + ": \"" + w[x] + "\" where the source has \"" +
                                         (item < blocks[b].items.size() ? blocks[b].items[item] : "") + "\"");
                        return faults;
                    }
                }
            }
            if (!partial && item == blocks[b].items.size()) {
                b++;
                item = 0;
            }
        }
    if (b != blocks.size()) faults.push_back(file + ": the pages end before the source does");
    auto sentence_end = [](const std::string& l) {
        std::string t = l;
        while (!t.empty() && (t.back() == '"' || t.back() == ')' || t.back() == '\'')) t.pop_back();
        if (t.size() >= 2 && t.compare(t.size() - 2, 2, "«") == 0) t.resize(t.size() - 2);
        return t.empty() || t.back() == '.' || t.back() == '!' || t.back() == '?';
    };
    for (size_t p = 0; p < pages.size(); p++) {
        std::string page = file + ": page " + std::to_string(p + 1);
        if (pages[p].size() > 24) faults.push_back(page + " holds more than 24 lines");
        if (pages[p].front().empty() || pages[p].back().empty()) faults.push_back(page + " begins or ends with an empty line");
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
        for (const std::string& f : makeup_faults(s.file, src, t)) ADD_FAILURE() << f;
        for (const std::string& w : makeup_warnings(t)) ADD_FAILURE() << w;
        texts++;
    }
    EXPECT_EQ(texts, 106);
}
