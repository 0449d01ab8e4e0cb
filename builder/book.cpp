// SPDX-License-Identifier: MIT
#include "builder/book.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <cstring>
#include <iostream>
#include <map>
#include <sstream>

#include "builder/art/art.h"
#include "builder/art/portrait_people.h"
#include "builder/common.h"
#include "builder/contents.h"
#include "builder/distribute.h"
#include "builder/gallery.h"
#include "builder/layout.h"
#include "builder/model.h"
#include "builder/pcx.h"
#include "builder/png_io.h"
#include "content/content.h"
#include "screen/ui.h"

namespace builder {

int64_t fixed_entry_size(int entry) {
    static const std::map<int, int64_t> sizes = {
        {0, 5992},     {1, 1212},     {2, 0},        {3, 0},        {4, 0},        {5, 0},
        {6, 938},      {7, 1700},     {8, 574},      {9, 5280},     {47, 0},       {48, 0},
        {49, 0},       {50, 0},       {84, 0},       {85, 0},       {86, 0},       {87, 0},
        {116, 0},      {117, 5801},   {118, 23478},  {119, 0},      {120, 0},      {121, 0},
        {122, 0},      {123, 0},      {124, 115493}, {125, 97129},  {126, 99828},  {127, 59648},
        {160, 79508},  {161, 122095}, {162, 144446}, {163, 0},      {164, 0},      {165, 0},
        {166, 0},      {167, 128345}, {168, 167687}, {169, 157312}, {196, 100984}, {197, 119091},
        {198, 141642}, {199, 19383},  {200, 126886}, {201, 18299},  {202, 16728},  {203, 8351},
        {204, 10965},  {205, 17417},
    };
    auto it = sizes.find(entry);
    return it == sizes.end() ? -1 : it->second;
}

// ---- header -----------------------------------------------------------------

std::string make_header(const std::vector<uint32_t>& sizes, uint32_t areas_crc) {
    std::string h(content_header_size, '\0');
    std::memcpy(&h[0], content_magic, sizeof content_magic - 1);
    put_u32(h, header_version_at, content_version);
    put_u32(h, header_entries_at, static_cast<uint32_t>(sizes.size()));
    for (size_t i = 0; i < sizes.size(); i++) put_u32(h, header_sizes_at + 4 * i, sizes[i]);
    put_u32(h, header_crc_at, areas_crc);
    put_u32(h, header_self_crc_at, crc32(reinterpret_cast<const uint8_t*>(h.data()), header_self_crc_at));
    return h;
}

bool read_header(const uint8_t* d, size_t size, content_header& out, std::string& fault, size_t& fault_at) {
    auto bad = [&](size_t at, const std::string& what) {
        fault = what;
        fault_at = at;
        return false;
    };
    if (size < content_header_size) return bad(0, "too short for the header");
    if (std::memcmp(d, content_magic, sizeof content_magic - 1) != 0)
        return bad(0, "no \"LAPOZO BOOK\" header: not a content file made by lapozo-book");
    out.version = get_u32(d + header_version_at);
    if (out.version != content_version)
        return bad(header_version_at, "header format version " + std::to_string(out.version) +
                                          ", this tool reads " + std::to_string(content_version));
    if (get_u32(d + header_entries_at) != static_cast<uint32_t>(size_entries))
        return bad(header_entries_at, "the header counts " + std::to_string(get_u32(d + header_entries_at)) +
                                          " entries, not " + std::to_string(size_entries));
    if (crc32(d, header_self_crc_at) != get_u32(d + header_self_crc_at))
        return bad(header_self_crc_at, "the header's checksum does not match: the header is damaged");
    out.sizes.resize(size_entries);
    for (int i = 0; i < size_entries; i++) out.sizes[i] = get_u32(d + header_sizes_at + 4 * i);
    out.areas_crc = get_u32(d + header_crc_at);
    return true;
}

// ---- items --------------------------------------------------------------------

namespace {

struct text_item {
    std::string label;  // for messages: the source file or the placeholder
    laid_text text;
    text_room room;
    bool placeholder = false;
    std::string title;  // placeholders: the menu title
};

struct picture_item {
    std::string label;
    art::image image;
    bool placeholder = false;
};

const char placeholder_note[] = "Ez a rész még készül.";

// A text that says it is still being written, under its menu title.
laid_text placeholder_pages(const std::string& title, int pages) {
    std::string src = title + "\n\n" + placeholder_note + "\n";
    for (int k = 1; k < pages; k++) src += std::string("@page\n") + placeholder_note + "\n";
    return lay_out_text("placeholder for \"" + title + "\"", src);
}

// The placeholder with as many pages as it needs to be padded to `size`.
laid_text placeholder_text(const std::string& title, size_t size) {
    for (int pages = 1;; pages++) {
        laid_text t = placeholder_pages(title, pages);
        text_room r = measure_text(t);
        if (r.natural > size) fail(t.file + ": cannot be made as small as " + std::to_string(size) + " bytes");
        if (r.reaches(size)) return t;
    }
}

void frame_rect(art::image& img, int x1, int y1, int x2, int y2, uint8_t v) {
    for (int x = x1; x <= x2; x++) {
        img.pixels[static_cast<size_t>(y1) * img.width + x] = v;
        img.pixels[static_cast<size_t>(y2) * img.width + x] = v;
    }
    for (int y = y1; y <= y2; y++) {
        img.pixels[static_cast<size_t>(y) * img.width + x1] = v;
        img.pixels[static_cast<size_t>(y) * img.width + x2] = v;
    }
}

// A plain picture for a source that is missing or cannot be drawn: a grey
// plate with a light edge, or for the screen frame a thin line around the
// work area in the UI's text colour.
art::image placeholder_picture(int entry) {
    int w = 560, h = 380;
    if (entry >= 124 && entry <= 162) w = 300, h = 350;
    if (entry == frame_entry) w = screen_width, h = screen_height;
    if (entry == credits_entry || entry == last_entry) w = 480, h = 300;
    if (entry >= 201 && entry <= 204) w = 120, h = 128;
    art::image img;
    img.width = w;
    img.height = h;
    for (int k = 0; k < ui_colour_count; k++)
        for (int c = 0; c < 3; c++) img.palette[3 * k + c] = ui_colours_8bit[k][c];
    const uint8_t plate[3] = {72, 76, 92}, edge[3] = {150, 154, 170};
    for (int c = 0; c < 3; c++) {
        img.palette[3 * first_picture_pixel + c] = plate[c];
        img.palette[3 * (first_picture_pixel + 1) + c] = edge[c];
    }
    if (entry == frame_entry) {
        img.pixels.assign(static_cast<size_t>(w) * h, 0);
        const region line = grown(work_area, 2, 2);
        frame_rect(img, line.x1, line.y1, line.x2, line.y2, colour_text);
    } else {
        img.pixels.assign(static_cast<size_t>(w) * h, first_picture_pixel);
        frame_rect(img, 0, 0, w - 1, h - 1, first_picture_pixel + 1);
        frame_rect(img, 1, 1, w - 2, h - 2, first_picture_pixel + 1);
    }
    return img;
}

// Says, before any sharing out, how far the items miss their room, and
// which of them weigh most, so that the sources can be mended.
void room_check(const std::vector<size_range>& items, int64_t room, const std::string& what,
                const std::function<std::string(size_t)>& name) {
    int64_t low = 0, high = 0;
    for (const size_range& r : items) {
        low += r.low;
        high += r.high;
    }
    if (items.empty() || (low <= room && room <= high)) return;
    std::vector<size_t> order(items.size());
    for (size_t i = 0; i < order.size(); i++) order[i] = i;
    bool over = low > room;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return over ? items[a].low > items[b].low : items[a].high < items[b].high;
    });
    std::string list;
    for (size_t k = 0; k < order.size() && k < 5; k++)
        list += (k ? ", " : "") + name(order[k]) + " " +
                std::to_string(over ? items[order[k]].low : items[order[k]].high);
    int64_t miss = over ? low - room : room - high;
    int64_t each = (miss + static_cast<int64_t>(items.size()) - 1) / static_cast<int64_t>(items.size());
    if (over)
        fail(what + " take " + std::to_string(low) + " bytes at the least, " + std::to_string(miss) +
             " more than the " + std::to_string(room) + " they have: about " + std::to_string(each) +
             " bytes less each (the largest: " + list + ")");
    fail(what + " hold " + std::to_string(high) + " bytes at the most, " + std::to_string(miss) + " short of the " +
         std::to_string(room) + " they must fill: about " + std::to_string(each) + " bytes more each (the smallest: " +
         list + ")");
}

