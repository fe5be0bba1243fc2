// One-letter codes of residue names, for sequence lines and peak assignments.
#pragma once

#include <string_view>

namespace korva {

// The one-letter code of a residue name (amino acids and nucleotides); "X" for a name not
// in the table. Only the first three characters count, except for RADE, RCYT and RGUA,
// which count from their second character.
char rcode(std::string_view name);

}  // namespace korva
