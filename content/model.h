// SPDX-License-Identifier: MIT
// The model of the edition, one place for what the book is beside its
// bytes: the catalogue (what each contents line is and opens), how the
// article reader pages every text, the plain words of every page, and the
// edition's identity.
//
// The builder makes it from the sources and the laid-out texts
// (builder/model.cpp) together with the book data: book_model.cpp in the
// build tree defines everything here but page_texts, which book_text.cpp
// defines. The web page links book_no_text.cpp instead, where every page's
// words are empty, and fetches them with the rest of the model as
// book.json when it needs them (book/README.md gives its fields). Constant
// arrays; nothing here allocates.
#ifndef LAPOZO_CONTENT_MODEL_H
#define LAPOZO_CONTENT_MODEL_H

#include <cstdint>

#include "content/book_data.h"
#include "content/layout.h"

// What a contents line is.
enum catalogue_kind : uint8_t { line_heading = 0, line_text = 1, line_portrait = 2, line_picture = 3 };

struct catalogue_line {
    uint8_t kind;          // catalogue_kind
    int16_t entry;         // the size-table entry it opens (text m for line m, picture m + 1); -1 for a heading
    uint32_t offset;       // where that item begins in the content file (text_item_offset, picture_item_offset)
    uint32_t size;         // the entry's size
    uint16_t number;       // the article number as the contents prints it ("[42]": 42); 0 when it has none
    const char* name;      // the address name of a line without a number ("kislexikon", "comenius"); "" else
    const char* title;     // UTF-8, as the source writes it; a section's name for a heading, "" for blanks and rules
    uint16_t pages;        // a text: the pages the article reader counts; 0 for pictures and headings
    uint16_t first_page;   // a text: where its pages begin in page_starts and page_texts
};

// Contents line m is catalogue[m].
extern const catalogue_line catalogue[menu_line_count];

// The pages of all texts, line by line, each text's from its first: page k
// begins page_starts[k] bytes into its text item, where the reader begins
// drawing it when Down brings it.
extern const int16_t model_page_count;
extern const uint16_t page_starts[];
// The words of page k as the author wrote them (UTF-8): the builder's line
// end hyphens and justification undone, highlights and inline pictures
// dropped, each paragraph (or its part on the page) one line, kept lines
// as they stand; a word broken across a page turn belongs to the page
// where it begins. The title begins the first page.
extern const char* const page_texts[];

// The words of the fixed screens in the same way: the help page (each of
// its lines as one, the columns of its table closed up), each page of the
// info text (its frames left out), the credits text (a paragraph a line)
// and the closing text (the title it spells in block letters as the
// title's words). In book_model.cpp.
extern const char* const help_words;
extern const char* const info_page_words[info_page_count];
extern const char* const credits_words;
extern const char* const exit_words;

struct edition_identity {
    const char* title;         // UTF-8, as book/fixed/title.txt has it
    const char* content_file;  // the content file's name
    uint32_t size;             // and its length
    const char* hash;          // the first 12 hex digits of its SHA-256, lower case
};
extern const edition_identity edition;

#endif