class book_maker {
  public:
    book_maker(const std::string& dir, const build_options& o) : dir_(dir), options_(o) {}

    built_book make();

  private:
    void placeholder(const std::string& what, const std::string& why) {
        if (options_.strict) fail(what + ": " + why + " (placeholders are refused with --strict)");
        if (options_.warnings)
            *options_.warnings << "warning: " << what << ": " << why << "; a placeholder stands in\n";
    }
    text_item load_text(const menu_entry& e);
    picture_item load_picture(int entry, const place& where, const picture_source& src, const std::string& title);

    void read_sitters(const std::vector<menu_entry>& menu);

    std::string dir_;
    build_options options_;
    art::portrait::sitters sitters_;
    art::book_context context_;
};

// The sitters' faces from portraits.txt, when the book has one; a portrait
// line it does not describe, and a sitter no line shows, are named.
void book_maker::read_sitters(const std::vector<menu_entry>& menu) {
    const std::string path = join_path(dir_, "portraits.txt");
    // a book without one is a book of made-up faces; anything else there is a fault
    const std::string why = not_a_file(path);
    const bool described = why.empty();
    if (!described && why != "missing") fail(path + ": " + why);
    if (described) {
        check_inside_folder(dir_, path, place{});
        std::string err;
        if (!art::portrait::read_sitters(path, read_file(path), sitters_, err)) fail(err);
        context_.sitters = &sitters_;
    }
    if (!options_.warnings) return;
    std::vector<bool> shown(sitters_.names.size(), false);
    for (const menu_entry& e : menu) {
        if (e.kind != line_kind::portrait || e.picture.generator != "portrait") continue;
        bool found = false;
        for (size_t i = 0; i < sitters_.names.size(); i++)
            if (sitters_.names[i] == e.title) found = shown[i] = true;
        if (!found)
            *options_.warnings << "warning: " << e.where.str() << ": " << e.title << " is not described in " << path
                               << (described ? "" : " (there is none)") << "; a face of the period stands in\n";
    }
    for (size_t i = 0; i < shown.size(); i++)
        if (!shown[i])
            *options_.warnings << "warning: " << path << ": " << sitters_.names[i]
                               << " has no @portrait line in contents.txt\n";
}

