// SPDX-License-Identifier: MIT
#include "platform/file_news.h"

#include <cstring>

#include "platform/kit.h"

namespace platform {

// Builds one sentence from a news code, putting together the file's name, the folder and a detail.
// The sentences about saving use the name with its folder, unless the name is absolute or the
// folder empty; those about the book's own file use the bare name. What detail means depends on
// the code: a count of names, a length in bytes, which checksum failed, or a system error number.
// Codes without a case of their own leave the switch and are worded as a failed save.
std::string file_news_sentence(const char* name, const std::string& folder, int16_t news, uint32_t detail) {
    std::string file = name ? name : "";
    std::string shown = folder.empty() || file.empty() || file[0] == '/' ? file : folder + "/" + file;
    std::string book = "the book's file " + file;
    std::string unsaved = "could not save " + shown + ": ";
    switch (news) {
    case news_saved: return "saved " + shown;
    case news_read_only: return unsaved + "the folder is on a read-only file system";
    case news_no_permission: return unsaved + "there is no permission to write in the folder";
    case news_disk_full: return unsaved + "the disk is full";
    case news_cannot_place:
        return unsaved + "its file system can put a new file there only by replacing whatever holds the name "
                         "(it has neither renames that replace nothing nor links)";
    case news_source_unreadable:
        return unsaved + "its bytes could not be read from the book's file, which is cut short, changed or gone";
    case news_no_free_name:
        // detail counts the first name too, so 100 reads as "the 99 names after it"; the test for
        // 0 keeps the unsigned subtraction from wrapping round.
        return unsaved + "it and the " + std::to_string(detail > 0 ? detail - 1 : 0) +
               " names after it are all taken";
    case news_book_missing:
        return book + " is not in " +
               (folder.empty() ? std::string("the current folder") : "this folder (" + folder + ")") +
               ", so the book cannot start.";
    case news_book_short:
        return book + " is cut short after " + std::to_string(detail) +
               " bytes: the articles and pictures past them show blank or not at all.";
    case news_book_long: return book + " is longer than the book's: it is another book's, or damaged.";
    case news_book_foreign:
        return book + " does not begin with the header lapozo-book writes: it is another program's, or its start "
                      "is damaged.";
    case news_book_damaged:
        // Zero means the header failed its checksum, and any other value means the contents did.
        return detail == 0 ? book + " is damaged: its header does not match its checksum."
                           : book + " is damaged: its articles and pictures do not match their checksum, so some "
                                    "will show wrongly.";
    case news_book_other:
        return book + " is another book's: its table of item sizes is not this reader's, so articles and pictures "
                      "will show wrongly.";
    default: break;
    }
    // news_system_error, and any other failure
    const char* why = detail ? std::strerror(static_cast<int>(detail)) : "the system gave no reason";
    // Here detail is an errno value put into words by strerror, and 0 means that no reason came
    // with the failure.
    return unsaved + why;
}

}  // namespace platform
