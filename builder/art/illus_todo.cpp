/*
 * Serves sixteen illustration functions with one plain picture: each passes its caption to a
 * shared static helper, which builds a 576 by 376 sheet and returns its canvas as an image without
 * drawing anything more on it.
 */
#include "builder/art/illus_kit.h"
namespace art::illus {
// Empty braces leave the colour argument at its default; the image is taken before the local sheet
// goes out of scope.
static image todo(const std::string& cap) { kit::sheet s(576, 376, {}, cap); return s.c.to_image(); }
image abc_page(const std::string& c) { return todo(c); }
image orbis_title(const std::string& c) { return todo(c); }
image ratio_title(const std::string& c) { return todo(c); }
image university_map(const std::string& c) { return todo(c); }
image five_steps(const std::string& c) { return todo(c); }
image palaestra(const std::string& c) { return todo(c); }
image scriptorium(const std::string& c) { return todo(c); }
image lecture_hall(const std::string& c) { return todo(c); }
image classroom_1900(const std::string& c) { return todo(c); }
image sarospatak(const std::string& c) { return todo(c); }
image debrecen(const std::string& c) { return todo(c); }
image nagyszombat(const std::string& c) { return todo(c); }
image szarvas(const std::string& c) { return todo(c); }
image georgikon(const std::string& c) { return todo(c); }
image kindergarten(const std::string& c) { return todo(c); }
image village_school(const std::string& c) { return todo(c); }
}
