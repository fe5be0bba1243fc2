// The flip of 180-degree-symmetric groups over the selected structures.
#include "orient/flip.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "base/msg.h"
#include "base/printarg.h"
#include "core/descr.h"
#include "core/korvadata.h"
#include "molecule/gener.h"
#include "molecule/geom.h"

namespace korva {

namespace {

using namespace korvadata;

constexpr double pi = std::numbers::pi;

// Brings an angle in radians into the range above -pi up to and including pi: 270 degrees becomes
// -90, and -180 becomes 180.
double wrap(double a) {
  a = std::fmod(a, 2.0 * pi);
  if (a > pi) a -= 2.0 * pi;
  if (a <= -pi) a += 2.0 * pi;
  return a;
}

// Position of atom a in the current structure.
const double* pos(int a) { return &coo(1, a); }

// Whether atom a lies on the line through o along the unit vector u.
bool onaxis(int a, const double* o, const double* u) {
  double v[3], vu = 0.0, vv = 0.0;
  for (int x = 0; x < 3; ++x) {
    v[x] = pos(a)[x] - o[x];
    vu += v[x] * u[x];
    vv += v[x] * v[x];
  }
  // Compares the squared cosine with 0.999, about 1.8 degrees off the axis in either direction; an
  // atom at o itself passes as 0 >= 0.
  return vu * vu >= 0.999 * vv;
}

// The atoms of unit i after its axis and the partner of each under a turn by pi; false
// when the group is not symmetric.
bool partners(int i, const double* o, const double* u, Array<int>& list, Array<int>& part,
              int& n) {
  n = 0;
  const int last = std::min(lda(i), na);
  // Atoms moved by units further out also lie in this range; the iaunit test leaves them out.
  for (int a = ida(3, i) + 1; a <= last; ++a)
    if (iaunit(a) == i) list(++n) = a;
  for (int k = 1; k <= n; ++k) {
    double w[3], wu = 0.0, img[3];
    for (int x = 0; x < 3; ++x) {
      w[x] = pos(list(k))[x] - o[x];
      wu += w[x] * u[x];
    }
    // Keeps the part along u and reverses the part across it: with o at the origin and u along z,
    // (1, 2, 3) goes to (-1, -2, 3).
    for (int x = 0; x < 3; ++x) img[x] = pos(list(k))[x] - 2.0 * (w[x] - wu * u[x]);
    part(k) = 0;
    for (int l = 1; l <= n; ++l) {
      double d2 = 0.0;
      for (int x = 0; x < 3; ++x) d2 += (pos(list(l))[x] - img[x]) * (pos(list(l))[x] - img[x]);
      // part holds positions in list, not atom numbers; an atom on the axis becomes its own
      // partner.
      if (d2 < 0.001) part(k) = l;
    }
    if (part(k) == 0) return false;
  }
  // Partners must be mutual, or the swaps in flip would not be a clean exchange of pairs.
  for (int k = 1; k <= n; ++k)
    if (part(part(k)) != k) return false;
  return true;
}

}  // namespace

// Judges symmetry on the current structure made by gener, then exchanges coordinates in the
// selected structures. The two stswap calls form a pair and i0styp is restored at the end, so
// nothing between them may return early.
void flip(const Array<bool>& mask) {
  const int typ0 = i0styp;
  stswap();
  i0styp = 1;
  gener();
  // Tree heights: 0 for a leaf, else one more than the highest child.
  Array<int> height{"height"};
  ialo(height, std::max(ndfree, 1), 0);
  height.fill(0);
  // Runs downwards so that a child, numbered above its parent, has its final height before passing
  // it on.
  for (int i = ndfree; i >= 1; --i) {
    const int p = iprev(i);
    if (p >= 1 && p <= ndfree) height(p) = std::max(height(p), height(i) + 1);
  }
  const int nmax = std::max(na, 1);
  Array<int> list{"list"}, part{"part"};
  ialo(list, nmax, 0);
  ialo(part, nmax, 0);
  const int ns = std::max(nsstr, 1);
  Array<double> val{"val"}, before{"before"};
  ralo(val, ns, 0);
  ralo(before, ns, 0);
  Array<int> group{"group"};
  ialo(group, ns, 0);
  int treated = 0;
  for (int i = 1; i <= ndfree; ++i) {
    if (!mask(i) || height(i) >= 2) continue;
    const double* o = pos(ida(2, i));
    double u[3], len = 0.0;
    for (int x = 0; x < 3; ++x) {
      u[x] = pos(ida(3, i))[x] - o[x];
      len += u[x] * u[x];
    }
    len = std::sqrt(len);
    if (!(len > 0.0)) continue;
    for (double& c : u) c /= len;
    int comp = 0;
    if (height(i) == 1) {
      int j = i + 1;
      while (j <= ndfree && iprev(j) != i) ++j;
      if (j > ndfree || !onaxis(ida(2, j), o, u) || !onaxis(ida(3, j), o, u)) continue;
      // The child comes later in this loop; the large height keeps it from being treated as a
      // group of its own.
      height(j) = 99;
      comp = j;
    }
    int n;
    if (!partners(i, o, u, list, part, n)) continue;
    ++treated;
    for (int k = 1; k <= nsstr; ++k) {
      val(k) = wrap(dval(i + nd * isstr(k)));
      before(k) = val(k);
    }
    double mean, sd, mean1, mean2, sd2;
    // angave may change val, so the comparison with before shows which structures need the
    // exchange.
    angave(val.data(), nsstr, mean, sd, mean1, mean2, sd2, group.data(), true);
    for (int k = 1; k <= nsstr; ++k) {
      if (std::fabs(val(k) - before(k)) <= 0.01) continue;
      const int s = isstr(k);
      for (int m = 1; m <= n; ++m) {
        const int a = list(m), b = list(part(m));
        // Equality also skips atoms on the axis, which are their own partners.
        if (a >= b) continue;  // each pair once
        for (int x = 1; x <= 3; ++x) std::swap(coo(x, a + na * s), coo(x, b + na * s));
      }
      // Comes after the swap because calang derives the angle from the exchanged coordinates.
      dval(i + nd * s) = istyp(s) == 1 ? val(k) : calang(i, s);
      if (inflev() >= 4) putlin(4, strp(ddescr(i)) + " flipped in structure " + intp(s) + ".");
      if (comp > 0) {
        // The atoms beyond the child's axis were not swapped, so its angle shifts by pi to offset
        // the parent's turn: 30 degrees becomes -150.
        dval(comp + nd * s) = istyp(s) == 1 ? wrap(dval(comp + nd * s) + pi) : calang(comp, s);
        if (inflev() >= 4)
          putlin(4, strp(ddescr(comp)) + " compensated in structure " + intp(s) + ".");
      }
    }
  }
  putlin(2, intp(treated) + " angles flipped in " + plural(nsstr, "structure") + ".");
  stswap();
  i0styp = typ0;
}

}  // namespace korva
