// SPDX-License-Identifier: MIT
// Searching the built book: what `lapozo-book search` finds equals a folded
// search over the texts `unpack` writes, with the layout's line-end hyphens
// joined again; and the command's lines and messages.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <sstream>
#include <string>
#include <vector>

#include "builder/book.h"
#include "builder/common.h"
#include "builder/inspect.h"
#include "builder/model.h"
#include "builder/search.h"
#include "builder_fixture.h"
#include "content/search.h"
#include "platform/sha256.h"
#include "tests/search_cases.h"

using namespace builder;

namespace {

const std::string book_dir = LAPOZO_BOOK_DIR;

std::u32string folded(const std::string& utf8_text) {
    std::u32string t = decode_utf8(utf8_text);
    for (char32_t& c : t) c = static_cast<char32_t>(fold_code_point(static_cast<uint32_t>(c)));
    return t;
}

// One page of an unpacked text, as lines of its source form, markup gone.
struct unpacked_page {
    std::vector<std::u32string> lines;
};

std::vector<std::vector<unpacked_page>> unpack_book(std::string& folder) {
    static fixture::temp_dir dir;
    folder = dir.path();
    std::string content = read_file(book_dir + "/lumen#3.exe");
    content_header h;
    std::string fault;
    size_t at = 0;
    EXPECT_TRUE(read_header(reinterpret_cast<const uint8_t*>(content.data()), content.size(), h, fault, at)) << fault;
    std::ostringstream report;
    EXPECT_EQ(unpack_content(content, h.sizes, folder, report), 0) << report.str();
    std::vector<std::vector<unpacked_page>> texts(first_picture_entry);
    for (int e = 0; e < first_picture_entry; ++e) {
        char name[32];
        std::snprintf(name, sizeof name, "/text-%03d.txt", e);
        if (!file_exists(folder + name)) continue;
        std::string src = read_file(folder + name);
        std::vector<unpacked_page> pages(1);
        std::istringstream in(src);
        std::string line;
        while (std::getline(in, line)) {
            if (line == "@page") {
                pages.emplace_back();
                continue;
            }
            std::string plain;
            for (size_t i = 0; i < line.size(); ++i) {
                if (line[i] == '\\' && i + 1 < line.size()) plain += line[++i];
                else if (line[i] != '*') plain += line[i];
            }
            pages.back().lines.push_back(folded(plain));
        }
        texts[e] = pages;
    }
    return texts;
}

// The page's lines with each one that ends in a hyphen after a letter
// joined to the word that goes on, the next page's first word too: the
// hyphen dropped and a written-out double consonant undone ("hosz-" and
// "szú" give "hosszú"), or the hyphen kept (a break after the word's own).
std::u32string join_hyphens(const std::vector<std::u32string>& lines, const std::u32string& next_page_first,
                            bool keep_hyphen) {
    static const std::u32string doubled[] = {U"sz", U"zs", U"cs", U"gy", U"ly", U"ny", U"ty", U"dz"};
    std::u32string out;
    for (size_t k = 0; k < lines.size(); ++k) {
        std::u32string l = lines[k];
        const std::u32string& next = k + 1 < lines.size() ? lines[k + 1] : next_page_first;
        bool broken = l.size() >= 2 && l.back() == U'-' && l[l.size() - 2] != U' ' && !next.empty() && next[0] != U' ';
        if (!broken) {
            out += l + U"\n";
            continue;
        }
        if (!keep_hyphen) {
            l.pop_back();
            for (const std::u32string& d : doubled)
                if (l.size() >= 2 && l.compare(l.size() - 2, 2, d) == 0 && next.compare(0, 2, d) == 0) {
                    l.pop_back();
                    break;
                }
        }
        out += l;  // the next line follows at once
        if (k + 1 == lines.size()) out += next.substr(0, next.find(U' '));
    }
    return out;
}

int reference_count(const std::vector<std::vector<unpacked_page>>& texts, const std::string& query) {
    std::vector<std::u32string> words;
    std::istringstream in(query);
    for (std::string w; in >> w;) words.push_back(folded(w));
    int hits = 0;
    for (const auto& pages : texts)
        for (size_t p = 0; p < pages.size(); ++p) {
            std::u32string next = p + 1 < pages.size() && !pages[p + 1].lines.empty() ? pages[p + 1].lines[0] : U"";
            std::u32string ways[3] = {U"", join_hyphens(pages[p].lines, next, false),
                                      join_hyphens(pages[p].lines, next, true)};
            for (const std::u32string& l : pages[p].lines) ways[0] += l + U"\n";
            bool all = !words.empty();
            for (const std::u32string& w : words) {
                bool found = false;
                for (const std::u32string& way : ways) found = found || way.find(w) != std::u32string::npos;
                all = all && found;
            }
            hits += all;
        }
    return hits;
}

const edition_model& built_model() {
    static edition_model m = [] {
        edition_model got;
        std::string why;
        if (!read_model_json(read_file(book_dir + "/book.json"), got, why)) ADD_FAILURE() << why;
        return got;
    }();
    return m;
}

TEST(BookSearch, FindsWhatAFoldedSearchOfTheUnpackedTextsFinds) {
    std::string folder;
    std::vector<std::vector<unpacked_page>> texts = unpack_book(folder);
    // The table the web page's search is tested on too.
    std::vector<std::vector<std::string>> rows = search_cases::rows("book");
    ASSERT_GE(rows.size(), 20u);
    for (const auto& r : rows) {
        ASSERT_EQ(r.size(), 2u);
        const std::string& query = r[0];
        int model = static_cast<int>(search_model(built_model(), query).size());
        EXPECT_EQ(model, reference_count(texts, query)) << query;
        EXPECT_EQ(model > 0, r[1] == "1") << query;
    }
    // Every word the layout broke at a line end is found whole on its page.
    int breaks = 0;
    for (size_t e = 0; e < texts.size(); ++e)
        for (size_t p = 0; p < texts[e].size(); ++p) {
            const auto& lines = texts[e][p].lines;
            for (size_t k = 0; k + 1 < lines.size(); ++k) {
                const std::u32string& l = lines[k];
                if (l.size() < 3 || l.back() != U'-' || l[l.size() - 2] == U' ' || lines[k + 1].empty()) continue;
                // The layout's break, with or without the word's own hyphen,
                // or a hyphen of the author's before a space ("Hét- és").
                std::u32string part = l.substr(l.rfind(U' ') + 1), page = folded(built_model().lines[e].pages[p].text);
                bool found = page.find(part + U" ") != std::u32string::npos;
                for (bool keep : {false, true}) {
                    std::u32string whole = join_hyphens({part, lines[k + 1]}, U"", keep);
                    found = found || page.find(whole.substr(0, whole.find_first_of(U" \n"))) != std::u32string::npos;
                }
                EXPECT_TRUE(found) << "text " << e << " page " << p + 1 << ": " << utf8(part);
                ++breaks;
            }
        }
    EXPECT_GT(breaks, 10);
}

// The command as a shell runs it: status, standard output and error.
struct ran {
    int status;
    std::string out, err;
};
ran tool(const std::string& args) {
    fixture::temp_dir d;
    std::string cmd = std::string("'") + LAPOZO_BOOK_TOOL + "' " + args + " >'" + d.file("out") + "' 2>'" +
                      d.file("err") + "'";
    int s = std::system(cmd.c_str());
    return {WIFEXITED(s) ? WEXITSTATUS(s) : -1, read_file(d.file("out")), read_file(d.file("err"))};
}

TEST(BookSearch, TheCommandPrintsAddressTitleAndContextAndSaysWhyItCannot) {
    std::string content = book_dir + "/lumen#3.exe", json = book_dir + "/book.json";
    ran r = tool("search '" + content + "' comenius sarospatak");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<search_hit> hits = search_model(built_model(), "comenius sarospatak");
    std::string want;
    for (const search_hit& h : hits) want += h.address + "\t" + h.title + "\t" + h.context + "\n";
    EXPECT_EQ(r.out, want);
    EXPECT_NE(r.out.find("46\tComenius Sárospatakon\tComenius Sárospatakon (1650-1654) "), std::string::npos) << r.out;
    for (const search_hit& h : hits) {
        EXPECT_EQ(h.context.find('\t'), std::string::npos);
        EXPECT_EQ(h.context.find('\n'), std::string::npos);
    }
    EXPECT_EQ(tool("search '" + json + "' comenius sarospatak").out, want);
    EXPECT_EQ(tool("search '" + content + "' quidditch").out, "");
    EXPECT_EQ(tool("search '" + content + "' quidditch").status, 0);

    // Another edition: known only through its book.json beside it.
    fixture::temp_dir d;
    std::string other = read_file(content);
    other[30000] ^= 1;  // in the part before the texts, which nothing reads
    fixture::write(d.file("lumen#3.exe"), other);
    r = tool("search '" + d.file("lumen#3.exe") + "' comenius");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("lumen#3.exe: edition "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("no book.json of that edition beside it"), std::string::npos) << r.err;
    std::string model = read_file(json);
    fixture::write(d.file("book.json"), model);
    EXPECT_EQ(tool("search '" + d.file("lumen#3.exe") + "' comenius").status, 1);  // of the other edition
    char hash[edition_hash_digits + 1];
    edition_hash(other.data(), other.size(), hash);
    std::string theirs = model;
    theirs.replace(theirs.find(built_model().hash), 12, hash);
    fixture::write(d.file("book.json"), theirs);
    r = tool("search '" + d.file("lumen#3.exe") + "' comenius sarospatak");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, want);

    // A damaged model, no words, a missing file.
    fixture::write(d.file("cut.json"), model.substr(0, model.size() / 3));
    r = tool("search '" + d.file("cut.json") + "' comenius");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cut.json: "), std::string::npos) << r.err;
    EXPECT_EQ(tool("search '" + content + "' ' '").status, 1);
    EXPECT_EQ(tool("search '" + content + "'").status, 2);
    r = tool("search '" + d.file("none.exe") + "' comenius");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("none.exe: cannot be read"), std::string::npos) << r.err;
}

}  // namespace
