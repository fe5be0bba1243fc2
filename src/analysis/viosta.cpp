// Structural statistics table of the selected structures.
#include "analysis/viosta.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/msg.h"
#include "base/numfmt.h"
#include "base/text.h"
#include "calc/fcn.h"
#include "calc/setlev.h"
#include "calc/swapup.h"
#include "core/korvadata.h"

namespace korva {

namespace {

using namespace korvadata;

constexpr double deg = 57.29577951308232;
constexpr int ncls = 12;

const char* const title[ncls] = {
    "     upper limits", "     lower limits", "    van der Waals", "   torsion angles",
    "      J-couplings", "              RDC", "              PCS", "         identity",
    "         symmetry", "  gyration radius", "    accessibility", "              CSA"};

// Decimals of the value and of the maximum of a class's column in the average and rms modes
// (the sum mode shows the value with one decimal).
constexpr int vdec[ncls] = {4, 4, 1, 3, 3, 3, 3, 2, 4, 4, 4, 4};
constexpr int mdec[ncls] = {2, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2};

// A target value with 2 decimals in 9 columns inside 0.1..99999.9, else in scientific form.
std::string tfval(double t) {
  // The limits are single-precision values widened to double. Zero, negative values and anything
  // below about 0.1 take the scientific form, so 0.05 does not appear as a rounded two-decimal
  // number.
  const double lo = static_cast<double>(0.1f), hi = static_cast<double>(99999.9f);
  return t >= lo && t <= hi ? fmtf(t, 9, 2) : fmtes(t, 9, 2);
}

struct stat {
  double s = 0.0, q = 0.0, lo = 0.0, hi = 0.0;
  // The maximum starts at 0, which suits the non-negative violations, and low must exceed the
  // values expected, or the minimum would stay at low.
  void reset(double low) { s = q = hi = 0.0, lo = low; }
  void add(double v) {
    s += v;
    q += v * v;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
};

// Rows of the violation table of class c for the current class counts.
int rows(int c) {
  switch (c) {
    case vdist: return nvdw;
    case vaco: return naco;
    case vcco: return ncco;
    case vrdc: return nrdc;
    case vpcs: return npcs;
    case vide: return nide;
    case vsyd: return nsyd;
    case vgyr: return ngyr;
    case vacs: return nacs;
    default: return ncsa;
  }
}

// Radius of gyration of the atoms of gyration restraint g in the current structure.
double rgyr(int g) {
  // nagyr holds running end positions in iagyr, read from index 0 for the first restraint: ends 4
  // and then 7 give this restraint the entries 5 to 7.
  const int a0 = nagyr(g - 1) + 1, a1 = nagyr(g);
  // An empty atom range returns here, which keeps the divisions by n below away from zero.
  if (a1 < a0) return 0.0;
  double c[3] = {0.0, 0.0, 0.0};
  for (int k = a0; k <= a1; ++k)
    for (int x = 0; x < 3; ++x) c[x] += coo(x + 1, iagyr(k));
  const int n = a1 - a0 + 1;
  for (double& e : c) e /= n;
  double q = 0.0;
  for (int k = a0; k <= a1; ++k)
    for (int x = 0; x < 3; ++x) {
      const double d = coo(x + 1, iagyr(k)) - c[x];
      q += d * d;
    }
  return std::sqrt(q / n);
}

}  // namespace

void viosta(int mode, int significant, double del) {
  // No restraint can be violated in more structures than are selected, so a larger threshold skips
  // the tables and violst.
  bool lists = significant <= nsstr;
  // Declared outside the inner block, so that the tables outlive cur and reach violst after the
  // current structure is back.
  viotab tab;
  {
    // The loop below leaves the last structure's coordinates, type and swap map in the
    // current slot: the whole current structure is kept aside meanwhile.
    keepcur cur;
    setlev();
    if (haverr()) return;
    // Power of the violations accumulated: squares for the rms mode, plain values for sum and
    // average.
    const int p = mode == 3 ? 2 : 1;
    int nac = 0;
    for (int i = 1; i <= naco; ++i) nac += iactyp(i) <= nactyp ? 1 : 0;
    // A class gets a column only with restraints present and a positive weight. The first three
    // classes share one list, with nupl and nlol as the ends of the first two ranges, hence the
    // comparisons between successive ends.
    const bool have[ncls] = {nupl > 0 && wupl > 0.0,   nlol > nupl && wlol > 0.0,
                             nvdws > nlol && wvdw > 0.0, nac > 0 && waco > 0.0,
                             ncco > 0 && wcco > 0.0,   nrdc > 0 && wrdc > 0.0,
                             npcs > 0 && wpcs > 0.0,   nide > 0 && wide > 0.0,
                             nsyd > 0 && wsyd > 0.0,   ngyr > 0 && wgyr > 0.0,
                             nacs > 0 && wacs > 0.0,   ncsa > 0 && wcsa > 0.0};
    const int cnt[ncls] = {nupl, nlol - nupl, 1,    nac,  ncco, nrdc,
                           npcs, nide,        nsyd, ngyr, nacs, ncsa};
    double nk[ncls];
    int vd[ncls], md[ncls];
    for (int k = 0; k < ncls; ++k) {
      const bool sum = mode == 1 || k == 2;
      // The steric column is a plain sum in each mode, so its divisor is 1. The lower limit of 1
      // avoids dividing by zero for an empty class.
      nk[k] = mode == 1 || k == 2 ? 1.0 : std::max(1, cnt[k]);
      vd[k] = sum ? 1 : vdec[k];
      md[k] = mdec[k];
    }
    // The widths 4 + 7 + 6 make 17, the width of each title and of each cut-off in the last row;
    // changing one means changing all of them.
    auto col = [&](int k, double c, double v, double m) {
      return fmtiapart(std::llround(c), 4) + fmtfapart(v, 7, vd[k]) + fmtfapart(m, 6, md[k]);
    };

    std::string h1 = "str   target", h2 = "    function";
    for (int k = 0; k < ncls; ++k) {
      if (!have[k]) continue;
      h1 += title[k];
      h2 += mode == 1 || k == 2 ? "   #    sum   max"
            : mode == 2         ? "   #    ave   max"
                                : "   #    rms   max";
    }
    putlin(2, "@/Structural statistics:@/@/" + h1);
    putlin(2, h2);

    stat st, sc[ncls], sv[ncls], sm[ncls];
    st.reset(1.0e20);
    for (int k = 0; k < ncls; ++k) {
      sc[k].reset(10000000.0);
      sv[k].reset(1.0e8);
      sm[k].reset(1.0e8);
    }
    swapup();
    if (haverr()) return;
    inifcn(2);
    if (haverr()) return;
    if (lists)
      for (int c = 0; c < nviocls; ++c) {
        // Spare 0 sets exactly one column per selected structure. The fill matters because the
        // loop below writes only the entries it visits, and the others must read as not violated.
        ralo2(tab[c], std::max(rows(c), 0), nsstr, 0, 0);
        tab[c].fill(0.0);
      }

    for (int m = 1; m <= nsstr; ++m) {
      const int s = isstr(m);
      copstr(s, 0);
      double t = 0.0;
      fcn(t);
      if (haverr()) return;
      // Stored under the structure's own number s, whereas the table columns use its position m in
      // the selection.
      target(s) = t;
      st.add(t);
      double c[ncls] = {}, v[ncls] = {}, mx[ncls] = {};
      // Books violation x in printed column k and in table cls at row i. The two indices differ
      // because upper, lower and steric columns share table vdist. Only violations strictly above
      // the cut-off are counted, but smaller ones still enter the sum and the maximum.
      auto one = [&](int k, int cls, int i, double x) {
        if (x > cut(k + 1)) c[k] += 1.0;
        v[k] += k == 2 || p == 1 ? x : x * x;
        mx[k] = std::max(mx[k], x);
        if (lists) tab[cls](i, m) = x;
      };
      for (int j = 1; j <= jvdw; ++j) {
        const int i = iviol(j);
        // The position j in iviol decides the column: up to jupl upper, up to jlol lower, beyond
        // that steric. With dsq 36 and bound 5.5 the violation is 6 - 5.5 = 0.5.
        one(j <= jupl ? 0 : j <= jlol ? 1 : 2, vdist, i, std::fabs(std::sqrt(dsq(i)) - bound(i)));
      }
      for (int j = 1; j <= jaco; ++j) {
        const int i = idviol(j);
        double x = std::fabs(dviol(i));
        // The inaco(i) consecutive entries from i are alternatives, and the least violated one
        // counts: deviations 0.5, 0.2 and -0.1 rad give 0.1 rad, booked as about 5.73 degrees
        // under entry i.
        for (int e = i + 1; e < i + inaco(i); ++e) x = std::min(x, std::fabs(dviol(e)));
        one(3, vaco, i, x * deg);
      }
      for (int j = 1; j <= jcco; ++j) one(4, vcco, icviol(j), std::fabs(cviol(j)));
      for (int j = 1; j <= jrdc; ++j) one(5, vrdc, irviol(j), std::fabs(rviol(j)));
      for (int j = 1; j <= jpcs; ++j) one(6, vpcs, ipviol(j), std::fabs(pviol(j)));
      for (int j = 1; j <= jide; ++j) one(7, vide, j, std::fabs(diviol(j)) * deg);
      for (int j = 1; j <= jsyd; ++j) one(8, vsyd, j, std::fabs(syviol(j)));
      // Visits each restraint instead of a violation list and recomputes the radius from the
      // coordinates. For bounds 10 and 12, a radius of 12.5 gives 0.5 and one of 11 gives 0.
      for (int g = 1; g <= ngyr; ++g) {
        const double r = rgyr(g);
        one(9, vgyr, g, std::max({gyr(1, g) - r, r - gyr(2, g), 0.0}));
      }
      for (int j = 1; j <= jacs; ++j) one(10, vacs, isviol(j), std::fabs(acviol(j)));
      for (int j = 1; j <= jcsa; ++j) one(11, vcsa, iaviol(j), std::fabs(aviol(j)));

      std::string line = (s < 1000 ? fmti(s, 3) : intstr(s)) + tfval(t);
      for (int k = 0; k < ncls; ++k) {
        if (!have[k]) continue;
        // Divides by the number of restraints in the class, not of violated ones, and before the
        // root: violations 0.3 and 0.4 among 4 restraints give 0.25 / 4 = 0.0625 and an rms of
        // 0.25.
        v[k] /= nk[k];
        if (p == 2 && k != 2) v[k] = std::sqrt(std::max(0.0, v[k]));
        line += col(k, c[k], v[k], mx[k]);
        sc[k].add(c[k]);
        sv[k].add(v[k]);
        sm[k].add(mx[k]);
      }
      putlin(2, line);
    }

    if (nsstr > 1) {
      putlin(2, "");
      const double f = static_cast<double>(1.0f / static_cast<float>(nsstr));
      // Spread with divisor nsstr, not nsstr - 1: values 1 and 3 give 10/2 - 2*2 = 1, root 1.
      // Rounding can push the difference slightly below zero, so it is clamped before the root.
      auto dev = [f](const stat& x) {
        const double a = x.s * f;
        return std::sqrt(std::max(0.0, x.q * f - a * a));
      };
      std::string ave = "Ave" + tfval(st.s * f), spr = "+/-" + tfval(dev(st));
      std::string lo = "Min" + tfval(st.lo), hi = "Max" + tfval(st.hi);
      for (int k = 0; k < ncls; ++k) {
        if (!have[k]) continue;
        ave += col(k, std::round(sc[k].s * f), sv[k].s * f, sm[k].s * f);
        spr += col(k, std::round(dev(sc[k])), dev(sv[k]), dev(sm[k]));
        lo += col(k, sc[k].lo, sv[k].lo, sm[k].lo);
        hi += col(k, sc[k].hi, sv[k].hi, sm[k].hi);
      }
      for (const std::string* l : {&ave, &spr, &lo, &hi}) putlin(2, *l);
    }
    std::string cl = "Cut         ";
    for (int k = 0; k < ncls; ++k)
      if (have[k]) cl += fmtf(cut(k + 1), 17, 2);
    putlin(2, cl);
  }
  // Runs after the block has ended, since violst may delete restraints and rebuild the interaction
  // list; an error return above skips it.
  if (lists) violst(significant, del, tab);
}

}  // namespace korva