text_item book_maker::load_text(const menu_entry& e) {
    text_item t;
    std::string path = join_path(dir_, e.file);
    t.label = path;
    t.title = e.title;
    check_inside_folder(dir_, path, e.where);
    if (!file_exists(path)) {
        placeholder(e.where.str() + ": " + path, not_a_file(path));
        t.placeholder = true;
        t.text = placeholder_pages(e.title, 1);  // made again at its final size
    } else {
        t.text = lay_out_text(path, read_file(path));
        if (options_.warnings) {
            for (const std::string& w : layout_warnings(t.text)) *options_.warnings << "warning: " << w << "\n";
            // Where the make-up rules could not all be kept the pages are
            // still sound; a strict build says which rule gave way.
            if (options_.strict)
                for (const std::string& w : makeup_warnings(t.text)) *options_.warnings << "warning: " << w << "\n";
        }
    }
    t.room = measure_text(t.text);
    return t;
}

picture_item book_maker::load_picture(int entry, const place& where, const picture_source& src,
                                      const std::string& title) {
    picture_item p;
    std::string why;
    if (!src.png.empty()) {
        std::string path = join_path(dir_, src.png);
        p.label = path;
        check_inside_folder(dir_, path, where);
        if (file_exists(path))
            p.image = read_png(path);
        else
            why = not_a_file(path);
    } else {
        p.label = "@" + src.generator;
        std::string err;
        try {
            if (!art::generate(src.generator, src.params, title, p.image, err, context_))
                why = err.empty() ? "failed" : err;
        } catch (const std::exception& x) {
            why = std::string("failed: ") + x.what();
        }
    }
    if (why.empty()) {
        const art::image& im = p.image;
        // Centred on the screen, a picture shown in the work area stays
        // inside it: the largest even sizes that do.
        bool shown_in_work_area = (entry >= 124 && entry <= 198) || entry == 200;
        auto room = [](int centre, int low, int high) { return 2 * std::min(centre - low, high + 1 - centre); };
        int wmax = shown_in_work_area ? room(screen_width / 2, work_area.x1, work_area.x2) : screen_width;
        int hmax = shown_in_work_area ? room(screen_height / 2, work_area.y1, work_area.y2) : screen_height;
        if (im.width < 1 || im.height < 1 || im.pixels.size() != static_cast<size_t>(im.width) * im.height)
            why = "gave a malformed picture (" + std::to_string(im.width) + "x" + std::to_string(im.height) + ", " +
                  std::to_string(im.pixels.size()) + " pixels)";
        else if (im.width > wmax || im.height > hmax)
            why = std::to_string(im.width) + "x" + std::to_string(im.height) + " is larger than " +
                  std::to_string(wmax) + "x" + std::to_string(hmax);
        else
            return p;
        // A picture that came but is unusable is the source's fault.
        if (!src.png.empty()) fail(p.label + ": " + why);
    }
    placeholder(where.str() + ": entry " + std::to_string(entry) + ", " + p.label, why);
    p.image = placeholder_picture(entry);
    p.placeholder = true;
    return p;
}

