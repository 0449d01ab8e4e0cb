// lapozo-book: the book builder with the reader's compiled-in size table,
// so that it can check and unpack content files as the reader sees them.
#include <iostream>

#include "builder/cli.h"
#include "content/book_data.h"

int main(int argc, char** argv) { return builder::run_tool(argc, argv, size_table, std::cout, std::cerr); }
