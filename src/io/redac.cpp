// Torsion-angle restraints derived from the angle statistics of a bundle: for each rotatable
// angle the part of the circle its structures populate, narrowed by the input restraints on
// it, written as a commented torsion-angle restraint file with a histogram per angle.
#include <algorithm>
#include <cmath>
#include <string>

#include "base/array.h"
#include "base/limits.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "base/text.h"
#include "base/units.h"
#include "core/korvadata_molecule.h"
#include "core/korvadata_restraints.h"
#include "core/korvadata_settings.h"
#include "io/acofile.h"
#include "io/datfil.h"

namespace korva {

namespace {

using namespace korvadata;

constexpr double degrad = 57.29577951308232;
// Tolerance in degrees: an overlap counts only beyond it, and an interval less than this narrower
// than the input restraint is taken as equal to it.
constexpr double t = static_cast<double>(0.01f);
constexpr double none = 1.0e10;

// An interval in degrees; bounds beyond 1.0E8 mean none.
struct ivl {
  double lo = -none, hi = none;
  bool empty() const { return lo < -1.0e8 || hi > 1.0e8; }
  double len() const { return hi - lo; }
};

// For x of at least -180 the result lies in [-180, 180): 190 becomes -170, and 180 itself becomes
// -180.
double wrap(double x) { return std::fmod(x + 180.0, 360.0) - 180.0; }

void put(int iu, const std::string& s) { units::putline(iu, s, false); }

// The interval the structures populate: from the first occupied bin after the longest run
// of empty bins to the end of the last occupied bin before it (the first such run on a tie).
ivl statint(int d, int nb, float b) {
  ivl r;
  int best = nb + 1, kbest = 0, jbest = 0;
  for (int k = 1; k <= nb; ++k) {
    const int kp = k == 1 ? nb : k - 1;
    // A run starts at an empty bin whose cyclic predecessor is occupied. That occupied bin also
    // ends the walk below. With every bin empty or every bin occupied no run is found and the
    // result stays none.
    if (iallow(k, d) != 0 || iallow(kp, d) == 0) continue;
    int len = 0, j = k;
    while (iallow(j, d) == 0) {
      ++len;
      j = j == nb ? 1 : j + 1;
    }
    if (nb - len < best) {
      best = nb - len;
      kbest = k;
      jbest = j;
    }
  }
  if (kbest > 0) {
    // Both bounds are lower bin edges: jbest is the first occupied bin, kbest the first empty one
    // behind the last. With 36 bins, of which 35 to 2 are occupied, jbest = 35 and kbest = 3 give
    // 160 to -160, so lo > hi marks an interval across 180.
    r.lo = static_cast<double>(static_cast<float>(jbest - 1) * b - 180.0f);
    r.hi = static_cast<double>(static_cast<float>(kbest - 1) * b - 180.0f);
  }
  return r;
}

}  // namespace

void redac(int iu, int structures, double maxwidth, int& count) {
  count = 0;
  if (!iallow.allocated()) {
    errmsg("Angle statistics not initialized.");
    return;
  }
  const int nb = iallow.extent(1);
  const float b = nb > 0 ? 360.0f / static_cast<float>(nb) : 0.0f;

  int nin = 0, nbin = 0;
  for (int d = 1; d <= ndfree; ++d) {
    bool has = false;
    for (int i = 1; i <= naco && !has; ++i) has = iacod(i) == d;
    if (!has) continue;
    ++nin;
    if (lda(d) > na) ++nbin;
  }

  put(iu, "# Angle restraint output from KORVA");
  put(iu, "");
  put(iu, "# Parameters:");
  put(iu, "# Maximal target function per residue:" + fmtf(cutloc, 8, 3));
  put(iu, "# Minimal number of structures       :" + fmti(structures, 8));
  put(iu, "# Maximal width of allowed interval  :" + fmtf(maxwidth, 8, 1) + " deg");
  put(iu, "# *  ... there was an input angle restraint");
  put(iu, "# ** ... input and output angle restraint are the same");
  put(iu, "");
  if (nb == 36) {
    const std::string pad = "#" + std::string(39, ' ');
    put(iu, "# Residue  Angle   Allowed range  Struct   Angle distribution [% struct. * 10]");
    put(iu, pad + "-180      -90        0       90     170");
    put(iu, pad + "   |        |        |        |       |");
  } else {
    put(iu, "# Residue  Angle   Allowed range  Struct");
  }

  const int wn = rnumw(4);
  int nout = 0, nbout = 0, nnar = 0, nbnar = 0, nsame = 0, nbsame = 0;
  for (int d = 1; d <= ndfree; ++d) {
    int n = 0;
    for (int k = 1; k <= nb; ++k) n += iallow(k, d);
    ivl s;
    // With too few structures s stays unbounded, so that an input restraint then comes through
    // unchanged.
    if (n >= structures) s = statint(d, nb, b);
    std::string mark = "  ";
    double w = none;
    // Several restraints on one angle narrow s in turn; w ends as the width of the last.
    for (int i = 1; i <= naco; ++i) {
      if (iacod(i) != d) continue;
      mark[0] = '*';
      const double sl = s.lo;
      // Unrolled so that the upper bound is not below the lower: 160 to -160 becomes 160 to 200.
      // The restraint may then lie a turn away, which is why it is also tried shifted by -360 and
      // +360.
      const double su = s.lo > s.hi ? s.hi + 360.0 : s.hi;
      const double rl = wrap(aco(1, i) * degrad);
      const double ru0 = wrap(aco(2, i) * degrad);
      const double ru = rl > ru0 ? ru0 + 360.0 : ru0;
      w = ru - rl;
      ivl x;
      if (su - t > rl && ru > sl + t) x = {std::max(sl, rl), std::min(su, ru)};
      bool down = false;
      if (su - t > rl - 360.0 && ru - 360.0 > sl + t) {
        down = true;
        const ivl y{std::max(sl, rl - 360.0), std::min(su, ru - 360.0)};
        if (x.empty()) {
          x = y;
        } else {
          // The populated interval meets the restraint at both ends, which gives two pieces; the
          // shorter interval holding both is kept. Restraint 100 to 300 and populated -120 to 150
          // give 100 to 150 and -120 to -60, hence 100 to 300 (200 wide) rather than -120 to 150
          // (270 wide).
          const ivl c1{x.lo, y.hi + 360.0}, c2{y.lo, x.hi};
          x = c1.len() > c2.len() ? c2 : c1;
        }
      }
      if (!down && su - t > rl + 360.0 && ru + 360.0 > sl + t) {
        const ivl y{std::max(sl, rl + 360.0), std::min(su, ru + 360.0)};
        if (x.empty()) {
          x = y;
        } else {
          const ivl c1{y.lo - 360.0, x.hi}, c2{x.lo, y.hi};
          x = c1.len() > c2.len() ? c2 : c1;
        }
      }
      if (x.empty()) {
        x = {rl, ru};
        put(iu, "# Warning: No allowed interval found, input restraint used.");
      } else if (x.hi - x.lo + t > w) {
        x = {rl, ru};
      }
      s = {wrap(x.lo), wrap(x.hi)};
      if (s.lo == s.hi) {
        s = {rl, ru};
        put(iu, "# Warning: Limits are equal, input restraint used.");
      }
    }
    // Across 180 one limit moves by a turn, the one that keeps the numbers smaller: 170 to -160 is
    // written as -190 to -160, but 160 to -170 as 160 to 190.
    if (s.lo >= s.hi) {
      if (s.hi > -s.lo)
        s.lo -= 360.0;
      else
        s.hi += 360.0;
    }
    // An angle with an input restraint is written whatever its width or number of structures.
    if (mark == "  " && !(n >= structures && s.hi - s.lo <= maxwidth)) continue;
    if (s.hi - s.lo + t > w) mark[1] = '*';
    const int r = idr(d);
    std::string out = fldr(rnum(r), wn) + " " + fldl(rnam(r), lennam) + " " +
                      fldl(dnam(d), lennam) + fixed(s.lo, 8, 1) + fixed(s.hi, 8, 1) + " #" +
                      mark + fmti(n, 4);
    if (nb == 36) {
      std::string h(36, ' ');
      for (int p : {1, 10, 19, 28}) h[static_cast<std::size_t>(p - 1)] = '.';
      for (int k = 1; k <= nb; ++k) {
        const int c = iallow(k, d);
        if (c <= 0) continue;
        // Tenths of the structures, rounded: 13 of 20 give 7, and from 9.5 tenths on a star. A bin
        // with few structures shows 0, which tells it from an empty one.
        const long v = std::lround(static_cast<float>(c) * 10.0f /
                                   static_cast<float>(std::max(n, 1)));
        h[static_cast<std::size_t>(k - 1)] = v <= 9 ? static_cast<char>('0' + v) : '*';
      }
      out += "   " + h;
    }
    put(iu, std::string(rtrim(out)));
    const bool bb = lda(d) > na;
    ++nout;
    if (bb) ++nbout;
    if (mark == "* ") {
      ++nnar;
      if (bb) ++nbnar;
    } else if (mark == "**") {
      ++nsame;
      if (bb) ++nbsame;
    }
    ++count;
  }

  auto sum = [&](const char* label, int k, int kb) {
    put(iu, std::string(label) + fmti(k, 8) + " (" + fmti(kb, 3) + " backbone)");
  };
  put(iu, "");
  put(iu, "# Number of dihedral angles with:");
  sum("# an input angle restraint              :", nin, nbin);
  sum("# an output angle restraint             :", nout, nbout);
  sum("# an input and narrower output restraint:", nnar, nbnar);
  sum("# the same input and output restraint   :", nsame, nbsame);
}

}  // namespace korva
