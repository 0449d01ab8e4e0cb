// SPDX-License-Identifier: MIT
// Addresses of the book's pages, the same in every front end: a text's
// number as the contents prints it, or the name of a line that has none,
// then a slash and the page ("42/3", "kislexikon/5"; "42" alone is the
// first page); a picture by its name alone ("comenius"). Where an address
// travels (a link, a remembered place) the edition's hash qualifies it:
// "42/3@0123456789ab". Names come from the catalogue (content/model.h);
// README.md lists how the builder makes them.
#ifndef LAPOZO_CONTENT_ADDRESS_H
#define LAPOZO_CONTENT_ADDRESS_H

#include <cstdint>

#include "content/model.h"

// A place in the book: a contents line, and for a text its page from 1 (as
// the page counter shows it); a picture's one view is page 1.
struct book_place {
    int16_t line;
    int16_t page;
};

enum address_status : int8_t {
    address_ok = 0,
    address_empty,          // nothing but blanks
    address_malformed,      // not NAME[/PAGE][@HASH]
    address_unknown,        // no line has that number or name
    address_no_page,        // the text has no such page (or a picture's page is not 1)
    address_other_edition,  // qualified by another edition's hash
};

// Reads an address; on address_ok `place` names an existing page. Blanks
// around it are dropped, and so is everything up to a '#' (a link's
// fragment); names and the hash are read without regard to case.
inline address_status parse_address(const char* text, book_place& place);

// Whether the place is a page of a text or a picture of the book.
inline bool place_exists(book_place place);

// Longest address formatted, with its closing zero.
constexpr int address_size = 80;
// Writes the place's address (with "@HASH" when qualified) and a closing
// zero; returns its length, or 0 (and an empty string where size allows)
// for a place that does not exist or an address longer than size - 1.
inline int format_address(book_place place, bool qualified, char* out, int size);

// The same three over any edition's catalogue (menu_line_count lines) and
// hash, for tools that read another edition's model; the three above are
// these on the compiled-in edition.
address_status parse_address_in(const catalogue_line* lines, const char* hash, const char* text, book_place& place);
bool place_exists_in(const catalogue_line* lines, book_place place);
int format_address_in(const catalogue_line* lines, const char* hash, book_place place, bool qualified, char* out,
                      int size);

inline address_status parse_address(const char* text, book_place& place) {
    return parse_address_in(catalogue, edition.hash, text, place);
}
inline bool place_exists(book_place place) { return place_exists_in(catalogue, place); }
inline int format_address(book_place place, bool qualified, char* out, int size) {
    return format_address_in(catalogue, edition.hash, place, qualified, out, size);
}

// Why an address was not taken, one sentence's part without a capital or
// full stop: for the terminal (English) and the web page's note (Hungarian).
const char* address_reason(address_status status);
const char* address_reason_hu(address_status status);

#endif
