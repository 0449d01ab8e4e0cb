// SPDX-License-Identifier: MIT
// The edition's model as tools read it: book.json on arbitrary bytes, and
// what a model read is used for, its pages searched and its addresses
// written and read back over its catalogue; and the search's matching on
// arbitrary text.
//
// The first line is the query (also read as an address); the rest is the
// book.json.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "builder/model.h"
#include "builder/search.h"
#include "content/address.h"
#include "content/search.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    size_t end = input.find('\n');
    std::string query = input.substr(0, end);
    std::string json = end == std::string::npos ? "" : input.substr(end + 1);
    match_query(json.data(), static_cast<uint32_t>(json.size()), query.c_str());

    builder::edition_model model;
    std::string why;
    if (!builder::read_model_json(json, model, why)) {
        if (why.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    std::vector<catalogue_line> lines = builder::catalogue_of(model);
    book_place place{-1, 0};
    if (parse_address_in(lines.data(), model.hash.c_str(), query.c_str(), place) == address_ok &&
        !place_exists_in(lines.data(), place))
        std::abort();
    for (const builder::search_hit& h : builder::search_model(model, query)) {
        book_place back{-1, 0};
        if (parse_address_in(lines.data(), model.hash.c_str(), h.address.c_str(), back) != address_ok ||
            back.line != h.line || back.page != h.page)
            std::abort();  // a hit's address leads back to its page
    }
    return 0;
}
