// SPDX-License-Identifier: MIT
#include "builder/model.h"

#include <cstdio>
#include <cstdlib>
#include <map>

#include "builder/book.h"
#include "builder/common.h"
#include "builder/contents.h"
#include "builder/layout.h"
#include "content/address.h"
#include "content/content.h"
#include "content/search.h"
#include "platform/encoding.h"
#include "platform/json_text.h"
#include "platform/path.h"
#include "platform/sha256.h"

namespace builder {

namespace {

constexpr int json_format = 1;

catalogue_kind kind_of_line(line_kind k) {
    switch (k) {
    case line_kind::text:
    case line_kind::article: return line_text;
    case line_kind::portrait: return line_portrait;
    case line_kind::picture: return line_picture;
    case line_kind::heading: break;
    }
    return line_heading;
}

// A section heading's name; blank lines and rules have none.
std::string heading_title(const std::string& bytes) {
    std::string shown;
    for (char c : bytes)
        if (static_cast<uint8_t>(c) != byte_heading && static_cast<uint8_t>(c) != byte_page) shown += c;
    std::u32string t = trim(decode_utf8(bytes_to_utf8(shown)));
    if (t.find_first_not_of(U'-') == std::u32string::npos) return "";
    return utf8(t);
}

}  // namespace

std::string page_plain_text(const text_page& page) {
    std::vector<std::string> lines;
    for (const text_line& l : page) {
        if (l.role == line_role::spacing) continue;
        if (l.role == line_role::begins || lines.empty()) {
            if (l.role == line_role::continues && l.plain.empty()) continue;
            lines.push_back(l.plain);
        } else if (!l.plain.empty()) {
            if (!lines.back().empty()) lines.back() += ' ';
            lines.back() += l.plain;
        }
    }
    std::string out;
    for (size_t i = 0; i < lines.size(); i++) out += (i ? "\n" : "") + lines[i];
    return out;
}

namespace {

// A line of a fixed text as its words: highlights, inline pictures,
// padding and frames left out, runs of spaces closed up.
std::string plain_fixed_line(const std::string& bytes) {
    std::string kept;
    for (size_t i = 0; i < bytes.size(); i++) {
        uint8_t b = static_cast<uint8_t>(bytes[i]);
        if (b == byte_picture) {
            i++;  // and its index byte
            continue;
        }
        // Frames are drawn with the code page's box characters.
        if (b < 0x20 || b == byte_highlight_on || b == byte_highlight_off || b == byte_heading || b == byte_page ||
            (b >= 0xB0 && b <= 0xDF))
            b = ' ';
        if (b == ' ' && (kept.empty() || kept.back() == ' ')) continue;
        kept += static_cast<char>(b);
    }
    while (!kept.empty() && kept.back() == ' ') kept.pop_back();
    return bytes_to_utf8(kept);
}

// The lines of a block that hold words, one a line.
std::string plain_fixed_lines(const std::string& bytes) {
    std::string out;
    size_t at = 0;
    while (at <= bytes.size()) {
        size_t end = bytes.find('\n', at);
        if (end == std::string::npos) end = bytes.size();
        std::string line = plain_fixed_line(bytes.substr(at, end - at));
        if (!line.empty()) out += (out.empty() ? "" : "\n") + line;
        at = end + 1;
    }
    return out;
}

}  // namespace

fixed_words fixed_plain_words(const fixed_texts& t) {
    fixed_words w;
    w.help = plain_fixed_lines(t.help);
    size_t at = 0;
    for (;;) {
        size_t end = t.info.find(static_cast<char>(byte_page), at);
        w.info.push_back(plain_fixed_lines(t.info.substr(at, end == std::string::npos ? std::string::npos : end - at)));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    // Justified lines, unbroken words: a paragraph is its lines joined.
    std::string paragraph;
    for (size_t k = 0; k <= t.credits.size(); k++) {
        std::string line = k < t.credits.size() ? plain_fixed_line(t.credits[k]) : "";
        if (!line.empty()) {
            paragraph += (paragraph.empty() ? "" : " ") + line;
        } else if (!paragraph.empty()) {
            w.credits += (w.credits.empty() ? "" : "\n") + paragraph;
            paragraph.clear();
        }
    }
    // The block letters spell the title.
    size_t after = 0;
    for (int k = 0; k < exit_banner_lines && after != std::string::npos; k++) {
        size_t end = t.exit.find('\n', after);
        after = end == std::string::npos ? end : end + 1;
    }
    std::string rest = after == std::string::npos ? "" : plain_fixed_lines(t.exit.substr(after));
    w.exit = plain_fixed_line(t.title) + (rest.empty() ? "" : "\n" + rest);
    return w;
}

namespace {

// Where each page begins as the article reader pages the item: its count
// of pages over the item and the byte after it, and the drawing loop's
// steps (an inline picture's index byte is never a break).
std::vector<uint32_t> reader_pages(const std::string& content, uint32_t offset, uint32_t size) {
    uint32_t length = size + 1;
    std::vector<uint8_t> item(length, 0);  // past the file's end zero, as in the reader's buffer
    for (uint32_t i = 0; i < length && uint64_t(offset) + i < content.size(); i++)
        item[i] = static_cast<uint8_t>(content[offset + i]);
    const int16_t total = text_page_total(item.data(), length);
    std::vector<uint32_t> starts;
    uint32_t p = 0;
    for (int16_t k = 0; k < total; k++) {
        starts.push_back(p);
        while (p + 1 < length && item[p] != byte_page) {
            if (item[p] == byte_picture) p++;
            p++;
        }
        p++;
    }
    return starts;
}

std::string file_stem(const std::string& path) {
    std::string folder, base;
    split_path(path, folder, base);
    size_t dot = base.rfind('.');
    if (dot != std::string::npos && dot > 0) base = base.substr(0, dot);
    // "00-bevezetes": the number before the name only orders the files.
    size_t k = 0;
    while (k < base.size() && base[k] >= '0' && base[k] <= '9') k++;
    if (k > 0 && k < base.size() && (base[k] == '-' || base[k] == '_' || base[k] == '.')) base = base.substr(k + 1);
    return base;
}

bool all_digits(const std::string& s) { return s.find_first_not_of("0123456789") == std::string::npos; }

// The name of a line without a number: a text's by its file (without the
// number that orders the files), a portrait's by the surname (what stands
// before the comma), a picture's by its title without a leading article.
std::string line_name(const menu_entry& e) {
    std::string name;
    if (e.kind == line_kind::text) {
        name = address_slug(file_stem(e.file));
        if (name.empty() || all_digits(name)) name = address_slug(e.title);
    } else if (e.kind == line_kind::portrait) {
        name = address_slug(e.title.substr(0, e.title.find(',')));
    } else if (e.kind == line_kind::picture) {
        name = address_slug(e.title);
        // Without the article it begins with: "a-debreceni-kollegium" reads
        // as well, and a link is the shorter for it.
        for (const char* article : {"a-", "az-", "egy-"}) {
            std::string a = article;
            if (name.compare(0, a.size(), a) == 0 && name.size() > a.size()) {
                name = name.substr(a.size());
                break;
            }
        }
    }
    return name;
}

// ---- C++ ----------------------------------------------------------------------

// UTF-8 kept as it is: the generated C++ reads as the sources do.
std::string c_string_utf8(const std::string& s) { return c_string(s, true); }

// The same a literal a line, each on a line of its own.
std::string c_string_multiline(const std::string& t) {
    if (t.empty()) return "\"\"";
    std::string out;
    for (size_t at = 0; at < t.size();) {
        size_t end = t.find('\n', at);
        end = end == std::string::npos ? t.size() : end + 1;
        out += std::string(at ? "\n    " : "") + c_string_utf8(t.substr(at, end - at));
        at = end;
    }
    return out;
}

// How each kind is named in book.json and in the generated C++.
struct kind_names {
    catalogue_kind kind;
    const char* word;
    const char* constant;
};
const kind_names kinds[] = {
    {line_heading, "heading", "line_heading"},
    {line_text, "text", "line_text"},
    {line_portrait, "portrait", "line_portrait"},
    {line_picture, "picture", "line_picture"},
};

const kind_names& names_of(catalogue_kind k) {
    for (const kind_names& n : kinds)
        if (n.kind == k) return n;
    return kinds[0];
}

// ---- JSON ---------------------------------------------------------------------

struct json_value {
    enum type_t { null, boolean, number, string, array, object } type = null;
    double num = 0;
    std::string str;
    std::vector<json_value> items;  // array elements, object values
    std::vector<std::string> keys;  // object keys
    const json_value* get(const std::string& key) const {
        for (size_t i = 0; i < keys.size(); i++)
            if (keys[i] == key) return &items[i];
        return nullptr;
    }
};

// A strict reader for JSON documents, deep enough for the model's.
class json_reader {
  public:
    explicit json_reader(const std::string& s) : s_(s) {}

    bool read(json_value& out, std::string& why) {
        if (!value(out, 0) || (space(), pos_ != s_.size())) {
            why = why_.empty() ? "unexpected text at byte " + std::to_string(pos_) : why_;
            return false;
        }
        return true;
    }

  private:
    static constexpr int deepest = 16;

    bool bad(const std::string& what) {
        if (why_.empty()) why_ = what + " at byte " + std::to_string(pos_);
        return false;
    }
    void space() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\n' || s_[pos_] == '\r' || s_[pos_] == '\t'))
            pos_++;
    }
    bool literal(const char* word) {
        size_t n = std::char_traits<char>::length(word);
        if (s_.compare(pos_, n, word) != 0) return bad("not JSON");
        pos_ += n;
        return true;
    }
    bool hex4(uint32_t& v) {
        if (pos_ + 4 > s_.size()) return bad("a cut \\u escape");
        v = 0;
        for (int i = 0; i < 4; i++) {
            char c = s_[pos_++];
            v <<= 4;
            if (c >= '0' && c <= '9') v |= uint32_t(c - '0');
            else if (c >= 'a' && c <= 'f') v |= uint32_t(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') v |= uint32_t(c - 'A' + 10);
            else return bad("a bad \\u escape");
        }
        return true;
    }
    bool string(std::string& out) {
        pos_++;  // the quote
        for (;;) {
            if (pos_ >= s_.size()) return bad("a string without its end");
            unsigned char c = static_cast<unsigned char>(s_[pos_++]);
            if (c == '"') return true;
            if (c < 0x20) return bad("a control character in a string");
            if (c != '\\') {
                out += static_cast<char>(c);
                continue;
            }
            if (pos_ >= s_.size()) return bad("a string without its end");
            char e = s_[pos_++];
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                uint32_t v = 0;
                if (!hex4(v)) return false;
                if (v >= 0xD800 && v < 0xDC00) {
                    uint32_t low = 0;
                    if (s_.compare(pos_, 2, "\\u") != 0) return bad("half a surrogate pair");
                    pos_ += 2;
                    if (!hex4(low) || low < 0xDC00 || low >= 0xE000) return bad("half a surrogate pair");
                    v = 0x10000 + ((v - 0xD800) << 10) + (low - 0xDC00);
                } else if (v >= 0xDC00 && v < 0xE000) {
                    return bad("half a surrogate pair");
                }
                out += utf8(static_cast<char32_t>(v));
                break;
            }
            default: return bad("an unknown escape");
            }
        }
    }
    bool value(json_value& v, int depth) {
        if (depth > deepest) return bad("nested too deep");
        space();
        if (pos_ >= s_.size()) return bad("the document ends early");
        char c = s_[pos_];
        if (c == '{' || c == '[') {
            bool object = c == '{';
            v.type = object ? json_value::object : json_value::array;
            pos_++;
            space();
            if (pos_ < s_.size() && s_[pos_] == (object ? '}' : ']')) {
                pos_++;
                return true;
            }
            for (;;) {
                space();
                if (object) {
                    if (pos_ >= s_.size() || s_[pos_] != '"') return bad("a key was expected");
                    std::string key;
                    if (!string(key)) return false;
                    space();
                    if (pos_ >= s_.size() || s_[pos_] != ':') return bad("':' was expected");
                    pos_++;
                    v.keys.push_back(key);
                }
                v.items.emplace_back();
                if (!value(v.items.back(), depth + 1)) return false;
                space();
                if (pos_ < s_.size() && s_[pos_] == ',') {
                    pos_++;
                    continue;
                }
                if (pos_ < s_.size() && s_[pos_] == (object ? '}' : ']')) {
                    pos_++;
                    return true;
                }
                return bad(object ? "',' or '}' was expected" : "',' or ']' was expected");
            }
        }
        if (c == '"') {
            v.type = json_value::string;
            return string(v.str);
        }
        if (c == 't' || c == 'f') {
            v.type = json_value::boolean;
            v.num = c == 't';
            return literal(c == 't' ? "true" : "false");
        }
        if (c == 'n') return literal("null");
        size_t start = pos_;
        if (pos_ < s_.size() && s_[pos_] == '-') pos_++;
        while (pos_ < s_.size() && ((s_[pos_] >= '0' && s_[pos_] <= '9') || s_[pos_] == '.' || s_[pos_] == 'e' ||
                                     s_[pos_] == 'E' || s_[pos_] == '+' || s_[pos_] == '-'))
            pos_++;
        if (pos_ == start) return bad("not JSON");
        v.type = json_value::number;
        std::string n = s_.substr(start, pos_ - start);
        char* end = nullptr;
        v.num = std::strtod(n.c_str(), &end);
        if (!end || *end != '\0') return bad("a bad number");
        return true;
    }

    const std::string& s_;
    size_t pos_ = 0;
    std::string why_;
};

}  // namespace

