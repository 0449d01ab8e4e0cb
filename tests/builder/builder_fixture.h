// SPDX-License-Identifier: MIT
// Small books and folders for the builder's tests.
#ifndef LAPOZO_TESTS_BUILDER_FIXTURE_H
#define LAPOZO_TESTS_BUILDER_FIXTURE_H

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/scratch_folder.h"

namespace fixture {

// A fresh folder under the system's temporary folder, removed at the end.
class temp_dir : public scratch_folder {
  public:
    temp_dir() : scratch_folder("builder") {}
};

inline void write(const std::string& path, const std::string& bytes) {
    std::string dir = path.substr(0, path.rfind('/'));
    std::system(("mkdir -p '" + dir + "'").c_str());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The lines of a complete contents.txt: every kind at the place the reader
// expects it; article k reads texts/aNNN.txt, pictures come from `picture`
// (an unknown generator gives placeholders).
inline std::vector<std::string> contents_lines(const std::string& picture = "@none") {
    std::vector<std::string> l;
    auto heading = [&](const char* section) {
        l.push_back("blank");
        l.push_back("rule");
        l.push_back(std::string("section  ") + section);
        l.push_back("rule");
    };
    int article = 0;
    auto articles = [&](int n) {
        for (int k = 0; k < n; k++) {
            char name[64];
            ++article;
            std::snprintf(name, sizeof name, "article  texts/a%03d.txt | Cikk %d", article, article);
            l.push_back(name);
        }
    };
    l.push_back("text     texts/intro.txt | Bevezetés");
    l.push_back("text     texts/use.txt | A könyv használatáról");
    heading("I. ELSŐ KOR");
    articles(41);
    heading("II. MÁSODIK KOR");
    articles(33);
    heading("III. HARMADIK KOR");
    articles(28);
    l.push_back("blank");
    l.push_back("text     texts/index.txt | Tárgymutató");
    l.push_back("text     texts/lexicon.txt | Kislexikon");
    l.push_back("blank");
    l.push_back("rule");
    l.push_back("section  ARCKÉPCSARNOK");
    l.push_back("rule");
    for (int k = 0; k < 39; k++) l.push_back("portrait " + picture + " | Arckép " + std::to_string(k + 1));
    heading("KÉPEK");
    for (int k = 0; k < 32; k++) l.push_back("picture  " + picture + " | Kép " + std::to_string(k + 1));
    for (int k = 0; k < 18; k++) l.push_back("blank");
    return l;
}

inline std::string join(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& x : lines) s += x + "\n";
    return s;
}

inline const char* extras() {
    return "199 @none\n200 @none\n201 @none\n202 @none\n203 @none\n204 @none\n205 @none\n";
}

}  // namespace fixture

#endif
