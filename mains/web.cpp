// SPDX-License-Identifier: MIT
// The book in a web page (lapozo.js with the page's scripts): the page's
// backend, the content file from the network, the program.
#include "app/app.h"
#include "platform/backend.h"
#include "platform/web/content_source.h"
#include "platform/web/page.h"

int main() {
    platform::set_backend(&web_backend::page_backend());
    web_backend::serve_content_from_page();
    web_backend::start_page();
    web_backend::end_page(platform::run_program(lapozo_main));
}
