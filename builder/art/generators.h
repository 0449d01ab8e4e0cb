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
// "portrait": an engraving-style plate of the person named in the title.
bool portrait_generator(const std::string& name, const params& p, const std::string& title, image& out,
                        std::string& err, bool& ok);
// The illustrations.
bool illustration_generator(const std::string& name, const params& p, const std::string& title, image& out,
                            std::string& err, bool& ok);

}  // namespace art

#endif
