// SPDX-License-Identifier: MIT
// Searching the book's words the way readers type them. This is the one
// definition of the folding and matching; any other search of the book (the
// web page's, in JavaScript) does exactly this.
//
// Folding takes each code point to one code point: lower case, accents and
// other marks dropped from Latin letters (á→a, é→e, í→i, ó ö ő→o, ú ü ű→u,
// ç→c, ñ→n, ä à â å→a, ê ë è→e, ï î ì→i, ô ò ø→o, û ù→u, ÿ ý→y, and the
// letters with a stroke: đ→d, ł→l, ħ→h), Greek capitals to small; æ, œ, ß
// and every other code point stay as they are. In full: U+0041..U+005A
// plus 0x20; U+00C0..U+017F by the table in search.cpp; U+0391..U+03A9
// plus 0x20; nothing else changes.
//
// A query is words, split at blanks (space, tab, line ends). A page answers
// it when its plain text (content/model.h) holds every word, folded both,
// anywhere: inside a longer word too ("neveles" finds "Nevelésről",
// "történet" finds "neveléstörténet"). Several words need not stand together
// or in their order.
#ifndef LAPOZO_CONTENT_SEARCH_H
#define LAPOZO_CONTENT_SEARCH_H

#include <cstdint>

uint32_t fold_code_point(uint32_t c);

// Where the folded word first matches the folded text at or after byte
// `from`: its byte offset in text, or -1. Both are UTF-8 of the given
// lengths (no closing zero needed); a malformed byte stands for U+FFFD.
int32_t find_folded(const char* text, uint32_t length, uint32_t from, const char* word, uint32_t word_length);

// Whether the text answers the query (zero-terminated): the offset of its
// first word's first match, or -1 (also for a query without words).
int32_t match_query(const char* text, uint32_t length, const char* query);

#endif