std::string address_slug(const std::string& text) {
    std::string out;
    bool gap = false;
    for (char32_t c : decode_utf8(text)) {
        uint32_t f = fold_code_point(static_cast<uint32_t>(c));
        if ((f >= 'a' && f <= 'z') || (f >= '0' && f <= '9')) {
            if (gap && !out.empty()) out += '-';
            out += static_cast<char>(f);
            gap = false;
        } else {
            gap = true;
        }
    }
    return out;
}

edition_model make_model(const built_book& book) {
    edition_model m;
    m.title = bytes_to_utf8(book.fixed.title);
    m.content_file = content_file_name;
    m.size = static_cast<uint32_t>(book.content.size());
    char hash[edition_hash_digits + 1];
    edition_hash(book.content.data(), book.content.size(), hash);
    m.hash = hash;

    m.fixed = fixed_plain_words(book.fixed);

    std::map<std::string, size_t> named;
    for (size_t n = 0; n < book.menu.size(); n++) {
        const menu_entry& e = book.menu[n];
        model_line l;
        l.kind = kind_of_line(e.kind);
        l.number = e.number;
        l.title = l.kind == line_heading ? heading_title(e.bytes) : e.title;
        if (l.kind == line_text) {
            l.entry = static_cast<int>(n);
            l.offset = text_area_base;
            for (size_t k = 0; k < n; k++) l.offset += book.sizes[k];
        } else if (l.kind != line_heading) {
            l.entry = static_cast<int>(n) + 1;
            l.offset = picture_area_base;
            for (int k = first_picture_entry; k < l.entry; k++) l.offset += book.sizes[k];
        }
        if (l.entry >= 0) l.size = book.sizes[l.entry];
        if (l.kind == line_text) {
            const laid_text& t = book.texts[n];
            std::vector<uint32_t> starts = reader_pages(book.content, l.offset, l.size);
            for (size_t k = 0; k < starts.size(); k++)
                l.pages.push_back({starts[k], k < t.pages.size() ? page_plain_text(t.pages[k]) : std::string()});
        }
        if (l.kind != line_heading && l.number == 0) {
            l.name = line_name(e);
            if (l.name.empty())
                fail(e.where, "\"" + e.title + "\" gives no address name (it needs a letter or a digit)");
            if (all_digits(l.name))
                fail(e.where, "\"" + e.title + "\" gives the address name \"" + l.name +
                                  "\", which would read as an article's number; give it a name with a letter");
            auto taken = named.find(l.name);
            if (taken != named.end())
                fail(e.where, "\"" + e.title + "\" gives the address name \"" + l.name + "\", which line " +
                                  book.menu[taken->second].where.str() + " (\"" + book.menu[taken->second].title +
                                  "\") has already; give one of them another " +
                                  (e.kind == line_kind::text ? "file name or title" : "title"));
            named[l.name] = n;
        }
        m.lines.push_back(std::move(l));
    }
    return m;
}

