// SPDX-License-Identifier: MIT
// The platform every backend shares calling one of them, declared by hand.
#include <string>

namespace headless {
std::string quoted(const std::string& s);
}

std::string fixture_name() { return headless::quoted("x"); }
