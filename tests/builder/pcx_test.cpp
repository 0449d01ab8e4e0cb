// SPDX-License-Identifier: MIT
// Picture items: the encoder meets exact sizes, its items decode back to the
// same pixels (also with an independent decoder), and the strict reader
// refuses damaged items with the offset of the fault.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "builder/common.h"
#include "builder/pcx.h"
#include "builder_fixture.h"

using namespace builder;

namespace {

// Makes a picture whose pixels depend only on its size and kind, so each run of the tests sees the
// same data. The kinds differ in how well they pack, which sets how far apart the encoder's
// smallest and largest sizes lie.
art::image picture(int w, int h, int kind) {
    art::image img;
    img.width = w;
    img.height = h;
    img.pixels.resize(static_cast<size_t>(w) * h);
    // A fixed start value keeps the noise the same from run to run. It moves on once per pixel,
    // and only in the default case.
    uint32_t seed = 12345;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            uint8_t v = 0;
            switch (kind) {
                case 0: v = static_cast<uint8_t>(x * 4 + y); break;                  // every value, few runs
                case 1: v = x < 70 ? 7 : (x < 128 ? 200 : static_cast<uint8_t>(x)); break;  // long runs
                // In PCX a byte with both top bits set is a run count, so a pixel of 0xC0 or more
                // cannot stand alone and needs a count before it. The modulus keeps the values
                // within 0xC0..0xFF, and x / 3 makes runs of three.
                case 2: v = static_cast<uint8_t>(0xC0 + (x / 3 + y) % 64); break;  // only values that need runs
                default:
                    seed = seed * 1103515245 + 12345;
                    // The top byte is taken because the low bits of such a generator repeat after
                    // short periods.
                    v = static_cast<uint8_t>(seed >> 24);
            }
            img.pixels[static_cast<size_t>(y) * w + x] = v;
        }
    // The cast wraps, so k = 37 gives 259 - 256 = 3. Neighbouring bytes differ, so a palette
    // shifted by one byte would not compare equal.
    for (int k = 0; k < 768; k++) img.palette[k] = static_cast<uint8_t>(k * 7);
    return img;
}

// 25 evenly spaced sizes with both ends, and the sizes next to the ends. Multiplying before
// dividing makes k = 24 land exactly on hi. The largest size must lie above the smallest, or lo +
// 1 would be out of reach.
std::vector<size_t> targets(const pcx_encoder& e) {
    std::vector<size_t> t;
    size_t lo = e.smallest(), hi = e.largest();
    for (int k = 0; k <= 24; k++) t.push_back(lo + (hi - lo) * k / 24);
    t.push_back(lo + 1);
    t.push_back(hi - 1);
    return t;
}

}  // namespace

TEST(PictureEncoding, MeetsEveryReachableSizeAndDecodesToTheSamePixels) {
    struct row {
        const char* name;
        art::image img;
    };
    const row rows[] = {
        {"odd width, all values", picture(61, 40, 0)},
        {"long runs", picture(130, 20, 1)},
        {"noise", picture(64, 32, 3)},
        {"one pixel", picture(1, 1, 1)},
    };
    for (const row& r : rows) {
        pcx_encoder enc(r.img);
        EXPECT_LE(enc.smallest(), enc.largest());
        // At its largest each pixel is a run of one, two bytes, and lines are filled up to an even
        // width. For 61 × 40 that is 2 × 62 × 40 = 4960 bytes on top of pcx_overhead.
        EXPECT_EQ(enc.largest(), pcx_overhead + 2 * static_cast<size_t>((r.img.width + 1) & ~1) * r.img.height);
        for (size_t size : targets(enc)) {
            // encode throws for a size out of reach, which would end the test, so such a size is
            // recorded and skipped.
            if (!enc.reaches(size)) {
                ADD_FAILURE() << r.name << ": " << size << " not reachable";
                continue;
            }
            std::string item = enc.encode(size);
            ASSERT_EQ(item.size(), size) << r.name;
            pcx_picture p;
            std::string why;
            size_t at = 0;
            ASSERT_TRUE(read_pcx(reinterpret_cast<const uint8_t*>(item.data()), item.size(), p, why, at))
                << r.name << " at " << size << ": " << why << " (offset " << at << ")";
            EXPECT_EQ(p.line_bytes % 2, 0);
            art::image back = pcx_to_image(p);
            // The width must come back as it went in, 61 and not the 62 bytes stored per line, so
            // the filling has to be cut off again.
            EXPECT_EQ(back.width, r.img.width);
            EXPECT_EQ(back.height, r.img.height);
            EXPECT_EQ(back.pixels, r.img.pixels) << r.name << " at " << size;
            EXPECT_EQ(back.palette, r.img.palette);
        }
    }
}