std::string model_cpp(const edition_model& m) {
    std::string out =
        "// Made by lapozo-bookgen from the book's sources (book/); do not edit.\n"
        "// The model of the edition: content/model.h.\n"
        "#include \"content/model.h\"\n\n";
    out += "const edition_identity edition = {" + c_string_utf8(m.title) + ", " + c_string_utf8(m.content_file) + ", " +
           std::to_string(m.size) + ", " + c_string_utf8(m.hash) + "};\n\n";
    out += "const catalogue_line catalogue[menu_line_count] = {\n";
    out += "    // kind, entry, offset, size, number, name, title, pages, first page\n";
    size_t first = 0;
    for (size_t n = 0; n < m.lines.size(); n++) {
        const model_line& l = m.lines[n];
        out += "    {" + std::string(names_of(l.kind).constant) + ", " + std::to_string(l.entry) + ", " +
               std::to_string(l.offset) + ", " + std::to_string(l.size) + ", " + std::to_string(l.number) + ", " +
               c_string_utf8(l.name) + ", " + c_string_utf8(l.title) + ", " + std::to_string(l.pages.size()) + ", " +
               std::to_string(l.pages.empty() ? 0 : first) + "},  // " + std::to_string(n) + "\n";
        first += l.pages.size();
    }
    out += "};\n\n";
    out += "extern const int16_t model_page_count = " + std::to_string(first) + ";\n\n";
    out += "const uint16_t page_starts[] = {\n";
    for (size_t n = 0; n < m.lines.size(); n++) {
        const model_line& l = m.lines[n];
        if (l.pages.empty()) continue;
        out += "   ";
        for (const model_page& p : l.pages) out += " " + std::to_string(p.start) + ",";
        out += "  // " + std::to_string(n) + "\n";
    }
    if (first == 0) out += "    0,\n";
    out += "};\n\n";
    out += "const char* const help_words = " + c_string_multiline(m.fixed.help) + ";\n\n";
    out += "const char* const info_page_words[info_page_count] = {\n";
    for (size_t k = 0; k < m.fixed.info.size(); k++) out += "    " + c_string_multiline(m.fixed.info[k]) + ",\n";
    out += "};\n\n";
    out += "const char* const credits_words = " + c_string_multiline(m.fixed.credits) + ";\n\n";
    out += "const char* const exit_words = " + c_string_multiline(m.fixed.exit) + ";\n";
    return out;
}

