// Speed and quality of peak-list linking: the link of two 3000-peak 2D lists, the second a
// copy moved by Gaussian noise of 0.3 tolerances (the 3000 x 3000 matrix of scaled
// distances is 72 MB), timed without the reading of the lists as the best of five runs;
// and the share of the 835 peaks of the 2LOJ 15N NOESY list (tests/data/2loj) mapped
// correctly onto a copy moved by noise of 0.3 tolerances in each dimension (fixed seed).
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

#include "best.h"
#include "../tests/support/capture.h"
#include "../tests/support/iocmd.h"
#include "../tests/support/peakscmd.h"
#include "../tests/support/stdlib.h"
#include "../tests/support/store.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "base/printarg.h"
#include "core/korvadata.h"
#include "io/register.h"

using namespace korva;
using bench::best;
using testsupport::peakscmd;

namespace {

// The number before " peaks mapped correctly" in the link report, -1 when missing.
int correct(const std::string& out) {
  const std::size_t p = out.find(" peaks mapped correctly");
  if (p == std::string::npos) return -1;
  std::size_t b = p;
  while (b > 0 && out[b - 1] >= '0' && out[b - 1] <= '9') --b;
  return std::atoi(out.substr(b, p - b).c_str());
}

// Lists 1 and 2 from the file, list 2 moved by noise of 0.3 tolerances tol(1..nd).
void noisy(const std::string& file, int nd, const double* tol, unsigned seed) {
  using namespace korvadata;
  testsupport::run("read peaks " + file);
  testsupport::run("read peaks " + file + " append");
  std::mt19937 rng(seed);
  std::normal_distribution<double> g(0.0, 1.0);
  for (int r = 1; r <= npeaks; ++r)
    if (ipkl(r) == 2)
      for (int d = 1; d <= nd; ++d) ppm(d, r) += 0.3 * tol[d - 1] * g(rng);
}

}  // namespace

int main() {
  testsupport::store();
  testsupport::quiet();
  regio();
  testsupport::stdlib();
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("korva-link-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  testsupport::run("read seq " KORVA_SOURCE_DIR "/tests/data/2loj/2loj.seq");
  {
    std::ofstream f("big.peaks");
    f << "# Number of dimensions 2\n#SPECTRUM NOESY H1 H2\n";
    std::mt19937 rng(20261216);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    for (int k = 1; k <= 3000; ++k)
      f << fmti(k, 7) << fmtf(6.0 + 4.0 * u(rng), 8, 3) << fmtf(10.0 * u(rng), 8, 3)
        << " 1 U   1.000E+05  0.000E+00 e 0     0     0\n";
  }
  const double tol2[2] = {0.02, 0.02};
  noisy("big", 2, tol2, 495234);
  std::string out;
  const double t = best([&] { out = peakscmd("link"); });
  const bool ok = !haverr() && out.find("3000 reference mappings.") != std::string::npos;
  const int big = correct(out);
  std::filesystem::copy_file(KORVA_SOURCE_DIR "/tests/data/2loj/2loj_StT322_Nnoesy.peaks",
                             "nn.peaks");
  const double tol3[3] = {0.02, 0.02, 0.4};
  noisy("nn", 3, tol3, 495234);
  const int nn = correct(peakscmd("link"));
  std::filesystem::current_path("/");
  std::filesystem::remove_all(dir);
  if (!ok || big < 0 || nn < 0) {
    putlin(11, "link failed");
    return 1;
  }
  putlin(11, fmtf(t, 8, 3) + " s to link two lists of 3000 peaks, " + fmti(big, 0) +
                 " mapped correctly");
  putlin(11, fmti(nn, 0) + " of 835 peaks of the 2LOJ 15N list mapped correctly (" +
                 fmtf(100.0 * nn / 835.0, 0, 1) + " " + strp("%") +
                 ") with noise of 0.3 tolerances");
  return 0;
}
