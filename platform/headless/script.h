// SPDX-License-Identifier: MIT
// The scripted runner's script, parsed in full before the program starts.
#ifndef LAPOZO_PLATFORM_HEADLESS_SCRIPT_H
#define LAPOZO_PLATFORM_HEADLESS_SCRIPT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace headless {

// What a script may hold: no script of the contract comes near either, and
// a file that never ends (a device, a runaway generator) is refused after
// reading this much of it.
constexpr size_t max_script_bytes = size_t(16) << 20;
constexpr size_t max_line_bytes = 4096;
// The most of an offending word a message shows.
constexpr size_t max_quoted_bytes = 64;

struct settings {
    int adapter = 16;
    bool mouse = true;
    std::string open;  // an address to open the book at; empty: its own start
    int open_line = 0;  // the script line that gave it
};

enum class event_type : uint8_t { keys, move, press, release, click, dump, describe };

// 16 bytes an event: the key bytes and dump names lie in the script's pool.
struct event {
    event_type type = event_type::keys;
    uint8_t button = 0;          // press, release, click: 0 left, 1 right, 2 middle
    int16_t x = 0, y = 0;        // move, click
    uint16_t count = 0;          // keys: bytes for the keyboard buffer; dump, describe: the name's length
    int32_t line = 0;
    uint32_t at = 0;             // where in the pool they begin
};

struct script {
    headless::settings settings;
    std::vector<event> events;
    std::vector<uint8_t> pool;

    const uint8_t* data(const event& e) const { return pool.data() + e.at; }
    std::vector<uint8_t> bytes(const event& e) const { return {data(e), data(e) + e.count}; }
    std::string name(const event& e) const { return {reinterpret_cast<const char*>(data(e)), e.count}; }
};

// The bytes one key name stands for, or an empty vector for an unknown name.
std::vector<uint8_t> key_bytes(const std::string& name);

// A word as a message shows it: at most max_quoted_bytes of it, bytes other
// than printable ASCII (and the backslash) as \xNN, "..." where it was cut.
std::string quoted(const std::string& word);

// Reads a script as it comes, in pieces of any size, and refuses it at the
// first line that is wrong, too long, or past the size a script may have;
// nothing after that is looked at.
class script_reader {
public:
    explicit script_reader(script& out);
    // False once the script is refused (error() says why).
    bool feed(const char* bytes, size_t count);
    // The end of the script: its last line, if it has no line end.
    bool finish();
    const std::string& error() const { return error_; }

private:
    bool take_line();
    bool fail(const std::string& what);

    script& out_;
    std::string line_;
    size_t total_ = 0;
    int line_no_ = 1;
    bool failed_ = false;
    std::string error_;
};

// Fills out and returns true, or returns false with "line N: what is wrong".
bool parse_script(const std::string& text, script& out, std::string& error);

}  // namespace headless

#endif