built_book book_maker::make() {
    built_book book;
    std::string contents_path = join_path(dir_, "contents.txt");
    check_inside_folder(dir_, contents_path, place{});
    std::vector<menu_entry> menu = read_contents(contents_path);
    std::string extras_path = join_path(dir_, "extras.txt");
    check_inside_folder(dir_, extras_path, place{});
    std::vector<extra_picture> extras = parse_extras(extras_path, read_file(extras_path));
    book.fixed = read_fixed_texts(join_path(dir_, "fixed"), dir_);
    for (const menu_entry& e : menu) book.menu_lines.push_back(e.bytes);
    book.sizes.assign(size_entries, 0);
    read_sitters(menu);

    // Texts: entries 0..119 belong to menu lines 0..119.
    std::vector<text_item> texts(first_picture_entry);
    std::vector<size_t> free_texts;
    std::vector<size_range> text_ranges;
    int64_t text_room_left = text_area_bytes;
    for (int n = 0; n < first_picture_entry; n++) {
        const menu_entry& e = menu[n];
        if (e.kind == line_kind::heading) continue;
        texts[n] = load_text(e);
        text_item& t = texts[n];
        if (t.placeholder) book.text_placeholders++;
        // The reader's tests count on the small lexicon's 21 pages.
        if (n == 118 && !t.placeholder && t.text.pages.size() != 21) {
            std::string why = std::to_string(t.text.pages.size()) + " pages; the small lexicon has 21";
            if (options_.strict) fail(t.label + ": " + why);
            if (options_.warnings) *options_.warnings << "warning: " << t.label << ": " << why << "\n";
        }
        int64_t want = fixed_entry_size(n);
        if (want >= 0) {
            text_room_left -= want;
            if (t.placeholder)
                t.text = placeholder_text(t.title, want);
            else
                pad_text(t.text, want);
            book.sizes[n] = static_cast<uint32_t>(want);
            continue;
        }
        size_range r;
        r.low = std::max<int64_t>(article_min, t.room.natural);
        r.high = t.placeholder ? article_max : std::min<int64_t>(article_max, t.room.largest);
        if (t.room.natural > static_cast<size_t>(article_max))
            fail(t.label + ": " + std::to_string(t.room.natural) + " bytes after layout; an article has at most " +
                 std::to_string(article_max));
        if (r.high < r.low)
            fail(t.label + ": its " + std::to_string(t.text.pages.size()) + " pages hold at most " +
                 std::to_string(t.room.largest) + " bytes, but an article has at least " +
                 std::to_string(article_min) + "; write more");
        free_texts.push_back(n);
        text_ranges.push_back(r);
    }
    room_check(text_ranges, text_room_left, "the articles", [&](size_t i) { return texts[free_texts[i]].label; });
    std::vector<int64_t> text_sizes =
        water_fill(text_ranges, text_room_left, "the articles", [&](size_t i, int64_t s) {
            const text_item& t = texts[free_texts[i]];
            return t.placeholder || t.room.reaches(static_cast<size_t>(s));
        });
    for (size_t i = 0; i < free_texts.size(); i++) {
        text_item& t = texts[free_texts[i]];
        size_t s = static_cast<size_t>(text_sizes[i]);
        if (t.placeholder)
            t.text = placeholder_text(t.title, s);
        else
            pad_text(t.text, s);
        book.sizes[free_texts[i]] = static_cast<uint32_t>(s);
    }
    for (int n = 0; n < first_picture_entry; n++)
        if (menu[n].kind != line_kind::heading) {
            if (texts[n].placeholder) pad_text(texts[n].text, book.sizes[n]);
            if (book.sizes[n] + 1 > static_cast<uint32_t>(text_buffer_size))
                fail(texts[n].label + ": " + std::to_string(book.sizes[n]) +
                     " bytes do not fit the reader's text buffer");
        }

    // Pictures: menu line m >= 120 shows entry m + 1; extras name theirs.
    std::vector<picture_item> pictures(size_entries);
    std::vector<bool> has_picture(size_entries, false);
    for (int m = first_picture_entry; m < menu_line_count; m++) {
        const menu_entry& e = menu[m];
        if (e.kind != line_kind::portrait && e.kind != line_kind::picture) continue;
        pictures[m + 1] = load_picture(m + 1, e.where, e.picture, e.title);
        has_picture[m + 1] = true;
    }
    for (const extra_picture& x : extras) {
        pictures[x.entry] = load_picture(x.entry, x.where, x.picture, "");
        has_picture[x.entry] = true;
    }
    std::vector<numbered_picture> plates;
    for (int k = first_picture_entry; k <= last_portrait_entry; k++)
        if (has_picture[k]) plates.push_back({k, &pictures[k].image});
    if (!plates.empty()) book.portrait_sheet = portrait_sheet(plates);
    std::vector<pcx_encoder> encoders;
    encoders.reserve(size_entries);
    std::vector<int> encoder_of(size_entries, -1);
    for (int k = first_picture_entry; k < size_entries; k++) {
        if (!has_picture[k]) continue;
        if (pictures[k].placeholder) book.picture_placeholders++;
        encoder_of[k] = static_cast<int>(encoders.size());
        encoders.emplace_back(pictures[k].image);
    }
    // The reader's offsets of the last portrait and of the screen frame cut
    // the picture area in parts; each part shares out its own room.
    struct picture_group {
        int first, end;  // entries first..end-1
        int64_t room;
        const char* what;
    };
    const picture_group groups[] = {
        {first_picture_entry, last_portrait_entry, last_portrait_offset - picture_area_base, "the portraits"},
        {last_portrait_entry, frame_entry, frame_offset - last_portrait_offset, "the illustrations"},
        {frame_entry, size_entries, content_file_size - frame_offset, "the screen pictures"},
    };
    for (const picture_group& g : groups) {
        std::vector<size_t> free_pictures;
        std::vector<size_range> picture_ranges;
        int64_t room_left = g.room;
        for (int k = g.first; k < g.end; k++) {
            if (!has_picture[k]) continue;
            const pcx_encoder& enc = encoders[encoder_of[k]];
            std::string name = "entry " + std::to_string(k) + " (" + pictures[k].label + ")";
            int64_t want = fixed_entry_size(k);
            if (want >= 0) {
                if (!enc.reaches(static_cast<size_t>(want)))
                    fail(name + ": must be exactly " + std::to_string(want) + " bytes, but its encoding reaches " +
                         std::to_string(enc.smallest()) + ".." + std::to_string(enc.largest()) +
                         (want % 2 != static_cast<int64_t>(enc.smallest() % 2) ? " in even steps" : ""));
                book.sizes[k] = static_cast<uint32_t>(want);
                room_left -= want;
                continue;
            }
            bool portrait = k <= last_portrait_entry;
            int64_t lo = portrait ? portrait_min : illustration_min, hi = portrait ? portrait_max : illustration_max;
            size_range r{std::max<int64_t>(lo, enc.smallest()), std::min<int64_t>(hi, enc.largest())};
            if (r.low > r.high)
                fail(name + ": its encoding reaches " + std::to_string(enc.smallest()) + ".." +
                     std::to_string(enc.largest()) + " bytes, outside the " + std::to_string(lo) + ".." +
                     std::to_string(hi) + " a " + (portrait ? "portrait" : "picture") + " may have");
            free_pictures.push_back(static_cast<size_t>(k));
            picture_ranges.push_back(r);
        }
        if (free_pictures.empty()) {
            if (room_left != 0)
                fail(std::string(g.what) + ": their fixed sizes miss their room by " + std::to_string(room_left) +
                     " bytes");
            continue;
        }
        room_check(picture_ranges, room_left, g.what, [&](size_t i) { return pictures[free_pictures[i]].label; });
        std::vector<int64_t> picture_sizes = water_fill(picture_ranges, room_left, g.what, [&](size_t i, int64_t s) {
            return encoders[encoder_of[free_pictures[i]]].reaches(static_cast<size_t>(s));
        });
        for (size_t i = 0; i < free_pictures.size(); i++)
            book.sizes[free_pictures[i]] = static_cast<uint32_t>(picture_sizes[i]);
    }

    // The content file: header, zeros, then both areas back to back.
    std::string areas;
    areas.reserve(content_file_size - text_area_base);
    for (int n = 0; n < first_picture_entry; n++) {
        if (menu[n].kind == line_kind::heading) continue;
        std::string bytes = render_text(texts[n].text);
        if (bytes.size() != book.sizes[n]) fail(texts[n].label + ": internal: padded to the wrong size");
        areas += bytes;
    }
    if (areas.size() != text_area_bytes) fail("internal: the text area is " + std::to_string(areas.size()) + " bytes");
    for (int k = first_picture_entry; k < size_entries; k++)
        if (has_picture[k]) areas += encoders[encoder_of[k]].encode(book.sizes[k]);
    if (areas.size() != content_file_size - text_area_base)
        fail("internal: the content is " + std::to_string(areas.size()) + " bytes");
    book.menu = menu;
    for (int n = 0; n < first_picture_entry; n++) book.texts.push_back(texts[n].text);
    uint32_t crc = crc32(reinterpret_cast<const uint8_t*>(areas.data()), areas.size());
    book.content = make_header(book.sizes, crc);
    book.content.resize(text_area_base, '\0');
    book.content += areas;
    return book;
}

}  // namespace

