// SPDX-License-Identifier: MIT
// The picture decoder on hand-made items, well formed and hostile.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "content/book_data.h"
#include "content/picture.h"
#include "platform/kit.h"
#include "screen/palette.h"
#include "platform/backend.h"
#include "platform/file_source.h"
#include "platform/surface.h"
#include "tests/harness.h"
#include "views/pictures.h"

namespace {

// Items are tried as entry 203, whose size the layout fixes.
constexpr uint16_t entry_index = 203 - 120;
constexpr uint32_t item_offset = 1000;

struct pcx_item {
    uint16_t bytes_per_line = 4, ymin = 0, ymax = 1;
    std::vector<uint8_t> data;
    uint8_t palette_value = 200;
};

std::vector<uint8_t> make_item(const pcx_item& p) {
    std::vector<uint8_t> item(size_table[203], 0);
    item[0] = 10, item[1] = 5, item[2] = 1, item[3] = 8;
    auto put16 = [&](size_t at, uint16_t v) { item[at] = v & 0xFF, item[at + 1] = v >> 8; };
    put16(6, p.ymin);
    put16(8, p.bytes_per_line - 1);
    put16(10, p.ymax);
    item[65] = 1;
    put16(66, p.bytes_per_line);
    put16(68, 1);
    std::copy(p.data.begin(), p.data.end(), item.begin() + 128);
    item[item.size() - 769] = 0x0C;
    for (size_t i = item.size() - 768; i < item.size(); ++i) item[i] = p.palette_value;
    return item;
}

std::vector<uint8_t> content_with(const std::vector<uint8_t>& item, size_t file_size = 0) {
    std::vector<uint8_t> file(item_offset, 0);
    file.insert(file.end(), item.begin(), item.end());
    if (file_size) file.resize(file_size);
    return file;
}

struct call {
    int16_t x = 10, y = 20, set_palette = 1, threshold = 6, neighbour = 1, centre = 0;
    uint32_t offset = item_offset;
    uint16_t entry = entry_index;
};
call the_call;

run_result draw(const std::vector<uint8_t>& file, const call& c) {
    the_call = c;
    return run_in_folder("dump d\nkey x\n", [] {
        set_mode_640x480();
        uint8_t grey[768];
        std::memset(grey, 33, sizeof grey);
        load_palette(grey, 0, 255);
        fill_box(1, 77, 0, 0, 639, 479);  // what the screen showed before
        const call& c = the_call;
        show_picture("LUMEN#3.EXE", c.offset, c.x, c.y, c.set_palette, c.threshold, c.neighbour, c.entry, c.centre);
        read_key();
        exit_program(0);
    }, false, {{"lumen#3.exe", file}});
}

int count_not(const std::vector<uint8_t>& s, uint8_t v) {
    int n = 0;
    for (uint8_t p : s) n += p != v;
    return n;
}

TEST(Picture, PlacementRunsAndPalette) {
    pcx_item p;
    // Row 0: a literal, a run of two 0xC8 values, a literal; row 1: a run of 4.
    // A zero-count run in between draws nothing but takes its value byte.
    p.data = {7, 0xC2, 0xC8, 0xC0, 0x55, 9, 0xC4, 11};
    run_result r = draw(content_with(make_item(p)), call{});
    auto s = r.screen("d");
    const uint8_t expected[2][4] = {{7, 0xC8, 0xC8, 9}, {11, 11, 11, 11}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(pixel(s, 10 + x, 20 + y), expected[y][x]);
    EXPECT_EQ(count_not(s, 77), 8);
    auto dac = r.dac("d");
    EXPECT_EQ(dac[17], 33);       // entries 0..5 untouched
    EXPECT_EQ(dac[18], 200 / 4);  // 6..255 from the picture, divided by 4
    EXPECT_EQ(dac[767], 50);

    call no_palette;
    no_palette.set_palette = 0;
    auto dark = draw(content_with(make_item(p)), no_palette).dac("d");
    EXPECT_EQ(dark[17], 33);
    EXPECT_EQ(dark[18], 0);
}

TEST(Picture, CentringUsesBytesPerLine) {
    // An odd size loses its half pixel on the top and left: a 355-line
    // picture starts at y 63 as a 354-line one does.
    struct size_case {
        uint16_t bytes_per_line, height;
        int x0, y0;
    };
    const size_case cases[] = {{334, 354, 153, 63}, {334, 355, 153, 63}, {333, 355, 154, 63}};
    for (const size_case& k : cases) {
        pcx_item p;
        p.bytes_per_line = k.bytes_per_line;
        p.ymax = static_cast<uint16_t>(k.height - 1);
        for (int i = 0; i < k.bytes_per_line * k.height / 59 + 1; ++i) p.data.insert(p.data.end(), {0xFB, 9});
        call c;
        c.centre = 1;
        auto s = draw(content_with(make_item(p)), c).screen("d");
        int x1 = k.x0 + k.bytes_per_line - 1, y1 = k.y0 + k.height - 1;
        std::string what = std::to_string(k.bytes_per_line) + "x" + std::to_string(k.height);
        EXPECT_EQ(pixel(s, k.x0, k.y0), 9) << what;
        EXPECT_EQ(pixel(s, x1, y1), 9) << what;
        EXPECT_EQ(pixel(s, k.x0 - 1, k.y0), 77) << what;
        EXPECT_EQ(pixel(s, k.x0, k.y0 - 1), 77) << what;
        EXPECT_EQ(pixel(s, x1 + 1, y1), 77) << what;
        EXPECT_EQ(pixel(s, x1, y1 + 1), 77) << what;
    }
}

TEST(Picture, ThresholdAndNeighbourRule) {
    pcx_item p;
    p.bytes_per_line = 5;
    p.ymax = 0;
    p.data = {5, 9, 3, 0xC1, 6, 8};
    auto with_rule = draw(content_with(make_item(p)), call{}).screen("d");
    const uint8_t neighbour[5] = {77, 9, 9, 9, 8};
    for (int x = 0; x < 5; ++x) EXPECT_EQ(pixel(with_rule, 10 + x, 20), neighbour[x]) << x;

    call transparent;
    transparent.neighbour = 0;
    transparent.threshold = 0;
    p.data = {0, 9, 0, 0xC1, 0, 8};
    auto frame_like = draw(content_with(make_item(p)), transparent).screen("d");
    const uint8_t kept[5] = {77, 9, 77, 77, 8};
    for (int x = 0; x < 5; ++x) EXPECT_EQ(pixel(frame_like, 10 + x, 20), kept[x]) << x;
}

TEST(Picture, HostileItemsStayInsideTheScreenAndTheirBytes) {
    struct hostile {
        const char* what;
        pcx_item item;
        call c;
        size_t file_size;
        int changed_at_most;  // pixels other than the old screen; -1: any
        bool drawn;           // false: not even the palette was touched
    };
    auto item = [](uint16_t bpl, uint16_t ymin, uint16_t ymax, std::vector<uint8_t> data) {
        pcx_item p;
        p.bytes_per_line = bpl, p.ymin = ymin, p.ymax = ymax, p.data = std::move(data);
        return p;
    };
    call centred;
    centred.centre = 1;
    call far_away;
    far_away.offset = 100000000;
    call no_such_entry;
    no_such_entry.entry = 300;
    call empty_entry;
    empty_entry.entry = 0;  // entry 120 holds no item
    std::vector<uint8_t> long_runs(7000, 0);
    for (size_t i = 0; i + 1 < long_runs.size(); i += 2) long_runs[i] = 0xFF, long_runs[i + 1] = 100;
    const hostile cases[] = {
        {"height 0", item(4, 1, 0, {9, 9, 9, 9}), call{}, 0, 0, true},
        {"y maximum below y minimum", item(4, 5, 2, long_runs), call{}, 0, -1, true},
        {"bytes per line 0", item(0, 0, 3, {9, 9, 9, 9, 9}), call{}, 0, 4, true},
        {"bytes per line 65535", item(65535, 0, 1, long_runs), centred, 0, -1, true},
        {"a run past the last row", item(2, 0, 1, {0xFF, 9, 0xFF, 9}), call{}, 0, 4, true},
        {"data end before the rows", item(608, 0, 397, {0xFF, 9}), centred, 0, -1, true},
        {"the item behind the end of the file", item(4, 0, 1, {9}), call{}, item_offset + 500, 0, false},
        {"the offset behind the end of the file", item(4, 0, 1, {9}), far_away, 0, 0, false},
        {"no such entry", item(4, 0, 1, {9}), no_such_entry, 0, 0, false},
        {"an entry without an item", item(4, 0, 1, {9}), empty_entry, 0, 0, false},
    };
    for (const hostile& h : cases) {
        run_result r = draw(content_with(make_item(h.item), h.file_size), h.c);
        EXPECT_EQ(r.result.status, 0) << h.what;
        auto s = r.screen("d");
        ASSERT_EQ(s.size(), 640u * 480u) << h.what;
        if (h.changed_at_most >= 0) {
            EXPECT_LE(count_not(s, 77), h.changed_at_most) << h.what;
        }
        EXPECT_EQ(r.dac("d")[18], h.drawn ? 50 : 33) << h.what;
    }
}

TEST(Picture, MissingFileEndsWithItsMessage) {
    run_result r = run_in_folder("", [] {
        set_mode_640x480();
        show_picture_or_end("lumen#3.exe", 0, 0, 0, 1, 0, 0, 79, 0);
        exit_program(7);
    }, false);
    EXPECT_EQ(r.result.status, 0);
    EXPECT_EQ(r.result.console, "FILE ERROR: PICTURE FILE NOT FOUND!!!\n");
    // The decoder itself only says so; the book's views decide to end.
    r = run_in_folder("", [] {
        set_mode_640x480();
        exit_program(show_picture("lumen#3.exe", 0, 0, 0, 1, 0, 0, 79, 0) ? 1 : 7);
    }, false);
    EXPECT_EQ(r.result.status, 7);
    EXPECT_EQ(r.result.console, "");
}

// The pixel-by-pixel decoder the rows replaced, kept as the reference: one
// byte at a time, every pixel clipped, the neighbour read from the screen.
void decode_pixel_by_pixel(uint8_t* screen, const std::vector<uint8_t>& data, int32_t x0, int32_t y0,
                           uint16_t width, uint16_t height, int16_t threshold, int16_t neighbour) {
    size_t at = 0;
    auto next = [&]() { return at < data.size() ? int(data[at++]) : -1; };
    auto get = [&](int32_t px, int32_t py) {
        return px < 0 || px > 639 || py < 0 || py > 479 ? uint8_t(0) : screen[py * 640 + px];
    };
    uint32_t i = 0, j = 0;
    auto plot = [&](uint8_t v) {
        int32_t px = x0 + int32_t(j), py = y0 + int32_t(i);
        if (px < 0 || px > 639 || py < 0 || py > 479) return;
        if (int16_t(v) > threshold)
            screen[py * 640 + px] = v;
        else if (neighbour == 1)
            screen[py * 640 + px] = get(px - 1, py);
    };
    while (i < height) {
        int c = next();
        if (c < 0) break;
        if (c >= 0xC0) {
            int v = next();
            if (v < 0) break;
            for (int n = c & 0x3F; n > 0 && i < height; --n) {
                plot(uint8_t(v));
                if (++j == width) j = 0, ++i;
            }
        } else {
            plot(uint8_t(c));
            ++j;
        }
        if (j >= width) j = 0, ++i;
    }
}

// Random items in every shape the header allows, placed on, across and off
// every edge of the screen, under each rule: the rows draw exactly what the
// reference draws, over a screen that is not blank. A quarter of them hold
// no byte at or below 6 but, in half of those, one planted anywhere (the
// last byte and the last few more often): whole rows above the threshold,
// as the book's pictures have them, and a single pixel that must stop one.
TEST(Picture, RowsDrawWhatPixelByPixelDecodingDraws) {
    platform::set_backend(nullptr);
    platform::reset_state();
    ASSERT_EQ(set_mode_640x480(), 1);
    uint32_t seed = 12345;
    auto rnd = [&](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    const uint16_t widths[] = {0, 1, 2, 3, 7, 62, 63, 64, 65, 300, 607, 640, 641, 1000, 65535};
    const uint16_t heights[] = {0, 1, 2, 3, 50, 479, 480, 481, 65535};
    const int16_t places[] = {-32768, -700, -65, -1, 0, 1, 15, 300, 600, 639, 640, 32767};
    const int16_t thresholds[] = {-1, 0, 6, 100, 255, 300};
    const size_t room = size_table[203] - 897;
    std::vector<uint8_t> reference(platform::screen_bytes);
    for (int round = 0; round < 400; ++round) {
        pcx_item p;
        p.bytes_per_line = widths[rnd(sizeof widths / sizeof widths[0])];
        uint16_t height = heights[rnd(sizeof heights / sizeof heights[0])];
        p.ymin = static_cast<uint16_t>(rnd(3));
        p.ymax = static_cast<uint16_t>(p.ymin + height - 1);
        const bool high = rnd(4) == 0;
        // Up to the palette marker: make_item pads shorter data with zeros.
        size_t n = high || rnd(4) == 0 ? room : rnd(static_cast<uint32_t>(room));
        unsigned long_runs = rnd(4);  // how often a run is long, and a value low
        for (size_t k = 0; k < n; ++k) {
            unsigned kind = rnd(8);
            if (kind < 3)
                p.data.push_back(
                    static_cast<uint8_t>(0xC0 | (long_runs && rnd(long_runs + 1) == 0 ? 32 + rnd(32) : rnd(4))));
            p.data.push_back(static_cast<uint8_t>(high ? 7 + rnd(0xC0 - 7) : rnd(3) == 0 ? rnd(12) : rnd(0xC0)));
        }
        p.data.resize(std::min(p.data.size(), room));
        if (high && rnd(2) == 0 && !p.data.empty()) {
            const size_t last = p.data.size() - 1;
            unsigned where = rnd(3);
            size_t at = where == 0   ? last
                        : where == 1 ? last - rnd(std::min<uint32_t>(64, static_cast<uint32_t>(last + 1)))
                                     : rnd(static_cast<uint32_t>(last + 1));
            p.data[at] = static_cast<uint8_t>(rnd(7));
        }
        call c;
        c.x = places[rnd(sizeof places / sizeof places[0])];
        c.y = places[rnd(sizeof places / sizeof places[0])];
        c.centre = rnd(3) == 0;
        c.threshold = high && rnd(2) == 0 ? 6 : thresholds[rnd(sizeof thresholds / sizeof thresholds[0])];
        c.neighbour = static_cast<int16_t>(rnd(3));
        std::vector<uint8_t> file = content_with(make_item(p));
        platform::serve_from_memory("lumen#3.exe", file.data(), file.size());
        for (int16_t y = 0; y < 480; ++y) fill_box(1, static_cast<int16_t>(1 + y % 13), 0, y, 639, y);
        int32_t x0 = c.centre ? 320 - p.bytes_per_line / 2 : c.x, y0 = c.centre ? 240 - height / 2 : c.y;
        // What make_item leaves after the data (zeros up to the palette
        // marker) is pixel data too.
        std::vector<uint8_t> whole(file.begin() + item_offset + 128, file.begin() + item_offset + 128 + room);
        std::memcpy(reference.data(), platform::screen(), reference.size());
        decode_pixel_by_pixel(reference.data(), whole, x0, y0, p.bytes_per_line, height, c.threshold, c.neighbour);
        ASSERT_TRUE(show_picture("LUMEN#3.EXE", c.offset, c.x, c.y, 0, c.threshold, c.neighbour, c.entry, c.centre));
        size_t differ = 0, first = 0;
        for (size_t k = platform::screen_bytes; k-- > 0;)
            if (platform::screen()[k] != reference[k]) ++differ, first = k;
        ASSERT_EQ(differ, 0u) << "round " << round << ": " << p.bytes_per_line << "x" << height << " at " << c.x << ","
                              << c.y << (c.centre ? " centred" : "") << ", threshold " << c.threshold << ", neighbour "
                              << c.neighbour << ", " << p.data.size() << " bytes; first at " << first % 640 << ","
                              << first / 640;
    }
    platform::clear_memory_files();
    platform::reset_state();
}

}  // namespace
