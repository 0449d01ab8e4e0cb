// SPDX-License-Identifier: MIT
// A path as its folder and its name, one rule for the platform and the
// builder: "a/b/c.txt" is "a/b/" and "c.txt", "/c" is "/" and "c", and a
// bare name's folder is "" (the current one, as the file sources take it).
#ifndef LAPOZO_PLATFORM_PATH_H
#define LAPOZO_PLATFORM_PATH_H

#include <string>

inline void split_path(const std::string& path, std::string& folder, std::string& name) {
    size_t slash = path.rfind('/');
    folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    name = slash == std::string::npos ? path : path.substr(slash + 1);
}

#endif
