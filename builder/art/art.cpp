// SPDX-License-Identifier: MIT
#include "builder/art/art.h"

#include "builder/art/generators.h"

namespace art {

// The first family to return true has claimed the name and its ok is the answer, so this err is
// set only when all three return false.
bool generate(const std::string& name, const params& p, const std::string& title, image& out, std::string& err,
              const book_context& book) {
    bool ok = false;
    if (extra_generator(name, p, title, out, err, ok) || portrait_generator(name, p, title, book, out, err, ok) ||
        illustration_generator(name, p, title, out, err, ok))
        return ok;
    err = "no picture generator named @" + name;
    return false;
}

}  // namespace art
