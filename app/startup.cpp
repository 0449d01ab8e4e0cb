// SPDX-License-Identifier: MIT
#include <cstdint>

#include "app/app.h"
#include "content/export.h"
#include "platform/kit.h"
#include "screen/input.h"
#include "screen/palette.h"

namespace {

// The adapter code is the index itself, so slot 0 stays nullptr and the names fill 1 to 20. A name
// added at the end also needs the upper bound in adapter_name raised.
const char* const adapter_names[21] = {
    nullptr,
    "Acumos AVGA2/3 SuperVGA",
    "ATI Technologies 18/28/38/68800 SuperVGA",
    "Ahead V5000 Ver A SuperVGA",
    "Ahead V5000 Ver B SuperVGA",
    "Chips and Technologies 82C450/1/2/3/5/6/7 SuperVGA",
    "Cirrus Logic CL-GD 5xx,6xx,28xx,54xx,62xx SuperVGA",
    "Everex EV236/6xx Micro Enhancer SuperVGA",
    "Genoa 61/62/63/64/6600 SuperVGA",
    "NCR 77C21/22/22E/22E+ SuperVGA",
    "Oak Technologies OTI-037/67/77/87C SuperVGA",
    "Paradise/Western Digital PVGA1A,WD90C00/1x/2x/3x SuperVGA",
    "Realtek RT3106 SuperVGA",
    "Trident 8800CS,8900B/C/CL/CX,90x0 SuperVGA",
    "Tseng Labs ET3000-AX/BX/BP SuperVGA",
    "Tseng Labs ET4000/W32/W32I SuperVGA",
    "VESA compatible SuperVGA",
    "Video 7 HT-208/16 SuperVGA",
    "Avance Logic AL2101 SuperVGA",
    "MXIC MX68000/10 SuperVGA",
    "Primus P2000 SuperVGA",
};

[[noreturn]] void refuse() {
    console_print("Sorry, unable to identify video card or it is not a SuperVGA video adapter.\n");
    console_print("press a key...\n\n");
    // The Hungarian lines in the book's encoding: \xA2 is o acute, \xA0 a acute.
    console_print("Magyarul: Boccs, de a vide\xA2k\xA0rty\xA0""d nem t\xA0mogatja az SVGA szabv\xA0nyt, ez\x82rt az\n"
                  "\xA3js\xA0g nem fog elindulni rajta!\n");
    console_print("Nyomj meg egy gombot...");
    // Holds the messages on the screen until a key comes; only then is the text mode set and the
    // program ended, with status 0.
    read_key();
    set_text_mode();
    exit_program(0);
}

}  // namespace

// The range is checked before the table is read: 16 gives the VESA name, while 0, 21 or a negative
// code gives nullptr, which lapozo_main takes as a reason to refuse.
const char* adapter_name(int16_t code) { return code >= 1 && code <= 20 ? adapter_names[code] : nullptr; }

void lapozo_main() {
    // Both counters are set before the main loop, from which pictures can be saved.
    picture_counter = scan_export_number("LM#03*.PCX", "LM#03000.PCX");
    text_counter = scan_export_number("LM#03*.TXT", "LM#03000.TXT");

    const char* name = adapter_name(identify_adapter());
    if (!name) refuse();
    console_print(name);
    console_print(" card founded!");
    delay_ms(300);

    set_mode_640x480();  // nothing to say if it fails: the book has no message for it
    black_palette();
    set_ui_palette();
    book_place start{-1, 0};
    // place_exists is asked only once start_place has filled the pair. If either says no, both
    // fields are reset, so the test below and run_main_loop, which uses the line as an index, see
    // no start place.
    if (!start_place(&start.line, &start.page) || !place_exists(start)) start = {-1, 0};
    if (start.line < 0) {
        show_title_sequence();
    } else {
        show_frame();
        pass_credits();
    }

    mouse_present = mouse_reset();
    mouse_set_x_range(0, 630);
    mouse_set_y_range(0, 460);
    run_main_loop(start);
}
