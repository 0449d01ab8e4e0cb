// Export numbering and the bytes of saved texts.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "content/export.h"
#include "platform/kit.h"
#include "tests/harness.h"

namespace {

int16_t scanned_pictures, scanned_texts;

void scan() {
    scanned_pictures = scan_export_number("LM#03*.PCX", "LM#03000.PCX");
    scanned_texts = scan_export_number("LM#03*.TXT", "LM#03000.TXT");
    exit_program(0);
}

TEST(Export, StartUpScanTakesTheHighestNumber) {
    struct scan_case {
        std::vector<std::string> files;
        int16_t pictures, texts;
    };
    std::vector<std::string> twelve;
    for (int i = 12; i >= 1; --i) twelve.push_back("LM#03" + std::to_string(i) + ".PCX");
    const scan_case cases[] = {
        {{}, 1, 1},
        {twelve, 13, 1},
        {{"LM#03000.PCX"}, 1, 1},
        {{"LM#03.PCX"}, 1, 1},
        {{"lm#037.pcx", "LM#03abc.PCX", "LM#034x.PCX", "LM#032.txt"}, 8, 3},
        {{"LM#031500.PCX"}, 1501, 1},
        {{"LM#0399999.PCX"}, 32767, 1},
        {{"XLM#039.PCX", "LM#039.PCXX"}, 1, 1},
    };
    for (const scan_case& c : cases) {
        std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
        for (const auto& f : c.files) files.push_back({f, {1}});
        run_in_folder("", scan, false, files);
        EXPECT_EQ(scanned_pictures, c.pictures) << (c.files.empty() ? "" : c.files[0]);
        EXPECT_EQ(scanned_texts, c.texts) << (c.files.empty() ? "" : c.files[0]);
    }
}

TEST(Export, ArticleLineEndsBecomeCrLfAndLoneLineFeedsVanish) {
    run_result r = run_in_folder("", [] {
        text_counter = 4;
        static const uint8_t text[] = {'a', 0x0D, 0x0A, 'b', 0x0A, 'c', 0x0D, 'd', 0xEF, 0xF4, 0x00, 'x'};
        save_article(text, sizeof text);  // the last byte is only counted, never saved
        save_article(text, 1);
        exit_program(text_counter);
    }, false);
    EXPECT_EQ(r.result.status, 6);
    EXPECT_EQ(r.file("LM#034.txt"),
              (std::vector<uint8_t>{'a', 0x0D, 0x0A, 'b', 'c', 0x0D, 0x0A, 'd', 0xEF, 0xF4, 0x00}));
    EXPECT_TRUE(r.exists("LM#035.txt"));
    EXPECT_TRUE(r.file("LM#035.txt").empty());
}

TEST(Export, AFailedSaveLeavesNoFileAndTheNumberGoesOn) {
    // A folder that came after the scan holds the next text's name: the save
    // takes the next free one instead, and the number goes on after it.
    run_result r = run_in_folder("", [] {
        mkdir("LM#031.txt", 0755);
        text_counter = 1;
        static const uint8_t text[] = {'h', 'i', 0};
        save_article(text, sizeof text);
        save_article(text, sizeof text);
        picture_counter = 1;
        save_picture(124, 0);  // no content file to copy from
        exit_program(picture_counter * 10 + text_counter);
    }, false);
    EXPECT_EQ(r.result.status, 24);
    EXPECT_EQ(r.file("LM#032.txt"), (std::vector<uint8_t>{'h', 'i'}));
    EXPECT_EQ(r.file("LM#033.txt"), (std::vector<uint8_t>{'h', 'i'}));
    EXPECT_FALSE(r.exists("LM#031.pcx"));
    EXPECT_FALSE(r.exists(".LM#031.txt.part"));
}

}  // namespace

namespace {

TEST(Export, TheHighestNumberIsWrittenOnceARun) {
    run_result r = run_in_folder("", [] {
        text_counter = scan_export_number("LM#03*.TXT", "LM#03000.TXT");  // finds LM#0332766.TXT
        static const uint8_t first[] = {'a', 0}, second[] = {'b', 0};
        save_article(first, sizeof first);
        save_article(second, sizeof second);  // would replace the first: nothing is written
        exit_program(0);
    }, false, {{"LM#0332766.TXT", {'k'}}});
    EXPECT_EQ(r.file("LM#0332767.txt"), (std::vector<uint8_t>{'a'}));
    EXPECT_EQ(r.file("LM#0332766.TXT"), (std::vector<uint8_t>{'k'}));
}

}  // namespace
