// Recommendations for stereospecific assignments from the upper limits of every reference
// atom to the two members of a pair and their distances in the selected structures.
#include "molecule/pendro.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "base/limits.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "base/text.h"
#include "core/korvadata.h"
#include "molecule/geom.h"

namespace korva {

namespace {

using namespace korvadata;

// Trailing blanks go first, then the text is padded or cut to exactly w characters, so a long name
// cannot shift the columns after it.
std::string left(std::string_view s, int w) {
  std::string f(rtrim(s));
  f.resize(static_cast<std::size_t>(w), ' ');
  return f;
}

// Unlike left, this only pads: text longer than w keeps all its characters and widens the line.
std::string right(std::string_view s, int w) {
  std::string f(rtrim(ltrim(s)));
  if (static_cast<int>(f.size()) < w) f.insert(0, static_cast<std::size_t>(w) - f.size(), ' ');
  return f;
}

std::string bnd(double b) { return b < nolim ? fmtf(b, 6, 2) : "     -"; }

// The smallest upper limit from each atom to member m, in u(1..na); nolim none.
void bounds(int m, Array<double>& u) {
  u.fill(nolim);
  for (int r = 1; r <= ndco; ++r) {
    // Upper limits are the positive entries; lower limits share the table as negative values and
    // are passed over.
    if (!(dco(r) > 0.0)) continue;
    const int a = idcoa(1, r), b = idcoa(2, r);
    // The atom at the other end of the row, or 0 when m is not in it, which the range test then
    // drops.
    const int k = a == m ? b : b == m ? a : 0;
    if (k >= 1 && k <= na) u(k) = std::min(u(k), dco(r));
  }
}

}  // namespace

void pendro(double cutoff, double threshold, double fraction, bool single,
            const Array<bool>& sel) {
  if (nsstr < 1) {
    errmsg("No structure selected.");
    return;
  }
  putlin(2, "Atoms   residue    restraints     as input    reversed distances   assign");
  putlin(2, "                                 sum   min   sum   min  num mean   assign");
  Array<double> ui{"ui"}, up{"up"};
  ralo(ui, na, 0);
  ralo(up, na, 0);
  // Rounded to the nearest count: fraction 0.8 of 12 structures is 9.6, so 10 must agree.
  const long long need = std::llround(fraction * nsstr);
  for (int i = 1; i <= na; ++i) {
    const int p = iap(i);
    if (p <= i || p > na || !sel(i) || !sel(p)) continue;
    bounds(i, ui);
    bounds(p, up);
    bool head = false;
    for (int k = 1; k <= na; ++k) {
      // An atom that is itself in an unassigned pair is no reference.
      if (iap(k) > 0) continue;
      const bool hi = ui(k) < nolim, hp = up(k) < nolim;
      const bool use = (hi && hp && std::fabs(ui(k) - up(k)) >= cutoff) || (single && hi != hp);
      if (!use) continue;
      if (!head) {
        head = true;
        const std::string ni(rtrim(anam(i)));
        putlin(2, ni.substr(0, 7) + "/" + std::string(rtrim(anam(p))) + " " +
                      left(rnam(iar(i)), 5) + right(rnum(iar(i)), 5));
      }
      double isum = 0.0, smin = nolim, srev = 0.0, rmin = nolim, dsum = 0.0;
      int closer = 0;
      for (int j = 1; j <= nsstr; ++j) {
        const int s = isstr(j);
        const double di = cdist(i, k, s), dp = cdist(p, k, s);
        const double vi = std::max(0.0, di - ui(k)), vp = std::max(0.0, dp - up(k));
        // The same distances against exchanged limits. With limits 3.0 and 5.0 and distances 4.5
        // and 2.8, the input is violated by 1.5 and the reversed assignment not at all.
        const double wi = std::max(0.0, di - up(k)), wp = std::max(0.0, dp - ui(k));
        isum += vi + vp;
        smin = std::min(smin, std::max(vi, vp));
        srev += wi + wp;
        rmin = std::min(rmin, std::max(wi, wp));
        dsum += di - dp;
        closer += dp < di ? 1 : 0;
      }
      const double mean = dsum / nsstr;
      // The sign tells which member is nearer to k in the majority: of 20 structures, 17 with p
      // nearer give 17, and 3 give -17. A tie comes out negative.
      const int num = 2 * closer > nsstr ? closer : closer - nsstr;
      std::string dec = "       ?";
      // Both tests must pass, otherwise "?" stays. The input is confirmed when the member that is
      // nearer on average also has the smaller limit.
      if (!(std::fabs(mean) < threshold) && !(std::abs(num) < need))
        dec = (mean < 0.0) == (ui(k) < up(k)) ? "as input" : "reversed";
      const int r = iar(k);
      putlin(2, "  " + left(anam(k), 5) + " " + left(rnam(r), 5) + right(rnum(r), 5) +
                    bnd(ui(k)) + bnd(up(k)) + fmtf(isum, 6, 2) + fmtf(smin, 6, 2) +
                    fmtf(srev, 6, 2) + fmtf(rmin, 6, 2) + fmti(num, 4) + fmtf(mean, 6, 2) +
                    " " + dec);
    }
  }
}

}  // namespace korva
