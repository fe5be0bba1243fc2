// Chains and residue levels.
#include "molecule/chains.h"

#include <algorithm>
#include <string>

#include "core/korvadata_molecule.h"
#include "core/korvadata_settings.h"
#include "core/reslist.h"
#include "lang/values.h"

namespace korva {

namespace {

// The residue holds an atom of a chemical element (not only pseudo atoms or atoms whose
// type stands for no element).
bool chemical(int r) {
  using namespace korvadata;
  for (int a = ifira(r); a < ifira(r + 1); ++a)
    if (iael(a) >= 1 && iael(a) <= 110) return true;
  return false;
}

}  // namespace

void setcha() {
  using namespace korvadata;
  ialo(ichain, nr, 0);
  ialo(irlev, nr, 0);
  leveli = 0;
  if (nr < 1) {
    level = 0;
    impi("level", level);
    return;
  }
  Array<std::string> chain{"chain"}, suffix{"suffix"};
  Array<int> number{"number"};
  bool anychain = false;
  msplit(chain, number, suffix, anychain);
  ichain(1) = 1;
  int run = 1, longest = 1;
  for (int r = 2; r <= nr; ++r) {
    bool starts = anychain ? chain(r) != chain(r - 1)
                           : static_cast<long long>(number(r)) != number(r - 1) + 1LL &&
                                 chemical(r);
    ichain(r) = ichain(r - 1) + (starts ? 1 : 0);
    run = starts ? 1 : run + 1;
    longest = std::max(longest, run);
  }
  leveli = longest - 1;
  for (int r = 1; r <= nr; ++r) irlev(r) = r + ichain(r) * (leveli + 1);
  level = irlev(nr) - irlev(1);
  impi("level", level);
}

}  // namespace korva
