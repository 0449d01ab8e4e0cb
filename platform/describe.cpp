// SPDX-License-Identifier: MIT
#include "platform/describe.h"

#include <cstring>

#include "platform/encoding.h"
#include "platform/json_text.h"

namespace platform {
namespace {

// Turns a screen_description into a text form, a JSON object, a list of utterances and a short
// announcement. All four draw on description_heading, and the JSON embeds the text form and the
// utterances, so a change to either shows there too. Words for speech go through speech_sentences,
// which asks sentence_end where to cut and hands each stretch to add_piece to be tidied and kept
// short. Positions and lengths on that path are bytes of UTF-8, not letters. kept_description
// copies a description together with its strings, so that it can be read after the caller's own
// are gone.
struct view_words {
    const char* json;  // the view's name in the JSON form
    const char* name;  // and in the book's language
};
// In the order of screen_view.
const view_words views[screen_view_count] = {
    {"console", "Szöveges képernyő"}, {"credits", "Nyitólap"},  {"contents", "Tartalomjegyzék"},
    {"text", "Szöveg"},               {"portrait", "Arckép"},   {"picture", "Kép"},
    {"help", "Súgó"},                 {"info", "Információs oldal"}, {"exit", "Záró szöveg"},
};

// The runner's key names as a Hungarian reader says the keys.
const struct {
    const char* key;
    const char* said;
} key_words[] = {
    {"enter", "Enter"},     {"esc", "Esc"},           {"space", "szóköz"},       {"tab", "Tab"},
    {"backspace", "Backspace"}, {"home", "Home"},     {"end", "End"},           {"pgup", "Page Up"},
    {"pgdn", "Page Down"},  {"up", "fel nyíl"},       {"down", "le nyíl"},       {"left", "balra nyíl"},
    {"right", "jobbra nyíl"}, {"ins", "Insert"},      {"del", "Delete"},
};

bool has_text(const char* s) { return s && *s; }

// A sentence longer than this is cut again: some speech engines cut off a
// long utterance, and stopping is kinder at a pause.
constexpr size_t longest_utterance = 400;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// What may stand after a sentence's end before the space: closing quotes
// and brackets ('«' closes the inner quotes of Hungarian, "»...«").
size_t closers_at(const std::string& s, size_t i) {
    size_t n = 0;
    for (;;) {
        // strchr also finds the terminating zero of its list, so a zero byte in the text has to be
        // ruled out separately.
        if (i + n < s.size() && std::strchr("\")]'", s[i + n]) && s[i + n] != '\0') {
            ++n;
        } else if (s.compare(i + n, 2, "\xC2\xAB") == 0 || s.compare(i + n, 3, "\xE2\x80\x9D") == 0) {
            n += s[i + n] == '\xC2' ? 2 : 3;  // « or ”
        } else {
            return n;
        }
    }
}

// Covers ASCII, the Latin-1 capitals without the multiplication sign (0xD7) that sits among them,
// and Ő and Ű, which lie outside Latin-1.
bool is_upper(int32_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || c == 0x150 || c == 0x170;
}

// Whether what follows a sentence's end can begin a sentence: a capital, a
// digit, an opening quote or bracket, a dash that begins a speech.
bool begins_sentence(const std::string& s, size_t i) {
    // At the end of the words there is nothing to divide from, so the last sentence is left to the
    // final add_piece of speech_sentences.
    if (i >= s.size()) return false;
    const char* p = s.c_str() + i;
    // A malformed sequence gives -1, which matches none of the tests below, so no sentence is
    // taken to begin there.
    int32_t c = utf8_next(p);
    return is_upper(c) || (c >= '0' && c <= '9') || c == '"' || c == '(' || c == '-' || c == 0xBB || c == 0x201E ||
           c == 0x2013 || c == 0x2014;
}

// The word before the full stop at `dot` is one after which a full stop
// ends no sentence: an initial, a Roman numeral, an ordinal, a common
// abbreviation.
bool abbreviation_before(const std::string& s, size_t dot) {
    // Walks back to the start of the word; an opening bracket, a quote or a hyphen bounds it as a
    // space does, so "(Kr." yields "Kr".
    size_t b = dot;
    while (b > 0 && !is_space(s[b - 1]) && !std::strchr("(\"'-", s[b - 1])) --b;
    std::string w = s.substr(b, dot - b);
    if (w.empty()) return false;
    const char* p = w.c_str();
    // Counted in code points, because an accented initial such as "Á" is two bytes but still one
    // letter.
    int letters = 0;
    while (*p) {
        utf8_next(p);
        ++letters;
    }
    if (letters == 1) return true;  // J. S. Bach, Kr. e.
    // An ordinal and a number that closes a sentence look alike here: after "1848." no cut is made
    // even when a capital follows.
    if (w.find_first_not_of("0123456789") == std::string::npos) return true;
    if (w.find_first_not_of("IVXLCDM") == std::string::npos) return true;
    // Compared exactly, case included: an abbreviation that is also written with another first
    // letter needs an entry for each form.
    static const char* const known[] = {"Kr", "Dr", "dr", "pl", "ifj", "id", "Szt", "ún", "vö", "kb", "St", "Mr"};
    for (const char* k : known)
        if (w == k) return true;
    return false;
}

// A run of words a sentence may end in: is byte i the end of one? Returns
// where the next one begins (past the closers and the spaces), or 0.
size_t sentence_end(const std::string& s, size_t i) {
    size_t len = 0;
    if (s[i] == '.' || s[i] == '!' || s[i] == '?') len = 1;
    else if (s.compare(i, 3, "\xE2\x80\xA6") == 0) len = 3;  // …
    if (!len) return 0;
    // The whole run of marks and closers is passed before looking for the space: in `Mi?!" Ki` the
    // end is found at the "?", and the next sentence begins at the "K".
    size_t j = i + len;
    while (j < s.size() && (s[j] == '.' || s[j] == '!' || s[j] == '?')) ++j;  // "?!", "..."
    j += closers_at(s, j);
    if (j >= s.size() || !is_space(s[j])) return 0;
    size_t next = j;
    while (next < s.size() && is_space(s[next])) ++next;
    if (!begins_sentence(s, next)) return 0;
    // Only a lone full stop directly before the space can belong to an abbreviation; "...", "?!"
    // or a stop followed by a closer skips this test.
    if (s[i] == '.' && j == i + 1 && abbreviation_before(s, i)) return 0;
    return next;
}

// Appends the bytes from `from` up to but not including `to`, trimmed, with inner white space
// collapsed, and split where longer than longest_utterance. A stretch of nothing but white space
// adds no piece, so empty paragraphs vanish.
void add_piece(std::vector<std::string>& out, const std::string& s, size_t from, size_t to) {
    while (from < to && is_space(s[from])) ++from;
    while (to > from && is_space(s[to - 1])) --to;
    if (from >= to) return;
    // Runs of white space as one space, as the words read.
    std::string piece;
    bool gap = false;
    for (size_t k = from; k < to; ++k) {
        if (is_space(s[k])) {
            gap = true;
            continue;
        }
        // A gap is written only once a further word follows, so single spaces are all the cutting
        // below has to deal with.
        if (gap) piece += ' ';
        gap = false;
        piece += s[k];
    }
    // The last comma within reach is preferred to the last space. With a comma at byte 380, cut
    // becomes 381: the piece takes bytes 0 to 380, and erasing 382 bytes drops the space as well.
    while (piece.size() > longest_utterance) {
        size_t cut = piece.rfind(", ", longest_utterance);
        if (cut == std::string::npos || cut == 0) cut = piece.rfind(' ', longest_utterance);
        else ++cut;  // the comma stays with its part
        // Without a space in reach the rest goes out whole, however long, rather than being cut
        // inside a word or a UTF-8 sequence.
        if (cut == std::string::npos || cut == 0) break;
        out.push_back(piece.substr(0, cut));
        piece.erase(0, cut + 1);
    }
    if (!piece.empty()) out.push_back(piece);
}

void add_line(std::string& out, const std::string& line) { out += line + "\n"; }

// A button's place as JSON: [x1, y1, x2, y2], or null where it has none.
std::string button_area(const screen_button& b) {
    // Four zeros stand for a button that has no area on the screen.
    if (b.x1 == 0 && b.y1 == 0 && b.x2 == 0 && b.y2 == 0) return "null";
    return "[" + std::to_string(b.x1) + "," + std::to_string(b.y1) + "," + std::to_string(b.x2) + "," +
           std::to_string(b.y2) + "]";
}

}  // namespace

const char* view_name(uint8_t view) { return view < screen_view_count ? views[view].name : ""; }

// Tries the table first, then turns "f1" or "f10" into "F1" or "F10"; other names come back
// unchanged, and null gives an empty string.
std::string spoken_key(const char* key) {
    if (!key) return "";
    for (const auto& k : key_words)
        if (std::strcmp(k.key, key) == 0) return k.said;
    if (key[0] == 'f' && key[1] >= '1' && key[1] <= '9') return "F" + std::string(key + 1);
    return key;
}

std::string description_heading(const screen_description& d) {
    std::string h = view_name(d.view);
    // The counter needs both numbers, so a screen without pages gets the bare view name.
    if (d.page > 0 && d.pages > 0)
        h += ", " + std::to_string(d.page) + ". oldal, összesen " + std::to_string(d.pages);
    return h;
}

std::string description_text(const screen_description& d) {
    std::string out;
    add_line(out, description_heading(d));
    if (has_text(d.title)) add_line(out, d.title);
    if (has_text(d.body)) {
        out += "\n";
        add_line(out, d.body);
    }
    if (d.line_count > 0 && d.lines) {
        out += "\n";
        for (int16_t i = 0; i < d.line_count; ++i) {
            std::string l = d.lines[i].words ? d.lines[i].words : "";
            // The heading mark wins over the selection: a heading is never marked as selected,
            // even when d.selected points at it.
            if (d.lines[i].heading) l += " (fejezetcím)";
            else if (i == d.selected) l += " (kijelölve)";
            add_line(out, l);
        }
    }
    if (d.button_count > 0 && d.buttons) {
        out += "\nGombok:\n";
        for (int16_t i = 0; i < d.button_count; ++i)
            add_line(out, std::string(d.buttons[i].label ? d.buttons[i].label : "") + " (" +
                              spoken_key(d.buttons[i].key) + ")");
    }
    return out;
}

std::string description_json(const screen_description& d) {
    // Null strings become "" so that these fields are JSON strings in every case, never null.
    auto str = [](const char* s) { return json_string(s ? s : ""); };
    std::string out = "{\"view\":" + json_string(d.view < screen_view_count ? views[d.view].json : "") +
                      ",\"change\":" + json_string(d.change == change_selection ? "selection" : "screen") +
                      ",\"heading\":" + json_string(description_heading(d)) + ",\"title\":" + str(d.title) +
                      ",\"body\":" + str(d.body) + ",\"lines\":[";
    // A null list gives an empty array whatever line_count says; the comma goes before each
    // element but the first.
    for (int16_t i = 0; d.lines && i < d.line_count; ++i)
        out += std::string(i ? "," : "") + "{\"words\":" + str(d.lines[i].words) +
               ",\"heading\":" + (d.lines[i].heading ? "true" : "false") + "}";
    out += "],\"selected\":" + std::to_string(d.selected) + ",\"buttons\":[";
    for (int16_t i = 0; d.buttons && i < d.button_count; ++i)
        out += std::string(i ? "," : "") + "{\"label\":" + str(d.buttons[i].label) +
               ",\"key\":" + str(d.buttons[i].key) + ",\"say\":" + json_string(spoken_key(d.buttons[i].key)) +
               ",\"area\":" + button_area(d.buttons[i]) + "}";
    out += "],\"page\":" + std::to_string(d.page) + ",\"pages\":" + std::to_string(d.pages) +
           ",\"line\":" + std::to_string(d.line) +
           ",\"text\":" + json_string(description_text(d)) + ",\"speech\":" +
           json_strings(description_speech(d));
    return out + "}";
}

// In "Egy. Kettő" the stop at byte 3 gives next = 5, so "Egy." is added and the scan resumes at
// the "K"; the remainder is added after the loop.
std::vector<std::string> speech_sentences(const std::string& words) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t i = 0; i < words.size(); ++i) {
        if (words[i] == '\n') {
            add_piece(out, words, start, i);
            start = i + 1;
            continue;
        }
        size_t next = sentence_end(words, i);
        if (next) {
            add_piece(out, words, start, next);
            start = next;
            // One less than the next start, because the loop's own ++i then lands exactly on it.
            i = next - 1;
        }
    }
    add_piece(out, words, start, words.size());
    return out;
}

