// SPDX-License-Identifier: MIT
// The command line shared by lapozo-bookgen (no book data of its own) and
// lapozo-book (with the compiled-in size table, for check and unpack).
#ifndef LAPOZO_BUILDER_CLI_H
#define LAPOZO_BUILDER_CLI_H

#include <cstdint>
#include <iosfwd>

namespace builder {

// `compiled_sizes` points at the reader's 206-entry size table, or is null
// in the tool that is built before the book data exists. Returns the exit
// status: 0 done, 1 a fault (reported on err), 2 bad arguments.
int run_tool(int argc, const char* const* argv, const uint32_t* compiled_sizes, std::ostream& out,
             std::ostream& err);

}  // namespace builder

#endif
