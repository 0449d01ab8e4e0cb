// SPDX-License-Identifier: MIT
// The page's file services: the content file from the network, the rest
// from the module's own file system.
#ifndef LAPOZO_PLATFORM_WEB_CONTENT_SOURCE_H
#define LAPOZO_PLATFORM_WEB_CONTENT_SOURCE_H

namespace web_backend {

void serve_content_from_page();

}  // namespace web_backend

#endif
