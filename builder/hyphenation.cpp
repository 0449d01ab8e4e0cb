// SPDX-License-Identifier: MIT
#include "builder/hyphenation.h"

#include <hyphen.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "builder/common.h"

namespace builder {

// Finds where lower-case words may be broken, using libhyphen and the Hungarian pattern file. The
// patterns are loaded at the first word that needs them and kept for later calls. A word goes in
// as UTF-8, while the marks that come back are read by character, and each odd mark becomes one
// pair of parts, spelled anew where the pattern asks for it.
const char* const hyphenation_patterns = "/usr/share/hyphen/hyph_hu_HU.dic";

bool is_lower_letter(char32_t c) {
    // 0xDF to 0xFF are the Latin-1 small letters, but for the division sign at 0xF7; ő and ű lie
    // outside Latin-1 and are named singly.
    return (c >= U'a' && c <= U'z') || (c >= 0xDF && c <= 0xFF && c != 0xF7) || c == U'ő' || c == U'ű';
}

bool is_letter(char32_t c) {
    return is_lower_letter(c) || (c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || c == U'Ő' ||
           c == U'Ű';
}

namespace {

struct dict_free {
    void operator()(HyphenDict* d) const { hnj_hyphen_free(d); }
};

HyphenDict* patterns() {
    static std::unique_ptr<HyphenDict, dict_free> dict;
    if (!dict) {
        dict.reset(hnj_hyphen_load(hyphenation_patterns));
        if (!dict)
            fail(std::string(hyphenation_patterns) +
                 ": the Hungarian hyphenation patterns cannot be read (Debian package hyphen-hu)");
    }
    return dict.get();
}

// libhyphen hands back arrays it allocated with malloc.
struct replacements {
    char** rep = nullptr;
    int* pos = nullptr;
    int* cut = nullptr;
    int n = 0;
    ~replacements() {
        if (rep)
            for (int i = 0; i < n; i++) std::free(rep[i]);
        std::free(rep);
        std::free(pos);
        std::free(cut);
    }
};

}  // namespace

std::vector<word_break> hyphenate(const std::u32string& word) {
    std::vector<word_break> out;
    // Short words are never broken; very long "words" are not Hungarian.
    if (word.size() < 4 || word.size() > 60) return out;
    for (char32_t c : word)
        if (!is_lower_letter(c)) return out;
    std::string bytes = utf8(word);
    // libhyphen asks for five bytes more than the word's length in this buffer.
    std::vector<char> hyphens(bytes.size() + 5, 0);
    replacements r;
    // The count of replacement slots must be set before the call, as the destructor frees the
    // strings by it on the failure path too.
    r.n = static_cast<int>(bytes.size());
    if (hnj_hyphen_hyphenate3(patterns(), bytes.data(), static_cast<int>(bytes.size()), hyphens.data(), nullptr,
                              &r.rep, &r.pos, &r.cut, 2, 2, 2, 2) != 0)
        return out;
    // With UTF-8 patterns the marks count characters, not bytes.
    const int n = static_cast<int>(word.size());
    for (int i = 0; i + 1 < n; i++) {
        if (!(hyphens[i] & 1)) continue;
        word_break b;
        if (r.rep && r.rep[i]) {
            // Characters from i + 1 - pos on, cut of them, become the
            // replacement, whose '=' is the break.
            std::u32string rep = decode_utf8(r.rep[i]);
            size_t eq = rep.find(U'=');
            // For "hosszú" with i = 2, pos 1, cut 3 and the replacement "sz=sz", start is 2 and
            // end is 5, which gives "hosz" and "szú".
            int start = i + 1 - r.pos[i];
            int end = start + r.cut[i];
            if (eq == std::u32string::npos || start < 0 || end > n || end < start) continue;
            b.before = word.substr(0, start) + rep.substr(0, eq);
            b.after = rep.substr(eq + 1) + word.substr(end);
        } else {
            b.before = word.substr(0, i + 1);
            b.after = word.substr(i + 1);
        }
        if (b.before.size() < 2 || b.after.size() < 2) continue;
        out.push_back(b);
    }
    return out;
}

}  // namespace builder
