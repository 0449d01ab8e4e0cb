// SPDX-License-Identifier: MIT
// The three families of drawn pictures. Each returns true when it knows the
// name (and then the result is in out, or err says what was wrong with the
// parameters); false when the name is not one of its own.
#ifndef LAPOZO_BUILDER_ART_GENERATORS_H
#define LAPOZO_BUILDER_ART_GENERATORS_H

#include "builder/art/art.h"

namespace art {

// The screen frame, the credits picture, the info page's pictures.
bool extra_generator(const std::string& name, const params& p, const std::string& title, image& out,
                     std::string& err, bool& ok);
// "portrait": an engraving-style plate of the person named in the title,
// drawn as the book's description of its sitters says.
bool portrait_generator(const std::string& name, const params& p, const std::string& title,
                        const book_context& book, image& out, std::string& err, bool& ok);
// A portrait's year as lettered on its plate: "1592" stays, "Kr.e.469"
// becomes "Kr. e. 469", "kb.35" "kb. 35"; value is negative before Christ.
// False for anything else.
bool letter_year(const std::string& text, std::string& lettered, int& value);
// The illustrations.
bool illustration_generator(const std::string& name, const params& p, const std::string& title, image& out,
                            std::string& err, bool& ok);

}  // namespace art

#endif
