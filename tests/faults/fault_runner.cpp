// SPDX-License-Identifier: MIT
#include "tests/faults/fault_runner.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/app.h"
#include "content/book_data.h"
#include "content/content.h"
#include "platform/backend.h"
#include "platform/file_news.h"
#include "platform/headless/script.h"
#include "platform/surface.h"

namespace {

// Runs the program in-process against a scripted backend and prepares the folders and bytes its
// results are compared with. run_program enters the folder, installs a stepper and calls
// lapozo_main; when the program rests or waits for a key, the stepper carries out pending actions
// and feeds the next key press. Console output and file news gather in the fault_run that the
// stepper shares with run_program. The current folder and the backend belong to the whole process,
// so runs must follow one another.
class stepper final : public platform::backend {
public:
    stepper(const std::vector<step>& steps, fault_run& run) : steps_(steps), run_(run) {}

    int16_t identify_adapter() override { return 16; }
    bool enter_graphics() override { return true; }
    void enter_text() override {}
    void after_poll(platform::poll_kind) override {}
    void rest() override { carry_on(); }
    bool wait_for_key() override {
        carry_on();
        return true;
    }
    void console(const uint8_t* bytes, size_t count) override {
        run_.console.append(reinterpret_cast<const char*>(bytes), count);
    }
    void file_news(const char* name, int16_t news, uint32_t detail) override {
        run_.news += platform::file_news_sentence(name, "", news, detail) + "\n";
    }
    void delay(uint16_t) override {}

private:
    // Actions use up no wait of their own: with key, action, key, the first call feeds a key, the
    // second acts and feeds the other, and the third ends the program with 3 instead of letting it
    // wait forever.
    void carry_on() {
        while (next_ < steps_.size()) {
            const step& s = steps_[next_++];
            if (s.action) {
                s.action();
                continue;
            }
            platform::feed_keys(s.keys.data(), s.keys.size());
            return;
        }
        platform::end_program(3);
    }

    // References, so both must outlive the stepper.
    const std::vector<step>& steps_;
    fault_run& run_;
    size_t next_ = 0;
};

}  // namespace

std::vector<step> keys(const std::string& names) {
    std::vector<step> out;
    std::istringstream in(names);
    std::string name;
    while (in >> name) {
        std::vector<uint8_t> b = headless::key_bytes(name);
        // Skipping an unknown name would send the later keys to the wrong screens.
        if (b.empty()) {
            std::fprintf(stderr, "unknown key name %s\n", name.c_str());
            std::abort();
        }
        out.push_back(step{b, nullptr});
    }
    return out;
}

step act(std::function<void()> action) { return step{{}, std::move(action)}; }

std::vector<step> operator+(std::vector<step> a, const std::vector<step>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<step> operator+(std::vector<step> a, const step& b) {
    a.push_back(b);
    return a;
}

fault_run run_program(const std::string& dir, const std::vector<step>& steps) {
    fault_run run;
    char old[4096];
    if (!getcwd(old, sizeof old) || chdir(dir.c_str()) != 0) std::abort();
    stepper s(steps, run);
    platform::reset_state();
    platform::set_backend(&s);
    run.status = platform::run_program(lapozo_main);
    // The stepper lives in this call's frame, so the backend must not keep pointing at it after
    // the return.
    platform::set_backend(nullptr);
    if (chdir(old) != 0) std::abort();
    return run;
}

book_folder::book_folder(bool with_book) : scratch_folder("faults") {
    if (!made()) std::abort();
    if (with_book) write_bytes(file(content_file_name), content());
}

std::vector<std::string> book_folder::names() const {
    std::vector<std::string> out;
    if (DIR* d = opendir(path().c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") out.push_back(e->d_name);
        closedir(d);
    }
    // readdir promises no order, and tests compare with fixed lists.
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<uint8_t> read_bytes(const std::string& path) {
    struct stat st;
    // Missing files and folders give the same empty result as an empty file.
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size));
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return {};
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    return bytes;
}

void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) std::abort();
}

const std::vector<uint8_t>& content() {
    // Read once, on the first call; a failed read stays empty for the whole process.
    static const std::vector<uint8_t> bytes = read_bytes(std::string(LAPOZO_BOOK_DIR) + "/lumen#3.exe");
    return bytes;
}

uint32_t item_offset(int entry) {
    return entry < first_picture_entry ? text_item_offset(static_cast<int16_t>(entry))
                                       : picture_item_offset(static_cast<int16_t>(entry));
}

std::vector<uint8_t> item_bytes(int entry) {
    const std::vector<uint8_t>& c = content();
    uint32_t at = item_offset(entry);
    // Needs content() to reach the item's end, which the fixture's size check establishes first.
    return std::vector<uint8_t>(c.begin() + at, c.begin() + at + size_table[entry]);
}
