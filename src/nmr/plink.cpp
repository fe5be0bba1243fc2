// Peak-list linking and the assignment routine behind it.
#include "nmr/plink.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "base/counts.h"
#include "base/limits.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "base/printarg.h"
#include "base/text.h"
#include "base/units.h"
#include "core/descr.h"
#include "core/korvadata.h"
#include "core/pikgroup.h"
#include "lang/grpfile.h"
#include "lang/params.h"

namespace korva {

namespace {

using namespace korvadata;

constexpr int iuplot = 1;          // unit of the plot script
constexpr double farpk = 1.0e10;   // distances from here on count for no neighbour
constexpr double maxcst = 1.0e20;  // the cost of a pair that no tolerance can scale

// Shortest augmenting paths over dual potentials: agents 1..na (na <= nt) are given tasks
// one after the other, each along the cheapest path of reduced costs from its own start.
// at(a, t) is the cost of agent a for task t; owner(1..nt) receives the agent of each task
// (0 for a task left over); u(1..na) and v(1..nt) the potentials. Equal reduced costs favour
// the lower task. Each agent costs O(nt) per task it displaces, so a near-diagonal problem
// is solved in about na * nt steps.
template <class F>
void augpth(int na, int nt, F at, Array<int>& owner, Array<double>& u, Array<double>& v) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  Array<double> minv{"minv"};
  Array<int> way{"way"};
  Array<bool> used{"used"};
  ralol(u, 0, na, 0);
  ralol(v, 0, nt, 0);
  ralol(minv, 0, nt, 0);
  ialol(owner, 0, nt, 0);
  ialol(way, 0, nt, 0);
  alol(used, 0, nt, 0);
  u.fill(0.0);
  v.fill(0.0);
  owner.fill(0);
  way.fill(0);
  for (int a = 1; a <= na; ++a) {
    owner(0) = a;
    int j0 = 0;
    minv.fill(inf);
    used.fill(false);
    do {
      used(j0) = true;
      const int a0 = owner(j0);
      const double ua = u(a0);
      double delta = inf;
      int j1 = 0;
      for (int j = 1; j <= nt; ++j) {
        if (used(j)) continue;
        const double cur = at(a0, j) - ua - v(j);
        if (cur < minv(j)) {
          minv(j) = cur;
          way(j) = j0;
        }
        if (minv(j) < delta) {
          delta = minv(j);
          j1 = j;
        }
      }
      if (j1 == 0) break;  // no finite cost left: cannot happen with finite costs
      for (int j = 0; j <= nt; ++j) {
        if (used(j)) {
          u(owner(j)) += delta;
          v(j) -= delta;
        } else {
          minv(j) -= delta;
        }
      }
      j0 = j1;
    } while (owner(j0) != 0);
    // The path found is flipped: every task on it goes to the agent before it.
    while (j0 != 0) {
      const int j1 = way(j0);
      owner(j0) = owner(j1);
      j0 = j1;
    }
  }
}

}  // namespace

void hungar(int mode, Array2<double>& cost, int n, int m, Array<int>& assign, double& total) {
  total = 0.0;
  ialo(assign, std::max({n, m, 1}), 0);
  assign.fill(0);
  if (n < 1 || m < 1) return;
  const long long ld = cost.extent(1);
  double* c = cost.data();
  Array<int> owner{"owner"};
  Array<double> u{"u"}, v{"v"};
  // The smaller side are the agents: rows when n <= m, else columns.
  const bool rows = n <= m;
  if (rows)
    augpth(n, m, [c, ld](int i, int j) { return c[(i - 1) + (j - 1) * ld]; }, owner, u, v);
  else
    augpth(m, n, [c, ld](int j, int i) { return c[(i - 1) + (j - 1) * ld]; }, owner, u, v);
  Array<int> col{"col"}, row{"row"};
  ialo(col, n, 0);
  ialo(row, m, 0);
  col.fill(0);
  row.fill(0);
  for (int t = 1; t <= (rows ? m : n); ++t) {
    const int a = owner(t);
    if (a < 1) continue;
    const int i = rows ? a : t, j = rows ? t : a;
    col(i) = j;
    row(j) = i;
    total += c[(i - 1) + (j - 1) * ld];
  }
  for (int j = 1; j <= m; ++j)
    for (int i = 1; i <= n; ++i)
      c[(i - 1) + (j - 1) * ld] -= rows ? u(i) + v(j) : u(j) + v(i);
  if (mode == 2)
    for (int j = 1; j <= m; ++j) assign(j) = row(j);
  else
    for (int i = 1; i <= n; ++i) assign(i) = col(i);
}