std::vector<std::string> description_speech(const screen_description& d) {
    // These two views return before the heading is added, so an empty body gives no utterances at
    // all.
    if (d.view == view_text || d.view == view_info) return speech_sentences(d.body ? d.body : "");
    std::vector<std::string> out{description_heading(d) + "."};
    if (has_text(d.title)) out.push_back(d.title);
    for (const std::string& s : speech_sentences(d.body ? d.body : "")) out.push_back(s);
    for (int16_t i = 0; d.lines && i < d.line_count; ++i) {
        std::string l = d.lines[i].words ? d.lines[i].words : "";
        if (i == d.selected && !d.lines[i].heading) l += ", kijelölve";
        if (!l.empty()) out.push_back(l);
    }
    return out;
}

std::string description_announcement(const screen_description& d) {
    if (d.view == view_console) return "";  // nothing of the book's to say
    // Guards the index: selected is -1 when nothing is highlighted, and must also lie within the
    // list before it is used.
    bool listed = d.lines && d.selected >= 0 && d.selected < d.line_count;
    std::string line = listed && d.lines[d.selected].words ? d.lines[d.selected].words : "";
    if (d.change == change_selection) return line;
    std::string a = description_heading(d) + ".";
    if (has_text(d.title)) a += std::string(" ") + d.title + ".";
    if (!line.empty()) a += " Kijelölve: " + line;
    return a;
}

