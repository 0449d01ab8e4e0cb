// SPDX-License-Identifier: MIT
// What a backend knows of the book it shows, beyond the kit: the edition's
// name and identity, the font for a text mode it draws itself, the pages'
// addresses as its reader writes them (a command line, a script, a link),
// and what a contents line is. The edition's model answers
// (content/model.h, content/address.h): an executable's main links the
// answers in (mains/book.cpp), so that no backend reads the program's own
// folders. Never included by program code.
#ifndef LAPOZO_PLATFORM_BOOK_H
#define LAPOZO_PLATFORM_BOOK_H

#include <cstdint>
#include <string>

namespace platform {

struct edition_facts {
    const char* title;         // UTF-8, as the book names itself
    const char* content_file;  // the content file's name in the reader's folder
    const char* hash;          // the first 12 hex digits of its SHA-256, lower case
};
const edition_facts& book_edition();

// 256 glyphs of 16 rows, one byte a row, bit 7 the leftmost pixel.
const uint8_t* book_font();

// An address read as a place: a contents line and a page from 1.
struct address_reading {
    int status;             // 0: a page of the book; else why not, as content/address.h numbers it
    int16_t line, page;     // the place, when status is 0
    const char* reason;     // why not, in English, one sentence's part ("" when taken)
    const char* reason_hu;  // the same in Hungarian
};
address_reading read_address(const char* address);
// The page's address, with "@" and the edition's hash when qualified; "" for
// a place that is no page of the book.
std::string address_of(int16_t line, int16_t page, bool qualified);

// What a contents line opens, for a front end that shows where the reader
// is: "", 0 and 0 for a line past the contents.
struct contents_line_facts {
    const char* title;  // UTF-8
    uint16_t number;    // the article number as the contents prints it; 0 for none
    uint8_t kind;       // 0 a heading, 1 a text, 2 a portrait, 3 a picture (the catalogue's kinds)
};
contents_line_facts contents_line(int16_t line);

}  // namespace platform

#endif
