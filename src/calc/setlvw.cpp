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

lvwmode how = lvwmode::quick;
long long nchk = 0, nbad = 0;

// The free torsion angles at the last rebuild.
constinit Array<double> svdval{"svdval"};
// Work of the search, sized once: the first entry of each grid cell (shifted by one while
// filled), the cell of each steric position (-1 unplaced), the entries' positions, blocks
// and coordinates in cell order, and the candidate positions of one atom.
constinit Array<int> gfirst{"gfirst"};
constinit Array<int> gcell{"gcell"};
constinit Array<int> gpos{"gpos"};
constinit Array<int> gblk{"gblk"};
constinit Array<double> gxyz{"gxyz"};
constinit Array<int> gcand{"gcand"};
// The entries of a rebuild before they enter the list, and those of the plain search that a
// checked rebuild compares them with.
constinit Array<int> wa{"lvw_wa"}, wb{"lvw_wb"}, chka{"lvw_chka"}, chkb{"lvw_chkb"};

bool placed(const double* xa) { return std::fabs(xa[0]) < undefmin; }

// The lower limit of the steric positions i and j: the one place where the list reads the
// table.
double tablim(int i, int j) {
  using namespace korvadata;
  return vdwlol(i, j);
}

// Room for more entries behind n in la and lb.
void room(Array<int>& la, Array<int>& lb, int n, int more) {
  if (lb.allocated() && lb.ubound() >= n + more && la.ubound() >= n + more) return;
  ialo(lb, n + more, spare);
  ialo(la, n + more, spare);
}

// Appends to la, lb after entry n the pairs of the current structure within cut on each
// axis and in distance, by the rules of the list (steric positions of later residues within
// the window, blocks two or more apart, both atoms placed): for every steric position of
// residues 1..nr-1 in order, its partners in position order.
void search(double cut, Array<int>& la, Array<int>& lb, int& n, bool plain) {
  using namespace korvadata;
  const double* x = &coo(1, 0);  // atom a at x + 3a
  const double cut2 = cut * cut;
  const int* pav = iavdw.data() - 1;  // navdw >= 2
  const int* pfa = ifirav.data() - 1;
  // The box of the placed steric atoms.
  double lo[3] = {nolim, nolim, nolim}, hi[3] = {-nolim, -nolim, -nolim};
  int nplaced = 0;
  for (int p = 1; p <= navdw; ++p) {
    const double* xa = x + 3 * static_cast<long long>(pav[p]);
    if (!placed(xa)) continue;
    ++nplaced;
    for (int c = 0; c < 3; ++c) lo[c] = std::min(lo[c], xa[c]), hi[c] = std::max(hi[c], xa[c]);
  }
  if (nplaced < 2) return;
  // A grid over the box with cells a little wider than half the cut-off, so that an atom
  // within it on each axis lies in one of the 5 x 5 x 5 cells about the other whatever the
  // rounding. A grid that would have more cells than eight per steric atom has wider cells;
  // coordinates out of all proportion give one cell, the plain loop.
  double h = 0.5 * cut * (1.0 + 1e-4);
  int nc[3] = {1, 1, 1};
  const double span = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2], 0.0});
  if (h > 0.0 && span < 1e6 * h) {
    const double cap = 8.0 * navdw + 64.0;
    for (;;) {
      double n = 1.0;
      for (int c = 0; c < 3; ++c) n *= std::floor((hi[c] - lo[c]) / h) + 1.0;
      if (n <= cap) break;
      h *= 1.01 * std::cbrt(n / cap);
    }
    for (int c = 0; c < 3; ++c) nc[c] = static_cast<int>(std::floor((hi[c] - lo[c]) / h)) + 1;
  }
  const double inv = nc[0] * nc[1] * nc[2] > 1 ? 1.0 / h : 0.0;
  const int ncell = nc[0] * nc[1] * nc[2];
  ialo(gfirst, ncell + 2, ncell + 2);
  ialo(gcell, navdw, navdw);
  ialo(gpos, navdw, navdw);
  ialo(gblk, navdw, navdw);
  ralo(gxyz, 3 * navdw, 3 * navdw);
  ialo(gcand, navdw, navdw);
  auto cellof = [&](const double* xa, int* ic) {
    for (int c = 0; c < 3; ++c) {
      const double t = (xa[c] - lo[c]) * inv;
      ic[c] = t >= 0.0 ? (t < nc[c] ? static_cast<int>(t) : nc[c] - 1) : 0;
    }
    return ic[0] + nc[0] * (ic[1] + nc[1] * ic[2]);
  };
  // The placed positions by cell, each cell's in position order (a counting sort), their
  // coordinates alongside.
  int* first = gfirst.data();  // cell k holds entries first[k]..first[k+1]-1
  int* cell = gcell.data() - 1;
  std::fill(first, first + ncell + 2, 0);
  for (int p = 1; p <= navdw; ++p) {
    const double* xa = x + 3 * static_cast<long long>(pav[p]);
    int ic[3];
    cell[p] = placed(xa) ? cellof(xa, ic) : -1;
    if (cell[p] >= 0) ++first[cell[p] + 2];
  }
  for (int k = 2; k <= ncell + 1; ++k) first[k] += first[k - 1];
  int* pos = gpos.data();
  double* gx = gxyz.data();
  int* blk = gblk.data();
  for (int p = 1; p <= navdw; ++p) {
    if (cell[p] < 0) continue;
    const int e = first[cell[p] + 1]++;
    const double* xa = x + 3 * static_cast<long long>(pav[p]);
    pos[e] = p;
    blk[e] = iarb(pav[p]);
    gx[3 * e] = xa[0], gx[3 * e + 1] = xa[1], gx[3 * e + 2] = xa[2];
  }
  int* cand = gcand.data();
  for (int p = 1; p < pfa[nr]; ++p) {
    if (cell[p] < 0) continue;
    const int a = pav[p];
    const double* xa = x + 3 * static_cast<long long>(a);
    const int r = iar(a), ba = iarb(a), rl = std::min(r + irvdw, nr);
    const int q0 = pfa[r + 1], q1 = pfa[rl + 1];
    if (q1 <= q0) continue;
    int ic[3];
    cellof(xa, ic);
    const int x0 = std::max(ic[0] - 2, 0), x1 = std::min(ic[0] + 2, nc[0] - 1);
    const unsigned nw = static_cast<unsigned>(q1 - q0);
    int nq = 0;
    for (int z = std::max(ic[2] - 2, 0); z <= std::min(ic[2] + 2, nc[2] - 1); ++z)
      for (int y = std::max(ic[1] - 2, 0); y <= std::min(ic[1] + 2, nc[1] - 1); ++y) {
        // The cells x0..x1 of a row are one run of entries.
        const int k = nc[0] * (y + nc[1] * z);
        // Every entry is written; the count moves on only for those that pass the tests of
        // the plain loop (without branches, which the tests would mostly mispredict).
        for (int e = first[k + x0], e1 = first[k + x1 + 1]; e < e1; ++e) {
          const int q = pos[e];
          const double* xb = gx + 3 * e;
          const double dx = xb[0] - xa[0], dy = xb[1] - xa[1], dz = xb[2] - xa[2];
          const bool in = (static_cast<unsigned>(q - q0) < nw) & !(std::fabs(dx) > cut) &
                          !(std::fabs(dy) > cut) & !(std::fabs(dz) > cut) &
                          (std::abs(ba - blk[e]) >= 2) & !(dx * dx + dy * dy + dz * dz > cut2);
          cand[nq] = q;
          nq += in;
        }
      }
    if (nq == 0) continue;
    if (plain) {
      std::sort(cand, cand + nq);
    } else {
      // Few entries, mostly in runs of ascending positions: insertion.
      for (int i = 1; i < nq; ++i) {
        const int v = cand[i];
        int j = i;
        for (; j > 0 && cand[j - 1] > v; --j) cand[j] = cand[j - 1];
        cand[j] = v;
      }
    }
    room(la, lb, n, nq);
    int* p1 = la.data() - 1;
    int* p2 = lb.data() - 1;
    for (int i = 0; i < nq; ++i) {
      ++n;
      p1[n] = a;
      p2[n] = pav[cand[i]];
    }
  }
}

