// The calibrate command and the scale factor of calibration curves. A curve F(d) gives the
// expected volume at distance d and must not increase with d; a peak row gets the first
// tabulated distance at which the curve is not above its volume per proton pair.
#include "nmr/tirmel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/limits.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "base/printarg.h"
#include "base/text.h"
#include "base/units.h"
#include "core/descr.h"
#include "core/korvadata.h"
#include "core/names.h"
#include "eval/func.h"
#include "lang/grpfile.h"
#include "lang/params.h"
#include "molecule/geom.h"
#include "nmr/pikcal.h"
#include "num/sort.h"

namespace korva {

namespace {

using namespace korvadata;

constexpr int iuplot = 1;  // unit of the plot script

// The protons of the atom pair of row i; an atom that stands for none counts as one.
double nprot(int i) {
  return static_cast<double>(std::max(numpro(ipa(1, i)), 1)) * std::max(numpro(ipa(2, i)), 1);
}

// The volume per proton pair of row i in the sign of its list (volsign; none: as it stands),
// with its share of the peak's volume where the peak has several rows.
double nvol(int i, const volsigns& s) {
  return svol(i, s) * (inpk(i) != 1 ? volcon(i) : 1.0) / nprot(i);
}

// The curve f(1..n) at the distances r(1..n); false after a reported error.
bool curve(const std::string& fn, const Array<double>& r, Array<double>& f, int n,
           std::string_view illegal) {
  for (int k = 1; k <= n; ++k) f(k) = r(k);
  int err = 0;
  funcr(fn, "d", f, n, err);
  // A value that is no finite number can neither be compared nor written.
  for (int k = 1; k <= n && err == 0; ++k)
    if (!std::isfinite(f(k))) err = 1;
  if (err != 0) {
    errmsg(std::string(illegal) + strq(fn) + ".");
    return false;
  }
  for (int k = 1; k < n; ++k) {
    if (f(k) < f(k + 1)) {
      errmsg("Calibration curve is not monotonically decreasing.");
      return false;
    }
  }
  return true;
}

// The first table index k with f(k) <= v, at most n (f decreasing).
int index(double v, const Array<double>& f, int n) {
  return std::min(lookr(v, &f(1), n, true) + 1, n);
}

// The atom name in 5 columns.
std::string name5(int a) {
  std::string s(rtrim(anam(a)).substr(0, 5));
  return s.append(5 - s.size(), ' ');
}

std::string sci(double v) { return std::string(ltrim(rtrim(fmtes(v, 10, 2)))); }

// A value of the plot script in 12 columns: 3 decimals, or the exponent form with a
// three-digit exponent where they do not fit, which the plot-script reader takes as well.
std::string fld12(double v) {
  const std::string f = fmtf(v, 12, 3);
  return f[0] != '*' ? f : fmtes(v, 12, 3, 3);
}

// The plot script of the curve r(1..n), f(1..n) with the peaks of the stored selection at
// their distances in the selected structures, their volumes in the sign of their lists (s);
// vmax is the largest volume per proton pair.
void plotcv(const std::string& file, const Array<double>& r, const Array<double>& f, int n,
            double vmax, bool logv, bool dmin, const volsigns& s) {
  chknam(file, fileuse::write);
  // Process 0 alone writes the plot script; the group follows its outcome.
  const bool opened = openout(iuplot, file, units::mode::write, "Plot file ", " cannot be opened.");
  if (!wrshared(opened)) {
    if (opened) closeout(iuplot, true);
    return;
  }
  double scale = 1.0, y0 = 0.0, y1 = vmax;
  if (logv) {
    y0 = 1.0;
    y1 = std::log10(std::max(10.01, vmax));
  } else if (vmax >= 1.0e6) {
    scale = 0.001;
    y1 = 0.001 * vmax;
  }
  auto put = [](const std::string& line) { units::putline(iuplot, line, false); };
  put("# calibration curve plot from TIRMEL");
  put("X0=" + sci(r(1)) + " X1=" + sci(r(n)) + " Y0=" + sci(y0) + " Y1=" + sci(y1));
  put("autoscale=off");
  for (int k = 1; k <= n; ++k)
    put(fmtf(r(k), 10, 3) +
        fld12(logv ? std::log10(std::max(10.01, f(k))) : scale * f(k)));
  put(logv ? "frame distance log(vol)" : scale == 1.0 ? "frame distance vol"
                                                      : "frame distance vol/1000");
  put("line x y1");
  if (nsstr > 0) {
    for (int i = 1; i <= npeaks; ++i) {
      const double v = svol(i, s);
      if (!psel(i) || !(v > 0.0) || !atpair(i)) continue;
      const int a1 = ipa(1, i), a2 = ipa(2, i);
      double mean = 0.0, sd = 0.0, lo = 0.0, hi = 0.0;
      int m = 0;
      mdist(a1, a2, mean, sd, lo, hi, &m);
      if (m == 0) continue;  // no positions, no place on the distance axis
      const double x = (dmin ? lo : mean) - pacorr(a1) - pacorr(a2);
      const double w = v / nprot(i);
      const double y = logv ? (w >= 1.0 ? std::log10(std::max(10.01, w)) : 0.0) : scale * w;
      put(fmtf(x, 10, 3) + fld12(y));
      const int k = index(v, f, n);
      if (x > r(k))
        putlin(4, strp(fmti(npk(i), 4) + fmtf(x, 8, 2) + fmtf(x - r(k), 8, 2) + "  " +
                       name5(a1) + "  " + name5(a2)));
    }
    put("dot x y1");
  }
  (void)wrshared(closeout(iuplot, false));
}

}  // namespace

void tirmel(std::string_view, const Array<std::string>& in, int nin) {
  Array<std::string> words = in;
  int n = nin;
  params(words, n, calspec);
  if (haverr()) return;
  const std::string fn(rtrim(std::string_view(getpar("function")).substr(0, maxfil)));
  const std::string plot(rtrim(std::string_view(getpar("plot")).substr(0, maxfil)));
  const double weight = rparam("weight");
  const bool qfac = option("qfactor");
  if (!uplok()) return;
  // The distance table: the listed values, or 101 steps over their range.
  const int nt = nuv >= 3 ? nuv : 101;
  Array<double> r{"r"}, f{"f"};
  ralo(r, nt, 0);
  ralo(f, nt, 0);
  for (int k = 1; k <= nt; ++k)
    r(k) = nuv >= 3 ? uplval(k) : uplval(1) + (k - 1) * (uplval(nuv) - uplval(1)) / 100.0;
  if (!curve(fn, r, f, nt, "Illegal function ")) return;
  volsigns sg = volsign(psel);
  // Whether row i gives a restraint; a peak is calibrated when one of its rows does.
  auto gives = [&](int i) { return psel(i) && atpair(i) && svol(i, sg) >= 0.0; };
  for (int i = 1; i <= npeaks; ++i) {
    if (inpk(i) < 1 || !psel(i)) continue;
    const int last = std::min(i + inpk(i) - 1, npeaks);
    for (int j = i; j <= last; ++j) {
      if (!gives(j)) continue;
      sgncal(sg, i);
      break;
    }
  }
  // A peak of volume 0 gets the distance at which the curve reaches 0, the longest one of
  // the table for a curve that stays above it.
  const int kz = index(0.0, f, nt);
  sgnwrn(sg, "gave no upper limit",
         kz == nt ? std::string("given the upper bound")
                  : "given the limit " + realf(r(kz), 0, 2) + " A");
  asgwrn(psel);
  int add = 0;
  for (int i = 1; i <= npeaks; ++i) add += psel(i) && atpair(i) ? 1 : 0;
  alodco(ndco + add, 0);
  const bool list = inflev() >= 4;
  int nlo = 0, nhi = 0;
  double vmax = 0.0, sum = 0.0;
  const int base = ndco;
  for (int i = 1; i <= npeaks; ++i) {
    if (!gives(i)) continue;
    const double v = nvol(i, sg);
    vmax = std::max(vmax, v);
    const int k = index(v, f, nt);
    int a = ipa(1, i), b = ipa(2, i);
    sorta(a, b);
    const double corr = pacorr(a) + pacorr(b);
    const int e = ++ndco;
    inidco(e);
    idcoa(1, e) = a;
    idcoa(2, e) = b;
    dco(e) = r(k) + corr;
    weidco(e) = volcon(i) * weight * (qfac ? qf(i) : 1.0);
    idcpk(e) = npk(i);
    sum += dco(e);
    if (k == 1) ++nlo;
    if (k == nt) ++nhi;
    if (list)
      putlin(4, strp(adescr(ipa(1, i)) + "  " + adescr(ipa(2, i)) + fmti(npk(i), 5) +
                     fmtf(vol(i), 12, 2) + fmtf(r(k), 12, 2) +
                     (corr != 0.0 ? " +" + fmtf(corr, 6, 2) : std::string())));
  }
  const int m = ndco - base;
  if (m > 0)
    putlin(2, plural(m, "upper limit") + " added, " + intp(nlo) + " at lower, " + intp(nhi) +
                  " at upper limit, average " + realf(sum / m, 0, 2) + " A.");
  else
    putlin(2, plural(0, "upper limit") + " added.");
  if (!plot.empty()) plotcv(plot, r, f, nt, vmax, option("log"), option("dmin"), sg);
}

double calsca(std::string_view function, double dave, double vmin, bool& failed) {
  failed = true;
  if (dave <= 2.0 || dave >= 9.0) {
    errmsg("Illegal average distance.");
    return 0.0;
  }
  if (!uplok()) return 0.0;
  constexpr int ng = 351;
  const std::string fn(function);
  Array<double> g{"g"}, f{"f"};
  ralo(g, ng, 0);
  ralo(f, ng, 0);
  for (int k = 1; k <= ng; ++k) g(k) = 2.0 + 0.02 * (k - 1);
  if (!curve(fn, g, f, ng, "Illegal calibration function ")) return 0.0;
  // A contribution of 0.8 itself stays out: the limit is 0.8 in single precision.
  constexpr double vcmin = static_cast<double>(0.8f);
  Array<double> w{"w"};
  ralo(w, std::max(npeaks, 1), 0);
  int nw = 0;
  double wmax = -1.0;
  for (int i = 1; i <= npeaks; ++i) {
    if (!psel(i) || !(vol(i) > vmin) || !atpair(i) || !(volcon(i) >= vcmin)) continue;
    w(++nw) = nvol(i, volsigns{});
    wmax = std::max(wmax, w(nw));
  }
  if (nw == 0) {
    errmsg("At least one peak should be selected.");
    return 0.0;
  }
  const int mr = std::clamp(static_cast<int>((dave - 2.0) / 0.02 + 1.0), 1, ng);
  const double fr = f(mr), dmax = uplval(nuv);
  double lo = vmin / fr, hi = wmax / fr, c = 0.0, ave = 0.0;
  for (int step = 1; step <= 20; ++step) {
    c = 0.5 * (lo + hi);
    double s = 0.0;
    for (int t = 1; t <= nw; ++t) s += std::min(g(index(w(t) / c, f, ng)), dmax);
    ave = s / nw;
    if (dave > ave)
      lo = c;
    else
      hi = c;
  }
  putlin(4, "Deviation from reference distance: " + realf(100.0 * (ave - dave) / dave, 0, 2) +
                " " + strp("%"));
  failed = false;
  return c;
}

}  // namespace korva
