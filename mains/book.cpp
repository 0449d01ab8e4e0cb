// SPDX-License-Identifier: MIT
// The book as the backends see it (platform/book.h), answered from the
// edition's model and its addresses. Every main links it.
#include "platform/book.h"

#include "content/address.h"
#include "content/model.h"
#include "screen/text.h"

namespace platform {

const edition_facts& book_edition() {
    static const edition_facts facts{edition.title, edition.content_file, edition.hash};
    return facts;
}

const uint8_t* book_font() { return font_table; }

address_reading read_address(const char* address) {
    book_place place{-1, 0};
    address_status s = parse_address(address ? address : "", place);
    if (s != address_ok) return {s, -1, 0, address_reason(s), address_reason_hu(s)};
    return {0, place.line, place.page, "", ""};
}

std::string address_of(int16_t line, int16_t page, bool qualified) {
    char out[address_size];
    return format_address({line, page}, qualified, out, sizeof out) > 0 ? std::string(out) : std::string();
}

contents_line_facts contents_line(int16_t line) {
    if (line < 0 || line >= menu_line_count) return {"", 0, 0};
    const catalogue_line& l = catalogue[line];
    return {l.title, l.number, l.kind};
}

}  // namespace platform
