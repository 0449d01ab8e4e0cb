// SPDX-License-Identifier: MIT
// Building the whole book: every text and picture item at its exact size,
// the content file with our header, and the compiled-in book data as C++.
#ifndef LAPOZO_BUILDER_BOOK_H
#define LAPOZO_BUILDER_BOOK_H

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "builder/contents.h"
#include "builder/art/art.h"
#include "builder/fixed_texts.h"
#include "builder/layout.h"
#include "content/layout.h"

namespace builder {

// The last portrait's item starts at a fixed offset, and the illustrations
// follow it; the portraits before it share the room up to there.
constexpr int last_portrait_entry = 162, first_illustration_entry = 167;
constexpr uint32_t last_portrait_offset = 4203047, first_illustration_offset = 4347493;

// The sizes each kind of item keeps within.
constexpr int article_min = 506, article_max = 9384;
constexpr int portrait_min = 59648, portrait_max = 146907;
constexpr int illustration_min = 61428, illustration_max = 221205;

// The size an entry must have, or -1 when the layout may choose it.
int64_t fixed_entry_size(int entry);

// The header before the text area (its layout in content/layout.h).
std::string make_header(const std::vector<uint32_t>& sizes, uint32_t areas_crc);

struct content_header {
    uint32_t version = 0;
    std::vector<uint32_t> sizes;
    uint32_t areas_crc = 0;
};
// Reads our header; on a fault returns false with the reason and its offset.
bool read_header(const uint8_t* data, size_t size, content_header& out, std::string& fault, size_t& fault_at);

struct build_options {
    bool strict = false;      // placeholders are errors
    std::ostream* warnings = nullptr;
};

struct built_book {
    std::string content;                  // the content file
    std::vector<uint32_t> sizes;          // 206 entries
    std::vector<std::string> menu_lines;  // 216, in the book's encoding
    std::vector<menu_entry> menu;         // the same lines as the sources give them
    std::vector<laid_text> texts;         // lines 0..119: the texts as laid out and padded
    fixed_texts fixed;
    int text_placeholders = 0;
    int picture_placeholders = 0;
    art::image portrait_sheet;            // the portraits side by side, for a person to look at
};

// Written beside the content file.
constexpr char portrait_sheet_name[] = "portraits-gallery.png";

built_book build_book(const std::string& book_dir, const build_options& options);

// A C++ string literal of the bytes: quotes, backslashes, question marks,
// control bytes and, unless `utf8`, every byte from 0x80 up as three-digit
// octal escapes, which never run into the next character.
std::string c_string(const std::string& bytes, bool utf8 = false);

// The C++ definitions of everything content/book_data.h declares.
std::string make_book_data(const built_book& book);

// Writes OUTDIR/lumen#3.exe, the portraits' sheet and the C++ file, and the
// edition's model beside them (builder/model.h), each only when it changed.
void write_book(const built_book& book, const std::string& out_dir, const std::string& data_cpp);

}  // namespace builder

#endif
