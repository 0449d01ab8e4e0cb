// The people of the portrait gallery: how each one's plate looks.
#ifndef LAPOZO_BUILDER_ART_PORTRAIT_PEOPLE_H
#define LAPOZO_BUILDER_ART_PORTRAIT_PEOPLE_H

#include <string>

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
    bool known = false;      // one of the gallery's own, not made up from the period
};

// The plate of the person named in a menu line ("Surname, Forenames"). People
// the gallery does not know get a plate of their period, chosen from the
// name and the year of birth.
person find_person(const std::string& title, int born);

}  // namespace art::portrait

#endif
