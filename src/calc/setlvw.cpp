// Dynamic steric pair lists.
#include "calc/setlvw.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/limits.h"
#include "calc/vdwatm.h"
#include "core/korvadata_molecule.h"
#include "core/korvadata_settings.h"
#include "core/korvadata_structures.h"
#include "core/korvadata_terms.h"
#include "molecule/gener.h"

namespace korva {

namespace {

constexpr int spare = 10000;

// The free torsion angles at the last rebuild.
constinit Array<double> svdval{"svdval"};
// Work of setlvw: (1:6, r) the lower and upper x, y and z bounds of residue r's box.
constinit Array2<double> rbox{"rbox"};

// Room for n more entries behind nvdw.
void room(int n) {
  using namespace korvadata;
  if (ia2.allocated() && ia2.ubound() >= nvdw + n && ia1.ubound() >= nvdw + n) return;
  ialo(ia2, nvdw + n, spare);
  ialo(ia1, nvdw + n, spare);
}

// Bounds of the new entries from the table; the arrays trimmed to nvdw.
void finish() {
  using namespace korvadata;
  ialo(ia1, nvdw, 0);
  ialo(ia2, nvdw, 0);
  ralo(bound, nvdw, 0);
  ralo(bound2, nvdw, 0);
  const double* tab = vdwlol.allocated() ? vdwlol.data() : nullptr;
  for (int k = nvdws + 1; k <= nvdw; ++k) {
    const int i = javdw(ia1(k)), j = javdw(ia2(k));
    const double b = tab[vdwidx(std::min(i, j), std::max(i, j), navdw) - 1];
    bound(k) = b;
    bound2(k) = b * b;
  }
}

}  // namespace

void setlvw() {
  using namespace korvadata;
  ++nlvw;
  nvfcn = nfcn;
  nvdw = nvdws;
  if (wvdw <= 0.0 || irvdw < 1 || navdw < 2) {
    finish();
    return;
  }
  const double* x = &coo(1, 0);  // atom a at x + 3a
  const double cut = vdwcut, cut2 = cut * cut;
  const int* pav = iavdw.data() - 1;  // navdw >= 2
  const int* pfa = ifirav.data() - 1;
  // The box of each residue's placed steric atoms, widened by the cut-off: an atom outside it
  // fails the cube test with every atom of the residue.
  ralo2(rbox, 6, nr, 0, 0);
  for (int r = 1; r <= nr; ++r)
    for (int c = 0; c < 3; ++c) rbox(2 * c + 1, r) = nolim, rbox(2 * c + 2, r) = -nolim;
  for (int p = 1; p <= navdw; ++p) {
    const int a = pav[p];
    const double* xa = x + 3 * static_cast<long long>(a);
    if (!(std::fabs(xa[0]) < undefmin)) continue;
    double* bx = &rbox(1, iar(a));
    for (int c = 0; c < 3; ++c) {
      bx[2 * c] = std::min(bx[2 * c], xa[c] - cut);
      bx[2 * c + 1] = std::max(bx[2 * c + 1], xa[c] + cut);
    }
  }
  for (int p = 1; p < pfa[nr]; ++p) {
    const int a = pav[p];
    const double* xa = x + 3 * static_cast<long long>(a);
    if (!(std::fabs(xa[0]) < undefmin)) continue;
    const int r = iar(a), ba = iarb(a), rl = std::min(r + irvdw, nr);
    if (pfa[rl + 1] <= pfa[r + 1]) continue;
    room(pfa[rl + 1] - pfa[r + 1]);
    int* p1 = ia1.data() - 1;
    int* p2 = ia2.data() - 1;
    for (int r2 = r + 1; r2 <= rl; ++r2) {
      const double* bx = &rbox(1, r2);
      if (xa[0] < bx[0] || xa[0] > bx[1] || xa[1] < bx[2] || xa[1] > bx[3] || xa[2] < bx[4] ||
          xa[2] > bx[5])
        continue;
      for (int q = pfa[r2]; q < pfa[r2 + 1]; ++q) {
        const int b = pav[q];
        const double* xb = x + 3 * static_cast<long long>(b);
        const double dx = xb[0] - xa[0], dy = xb[1] - xa[1], dz = xb[2] - xa[2];
        if (!(std::fabs(xb[0]) < undefmin) || std::fabs(dx) > cut || std::fabs(dy) > cut ||
            std::fabs(dz) > cut)
          continue;
        if (std::abs(ba - iarb(b)) < 2 || dx * dx + dy * dy + dz * dz > cut2) continue;
        ++nvdw;
        p1[nvdw] = a;
        p2[nvdw] = b;
      }
    }
  }
  finish();
}

void alllvw() {
  using namespace korvadata;
  nvdw = nvdws;
  if (wvdw <= 0.0 || irvdw < 1 || navdw < 2 || nsstr < 1) {
    finish();
    return;
  }
  double rmax = 0.0;
  for (int p = 1; p <= navdw; ++p) rmax = std::max(rmax, arad(iavdw(p)));
  const double m = rmax + 0.01, m2 = 4.0 * m * m;
  auto pos = [](int a, int s) { return &coo(1, a + na * s); };
  auto undef = [&](int a) {
    for (int k = 1; k <= nsstr; ++k)
      if (!(pos(a, isstr(k))[0] < undefmin)) return true;
    return false;
  };
  for (int p = 1; p < ifirav(nr); ++p) {
    const int a = iavdw(p);
    if (undef(a)) continue;
    const int r = iar(a);
    const int q0 = ifirav(r + 1), q1 = ifirav(std::min(r + irvdw, nr) + 1);
    if (q1 <= q0) continue;
    room(q1 - q0);
    const double h = arad(a) + m;
    for (int q = q0; q < q1; ++q) {
      const int b = iavdw(q);
      if (std::abs(iarb(a) - iarb(b)) < 2 || undef(b)) continue;
      bool cube = false, near = false;
      for (int k = 1; k <= nsstr && !near; ++k) {
        const double* xa = pos(a, isstr(k));
        const double* xb = pos(b, isstr(k));
        const double dx = xb[0] - xa[0], dy = xb[1] - xa[1], dz = xb[2] - xa[2];
        if (std::fabs(dx) > h || std::fabs(dy) > h || std::fabs(dz) > h) continue;
        cube = true;
        near = dx * dx + dy * dy + dz * dz <= m2;
      }
      // The distance test over all structures stands once the cube test holds in one.
      if (cube && !near) {
        for (int k = 1; k <= nsstr && !near; ++k) {
          const double* xa = pos(a, isstr(k));
          const double* xb = pos(b, isstr(k));
          const double dx = xb[0] - xa[0], dy = xb[1] - xa[1], dz = xb[2] - xa[2];
          near = dx * dx + dy * dy + dz * dz <= m2;
        }
      }
      if (!near) continue;
      ++nvdw;
      ia1(nvdw) = a;
      ia2(nvdw) = b;
    }
  }
  finish();
}

void savang() {
  using namespace korvadata;
  ralo(svdval, ndfree, 0);
  for (int k = 1; k <= ndfree; ++k) svdval(k) = dval(k);
}

void updvdw(int mode) {
  using namespace korvadata;
  // Any steric atoms make the list worth keeping, with or without static pairs.
  if (navdw < 2) return;
  bool due = mode == 0 || nfcn - nvfcn >= nvrep;
  if (!due && nfcn - nvfcn >= minrep) {
    const bool saved = svdval.allocated() && svdval.ubound() == ndfree;
    for (int k = 1; k <= ndfree && !due; ++k)
      due = !saved || std::fabs(dval(k) - svdval(k)) > ddev;
  }
  if (!due) return;
  savang();
  gener();
  setlvw();
}

}  // namespace korva
