// Stereo-swap consistency table and hydrogen-bond table of the selected structures.
#include "analysis/stable.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "base/limits.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "base/printarg.h"
#include "base/text.h"
#include "calc/swapup.h"
#include "core/descr.h"
#include "core/korvadata.h"
#include "molecule/drange.h"
#include "molecule/geom.h"
#include "molecule/swacon.h"

namespace korva {

namespace {

using namespace korvadata;

// Builds two text tables over the selected structures, with one mark column per entry of isstr.
// Both routines test an atom pair in each structure, count the hits and print a row once the count
// reaches a threshold. Coordinates and swap states of structure s are read at index a + na * s of
// shared global arrays. The swap table can also write its result back into the molecule, while the
// hydrogen-bond table only reads.
constexpr double deg = 57.29577951308232;

// The structure numbers 1, 5, 10, ... after head, each ending above the mark of its
// structure when the mark of structure 1 stands in the column after the "1".
std::string ruler(std::string head) {
  // The 1 ends two columns after head, so the 5 needs width 4 to end four columns later; from then
  // on the numbers are five apart.
  head += fmti(1, 2);
  for (int s = 5; s <= nsstr; s += 5) head += fmti(s, s == 5 ? 4 : 5);
  return head;
}

// A text in w columns: cut to its first w characters, a shorter one right-aligned (right
// true) or padded with blanks.
std::string field(std::string_view t, int w, bool right) {
  std::string s(rtrim(t).substr(0, std::min<std::size_t>(rtrim(t).size(), w)));
  const std::string pad(w - s.size(), ' ');
  return right ? pad + s : s + pad;
}

// Atom 0 stands for "no such neighbour" in htable; the range test rejects it before coo is
// indexed.
bool present(int a, int s) { return a >= 1 && a <= na && coo(1, a + na * s) != undefx; }

}  // namespace

void stable(const Array<bool>& mask, int structures, double gap, bool apply) {
  if (nsstr == 0) return errmsg("No structures selected.");
  // A request above nsstr, such as the default 99999 of the swap action, thus means "the same in
  // all selected structures".
  structures = std::min(structures, nsstr);
  putlin(2, "@/Atoms with consistent swapping in " + intp(structures) + " or more structures:");
  putlin(2, ruler(std::string(27, ' ') + " TF gap    #"));
  swapup();
  if (haverr()) return;
  Array<bool> swp("stable_swap"), asg("stable_assign");
  lalo(swp, na, 0);
  lalo(asg, na, 0);
  swp.fill(false);
  asg.fill(false);
  int nlist = 0, ninput = 0;
  std::string marks(static_cast<std::size_t>(nsstr), '-');
  for (int p = 1; p <= naswap; ++p) {
    const int a = iaswap(p);
    if (a < 1 || a > na || !mask(a)) continue;
    int u = 0;
    for (int k = 1; k <= nsstr; ++k) {
      const int s = isstr(k);
      const bool sw = ias(a + na * s) != a;
      marks[k - 1] = sw ? '*' : '-';
      u += sw ? 1 : 0;
    }
    // With 20 structures and u = 3, most is 17: the pair is listed for thresholds up to 17, as
    // input.
    const int most = std::max(u, nsstr - u);
    // The negated comparison also drops a gap that is not a number.
    if (structures > most || !(std::fabs(tfdiff(p)) >= gap)) continue;
    ++nlist;
    if (u < nsstr - u) ++ninput;
    std::string status;
    if (apply) {
      asg(a) = true;
      swp(a) = u >= structures;
      status = u < structures ? "as input" : "swapped ";
    }
    const int r = iar(a);
    const std::string line = field(rnum(r), 4, true) + "  " + field(rnam(r), 5, false) + "  " +
                             field(anam(a), 5, false) + " " +
                             field(anam(std::abs(iap(a))), 5, false) + fmtf(tfdiff(p), 10, 3);
    // The sign tells the side: 17 of 20 unswapped prints 17, 17 of 20 swapped prints -17.
    putlin(2, line + fmti(u <= nsstr - u ? most : -most, 5) + " " + marks + " " + status);
  }
  if (apply) {
    swacon(swp);
    if (haverr()) return;
    seliap(asg);
    for (int i = 1; i <= na; ++i)
      if (asg(i) && iapg(i) > 0) {
        // The partner stays readable through the absolute value, as the rows above take it.
        // Entries already negative are skipped, since a second negation would make them positive
        // again.
        iap(i) = -iap(i);
        iapg(i) = -iapg(i);
      }
  }
  putlin(2, plural(nlist, "stereo pair") + (apply ? " assigned: " : " listed: ") +
                intp(ninput) + " as input, " + intp(nlist - ninput) + " swapped.");
}

void htable(const Array<bool>& hmask, const Array<bool>& amask, int structures,
            const double lo[6], const double hi[6]) {
  if (nsstr == 0) return errmsg("No structures selected.");
  putlin(2, ruler("Hydrogen bonds:                   #"));
  bool act[6];
  // An inactive criterion needs no coordinates, so with all six inactive every candidate pair
  // counts in every structure.
  for (int c = 0; c < 6; ++c) act[c] = lo[c] > -1.0e10 || hi[c] < 1.0e10;
  auto in = [&](int c, double v) { return v >= lo[c] && v <= hi[c]; };
  const double e0 = static_cast<double>(27.888f);
  std::string marks(static_cast<std::size_t>(nsstr), ' ');
  int nfound = 0;
  for (int h = 1; h <= na; ++h) {
    if (!hmask(h) || ihbond(h) != 1) continue;
    const int d = nbond(h) >= 1 ? ibond(1, h) : 0;
    for (int a = 1; a <= na; ++a) {
      if (!amask(a) || ihbond(a) != -1 || !vardis(a, h)) continue;
      // An acceptor without exactly one bond gets b = 0, which fails the D-A-B angle and the
      // energy whenever these are active.
      const int b = nbond(a) == 1 ? ibond(1, a) : 0;
      int n = 0;
      for (int k = 1; k <= nsstr; ++k) {
        const int s = isstr(k);
        const bool ph = present(h, s), pa = present(a, s), pd = present(d, s),
                   pb = present(b, s);
        bool ok = true;
        if (ok && act[0]) ok = ph && pa && in(0, cdist(a, h, s));
        if (ok && act[1]) ok = pd && pa && in(1, cdist(a, d, s));
        if (ok && act[2]) ok = ph && pd && pa && in(2, bang(h, d, a, s) * deg);
        if (ok && act[3]) ok = pd && ph && pa && in(3, bang(d, h, a, s) * deg);
        if (ok && act[4]) ok = pd && pa && pb && in(4, bang(d, a, b, s) * deg);
        // Distances A-D 2.9, B-H 3.0, A-H 2.0 and B-D 3.8 give 27.888 * -0.085, about -2.37;
        // favourable geometry is negative.
        if (ok && act[5])
          ok = ph && pd && pa && pb &&
               in(5, e0 * (1.0 / cdist(a, d, s) + 1.0 / cdist(b, h, s) - 1.0 / cdist(a, h, s) -
                           1.0 / cdist(b, d, s)));
        marks[k - 1] = ok ? '+' : ' ';
        n += ok ? 1 : 0;
      }
      // The threshold is not lowered to nsstr here, so a larger one lists nothing.
      if (n < structures) continue;
      ++nfound;
      putlin(2, adescr(h) + " - " + adescr(a) + fmti(n, 4) + " " + marks);
    }
  }
  putlin(2, plural(nfound, "hydrogen bond") + ".");
}

}  // namespace korva
