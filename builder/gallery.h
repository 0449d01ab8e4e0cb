// SPDX-License-Identifier: MIT
// The portraits side by side on one sheet, at the size the reader shows
// them, each under its item's number: for a person to look the gallery
// over without paging through the book.
#ifndef LAPOZO_BUILDER_GALLERY_H
#define LAPOZO_BUILDER_GALLERY_H

#include <vector>

#include "builder/art/art.h"

namespace builder {

struct numbered_picture {
    int entry = 0;
    const art::image* picture = nullptr;
};

// Eight plates a row, in the order given. The plates' colours share the
// sheet's one palette; where they are more than it holds, near colours
// are merged.
art::image portrait_sheet(const std::vector<numbered_picture>& plates);

}  // namespace builder

#endif
