// Peak-list offset search: the constant offsets that, added to list 2, maximise the match
// score, found on three refining grids or by downhill-simplex runs; list 2 is moved by them.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include "base/counts.h"
#include "base/limits.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "base/printarg.h"
#include "base/text.h"
#include "core/korvadata.h"
#include "eval/results.h"
#include "lang/params.h"
#include "nmr/pikmatch.h"
#include "num/simplex.h"
#include "num/sort.h"

namespace korva::peakmatch {

namespace {

using namespace korvadata;

// Bounds and step of matched dimension j in grid iteration it (1..3), in single precision.
void defgrid(int it, Array<float>& lower, Array<float>& upper, Array<float>& step,
             const Array2<std::string>& names, double gridsize) {
  if (it == 1) {
    putlin(4, " ");
    putlin(4, "Optimization Grid:");
    putlin(4, "------------------");
  }
  std::string head = "Iteration: " + intstr(it);
  head.resize(20, ' ');
  putlin(4, strp(head + "       min       max      dist"));
  for (int j = 1; j <= numdim; ++j) {
    const float t = tolp(j, 1);
    if (it == 1) {
      lower(j) = static_cast<float>(-gridsize * static_cast<double>(t));
      upper(j) = static_cast<float>(gridsize * static_cast<double>(t));
      step(j) = static_cast<float>(0.5 * static_cast<double>(t));
    } else if (it == 2) {
      lower(j) = -t;
      upper(j) = t;
      step(j) = 0.25f * t;
    } else {
      lower(j) = -0.25f * t;
      upper(j) = 0.25f * t;
      step(j) = 0.05f * t;
    }
    std::string line = j == 1 ? "Grid: " : "";
    line.resize(14, ' ');
    std::string nm = names(j, 1).substr(0, 2);
    nm.resize(6, ' ');
    line += nm + fmtf(lower(j), 10, 3) + fmtf(upper(j), 10, 3) + fmtf(step(j), 10, 3);
    putlin(4, strp(line));
  }
}

void gridsearch(int& niter, double& maxmatch, double gridsize, Array<float>& offsets,
                const Array2<std::string>& names, int& count) {
  niter = 3;
  const int nd = numdim;
  Array<float> lower{"lower"}, upper{"upper"}, step{"step"}, bp{"bp"};
  alo(lower, nd, 0), alo(upper, nd, 0), alo(step, nd, 0), alo(bp, nd, 0);
  Array<int> nv{"nv"}, sv{"sv"}, iv{"iv"};
  ialo(nv, nd, 0), ialo(sv, nd, 0), ialo(iv, nd, 0);
  Array2<double> g{"g"}, gs{"gs"};
  Array<double> s{"s"};
  offsets.fill(0.0f);
  count = 0;
  maxmatch = 0.0;
  for (int it = 1; it <= niter; ++it) {
    defgrid(it, lower, upper, step, names, gridsize);
    // The offsets each dimension takes as the odometer runs: from the lower bound in repeated
    // steps (in double precision) while not beyond the upper bound.
    int mv = 1;
    for (int j = 1; j <= nd; ++j) {
      nv(j) = 0;
      double x = lower(j);
      do {
        ++nv(j);
        x += step(j);
      } while (!(x > upper(j)));
      mv = std::max(mv, nv(j));
    }
    ralo2(g, mv, nd, 0, 0);
    ralo2(gs, mv, nd, 0, 0);
    for (int j = 1; j <= nd; ++j) {
      double x = lower(j);
      for (int v = 1; v <= nv(j); ++v, x += step(j)) g(v, j) = x;
    }
    // The points in the odometer's order, scored in slabs of the last dimension's offsets of
    // about 2^20 points at most: the first of equal maxima stays the best.
    int per = 1;
    for (int j = 1; j < nd; ++j) per *= nv(j);
    const int nl = std::max(1, (1 << 20) / per);
    double best = 0.0;
    bp.fill(0.0f);
    for (int l0 = 1; l0 <= nv(nd); l0 += nl) {
      for (int j = 1; j <= nd; ++j) sv(j) = nv(j);
      sv(nd) = std::min(nl, nv(nd) - l0 + 1);
      for (int j = 1; j <= nd; ++j)
        for (int v = 1; v <= sv(j); ++v) gs(v, j) = g(j == nd ? l0 + v - 1 : v, j);
      gridmatch(gs, sv, s);
      iv.fill(1);
      for (int p = 1; p <= s.size(); ++p) {
        const double m = std::fabs(s(p));
        ++count;
        if (m > best) {
          best = m;
          for (int j = 1; j <= nd; ++j) bp(j) = static_cast<float>(gs(iv(j), j));
        }
        for (int j = 1; j <= nd && ++iv(j) > sv(j); ++j) iv(j) = 1;
      }
    }
    for (int j = 1; j <= nd; ++j) offsets(j) += bp(j);
    shiftpeaks(bp);
    maxmatch = best;
  }
}

// Whether the first grid of a grid search can be counted, held and scored: 4 G + 1 offsets a
// dimension (G the grid size) within bounds finite in single precision, their tables of two
// values an offset, and every point of the grid scored over the peak rows.
bool gridok(double gridsize) {
  const double nv = std::max(1.0, std::floor(4.0 * gridsize) + 1.0);
  double points = 1.0;
  for (int j = 1; j <= numdim; ++j) {
    const double b = std::fabs(gridsize * static_cast<double>(tolp(j, 1)));
    points *= b < FLT_MAX ? nv : HUGE_VAL;
  }
  return cntok("gridsize", getpar("gridsize"), points, 16.0 * numdim * nv / points, std::max(npeaks, 1));
}

// One simplex search from a start size drawn on lseed; moves no peak.
void searchamoeba(double& maxmatch, Array<float>& offsets, double gridsize, int& count) {
  const int nd = numdim;
  const double r = std::fabs(gasdev(lseed)) * gridsize;
  Array2<double> p{"p"};
  ralo2(p, nd + 1, nd, 0, 0);
  // Up to two dimensions the sign table; from three on vertex 1 is + in every coordinate
  // and vertex i + 1 is vertex 1 with coordinate i negated, so that the vertices span the
  // space (the four rows of the table lie in one plane for three dimensions).
  static constexpr int sgn[3][2] = {{1, 1}, {-1, -1}, {1, -1}};
  for (int i = 1; i <= nd + 1; ++i)
    for (int j = 1; j <= nd; ++j) {
      const int s = nd <= 2 ? sgn[i - 1][j - 1] : (i == j + 1 ? -1 : 1);
      p(i, j) = s * r * static_cast<double>(tolp(j, 1));
    }
  Array<double> y{"y"}, v{"v"};
  ralo(y, nd + 1, 0);
  ralo(v, nd, 0);
  for (int i = 1; i <= nd + 1; ++i) {
    for (int j = 1; j <= nd; ++j) v(j) = p(i, j);
    y(i) = calcrealmatch(v);
  }
  const objective f = [](const Array<double>& x) { return calcrealmatch(x); };
  count = 0;
  amoeba(p, y.data(), nd, static_cast<double>(1.0e-8f), f, count);
  maxmatch = -y(1);
  for (int j = 1; j <= nd; ++j) offsets(j) = static_cast<float>(p(1, j));
}

// Repeated three-stage simplex runs from the restarted generator; list 2 ends moved by the
// offsets of the best run.
void autoruns(double& maxmatch, Array<float>& offsets, double& gridsize, int runs) {
  const int nd = numdim;
  int sd = -lseed;
  (void)gasdev(sd);
  alo2(tempppm, 8, std::max(npeaks, 1), 0, 0);
  for (int r = 1; r <= npeaks; ++r)
    for (int d = 1; d <= 8; ++d) tempppm(d, r) = static_cast<float>(ppm(d, r));
  Array<double> best{"best"};
  ralo(best, runs, 0);
  Array2<double> roff{"roff"};
  ralo2(roff, nd, runs, 0, 0);
  Array<int> rcnt{"rcnt"}, index{"index"};
  ialo(rcnt, runs, 0);
  ialo(index, runs, 0);
  Array<float> o{"o"}, o2{"o2"};
  alo(o, nd, 0), alo(o2, nd, 0);
  static constexpr double size[3] = {40.0, 5.0, 1.0};
  for (int run = 1; run <= runs; ++run) {
    int cnt = 0;
    double m = 0.0;
    for (int stage = 1; stage <= 3; ++stage) {
      gridsize = size[stage - 1];
      sigma = size[stage - 1] == 40.0 ? 10.0 : size[stage - 1];
      int c = 0;
      searchamoeba(m, stage == 1 ? o : o2, gridsize, c);
      cnt += c;
      if (stage > 1)
        for (int j = 1; j <= nd; ++j) o(j) += o2(j);
      if (stage < 3) shiftpeaks(stage == 1 ? o : o2);
    }
    for (int r = 1; r <= npeaks; ++r)
      for (int d = 1; d <= 8; ++d) ppm(d, r) = static_cast<double>(tempppm(d, r));
    newpos();
    best(run) = m;
    for (int j = 1; j <= nd; ++j) roff(j, run) = o(j);
    rcnt(run) = cnt;
  }
  rsort(best.data(), index.data(), runs, false);
  const int b = index(runs);
  maxmatch = best(runs);
  for (int j = 1; j <= nd; ++j) offsets(j) = static_cast<float>(roff(j, b));
  numpoints = rcnt(b);
  shiftpeaks(offsets);
  tempppm.release();
}

}  // namespace

void peakoffset(const Array<bool>&) {
  diml = std::string(rtrim(getpar("dimensions"))).substr(0, maxval);
  sigma = rparam("sigma");
  lseed = iparam("lseed");
  maxpeaks = iparam("maxpeaks");
  const std::string peaks(rtrim(getpar("peaks")));
  std::string opt(rtrim(getpar("optimization")));
  opt = opt.substr(0, 20);
  double gridsize = rparam("gridsize");
  const int runs = iparam("runs");
  const bool aut = option("auto");
  Array<std::string> names{"names"};
  if (peaks.empty()) {
    if (npkl != 2) {
      errmsg("Exactly two peak lists must be selected.");
      return;
    }
    numpkl = {1, 2};
  } else {
    splitstring(peaks, ',', 2, names);
  }
  if (diml.empty()) {
    errmsg("Dimensions to be matched need to be specified.");
    return;
  }
  if (!(sigma > 0.0)) {
    errmsg("The width factor sigma must be positive.");
    return;
  }
  if (opt == "amoeba" && aut && runs < 1) {
    errmsg("At least one run is needed.");
    return;
  }
  splitstring(diml, ',', 2, dims);
  if (!peaks.empty() && !getlists(names)) return;
  if (peaks.empty()) {
    salo(names, 2, 0);
    names(1) = rtrim(pklnam(1));
    names(2) = rtrim(pklnam(2));
  }
  Array2<std::string> dnam{"dnam"};
  dimnam(dnam);
  bool failed = false;
  checkdimensions(dnam, numdim, numpkl, names, ppmlocation, failed, true, false);
  if (failed) return;
  if (!settol()) return dealloc();
  // An automatic run holds its best score, offsets and count, and makes three simplex
  // searches of at most 10000 evaluations (amoeba's limit) over the peak rows.
  if (opt == "gridsearch" && !gridok(gridsize)) return dealloc();
  if (opt == "amoeba" && aut &&
      !cntok("runs", getpar("runs"), runs, 16.0 + 8.0 * numdim, 3.0e4 * std::max(npeaks, 1)))
    return dealloc();
  mktables();
  Array<float> offsets{"offsets"};
  alo(offsets, numdim, 0);
  offsets.fill(0.0f);
  double maxmatch = 0.0;
  if (opt == "gridsearch") {
    int niter = 0;
    gridsearch(niter, maxmatch, gridsize, offsets, dnam, numpoints);
  } else if (opt == "amoeba" && !aut) {
    searchamoeba(maxmatch, offsets, gridsize, numpoints);
    shiftpeaks(offsets);
  } else if (opt == "amoeba") {
    autoruns(maxmatch, offsets, gridsize, runs);
    sigma = 1.0;
  } else {
    // No search ran: nothing is moved and no result is stored, so that a macro reading
    // them fails instead of reading undefined values.
    putlin(2, strp("Unknown Optimization type " + opt + "."));
    return dealloc();
  }
  Array<float> tol{"tol"};
  alo(tol, numdim, 0);
  for (int j = 1; j <= numdim; ++j) tol(j) = tolp(j, 1);
  rresul("maxmatch", maxmatch);
  iresul("max possible match", maxpossmatch);
  iresul("numsteps", numpoints);
  sresul("tolerances", valtxt(tol, numdim, false));
  sresul("offsets", valtxt(offsets, numdim, true));
  iresul("numpeaks", numpeaks);
  dealloc();
}

}  // namespace korva::peakmatch