std::string model_text_cpp(const edition_model& m) {
    std::string out =
        "// Made by lapozo-bookgen from the book's sources (book/); do not edit.\n"
        "// The words of every page (content/model.h).\n"
        "#include \"content/model.h\"\n\n"
        "const char* const page_texts[] = {\n";
    bool any = false;
    for (size_t n = 0; n < m.lines.size(); n++) {
        const model_line& l = m.lines[n];
        for (size_t k = 0; k < l.pages.size(); k++) {
            out += "    // line " + std::to_string(n) + ", page " + std::to_string(k + 1) + "\n";
            out += "    " + c_string_multiline(l.pages[k].text) + ",\n";
            any = true;
        }
    }
    if (!any) out += "    \"\",\n";
    out += "};\n";
    return out;
}

std::string model_no_text_cpp(const edition_model& m) {
    std::string out =
        "// Made by lapozo-bookgen from the book's sources (book/); do not edit.\n"
        "// Every page's words left empty (content/model.h), for a build that gets\n"
        "// them elsewhere.\n"
        "#include \"content/model.h\"\n\n"
        "const char* const page_texts[] = {";
    size_t pages = 0;
    for (const model_line& l : m.lines) pages += l.pages.size();
    for (size_t k = 0; k < (pages ? pages : 1); k++) out += std::string(k % 16 ? " " : "\n    ") + "\"\",";
    return out + "\n};\n";
}