namespace {

// The atoms of dimensions 1 and 2 of row p as "A - B" when every dimension 1..nd of it is
// assigned, else blank.
std::string pairtx(int p, int nd) {
  for (int d = 1; d <= nd; ++d)
    if (ipa(d, p) < 1 || ipa(d, p) > na) return std::string();
  if (nd < 2) return std::string();
  return adescr(ipa(1, p)) + " - " + adescr(ipa(2, p));
}

}  // namespace

void plink(const Array<bool>& mask, int iu, int mark) {
  if (npkl < 2) return errmsg("Linking needs two peak lists.");
  const int nd = std::clamp(ndim(1), 0, 8);
  if (ndim(1) != ndim(2)) return errmsg("Different number of dimensions.");
  for (int d = 1; d <= nd; ++d)
    if (ipel(d, 1) != ipel(d, 2)) return errmsg("Different nuclei in the same dimension.");
  Array<int> p1{"p1"}, p2{"p2"};
  ialo(p1, std::max(npeaks, 1), 0);
  ialo(p2, std::max(npeaks, 1), 0);
  int n1 = 0, n2 = 0;
  for (int i = 1; i <= npeaks; ++i) {
    if (inpk(i) < 1 || !mask(i)) continue;
    if (ipkl(i) == 1) p1(++n1) = i;
    if (ipkl(i) == 2) p2(++n2) = i;
  }
  if (n1 == 0) return errmsg("No peaks selected in first peak list.");
  if (n2 == 0) return errmsg("No peaks selected in second peak list.");
  double tol[8];
  for (int d = 1; d <= nd; ++d)
    tol[d - 1] = std::max(d <= tolppm.ubound() ? tolppm(d) : 0.0, tolpkl(d, 1));
  // The scaled distances; a dimension of no tolerance separates any two different
  // positions beyond every neighbour.
  auto scaled = [&tol, nd](int a, int b) {
    double s = 0.0;
    for (int d = 1; d <= nd; ++d) {
      const double x = ppm(d, a) - ppm(d, b);
      if (tol[d - 1] > 0.0)
        s += (x / tol[d - 1]) * (x / tol[d - 1]);
      else if (x != 0.0)
        s = maxcst;
    }
    const double r = std::sqrt(s);
    return r < maxcst ? r : maxcst;
  };
  // The table of scaled distances: a row of n2 for each of the n1 peaks of list 1.
  if (!sizeok("peaks to link", n1, 8.0 * n2, n2)) return;
  Array2<double> dist{"dist"};
  ralo2(dist, n1, n2, 0, 0);
  for (int j = 1; j <= n2; ++j)
    for (int i = 1; i <= n1; ++i) dist(i, j) = scaled(p1(i), p2(j));
  // The reference mapping and the nearest neighbour of each list-1 peak, first on ties.
  Array<int> ref{"ref"}, near{"near"}, map{"map"};
  ialo(ref, n1, 0);
  ialo(near, n1, 0);
  for (int i = 1; i <= n1; ++i) {
    double dr = farpk, dn = farpk;
    ref(i) = near(i) = 0;
    for (int j = 1; j <= n2; ++j) {
      const double r = dist(i, j);
      if (r < dn) {
        dn = r;
        near(i) = j;
      }
      if (r < dr && ppeq(p1(i), p2(j))) {
        dr = r;
        ref(i) = j;
      }
    }
  }
  double total = 0.0;
  hungar(1, dist, n1, n2, map, total);
  dist = Array2<double>{"dist"};

  putlin(2, "Peak list 1: " + plural(n1, "peak"));
  putlin(2, "Peak list 2: " + plural(n2, "peak"));
  putlin(2, "Sum of scaled peak distances: " + realf(total, 0, 2));
  putlin(2, "Peak 1 Peak 2 Distance   Assignment in first peak list     Assignment in second "
            "peak list");
  int nref = 0, nsame = 0, nnear = 0, nnsame = 0;
  for (int i = 1; i <= n1; ++i) {
    const int a = p1(i), j = map(i);
    if (ref(i) != 0) ++nref;
    if (near(i) != 0 && ppeq(a, p2(near(i)))) ++nnsame;
    std::string asn = pairtx(a, nd);
    if (j < 1) {
      // Left over when list 1 has more peaks: its own number and atoms only.
      putlin(2, intn(npk(a), 6) + std::string(20, ' ') + strp(rtrim(asn)));
      continue;
    }
    const int b = p2(j);
    const bool same = ppeq(a, b), nn = j == near(i);
    if (same) ++nsame;
    if (nn) ++nnear;
    const std::string other = pairtx(b, nd);
    if (!other.empty()) {
      asn.resize(34, ' ');
      asn += other;
    }
    putlin(2, intn(npk(a), 6) + intn(npk(b), 7) + realf(scaled(a, b), 9, 2) +
                  (same ? " *" : "  ") + (nn ? "< " : "  ") + strp(rtrim(asn)));
  }
  putlin(2, plural(nref, "reference mapping") + ".");
  putlin(2, plural(nsame, "peak") + " mapped correctly, " + intp(nnear) +
                " to nearest neighbor.");
  putlin(2, "Nearest neighbor is correct mapping for " + plural(nnsame, "peak") + ".");

  if (iu < 1 || nd != 2) return;
  // Positions in ppm on reversed axes, high values left and at the bottom, as spectra are shown.
  auto xof = [](int p) { return ppm(1, p); };
  auto yof = [](int p) { return ppm(2, p); };
  double x0 = xof(p1(1)), x1 = x0, y0 = yof(p1(1)), y1 = y0;
  auto widen = [&](int p) {
    x0 = std::min(x0, xof(p)), x1 = std::max(x1, xof(p));
    y0 = std::min(y0, yof(p)), y1 = std::max(y1, yof(p));
  };
  for (int i = 1; i <= n1; ++i) widen(p1(i));
  for (int j = 1; j <= n2; ++j) widen(p2(j));
  // The margin is 2 % of the range; a range of 0 (every peak at one position in a dimension)
  // would give a window that the plot command refuses, so it takes the plot's own rule for
  // such a range: the window 0..2v around the value v, or -1..1 around 0.
  auto margin = [](double lo, double hi) {
    return hi > lo ? 0.02 * (hi - lo) : lo != 0.0 ? std::abs(lo) : 1.0;
  };
  const double mx = margin(x0, x1), my = margin(y0, y1);
  auto put = [iu](const std::string& line) { units::putline(iu, line, false); };
  auto xy = [&](int p) { return fmtf(xof(p), 10, 2) + fmtf(yof(p), 10, 2); };
  put("# plot file from peaks match");
  put("x0=-240 y0=-240 x1=240 y1=240");
  // The window's limits are written without the blanks of their fields: "X0= -9.02" would be
  // two words to the plot command, which reads "X0=" as a parameter without its value.
  auto lim = [](double v) { return std::string(ltrim(fmtf(v, 9, 2))); };
  put(" X0=" + lim(x1 + mx) + " X1=" + lim(x0 - mx));
  put(" Y0=" + lim(y1 + my) + " Y1=" + lim(y0 - my));
  put("frame");
  put("marksize=4 fill=1 textsize=6 linewidth=1");
  for (int i = 1; i <= n1; ++i) {
    const int a = p1(i), j = map(i);
    if (j < 1) continue;  // a peak left over draws no line
    const bool same = ppeq(a, p2(j));
    if (mark == 1 || mark == 2) {
      put(same ? "color=green" : "color=red  ");
      put("line" + xy(a) + xy(p2(j)));
    }
    if ((mark == 3 || (mark == 1 && !same)) && ref(i) != 0) {
      put("color=cyan");
      put("line" + xy(a) + xy(p2(ref(i))));
    }
  }
  put("color=black");
  for (int i = 1; i <= n1; ++i) put("dot" + xy(p1(i)));
  put("color=blue");
  for (int j = 1; j <= n2; ++j) put("dot" + xy(p2(j)));
}

void pklink(const Array<bool>& mask) {
  const std::string file(rtrim(std::string_view(getpar("plot")).substr(0, maxfil)));
  const int mark = iparam("mark");
  if (file.empty()) return plink(mask, 0, mark);
  chknam(file, fileuse::write);
  if (haverr()) return;
  // Process 0 alone writes the plot script; the group follows its outcome.
  const bool opened = openout(iuplot, file, units::mode::write, "Plot file ", " cannot be opened.");
  if (!wrshared(opened)) {
    if (opened) closeout(iuplot, true);
    return;
  }
  plink(mask, iuplot, mark);
  (void)wrshared(closeout(iuplot, haverr()) && !haverr());
}

}  // namespace korva
