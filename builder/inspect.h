// SPDX-License-Identifier: MIT
// Reading built files back: checking a content file, unpacking it into
// UTF-8 texts and PNG pictures, and showing saved export files.
#ifndef LAPOZO_BUILDER_INSPECT_H
#define LAPOZO_BUILDER_INSPECT_H

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

namespace builder {

// Every fault of a content file measured against the size table (206
// entries), one line each: "entry N, offset O: ..." for items, "offset O:
// ..." for the header and "size table: ..." for the table itself. Never
// trusts the file: a damaged or short one only gives more faults.
std::vector<std::string> check_content(const std::string& file, const std::vector<uint32_t>& sizes);

// The faults of one text item, each with its offset inside the item.
std::vector<std::pair<size_t, std::string>> check_text_item(const uint8_t* data, size_t size,
                                                            const std::vector<uint32_t>& sizes);

// A text item in the form of a text source: the title line, then the lines
// with highlights as *...*, inline pictures as {picture N} and a line
// "@page" between pages; padding (spaces at line ends, empty lines at page
// ends) left out.
std::string text_item_to_source(const std::string& item);

// A saved article (book encoding, CR LF) as UTF-8: highlights as *...*,
// page breaks as form feeds, the bytes the reader skips or draws blank as
// it does; lines without their trailing spaces.
std::string export_to_utf8(const std::string& bytes);

// The same as the bytes come, in pieces of any size, written to `out` a
// piece at a time: it holds no more than a piece, whatever the length of
// the file or of its lines.
class export_writer {
  public:
    explicit export_writer(std::ostream& out);
    void feed(const char* bytes, size_t count);
    // The last line, and everything written out.
    void finish();

  private:
    void put(const char* utf8);
    void end_line(const char* end);
    void flush();

    std::ostream& out_;
    std::string buf_;
    uint64_t spaces_ = 0;   // spaces not yet written: they may end the line
    bool content_ = false;  // the line holds more than spaces
    bool after_cr_ = false;
    bool picture_ = false;  // the last byte began an inline picture
};

// A saved article's file to `out` as UTF-8, read a piece at a time. An error
// names the file when it cannot be read or `out` cannot be written.
void export_file_to_utf8(const std::string& path, std::ostream& out);

// Writes text-NNN.txt and picture-NNN.png for every item into `dir`, each
// as a new file. Damaged items, and items that cannot be written (a
// different file of that name is there, the folder is full ...), are
// reported on `report` and skipped; returns how many.
int unpack_content(const std::string& file, const std::vector<uint32_t>& sizes, const std::string& dir,
                   std::ostream& report);
// The same from the content file at `path`, read an item at a time.
int unpack_file(const std::string& path, const std::vector<uint32_t>& sizes, const std::string& dir,
                std::ostream& report);

}  // namespace builder

#endif
