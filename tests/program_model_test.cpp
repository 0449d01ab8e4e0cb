// SPDX-License-Identifier: MIT
// The edition's model as the program has it: the catalogue against the
// content file and the program's own item arithmetic, the reader's pages,
// the edition's identity, addresses, and the search's folding and matching.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "content/address.h"
#include "content/book_data.h"
#include "content/content.h"
#include "content/model.h"
#include "content/search.h"
#include "platform/encoding.h"
#include "platform/sha256.h"
#include "tests/harness.h"
#include "tests/search_cases.h"

namespace {

// The cast matters where char is signed: a book byte from 0x80 up would otherwise index the table
// with a negative number. The loop stops at the first zero byte, so it suits terminated strings,
// not raw items.
std::string utf8_of(const char* book_bytes) {
    std::string out;
    for (const char* p = book_bytes; *p; ++p) out += byte_to_utf8[static_cast<uint8_t>(*p)];
    return out;
}

TEST(Catalogue, EveryLineOpensWhatTheProgramsOwnArithmeticFinds) {
    const auto& book = book_file();
    // pages is a running total: before each text line it holds the first_page that line must have,
    // so the pages of all texts have to lie end to end in page_starts, in menu order.
    int texts = 0, pictures = 0, pages = 0;
    for (int m = 0; m < menu_line_count; ++m) {
        const catalogue_line& c = catalogue[m];
        // A menu line counts as a heading when it has the byte 0xEE anywhere in it. The kind is
        // asserted, since everything below branches on it.
        bool heading = std::strchr(menu_lines[m], '\xEE') != nullptr;
        ASSERT_EQ(c.kind == line_heading, heading) << m;
        if (heading) {
            // Headings carry entry -1, so they must leave the loop before size_table is indexed
            // with c.entry.
            EXPECT_EQ(c.entry, -1) << m;
            continue;
        }
        if (c.kind == line_text) {
            ++texts;
            ASSERT_LT(m, first_picture_entry);
            EXPECT_EQ(c.entry, m);
            EXPECT_EQ(c.offset, text_item_offset(static_cast<int16_t>(m))) << m;
            // The reader's pages: its count over the item and the byte after
            // it, each page from the byte after a break.
            std::vector<uint32_t> starts{0};
            // The bound is inclusive on purpose. With a size of 10 and breaks at 4 and 10, the
            // starts are 0, 5 and 11: the break just past the item opens a third page.
            for (uint32_t i = 0; i <= c.size; ++i)
                if (book[c.offset + i] == 0xEF) starts.push_back(i + 1);
            // This has to stop the test on a mismatch, because the next loop takes its length from
            // starts and indexes page_starts with it.
            ASSERT_EQ(c.pages, starts.size()) << m;
            EXPECT_EQ(c.first_page, pages) << m;
            for (size_t k = 0; k < starts.size(); ++k) EXPECT_EQ(page_starts[c.first_page + k], starts[k]) << m;
            pages += c.pages;
        } else {
            ++pictures;
            EXPECT_EQ(c.entry, m + 1) << m;  // a picture line shows the entry after its own
            EXPECT_EQ(c.offset, picture_item_offset(static_cast<int16_t>(m + 1))) << m;
            EXPECT_EQ(c.pages, 0) << m;
        }
        EXPECT_EQ(c.size, size_table[c.entry]) << m;
        EXPECT_GT(c.size, 0u) << m;
        // The number the contents prints, or a name.
        std::string shown = utf8_of(menu_lines[m]);
        // Comparing the two positions makes the bracket with the number the first one on the line.
        // A numbered line has an empty name, and a line without a number must have a name and
        // print no bracket.
        if (c.number) {
            EXPECT_EQ(shown.find("[" + std::to_string(c.number) + "]"), shown.find('[')) << m;
            EXPECT_STREQ(c.name, "") << m;
        } else {
            EXPECT_EQ(shown.find('['), std::string::npos) << m;
            EXPECT_STRNE(c.name, "") << m;
        }
        EXPECT_NE(shown.find(c.title), std::string::npos) << m << ": " << c.title;
    }
    EXPECT_EQ(texts, 106);
    EXPECT_EQ(pictures, 71);
    EXPECT_EQ(pages, model_page_count);
    EXPECT_EQ(catalogue[118].pages, 21);  // the small lexicon
    EXPECT_EQ(catalogue[123].offset, picture_area_base);
}

TEST(Catalogue, InlinePictureIndexBytesNameTheirEntries) {
    const struct {
        uint8_t index_byte;
        int16_t entry;
    } rows[] = {
        // An entry that holds no picture names none either (121..123).
        {'0', 201}, {'4', 205}, {'5', -1},  {0x00, 153}, {0xE0, 121}, {0xE2, 123},
        {0xE3, 124}, {0xDF, -1}, {0xFF, 152}, {0x7F, -1}, {0x80, -1},
    };
    // The rows fit one rule: the byte read as signed, plus 153, if the result lies in 121..205. So
    // 0xE3 is -29 and gives 124, '4' is 52 and gives 205, while '5' would give 206 and 0xDF 120,
    // both outside.
    for (const auto& r : rows) {
        // The test for a negative entry comes first so that -1 never indexes size_table.
        int16_t want = r.entry >= 0 && size_table[r.entry] == 0 ? -1 : r.entry;
        EXPECT_EQ(inline_picture_entry(r.index_byte), want) << int(r.index_byte);
    }
}

// The hash and size built into the edition are recomputed from the whole content file, so a
// changed file fails here until the model is brought in line with it.
TEST(Edition, IdentityIsTheContentFilesOwn) {
    const auto& book = book_file();
    char hash[edition_hash_digits + 1];
    edition_hash(book.data(), book.size(), hash);
    EXPECT_STREQ(edition.hash, hash);
    EXPECT_EQ(edition.size, book.size());
    EXPECT_EQ(edition.size, content_file_size);
    EXPECT_STREQ(edition.content_file, content_file_name);
    // title_line is in the book's own encoding and edition.title in UTF-8, hence the conversion
    // before comparing.
    EXPECT_EQ(utf8_of(title_line), edition.title);
}

TEST(Sha256, KnownDigestsWholeAndInPieces) {
    // Hashes the bytes in pieces of the given size, the last one cut to what is left: 64 bytes by
    // 7 make nine full pieces and one of 1. For an empty input nothing is added at all, and the
    // digest comes from begin and end alone.
    auto hex = [](const std::string& bytes, size_t piece) {
        sha256_state s;
        sha256_begin(s);
        for (size_t at = 0; at < bytes.size(); at += piece)
            sha256_add(s, bytes.data() + at, std::min(piece, bytes.size() - at));
        uint8_t d[32];
        sha256_end(s, d);
        char out[65];
        sha256_hex(d, 64, out);
        return std::string(out);
    };
    const struct {
        std::string bytes;
        const char* digest;
    } rows[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        {std::string(64, 'x'), "7ce100971f64e7001e8fe5a51973ecdfe1ced42befe7ee8d5fd6219506b5393c"},
    };
    // SHA-256 works on 64-byte blocks. Pieces of 1 and 7 leave blocks partly filled between calls,
    // 64 fills one exactly, and 1 << 20 exceeds the longest row, so each input goes in whole.
    for (const auto& r : rows)
        for (size_t piece : {size_t(1), size_t(7), size_t(64), size_t(1) << 20})
            EXPECT_EQ(hex(r.bytes, piece), r.digest) << r.bytes.size() << " bytes in pieces of " << piece;
}

TEST(Address, ParsedAsEveryFrontEndWrites) {
    book_place lexicon{-1, 0}, comenius{-1, 0};
    // These two are parsed ahead of the table because its comenius row takes the expected line
    // from the result.
    ASSERT_EQ(parse_address("kislexikon", lexicon), address_ok);
    ASSERT_EQ(parse_address("comenius", comenius), address_ok);
    const std::string own = edition.hash;
    // The line counts menu lines from 0 and the page counts from 1. Both are compared only for
    // address_ok; the zeros in refused rows are fillers.
    const struct {
        std::string text;
        address_status status;
        int line, page;
    } rows[] = {
        {"44", address_ok, 53, 1},
        {"44/1", address_ok, 53, 1},
        {"44/3", address_ok, 53, 3},
        {"  44/3\n", address_ok, 53, 3},
        {"https://example.org/konyv/#44/3@" + own, address_ok, 53, 3},
        {"#kislexikon/21", address_ok, 118, 21},
        {"KisLexikon/2", address_ok, 118, 2},
        {"44/3@" + std::string(own.size(), 'f'), address_other_edition, 0, 0},
        {"44/3@" + std::string(own.size() - 1, '0'), address_malformed, 0, 0},
        {"1", address_ok, 6, 1},
        {"102", address_ok, 115, 1},
        {"bevezetes", address_ok, 0, 1},
        {"hasznalat", address_ok, 1, 1},
        {"targymutato", address_ok, 117, 1},
        {"comenius/1", address_ok, comenius.line, 1},
        {"comenius/2", address_no_page, 0, 0},
        {"44/0", address_no_page, 0, 0},
        {"44/99", address_no_page, 0, 0},
        {"44/9999999", address_malformed, 0, 0},
        {"0", address_unknown, 0, 0},
        {"103", address_unknown, 0, 0},
        {"kislexikon-2", address_unknown, 0, 0},
        {"", address_empty, 0, 0},
        {" \t", address_empty, 0, 0},
        {"44/", address_malformed, 0, 0},
        {"/3", address_malformed, 0, 0},
        {"44 3", address_malformed, 0, 0},
        {"44/3/1", address_malformed, 0, 0},
        {"44@", address_malformed, 0, 0},
        {"k\xc3\xa9p", address_malformed, 0, 0},
    };
    for (const auto& r : rows) {
        // -7 is no valid line or page, so a refused address that still wrote its line would show.
        book_place p{-7, -7};
        EXPECT_EQ(parse_address(r.text.c_str(), p), r.status) << r.text;
        if (r.status == address_ok) {
            EXPECT_EQ(p.line, r.line) << r.text;
            EXPECT_EQ(p.page, r.page) << r.text;
        } else {
            EXPECT_EQ(p.line, -7) << r.text << ": the place was changed";
        }
        // Every status needs a text in both languages, address_ok included, since this runs for
        // all rows.
        EXPECT_STRNE(address_reason(r.status), "") << r.text;
        EXPECT_STRNE(address_reason_hu(r.status), "") << r.text;
    }
    EXPECT_EQ(parse_address(nullptr, lexicon), address_empty);
}

TEST(Address, EveryPageHasOneThatLeadsBackToIt) {
    int seen = 0;
    std::vector<std::string> bases;
    for (int m = 0; m < menu_line_count; ++m) {
        const catalogue_line& c = catalogue[m];
        // A text has its own page count, a picture line has exactly one page, and a heading has
        // none, so the loop below skips it.
        int pages = c.kind == line_text ? c.pages : c.kind == line_heading ? 0 : 1;
        char a[address_size], q[address_size];
        for (int p = 1; p <= pages; ++p, ++seen) {
            book_place place{static_cast<int16_t>(m), static_cast<int16_t>(p)};
            ASSERT_GT(format_address(place, false, a, sizeof a), 0) << m << "/" << p;
            ASSERT_GT(format_address(place, true, q, sizeof q), 0);
            // The long form is the short one with "@" and the edition's hash after it; both must
            // parse back to the same place.
            EXPECT_EQ(std::string(q), std::string(a) + "@" + edition.hash);
            for (const char* text : {a, q}) {
                book_place back{-1, 0};
                ASSERT_EQ(parse_address(text, back), address_ok) << text;
                EXPECT_EQ(back.line, m) << text;
                EXPECT_EQ(back.page, p) << text;
            }
            if (p == 1) {
                bases.push_back(a);
                EXPECT_EQ(std::strchr(a, '/'), nullptr) << a << ": a first page is its line's address alone";
            }
        }
        // Past the last page, before the first, and headings: no address.
        EXPECT_EQ(format_address({static_cast<int16_t>(m), static_cast<int16_t>(pages + 1)}, false, a, sizeof a), 0);
        // A refused place must leave an empty string, not the address the loop last wrote into the
        // buffer.
        EXPECT_STREQ(a, "");
        EXPECT_EQ(format_address({static_cast<int16_t>(m), 0}, false, a, sizeof a), 0);
    }
    // Text pages plus one for each of the 71 picture lines. Without this total, a loop that ran
    // too few times would still pass.
    EXPECT_EQ(seen, model_page_count + 71);
    // Sorting brings equal addresses together, so adjacent_find reports any two lines that share
    // one.
    std::sort(bases.begin(), bases.end());
    EXPECT_EQ(std::adjacent_find(bases.begin(), bases.end()), bases.end());
    char small[4];
    EXPECT_EQ(format_address({118, 21}, false, small, sizeof small), 0);  // "kislexikon/21" does not fit
    EXPECT_STREQ(small, "");
    EXPECT_EQ(format_address({-1, 1}, false, small, sizeof small), 0);
    EXPECT_EQ(format_address({menu_line_count, 1}, false, small, sizeof small), 0);
}

TEST(Search, FoldingAsReadersType) {
    // What a reader types, and what it must fold to: the table the web
    // page's search is tested on too.
    std::vector<std::vector<std::string>> rows = search_cases::rows("fold");
    // Guards against a table that came back empty or cut short, with which the loop below would
    // check little or nothing.
    ASSERT_GE(rows.size(), 8u);
    // utf8_next moves the pointer on as it reads, which is what ends this loop at the terminator.
    auto code_points = [](const char* text) {
        std::vector<uint32_t> out;
        for (const char* p = text; *p;) out.push_back(static_cast<uint32_t>(utf8_next(p)));
        return out;
    };
    for (const auto& r : rows) {
        ASSERT_EQ(r.size(), 2u);
        std::vector<uint32_t> folded = code_points(r[0].c_str());
        // Folding replaces one code point by one, so the expected column must have as many code
        // points as the typed one.
        for (uint32_t& c : folded) c = fold_code_point(c);
        EXPECT_EQ(folded, code_points(r[1].c_str())) << r[0];
    }
    // Every letter of the book's encoding folds to a lower-case letter without marks.
    for (int b = 0x80; b < 0x100; ++b) {
        const char* p = byte_to_utf8[b];
        int32_t c = utf8_next(p);
        uint32_t f = fold_code_point(static_cast<uint32_t>(c));
        EXPECT_EQ(fold_code_point(f), f) << b << ": folding twice changes it";
        // The range covers the accented letters of Latin-1 and Latin Extended-A. Left out are the
        // multiplication and division signs, which are not letters, and sharp s and the two ae
        // ligatures, which have no single base letter.
        bool latin_letter = c >= 0xC0 && c < 0x180 && c != 0xD7 && c != 0xF7 && c != 0xDF && c != 0xC6 && c != 0xE6;
        if (latin_letter) {
            EXPECT_TRUE(f >= 'a' && f <= 'z') << "byte " << b << " folds to U+" << std::hex << f;
        }
    }
}

TEST(Search, WordsAreFoundFoldedAndAllOfAQueryOnOnePage) {
    const std::string page = "Comenius Sárospatakon\nA NEVELÉS története: neveléstörténet, Kr. e. 469.";
    // Positions are byte offsets into the UTF-8 text, both the start given and the result, so they
    // compare directly with page.find.
    auto find = [&](const char* word, uint32_t from = 0) {
        return find_folded(page.data(), static_cast<uint32_t>(page.size()), from, word,
                           static_cast<uint32_t>(std::strlen(word)));
    };
    EXPECT_EQ(find("comenius"), 0);
    // The match starts at byte 9, after "Comenius ", and ends inside a longer word: a word need
    // not be matched to its end.
    EXPECT_EQ(find("SAROSPATAK"), 9);
    EXPECT_EQ(find("neveles"), static_cast<int32_t>(page.find("NEVELÉS")));
    // NEVELÉS starts at byte 25, so a search from 30 begins inside it and must go on to the next
    // occurrence, at 47.
    EXPECT_EQ(find("neveles", 30), static_cast<int32_t>(page.find("neveléstörténet")));
    EXPECT_EQ(find("tortenet"), static_cast<int32_t>(page.find("története")));
    EXPECT_EQ(find("469."), static_cast<int32_t>(page.find("469.")));
    EXPECT_EQ(find("4690"), -1);
    EXPECT_EQ(find(""), -1);
    EXPECT_EQ(find("comenius", static_cast<uint32_t>(page.size())), -1);
    EXPECT_EQ(find_folded(nullptr, 0, 0, "a", 1), -1);
    // Every word of the query must occur, in any order, and the result is where the query's first
    // word was found, not the earliest match: "sárospatak comenius" gives 9 although comenius
    // stands at 0. A query of blanks alone finds nothing.
    const struct {
        const char* query;
        int32_t at;
    } rows[] = {
        {"neveles", static_cast<int32_t>(page.find("NEVELÉS"))},
        {"sárospatak comenius", 9},
        {"  comenius\ttörténet ", 0},
        {"comenius pestalozzi", -1},
        {"", -1},
        {" \n ", -1},
    };
    for (const auto& r : rows)
        EXPECT_EQ(match_query(page.data(), static_cast<uint32_t>(page.size()), r.query), r.at) << r.query;
    // A cut or broken sequence matches nothing but itself as U+FFFD and
    // never reads past the text's end.
    const char broken[] = {'a', '\xC3', 'b', '\xE2', '\x82'};
    // The lone lead byte at 1 must not swallow the letter after it, so b is still found at 2.
    EXPECT_EQ(find_folded(broken, sizeof broken, 0, "b", 1), 2);
    // The text ends with the first two bytes of the three-byte euro sign, which must not pass for
    // the whole sign.
    EXPECT_EQ(find_folded(broken, sizeof broken, 0, "\xE2\x82\xAC", 3), -1);
    EXPECT_EQ(find_folded(broken, 2, 0, "\xC3\xA9", 2), -1);
}

}  // namespace
