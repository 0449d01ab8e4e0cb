// lapozo: the book in a window. Text mode stays on the terminal it was
// started from; the window opens when the program enters graphics.
#include "app/app.h"
#include "platform/backend.h"
#include "platform/sdl/window.h"

int main() {
    platform::set_backend(&sdl_backend::window_backend());
    lapozo_main();
}
