// SPDX-License-Identifier: MIT
#include "builder/search.h"

#include <ostream>

#include "builder/common.h"
#include "content/address.h"
#include "content/search.h"
#include "platform/path.h"
#include "platform/sha256.h"

namespace builder {

namespace {

const edition_model* g_compiled = nullptr;

// About this many bytes on each side of the match, cut at spaces.
constexpr size_t context_before = 40, context_after = 60;

// Cuts an excerpt around byte `at`. With a match at 100 in a text of 500 bytes the raw cuts are 60
// and 160; the start then moves forward past the next blank and the end moves back to one.
std::string context_of(const std::string& text, size_t at) {
    size_t from = at > context_before ? at - context_before : 0;
    if (from > 0) {
        size_t space = text.find_first_of(" \n", from);
        // With no blank between the cut and the match, the excerpt starts at the match itself
        // rather than in the middle of a word.
        from = space != std::string::npos && space < at ? space + 1 : at;
    }
    size_t to = at + context_after < text.size() ? at + context_after : text.size();
    if (to < text.size()) {
        // The search includes the byte at the cut, so a word that ends exactly there stays whole.
        size_t space = text.find_last_of(" \n", to);
        to = space != std::string::npos && space > at ? space : to;
        // Never inside a character: back to the start of a UTF-8 sequence.
        while (to > at && to < text.size() && (static_cast<uint8_t>(text[to]) & 0xC0) == 0x80) to--;
    }
    std::string out = from > 0 ? "…" : "";
    // A line break or tab left in would split the tab-separated line that run_search prints for
    // each hit.
    for (size_t i = from; i < to; i++) out += text[i] == '\n' || text[i] == '\t' ? ' ' : text[i];
    if (to < text.size()) out += "…";
    return out;
}

bool looks_like_json(const std::string& bytes) {
    size_t i = bytes.find_first_not_of(" \t\r\n");
    return i != std::string::npos && bytes[i] == '{';
}

}  // namespace

void set_compiled_model(const edition_model* model) { g_compiled = model; }

std::vector<search_hit> search_model(const edition_model& model, const std::string& query) {
    std::vector<search_hit> hits;
    std::vector<catalogue_line> lines = catalogue_of(model);
    // format_address_in accepts only the first menu_line_count lines, so a longer model is
    // searched no further.
    for (size_t n = 0; n < model.lines.size() && n < static_cast<size_t>(menu_line_count); n++) {
        const model_line& l = model.lines[n];
        for (size_t k = 0; k < l.pages.size(); k++) {
            const std::string& text = l.pages[k].text;
            int32_t at = match_query(text.data(), static_cast<uint32_t>(text.size()), query.c_str());
            if (at < 0) continue;
            search_hit h;
            h.line = static_cast<int>(n);
            h.page = static_cast<int>(k) + 1;
            char address[address_size];
            format_address_in(lines.data(), model.hash.c_str(),
                              {static_cast<int16_t>(n), static_cast<int16_t>(k + 1)}, false, address, sizeof address);
            h.address = address;
            h.title = l.title;
            h.context = context_of(text, static_cast<size_t>(at));
            hits.push_back(std::move(h));
        }
    }
    return hits;
}

int run_search(const std::string& file, const std::vector<std::string>& words, std::ostream& out,
               std::ostream& err) {
    std::string query;
    for (const std::string& w : words) query += (query.empty() ? "" : " ") + w;
    if (query.find_first_not_of(" \t\r\n") == std::string::npos) {
        err << file << ": give the words to search for\n";
        return 1;
    }
    std::string bytes = read_file(file);
    edition_model json_model;
    // Points to json_model or the compiled model, neither of them owned here. The search below
    // dereferences it untested, so fail must not return.
    const edition_model* model = nullptr;
    std::string why;
    if (looks_like_json(bytes)) {
        if (!read_model_json(bytes, json_model, why)) fail(file + ": " + why);
        model = &json_model;
    } else {
        char hash[edition_hash_digits + 1];
        edition_hash(bytes.data(), bytes.size(), hash);
        if (g_compiled && g_compiled->hash == hash) {
            model = g_compiled;
        } else {
            std::string folder, name;
            split_path(file, folder, name);
            std::string beside = folder + "book.json";
            if (file_exists(beside) && read_model_json(read_file(beside), json_model, why) && json_model.hash == hash)
                model = &json_model;
            else
                fail(file + ": edition " + hash + ", not " +
                     (g_compiled ? "this tool's (" + g_compiled->hash + ")" : std::string("one this tool knows")) +
                     ", and no book.json of that edition beside it: search that edition's book.json");
        }
    }
    for (const search_hit& h : search_model(*model, query))
        out << h.address << '\t' << h.title << '\t' << h.context << '\n';
    return 0;
}

}  // namespace builder
