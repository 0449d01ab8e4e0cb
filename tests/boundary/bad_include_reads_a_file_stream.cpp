// SPDX-License-Identifier: MIT
// Reads a file through the C++ streams.
#include <fstream>

int fixture_first(const char* name) { return std::ifstream(name).get(); }
