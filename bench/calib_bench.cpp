// Speed of the volume calibrations over 50000 assigned peak rows of a 60-residue chain
// (random proton pairs, volumes of distances 2 to 6 A under a constant of 1E6): the calibrate
// command with the curve 1.0E6/d**6, peaks calibrate through the per-atom constants, and the
// scale factor of calscale for an average distance of 4 A. Milliseconds, the best of five
// runs.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "base/msg.h"
#include "base/msgdata.h"
#include "base/numfmt.h"
#include "base/text.h"
#include "benchio.h"
#include "benchstore.h"
#include "core/korvadata.h"
#include "core/libdir.h"
#include "io/read.h"
#include "io/register.h"
#include "nmr/pikcal.h"
#include "nmr/tirmel.h"
#include "num/sort.h"

using namespace korva;
using namespace korva::korvadata;

namespace {

template <class F>
double best(F f) {
  double b = 1e30;
  for (int r = 0; r < 5; ++r) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    auto t1 = std::chrono::steady_clock::now();
    b = std::min(b, std::chrono::duration<double>(t1 - t0).count());
  }
  return b * 1e3;
}

}  // namespace

int main() {
  regio();
  benchstore();
  msgdata::infos = 1;
  bench::read("lib " + deflib("") + "/lib/standard.lib");
  {
    const char* res[] = {"ALA", "LEU", "VAL", "SER", "GLY", "LYS", "THR", "ILE", "GLU", "PHE"};
    std::ofstream seq("/tmp/korva-cal.seq");
    for (int r = 0; r < 60; ++r) seq << res[r % 10] << " " << r + 1 << "\n";
  }
  bench::read("seq /tmp/korva-cal.seq");
  std::remove("/tmp/korva-cal.seq");
  std::vector<int> hs;
  for (int a = 1; a <= na; ++a)
    if (iael(a) == 1) hs.push_back(a);
  constexpr int n = 50000;
  npkl = 1;
  alopkl();
  ndim(1) = 2;
  for (int a = 1; a <= na; ++a) acal(a, 1) = 1.0e6;
  alopik(n, 0);
  int seed = -4711;
  for (int i = 1; i <= n; ++i) {
    inipik(i);
    npk(i) = i;
    ipkl(i) = 1;
    const std::size_t h1 = static_cast<std::size_t>(iran1(seed)) % hs.size();
    std::size_t h2 = static_cast<std::size_t>(iran1(seed)) % hs.size();
    if (h2 == h1) h2 = (h1 + 1) % hs.size();
    ipa(1, i) = hs[h1];
    ipa(2, i) = hs[h2];
    vol(i) = 1.0e6 * std::pow(2.0 + 4.0 * ran1(seed), -6.0);
  }
  npeaks = n;
  Array<bool> all{"all"};
  lalo(all, n, 0);
  all.fill(true);

  Array<std::string> w("words");
  salo(w, 2, 0);
  const double tc = best([&] {
    ndco = 0;
    w(1) = "function=1.0E6/d**6";
    tirmel("calibrate", w, 1);
  });
  if (haverr()) fatmsg("calibrate failed.");
  putlin(11, fmtf(tc, 8, 2) + " ms for calibrate of " + fmti(n, 0) + " rows, " +
                 fmti(ndco, 0) + " restraints");
  const double tp = best([&] { pikcal(1.0, false, false, all); });
  if (haverr()) fatmsg("peaks calibrate failed.");
  putlin(11, fmtf(tp, 8, 2) + " ms for peaks calibrate of " + fmti(n, 0) + " rows, " +
                 fmti(ndco, 0) + " restraints");
  bool failed = true;
  double c = 0.0;
  const double ts = best([&] { c = calsca("1.0E6/d**6", 4.0, 0.0, failed); });
  if (failed) fatmsg("calscale failed.");
  putlin(11, fmtf(ts, 8, 2) + " ms for calscale over " + fmti(n, 0) + " rows, factor " +
                 fmtes(c, 9, 2));
  return 0;
}
