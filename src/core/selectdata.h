// Named selections: atom and torsion-angle masks saved under a name, which selection
// expressions use by that name. Every molecule set-up deletes them all, so that a saved mask
// never outlives the molecule whose atoms and angles it indexes. Until that first reset
// (slinit true) selection expressions do not look names up.
#pragma once

#include <string>
#include <string_view>

#include "base/array.h"

namespace korva::selectdata {

constexpr int lensln = 20;  // characters of a selection name

// The name and mask tables always have exactly as many columns as the counts say.
inline constinit int nasl = 0;                         // saved atom selections
inline constinit Array<std::string> aslnam{"aslnam"};  // their names
inline constinit Array2<bool> asl{"asl"};              // (na, nasl): their masks
inline constinit int ndsl = 0;                         // saved torsion-angle selections
inline constinit Array<std::string> dslnam{"dslnam"};
inline constinit Array2<bool> dsl{"dsl"};              // (nd, ndsl)
inline constinit bool slinit = true;  // no reset yet: names are not looked up

}  // namespace korva::selectdata

namespace korva {

// Saves mask (na atoms under mode 1, nd angles under mode 2) under name, whose first 20
// characters count: an existing selection of that name is overwritten, else one is
// appended. Another mode is fatal.
void savsel(std::string_view name, const Array<bool>& mask, int mode);

// Deletes the saved selections of the class (1 atoms, 2 angles) whose names match pattern
// ("*" any run, "?" one character), keeping the others in their order. Mode 0, or any call
// before the first reset, empties both classes and ends the first-reset state. Another mode
// is fatal.
void delsel(std::string_view pattern, int mode);

}  // namespace korva
