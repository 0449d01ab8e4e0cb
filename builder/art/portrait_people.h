// SPDX-License-Identifier: MIT
// The people of the portrait gallery: how each one's plate looks, as the
// book's portraits.txt describes them.
#ifndef LAPOZO_BUILDER_ART_PORTRAIT_PEOPLE_H
#define LAPOZO_BUILDER_ART_PORTRAIT_PEOPLE_H

#include <string>
#include <vector>

#include "builder/art/portrait_bust.h"

namespace art::portrait {

// The ornament of the plate's border.
enum class motif { meander, beads, laurel, rope, guilloche, egg_dart, interlace };

// Ink colours of the plates.
enum class ink { sepia, bistre, slate, green, sanguine, violet, black };

struct person {
    std::string plate_name;  // as lettered on the plate, in the order a reader expects
    features face;
    motif border = motif::beads;
    ink tone = ink::sepia;
    int width = 300;         // of the plate, even
    bool known = false;      // described in the book, not made up from the period
};

// The sitters of a book, each under the name its portrait line gives
// ("Surname, Forenames"), in the order the description names them.
struct sitters {
    std::vector<std::string> names;
    std::vector<person> people;
    const person* find(const std::string& name) const;
};

// Reads a description (portraits.txt; `file` names it in messages). On a
// fault returns false and says where and what in err.
bool read_sitters(const std::string& file, const std::string& text, sitters& out, std::string& err);

// The plate of the person named in a menu line. People the description
// does not know (or all, without one) get a plate of their period, chosen
// from the name and the year of birth.
person find_person(const std::string& title, int born, const sitters* known);

// "Surname, Forenames" as "Forenames Surname".
std::string reading_order(const std::string& title);

}  // namespace art::portrait

#endif
