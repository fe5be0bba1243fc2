#include "plot/glist.h"

#include <algorithm>
#include <cstring>

#include "base/msg.h"
#include "base/printarg.h"
#include "eval/func.h"
#include "lang/params.h"
#include "plot/gcurve.h"
#include "plot/gfile.h"
#include "plot/gfit.h"
#include "plot/gprim.h"
#include "plot/grafdata.h"
#include "plot/psfile.h"

namespace korva {

namespace {

constexpr int maxcrv = 99;  // curves that a variable name of three characters can name

// The words w(1..n) evaluated as real expressions over the ndat data rows into columns 1..n
// of v, which gets at least cols columns. The variables are x (data column 1) and y1, y2, ...
// (the curves). False after "Illegal expression", reported for the first word that fails.
bool lsteva(const Array<std::string>& w, int n, int cols, Array2<double>& v) {
  using namespace grafdata;
  const int nv = 1 + std::min(grf.ncrv, maxcrv);
  Array<std::string> names{"listnames"};
  Array<int> types{"listtypes"};
  salo(names, nv, 0);
  ialo(types, nv, 0);
  names(1) = "x";
  for (int k = 2; k <= nv; ++k) names(k) = "y" + std::to_string(k - 1);
  types.fill(2);
  ralo2(v, grf.ndat, std::max(cols, 1), 0, 0);
  for (int i = 1; i <= n; ++i) {
    int err = 0;
    rmeva(w(i), names, nv, nullptr, grf.ydat.data(), nullptr, types, grf.ydat.extent(1), grf.ndat,
          v.col(i), err);
    if (err != 0) {
      errmsg("Illegal expression " + strq(w(i)) + ".");
      return false;
    }
  }
  return true;
}

// Elements 1..n of a column into a.
void column(const double* p, int n, Array<double>& a) {
  ralo(a, n, 0);
  std::memcpy(&a(1), p, sizeof(double) * static_cast<std::size_t>(n));
}

// The line family in list mode: mode as gline takes it.
void lstlin(Array2<double>& v, int n, int mode) {
  using namespace grafdata;
  Array<double> x{"listx"}, y{"listy"};
  if (n == 0) {
    column(grf.ydat.col(1), grf.ndat, x);
    for (int k = 1; k <= grf.ncrv; ++k) {
      column(grf.ydat.col(k + 1), grf.ndat, y);
      gline(x, y, grf.ndat, mode);
      if (haverr()) return;
    }
  } else if (n == 1) {
    column(grf.ydat.col(1), grf.ndat, x);
    column(v.col(1), grf.ndat, y);
    gline(x, y, grf.ndat, mode);
  } else {
    column(v.col(1), grf.ndat, x);
    for (int i = 2; i <= n; ++i) {
      column(v.col(i), grf.ndat, y);
      gline(x, y, grf.ndat, mode);
      if (haverr()) return;
    }
  }
}

// The marks in list mode, one per row and curve.
void lstmrk(Array2<double>& v, int n, std::string_view type) {
  using namespace grafdata;
  const double* x = n < 2 ? grf.ydat.col(1) : v.col(1);
  const int first = n == 0 ? 1 : n == 1 ? 1 : 2, last = n == 0 ? grf.ncrv : n == 1 ? 1 : n;
  for (int i = first; i <= last; ++i) {
    const double* y = n == 0 ? grf.ydat.col(i + 1) : v.col(i);
    for (int r = 0; r < grf.ndat; ++r) {
      gmark(x[r], y[r], type);
      if (haverr()) return;
    }
  }
}

// rectangle in list mode: without words the histogram of the first curve, each bar reaching
// to the midpoints between its x and its neighbours' (to the window's edge at the ends).
void lstrec(Array2<double>& v, int n) {
  using namespace grafdata;
  if (n != 0 && n != 4) {
    errmsg("Illegal number of parameters.");
    return;
  }
  for (int r = 1; r <= grf.ndat; ++r) {
    if (n == 4) {
      grect(v(r, 1), v(r, 2), v(r, 3), v(r, 4));
    } else {
      const double x0 = r == 1 ? grf.xu0 : 0.5 * (grf.ydat(r - 1, 1) + grf.ydat(r, 1));
      const double x1 = r == grf.ndat ? grf.xu1 : 0.5 * (grf.ydat(r, 1) + grf.ydat(r + 1, 1));
      grect(x0, 0.0, x1, grf.ydat(r, 2));
    }
    if (haverr()) return;
  }
}

// arc in list mode: x, y, a, then b (default a), t1 (0) and t2 (360) per row.
void lstarc(Array2<double>& v, int n) {
  using namespace grafdata;
  if (n < 3 || n > 6) {
    errmsg("Illegal number of parameters.");
    return;
  }
  for (int r = 1; r <= grf.ndat; ++r) {
    garc(v(r, 1), v(r, 2), v(r, 3), n >= 4 ? v(r, 4) : v(r, 3), n >= 5 ? v(r, 5) : 0.0,
         n >= 6 ? v(r, 6) : 360.0);
    if (haverr()) return;
  }
}

}  // namespace

bool lstsub(std::string_view sub) {
  for (const char* s : {"line", "spline", "polygon", "curve", "shape", "rectangle", "arc", "dot",
                        "square", "caro", "plus", "cross", "triangle", "errorbar"})
    if (sub == s) return true;
  return false;
}

void lstdrw(std::string_view sub, const Array<std::string>& w, int n) {
  using namespace grafdata;
  // List mode without data rows draws nothing.
  if (grf.ndat < 1) return;
  Array2<double> v{"listvalues"};
  if (!lsteva(w, n, sub == "arc" ? std::max(n, 6) : n, v)) return;
  static constexpr struct {
    const char* name;
    int mode;
  } family[] = {{"line", 0}, {"spline", -1}, {"polygon", 1}, {"curve", 2}, {"shape", 3}};
  for (const auto& f : family)
    if (sub == f.name) return lstlin(v, n, f.mode);
  if (sub == "rectangle") return lstrec(v, n);
  if (sub == "arc") return lstarc(v, n);
  if (sub == "errorbar") {
    if (n != 3) {
      errmsg("Illegal number of parameters for an errorbar.");
      return;
    }
    for (int r = 1; r <= grf.ndat && !haverr(); ++r) gbar(v(r, 1), v(r, 2), v(r, 3));
    return;
  }
  lstmrk(v, n, sub);
}

void lscale(Array<std::string>& w, int& n) {
  using namespace grafdata;
  params(w, n, "axis=x|y ** exact");
  if (haverr()) return;
  const bool isx = getpar("axis") == "x", exact = option("exact");
  // Words need the per-row values of list mode; without words the data block serves.
  if (grf.ndat < 1 || (n > 0 && !grf.list)) {
    errmsg("Missing list data for scaling.");
    return;
  }
  double& lo = isx ? grf.xu0 : grf.yu0;
  double& hi = isx ? grf.xu1 : grf.yu1;
  double l = 0.0, h = 0.0;
  if (n > 0) {
    Array2<double> v{"listvalues"};
    if (!lsteva(w, n, n, v)) return;
    autos(v.data(), grf.ndat, grf.ndat, n, l, h, exact);
    if (exact && l == h) autos(v.data(), grf.ndat, grf.ndat, n, l, h, false);
  } else {
    const double* a = isx ? grf.ydat.col(1) : grf.ydat.col(2);
    const int nc = isx ? 1 : grf.ncrv;
    autos(a, grf.ydat.extent(1), grf.ndat, nc, l, h, exact);
    // Equal values give an empty exact range, which no coordinate can be mapped through.
    if (exact && l == h) autos(a, grf.ydat.extent(1), grf.ndat, nc, l, h, false);
  }
  if (!winok(l, h)) return errmsg("Illegal window from the list data.");
  lo = l, hi = h;
}

void lfit(const Array<std::string>& w, int n) {
  using namespace grafdata;
  const bool values = grf.list && grf.ndat >= 1;
  Array2<double> v{"listvalues"};
  if (values && !lsteva(w, n, n, v)) return;
  if (n < 4) {
    grf.mfit = n - 3;
    errmsg("Missing parameter.");
    return;
  }
  if (!values) {
    errmsg("Missing list data for fitting.");
    return;
  }
  const int m = n - 3;
  Array<double> a{"afit"}, da{"dafit"};
  ralo(a, m, 0);
  ralo(da, m, 0);
  double chi = 0.0, p = 0.0;
  gfit(v.col(2), v.col(3), grf.ndat, v.col(4), grf.ndat, m, &a(1), &da(1), chi, p);
  if (haverr()) return;
  // The results replace the last fit's only once it succeeded.
  grf.mfit = m;
  grf.afit = std::move(a);
  grf.dafit = std::move(da);
  grf.chisq = chi;
  grf.prob = p;
  putlin(3, "chi^2 = " + realp(grf.chisq, 2) + ", probability " + "= " +
                realp(100.0 * grf.prob, 1) + " %%");
  for (int j = 1; j <= m; ++j)
    putlin(3, "a" + intp(j) + " = " + reale(grf.afit(j), 0, 2) + " +/- " + realp(grf.dafit(j), 2));
}

}  // namespace korva