// ---- C++ ----------------------------------------------------------------------

std::string c_string(const std::string& bytes, bool utf8) {
    std::string out = "\"";
    for (unsigned char b : bytes) {
        if (b == '"' || b == '\\' || b == '?' || b < 0x20 || b == 0x7F || (b > 0x7F && !utf8)) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\%03o", b);
            out += esc;
        } else {
            out += static_cast<char>(b);
        }
    }
    return out + "\"";
}

namespace {

// A comment showing a block's line as text; nothing in it may end the
// comment line early or join the next line to it.
std::string c_comment(const std::string& bytes) {
    std::string s = bytes_to_utf8(bytes);
    std::string out;
    for (char c : s) out += (c == '\\' || c == '\r' || c == '\n') ? '/' : c;
    return out;
}

std::string c_bytes(const std::string& block) {
    std::ostringstream out;
    size_t start = 0;
    while (start < block.size()) {
        size_t end = block.find('\n', start);
        end = end == std::string::npos ? block.size() : end + 1;
        std::string line = block.substr(start, end - start);
        std::string shown = line;
        while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\0' || shown.back() == ' '))
            shown.pop_back();
        if (!shown.empty()) out << "    // " << c_comment(shown) << "\n";
        for (size_t i = 0; i < line.size(); i += 16) {
            out << "   ";
            for (size_t k = i; k < line.size() && k < i + 16; k++) {
                char hex[8];
                std::snprintf(hex, sizeof hex, " 0x%02X,", static_cast<unsigned char>(line[k]));
                out << hex;
            }
            out << "\n";
        }
        start = end;
    }
    return out.str();
}

}  // namespace

