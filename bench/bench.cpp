// SPDX-License-Identifier: MIT
// Drawing costs on the in-memory screen, each beside a reference that does
// the same work without the kit: a full article page glyph by glyph, a
// portrait and a full-size illustration through show_picture (beside a tight
// decode into memory), and the article reader from a next-page key to the
// palette load that reveals the new page, and to its next rest with and
// without a backend that takes the page's description. bench/run prints
// them with their targets.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "content/book_data.h"
#include "content/content.h"
#include "content/layout.h"
#include "content/picture.h"
#include "platform/backend.h"
#include "platform/describe.h"
#include "platform/kit.h"
#include "platform/surface.h"
#include "screen/input.h"
#include "screen/palette.h"
#include "screen/text.h"
#include "views/reader.h"

namespace {

const std::string content_path = std::string(LAPOZO_BOOK_DIR) + "/lumen#3.exe";

const std::vector<uint8_t>& content() {
    static const std::vector<uint8_t> bytes = [] {
        std::vector<uint8_t> b(content_file_size);
        FILE* f = std::fopen(content_path.c_str(), "rb");
        if (!f || std::fread(b.data(), 1, b.size(), f) != b.size()) {
            std::fprintf(stderr, "no built book at %s\n", content_path.c_str());
            std::exit(2);
        }
        std::fclose(f);
        return b;
    }();
    return bytes;
}

// The name show_picture is given, as the reader gives it: the bare file
// name, looked up in the working folder, which is the book's.
const char* picture_file() {
    static const bool there = chdir(LAPOZO_BOOK_DIR) == 0;
    if (!there) {
        std::fprintf(stderr, "no book folder at %s\n", LAPOZO_BOOK_DIR);
        std::exit(2);
    }
    return content_file_name;
}

uint32_t offset_of(int k) {
    return k < first_picture_entry ? text_item_offset(static_cast<int16_t>(k))
                                   : picture_item_offset(static_cast<int16_t>(k));
}
unsigned le16(const uint8_t* p) { return p[0] | p[1] << 8; }
unsigned width_of(int k) { return le16(&content()[offset_of(k) + 66]); }
unsigned height_of(int k) {
    const uint8_t* h = &content()[offset_of(k)];
    return (le16(h + 10) - le16(h + 6) + 1) & 0xFFFF;
}

// The portrait nearest to 334x354 in size, and the illustration with the
// most pixels.
int portrait_entry() {
    int best = 124;
    long best_d = 1L << 40;
    for (int k = 124; k <= 162; ++k) {
        if (!size_table[k]) continue;
        long d = std::labs(long(width_of(k)) - 334) + std::labs(long(height_of(k)) - 354);
        if (d < best_d) best = k, best_d = d;
    }
    return best;
}
int illustration_entry() {
    int best = 167;
    for (int k = 167; k <= 198; ++k)
        if (size_table[k] && width_of(k) * height_of(k) > width_of(best) * height_of(best)) best = k;
    return best;
}

alignas(64) uint8_t frame[480][640];

// ---- a full article page ------------------------------------------------------

// 24 lines of 76 drawable bytes taken from the small lexicon, so the glyph
// mix (and with it the share of set pixels) is the book's own.
const std::vector<uint8_t>& page_bytes() {
    static const std::vector<uint8_t> page = [] {
        std::vector<uint8_t> out;
        const uint8_t* t = &content()[offset_of(118)];
        for (uint32_t i = 0; i < size_table[118] && out.size() < 24 * 76; ++i) {
            uint8_t b = t[i];
            if (b == 0xFA) ++i;
            if (b < 0x20 || b == 0xEF || b == 0xF4 || b == 0xF5 || b == 0xFA) continue;
            out.push_back(b);
        }
        return out;
    }();
    return page;
}

void BM_article_page(benchmark::State& state) {
    set_mode_640x480();
    const std::vector<uint8_t>& page = page_bytes();
    for (auto _ : state) {
        for (int r = 0; r < 24; ++r)
            for (int c = 0; c < 76; ++c)
                draw_glyph(page[r * 76 + c], static_cast<int16_t>(15 + 8 * c), static_cast<int16_t>(40 + 16 * r),
                           4, -1);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_article_page);

// The same glyph pixels written straight into a frame buffer, the tightest
// way we know: a glyph row's 8 pixels blended in one 8-byte write, its mask
// from a table of the bits spread to bytes.
void BM_article_page_direct(benchmark::State& state) {
    const std::vector<uint8_t>& page = page_bytes();
    static uint64_t spread[256];
    for (int v = 0; v < 256; ++v) {
        uint8_t bytes[8];
        for (int k = 0; k < 8; ++k) bytes[k] = v & (0x80 >> k) ? 0xFF : 0;
        std::memcpy(&spread[v], bytes, 8);
    }
    const uint64_t ink = 0x0404040404040404ull;
    for (auto _ : state) {
        for (int r = 0; r < 24; ++r)
            for (int c = 0; c < 76; ++c) {
                const uint8_t* rows = font_table + 16 * page[r * 76 + c];
                int x = 15 + 8 * c, y = 40 + 16 * r;
                for (int i = 0; i < 16; ++i) {
                    if (!rows[i]) continue;
                    uint8_t* p = &frame[y + i][x];
                    uint64_t m = spread[rows[i]], v;
                    std::memcpy(&v, p, 8);
                    v = (v & ~m) | (ink & m);
                    std::memcpy(p, &v, 8);
                }
            }
        benchmark::DoNotOptimize(frame);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_article_page_direct);

// ---- pictures -----------------------------------------------------------------

void BM_show_picture(benchmark::State& state) {
    int k = static_cast<int>(state.range(0)) == 0 ? portrait_entry() : illustration_entry();
    set_mode_640x480();
    uint32_t offset = offset_of(k);
    for (auto _ : state) {
        show_picture(picture_file(), offset, 15, 40, 1, 6, 1, static_cast<uint16_t>(k - first_picture_entry), 1);
        benchmark::ClobberMemory();
    }
    state.SetLabel("entry " + std::to_string(k) + ", " + std::to_string(width_of(k)) + "x" +
                   std::to_string(height_of(k)) + ", " + std::to_string(size_table[k]) + " bytes");
}
BENCHMARK(BM_show_picture)->Arg(0)->Arg(1)->ArgName("illustration");

// The limit: a tight run-length decode of the item's pixel data, already in
// memory, into a picture buffer of its own. A literal is one store; a run
// is stored 8 bytes at a time past its end, into room that the next ones
// overwrite (one store for the short runs of dithered pictures). No rules,
// no clipping, no file reads: what show_picture does beyond this is its
// share of the cost. Kept apart from the program's own loop on purpose: a
// reference that moved with the program would hide a slower decoder. A
// function of its own that starts on a 64-byte boundary, as the program's
// decoding loop does: where a hot loop of a few dozen bytes falls against
// the fetch blocks moves its time by a quarter, and that is not what the
// two are compared for.
__attribute__((noinline, aligned(64))) uint8_t* decode_tight(const uint8_t*& data, const uint8_t* last, uint8_t* out,
                                                             uint8_t* const full) {
    const uint8_t* p = data;
    while (p < last && out < full) {
        unsigned c = *p++;
        if (c < 0xC0) {
            *out++ = static_cast<uint8_t>(c);
            continue;
        }
        uint64_t v8 = *p++ * 0x0101010101010101ull;
        std::memcpy(out, &v8, 8);
        if (c > 0xC0 + 8)
            for (int s = 8; s < 64; s += 8) std::memcpy(out + s, &v8, 8);
        out += c & 0x3Fu;
    }
    data = p;
    return out;
}

// The same work as show_picture without its rules, done plainly: the item
// read from the content file in one pread (on a descriptor kept open), its
// pixel data decoded a band at a time by decode_tight, each row copied into
// a frame buffer where show_picture puts it. The limit for everything that
// show_picture must do (get the bytes, decode them, put the pixels on a
// screen), where decode_tight alone is the limit for the decoding.
struct plain_picture {
    int fd = -1;
    std::vector<uint8_t> item, band;
    plain_picture() : fd(open(content_path.c_str(), O_RDONLY)) {}
    ~plain_picture() {
        if (fd >= 0) close(fd);
    }
    void show(uint32_t offset, uint32_t size, unsigned w, unsigned h, unsigned x0, unsigned y0) {
        item.resize(size);
        if (pread(fd, item.data(), size, offset) != static_cast<ssize_t>(size)) std::abort();
        const uint8_t* p = item.data() + 128;
        const uint8_t* last = item.data() + size - 769 - 1;
        const unsigned rows = std::max(1u, 16384 / w), whole = rows * w;
        band.resize(whole + 128);
        uint8_t* out = band.data();
        for (unsigned y = 0; y < h;) {
            out = decode_tight(p, last, out, band.data() + whole);
            unsigned done = static_cast<unsigned>(out - band.data()) / w;
            for (unsigned r = 0; r < std::min(done, rows) && y < h; ++r, ++y)
                std::memcpy(&frame[y0 + y][x0], band.data() + size_t(r) * w, w);
            if (p >= last) break;
            size_t over = static_cast<size_t>(out - (band.data() + whole));
            std::memmove(band.data(), band.data() + whole, 64);
            out = band.data() + over;
        }
    }
};

// show_picture and its limits side by side: one call of each in every
// iteration, each timed on its own, so that all meet the same bursts of a
// shared machine's load and the ratios of the medians hold better than
// figures measured minutes apart.
void BM_show_picture_beside_limits(benchmark::State& state) {
    int k = static_cast<int>(state.range(0)) == 0 ? portrait_entry() : illustration_entry();
    set_mode_640x480();
    uint32_t offset = offset_of(k);
    const uint8_t* data = &content()[offset] + 128;
    const size_t n = size_table[k] - 897;
    const unsigned w = width_of(k), h = height_of(k);
    static std::vector<uint8_t> picture;
    picture.assign(size_t(w) * h + 64, 0);
    static plain_picture plain;
    std::vector<double> shown, tight, plainly, to_tight, to_plain;
    using clock = std::chrono::steady_clock;
    for (auto _ : state) {
        clock::time_point t0 = clock::now();
        show_picture(picture_file(), offset, 15, 40, 1, 6, 1, static_cast<uint16_t>(k - first_picture_entry), 1);
        benchmark::ClobberMemory();
        clock::time_point t1 = clock::now();
        const uint8_t* p = data;
        // A run's value byte is always there; the last byte is a literal.
        uint8_t* out = decode_tight(p, data + n - 1, picture.data(), picture.data() + size_t(w) * h);
        if (p == data + n - 1 && *p < 0xC0) *out = *p;
        benchmark::DoNotOptimize(picture.data());
        benchmark::ClobberMemory();
        clock::time_point t2 = clock::now();
        plain.show(offset, size_table[k], w, h, 320 - w / 2, 240 - h / 2);
        benchmark::DoNotOptimize(frame);
        benchmark::ClobberMemory();
        clock::time_point t3 = clock::now();
        shown.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        tight.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
        plainly.push_back(std::chrono::duration<double, std::milli>(t3 - t2).count());
        to_tight.push_back(shown.back() / tight.back());
        to_plain.push_back(shown.back() / plainly.back());
    }
    auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    state.counters["show_ms"] = median(shown);
    state.counters["tight_ms"] = median(tight);
    state.counters["plain_ms"] = median(plainly);
    // The ratios of one iteration's calls, whose times meet the same clock:
    // the host's clock moves between speeds half again apart, and medians of
    // times taken across such a change compare calls made at either.
    state.counters["show_to_tight"] = median(to_tight);
    state.counters["show_to_plain"] = median(to_plain);
    state.SetLabel("entry " + std::to_string(k) + ", " + std::to_string(w) + "x" + std::to_string(h) + ", " +
                   std::to_string(size_table[k]) + " bytes");
}
BENCHMARK(BM_show_picture_beside_limits)->Arg(0)->Arg(1)->ArgName("illustration");

// ---- key to visible page --------------------------------------------------------

// A backend that, whenever the reader waits, gives it a next-page key and
// notes the time, and takes the time again at the palette load that brings
// back the text colours: the moment the whole new page shows.

class pager final : public platform::backend {
public:
    pager(int keys, int pages, bool describing = false)
        : keys_left_(keys), last_page_(pages - 1), describing_(describing) {}
    std::vector<double> seconds;
    // From the key to the rest after the page: where a window shows it.
    std::vector<double> to_rest;
    size_t described_bytes = 0;

    // Described as the web page takes it: the JSON holds the text form and
    // the sentences as well, the most any backend makes of a description.
    bool wants_descriptions() override { return describing_; }
    void describe(const screen_description& d) override { described_bytes += platform::description_json(d).size(); }

    int16_t identify_adapter() override { return 16; }
    bool enter_graphics() override { return true; }
    void enter_text() override {}
    void palette_loaded() override {
        if (timing_ && platform::dac()[3 * 4] == 31) {
            seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0_).count());
            timing_ = false;
        }
    }
    void after_poll(platform::poll_kind) override {}
    void rest() override { give(); }
    bool wait_for_key() override {
        give();
        return true;
    }
    void console(const uint8_t*, size_t) override {}
    void delay(uint16_t) override {}

private:
    void give() {
        if (timed_) to_rest.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0_).count());
        timed_ = false;
        if (keys_left_ == 0) platform::end_program(0);
        // Down through the lexicon's pages, Home (not timed) at its end.
        static const uint8_t down[2] = {0, 80}, home[2] = {0, 71};
        bool last = page_ == last_page_;
        platform::feed_keys(last ? home : down, 2);
        page_ = last ? 0 : page_ + 1;
        if (!last) {
            --keys_left_;
            timing_ = timed_ = true;
            t0_ = std::chrono::steady_clock::now();
        }
    }

    int keys_left_;
    int last_page_;
    bool describing_;
    int page_ = 0;
    bool timing_ = false, timed_ = false;
    std::chrono::steady_clock::time_point t0_;
};

