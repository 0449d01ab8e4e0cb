// SPDX-License-Identifier: MIT
#include <map>

#include "builder/art/generators.h"
#include "builder/art/illus_kit.h"

namespace art {

// Looks an illustration up by name in a fixed table and runs the matching draw function with the
// title. The return value says whether the name is known here, while ok says whether drawing went
// ahead, so a caller must test the return value before reading ok.
bool illustration_generator(const std::string& name, const params& p, const std::string& title, image& out,
                            std::string& err, bool& ok) {
    // Built once, on the first call, then shared by later calls; keys match exactly, including
    // case.
    static const std::map<std::string, illus::draw_fn> table = {
        {"froebel-gifts", illus::froebel_gifts},   {"pink-tower", illus::pink_tower},
        {"abacus", illus::abacus},                 {"wax-tablet", illus::wax_tablet},
        {"slate", illus::slate},                   {"hornbook", illus::hornbook},
        {"quill", illus::quill},                   {"globe", illus::globe},
        {"school-bench", illus::school_bench},     {"school-bell", illus::school_bell},
        {"armillary", illus::armillary},           {"abc-page", illus::abc_page},
        {"orbis-title", illus::orbis_title},       {"ratio-title", illus::ratio_title},
        {"university-map", illus::university_map}, {"palaestra", illus::palaestra},
        {"scriptorium", illus::scriptorium},       {"lecture-hall", illus::lecture_hall},
        {"sarospatak", illus::sarospatak},         {"debrecen", illus::debrecen},
        {"nagyszombat", illus::nagyszombat},       {"szarvas", illus::szarvas},
        {"georgikon", illus::georgikon},           {"kindergarten", illus::kindergarten},
        {"village-school", illus::village_school}, {"five-steps", illus::five_steps},
        {"classroom-1900", illus::classroom_1900}, {"certificate", illus::certificate},
        {"teachers-desk", illus::teachers_desk},   {"open-book", illus::open_book},
        {"textbooks", illus::textbooks},           {"hourglass", illus::hourglass},
    };
    const auto it = table.find(name);
    // An unknown name leaves out, err and ok untouched, even when p holds parameters.
    if (it == table.end()) return false;
    // A known name with parameters, such as "globe" with one entry in p, returns true with ok
    // false and out unchanged.
    if (!p.empty()) {
        err = "@" + name + " takes no parameters";
        ok = false;
        return true;
    }
    // err is not cleared on success.
    out = it->second(title);
    ok = true;
    return true;
}

}  // namespace art
