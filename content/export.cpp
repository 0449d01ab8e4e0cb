#include "content/export.h"

#include <cstdio>
#include <cstring>

#include "content/content.h"
#include "platform/kit.h"

int16_t picture_counter = 1;
int16_t text_counter = 1;

namespace {

constexpr int prefix_length = 5;  // "LM#03"
constexpr int16_t highest_number = 32767;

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

void export_name(char* out, size_t cap, int16_t number, const char* extension) {
    std::snprintf(out, cap, "LM#03%d.%s", number, extension);
}

// Writes go to a temporary name first and replace the export file only once
// they are complete, so a failed save leaves no misleading partial file.
FILE* open_temporary(const char* name, char* temp, size_t cap) {
    std::snprintf(temp, cap, ".%s.part", name);
    return std::fopen(temp, "wb");
}

void finish_temporary(FILE* out, bool complete, const char* temp, const char* name) {
    if (std::fclose(out) != 0) complete = false;
    if (!complete || std::rename(temp, name) != 0) std::remove(temp);
}

// The counters stop at the highest number instead of wrapping negative; a
// number is written once in a run, so once the highest one is used, later
// saves of the run write nothing rather than replace that export.
bool picture_number_used = false, text_number_used = false;

bool take_number(int16_t& counter, bool& highest_used) {
    if (counter >= highest_number) {
        if (highest_used) return false;
        highest_used = true;
        return true;
    }
    ++counter;
    return true;
}

}  // namespace

int16_t scan_export_number(const char* pattern, const char* default_name) {
    // A new run: the counters are set from what the folder holds.
    picture_number_used = text_number_used = false;
    // Directory order says nothing about age on today's file systems, so the
    // numbering goes on from the highest number found.
    int32_t highest = export_number(default_name);
    if (highest < 0) highest = 0;
    dir_search s;
    for (int found = find_first(pattern, &s); found; found = find_next(&s)) {
        int32_t n = export_number(s.name);
        if (n > highest) highest = n;
    }
    find_close(&s);
    return static_cast<int16_t>(highest < highest_number ? highest + 1 : highest_number);
}

void save_picture(int16_t k, uint32_t offset) {
    char name[32], temp[48];
    export_name(name, sizeof name, picture_counter, "pcx");
    if (!take_number(picture_counter, picture_number_used)) return;
    if (k < first_picture_entry || k >= size_entries) return;

    FILE* in = open_file_nocase(content_file_name, "rb");
    if (!in) return;
    FILE* out = open_temporary(name, temp, sizeof temp);
    if (!out) {
        std::fclose(in);
        return;
    }
    bool complete = std::fseek(in, static_cast<long>(offset), SEEK_SET) == 0;
    uint8_t buf[8192];
    for (uint32_t left = size_table[k]; complete && left > 0;) {
        size_t want = left < sizeof buf ? left : sizeof buf;
        size_t got = std::fread(buf, 1, want, in);
        if (got != want || std::fwrite(buf, 1, got, out) != got) complete = false;
        left -= static_cast<uint32_t>(got);
    }
    finish_temporary(out, complete, temp, name);
    std::fclose(in);
}

void save_article(const uint8_t* text, uint16_t length) {
    char name[32], temp[48];
    export_name(name, sizeof name, text_counter, "txt");
    if (!take_number(text_counter, text_number_used)) return;

    FILE* out = open_temporary(name, temp, sizeof temp);
    if (!out) return;
    bool complete = true;
    // Line ends come out as CR LF: a CR becomes the pair, a lone LF is dropped.
    for (uint32_t i = 0; complete && i + 1 < length; ++i) {
        uint8_t b = text[i];
        if (b == 0x0A) continue;
        if (b == 0x0D)
            complete = std::fputc(0x0D, out) != EOF && std::fputc(0x0A, out) != EOF;
        else
            complete = std::fputc(b, out) != EOF;
    }
    finish_temporary(out, complete, temp, name);
}
