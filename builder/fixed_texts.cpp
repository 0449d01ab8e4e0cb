// SPDX-License-Identifier: MIT
#include "builder/fixed_texts.h"

#include "builder/common.h"
#include "builder/layout.h"
#include "content/book_data.h"

namespace builder {

namespace {

// Makes the book's fixed texts from their source files and holds each to the exact shape it must
// have. read_fixed_texts loads the files one after another and passes path and bytes to the
// makers, which drop '#' lines, turn the rest into cells and write those out as bytes. Help, info
// and exit texts must match a byte count and are then filled with NULs to their full size; the
// credits and the title come back as plain lines. The first fault stops everything through fail().
constexpr int help_columns = 75;
constexpr int help_lines = 21;
// Two bytes short of the full size; make_help_text fills them with NULs.
constexpr size_t help_text_bytes = help_text_size - 2;
constexpr size_t info_text_bytes = 3363;
constexpr int exit_lines = 22;
constexpr int exit_banner_columns = 71;
constexpr int exit_columns = 79;  // a full 80-column line would wrap on the text screen
constexpr size_t exit_text_bytes = 1074;
constexpr int credits_width = 68;
constexpr int title_columns = 36;  // from x = 203 to the title bar's right edge

// Only a '#' in the very first column marks a comment. Blank lines are kept, because they count as
// rows and part the credits' paragraphs, and each line keeps its number in the file for messages.
std::vector<source_line> content_lines(const std::string& file, const std::string& bytes) {
    std::vector<source_line> out;
    for (const source_line& l : split_source(file, bytes))
        if (l.text.empty() || l.text[0] != U'#') out.push_back(l);
    return out;
}

// One line of a fixed text as cells; highlights must close on the line.
text_line fixed_line(const std::string& file, const source_line& sl, markup mode, bool pictures, int columns) {
    inline_state st;
    text_line line;
    std::vector<int> cols;
    // `cols` runs parallel to the cells and holds their source columns, so the two must shrink
    // together below.
    parse_inline(sl.text, 0, place{file, sl.number, 0}, mode, pictures, st, line.cells, &cols);
    if (st.highlight) fail(st.opened, "highlight not closed on its line");
    // Done before measuring, so that spaces at the end of a source line cannot make it too long.
    while (!line.cells.empty() && !line.cells.back().picture && line.cells.back().byte == ' ') {
        line.cells.pop_back();
        cols.pop_back();
    }
    // Pictures take no column here. With a limit of 75 the message points at the 76th character
    // that does.
    int w = 0;
    for (size_t k = 0; k < line.cells.size(); k++)
        if (!line.cells[k].picture && ++w > columns)
            fail(place{file, sl.number, cols[k]}, "longer than " + std::to_string(columns) + " columns");
    return line;
}

void pad_line(text_line& line, int columns) {
    cell sp;
    while (line.width() < columns) line.cells.push_back(sp);
}

// For example, 3370 bytes where 3363 are needed gives "shorten by 7". The larger size is put first
// in the subtraction because an unsigned result below zero would wrap.
void need_size(const std::string& file, const std::string& what, size_t have, size_t want) {
    if (have != want)
        fail(file + ": " + std::to_string(have) + " bytes of text; " + what + " needs exactly " +
             std::to_string(want) + " (" + (have > want ? "shorten by " : "lengthen by ") +
             std::to_string(have > want ? have - want : want - have) + ")");
}

}  // namespace

std::string make_help_text(const std::string& file, const std::string& bytes) {
    std::vector<source_line> lines = content_lines(file, bytes);
    if (lines.size() != static_cast<size_t>(help_lines))
        fail(file + ": " + std::to_string(lines.size()) + " lines; the help page has " +
             std::to_string(help_lines));
    std::string out;
    for (const source_line& sl : lines) {
        text_line l = fixed_line(file, sl, markup::marked, false, help_columns);
        pad_line(l, help_columns);
        // Every line gets a line end, the last one too; the info and exit texts have them only
        // between lines.
        out += line_bytes(l) + "\n";
    }
    need_size(file, "the help page", out.size(), help_text_bytes);
    // The count is unsigned and relies on need_size having passed: a longer text would make it
    // wrap to a huge number.
    out.append(help_text_size - out.size(), '\0');
    return out;
}

// All pages go into one string. `row` follows the line on the current page so that text running
// off its bottom is caught at its source line.
std::string make_info_text(const std::string& file, const std::string& bytes) {
    std::vector<source_line> lines = content_lines(file, bytes);
    std::string out;
    int page = 1, row = 0;
    for (size_t i = 0; i < lines.size(); i++) {
        const source_line& sl = lines[i];
        if (i) {
            out += '\n';
            row++;
        }
        // Tested before the inline parsing, so the page mark may be indented and is never read as
        // text.
        if (trim(sl.text) == U"@page") {
            out += static_cast<char>(byte_page);
            page++;
            row = 0;  // the line end after 0xEF is the new page's first line
            continue;
        }
        text_line l = fixed_line(file, sl, markup::marked, true, text_columns);
        // Only lines with something on them are refused; empty ones may run past the bottom. Text
        // can start in row 0 on the first page but in row 1 on later ones, which therefore hold
        // one line less.
        if (l.width() > 0 && row >= page_lines)
            fail(place{file, sl.number, 0}, "below the page's " + std::to_string(page_lines) + " lines");
        out += line_bytes(l);
    }
    // Counting starts at 1, so the source needs one @page fewer than there are pages.
    if (page != info_page_count)
        fail(file + ": " + std::to_string(page) + " pages; the info page has " + std::to_string(info_page_count));
    need_size(file, "the info page", out.size(), info_text_bytes);
    out.append(info_text_size - out.size(), '\0');
    return out;
}

std::string make_exit_text(const std::string& file, const std::string& bytes) {
    std::vector<source_line> lines = content_lines(file, bytes);
    if (lines.size() != static_cast<size_t>(exit_lines))
        fail(file + ": " + std::to_string(lines.size()) + " lines; the exit text has " + std::to_string(exit_lines));
    std::string out;
    for (size_t i = 0; i < lines.size(); i++) {
        // The banner lines are padded to their full 71 columns; the lines after them may be up to
        // 79 wide and keep their own length.
        bool banner = i < static_cast<size_t>(exit_banner_lines);
        text_line l = fixed_line(file, lines[i], markup::plain, false, banner ? exit_banner_columns : exit_columns);
        if (banner) pad_line(l, exit_banner_columns);
        if (i) out += '\n';
        out += line_bytes(l);
    }
    need_size(file, "the exit text", out.size(), exit_text_bytes);
    out.append(exit_text_size - out.size(), '\0');
    return out;
}

std::vector<std::string> make_credits_text(const std::string& file, const std::string& bytes) {
    // Three paragraphs of 5, 4 and 6 lines; every line indented by 8, a
    // paragraph's first by 11; the last lines end at these columns.
    static const size_t shape[3] = {5, 4, 6};
    // These are checked after wrapping, so a change of wording has to leave both the number of
    // lines and the end of the last one as they are.
    static const size_t last[3] = {54, 55, 50};
    // Starts with one empty paragraph so that back() is valid from the first line on.
    std::vector<std::vector<word>> paragraphs(1);
    for (const source_line& sl : content_lines(file, bytes)) {
        if (is_blank(sl.text)) {
            // Several blank lines in a row, or some at the start, open no extra paragraph.
            if (!paragraphs.back().empty()) paragraphs.emplace_back();
            continue;
        }
        inline_state st;
        std::vector<cell> cells;
        std::vector<int> cols;
        parse_inline(sl.text, 0, place{file, sl.number, 0}, markup::plain, false, st, cells, &cols);
        // The words join those of the lines before, so where the source breaks its lines within a
        // paragraph does not matter.
        split_words(cells, cols, place{file, sl.number, 0}, paragraphs.back());
    }
    // Blank lines at the end leave an empty paragraph behind, and so does a file without text,
    // which then counts 0 paragraphs.
    if (paragraphs.back().empty()) paragraphs.pop_back();
    if (paragraphs.size() != 3)
        fail(file + ": " + std::to_string(paragraphs.size()) + " paragraphs; the credits text has 3");
    std::vector<std::string> out;
    for (size_t p = 0; p < 3; p++) {
        std::vector<text_line> lines = wrap_paragraph(paragraphs[p], credits_width, 11, 8, true);
        size_t end = lines.back().cells.size();
        if (lines.size() != shape[p] || end != last[p])
            fail(paragraphs[p][0].where, "paragraph " + std::to_string(p + 1) + " makes " +
                                             std::to_string(lines.size()) + " lines, the last " +
                                             std::to_string(end) + " columns long; it must make " +
                                             std::to_string(shape[p]) + ", the last " + std::to_string(last[p]) +
                                             " long");
        // The last line is left out, as it may end early. Any other has to fill all 68 columns,
        // which a single word cannot do, having no gap to widen.
        for (size_t k = 0; k + 1 < lines.size(); k++)
            if (lines[k].cells.size() != static_cast<size_t>(credits_width))
                fail(paragraphs[p][0].where, "paragraph " + std::to_string(p + 1) + ", line " +
                                                 std::to_string(k + 1) + " cannot be justified (one word)");
        // An empty string parts the paragraphs, so the result has 5 + 1 + 4 + 1 + 6 = 17 lines.
        if (p) out.emplace_back();
        for (const text_line& l : lines) out.push_back(line_bytes(l));
    }
    return out;
}

// A blank line counts as a line here, so only '#' lines may stand beside the title. One made of
// spaces alone has lost them in fixed_line and is refused as empty.
std::string make_title_line(const std::string& file, const std::string& bytes) {
    std::vector<source_line> lines = content_lines(file, bytes);
    if (lines.size() != 1) fail(file + ": the title line is one line of text");
    text_line l = fixed_line(file, lines[0], markup::plain, false, title_columns);
    if (l.cells.empty()) fail(file + ": the title line is empty");
    return line_bytes(l);
}

fixed_texts read_fixed_texts(const std::string& dir, const std::string& book_dir) {
    auto src = [&](const char* name) {
        std::string path = join_path(dir, name);
        // Comes before the reading, so that a link leading out of the folder is not followed.
        // Without a book folder, `dir` itself is the limit. A file that does not exist passes here
        // and is reported by read_file.
        check_inside_folder(book_dir.empty() ? dir : book_dir, path, place{});
        return std::make_pair(path, read_file(path));
    };
    fixed_texts t;
    auto help = src("help.txt");
    t.help = make_help_text(help.first, help.second);
    auto info = src("info.txt");
    t.info = make_info_text(info.first, info.second);
    auto exit = src("exit.txt");
    t.exit = make_exit_text(exit.first, exit.second);
    auto credits = src("credits.txt");
    t.credits = make_credits_text(credits.first, credits.second);
    auto title = src("title.txt");
    t.title = make_title_line(title.first, title.second);
    return t;
}

}  // namespace builder