// All pixels of kind 2 need a run, so the data consist of pairs of count and value. Splitting a
// run adds one more pair, and the size can only move by two bytes at a time.
TEST(PictureEncoding, ValuesThatNeedRunsMoveInEvenStepsOnly) {
    pcx_encoder enc(picture(30, 10, 2));
    EXPECT_TRUE(enc.reaches(enc.smallest() + 2));
    EXPECT_FALSE(enc.reaches(enc.smallest() + 1));
    EXPECT_EQ(enc.encode(enc.smallest() + 4).size(), enc.smallest() + 4);
    try {
        // Inside the range but an odd number of bytes above the smallest, so encode has to throw
        // and the next line must not be reached.
        enc.encode(enc.smallest() + 3);
        ADD_FAILURE() << "odd size encoded";
    } catch (const error& e) {
        EXPECT_NE(std::string(e.what()).find("even steps"), std::string::npos) << e.what();
    }
}

// Takes the sizes just outside both ends. The message must give the range, so that whoever chose
// the size can see what would fit.
TEST(PictureEncoding, SizesOutOfReachGiveTheRange) {
    pcx_encoder enc(picture(20, 10, 1));
    for (size_t size : {enc.smallest() - 1, enc.largest() + 1}) {
        EXPECT_FALSE(enc.reaches(size));
        try {
            enc.encode(size);
            ADD_FAILURE() << size;
        } catch (const error& e) {
            std::string want = "reachable: " + std::to_string(enc.smallest()) + ".." + std::to_string(enc.largest());
            EXPECT_NE(std::string(e.what()).find(want), std::string::npos) << e.what();
        }
    }
}

namespace {

// A hand-made item around the given pixel data.
std::string raw_pcx(int w, int h, const std::string& data) {
    // The data go in unchecked, which lets the tests build broken runs. Header fields not set
    // below stay zero, among them the left and top edge.
    std::string s(128, '\0');
    s[0] = 10;
    s[1] = 5;
    s[2] = 1;
    s[3] = 8;
    // The header holds the last column and row, not the width and height, so a width of 4 is
    // stored as 3.
    put_u16(s, 8, w - 1);
    put_u16(s, 10, h - 1);
    s[65] = 1;
    put_u16(s, 66, (w + 1) & ~1);
    put_u16(s, 68, 1);
    // The marker byte and the 768 palette bytes close the item, so the marker is found 769 bytes
    // before the end whatever the length of the data.
    return s + data + '\x0C' + std::string(768, '\x11');
}

}  // namespace

