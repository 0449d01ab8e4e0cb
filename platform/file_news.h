// SPDX-License-Identifier: MIT
// The file news of announce_file (platform/kit.h) as one plain English
// sentence, for the backends that say it on a terminal: the window and the
// scripted runner. Never included by program code.
#ifndef LAPOZO_PLATFORM_FILE_NEWS_H
#define LAPOZO_PLATFORM_FILE_NEWS_H

#include <cstdint>
#include <string>

namespace platform {

// `folder` is where the program runs (a relative name is shown inside it),
// or "" to show names as they are.
std::string file_news_sentence(const char* name, const std::string& folder, int16_t news, uint32_t detail);

}  // namespace platform

#endif
