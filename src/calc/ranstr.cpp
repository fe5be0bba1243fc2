// Random torsion angles.
#include "calc/ranstr.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "base/msg.h"
#include "base/printarg.h"
#include "core/korvadata_molecule.h"
#include "core/korvadata_settings.h"
#include "core/korvadata_structures.h"
#include "lang/params.h"
#include "lang/values.h"
#include "molecule/gener.h"
#include "num/sort.h"

namespace korva {

// Settles the seed, draws the angles from it, then has gener rebuild the coordinates from them; a
// parameter error returns before seed or angles are touched here.
void ranstr(std::string_view, const Array<std::string>& in, int nin) {
  using namespace korvadata;
  Array<std::string> words = in;
  int n = nin;
  params(words, n, ranspec);
  if (haverr()) return;
  // The largest negative integer has no absolute value of its kind: it counts as the largest.
  const long long s0 = std::llabs(static_cast<long long>(havpar("seed") ? iparam("seed") : iseed));
  // Capping at INT_MAX lets both s and -s fit an int: -2147483648 gives 2147483647, and -5 gives s
  // = 5 with iseed = -5.
  const int s = static_cast<int>(std::min<long long>(s0, INT_MAX));
  iseed = -s;
  unitrb();
  for (int d = 1; d <= ndfree; ++d) dval(d) = 6.283185307179586 * ran1(iseed) - 3.141592653589793;
  gener();
  tf = 0.0;
  i0styp = 1;
  impi("seed", iseed);
  putlin(2, "Random structure generated with seed " + intp(s) + ".");
}

// Sorting random keys makes index a random permutation of 1..n, so exactly k of its values are at
// most k: for k = 2, index 3, 1, 2 selects entries 2 and 3. The caller sizes select; n < 1 leaves
// it untouched.
void ransel(Array<bool>& select, int n, int k) {
  if (n < 1) return;
  Array<double> r("ransel");
  Array<int> index("ransel");
  ralo(r, n, 0);
  ialo(index, n, 0);
  for (int j = 1; j <= n; ++j) r(j) = ran1(korvadata::iseed);
  rsort(r.data(), index.data(), n, false);
  for (int j = 1; j <= n; ++j) select(j) = index(j) <= k;
}

}  // namespace korva
