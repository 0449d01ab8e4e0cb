// SPDX-License-Identifier: MIT
// The search's table of cases (tests/search_cases.txt), which the web
// page's tests read as well.
#ifndef LAPOZO_TESTS_SEARCH_CASES_H
#define LAPOZO_TESTS_SEARCH_CASES_H

#include <fstream>
#include <string>
#include <vector>

namespace search_cases {

// The fields of each line of one kind ("fold", "book"), unescaped.
inline std::vector<std::vector<std::string>> rows(const std::string& kind) {
    std::ifstream in(std::string(LAPOZO_SOURCE_DIR) + "/tests/search_cases.txt");
    std::vector<std::vector<std::string>> out;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields(1);
        for (size_t i = 0; i < line.size(); ++i) {
            char c = line[i];
            if (c == '\t') {
                fields.emplace_back();
            } else if (c == '\\' && i + 1 < line.size()) {
                char e = line[++i];
                fields.back() += e == 't' ? '\t' : e == 'n' ? '\n' : e;
            } else {
                fields.back() += c;
            }
        }
        if (fields[0] == kind) out.emplace_back(fields.begin() + 1, fields.end());
    }
    return out;
}

}  // namespace search_cases

#endif
