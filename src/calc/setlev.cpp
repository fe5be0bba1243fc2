// The distance-type interaction list and its levels.
#include "calc/setlev.h"

#include <cmath>
#include <cstdlib>

#include "base/limits.h"
#include "core/korvadata_molecule.h"
#include "core/korvadata_restraints.h"
#include "core/korvadata_settings.h"
#include "core/korvadata_structures.h"
#include "core/korvadata_terms.h"
#include "core/names.h"
#include "molecule/expand.h"
#include "num/sort.h"

namespace korva {

namespace {

constexpr int spare = 5000;

bool defined(int a) { return std::fabs(korvadata::coo(1, a)) < undefmin; }

// Grows the entry arrays for entry e.
void grow(int e) {
  using namespace korvadata;
  ialo(ia1, e, spare);
  ialo(ia2, e, spare);
  ralo(bound, e, spare);
  ralo(weight, e, spare);
  ialo(inbd, e, spare);
  ialo(idco, e, spare);
}

// One restraint part: upper limits (upper true) or lower limits at level l; groups are
// counted on from m. Returns the number of its single-pair groups.
int part(bool upper, int l, double w, const Array<bool>& rsel, int& m, Array<int>& cnt) {
  using namespace korvadata;
  static Array2<int> pairs("setdco");
  const int m0 = m;
  int nsingle = 0;
  if (l < 0 || w <= 0.0) return 0;
  for (int i = 1; i <= ndco; ++i) {
    if (!(upper ? dco(i) > 0.0 : dco(i) <= 0.0) || indco(i) <= 0 || !dcosel(i)) continue;
    const int k = indco(i);
    bool ok = i + k - 1 <= ndco;
    for (int j = i; ok && j < i + k; ++j) {
      const int a = idcoa(1, j), b = idcoa(2, j);
      if (a < 1 || b < 1 || a > na || b > na) {
        ok = false;
        break;
      }
      const int ra = iar(a), rb = iar(b);
      ok = std::abs(irlev(ra) - irlev(rb)) <= l && defined(a) && defined(b) && rsel(ra) &&
           rsel(rb);
    }
    if (!ok) continue;
    const int first = nvdws + 1;
    for (int j = i; j < i + k; ++j) {
      int n = 0;
      expand(idcoa(1, j), idcoa(2, j), pairs, n);
      for (int p = 1; p <= n; ++p) {
        const int a = pairs(1, p), b = pairs(2, p);
        if (!defined(a) || !defined(b)) continue;
        const int e = ++nvdws;
        grow(e);
        ia1(e) = a;
        ia2(e) = b;
        // The restraint's bound on the group's first pair, also when the first row's own
        // pairs had no coordinates.
        bound(e) = e == first ? std::fabs(dco(i)) : 0.0;
        weight(e) = weidco(j);
        inbd(e) = first - e;
        ++inbd(first);
        idco(e) = j;
      }
    }
    // A restraint none of whose pairs has coordinates forms no group.
    if (nvdws < first) continue;
    ++m;
    ialo(iac, m, 1000);
    ialo(cnt, m, 1000);
    iac(m) = first;
    cnt(m) = inbd(first);
    if (cnt(m) == 1) ++nsingle;
  }
  // Groups by ascending pair count; iac follows the permutation of the counts.
  if (m > m0) {
    static Array<int> index("setdco");
    static Array<int> work("setdco");
    const int ng = m - m0;
    ialo(index, ng, 0);
    ialo(work, ng, 0);
    isort(cnt.ptr(m0 + 1), index.data(), ng, false);
    for (int g = 1; g <= ng; ++g) work(g) = iac(m0 + index(g));
    for (int g = 1; g <= ng; ++g) iac(m0 + g) = work(g);
  }
  return nsingle;
}

}  // namespace

void setdco(int lupl, int llol, int lvdw, const Array<bool>& rsel) {
  using namespace korvadata;
  Array<int> cnt("setdco");
  ++ilstamp;
  nvdws = 0;
  mupl = 0;
  int m = 0;
  const int s1 = part(true, lupl, wupl, rsel, m, cnt);
  nupl = nvdws;
  mupl = m;
  mupl1 = s1;
  const int s2 = part(false, llol, wlol, rsel, m, cnt);
  nlol = nvdws;
  mlol = m;
  mlol1 = mupl + s2;
  ialo(inbd, nlol, 0);
  ialo(idco, nlol, 0);
  ialo(iac, mlol, 0);

  if (lvdw >= 0 && wvdw > 0.0) {
    const int ns = lvdw == 0 ? nsvw0 : nsvw;
    for (int k = 1; k <= ns; ++k) {
      const int a = isvwa(1, k), b = isvwa(2, k);
      if (!rsel(iar(a)) || !rsel(iar(b)) || !defined(a) || !defined(b)) continue;
      const int e = ++nvdws;
      ialo(ia1, e, spare);
      ialo(ia2, e, spare);
      ralo(bound, e, spare);
      ia1(e) = a;
      ia2(e) = b;
      bound(e) = svw(k);
    }
  }
  ialo(ia1, nvdws, 0);
  ialo(ia2, nvdws, 0);
  ralo(bound, nvdws, 0);
  ralo(bound2, nvdws, 0);
  ralo(weight, nvdws, 0);
  for (int k = 1; k <= nvdws; ++k) {
    sorta(ia1(k), ia2(k));
    bound2(k) = bound(k) * bound(k);
  }
  nvdw = nvdws;
}

void setlev() {
  using namespace korvadata;
  Array<bool> rsel("setlev");
  lalo(rsel, nr, 0);
  rsel.fill(true);
  setdco(level, level, level, rsel);
  irvdw = level;
}

}  // namespace korva
