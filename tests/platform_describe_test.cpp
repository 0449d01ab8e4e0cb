// SPDX-License-Identifier: MIT
// The forms of a screen's description: the text form the runner writes, the
// JSON the web page gets, and the sentences speech reads, over the whole
// book's words as well.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/model.h"
#include "platform/describe.h"
#include "tests/harness.h"

namespace {

using platform::speech_sentences;
using strings = std::vector<std::string>;

// Puts one space between pieces, so cut text can be compared with its source once the white space
// there is single. An empty piece at the front leaves no trace in the result, since the space
// depends on what out holds so far.
std::string joined(const strings& pieces) {
    std::string out;
    for (const std::string& p : pieces) out += (out.empty() ? "" : " ") + p;
    return out;
}

TEST(DescribeSpeech, SentencesEndWhereASentenceEndsAndNowhereElse) {
    // The stops of abbreviations, initials and numbers end nothing, even before a capital: "pl.
    // Comenius", "II. József", "1868. Év". A closing « stays with the sentence before it, "?!" and
    // "..." end one sentence and not several, and a line break ends a piece that has no stop.
    const struct {
        const char* words;
        strings pieces;
    } rows[] = {
        {"Első mondat. Második mondat! Harmadik?", {"Első mondat.", "Második mondat!", "Harmadik?"}},
        {"Kung mester (Kr. e. 551-479) tanított. Ő volt.", {"Kung mester (Kr. e. 551-479) tanított.", "Ő volt."}},
        {"A XVIII. század végén II. József rendelt. Vége.", {"A XVIII. század végén II. József rendelt.", "Vége."}},
        {"J. S. Bach zenéje szólt. Aztán csend.", {"J. S. Bach zenéje szólt.", "Aztán csend."}},
        {"Ilyen pl. Comenius is. Más nem.", {"Ilyen pl. Comenius is.", "Más nem."}},
        {"»Hol vagy?« kérdezte. Nem felelt.", {"»Hol vagy?« kérdezte.", "Nem felelt."}},
        {"Azt mondta: »Gyere!« Aztán ment.", {"Azt mondta: »Gyere!«", "Aztán ment."}},
        {"Mi ez?! Semmi... Tényleg.", {"Mi ez?!", "Semmi...", "Tényleg."}},
        {"Az 1868. évi törvény. Az 1868. Év", {"Az 1868. évi törvény.", "Az 1868. Év"}},
        {"Ez a vége. \"Igen\" - mondta.", {"Ez a vége.", "\"Igen\" - mondta."}},
        {"Egy  két   szó.", {"Egy két szó."}},
        {"Első bekezdés\nMásodik bekezdés. Benne kettő.\n\n", {"Első bekezdés", "Második bekezdés.", "Benne kettő."}},
        {"   ", {}},
        {"", {}},
    };
    for (const auto& r : rows) EXPECT_EQ(speech_sentences(r.words), r.pieces) << r.words;

    // A sentence too long for one breath is cut after its commas.
    std::string clause = "és a tanító, ";
    // The clause is 16 bytes in UTF-8, so the loop stops at 63 of them, 1008 bytes, and the ending
    // makes 1014. Two pieces of 400 cannot hold that, so at least three are expected.
    std::string longest;
    while (longest.size() < 1000) longest += clause;
    longest += "vége.";
    strings cut = speech_sentences(longest);
    ASSERT_GT(cut.size(), 2u);
    for (const std::string& piece : cut) EXPECT_LE(piece.size(), 400u) << piece;
    for (size_t k = 0; k + 1 < cut.size(); ++k) EXPECT_EQ(cut[k].back(), ',') << cut[k];
    // Only the space after each cut comma is dropped, and joined puts it back, so a word lost or
    // doubled at a cut would show.
    EXPECT_EQ(joined(cut), longest);
}

TEST(DescribeSpeech, EveryPageOfTheBookReadsBackAsItsWords) {
    for (int k = 0; k < model_page_count; ++k) {
        strings pieces = speech_sentences(page_texts[k]);
        EXPECT_EQ(joined(pieces), single_spaced(page_texts[k])) << "page " << k;
        for (const std::string& p : pieces) {
            // The limit counts bytes and not letters: "ő" takes two.
            EXPECT_LE(p.size(), 400u) << p;
            // joined can hide an empty piece at the front, so emptiness is asked about on its own.
            EXPECT_FALSE(p.empty());
        }
    }
    for (const char* words : {help_words, credits_words, exit_words})
        EXPECT_EQ(joined(speech_sentences(words)), single_spaced(words));
}

// A small screen with every part.
struct sample {
    screen_line lines[3] = {{"Első rész", 1}, {"[1] Egy \"idézett\" cím", 0}, {"Bevezetés", 0}};
    // The four numbers become the button's "area" in JSON in this order; all four zero become
    // null.
    screen_button buttons[2] = {{"Lapozás jobbra", "pgdn", 10, 446, 29, 465}, {"Súgó", "f1", 0, 0, 0, 0}};
    // d points into the arrays of this same object, so a sample is used where it was built; a
    // copy's d would still read the first one's lines and buttons.
    screen_description d{};
    sample() {
        d.view = view_contents;
        d.change = change_selection;
        d.title = "A könyv";
        d.body = "Egy sor.\nMásik sor.";
        d.lines = lines;
        d.line_count = 3;
        d.selected = 1;
        d.buttons = buttons;
        d.button_count = 2;
        d.page = 2;
        d.pages = 9;
        d.line = -1;
    }
};

TEST(DescribeForms, TheTextFormHasEachPartTheScreenHasInItsPlace) {
    sample s;
    EXPECT_EQ(platform::description_text(s.d),
              "Tartalomjegyzék, 2. oldal, összesen 9\nA könyv\n\nEgy sor.\nMásik sor.\n\n"
              "Első rész (fejezetcím)\n[1] Egy \"idézett\" cím (kijelölve)\nBevezetés\n\n"
              "Gombok:\nLapozás jobbra (Page Down)\nSúgó (F1)\n");
    screen_description bare{};
    bare.view = view_picture;
    bare.title = "Homokóra";
    bare.body = "";
    bare.selected = -1;
    EXPECT_EQ(platform::description_text(bare), "Kép\nHomokóra\n");
    bare.view = view_console;
    // Null is accepted for title and body, and like the empty body above it leaves no blank line:
    // the heading alone remains.
    bare.title = nullptr;
    bare.body = nullptr;
    EXPECT_EQ(platform::description_text(bare), "Szöveges képernyő\n");
}

TEST(DescribeForms, TheJsonFormHoldsTheSameWithItsTextAndSpeech) {
    sample s;
    std::string j = platform::description_json(s.d);
    // Cut before "text", so there is no closing brace; without that key the whole string would be
    // compared and fail.
    EXPECT_EQ(
        j.substr(0, j.find(",\"text\":")),
        "{\"view\":\"contents\",\"change\":\"selection\",\"heading\":\"Tartalomjegyzék, 2. oldal, összesen 9\","
        "\"title\":\"A könyv\",\"body\":\"Egy sor.\\nMásik sor.\","
        "\"lines\":[{\"words\":\"Első rész\",\"heading\":true},"
        "{\"words\":\"[1] Egy \\\"idézett\\\" cím\",\"heading\":false},{\"words\":\"Bevezetés\",\"heading\":false}],"
        "\"selected\":1,\"buttons\":[{\"label\":\"Lapozás jobbra\",\"key\":\"pgdn\",\"say\":\"Page Down\","
        "\"area\":[10,446,29,465]},{\"label\":\"Súgó\",\"key\":\"f1\",\"say\":\"F1\",\"area\":null}],"
        "\"page\":2,\"pages\":9,\"line\":-1");
    EXPECT_NE(j.find(",\"text\":\"Tartalomjegyzék, 2. oldal, összesen 9\\nA könyv\\n\\nEgy sor."), std::string::npos)
        << j;
    // Runs to the end of the object, so speech has to be its last key. Speech adds "kijelölve" to
    // the selected line, but leaves out the chapter mark and the buttons that the text form has.
    EXPECT_EQ(j.substr(j.find(",\"speech\":")),
              ",\"speech\":[\"Tartalomjegyzék, 2. oldal, összesen 9.\",\"A könyv\",\"Egy sor.\",\"Másik sor.\","
              "\"Első rész\",\"[1] Egy \\\"idézett\\\" cím, kijelölve\",\"Bevezetés\"]}");
}

TEST(DescribeForms, SpeechReadsATextsWordsAloneAndAnnouncesWhatChanged) {
    sample s;
    s.d.view = view_text;
    EXPECT_EQ(platform::description_speech(s.d), (strings{"Egy sor.", "Másik sor."}));
    // change is still change_selection from the constructor, so the selected line is announced
    // alone, without heading or title.
    EXPECT_EQ(platform::description_announcement(s.d), "[1] Egy \"idézett\" cím");
    s.d.view = view_contents;
    s.d.change = change_screen;
    EXPECT_EQ(platform::description_announcement(s.d),
              "Tartalomjegyzék, 2. oldal, összesen 9. A könyv. Kijelölve: [1] Egy \"idézett\" cím");
    EXPECT_EQ(platform::spoken_key("right"), "jobbra nyíl");
    EXPECT_EQ(platform::spoken_key("f10"), "F10");
    EXPECT_EQ(platform::spoken_key("i"), "i");
}

TEST(DescribeForms, AKeptDescriptionOutlivesTheWordsItCameWith) {
    platform::kept_description kept;
    EXPECT_EQ(platform::description_text(kept.get()), "Szöveges képernyő\n");
    {
        sample s;
        std::string title = "Egy cím";
        s.d.title = title.c_str();
        kept.keep(s.d);
        // The string is overwritten or moved here, and the whole sample goes at the end of the
        // block, so a keep that stored only pointers could not be relied on to give "Egy cím".
        title.assign(40, 'x');
        s.lines[2].words = "más";
        s.buttons[0].label = "más";
    }
    sample again;
    again.d.title = "Egy cím";
    EXPECT_EQ(platform::description_text(kept.get()), platform::description_text(again.d));
    // The buttons' places stay with them.
    EXPECT_EQ(platform::description_json(kept.get()), platform::description_json(again.d));
}

}  // namespace
