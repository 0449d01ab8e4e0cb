// SPDX-License-Identifier: MIT
// The builder on arbitrary sources: a text source laid out, rendered and
// padded; contents.txt, extras.txt, portraits.txt and the fixed texts parsed. A source may
// be refused with the builder's error; anything else that escapes, and any
// text the builder accepts but its own checker faults, is a bug.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "builder/art/portrait_people.h"
#include "builder/common.h"
#include "builder/contents.h"
#include "builder/fixed_texts.h"
#include "builder/inspect.h"
#include "builder/layout.h"

namespace {

// Every picture entry holds something, so that the checker accepts any
// inline picture that the layout accepts.
const std::vector<uint32_t>& any_sizes() {
    static const std::vector<uint32_t> sizes = [] {
        std::vector<uint32_t> s(size_entries, 1000);
        for (int e : {120, 121, 122, 123, 163, 164, 165, 166}) s[e] = 0;
        return s;
    }();
    return sizes;
}

[[noreturn]] void disagree(const std::string& what, const std::string& item) {
    std::fprintf(stderr, "%s\nthe item (%zu bytes):\n", what.c_str(), item.size());
    std::fwrite(item.data(), 1, item.size(), stderr);
    std::fputc('\n', stderr);
    std::abort();
}

void check_item(const std::string& item) {
    auto faults = builder::check_text_item(reinterpret_cast<const uint8_t*>(item.data()), item.size(), any_sizes());
    if (!faults.empty())
        disagree("the builder laid out a text its checker faults at " + std::to_string(faults[0].first) + ": " +
                     faults[0].second,
                 item);
}

void text_source(const std::string& bytes, uint8_t pick) {
    builder::laid_text t = builder::lay_out_text("fuzz.txt", bytes);
    std::string item = builder::render_text(t);
    builder::text_room room = builder::measure_text(t);
    if (item.size() != room.natural) disagree("render and measure differ on the natural size", item);
    // Texts that would not fit the reader's buffer are for the build to refuse.
    if (item.size() >= 29999) return;
    check_item(item);
    builder::text_item_to_source(item);

    size_t span = room.largest - room.natural;
    size_t want = room.natural + (span == 0 ? 0 : pick % (span + 1));
    if (want >= 29999 || !room.reaches(want)) return;
    builder::pad_text(t, want);
    std::string padded = builder::render_text(t);
    if (padded.size() != want) disagree("padding to " + std::to_string(want) + " gave another size", padded);
    check_item(padded);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    std::string bytes(reinterpret_cast<const char*>(data + 2), size - 2);
    try {
        switch (data[0] % 9) {
        case 0:
        case 1:
        case 2:
            text_source(bytes, data[1]);
            break;
        case 3:
            builder::parse_contents("contents.txt", bytes);
            break;
        case 4:
            builder::parse_extras("extras.txt", bytes);
            break;
        case 5:
            builder::make_help_text("help.txt", bytes);
            break;
        case 6:
            builder::make_info_text("info.txt", bytes);
            break;
        case 7:
            builder::make_exit_text("exit.txt", bytes);
            break;
        case 8:
            if (data[1] & 1) {
                builder::make_credits_text("credits.txt", bytes);
            } else if (data[1] & 2) {
                // refused with a message, or read whole: nothing else
                art::portrait::sitters people;
                std::string err;
                if (!art::portrait::read_sitters("portraits.txt", bytes, people, err) && err.empty())
                    disagree("portraits.txt refused without a reason", bytes);
            } else {
                builder::make_title_line("title.txt", bytes);
            }
            break;
        }
    } catch (const builder::error&) {
        // A refused source: the message names the place; that is the point.
    }
    return 0;
}
