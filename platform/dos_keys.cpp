// SPDX-License-Identifier: MIT
#include "platform/dos_keys.h"

#include <cstring>

#include "platform/key_codes.h"

namespace platform {
namespace {

// A cell of the table: an ordinary byte, ext(scan) for 0 and a scan code,
// none for nothing, same for what the key gives alone.
constexpr int none = 0;
// Stands for the plain column's cell and must be resolved before bit 0x100 is tested, because -1
// has that bit set too.
constexpr int same = -1;
// Bit 0x100 keeps scan codes apart from ordinary bytes: ext(0x10) is 0x110, while the byte 0x10
// stays 0x10.
constexpr int ext(int scan) { return 0x100 | scan; }

// One key's cells, a column for each modifier state; combinations have no column, and
// dos_key_bytes picks which modifier counts.
struct row {
    int plain, shift, ctrl, alt;
};

// A function key's scan code moves by a fixed step for each modifier, so the whole row follows
// from the plain code.
constexpr row fkey(int scan) {
    return {ext(scan), ext(scan + shift_f_step), ext(scan + ctrl_f_step), ext(scan + alt_f_step)};
}

// In the order of dos_key_name.
const row keys[] = {
    {key_enter, same, 10, none},                   // Enter
    {key_esc, same, key_esc, none},                // Esc
    {key_backspace, same, 127, none},              // Backspace
    {key_tab, ext(scan_shift_tab), none, none},    // Tab
    fkey(scan_f1),
    fkey(scan_f2),
    fkey(scan_f3),
    fkey(scan_f4),
    fkey(scan_f5),
    fkey(scan_f6),
    fkey(scan_f7),
    fkey(scan_f8),
    fkey(scan_f9),
    fkey(scan_f10),
    {ext(scan_home), same, ext(scan_ctrl_home), none},
    {ext(scan_up), same, none, none},
    {ext(scan_page_up), same, ext(scan_ctrl_page_up), none},
    {ext(scan_left), same, ext(scan_ctrl_left), none},
    {ext(scan_right), same, ext(scan_ctrl_right), none},
    {ext(scan_end), same, ext(scan_ctrl_end), none},
    {ext(scan_down), same, none, none},
    {ext(scan_page_down), same, ext(scan_ctrl_page_down), none},
    {ext(scan_insert), same, none, none},
    {ext(scan_delete), same, none, none},
};
// The table is indexed by the enum's value. This checks the number of rows, not their order, and
// relies on del staying the last enumerator.
static_assert(sizeof keys / sizeof keys[0] == static_cast<int>(dos_key_name::del) + 1, "a row for every key");

// The keys that type no character by their names in scripts.
const struct {
    const char* name;
    dos_key_name key;
    // False unless given, so an entry for a bare key needs only its name and key.
    bool ctrl = false, alt = false;
} named_keys[] = {
    {"enter", dos_key_name::enter},          {"esc", dos_key_name::escape},
    {"tab", dos_key_name::tab},              {"backspace", dos_key_name::backspace},
    {"f1", dos_key_name::f1},                {"f2", dos_key_name::f2},
    {"f3", dos_key_name::f3},                {"f4", dos_key_name::f4},
    {"f5", dos_key_name::f5},                {"f6", dos_key_name::f6},
    {"f7", dos_key_name::f7},                {"f8", dos_key_name::f8},
    {"f9", dos_key_name::f9},                {"f10", dos_key_name::f10},
    {"home", dos_key_name::home},            {"up", dos_key_name::up},
    {"pgup", dos_key_name::page_up},         {"left", dos_key_name::left},
    {"right", dos_key_name::right},          {"end", dos_key_name::end},
    {"down", dos_key_name::down},            {"pgdn", dos_key_name::page_down},
    {"ins", dos_key_name::insert},           {"del", dos_key_name::del},
    {"ctrl-left", dos_key_name::left, true}, {"ctrl-right", dos_key_name::right, true},
    {"alt-f2", dos_key_name::f2, false, true},
};

}  // namespace

// Picks one column, then resolves it. Shift with Home finds `same`, falls back to the plain cell
// and gives two bytes, 0 and the scan code; Alt with Enter finds `none` and gives a count of 0.
dos_key dos_key_bytes(dos_key_name key, bool shift, bool ctrl, bool alt) {
    const row& r = keys[static_cast<int>(key)];
    int cell = alt ? r.alt : ctrl ? r.ctrl : shift ? r.shift : r.plain;
    if (cell == same) cell = r.plain;
    if (cell == none) return {};
    if (cell & 0x100) return {2, {0, static_cast<uint8_t>(cell & 0xFF)}};
    return dos_byte(static_cast<uint8_t>(cell));
}

dos_key dos_key_named(const char* name) {
    if (!name) return {};
    // Single characters are settled first, so "f" types a letter while "f1" goes on to the table.
    // The space lies outside this range and has its own name below.
    if (name[0] > ' ' && name[0] < 0x7F && name[1] == '\0') return dos_byte(static_cast<uint8_t>(name[0]));
    if (std::strcmp(name, "space") == 0) return dos_byte(key_space);
    if (std::strcmp(name, "ctrl-a") == 0) return dos_byte(1);
    // Only the listed combinations are known by name; a modifier and key that dos_key_bytes could
    // answer still need an entry here.
    for (const auto& k : named_keys)
        if (std::strcmp(name, k.name) == 0) return dos_key_bytes(k.key, false, k.ctrl, k.alt);
    return {};
}

}  // namespace platform
