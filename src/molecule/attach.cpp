// Attaching atoms: the whole molecule is generated once in library geometry from the current
// structure's torsion angles; each atom to be placed is carried along by the fit of the
// standard positions of its three nearest rigid neighbours onto their actual positions.
#include "molecule/attach.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/limits.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "base/printarg.h"
#include "base/text.h"
#include "core/descr.h"
#include "core/korvadata.h"
#include "molecule/drange.h"
#include "molecule/gener.h"
#include "molecule/geom.h"
#include "num/sort.h"
#include "num/superpos.h"

namespace korva {

namespace {

using namespace korvadata;

// The library-geometry coordinates of atoms 0..na for the current structure's torsion
// angles; the current structure is left exactly as it was.
void stdgeo(Array2<double>& std0) {
  Array2<double> c{"csave"};
  Array<double> d{"dsave"};
  alo2l(c, 3, 0, na, 0, 0);
  alol(d, -6, nd, 0);
  for (int a = 0; a <= na; ++a)
    for (int k = 1; k <= 3; ++k) c(k, a) = coo(k, a);
  for (int k = -6; k <= nd; ++k) d(k) = dval(k);
  const double tf0 = tf;
  const int typ0 = i0styp;
  // The frame of the whole does not matter for the fits: no orientation, no translation.
  unitrb();
  i0styp = 1;
  gener();
  alo2l(std0, 3, 0, na, 0, 0);
  for (int a = 0; a <= na; ++a)
    for (int k = 1; k <= 3; ++k) {
      std0(k, a) = coo(k, a);
      coo(k, a) = c(k, a);
    }
  for (int k = -6; k <= nd; ++k) dval(k) = d(k);
  tf = tf0;
  i0styp = typ0;
}

double sqd(const Array2<double>& x, int a, int b) {
  double s = 0.0;
  for (int k = 1; k <= 3; ++k) s += (x(k, a) - x(k, b)) * (x(k, a) - x(k, b));
  return s;
}

std::string where(int a) {
  const int r = iar(a);
  return strp(anam(a)) + " of " + strp(rnam(r)) + " " + strp(rnum(r));
}

std::string name5(int a) {
  std::string f(rtrim(std::string_view(anam(a)).substr(0, lennam)));
  f.resize(lennam, ' ');
  return f;
}

// The work of one call, sized once.
struct attwork {
  Array2<double> std0{"std0"};
  Array<int> cand{"cand"};
  Array<double> key{"key"};
  Array<int> idx{"idx"};
  Array2<double> p{"p"};  // reference points P1..P5
  Array2<double> q{"q"};  // target points Q1..Q4
  Array<double> wk{"wk"};
};

bool known(int a, int off) { return coo(1, a + off) != undefx; }

// Places atom a in the structure whose block starts at column off; false when it cannot.
bool place(attwork& w, int a, int off, bool report) {
  const int r = iar(a);
  const int r0 = std::max(1, r - 1), r1 = std::min(nr, r + 1);
  int nc = 0;
  for (int b = ifira(r0); b < ifira(r1 + 1); ++b) {
    if (b == a || iael(b) <= 0 || !known(b, off) || vardis(b, a)) continue;
    ++nc;
    w.cand(nc) = b;
    w.key(nc) = sqd(w.std0, a, b);
  }
  if (nc < 3 && nc >= 1 && nbond(a) == 1) {
    bool found = false;
    for (int m = 1; m <= nc && !found; ++m) {
      const int b = w.cand(m);
      for (int j = 1; j <= nbond(b) && !found; ++j) {
        const int c = ibond(j, b);
        if (c < 1 || c > na || c == a || !known(c, off) || !vardis(c, a)) continue;
        found = true;
        ++nc;
        w.cand(nc) = c;
        w.key(nc) = 1000.0;
      }
    }
    if (found) wrnmsg("Position of atom " + where(a) + " is not unique.");
  }
  if (nc < 3) {
    wrnmsg("Cannot attach atom " + where(a) + ".");
    return false;
  }
  rsort(w.key.data(), w.idx.data(), nc, false);
  int ref[3];
  for (int m = 0; m < 3; ++m) ref[m] = w.cand(w.idx(m + 1));
  for (int m = 0; m < 3; ++m)
    for (int k = 1; k <= 3; ++k) {
      w.p(k, m + 1) = w.std0(k, ref[m]);
      w.q(k, m + 1) = coo(k, ref[m] + off);
    }
  for (int k = 1; k <= 3; ++k) w.p(k, 5) = w.std0(k, a);
  // The fourth point fixes the handedness: P1 + (P2 - P1) x (P3 - P1), not normalised.
  for (Array2<double>* x : {&w.p, &w.q}) {
    double u[3], v[3];
    for (int k = 0; k < 3; ++k) {
      u[k] = (*x)(k + 1, 2) - (*x)(k + 1, 1);
      v[k] = (*x)(k + 1, 3) - (*x)(k + 1, 1);
    }
    const auto c = crossp(u, v);
    for (int k = 0; k < 3; ++k) (*x)(k + 1, 4) = (*x)(k + 1, 1) + c[k];
  }
  const double dev = rmsd(w.p, w.q, 4, 1, w.p, 5, w.wk);
  for (int k = 1; k <= 3; ++k) coo(k, a + off) = w.q(k, 1) + w.p(k, 5) - w.p(k, 1);
  if (dev > 0.05)
    wrnmsg("Large deviation from standard geometry for " + where(a) + " (rmsd = " +
           realf(dev, 0, 2) + " A).");
  if (report)
    putlin(4, std::string(rtrim(adescr(a) + fmtf(dev, 7, 2) + "  " + name5(ref[0]) +
                                name5(ref[1]) + name5(ref[2]))));
  return true;
}

}  // namespace

void attach(const Array<bool>& sel, bool overwrite, bool all, int& placed) {
  attwork w;
  stdgeo(w.std0);
  ialo(w.cand, na, 0);
  ralo(w.key, na, 0);
  ialo(w.idx, na, 0);
  ralo2(w.p, 3, 5, 0, 0);
  ralo2(w.q, 3, 4, 0, 0);
  placed = 0;
  putlin(4, "Attached atom    RMSD  Overlap atoms");
  const int ns = all ? nsstr : 0;
  for (int k = 0; k <= ns; ++k) {
    const int s = k == 0 ? 0 : isstr(k);
    const int off = na * s;
    for (int a = 1; a <= na; ++a) {
      if (!sel(a) || (!overwrite && known(a, off))) continue;
      if (std::fabs(w.std0(1, a)) >= undefmin) {
        wrnmsg("Cannot attach atom " + where(a) + ".");
        continue;
      }
      if (place(w, a, off, k == 0) && k == 0) ++placed;
    }
  }
}

}  // namespace korva
