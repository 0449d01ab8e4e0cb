// SPDX-License-Identifier: MIT
#include "builder/cli.h"

#include <ostream>
#include <string>
#include <vector>

#include "builder/book.h"
#include "builder/common.h"
#include "builder/contents.h"
#include "builder/inspect.h"
#include "builder/pcx.h"
#include "builder/png_io.h"
#include "builder/search.h"
#include "platform/path.h"

namespace builder {

namespace {

// Runs one command of the tool and turns its outcome into an exit status. run_tool takes the
// command word off the arguments, matches it together with the number of arguments left, and calls
// one function for it. Faults thrown as exceptions on the way come back to run_tool, which prints
// them and returns 1, while a command line that matches nothing ends here in usage and returns 2.
// The size table is optional: without it check and unpack neither run nor appear in the help.
int usage(const std::string& me, bool tables, std::ostream& err) {
    err << "usage: " << me << " build BOOKDIR OUTDIR DATA.cpp [--strict]\n";
    if (tables) {
        err << "       " << me << " check FILE\n";
        err << "       " << me << " unpack FILE DIR\n";
    }
    err << "       " << me << " search FILE WORD...\n";
    err << "       " << me << " text FILE\n";
    err << "       " << me << " picture FILE OUT.png\n";
    err << "\n"
           "build    makes BOOKDIR's content file OUTDIR/lumen#3.exe and the book data DATA.cpp,\n"
           "         the edition's model beside it (book_model.cpp, book_text.cpp) and OUTDIR/book.json\n"
           "         (--strict: refuse placeholders for missing texts and pictures)\n";
    if (tables) {
        err << "check    verifies a content file against the reader's size table\n"
               "unpack   writes a content file's texts (UTF-8) and pictures (PNG) into DIR\n";
    }
    err << "search   prints the pages that hold all the words: address, title, the words around\n"
           "         (FILE: a content file, or the edition's book.json)\n";
    err << "text     prints a saved article (LM#03N.txt) as UTF-8\n"
           "picture  turns a saved picture (LM#03N.pcx) into a new PNG file\n";
    return 2;
}

int build(const std::vector<std::string>& a, std::ostream& out, std::ostream& err) {
    build_options o;
    // run_tool lets a fourth argument through only when it is --strict, so the count alone
    // decides.
    o.strict = a.size() == 4;
    o.warnings = &err;
    built_book book = build_book(a[0], o);
    write_book(book, a[1], a[2]);
    out << content_file_name << ": " << book.sizes.size() << " entries";
    if (book.text_placeholders || book.picture_placeholders)
        out << "; placeholders for " << book.text_placeholders << " texts and " << book.picture_placeholders
            << " pictures";
    out << "\n";
    return 0;
}

// Prints the faults one to a line, then their number, and returns 1 if there were any. `sizes`
// must point at size_entries values, since that many are copied; run_tool comes here only when it
// is not null.
int check(const std::string& path, const uint32_t* sizes, std::ostream& out, std::ostream& err) {
    std::vector<std::string> faults =
        check_content(read_file(path), std::vector<uint32_t>(sizes, sizes + size_entries));
    for (const std::string& f : faults) err << path << ": " << f << "\n";
    if (!faults.empty()) {
        err << path << ": " << faults.size() << (faults.size() == 1 ? " fault\n" : " faults\n");
        return 1;
    }
    out << path << ": a sound content file\n";
    return 0;
}

int unpack(const std::string& path, const std::string& dir, const uint32_t* sizes, std::ostream& err) {
    int damaged = unpack_file(path, std::vector<uint32_t>(sizes, sizes + size_entries), dir, err);
    // The count returned is of items left out, so anything but 0 makes the exit status 1.
    if (damaged) {
        err << path << ": " << damaged << (damaged == 1 ? " item" : " items") << " left out of " << dir << "\n";
        return 1;
    }
    return 0;
}

int picture(const std::string& path, const std::string& png) {
    std::string bytes = read_file(path);
    pcx_picture p;
    std::string why;
    size_t at = 0;
    // On a fault read_pcx gives the reason and the offset, and both go into the message; fail
    // throws, so nothing is written for a picture that cannot be read.
    if (!read_pcx(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), p, why, at))
        fail(path + ": offset " + std::to_string(at) + ": " + why);
    // A mistyped name must not cost a saved file (or an earlier PNG): the
    // new file never takes a name that is in use.
    switch (write_new_file(png, encode_png(pcx_to_image(p)), why)) {
        case written::done:
            return 0;
        case written::exists:
            fail(png + ": exists already; give a new name");
        // Here `why` holds the reason write_new_file gave, with the system's error text.
        default:
            fail(png + ": " + why);
    }
}

}  // namespace

int run_tool(int argc, const char* const* argv, const uint32_t* sizes, std::ostream& out, std::ostream& err) {
    std::string folder, me;
    split_path(argc > 0 ? argv[0] : "lapozo-book", folder, me);
    // The program's name is skipped when there is one; with argc 0 the list is simply empty and
    // usage is shown.
    std::vector<std::string> a(argv + (argc > 0 ? 1 : 0), argv + argc);
    bool tables = sizes != nullptr;
    if (a.empty()) return usage(me, tables, err);
    std::string cmd = a[0];
    // From here on the sizes compared below count only what follows the command: "search FILE
    // WORD" leaves 2.
    a.erase(a.begin());
    try {
        if (cmd == "build" && (a.size() == 3 || (a.size() == 4 && a[3] == "--strict"))) return build(a, out, err);
        if (cmd == "check" && tables && a.size() == 1) return check(a[0], sizes, out, err);
        if (cmd == "unpack" && tables && a.size() == 2) return unpack(a[0], a[1], sizes, err);
        if (cmd == "text" && a.size() == 1) {
            export_file_to_utf8(a[0], out);
            return 0;
        }
        if (cmd == "picture" && a.size() == 2) return picture(a[0], a[1]);
        // A file and at least one word are needed; everything after the file is passed on as
        // words.
        if (cmd == "search" && a.size() >= 2)
            return run_search(a[0], std::vector<std::string>(a.begin() + 1, a.end()), out, err);
    } catch (const error& x) {
        err << me << ": " << x.what() << "\n";
        return 1;
    } catch (const std::exception& x) {
        err << me << ": " << x.what() << "\n";
        return 1;
    }
    // Reached for these two commands whatever their arguments, so the user learns why they are
    // absent from the usage text that follows.
    if (!tables && (cmd == "check" || cmd == "unpack"))
        err << me << ": " << cmd << " needs the reader's size table; use lapozo-book\n";
    return usage(me, tables, err);
}

}  // namespace builder
