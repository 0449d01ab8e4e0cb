// SPDX-License-Identifier: MIT
// lapozo-book search: the pages of an edition that hold all the words of a
// query, found the way content/search.h defines.
#ifndef LAPOZO_BUILDER_SEARCH_H
#define LAPOZO_BUILDER_SEARCH_H

#include <iosfwd>
#include <string>
#include <vector>

#include "builder/model.h"

namespace builder {

struct search_hit {
    int line = 0, page = 0;  // page from 1
    std::string address;     // unqualified, as content/address.h formats it
    std::string title;
    std::string context;     // the words around the first word's first match, on one line
};

// Every page of the model's texts that answers the query, in the book's order.
std::vector<search_hit> search_model(const edition_model& model, const std::string& query);

// The model compiled into the tool (lapozo-book sets it; lapozo-bookgen has none).
void set_compiled_model(const edition_model* model);

// The command: FILE is the content file of the compiled-in edition (known
// by its hash), one of another edition with its book.json beside it, or a
// book.json. Prints one hit a line: address, tab, title, tab, context.
// Returns 0 (hits or none), 1 with a message for a file it cannot search.
int run_search(const std::string& file, const std::vector<std::string>& words, std::ostream& out,
               std::ostream& err);

}  // namespace builder

#endif
