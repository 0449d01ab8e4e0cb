#include "content/export.h"

#include <cstring>

#include "content/content.h"
#include "platform/kit.h"

int16_t picture_counter = 1;
int16_t text_counter = 1;

namespace {

constexpr int prefix_length = 5;  // "LM#03"
constexpr int16_t highest_number = 32767;
// Names are tried up to here; far beyond anything a folder holds.
constexpr int32_t last_name_number = 999999999;
constexpr int name_size = 32;

// The number between the prefix and the first '.', or -1 when those
// characters are not all digits (no digits at all reads 0).
int32_t export_number(const char* name) {
    int32_t value = 0;
    const char* p = name + prefix_length;
    for (; *p && *p != '.'; ++p) {
        if (*p < '0' || *p > '9') return -1;
        value = value * 10 + (*p - '0');
        if (value > highest_number) value = highest_number;
    }
    return value;
}

// "LM#03" + the number in decimal + "." + the extension.
void export_name(char* out, int32_t number, const char* extension) {
    char digits[12];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number > 0);
    std::memcpy(out, "LM#03", prefix_length);
    int at = prefix_length;
    while (n > 0) out[at++] = digits[--n];
    out[at++] = '.';
    std::strcpy(out + at, extension);
}

void upper_case(char* s) {
    for (; *s; ++s)
        if (*s >= 'a' && *s <= 'z') *s = static_cast<char>(*s - 'a' + 'A');
}

// Whether the folder holds anything (a file or a folder) by the name, in any
// case: the book's file system would take them for the same name.
bool name_in_use(const char* name, const char* pattern) {
    char wanted[name_size];
    std::strcpy(wanted, name);
    upper_case(wanted);
    dir_search s;
    bool found = false;
    for (int ok = find_first(pattern, &s, find_folders); ok && !found; ok = find_next(&s))
        found = std::strcmp(s.name, wanted) == 0;
    find_close(&s);
    return found;
}

// A counter stops at the highest number; the names of the run's saves go on
// past it, and each save looks on from the last one used.
int32_t picture_name_past_top = 0, text_name_past_top = 0;

void raise_counter(int16_t& counter, int32_t used) {
    int32_t next = used + 1;
    if (next > highest_number) next = highest_number;
    if (next > counter) counter = static_cast<int16_t>(next);
}

// Gives the finished file the first free name from the counter on, at the
// moment it is placed: whatever this or another run wrote meanwhile, or a
// leftover the counter cannot reach past, is never replaced. The counter is
// raised past the number used, or by one when the save failed.
void place_export(int16_t file, bool complete, int16_t& counter, int32_t& past_top, const char* extension,
                  const char* pattern) {
    int32_t number = counter < 1 ? 1 : counter;
    if (counter == highest_number && past_top > number) number = past_top;
    int32_t used = counter;
    if (complete) {
        char name[name_size];
        for (; number <= last_name_number; ++number) {
            export_name(name, number, extension);
            if (name_in_use(name, pattern)) continue;
            int16_t placed = file_place(file, name);
            if (placed == 0) continue;  // taken since the look
            if (placed == 1) {
                used = number;
                if (number >= highest_number) past_top = number + 1;
            }
            break;
        }
    }
    file_close(file);
    raise_counter(counter, used);
}

}  // namespace

int16_t scan_export_number(const char* pattern, const char* default_name) {
    // A new run: its saves look from the counter on.
    picture_name_past_top = text_name_past_top = 0;
    // Directory order says nothing about age on today's file systems, so the
    // numbering goes on from the highest number found. Folders count too: a
    // name they hold is taken.
    int32_t highest = export_number(default_name);
    if (highest < 0) highest = 0;
    dir_search s;
    for (int found = find_first(pattern, &s, find_folders); found; found = find_next(&s)) {
        int32_t n = export_number(s.name);
        if (n > highest) highest = n;
    }
    find_close(&s);
    return static_cast<int16_t>(highest < highest_number ? highest + 1 : highest_number);
}

void save_picture(int16_t k, uint32_t offset) {
    if (k < first_picture_entry || k >= size_entries) {
        raise_counter(picture_counter, picture_counter);
        return;
    }
    int16_t in = file_open(content_file_name);
    char name[name_size];
    export_name(name, picture_counter < 1 ? 1 : picture_counter, "pcx");
    int16_t out = in == no_file ? no_file : file_create(name);
    if (out == no_file) {
        file_close(in);
        raise_counter(picture_counter, picture_counter);
        return;
    }
    bool complete = file_seek(in, offset) == 1;
    uint8_t buf[8192];
    for (uint32_t left = size_table[k]; complete && left > 0;) {
        uint32_t want = left < sizeof buf ? left : static_cast<uint32_t>(sizeof buf);
        uint32_t got = file_read(in, buf, want);
        if (got != want || !file_write(out, buf, got)) complete = false;
        left -= got;
    }
    file_close(in);
    place_export(out, complete, picture_counter, picture_name_past_top, "pcx", "LM#03*.PCX");
}

void save_article(const uint8_t* text, uint16_t length) {
    char name[name_size];
    export_name(name, text_counter < 1 ? 1 : text_counter, "txt");
    int16_t out = file_create(name);
    if (out == no_file) {
        raise_counter(text_counter, text_counter);
        return;
    }
    bool complete = true;
    uint8_t buf[4096];
    uint32_t fill = 0;
    // Line ends come out as CR LF: a CR becomes the pair, a lone LF is dropped.
    for (uint32_t i = 0; complete && i + 1 < length; ++i) {
        uint8_t b = text[i];
        if (b == 0x0A) continue;
        buf[fill++] = b;
        if (b == 0x0D) buf[fill++] = 0x0A;
        if (fill + 2 > sizeof buf) {
            complete = file_write(out, buf, fill) == 1;
            fill = 0;
        }
    }
    if (complete && fill > 0) complete = file_write(out, buf, fill) == 1;
    place_export(out, complete, text_counter, text_name_past_top, "txt", "LM#03*.TXT");
}
