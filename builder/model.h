// SPDX-License-Identifier: MIT
// The model of the edition (content/model.h describes it), made from the
// sources and the laid-out texts beside the book data, and written in its
// two forms: C++ for the programs (book_model.cpp and book_text.cpp beside
// the book data's C++) and JSON for the web page and tools (OUTDIR/book.json,
// whose fields book/README.md gives).
#ifndef LAPOZO_BUILDER_MODEL_H
#define LAPOZO_BUILDER_MODEL_H

#include <cstdint>
#include <string>
#include <vector>

#include "content/model.h"

namespace builder {

struct built_book;
struct text_line;

struct model_page {
    uint32_t start = 0;  // byte offset inside the text item
    std::string text;    // the author's words, UTF-8
};

struct model_line {
    catalogue_kind kind = line_heading;
    int entry = -1;
    uint32_t offset = 0, size = 0;
    int number = 0;
    std::string name;   // address name of a line without a number
    std::string title;  // UTF-8
    std::vector<model_page> pages;  // a text's, as the reader pages it
};

// The words of the fixed screens (content/model.h's help_words and the rest).
struct fixed_words {
    std::string help, credits, exit;
    std::vector<std::string> info;  // a page each
};

struct edition_model {
    std::string title, content_file, hash;
    uint32_t size = 0;
    std::vector<model_line> lines;  // menu_line_count
    fixed_words fixed;
};

struct fixed_texts;
// The words of the laid-out fixed texts: their highlights, padding, frames
// and pictures left out, the credits' lines joined into their paragraphs,
// the exit text's block letters as the title.
fixed_words fixed_plain_words(const fixed_texts& texts);

// The model of a built book. Stops at address names that two lines share,
// or that are empty or all digits (they would read as article numbers).
edition_model make_model(const built_book& book);

// The author's words on a laid-out page (content/model.h's page_texts):
// each line the layout made of them, a paragraph's later lines joined to
// the one before with a space.
std::string page_plain_text(const std::vector<text_line>& page);

// How a line without a number is named in addresses: lower case, accents
// dropped, every run of other characters a '-'.
std::string address_slug(const std::string& utf8_text);

// The C++ files and the JSON: book_model.cpp, book_text.cpp (the pages'
// words) and book_no_text.cpp (in its place, every page's words empty).
std::string model_cpp(const edition_model& model);
std::string model_text_cpp(const edition_model& model);
std::string model_no_text_cpp(const edition_model& model);
std::string model_json(const edition_model& model);

// Reads a book.json; false with the reason when it is not one.
bool read_model_json(const std::string& json, edition_model& out, std::string& why);

// The catalogue of a model in the program's form, for the address routines
// of content/address.h; it points into the model, which must outlive it.
std::vector<catalogue_line> catalogue_of(const edition_model& model);

// Writes book_model.cpp, book_text.cpp and book_no_text.cpp into the folder of data_cpp and
// book.json into out_dir, each only when it changed.
void write_model(const edition_model& model, const std::string& out_dir, const std::string& data_cpp);

}  // namespace builder

#endif