// Starts with empty strings rather than null, and with -1 in selected and line, since 0 would mean
// the first entry.
kept_description::kept_description() : d_{} {
    d_.view = view_console;
    d_.title = d_.body = "";
    d_.selected = d_.line = -1;
}

// Copies the strings first and then points the kept structure at the copies, so pointers obtained
// through get() hold only until the next keep. The argument must not be this object's own get():
// its strings are overwritten before they would be read.
void kept_description::keep(const screen_description& d) {
    title_ = d.title ? d.title : "";
    body_ = d.body ? d.body : "";
    int16_t n = d.lines ? d.line_count : 0, b = d.buttons ? d.button_count : 0;
    // The vectors get their full size before any c_str() is taken; growing them afterwards could
    // move the strings and leave the stored pointers dangling.
    words_.assign(size_t(n > 0 ? n : 0), std::string());
    lines_.assign(words_.size(), screen_line{});
    for (size_t i = 0; i < words_.size(); ++i) {
        words_[i] = d.lines[i].words ? d.lines[i].words : "";
        lines_[i] = {words_[i].c_str(), d.lines[i].heading};
    }
    labels_.assign(size_t(b > 0 ? b : 0), std::string());
    keys_.assign(labels_.size(), std::string());
    buttons_.assign(labels_.size(), screen_button{});
    for (size_t i = 0; i < labels_.size(); ++i) {
        labels_[i] = d.buttons[i].label ? d.buttons[i].label : "";
        keys_[i] = d.buttons[i].key ? d.buttons[i].key : "";
        // The copy brings the button's area along; its label and key still point at the caller's
        // strings until the next two lines replace them.
        buttons_[i] = d.buttons[i];
        buttons_[i].label = labels_[i].c_str();
        buttons_[i].key = keys_[i].c_str();
    }
    // Takes over the plain values such as view, page and change; every pointer and count is then
    // replaced by the object's own.
    d_ = d;
    d_.title = title_.c_str();
    d_.body = body_.c_str();
    d_.lines = lines_.data();
    d_.line_count = static_cast<int16_t>(lines_.size());
    d_.buttons = buttons_.data();
    d_.button_count = static_cast<int16_t>(buttons_.size());
}

}  // namespace platform
