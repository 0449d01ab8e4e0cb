// SPDX-License-Identifier: MIT
#include "content/export.h"

#include <cstring>

#include "content/content.h"
#include "platform/kit.h"

int16_t picture_counter = 1;
int16_t text_counter = 1;
const uint8_t* unreadable_text = nullptr;

namespace {

constexpr int prefix_length = 5;  // "LM#03"
constexpr int16_t highest_number = 32767;
// Names are tried up to here; far beyond anything a folder holds.
constexpr int32_t last_name_number = 999999999;
// A save looks at this many names at most: a folder whose next names are
// all taken (planted there, say) costs one bounded pause, then a message.
constexpr int32_t names_tried = 10000;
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
// leftover the counter cannot reach past, is never replaced, and a name the
// book's file system would take for a free one's (the same in other
// capitals) is passed over. The counter is raised past the number used, by
// one when the save failed, or past every name tried when all were taken.
void place_export(int16_t file, bool complete, int16_t& counter, int32_t& past_top, const char* extension) {
    int32_t number = counter < 1 ? 1 : counter;
    if (counter == highest_number && past_top > number) number = past_top;
    int32_t used = counter;
    if (complete) {
        const int32_t first = number;
        char name[name_size];
        bool ended = false;
        for (; number <= last_name_number && number - first < names_tried; ++number) {
            export_name(name, number, extension);
            if (file_taken(name)) continue;
            int16_t placed = file_place(file, name);
            if (placed == 0) continue;  // taken since the look
            if (placed == 1) {
                used = number;
                if (number >= highest_number) past_top = number + 1;
            }
            ended = true;  // placed, or failed (the file services tell why)
            break;
        }
        if (!ended) {
            export_name(name, first, extension);
            announce_file(name, news_no_free_name, static_cast<uint32_t>(number - first));
            used = number - 1;
            if (used >= highest_number) past_top = number;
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
    char name[name_size];
    export_name(name, picture_counter < 1 ? 1 : picture_counter, "pcx");
    int16_t in = file_open(content_file_name);
    int16_t out = in == no_file ? no_file : file_create(name);
    if (out == no_file) {
        // A new file that could not be made is told by the file services.
        if (in == no_file) announce_file(name, news_source_unreadable);
        file_close(in);
        raise_counter(picture_counter, picture_counter);
        return;
    }
    bool read = file_seek(in, offset) == 1, written = true;
    uint8_t buf[8192];
    for (uint32_t left = size_table[k]; read && written && left > 0;) {
        uint32_t want = left < sizeof buf ? left : static_cast<uint32_t>(sizeof buf);
        uint32_t got = file_read(in, buf, want);
        if (got != want) read = false;
        else written = file_write(out, buf, got) == 1;
        left -= got;
    }
    file_close(in);
    place_export(out, read && written, picture_counter, picture_name_past_top, "pcx");
    // Only a picture whole in the content file is saved: never part of one.
    if (!read) announce_file(name, news_source_unreadable);
}

void save_article(const uint8_t* text, uint16_t length) {
    char name[name_size];
    export_name(name, text_counter < 1 ? 1 : text_counter, "txt");
    if (text && text == unreadable_text) {
        // Blanks where the content file gave nothing: not the article.
        announce_file(name, news_source_unreadable);
        raise_counter(text_counter, text_counter);
        return;
    }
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
    place_export(out, complete, text_counter, text_name_past_top, "txt");
}
