// SPDX-License-Identifier: MIT
// The contents menu (contents.txt) and the pictures no menu line opens
// (extras.txt): what each menu line shows and where each item comes from.
#ifndef LAPOZO_BUILDER_CONTENTS_H
#define LAPOZO_BUILDER_CONTENTS_H

#include <map>
#include <string>
#include <vector>

#include "builder/art/art.h"
#include "builder/common.h"
#include "content/layout.h"

namespace builder {

constexpr int menu_columns = 41;

enum class line_kind { heading, text, article, portrait, picture };

// Where a picture comes from: a PNG file or a drawing generator.
struct picture_source {
    std::string png;  // path, when not drawn
    std::string generator;
    art::params params;
};

struct menu_entry {
    line_kind kind = line_kind::heading;
    place where;          // contents.txt:line
    std::string title;    // UTF-8, as written (for texts and pictures)
    std::string file;     // text source, relative to the book folder
    picture_source picture;
    int number = 0;       // article number, 1..
    std::string bytes;    // the menu line in the book's encoding, 0xEE/0xEF included
};

struct extra_picture {
    int entry = 0;
    place where;
    picture_source picture;
};

// Parses contents.txt and checks that every line kind stands where the
// reader's fixed tables expect it.
std::vector<menu_entry> read_contents(const std::string& path);
std::vector<menu_entry> parse_contents(const std::string& file, const std::string& bytes);

// Parses extras.txt: exactly entries 199..205, each once.
std::vector<extra_picture> parse_extras(const std::string& file, const std::string& bytes);

// "@name key=value ..." or a PNG path (relative to the book folder).
picture_source parse_picture_source(const std::u32string& s, const place& where);

// The kind every menu line must have.
line_kind expected_kind(int line);
const char* kind_name(line_kind k);

}  // namespace builder

#endif
