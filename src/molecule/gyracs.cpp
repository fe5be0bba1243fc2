// The tables of the radius-of-gyration and accessibility restraints.
#include "molecule/gyracs.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "base/msg.h"
#include "core/korvadata.h"
#include "lang/values.h"
#include "num/sort.h"

namespace korva {

using namespace korvadata;

void setgyr(const Array<bool>& sel, double lo, double hi, int ndist) {
  const int g = ngyr + 1;
  ngyr = g;
  ialol(nagyr, 0, g, 0);
  ralo2(gyr, 2, g, 0, 0);
  nagyr(0) = 0;
  gyr(1, g) = lo;
  gyr(2, g) = hi;
  const int s = nagyr(g - 1);
  int n = 0;
  for (int i = 1; i <= na; ++i) n += sel(i) ? 1 : 0;
  ialo(iagyr, s + n, 0);
  for (int i = 1, k = s; i <= na; ++i)
    if (sel(i)) iagyr(++k) = i;
  nagyr(g) = s + n;

  // M of the P pairs (i < j by position among the restraint's atoms), each subset equally
  // likely: one random number per pair in pair order, sorted; pair k is taken when the
  // number at sorted position k came from one of the first M pairs.
  const long long pl = static_cast<long long>(n) * (n - 1) / 2;
  if (pl > INT_MAX) aloerr("setgyr", __LINE__);
  const int p = static_cast<int>(pl);
  const int m = std::clamp(ndist, 0, p);
  ialol(ngyra, 0, g, 0);
  ngyra(0) = 0;
  ngyra(g) = ngyra(g - 1) + m;
  ialo2(igyra, 2, ngyra(g), 0, 0);
  Array<double> rnd("setgyr");
  Array<int> index("setgyr");
  ralo(rnd, p, 0);
  ialo(index, p, 0);
  // The seed restarts the stream, as for every command that draws from it.
  iseed = iseed == INT_MIN ? -INT_MAX : -std::abs(iseed);
  for (int k = 1; k <= p; ++k) rnd(k) = ran1(iseed);
  rsort(rnd.data(), index.data(), p, false);
  int k = 0, col = ngyra(g - 1);
  for (int i = 1; i < n; ++i)
    for (int j = i + 1; j <= n; ++j)
      if (index(++k) <= m) {
        ++col;
        igyra(1, col) = iagyr(s + i);
        igyra(2, col) = iagyr(s + j);
      }
  impi("seed", iseed);
  dgyr.release();
  ralo(dgyr, ngyra(ngyr), 0);
  igviol.release();
  gyviol.release();
  ialo(igviol, ngyr, 0);
  ralo(gyviol, ngyr, 0);
}

void setacs(const Array<bool>& sel, const Array<bool>& ref, double lo, double hi) {
  // Reference atoms per residue, so that the pair table is grown once to its final size.
  Array<int> nref{"nref"};
  ialo(nref, nr, 0);
  nref.fill(0);
  int m = 0;
  for (int q = 1; q <= na; ++q)
    if (ref(q)) ++m, ++nref(iar(q));
  int nnew = 0;
  long long npair = 0;
  for (int a = 1; a <= na; ++a)
    if (sel(a) && m > nref(iar(a))) ++nnew, npair += m - nref(iar(a));
  const int r0 = nacs;
  ialol(nacsa, 0, r0, -1);
  nacsa(0) = 0;
  const int p0 = nacsa(r0);
  nacs = r0 + nnew;
  ialo(iaacs, nacs, 0);
  ralo2(acs, 2, nacs, 0, -1);
  ialol(nacsa, 0, nacs, -1);
  ialo2(iacsa, 2, static_cast<int>(p0 + npair), 0, -1);
  int r = r0, p = p0;
  for (int a = 1; a <= na; ++a) {
    // An atom without reference atoms in other residues gets no restraint.
    if (!sel(a) || m == nref(iar(a))) continue;
    ++r;
    iaacs(r) = a;
    acs(1, r) = lo;
    acs(2, r) = hi;
    for (int q = 1; q <= na; ++q)
      if (ref(q) && iar(q) != iar(a)) {
        ++p;
        iacsa(1, p) = a;
        iacsa(2, p) = q;
      }
    nacsa(r) = p;
  }
  ralo2(acs, 2, nacs, 0, 0);
  ialol(nacsa, 0, nacs, 0);
  ialo2(iacsa, 2, p, 0, 0);
  dacs.release();
  ralo(dacs, p, 0);
  isviol.release();
  acviol.release();
  ialo(isviol, nacs, 0);
  ralo(acviol, nacs, 0);
}

}  // namespace korva
