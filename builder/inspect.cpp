// SPDX-License-Identifier: MIT
#include "builder/inspect.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <ostream>
#include <sstream>

#include "builder/book.h"
#include "builder/common.h"
#include "builder/contents.h"
#include "builder/layout.h"
#include "builder/pcx.h"
#include "builder/png_io.h"
#include "content/content.h"
#include "platform/encoding.h"

namespace builder {

namespace {

// Checks a finished content file against the reader's fixed layout and turns its items back into
// editable sources. The checks gather messages instead of stopping, first on the size table, then
// on the header and at last on each item. Unpacking takes the same walk over the items, with texts
// written in source form and pictures as PNG. Both find an item only by adding up the sizes before
// it, starting anew at the first picture. Apart from these, a streaming writer turns exported text
// into UTF-8 and keeps its state from one piece of input to the next.
constexpr int faults_per_item = 4;

std::string hex(unsigned v) {
    char s[8];
    std::snprintf(s, sizeof s, "0x%02X", v);
    return s;
}

// The entries that hold no item of their own: check_content reports any of them whose size is not
// zero.
bool is_heading_entry(int e) {
    return (e >= 2 && e <= 5) || (e >= 47 && e <= 50) || (e >= 84 && e <= 87) || e == 116 || e == 119 ||
           (e >= 120 && e <= 123) || (e >= 163 && e <= 166);
}

// The title line: centring spaces, 0xF4, the title, 0xF5, padding spaces.
void check_title(const uint8_t* d, size_t end, std::vector<std::pair<size_t, std::string>>& out) {
    size_t i = 0;
    while (i < end && d[i] == ' ') i++;
    size_t lead = i;
    if (i >= end || d[i] != byte_highlight_on) {
        out.emplace_back(i, "the title line does not highlight its title");
        return;
    }
    size_t close = i + 1;
    while (close < end && d[close] != byte_highlight_off) close++;
    // An empty title, with the closing byte right after the opening one, is reported in the same
    // way as one that is never closed.
    if (close >= end || close == i + 1) {
        out.emplace_back(i, "the title's highlight is not closed on its line");
        return;
    }
    size_t len = close - i - 1;
    for (size_t k = close + 1; k < end; k++)
        if (d[k] != ' ') {
            out.emplace_back(k, "the title line goes on after the title");
            return;
        }
    // The two highlight bytes do not count as columns. The division rounds down, so 7 spare
    // columns put 3 spaces in front. A title wider than the line is left to the width check, since
    // the unsigned subtraction would wrap round.
    if (len <= static_cast<size_t>(text_columns) && lead != (text_columns - len) / 2)
        out.emplace_back(0, "the title is not centred (" + std::to_string(lead) + " spaces before " +
                                std::to_string(len) + " characters)");
}

}  // namespace

// Walks the item once, keeping the page, line, width and highlight state as it goes. Offsets in
// the result count from the item's start; check_content adds the item's place in the file.
std::vector<std::pair<size_t, std::string>> check_text_item(const uint8_t* d, size_t n,
                                                            const std::vector<uint32_t>& sizes) {
    std::vector<std::pair<size_t, std::string>> out;
    if (n + 1 > static_cast<size_t>(text_buffer_size))
        out.emplace_back(0, std::to_string(n) + " bytes do not fit the reader's text buffer with one more");
    size_t title_end = 0;
    while (title_end < n && d[title_end] != '\r' && d[title_end] != '\n') title_end++;
    check_title(d, title_end, out);

    bool on = false;
    int page = 1, line = 0, width = 0;
    size_t line_start = 0;
    // Keeps an overlong page to one message, however many lines it has too many; a page break
    // clears it.
    bool page_reported = false;
    // Closes a line at its CR LF or at the item's end. The highlight is cleared after the report,
    // so one left open gives a single fault and not another on every line that follows.
    auto end_line = [&](size_t at) {
        if (width > text_columns)
            out.emplace_back(line_start, "a line of " + std::to_string(width) + " columns, more than " +
                                             std::to_string(text_columns));
        if (on) out.emplace_back(at, "a highlight runs past the line end");
        on = false;
        width = 0;
    };
    size_t i = 0;
    while (i < n) {
        uint8_t b = d[i];
        if (b == '\r' && i + 1 < n && d[i + 1] == '\n') {
            end_line(i);
            i += 2;
            line++;
            if (i == n) out.emplace_back(i - 2, "a line end after the last line");
            // A page break is taken only here, right behind a CR LF. One that the main loop meets
            // by itself therefore stands inside a line or at the item's start, and is a fault.
            if (i < n && d[i] == byte_page) {
                if (i + 1 == n) out.emplace_back(i, "a page break at the very end leaves an empty page");
                page++;
                line = 0;
                page_reported = false;
                i++;
            }
            // Lines count from 0, so reaching page_lines means that one line more than the page
            // holds has begun.
            if (line >= page_lines && !page_reported) {
                out.emplace_back(i, "page " + std::to_string(page) + " has more than " + std::to_string(page_lines) +
                                        " lines");
                page_reported = true;
            }
            line_start = i;
            continue;
        }
        if (b == '\r') {
            out.emplace_back(i, "a CR without its LF");
        } else if (b == '\n') {
            out.emplace_back(i, "an LF without a CR before it");
        } else if (b == byte_page) {
            out.emplace_back(i, "a page break inside a line (not right after a CR LF)");
        } else if (b == byte_highlight_on) {
            if (on) out.emplace_back(i, "a highlight switched on twice");
            on = true;
        } else if (b == byte_highlight_off) {
            if (!on) out.emplace_back(i, "a highlight switched off that was not on");
            on = false;
        } else if (b == byte_picture) {
            if (i + 1 >= n) {
                out.emplace_back(i, "an inline picture without its index byte");
            } else {
                // The index byte is signed: 0xE0 is -32 and names first_inline_picture_entry
                // itself, 0x05 names the item 37 after it, and 0xDF would fall one short of the
                // first and is reported.
                int item = first_inline_picture_entry + 32 + static_cast<int8_t>(d[i + 1]);
                if (item < first_inline_picture_entry || item > last_entry || item >= static_cast<int>(sizes.size()) ||
                    sizes[item] == 0)
                    out.emplace_back(i, "an inline picture naming item " + std::to_string(item) +
                                            ", which holds no picture");
            }
            // The index may have any value, a CR or a highlight byte among them. Stepping over
            // both bytes keeps it from being read as a control byte. The picture adds nothing to
            // the line's width.
            i += 2;
            continue;
        } else if (b < 0x20 || b == byte_heading || b == byte_hidden_line) {
            out.emplace_back(i, "control byte " + hex(b) + " in a text");
        } else {
            // Only drawn characters count towards the width; highlight bytes take no column.
            width++;
        }
        i++;
    }
    // The last line has no CR LF behind it, so its width and highlight are checked here.
    end_line(n);
    return out;
}

std::vector<std::string> check_content(const std::string& file, const std::vector<uint32_t>& sizes) {
    std::vector<std::string> faults;
    const uint8_t* d = reinterpret_cast<const uint8_t*>(file.data());
    size_t size = file.size();
    // A table of the wrong length ends the check at once, because everything below indexes it by
    // entry number. Later faults are added to the list and the check goes on.
    if (sizes.size() != static_cast<size_t>(size_entries)) {
        faults.push_back("size table: " + std::to_string(sizes.size()) + " entries, not " +
                         std::to_string(size_entries));
        return faults;
    }

    // The table itself must agree with the reader's fixed offsets.
    uint64_t texts = 0, to_frame = 0, all = 0, to_last_portrait = 0, to_first_illustration = 0;
    // Each sum leaves out the entry it is named for, so it is the distance from the area's base to
    // that entry's start. The sums are 64 bits wide, so that wrong 32-bit sizes cannot wrap round
    // to a matching total.
    for (int e = 0; e < size_entries; e++) {
        if (e < first_picture_entry) texts += sizes[e];
        if (e >= first_picture_entry && e < last_portrait_entry) to_last_portrait += sizes[e];
        if (e >= first_picture_entry && e < first_illustration_entry) to_first_illustration += sizes[e];
        if (e >= first_picture_entry && e < frame_entry) to_frame += sizes[e];
        all += sizes[e];
        if (is_heading_entry(e) && sizes[e] != 0)
            faults.push_back("size table: entry " + std::to_string(e) + " is " + std::to_string(sizes[e]) +
                             ", but it holds no item");
        int64_t want = fixed_entry_size(e);
        // Only a positive answer fixes a size; for other entries the size is left to the sums.
        if (want > 0 && sizes[e] != want)
            faults.push_back("size table: entry " + std::to_string(e) + " is " + std::to_string(sizes[e]) +
                             ", the book's layout fixes it at " + std::to_string(want));
    }
    if (texts != text_area_bytes)
        faults.push_back("size table: the text items add up to " + std::to_string(texts) + ", not " +
                         std::to_string(text_area_bytes));
    auto fixed_start = [&](int e, uint64_t before, uint32_t want) {
        if (picture_area_base + before != want)
            faults.push_back("size table: entry " + std::to_string(e) + " would start at " +
                             std::to_string(picture_area_base + before) + ", not " + std::to_string(want));
    };
    fixed_start(last_portrait_entry, to_last_portrait, last_portrait_offset);
    fixed_start(first_illustration_entry, to_first_illustration, first_illustration_offset);
    if (picture_area_base + to_frame != frame_offset)
        faults.push_back("size table: the screen frame would start at " + std::to_string(picture_area_base + to_frame) +
                         ", not " + std::to_string(frame_offset));
    if (text_area_base + all != content_file_size)
        faults.push_back("size table: the items end at " + std::to_string(text_area_base + all) + ", not " +
                         std::to_string(content_file_size));

    // A wrong file size does not end the check: the parts below compare their offsets with the
    // real size before they read.
    if (size != content_file_size)
        faults.push_back("file: " + std::to_string(size) + " bytes; the content file has " +
                         std::to_string(content_file_size));

    content_header h;
    std::string why;
    size_t at = 0;
    // When the header cannot be read, only the checks that need its fields are skipped; the items
    // are still looked at, by the size table passed in.
    if (!read_header(d, size, h, why, at)) {
        faults.push_back("offset " + std::to_string(at) + ": " + why);
    } else {
        for (int e = 0; e < size_entries; e++)
            if (h.sizes[e] != sizes[e])
                faults.push_back("entry " + std::to_string(e) + ", offset " +
                                 std::to_string(header_sizes_at + 4 * e) + ": the header's copy of the size is " +
                                 std::to_string(h.sizes[e]) + ", the compiled-in table's " + std::to_string(sizes[e]));
        // The checksum runs to the real end of the file, so bytes missing or added there are part
        // of what is compared. The test also keeps the subtraction from wrapping in a file shorter
        // than the header area.
        if (size > text_area_base) {
            uint32_t crc = crc32(d + text_area_base, size - text_area_base);
            if (crc != h.areas_crc)
                faults.push_back("offset " + std::to_string(text_area_base) +
                                 ": the checksum of the text and picture areas differs from the header's");
        }
        // Starts behind the four bytes of the header's own checksum. One message stands for the
        // whole gap, as the loop stops at the first byte that is not zero.
        for (size_t k = header_self_crc_at + 4; k < text_area_base && k < size; k++)
            if (d[k] != 0) {
                faults.push_back("offset " + std::to_string(k) + ": bytes after the header that are not zero");
                break;
            }
    }

    uint64_t offset = text_area_base;
    for (int e = 0; e < size_entries; e++) {
        // The picture area has its own base, so the running offset is set anew here instead of
        // going on from the last text.
        if (e == first_picture_entry) offset = picture_area_base;
        uint64_t item = offset, n = sizes[e];
        // The offset moves on before anything can skip the item; otherwise one bad item would
        // shift all the later ones.
        offset += n;
        if (n == 0) continue;
        std::string where = "entry " + std::to_string(e) + ", offset ";
        if (item + n > size) {
            faults.push_back(where + std::to_string(item) + ": the item's " + std::to_string(n) +
                             " bytes run past the end of the file (" + std::to_string(size) + " bytes)");
            continue;
        }
        std::vector<std::pair<size_t, std::string>> found;
        if (e < first_picture_entry) {
            found = check_text_item(d + item, n, sizes);
        } else {
            pcx_picture p;
            if (!read_pcx(d + item, n, p, why, at)) {
                found.emplace_back(at, why);
            } else if (((e >= 124 && e <= 198) || e == 200) && (p.line_bytes > 608 || p.height > 398)) {
                // Offset 8 is where a PCX header keeps the right edge of the picture, so the
                // message points at its size.
                found.emplace_back(8, std::to_string(p.line_bytes) + "x" + std::to_string(p.height) +
                                          " would cover the screen frame (at most 608x398)");
            }
        }
        // With 7 faults in an item, the first 4 are listed and one more line tells of the other 3.
        for (size_t k = 0; k < found.size() && k < faults_per_item; k++)
            faults.push_back(where + std::to_string(item + found[k].first) + ": " + found[k].second);
        if (found.size() > faults_per_item)
            faults.push_back(where + std::to_string(item) + ": " + std::to_string(found.size() - faults_per_item) +
                             " more faults in this item");
    }
    return faults;
}

namespace {

// Bytes of one line in source form.
std::string line_to_source(const std::string& line) {
    std::string out;
    for (size_t i = 0; i < line.size(); i++) {
        unsigned char b = static_cast<unsigned char>(line[i]);
        // Both highlight bytes give the same star, since in the source a star switches the
        // highlight over. A star or backslash of the text itself gets a backslash below, to be
        // told apart from the marks.
        if (b == byte_highlight_on || b == byte_highlight_off) {
            out += '*';
        } else if (b == byte_picture && i + 1 < line.size()) {
            out += "{picture ";
            out += byte_to_utf8[static_cast<unsigned char>(line[++i])];
            out += "}";
        } else if (b == '*' || b == '\\') {
            out += '\\';
            out += static_cast<char>(b);
        } else if (b == '{' && line.compare(i, 9, "{picture ") == 0) {
            // A brace is escaped only where the text would otherwise read as the start of an
            // inline picture.
            out += "\\{";
        } else {
            out += byte_to_utf8[b];
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

}  // namespace

std::string text_item_to_source(const std::string& item) {
    // Lines and pages as the reader sees them.
    std::vector<std::vector<std::string>> pages(1);
    size_t i = 0;
    while (true) {
        size_t end = item.find("\r\n", i);
        std::string line = item.substr(i, end == std::string::npos ? std::string::npos : end - i);
        // The line is added before the end is tested, so even an empty item has one line, and the
        // first page always has a title line to take off below.
        pages.back().push_back(line);
        if (end == std::string::npos) break;
        i = end + 2;
        if (i < item.size() && static_cast<unsigned char>(item[i]) == byte_page) {
            pages.emplace_back();
            i++;
        }
    }
    std::string out;
    std::string title = pages[0].empty() ? "" : pages[0][0];
    pages[0].erase(pages[0].begin());
    size_t a = title.find(static_cast<char>(byte_highlight_on)), b = title.rfind(static_cast<char>(byte_highlight_off));
    // Takes what lies between the first opening and the last closing byte: with these at 3 and 9,
    // the five characters from 4 on. A title without the pair is kept whole and only trimmed.
    if (a != std::string::npos && b != std::string::npos && b > a) title = title.substr(a + 1, b - a - 1);
    std::u32string t = trim(decode_utf8(bytes_to_utf8(title)));
    out += utf8(t) + "\n";
    for (size_t p = 0; p < pages.size(); p++) {
        std::vector<std::string> lines;
        for (const std::string& l : pages[p]) lines.push_back(line_to_source(l));
        while (!lines.empty() && lines.back().empty()) lines.pop_back();
        // The mark stands between pages, so the first page gets none. Empty lines at a page's end
        // were dropped just before, but those within it stay.
        if (p) out += "@page\n";
        for (const std::string& l : lines) out += l + "\n";
    }
    return out;
}

export_writer::export_writer(std::ostream& out) : out_(out) {}

// Appends text to the buffer and hands it to the stream at 64 KiB. Spaces must come through here
// as well, as end_line drops them by resetting their count.
void export_writer::put(const char* s) {
    for (; *s; s++) {
        // Spaces are only counted until something follows them on the line:
        // those at its end are left out, however many there are.
        if (*s == ' ') {
            spaces_++;
            continue;
        }
        while (spaces_ > 0) {
            // Held-back spaces are written in runs of at most 4096 with a flush between, so a very
            // long run does not have to fit in memory.
            size_t n = static_cast<size_t>(std::min<uint64_t>(spaces_, 4096));
            buf_.append(n, ' ');
            spaces_ -= n;
            if (buf_.size() >= 65536) flush();
        }
        buf_ += *s;
        content_ = true;
    }
    if (buf_.size() >= 65536) flush();
}

void export_writer::end_line(const char* end) {
    spaces_ = 0;
    content_ = false;
    buf_ += end;
}

void export_writer::flush() {
    out_.write(buf_.data(), static_cast<std::streamsize>(buf_.size()));
    buf_.clear();
}

// The input may be cut anywhere: a picture byte or a CR at the end of one piece is remembered in a
// member and acted on in the next. A CR LF split in this way still gives one line end.
void export_writer::feed(const char* bytes, size_t count) {
    for (size_t i = 0; i < count; i++) {
        unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (picture_) {
            // The byte after an inline picture's is its index, whatever it is.
            picture_ = false;
            put("{picture ");
            put(byte_to_utf8[b]);
            put("}");
            continue;
        }
        if (after_cr_) {
            after_cr_ = false;
            if (b == '\n') continue;
        }
        if (b == '\r' || b == '\n') {
            // CR LF, a lone CR and a lone LF each end one line; only after a CR is a following LF
            // swallowed.
            after_cr_ = b == '\r';
            end_line("\n");
        } else if (b == byte_page) {
            end_line("\f");
        } else if (b == byte_highlight_on || b == byte_highlight_off) {
            put("*");
        } else if (b == byte_picture) {
            picture_ = true;
        } else if (b == '*') {
            put("\\*");
        } else if (b == '\\') {
            put("\\\\");
        } else if (b == 0x09) {
            put("   ");  // the reader moves on by three characters' width
        } else if (b == byte_end_of_file) {
            // not drawn by the reader
        } else if (b == 0x00) {
            put(" ");  // an empty glyph; the info page's export ends in them
        } else {
            put(byte_to_utf8[b]);
        }
    }
    if (buf_.size() >= 65536) flush();
}

// Must be called once after the last piece, or text still in the buffer is lost. The open picture
// byte is put first, since it can be what gives the last line content and so a line end.
void export_writer::finish() {
    // A picture byte that ends the file has no index: it is drawn as it is.
    if (picture_) put(byte_to_utf8[byte_picture]);
    picture_ = false;
    if (content_) end_line("\n");
    flush();
}

std::string export_to_utf8(const std::string& bytes) {
    std::ostringstream out;
    export_writer w(out);
    w.feed(bytes.data(), bytes.size());
    w.finish();
    return out.str();
}

void export_file_to_utf8(const std::string& path, std::ostream& out) {
    export_writer w(out);
    read_file_in_pieces(path, [&](const char* bytes, size_t count) {
        w.feed(bytes, count);
        if (!out) fail(path + ": its text cannot be written out");
    });
    w.finish();
    // The stream may hold bytes back itself; flushing before the last test brings a late write
    // error to light.
    out.flush();
    if (!out) fail(path + ": its text cannot be written out");
}

namespace {

// `count` bytes of the content file from `offset`, or false and why not.
using item_reader = std::function<bool(uint64_t offset, size_t count, std::string& out, std::string& why)>;

// Returns how many items could not be read, decoded or written; each has a line in the report.
// Only a folder that cannot be made or used stops the whole run. The reader passed in lets the
// same walk serve a file in memory and one on disk.
int unpack_items(uint64_t file_size, const item_reader& read_item, const std::vector<uint32_t>& sizes,
                 const std::string& dir, std::ostream& report) {
    int damaged = 0;
    struct stat st;
    if (::stat(dir.c_str(), &st) != 0) {
        if (::mkdir(dir.c_str(), 0777) != 0) fail(dir + ": the folder cannot be made (" + std::strerror(errno) + ")");
    } else if (!S_ISDIR(st.st_mode)) {
        fail(dir + ": not a folder to unpack into");
    }
    // Each item is a new file; one that cannot be written is reported and
    // the rest go on. An earlier unpack's identical file counts as written.
    auto put = [&](const char* name, const std::string& bytes) {
        std::string path = join_path(dir, name), why;
        if (file_exists(path)) {
            try {
                // A file that exists but cannot be read is not an error here; the write below then
                // fails and reports it.
                if (read_file(path) == bytes) return;
            } catch (const error&) {
            }
        }
        if (write_new_file(path, bytes, why) == written::done) return;
        // This compares the message's very words, so they must stay the same as those
        // write_new_file gives.
        if (why == "exists already") why += ", with other bytes; left as it is";
        report << path << ": " << why << "\n";
        damaged++;
    };
    // One item at a time: no more of the file is held than the item.
    std::string bytes;
    uint64_t offset = text_area_base;
    for (int e = 0; e < size_entries && e < static_cast<int>(sizes.size()); e++) {
        if (e == first_picture_entry) offset = picture_area_base;
        uint64_t item = offset, n = sizes[e];
        offset += n;
        if (n == 0) continue;
        std::string where = "entry " + std::to_string(e) + ", offset " + std::to_string(item) + ": ";
        std::string why;
        // Tested before the read, so a reader is never asked for bytes beyond the size it was
        // announced with.
        if (item + n > file_size) {
            report << where << "the item runs past the end of the file\n";
            damaged++;
            continue;
        }
        if (!read_item(item, static_cast<size_t>(n), bytes, why)) {
            report << where << why << "\n";
            damaged++;
            continue;
        }
        char name[32];
        if (e < first_picture_entry) {
            std::snprintf(name, sizeof name, "text-%03d.txt", e);
            put(name, text_item_to_source(bytes));
            continue;
        }
        pcx_picture p;
        size_t at = 0;
        if (!read_pcx(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), p, why, at)) {
            // The offset read_pcx gives counts from the picture's start, so the item's place is
            // added to point into the file.
            report << "entry " << e << ", offset " << item + at << ": " << why << "\n";
            damaged++;
            continue;
        }
        std::snprintf(name, sizeof name, "picture-%03d.png", e);
        put(name, encode_png(pcx_to_image(p)));
    }
    return damaged;
}

}  // namespace

int unpack_content(const std::string& file, const std::vector<uint32_t>& sizes, const std::string& dir,
                   std::ostream& report) {
    auto from_memory = [&](uint64_t offset, size_t count, std::string& out, std::string&) {
        // No range check is needed here, as unpack_items has already compared the item's end with
        // the file's size.
        out.assign(file, static_cast<size_t>(offset), count);
        return true;
    };
    return unpack_items(file.size(), from_memory, sizes, dir, report);
}

int unpack_file(const std::string& path, const std::vector<uint32_t>& sizes, const std::string& dir,
                std::ostream& report) {
    // The file stays open for the whole run, and each item is read from it by offset when its turn
    // comes.
    open_file file(path);
    auto from_file = [&](uint64_t offset, size_t count, std::string& out, std::string& why) {
        return file.read_at(offset, count, out, why);
    };
    return unpack_items(file.size(), from_file, sizes, dir, report);
}

}  // namespace builder
