// SPDX-License-Identifier: MIT
// A leaf of the platform that the builder shares: text as a JSON string, and an array of them.
#ifndef LAPOZO_PLATFORM_JSON_TEXT_H
#define LAPOZO_PLATFORM_JSON_TEXT_H

#include <string>
#include <vector>

// UTF-8 text as a quoted JSON string: quotes, backslashes and control
// characters escaped, everything else as it is.
std::string json_string(const std::string& utf8);
// Texts as a JSON array of such strings.
std::string json_strings(const std::vector<std::string>& utf8);

#endif