std::string model_json(const edition_model& m) {
    std::string out = "{\n\"format\": " + std::to_string(json_format) + ",\n";
    out += "\"edition\": {\"title\": " + json_string(m.title) + ", \"file\": " + json_string(m.content_file) +
           ", \"size\": " + std::to_string(m.size) + ", \"hash\": " + json_string(m.hash) + "},\n";
    out += "\"fixed\": {\"help\": " + json_string(m.fixed.help) + ",\n  \"info\": [";
    for (size_t k = 0; k < m.fixed.info.size(); k++)
        out += std::string(k ? "," : "") + "\n  " + json_string(m.fixed.info[k]);
    out += "],\n  \"credits\": " + json_string(m.fixed.credits) + ",\n  \"exit\": " + json_string(m.fixed.exit) +
           "},\n";
    out += "\"lines\": [\n";
    for (size_t n = 0; n < m.lines.size(); n++) {
        const model_line& l = m.lines[n];
        out += "{\"kind\": \"" + std::string(names_of(l.kind).word) + "\", \"title\": " + json_string(l.title);
        if (l.kind != line_heading) {
            std::string address = l.number ? std::to_string(l.number) : l.name;
            out += ", \"entry\": " + std::to_string(l.entry) + ", \"offset\": " + std::to_string(l.offset) +
                   ", \"size\": " + std::to_string(l.size) + ", \"number\": " + std::to_string(l.number) +
                   ", \"name\": " + json_string(l.name) + ", \"address\": " + json_string(address);
        }
        if (l.kind == line_text) {
            out += ", \"pages\": [";
            for (size_t k = 0; k < l.pages.size(); k++)
                out += std::string(k ? "," : "") + "\n  {\"start\": " + std::to_string(l.pages[k].start) +
                       ", \"text\": " + json_string(l.pages[k].text) + "}";
            out += "]";
        }
        out += n + 1 < m.lines.size() ? "},\n" : "}\n";
    }
    out += "]\n}\n";
    return out;
}

