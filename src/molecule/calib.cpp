// Calibration constant from peak volumes. Each usable assignment row gives a volume per
// proton pair; windows of at least half of the sorted volumes each fix the constant for
// which their mean implied distance is the reference distance, and the window whose
// constant brings the mean of all implied distances within the range of upper-limit values
// closest to the reference distance wins.
#include "molecule/calib.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/msg.h"
#include "base/numfmt.h"
#include "base/printarg.h"
#include "base/text.h"
#include "core/korvadata.h"
#include "lang/params.h"
#include "molecule/atomset.h"
#include "num/sort.h"

namespace korva {

namespace {

using namespace korvadata;

bool atomok(int a) { return a >= 1 && a <= na; }

// The volumes per proton pair of the usable assignment rows, in v(1..n).
int volumes(const Array<bool>& mask, double volcut, Array<double>& v) {
  ralo(v, std::max(npeaks, 1), 0);
  int n = 0;
  for (int k = 1; k <= npeaks; ++k) {
    if (inpk(k) < 1) continue;
    for (int m = k; m < k + inpk(k) && m <= npeaks; ++m) {
      const int a1 = ipa(1, m), a2 = ipa(2, m);
      if (!atomok(a1) || !atomok(a2) || a1 == a2 || !mask(a1) || !mask(a2)) continue;
      if (!psel(m) || !(vol(k) > 0.0) || !(volcon(m) >= volcut)) continue;
      // An atom that stands for no proton (a carbon without hydrogens, say) has no share.
      if (numpro(a1) < 1 || numpro(a2) < 1) continue;
      v(++n) = vol(k) * volcon(m) / (static_cast<double>(numpro(a1)) * numpro(a2));
    }
  }
  return n;
}

struct best {
  double mean = -1.0;
  double c = 0.0;
};

// The constant from the sorted volumes v(1..n), n at least 4.
double search(Array<double>& v, int n, double dref) {
  Array<int> idx{"idx"};
  ialo(idx, n, 0);
  rsort(v.data(), idx.data(), n, false);
  // The implied distance of volume v under constant c is (v/c)^(-1/6) = v^(-1/6) c^(1/6).
  Array<double> pw{"pw"};
  ralo(pw, n, 0);
  for (int t = 1; t <= n; ++t) pw(t) = std::pow(v(t), -1.0 / 6.0);
  const double lo = uplval(1), hi = uplval(nuv);
  const int step = n / 200 + 1, h = n / 2;
  best b1, b2;
  for (int i = 1; i <= n; i += step) {
    for (int j = i + h; j <= n; j += step) {
      double s = 0.0;
      for (int t = i; t <= j; ++t) s += pw(t);
      const double f = (j - i + 1) * dref / s;  // c^(1/6) of the window
      int cnt = 0;
      double sum = 0.0;
      for (int t = 1; t <= n; ++t) {
        const double d = pw(t) * f;
        if (d < lo || d > hi) continue;
        ++cnt;
        sum += d;
      }
      const double mean = sum / (cnt < 2 ? 1 : cnt);
      const double gap = std::fabs(mean - dref);
      const double c = std::pow(f, 6);
      if (cnt >= h && gap < std::fabs(b1.mean - dref))
        b1 = {mean, c};
      else if (gap < std::fabs(b2.mean - dref))
        b2 = {mean, c};
    }
  }
  if (b1.mean < 1.0) {
    wrnmsg("Less than half of the peaks in range.");
    return b2.c;
  }
  return b1.c;
}

}  // namespace

void calibr(const Array<bool>& mask) {
  int p1 = 1, p2 = 1;
  irange("peaklists", p1, p2);
  double c = 0.0;
  if (havpar("constant")) {
    c = rparam("constant");
  } else {
    Array<double> v{"v"};
    const int n = volumes(mask, rparam("volcut"), v);
    if (n < 4) {
      errmsg("At least four peaks should be selected.");
      return;
    }
    c = search(v, n, rparam("dref"));
  }
  calcon = c;
  alocal();
  int count = 0;
  for (int i = 1; i <= na; ++i) count += mask(i) ? 1 : 0;
  const int last = std::min({p2, std::max(npkl, 1), acal.ubound(2)});
  for (int l = std::max(p1, 1); l <= last; ++l)
    for (int i = 1; i <= na; ++i)
      if (mask(i)) acal(i, l) = c;
  putlin(2, "Calibration constant " + std::string(ltrim(fmtes(c, 12, 2))) + " set for " +
                plural(count, "atom") + ".");
}

}  // namespace korva
