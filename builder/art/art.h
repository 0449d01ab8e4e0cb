// SPDX-License-Identifier: MIT
// Drawn pictures of the book: each generator makes one indexed image from its
// parameters. Sources name them as "@name key=value ..." (contents.txt,
// extras.txt); the builder encodes the result as a PCX item.
#ifndef LAPOZO_BUILDER_ART_H
#define LAPOZO_BUILDER_ART_H

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace art {

struct image {
    int width = 0;   // even, at most 640 (608 for pictures shown in the work area)
    int height = 0;  // at most 480 (398 in the work area)
    std::vector<uint8_t> pixels;        // width * height indexes, row by row
    std::array<uint8_t, 768> palette{};  // 256 x (red, green, blue), 8 bits each
};

using params = std::map<std::string, std::string>;

namespace portrait {
struct sitters;
}

// What the book tells the generators besides a line's parameters: the
// sitters its portraits.txt describes (none: every face is one of its period).
struct book_context {
    const portrait::sitters* sitters = nullptr;
};

// Makes the picture `name` (without the '@'). `title` is the menu line's text
// for portraits and illustrations ("Comenius, Johann Amos"), empty for the
// extras. Returns false and sets err for an unknown name or bad parameters.
bool generate(const std::string& name, const params& p, const std::string& title, image& out,
              std::string& err, const book_context& book = {});

}  // namespace art

#endif
