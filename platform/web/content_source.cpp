// SPDX-License-Identifier: MIT
// The content file in the page comes over the network: its reads wait on the
// page (shell.js), which fetches the bytes asked for by range requests and
// the rest of the file in the background. Every other name is the module's
// own file system (the exports, the numbering marks).
#include "platform/web/content_source.h"

#include <emscripten.h>

#include <cstdint>
#include <cstring>

#include "platform/book.h"
#include "platform/file_source.h"

// Bytes already here are copied at once (-1 when they are not); the others
// wait for the network.
EM_JS(int, js_content_here, (uint32_t offset, uint8_t* out, uint32_t count), {
    return Web.contentHere(offset, count, out);
});
EM_ASYNC_JS(uint32_t, js_read_content, (uint32_t offset, uint8_t* out, uint32_t count), {
    return await Web.readContent(offset, count, out);
});

namespace web_backend {
namespace {

// The content file, wherever in the current folder it is asked for, in any case.
bool is_content(const char* name) {
    if (name[0] == '.' && name[1] == '/') name += 2;
    return platform::same_file_name(name, platform::book_edition().content_file);
}

class content_reader final : public platform::file_reader {
public:
    uint32_t read_at(uint32_t offset, uint8_t* out, uint32_t count) override {
        if (!out || count == 0) return 0;
        int here = js_content_here(offset, out, count);
        if (here >= 0) return static_cast<uint32_t>(here);
        return js_read_content(offset, out, count);
    }
};

class page_source final : public platform::file_source {
public:
    platform::file_reader* open_read(const char* name) override {
        if (name && is_content(name)) return new content_reader;
        return platform::disk_files().open_read(name);
    }
    bool list(const char* folder, void (*each)(const char*, bool, void*), void* context) override {
        return platform::disk_files().list(folder, each, context);
    }
    bool taken(const char* name) override { return platform::disk_files().taken(name); }
    platform::file_writer* create(const char* name) override { return platform::disk_files().create(name); }
};

page_source g_source;

}  // namespace

void serve_content_from_page() { platform::set_file_source(&g_source); }

}  // namespace web_backend
