// Speed and memory of the range tree of the assignment: a 4-dimensional tree over 10000
// random points (a coarse grid in the first two dimensions, so that equal keys occur as in
// peak lists), its build time and the bytes it holds, and the time per query of boxes of
// peak-window size against a brute-force scan of the same points, with the allocations the
// queries make (none: they write into one result buffer).
#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include "base/msg.h"
#include "base/numfmt.h"
#include "csassign/asntools.h"
#include "timing.h"

using namespace korva;
using namespace korva::rangetree_class;

int main() {
  constexpr int nd = 4, n = 10000, nq = 20000;
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  Array2<double> coords{"coords"};
  Array<int> ids{"ids"};
  alo2(coords, nd, n, 0, 0);
  alo(ids, n, 0);
  const double range[nd] = {5.0, 30.0, 40.0, 60.0};
  for (int j = 1; j <= n; ++j) {
    for (int k = 1; k <= nd; ++k) coords(k, j) = u(rng) * range[k - 1];
    coords(1, j) = std::round(coords(1, j) * 200) / 200;  // H on a 0.005 ppm grid
    coords(2, j) = std::round(coords(2, j) * 20) / 20;    // N on a 0.05 ppm grid
    ids(j) = j;
  }
  const Array2<double> orig = coords;

  knot t;
  const auto t0 = std::chrono::steady_clock::now();
  init_knot(t, coords, ids, nd);
  const double build = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

  // Boxes: windows of 0.03, 0.3, 0.4 and 0.6 ppm around random points.
  const double half[nd] = {0.03, 0.3, 0.4, 0.6};
  std::vector<Array2<double>> boxes(nq);
  for (int q = 0; q < nq; ++q) {
    boxes[q] = Array2<double>("box");
    alo2(boxes[q], nd, 2, 0, 0);
    const int c = 1 + static_cast<int>(u(rng) * n) % n;
    for (int k = 1; k <= nd; ++k) {
      boxes[q](k, 1) = orig(k, c) - half[k - 1] * u(rng);
      boxes[q](k, 2) = orig(k, c) + half[k - 1] * u(rng);
    }
  }
  Array<int> found{"found"};
  alo(found, n + 1, 0);
  long long hits = 0, nal = 0;
  for (int q = 0; q < nq; ++q) {
    found(1) = 2;
    get_range(t, boxes[q], 1, found);
    hits += found(1) - 2;
  }
  const double tq = bench::best(nq, [&](int q) {
    found(1) = 2;
    get_range(t, boxes[q], 1, found);
  }, nal);
  long long nalb = 0;
  const double tb = bench::best(nq, [&](int q) {
    const Array2<double>& b = boxes[q];
    int m = 2;
    for (int j = 1; j <= n; ++j) {
      bool in = true;
      for (int k = 1; k <= nd && in; ++k) in = orig(k, j) >= b(k, 1) && orig(k, j) <= b(k, 2);
      if (in) found(m++) = ids(j);
    }
    found(1) = m;
  }, nalb);
  putlin(11, "range tree of " + fmti(n, 0) + " points in " + fmti(nd, 0) + " dimensions");
  putlin(11, "  build            " + fmtf(build, 8, 3) + " s");
  putlin(11, "  memory           " + fmtf(tree_bytes(t) / 1.0e6, 8, 1) + " MB");
  putlin(11, "  query            " + fmtf(tq * 1e6, 8, 2) + " us (" + fmti(nal, 0) +
                 " allocations in the timed queries)");
  putlin(11, "  brute-force scan " + fmtf(tb * 1e6, 8, 2) + " us");
  putlin(11, "  ids per query    " + fmtf(static_cast<double>(hits) / nq, 8, 2));
  del_rangetree(t);
  return 0;
}
