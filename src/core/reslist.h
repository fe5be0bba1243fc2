// Residue lists: comma-separated residue-number texts, patterns and ranges such as
// 1..10,15,20-25 evaluated over the sequence, and the split of every residue-number text
// into chain prefix, number and suffix.
#pragma once

#include <string>

#include "base/array.h"

namespace korva {

// Sets mask(1..nr) true for the residues the list names; mask is made nr long when it is
// shorter. Colons and blanks are removed from text first (A:12 is A12). A blank list, "*"
// or an item "*" names every residue. An item is a pattern matched against the number
// texts ("*" any run, "?" one character), or a range lo..hi (or lo-hi when the "-" is not
// the first character; ranges of negative numbers take ".."). A range bound names the first
// (lo) or last (hi) residue whose number text it matches; failing that, the first residue
// from the start whose key (prefix, number, suffix) is not below the bound's key, or the
// first from the end whose key is not above it. An empty bound is the start or end of the
// sequence. The range takes every residue between the two in sequence order.
void selres(std::string& text, Array<bool>& mask);

// For every residue r: the prefix (cut to 5 characters), number and suffix of rnum(r) by
// rsplit in mode 0. anychain tells whether any residue has a prefix. The arrays are made nr
// long when they are shorter.
void msplit(Array<std::string>& chain, Array<int>& number, Array<std::string>& suffix,
            bool& anychain);

}  // namespace korva