built_book build_book(const std::string& book_dir, const build_options& options) {
    return book_maker(book_dir, options).make();
}

std::string make_book_data(const built_book& book) {
    std::ostringstream out;
    out << "// Made by lapozo-bookgen from the book's sources (book/); do not edit.\n"
           "#include \"content/book_data.h\"\n\n";
    out << "const uint32_t size_table[size_entries + 1] = {\n";
    for (size_t i = 0; i < book.sizes.size(); i += 8) {
        out << "   ";
        for (size_t k = i; k < i + 8 && k < book.sizes.size(); k++) out << " " << book.sizes[k] << ",";
        out << "  // " << i << "\n";
    }
    out << "    0,\n};\n\n";
    out << "const char* const menu_lines[menu_line_count] = {\n";
    for (size_t i = 0; i < book.menu_lines.size(); i++)
        out << "    " << c_string(book.menu_lines[i]) << ",  // " << i << "\n";
    out << "};\n\n";
    out << "const uint8_t help_text[help_text_size] = {\n" << c_bytes(book.fixed.help) << "};\n\n";
    out << "const uint8_t info_text[info_text_size] = {\n" << c_bytes(book.fixed.info) << "};\n\n";
    out << "const uint8_t exit_text[exit_text_size] = {\n" << c_bytes(book.fixed.exit) << "};\n\n";
    out << "const char* const credits_text[credits_line_count] = {\n";
    for (const std::string& l : book.fixed.credits) out << "    " << c_string(l) << ",\n";
    out << "};\n\n";
    out << "const char title_line[] = " << c_string(book.fixed.title) << ";\n";
    return out.str();
}

void write_book(const built_book& book, const std::string& out_dir, const std::string& data_cpp) {
    edition_model model = make_model(book);
    struct stat st;
    if (::stat(out_dir.c_str(), &st) != 0 && ::mkdir(out_dir.c_str(), 0777) != 0)
        fail(out_dir + ": the output folder cannot be made");
    write_file_if_changed(join_path(out_dir, content_file_name), book.content);
    write_file_if_changed(data_cpp, make_book_data(book));
    if (!book.portrait_sheet.pixels.empty())
        write_file_if_changed(join_path(out_dir, portrait_sheet_name), encode_png(book.portrait_sheet));
    write_model(model, out_dir, data_cpp);
}

}  // namespace builder