bool read_model_json(const std::string& json, edition_model& out, std::string& why) {
    json_value doc;
    if (!json_reader(json).read(doc, why)) return false;
    auto bad = [&](const std::string& what) {
        why = what;
        return false;
    };
    auto whole = [](const json_value* v, double lo, double hi, double& got) {
        if (!v || v->type != json_value::number || v->num < lo || v->num > hi || v->num != static_cast<int64_t>(v->num))
            return false;
        got = v->num;
        return true;
    };
    auto text = [](const json_value* v, std::string& got) {
        if (!v || v->type != json_value::string) return false;
        got = v->str;
        return true;
    };
    double number;
    if (doc.type != json_value::object) return bad("not a book's model: no JSON object");
    if (!whole(doc.get("format"), 0, 1e9, number)) return bad("not a book's model: no \"format\"");
    if (number != json_format)
        return bad("model format " + std::to_string(static_cast<int64_t>(number)) + ", this tool reads " +
                   std::to_string(json_format));
    edition_model m;
    const json_value* ed = doc.get("edition");
    if (!ed || ed->type != json_value::object || !text(ed->get("title"), m.title) ||
        !text(ed->get("file"), m.content_file) || !text(ed->get("hash"), m.hash) ||
        !whole(ed->get("size"), 0, 4294967295.0, number))
        return bad("the model's \"edition\" lacks its title, file, size or hash");
    m.size = static_cast<uint32_t>(number);
    if (m.hash.size() != static_cast<size_t>(edition_hash_digits) ||
        m.hash.find_first_not_of("0123456789abcdef") != std::string::npos)
        return bad("the model's hash is not " + std::to_string(edition_hash_digits) + " hex digits");
    // The fixed screens' words came later: a model may lack them.
    if (const json_value* fixed = doc.get("fixed")) {
        const json_value* info = fixed->type == json_value::object ? fixed->get("info") : nullptr;
        if (!info || info->type != json_value::array || !text(fixed->get("help"), m.fixed.help) ||
            !text(fixed->get("credits"), m.fixed.credits) || !text(fixed->get("exit"), m.fixed.exit))
            return bad("the model's \"fixed\" lacks its help, info, credits or exit words");
        for (const json_value& page : info->items) {
            m.fixed.info.emplace_back();
            if (!text(&page, m.fixed.info.back())) return bad("the model's \"fixed\" info pages are not words");
        }
    }
    const json_value* lines = doc.get("lines");
    if (!lines || lines->type != json_value::array || lines->items.size() != static_cast<size_t>(menu_line_count))
        return bad("the model does not have its " + std::to_string(menu_line_count) + " \"lines\"");
    for (size_t n = 0; n < lines->items.size(); n++) {
        const json_value& v = lines->items[n];
        std::string where = "line " + std::to_string(n) + " of the model: ";
        std::string kind;
        model_line l;
        if (v.type != json_value::object || !text(v.get("kind"), kind) || !text(v.get("title"), l.title))
            return bad(where + "no kind or title");
        bool known = false;
        for (const kind_names& n : kinds)
            if (kind == n.word) {
                l.kind = n.kind;
                known = true;
            }
        if (!known) return bad(where + "unknown kind \"" + kind + "\"");
        if (l.kind != line_heading) {
            if (!whole(v.get("entry"), 0, last_entry, number)) return bad(where + "no entry");
            l.entry = static_cast<int>(number);
            if (!whole(v.get("offset"), 0, 4294967295.0, number)) return bad(where + "no offset");
            l.offset = static_cast<uint32_t>(number);
            if (!whole(v.get("size"), 0, 4294967295.0, number)) return bad(where + "no size");
            l.size = static_cast<uint32_t>(number);
            if (!whole(v.get("number"), 0, 65535, number)) return bad(where + "no number");
            l.number = static_cast<int>(number);
            if (!text(v.get("name"), l.name)) return bad(where + "no name");
            if ((l.number == 0) == l.name.empty()) return bad(where + "neither a number nor a name, or both");
        }
        if (l.kind == line_text) {
            const json_value* pages = v.get("pages");
            if (!pages || pages->type != json_value::array || pages->items.empty() || pages->items.size() > 30000)
                return bad(where + "a text without its pages");
            for (const json_value& p : pages->items) {
                model_page page;
                if (p.type != json_value::object || !whole(p.get("start"), 0, 65535, number) ||
                    !text(p.get("text"), page.text))
                    return bad(where + "a page without its start or text");
                page.start = static_cast<uint32_t>(number);
                l.pages.push_back(std::move(page));
            }
        }
        m.lines.push_back(std::move(l));
    }
    // Every line's own address must lead back to it: two lines with one
    // number or name, or a name the addresses cannot spell, would send a
    // link or a search hit to another page.
    std::vector<catalogue_line> catalogue = catalogue_of(m);
    for (size_t n = 0; n < m.lines.size(); n++) {
        const model_line& l = m.lines[n];
        if (l.kind == line_heading) continue;
        std::string address = l.number ? std::to_string(l.number) : l.name;
        book_place place{-1, 0};
        address_status read = parse_address_in(catalogue.data(), m.hash.c_str(), address.c_str(), place);
        if (read != address_ok || place.line != static_cast<int16_t>(n))
            return bad("line " + std::to_string(n) + " of the model: its address " +
                       json_string(address.substr(0, 64)) +
                       (read == address_ok ? " leads to line " + std::to_string(place.line) : " is no address"));
    }
    out = std::move(m);
    return true;
}

