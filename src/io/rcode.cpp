// One-letter codes of residue names.
#include "io/rcode.h"

#include <string>

namespace korva {

// The lookup is exact and case-sensitive, so "ala" gives X.
char rcode(std::string_view name) {
  // Entry k here pairs with character k of codes; both hold 30 and must change together with the
  // loop bound.
  static constexpr const char* keys[] = {
      "ALA", "ARG", "ASN", "ASP", "CYS", "GLN", "GLU", "GLY", "HIS", "ILE",
      "LEU", "LYS", "MET", "PHE", "PRO", "SER", "THR", "TRP", "TYR", "VAL",
      "ADE", "CYT", "GUA", "THY", "URA", "A  ", "C  ", "G  ", "T  ", "U  "};
  static constexpr char codes[] = "ARNDCQEGHILKMFPSTWYVACGTUACGTU";
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  std::string key(name == "RADE" || name == "RCYT" || name == "RGUA" ? name.substr(1, 3)
                                                                       : name.substr(0, 3));
  // Blank padding lets a one-letter name such as "A" match the key "A  ".
  key.resize(3, ' ');
  for (int k = 0; k < 30; ++k)
    if (key == keys[k]) return codes[k];
  return 'X';
}

}  // namespace korva