TEST(PictureReading, DamagedItemsAreRefusedAtTheFault) {
    struct row {
        const char* name;
        std::string item;
        const char* fault;
        size_t at;
    };
    std::string good = raw_pcx(4, 2, "\xC4\x07\x01\x02\x03\x04");
    // Each copy gets one fault only, so the reason and offset reported can come from nothing else.
    std::string bad_maker = good, bad_bpl = good, bad_marker = good, wide = good;
    bad_maker[0] = 11;
    put_u16(bad_bpl, 66, 6);
    bad_marker[good.size() - 769] = 0;
    put_u16(wide, 8, 700);
    // The pixel data begin at offset 128, and a broken run is reported where its count stands. C6
    // asks for six pixels on a line of four, so the fault is at 128. After a sound C4 07 the next
    // fault is at 130, and with both lines filled by four bytes, a byte left over is at 132.
    const row rows[] = {
        {"short", good.substr(0, 100), "too short for a picture", 0},
        {"manufacturer", bad_maker, "manufacturer is 11, not 10", 0},
        {"bytes per line", bad_bpl, "bytes per line 6 for a width of 4", 66},
        {"palette marker", bad_marker, "no palette marker", good.size() - 769},
        {"larger than the screen", wide, "larger than the screen", 8},
        {"zero-count run", raw_pcx(4, 2, std::string("\xC0\x05\xC4\x07\xC4\x07", 6)), "a run of zero pixels", 128},
        {"run across a line end", raw_pcx(4, 2, "\xC6\x07\x01\x02"), "crosses the end of line 0", 128},
        {"data end early", raw_pcx(4, 2, "\xC4\x07"), "pixel data end after 4 of 8 pixels", 130},
        {"run without value", raw_pcx(4, 2, "\xC4\x07\xC4"), "a run without its value", 130},
        {"data left over", raw_pcx(4, 2, "\xC4\x07\xC4\x07\x07"), "1 bytes after the pixel data", 132},
    };
    pcx_picture p;
    std::string why;
    size_t at = 0;
    // The undamaged item must be read first, or the refusals below would prove nothing about the
    // damage.
    ASSERT_TRUE(read_pcx(reinterpret_cast<const uint8_t*>(good.data()), good.size(), p, why, at)) << why;
    for (const row& r : rows) {
        why.clear();
        EXPECT_FALSE(read_pcx(reinterpret_cast<const uint8_t*>(r.item.data()), r.item.size(), p, why, at)) << r.name;
        EXPECT_NE(why.find(r.fault), std::string::npos) << r.name << ": " << why;
        EXPECT_EQ(at, r.at) << r.name << ": " << why;
    }
}

// An independent decoder: Pillow reads the item and compares its pixels and
// palette with what went into the encoder.
TEST(PictureEncoding, PillowDecodesTheItemsToTheEncodersInput) {
    const char* python = "/usr/bin/python3";
    // The interpreter is looked for before it is run, and then asked to import PIL. Where either
    // is lacking the test is skipped, not failed.
    if (::access(python, X_OK) != 0 || std::system("/usr/bin/python3 -c 'import PIL' 2>/dev/null") != 0)
        GTEST_SKIP() << "no Pillow for /usr/bin/python3";
    fixture::temp_dir dir;
    std::string script = dir.file("decode.py");
    // A failed assert ends the script with a non-zero status, which is all the test looks at.
    // want.raw holds the w × h pixels with the palette right behind them, so the script cuts it at
    // w * h.
    fixture::write(script,
                   "import sys\n"
                   "from PIL import Image\n"
                   "im = Image.open(sys.argv[1]); im.load()\n"
                   "w, h = int(sys.argv[3]), int(sys.argv[4])\n"
                   "want = open(sys.argv[2], 'rb').read()\n"
                   "assert im.mode == 'P', im.mode\n"
                   "assert im.size == (w, h), im.size\n"
                   "assert im.tobytes() == want[:w * h], 'pixels differ'\n"
                   "assert bytes(im.getpalette()[:768]) == want[w * h:], 'palette differs'\n");
    for (const art::image& img : {picture(61, 40, 0), picture(130, 20, 1), picture(64, 32, 3)}) {
        pcx_encoder enc(img);
        std::string want(img.pixels.begin(), img.pixels.end());
        want.append(img.palette.begin(), img.palette.end());
        fixture::write(dir.file("want.raw"), want);
        for (size_t size : {enc.smallest(), (enc.smallest() + enc.largest()) / 2, enc.largest()}) {
            // The middle of the range may be a size the encoder cannot meet; then the next byte up
            // is taken. encode would throw if that were out of reach too.
            if (!enc.reaches(size)) size++;
            fixture::write(dir.file("item.pcx"), enc.encode(size));
            std::string cmd = std::string(python) + " " + script + " " + dir.file("item.pcx") + " " +
                              dir.file("want.raw") + " " + std::to_string(img.width) + " " +
                              std::to_string(img.height);
            // system gives 0 only if the command ran and ended with status 0, so a script that
            // could not start counts as a failure as well.
            EXPECT_EQ(std::system(cmd.c_str()), 0) << img.width << "x" << img.height << " in " << size << " bytes";
        }
    }
}
