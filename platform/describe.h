// SPDX-License-Identifier: MIT
// What a screen says (describe_screen in kit.h) in the forms the backends
// and tests use: the one text form (the runner's `describe` files, the web
// page's check of its accessibility tree), JSON for the web page, and the
// utterances that reading aloud speaks. No backend here.
#ifndef LAPOZO_PLATFORM_DESCRIBE_H
#define LAPOZO_PLATFORM_DESCRIBE_H

#include <string>
#include <vector>

#include "platform/kit.h"

namespace platform {

// The view's name as the text form begins: "Tartalomjegyzék", "Szöveg".
const char* view_name(uint8_t view);
// A key by the runner's name as a reader says it: "pgdn" "Page Down",
// "right" "jobbra nyíl"; an unknown name as it is.
std::string spoken_key(const char* key);
// The view's name and the counter: "Szöveg, 3. oldal, összesen 7".
std::string description_heading(const screen_description& d);

// The text form, UTF-8, every line ending in a line feed:
//
//   HEADING                       description_heading
//   TITLE                         where there is one
//                                 (an empty line, then the body as it is)
//   BODY
//                                 (an empty line, then the list)
//   LINE                          a line; "LINE (kijelölve)" the selected
//   SECTION (fejezetcím)          one; a heading marked as such
//                                 (an empty line, then the buttons)
//   Gombok:
//   LABEL (KEY)                   each button, its key as a reader says it
//
// A part the screen does not have is left out with its empty line.
std::string description_text(const screen_description& d);

// The description as one JSON object, for the web page:
//
//   view      "console" "credits" "contents" "text" "portrait" "picture"
//             "help" "info" "exit"
//   change    "screen", or "selection" when only the highlight moved (the
//             rest is as the description before had it)
//   heading   the text form's first line: "Tartalomjegyzék, 1. oldal, összesen 9"
//   title     "" where none
//   body      the page's words, a paragraph a line ("" where none; in the
//             web page's build a text's page has "": its words are in
//             book.json at lines[line].pages[page - 1].text)
//   lines     [{"words": "...", "heading": true|false}], the list in order
//   selected  the highlighted one of lines, -1 for none
//   buttons   [{"label": "Lapozás jobbra", "key": "pgdn", "say": "Page Down",
//             "area": [10, 446, 29, 465]}]: the frame's buttons that act
//             here, left to right; key is a key name of the runner's
//             scripts, say how a reader says it, area the pointer
//             positions that click it (null for none)
//   page, pages   the page (from 1) and how many; 0 and 0 for none
//   line      the contents line whose text or picture is shown, -1 for none
//   text      the whole text form (description_text)
//   speech    what reading the screen aloud says, an utterance a string
//             (description_speech); both, like body, without a text page's
//             words in the web page's build, whose web_sentences cuts those
std::string description_json(const screen_description& d);

// Words cut into sentences for speech: each paragraph (a line) on its own,
// cut after a sentence's end, never after an abbreviation, an initial or an
// ordinal ("Kr. e.", "J. S.", "XVIII. század"); a sentence too long for one
// breath is cut again after a comma or a space. The pieces, joined by
// spaces, give the words with their runs of white space as one space.
std::vector<std::string> speech_sentences(const std::string& words);

// What reading the screen aloud says, in order: a text's or the info
// page's words alone (so a text read page after page is its words), for
// any other screen its heading, title, words and lines.
std::vector<std::string> description_speech(const screen_description& d);
// The little a self-voicing reader says when the screen changes: the new
// line for a moved highlight, otherwise the heading and the title (and the
// highlighted line of a list).
std::string description_announcement(const screen_description& d);

// A description that outlives the call it came with.
class kept_description {
public:
    kept_description();  // text mode, nothing of the book's
    kept_description(const kept_description&) = delete;
    kept_description& operator=(const kept_description&) = delete;

    void keep(const screen_description& d);
    const screen_description& get() const { return d_; }

private:
    std::string title_, body_;
    std::vector<std::string> words_, labels_, keys_;
    std::vector<screen_line> lines_;
    std::vector<screen_button> buttons_;
    screen_description d_;
};

}  // namespace platform

#endif
