/*
 * Looks a named key up in one constant table, row by the enum's value and column by the modifier
 * that wins, then decodes the cell into zero, one or two buffer bytes.
 */
#include "platform/dos_keys.h"

#include "platform/key_codes.h"

namespace platform {
namespace {

// A cell of the table: an ordinary byte, ext(scan) for 0 and a scan code,
// none for nothing, same for what the key gives alone.
constexpr int none = 0;
constexpr int same = -1;
// Bit 8 marks the two-byte form, so the scan code must fit in the low eight bits: ext(0x10) is
// 0x110.
constexpr int ext(int scan) { return 0x100 | scan; }

// The plain cell must hold a real value or none, since same is resolved through it.
struct row {
    int plain, shift, ctrl, alt;
};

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
// Checks the number of rows only, and counts on del staying last; swapped rows would still
// compile.
static_assert(sizeof keys / sizeof keys[0] == static_cast<int>(dos_key_name::del) + 1, "a row for every key");

}  // namespace

dos_key dos_key_bytes(dos_key_name key, bool shift, bool ctrl, bool alt) {
    const row& r = keys[static_cast<int>(key)];
    int cell = alt ? r.alt : ctrl ? r.ctrl : shift ? r.shift : r.plain;
    // Must come before the bit test: same is -1, which has bit 8 set and would come out as 0,
    // 0xFF.
    if (cell == same) cell = r.plain;
    if (cell == none) return {};
    if (cell & 0x100) return {2, {0, static_cast<uint8_t>(cell & 0xFF)}};
    return dos_byte(static_cast<uint8_t>(cell));
}

}  // namespace platform
