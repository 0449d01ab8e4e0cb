#include "builder/art/generators.h"

namespace art {

bool extra_generator(const std::string&, const params&, const std::string&, image&, std::string&, bool&) {
    return false;
}

}  // namespace art