std::vector<catalogue_line> catalogue_of(const edition_model& m) {
    std::vector<catalogue_line> c;
    size_t first = 0;
    for (const model_line& l : m.lines) {
        catalogue_line x{};
        x.kind = l.kind;
        x.entry = static_cast<int16_t>(l.entry);
        x.offset = l.offset;
        x.size = l.size;
        x.number = static_cast<uint16_t>(l.number);
        x.name = l.name.c_str();
        x.title = l.title.c_str();
        x.pages = static_cast<uint16_t>(l.pages.size());
        x.first_page = static_cast<uint16_t>(l.pages.empty() ? 0 : first);
        first += l.pages.size();
        c.push_back(x);
    }
    c.resize(menu_line_count, catalogue_line{line_heading, -1, 0, 0, 0, "", "", 0, 0});
    return c;
}

void write_model(const edition_model& m, const std::string& out_dir, const std::string& data_cpp) {
    std::string dir, name;
    split_path(data_cpp, dir, name);
    write_file_if_changed(join_path(dir, "book_model.cpp"), model_cpp(m));
    write_file_if_changed(join_path(dir, "book_text.cpp"), model_text_cpp(m));
    write_file_if_changed(join_path(dir, "book_no_text.cpp"), model_no_text_cpp(m));
    write_file_if_changed(join_path(out_dir, "book.json"), model_json(m));
}

}  // namespace builder