// The arrays trimmed to nvdw, the bounds of the new entries from the table.
void finish() {
  using namespace korvadata;
  ialo(ia1, nvdw, 0);
  ialo(ia2, nvdw, 0);
  ralo(bound, nvdw, 0);
  ralo(bound2, nvdw, 0);
  for (int k = nvdws + 1; k <= nvdw; ++k) {
    const double b = tablim(javdw(ia1(k)), javdw(ia2(k)));
    bound(k) = b;
    bound2(k) = b * b;
  }
}

// The n entries of wa, wb after nvdws, the arrays sized exactly (so that no spare room is
// cleared at every rebuild), the bounds from the table.
void enter(int n) {
  using namespace korvadata;
  nvdw = nvdws + n;
  ialo(ia1, nvdw, 0);
  ialo(ia2, nvdw, 0);
  ralo(bound, nvdw, 0);
  ralo(bound2, nvdw, 0);
  if (n == 0) return;  // the work room may never have been sized
  const int* a = wa.data() - 1;
  const int* b = wb.data() - 1;
  const int* jv = javdw.data() - 1;
  int* p1 = ia1.data() + nvdws - 1;  // entry nvdws + i at i
  int* p2 = ia2.data() + nvdws - 1;
  double* b1 = bound.data() + nvdws - 1;
  double* b2 = bound2.data() + nvdws - 1;
  for (int i = 1; i <= n; ++i) {
    p1[i] = a[i];
    p2[i] = b[i];
    const double l = tablim(jv[a[i]], jv[b[i]]);
    b1[i] = l;
    b2[i] = l * l;
  }
}

// The entries after nvdws against those of the plain way, entry by entry and bound by bound.
void compare() {
  using namespace korvadata;
  int n = 0;
  search(vdwcut, chka, chkb, n, true);
  bool same = n == nvdw - nvdws;
  for (int i = 1; i <= n && same; ++i) {
    const int k = nvdws + i;
    const double b = tablim(javdw(chka(i)), javdw(chkb(i)));
    same = ia1(k) == chka(i) && ia2(k) == chkb(i) && bound(k) == b && bound2(k) == b * b;
  }
  ++nchk;
  if (!same) ++nbad;
}

}  // namespace

void setlvw() {
  using namespace korvadata;
  ++nlvw;
  nvfcn = nfcn;
  nvdw = nvdws;
  if (wvdw <= 0.0 || irvdw < 1 || navdw < 2) return finish();
  if (how == lvwmode::plain) {
    search(vdwcut, ia1, ia2, nvdw, true);
    return finish();
  }
  int n = 0;
  search(vdwcut, wa, wb, n, false);
  enter(n);
  if (how == lvwmode::check) compare();
}

void alllvw() {
  using namespace korvadata;
  nvdw = nvdws;
  if (wvdw <= 0.0 || irvdw < 1 || navdw < 2 || nsstr < 1) return finish();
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
    room(ia1, ia2, nvdw, q1 - q0);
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

void lvwset(lvwmode m) {
  how = m;
  nchk = nbad = 0;
}

void lvwstat(long long& compared, long long& differed) {
  compared = nchk;
  differed = nbad;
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
