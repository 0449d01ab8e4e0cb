#include "platform/dos_keys.h"

namespace platform {
namespace {

// A cell of the table: an ordinary byte, ext(scan) for 0 and a scan code,
// none for nothing, same for what the key gives alone.
constexpr int none = 0;
constexpr int same = -1;
constexpr int ext(int scan) { return 0x100 | scan; }

struct row {
    int plain, shift, ctrl, alt;
};

// In the order of dos_key_name.
const row keys[] = {
    {13, same, 10, none},                      // Enter
    {27, same, 27, none},                      // Esc
    {8, same, 127, none},                      // Backspace
    {9, ext(15), none, none},                  // Tab
    {ext(59), ext(84), ext(94), ext(104)},     // F1
    {ext(60), ext(85), ext(95), ext(105)},     // F2
    {ext(61), ext(86), ext(96), ext(106)},     // F3
    {ext(62), ext(87), ext(97), ext(107)},     // F4
    {ext(63), ext(88), ext(98), ext(108)},     // F5
    {ext(64), ext(89), ext(99), ext(109)},     // F6
    {ext(65), ext(90), ext(100), ext(110)},    // F7
    {ext(66), ext(91), ext(101), ext(111)},    // F8
    {ext(67), ext(92), ext(102), ext(112)},    // F9
    {ext(68), ext(93), ext(103), ext(113)},    // F10
    {ext(71), same, ext(119), none},           // Home
    {ext(72), same, none, none},               // Up
    {ext(73), same, ext(132), none},           // PgUp
    {ext(75), same, ext(115), none},           // Left
    {ext(77), same, ext(116), none},           // Right
    {ext(79), same, ext(117), none},           // End
    {ext(80), same, none, none},               // Down
    {ext(81), same, ext(118), none},           // PgDn
    {ext(82), same, none, none},               // Ins
    {ext(83), same, none, none},               // Del
};
static_assert(sizeof keys / sizeof keys[0] == static_cast<int>(dos_key_name::del) + 1, "a row for every key");

}  // namespace

int dos_key_bytes(dos_key_name key, bool shift, bool ctrl, bool alt, uint8_t out[2]) {
    const row& r = keys[static_cast<int>(key)];
    int cell = alt ? r.alt : ctrl ? r.ctrl : shift ? r.shift : r.plain;
    if (cell == same) cell = r.plain;
    if (cell == none) return 0;
    if (cell & 0x100) {
        out[0] = 0;
        out[1] = static_cast<uint8_t>(cell & 0xFF);
        return 2;
    }
    out[0] = static_cast<uint8_t>(cell);
    return 1;
}

}  // namespace platform
