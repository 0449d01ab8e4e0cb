// SPDX-License-Identifier: MIT
// The book in a web page: the backend over the page's canvas, keys,
// pointer and touches (web.cpp), for the page's main (mains/web.cpp).
#ifndef LAPOZO_PLATFORM_WEB_PAGE_H
#define LAPOZO_PLATFORM_WEB_PAGE_H

namespace platform {
class backend;
}

namespace web_backend {

// The page's one backend.
platform::backend& page_backend();
// Before the program runs: the text mode shown, the page told that the
// program is here, its keys listened to.
void start_page();
// Once the program has ended (run_program returned its status): the page
// shows what the program left on the screen and takes no more input.
void end_page(int status);

}  // namespace web_backend

#endif
