// The scripted runner's script, parsed in full before the program starts.
#ifndef LAPOZO_PLATFORM_HEADLESS_SCRIPT_H
#define LAPOZO_PLATFORM_HEADLESS_SCRIPT_H

#include <cstdint>
#include <string>
#include <vector>

namespace headless {

struct settings {
    int adapter = 16;
    bool mouse = true;
    std::string open;  // an address to open the book at; empty: its own start
    int open_line = 0;  // the script line that gave it
};

enum class event_type { keys, move, press, release, click, dump };

struct event {
    event_type type = event_type::keys;
    int line = 0;
    std::vector<uint8_t> bytes;  // keys: what goes into the keyboard buffer
    int x = 0, y = 0;            // move, click
    int button = 0;              // press, release, click: 0 left, 1 right, 2 middle
    std::string name;            // dump
};

struct script {
    headless::settings settings;
    std::vector<event> events;
};

// The bytes one key name stands for, or an empty vector for an unknown name.
std::vector<uint8_t> key_bytes(const std::string& name);

// Fills out and returns true, or returns false with "line N: what is wrong".
bool parse_script(const std::string& text, script& out, std::string& error);

}  // namespace headless

#endif
