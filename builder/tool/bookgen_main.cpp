// SPDX-License-Identifier: MIT
// lapozo-bookgen: the book builder before the book data exists; the build
// runs it to make the content file and the book data's C++.
#include <iostream>

#include "builder/cli.h"

int main(int argc, char** argv) { return builder::run_tool(argc, argv, nullptr, std::cout, std::cerr); }
