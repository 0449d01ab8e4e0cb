// SPDX-License-Identifier: MIT
// lapozo-book: the book builder with the reader's compiled-in size table,
// so that it can check and unpack content files as the reader sees them,
// and with the edition's model, to search it.
#include <iostream>

#include "builder/cli.h"
#include "builder/model.h"
#include "builder/search.h"
#include "content/book_data.h"
#include "content/model.h"

namespace {

builder::edition_model compiled_model() {
    builder::edition_model m;
    m.title = edition.title;
    m.content_file = edition.content_file;
    m.size = edition.size;
    m.hash = edition.hash;
    m.fixed.help = help_words;
    m.fixed.info.assign(info_page_words, info_page_words + info_page_count);
    m.fixed.credits = credits_words;
    m.fixed.exit = exit_words;
    for (const catalogue_line& c : catalogue) {
        builder::model_line l;
        l.kind = static_cast<catalogue_kind>(c.kind);
        l.entry = c.entry;
        l.offset = c.offset;
        l.size = c.size;
        l.number = c.number;
        l.name = c.name;
        l.title = c.title;
        for (int k = 0; k < c.pages; k++)
            l.pages.push_back({page_starts[c.first_page + k], page_texts[c.first_page + k]});
        m.lines.push_back(l);
    }
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    const builder::edition_model model = compiled_model();
    builder::set_compiled_model(&model);
    return builder::run_tool(argc, argv, size_table, std::cout, std::cerr);
}
