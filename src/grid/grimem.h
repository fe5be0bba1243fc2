// Memories of allowed regions: named copies of the allowed-value grid of the rotatable
// torsion angles, defined, copied, combined, removed, shown and listed by one-word
// expressions. The live grid griddata::allow is the memory "A"; the others are the state of
// this module, packed 31 flags to a word.
#pragma once

#include <string>
#include <string_view>

#include "base/array.h"

namespace korva {

// Runs the memory expression (at most 100 characters) on the rotatable angles marked in
// mask (1..nd, entries 1..ndfree used): blank lists the memories, "name" shows one,
// "name=" removes it, "name=.true.", "name=.false.", "name=src", "name=.not.src",
// "name=a.and.b" and "name=a.or.b" set it; "_initialize_" deletes all memories.
void grimem(std::string_view expr, const Array<bool>& mask);

// Packing of n flags into words: flag v (1..n) is bit (v - 1) mod 31 of word (v - 1) div 31,
// least significant first; the sign bit stays 0.
void pakbit(const bool* flags, int n, int* words);
void upkbit(const int* words, int n, bool* flags);
// The picture of n flags of one angle in m characters, shifted by half a circle: each
// column shows "+" when any of its n/m values is allowed, else "." at every sixth column
// from the first, or a blank.
void dihstr(const bool* flags, int n, std::string& text, int m);

}  // namespace korva
