// SPDX-License-Identifier: MIT
#include "content/address.h"

#include <cstring>

#include "content/model.h"

namespace {

// Converts between written addresses and places in a catalogue of menu_line_count lines, and words
// the reasons for a refusal. parse_address_in cuts the text into name, page and hash, and tests
// syntax first, then the edition, then the name, then the page, so the earliest failing test
// decides the status. format_address_in goes the other way, appending piece by piece through put.
// Both rely on place_exists_in, so neither yields a place that the catalogue lacks.
bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool digit(char c) { return c >= '0' && c <= '9'; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool name_char(char c) { return digit(c) || (lower(c) >= 'a' && lower(c) <= 'z') || c == '-'; }
bool hex_digit(char c) { return digit(c) || (lower(c) >= 'a' && lower(c) <= 'f'); }

// s[0..n) equals the zero-terminated name, case aside.
bool same_name(const char* s, int n, const char* name) {
    for (int i = 0; i < n; ++i)
        if (name[i] == '\0' || lower(s[i]) != lower(name[i])) return false;
    // The name must end here too, or "kis" would match "kislexikon".
    return name[n] == '\0';
}

// Appends text to out[at..size-1); false when it does not fit.
bool put(char* out, int size, int& at, const char* text) {
    for (; *text; ++text) {
        // One byte is kept for the closing zero. On false, what was already copied stays in the
        // buffer, and format_address_in clears it.
        if (at >= size - 1) return false;
        out[at++] = *text;
    }
    return true;
}

}  // namespace

bool place_exists_in(const catalogue_line* lines, book_place p) {
    if (!lines || p.line < 0 || p.line >= menu_line_count) return false;
    const catalogue_line& c = lines[p.line];
    if (c.kind == line_text) return p.page >= 1 && p.page <= c.pages;
    return (c.kind == line_portrait || c.kind == line_picture) && p.page == 1;
}

address_status parse_address_in(const catalogue_line* lines, const char* edition_hash, const char* text,
                                book_place& place) {
    if (!text || !lines || !edition_hash) return address_empty;
    const char* s = text;
    for (const char* t = text; *t; ++t)
        if (*t == '#') s = t + 1;
    while (blank(*s)) ++s;
    const char* end = s;
    while (*end) ++end;
    while (end > s && blank(end[-1])) --end;
    if (end == s) return address_empty;

    const char* name = s;
    while (s < end && name_char(*s)) ++s;
    int name_length = static_cast<int>(s - name);
    if (name_length == 0) return address_malformed;
    int32_t page = 1;
    if (s < end && *s == '/') {
        const char* first = ++s;
        // At most six digits are read, so the value stays within 999999; a seventh digit, or none
        // after the slash, makes the address malformed.
        page = 0;
        while (s < end && digit(*s) && s - first < 6) page = page * 10 + (*s++ - '0');
        if (s == first || (s < end && digit(*s))) return address_malformed;
    }
    // An edition is named by as many hex digits as this one's hash has.
    const char* hash = nullptr;
    const size_t hash_digits = std::strlen(edition_hash);
    if (s < end && *s == '@') {
        hash = ++s;
        while (s < end && hex_digit(*s)) ++s;
        // A hash of the wrong length is a malformed address, not another edition's.
        if (static_cast<size_t>(s - hash) != hash_digits) return address_malformed;
    }
    if (s != end) return address_malformed;
    if (hash) {
        // Only the typed digit is lowered, so edition_hash must itself be in lower case to match.
        for (size_t i = 0; i < hash_digits; ++i)
            if (lower(hash[i]) != edition_hash[i]) return address_other_edition;
    }

    bool number = true;
    int32_t value = 0;
    for (int i = 0; i < name_length; ++i) {
        // Up to six digits count as a number, "42" giving 4 and then 42. Anything else, seven
        // digits included, is looked up as a name.
        if (!digit(name[i]) || i >= 6) number = false;
        else value = value * 10 + (name[i] - '0');
    }
    int16_t line = -1;
    for (int16_t m = 0; m < menu_line_count && line < 0; ++m) {
        const catalogue_line& c = lines[m];
        if (c.kind == line_heading) continue;
        // A catalogue number of 0 means the line has none, so the address "0" finds nothing. A
        // numbered line can also be found by its name.
        if (number ? c.number != 0 && c.number == value : c.name[0] != '\0' && same_name(name, name_length, c.name))
            line = m;
    }
    if (line < 0) return address_unknown;
    // Capped before narrowing to 16 bits: page 65537 would otherwise wrap round to page 1 and be
    // accepted.
    book_place p{line, static_cast<int16_t>(page > 30000 ? 30000 : page)};
    if (!place_exists_in(lines, p)) return address_no_page;
    // Written only on success; after any other status the caller's place is as it was.
    place = p;
    return address_ok;
}

int format_address_in(const catalogue_line* lines, const char* edition_hash, book_place p, bool qualified, char* out,
                      int size) {
    if (!out || size <= 0) return 0;
    out[0] = '\0';
    if (!place_exists_in(lines, p) || !edition_hash) return 0;
    const catalogue_line& c = lines[p.line];
    char digits[8];
    int at = 0;
    bool fits;
    if (c.number != 0) {
        int n = 0;
        // Digits come out last first, 120 as '0', '2', '1', and are reversed below. A 16-bit
        // number has at most five, which fits the buffers.
        for (uint16_t v = c.number; v; v = static_cast<uint16_t>(v / 10)) digits[n++] = static_cast<char>('0' + v % 10);
        char number[8];
        for (int i = 0; i < n; ++i) number[i] = digits[n - 1 - i];
        number[n] = '\0';
        fits = put(out, size, at, number);
    } else {
        fits = put(out, size, at, c.name);
    }
    // Page 1 is left out, since parse_address_in reads an address without a page as page 1.
    if (fits && c.kind == line_text && p.page > 1) {
        int n = 0;
        for (int v = p.page; v; v /= 10) digits[n++] = static_cast<char>('0' + v % 10);
        char page[8] = {'/'};
        for (int i = 0; i < n; ++i) page[1 + i] = digits[n - 1 - i];
        page[1 + n] = '\0';
        fits = put(out, size, at, page);
    }
    if (fits && qualified) fits = put(out, size, at, "@") && put(out, size, at, edition_hash);
    if (!fits) {
        out[0] = '\0';
        return 0;
    }
    out[at] = '\0';
    return at;
}

namespace {

// Each status's reason, in English and in Hungarian.
struct reason {
    address_status status;
    const char* english;
    const char* hungarian;
};
const reason reasons[] = {
    {address_ok, "it is a page of the book", "ez a könyv egy oldala"},
    {address_empty, "the address is empty", "a cím üres"},
    {address_malformed, "an address is a text's number or name, a slash and a page, such as 42/3 or kislexikon/5",
     "a cím egy szöveg száma vagy neve, perjel és az oldal, például 42/3 vagy kislexikon/5"},
    {address_unknown, "no text or picture of the book has that number or name",
     "a könyvben nincs ilyen számú vagy nevű szöveg vagy kép"},
    {address_no_page, "that text has no such page", "annak a szövegnek nincs ilyen oldala"},
    {address_other_edition, "the address belongs to another edition of the book",
     "a cím a könyv egy másik kiadásából való"},
};

const reason& reason_of(address_status s) {
    for (const reason& r : reasons)
        if (r.status == s) return r;
    // Built once, with the status of the first call that gets here. Later calls share it, which
    // works because callers read only the texts.
    static const reason unknown{s, "the address is not understood", "a cím nem érthető"};
    return unknown;
}

}  // namespace

const char* address_reason(address_status s) { return reason_of(s).english; }
const char* address_reason_hu(address_status s) { return reason_of(s).hungarian; }
