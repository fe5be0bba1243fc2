// Speed of peaks unique and peaks purge on a 3-dimensional list of 50000 peak rows over a
// molecule of 100 residues read with the standard library.
//
// purge, default star window (the tolerances 0.02, 0.02 and 0.4 ppm) and maxpeaks 25:
//   clusters: the rows stand in clusters of 20 and 30 identical positions, alternately, the
//             clusters further apart than the windows in every dimension; exactly the rows
//             of the clusters of 30 go (30000);
//   spread:   positions drawn evenly from 0..10, 0..10 and 100..130 ppm.
// unique, mode average: 45455 peaks, every tenth of two rows, over 20000 different atom
// pairs given in either order, so that most single-row peaks have duplicates.
// Each figure is the best of three runs of the statement; the list is made anew before each.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "../tests/support/iocmd.h"
#include "../tests/support/stdlib.h"
#include "../tests/support/store.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "base/text.h"
#include "core/korvadata.h"
#include "core/pikgroup.h"
#include "core/register.h"
#include "io/register.h"
#include "lang/hooks.h"
#include "nmr/peaks.h"
#include "num/sort.h"

using namespace korva;

namespace {

constexpr int nres = 100, nrow = 50000;

// Makes the peak rows of one 3D list: rows(i, d) the position, atoms(i) the pair, same(i)
// whether row i belongs to the peak of row i - 1.
template <class P, class A, class S>
void make(P pos, A atoms, S same) {
  using namespace korvadata;
  delpik();
  npkl = 1;
  alopkl();
  ndim(1) = 3;
  pklnam(1) = "bench.peaks";
  ipel(1, 1) = ipel(2, 1) = 1;
  ipel(3, 1) = 7;
  for (int d = 1; d <= 8; ++d) tolpkl(d, 1) = 0.0;
  alopik(nrow, 0);
  int num = 0;
  for (int i = 1; i <= nrow; ++i) {
    inipik(i);
    if (!same(i)) ++num;
    npk(i) = num;
    ipkl(i) = 1;
    for (int d = 1; d <= 3; ++d) ppm(d, i) = pos(i, d);
    atoms(i, ipa(1, i), ipa(2, i));
    vol(i) = 1.0 + i % 7;
  }
  npeaks = nrow;
  pikpoi();
  pikvol();
}

// Best time of three runs of "peaks WORDS", the list made by setup before each; rows left.
template <class F>
double best(const std::string& stmt, F setup, int& left) {
  Array<std::string> w{"w"};
  salo(w, 50, 0);
  double b = 1e30;
  for (int r = 0; r < 3; ++r) {
    setup();
    int n = 0;
    split(stmt, w, n, 50);
    testsupport::capture cap;
    const auto t0 = std::chrono::steady_clock::now();
    peaks("peaks", w, n);
    const auto t1 = std::chrono::steady_clock::now();
    cap.stop();
    b = std::min(b, std::chrono::duration<double>(t1 - t0).count());
  }
  left = korvadata::npeaks;
  return b;
}

}  // namespace

int main() {
  using namespace korvadata;
  testsupport::store();
  testsupport::quiet();
  inivar();
  regcore();
  regio();
  testsupport::stdlib();
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("korva-pikedt-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  {
    static const char* aa[] = {"ALA", "LEU", "SER", "LYS", "GLU",
                               "VAL", "THR", "ASP", "ILE", "ARG"};
    std::ofstream f("big.seq");
    for (int r = 1; r <= nres; ++r) f << aa[r % 10] << "\n";
  }
  testsupport::run("read seq big");
  std::filesystem::current_path("/");
  std::filesystem::remove_all(dir);
  if (haverr() || na < 600) return 1;

  // Row i in cluster c: 20 rows, then 30, then 20 ...; cluster c at 0.05 c, 0.05 c, 0.5 c.
  auto cluster = [](int i) {
    const int k = (i - 1) % 50, pair = (i - 1) / 50;
    return 2 * pair + (k < 20 ? 0 : 1);
  };
  auto noatoms = [](int, int& a, int& b) { a = b = 0; };
  auto single = [](int) { return false; };
  auto clusters = [&] {
    make([&](int i, int d) { return cluster(i) * (d == 3 ? 0.5 : 0.05); }, noatoms, single);
  };
  int seed = -4711;
  Array2<double> rnd{"rnd"};
  ralo2(rnd, 3, nrow, 0, 0);
  for (int i = 1; i <= nrow; ++i)
    for (int d = 1; d <= 3; ++d) rnd(d, i) = d == 3 ? 100.0 + 30.0 * ran1(seed) : 10.0 * ran1(seed);
  auto spread = [&] { make([&](int i, int d) { return rnd(d, i); }, noatoms, single); };

  // Row i of unique holds the pair p = 7919 i mod 20000 of atoms 1 + p mod 500 and
  // 501 + p / 500, reversed for even i; the eleventh row of every eleven is the second row
  // of the peak of the row before it.
  auto pairs = [] {
    make([](int, int) { return 8.0; },
         [](int i, int& a, int& b) {
           const int p = (i * 7919) % 20000;
           a = 1 + p % 500;
           b = 501 + p / 500;
           if (i % 2 == 0) std::swap(a, b);
         },
         [](int i) { return (i - 1) % 11 == 10; });
  };

  int left = 0;
  const double tc = best("purge", clusters, left);
  const int gone = nrow - left;
  // The rows left are those of the clusters of 20 (the even ones).
  bool twenty = true;
  for (int i = 1; i <= npeaks; ++i) twenty = twenty && std::lround(ppm(1, i) / 0.05) % 2 == 0;
  const double ts = best("purge", spread, left);
  const int gones = nrow - left;
  pairs();
  const int peaks0 = [] {
    int k = 0;
    for (int i = 1; i <= npeaks; ++i) k += inpk(i) >= 1 ? 1 : 0;
    return k;
  }();
  const double tu = best("unique", pairs, left);
  const int goneu = nrow - left;
  if (haverr() || gone != 30000 || !twenty) {
    putlin(11, "purge on clusters removed " + fmti(gone, 0) + " rows, not the 30000 of the " +
                   "clusters of 30");
    return 1;
  }
  putlin(11, fmtf(tc, 8, 3) + " s: purge on clusters of 20 and 30, " + fmti(gone, 0) + " of " +
                 fmti(nrow, 0) + " rows deleted");
  putlin(11, fmtf(ts, 8, 3) + " s: purge on spread positions, " + fmti(gones, 0) + " of " +
                 fmti(nrow, 0) + " rows deleted");
  putlin(11, fmtf(tu, 8, 3) + " s: unique on " + fmti(peaks0, 0) + " peaks of " + fmti(nrow, 0) +
                 " rows, " + fmti(goneu, 0) + " rows eliminated");
  return 0;
}
