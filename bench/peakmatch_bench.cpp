// Speed of the peak-list match score: the 3D grid search of the offset action on the 1596
// peaks of the 13C NOESY list of 2LOJ against a copy moved by (+0.04, -0.02, +0.3) ppm, and
// the match of two lists of 1000 peaks. For scale, one evaluation of the score by comparing
// every pair and sorting every peak's partner scores is timed and multiplied by the count of
// evaluations of the search. The search is run once (it checks that the copy comes back), the
// match is the best of five runs.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "best.h"
#include "../tests/support/iocmd.h"
#include "../tests/support/stdlib.h"
#include "../tests/support/store.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "core/korvadata.h"
#include "eval/results.h"
#include "io/register.h"
#include "nmr/peaks.h"
#include "nmr/pikmatch.h"

using namespace korva;

namespace {

void peakscmd(const std::string& stmt) {
  Array<std::string> w{"w"};
  salo(w, 50, 0);
  int n = 0;
  split(stmt, w, n, 50);
  clrerr();
  paramdata::prefix.clear();
  peaks("peaks", w, n);
}

int iresult(const char* name) {
  int i = 0, t = 0;
  double r = 0;
  cplx c;
  std::string s;
  result(name, i, r, c, s, t);
  return i;
}

// Both lists read from file, list 2 moved by d.
void pair(const std::string& file, double d1, double d2, double d3) {
  testsupport::run("read peaks " + file);
  testsupport::run("read peaks " + file + " append");
  using namespace korvadata;
  for (int r = 1; r <= npeaks; ++r)
    if (ipkl(r) == 2) ppm(1, r) += d1, ppm(2, r) += d2, ppm(3, r) += d3;
}

// One evaluation of the score at zero offsets by every pair and a full sort per peak.
double naive() {
  using namespace korvadata;
  double t = 0.0;
  std::vector<double> s;
  for (int a = 1; a <= npeaks; ++a) {
    if (ipkl(a) != 1 || inpk(a) <= 0) continue;
    s.clear();
    for (int b = 1; b <= npeaks; ++b) {
      if (ipkl(b) != 2) continue;
      double f = 1.0;
      const double tol[3] = {0.03, 0.03, 0.4};
      for (int j = 1; j <= 3; ++j) {
        const double z = (ppm(j, a) - ppm(j, b)) / tol[j - 1];
        f *= std::exp(-z * z);
      }
      s.push_back(f);
    }
    std::sort(s.begin(), s.end());
    for (double v : s) t += v;
  }
  return t;
}

}  // namespace

int main() {
  testsupport::store();
  testsupport::quiet();
  regio();
  testsupport::stdlib();
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("korva-pikmatch-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  std::filesystem::copy_file(KORVA_SOURCE_DIR "/tests/data/2loj/2loj_StT322_Cnoesy.peaks",
                             "cn.peaks");
  testsupport::run("read seq " KORVA_SOURCE_DIR "/tests/data/2loj/2loj.seq");
  const std::string dims = "dimensions=H1+H2+C2,H1+H2+C2";
  int steps = 0;
  pair("cn", 0.04, -0.02, 0.3);
  const auto tg0 = std::chrono::steady_clock::now();
  peakscmd("offset " + dims);
  const double tg = std::chrono::duration<double>(std::chrono::steady_clock::now() - tg0).count();
  steps = iresult("numsteps");
  // The copy is back on the list to a tenth of each tolerance.
  bool ok = !haverr() && steps > 0;
  {
    using namespace korvadata;
    const double tol[3] = {0.03, 0.03, 0.4};
    for (int r = 1; r <= 1596; ++r)
      for (int j = 1; j <= 3; ++j) ok = ok && std::fabs(ppm(j, r + 1596) - ppm(j, r)) < 0.1 * tol[j - 1];
  }
  pair("cn", 0.0, 0.0, 0.0);
  const auto t0 = std::chrono::steady_clock::now();
  const double v = naive();
  const double tn = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  {
    std::mt19937 g(11);
    std::uniform_real_distribution<double> h(0.5, 10.0), c(10.0, 70.0);
    for (const char* name : {"a.peaks", "b.peaks"}) {
      std::ofstream f(name);
      f << "# Number of dimensions 3\n#SPECTRUM C13NOESY H1 H2 C2\n";
      for (int k = 1; k <= 1000; ++k)
        f << fmti(k, 7) << fmtf(h(g), 8, 3) << fmtf(h(g), 8, 3) << fmtf(c(g), 8, 3)
          << " 1 U   1.000E+05  0.000E+00 e 0 0 0 0\n";
    }
  }
  testsupport::run("read peaks a");
  testsupport::run("read peaks b append");
  const double tm = bench::best([&] { peakscmd("match " + dims); });
  const bool ok2 = !haverr();
  std::filesystem::current_path("/");
  std::filesystem::remove_all(dir);
  if (!ok || !ok2 || !(v > 0.0)) {
    putlin(11, "offset search or match failed");
    return 1;
  }
  putlin(11, fmtf(tg, 8, 3) + " s for the grid search of 1596 peaks, " + fmti(steps, 0) +
                 " evaluations of the score");
  putlin(11, fmtf(tn, 8, 3) + " s for one evaluation by every pair, so " +
                 fmtf(tn * steps, 8, 1) + " s for the search that way");
  putlin(11, fmtf(tm, 8, 4) + " s to match two lists of 1000 peaks");
  return 0;
}