std::vector<uint8_t> lexicon;

// The small lexicon as the contents opens it (line 118), so that its pages
// are described with their words.
void read_lexicon() {
    set_mode_640x480();
    set_ui_palette();
    mouse_present = mouse_reset();
    mouse_set_x_range(0, 630);
    mouse_set_y_range(0, 460);
    read_article_at(lexicon.data(), static_cast<uint16_t>(lexicon.size()), 15, 40, 118, 1);
}

// Pages through the lexicon under the pager; its timings.
void page_lexicon(pager& p) {
    const uint8_t* t = &content()[offset_of(118)];
    lexicon.assign(t, t + size_table[118] + 1);
    platform::reset_state();
    platform::set_backend(&p);
    platform::run_program(read_lexicon);
    platform::set_backend(nullptr);
}

int lexicon_pages() {
    const uint8_t* t = &content()[offset_of(118)];
    return 1 + static_cast<int>(std::count(t, t + size_table[118] + 1, uint8_t(0xEF)));
}

double median_of(std::vector<double> s) {
    std::sort(s.begin(), s.end());
    return s.empty() ? 0 : s[s.size() / 2];
}

void BM_key_to_page(benchmark::State& state) {
    pager p(static_cast<int>(state.max_iterations), lexicon_pages());
    page_lexicon(p);
    size_t i = 0;
    for (auto _ : state) state.SetIterationTime(i < p.seconds.size() ? p.seconds[i++] : 0);
    if (!p.seconds.empty()) state.counters["median_ms"] = median_of(p.seconds) * 1e3;
}
BENCHMARK(BM_key_to_page)->UseManualTime()->Iterations(400);

// The key to the rest after the page, which is when a window shows it:
// without a backend that takes descriptions, and with one, in turns of a
// few pages each so that both meet the same speeds of the host's clock.
void BM_key_to_rest(benchmark::State& state) {
    std::vector<double> plain, described;
    size_t bytes = 0;
    for (int round = 0; round < 20; ++round)
        for (bool describing : {false, true}) {
            pager p(20, lexicon_pages(), describing);
            page_lexicon(p);
            std::vector<double>& to = describing ? described : plain;
            to.insert(to.end(), p.to_rest.begin(), p.to_rest.end());
            bytes += p.described_bytes;
        }
    size_t i = 0;
    for (auto _ : state) state.SetIterationTime(i < described.size() ? described[i++] : 0);
    state.counters["plain_ms"] = median_of(plain) * 1e3;
    state.counters["described_ms"] = median_of(described) * 1e3;
    state.SetLabel(std::to_string(bytes / (described.empty() ? 1 : described.size())) + " bytes of JSON a page");
}
BENCHMARK(BM_key_to_rest)->UseManualTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
