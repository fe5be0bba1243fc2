// Chemical element symbols by atomic number.
#pragma once

#include <string>

namespace korva {

constexpr int maxelm = 110;  // elements with a symbol: hydrogen to darmstadtium

// The symbol of atomic number iel in mixed case (He, Ca); blank for a number outside
// 1..maxelm.
std::string elnam(int iel);

}  // namespace korva
