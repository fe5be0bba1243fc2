// Speed of the measured spectra of the chemical-shift assignment: the build of the spectrum
// set from the simulated measured lists of 2K2E (tests/data/csa/2k2e: N15HSQC, HNCO, HNCACB
// and CBCA(CO)NH, with their expected peaks; copy, sort, range tree and degeneracy count of
// each); on synthetic peak positions the completion of four spectra of the size of a 15 kDa
// protein's triple-resonance set (HSQC 150 peaks, HNCO 150, CBCA(CO)NH 300, HNCACB 300: sort,
// range tree and degeneracy count), and the projection of a 3D list of 10^4 peaks onto its
// first two dimensions, with the bytes the projection's cluster data would take against a
// full n x n matrix, and the peak resident memory of the process. Seconds, the best of five
// runs.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "../tests/support/store.h"
#include "base/msg.h"
#include "base/msgdata.h"
#include "benchio.h"
#include "core/register.h"
#include "core/spectradata.h"
#include "csassign/allspectra.h"
#include "csassign/spec.h"
#include "io/register.h"
#include "lang/hooks.h"
#include "nmr/genpik.h"

using namespace korva;
using namespace korva::spec_class;

namespace {

Array<int> ints(std::vector<int> v) {
  Array<int> a{"a"};
  alo(a, static_cast<int>(v.size()), 0);
  for (int i = 1; i <= a.size(); ++i) a(i) = v[static_cast<std::size_t>(i - 1)];
  return a;
}

void fill(spec& s, std::vector<int> types, int n, std::mt19937& gen) {
  Array<double> acc{"acc"};
  ralo(acc, 4, 0);
  acc(1) = 0.03;
  acc(2) = acc(3) = acc(4) = 0.4;
  std::vector<int> perm;
  for (std::size_t d = 1; d <= types.size(); ++d) perm.push_back(static_cast<int>(d));
  init_spec(s, 1, "b", ints(types), static_cast<int>(types.size()), ints(perm), n, acc);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::vector<double> p(types.size());
  for (int i = 1; i <= n; ++i) {
    for (std::size_t d = 0; d < types.size(); ++d)
      p[d] = types[d] == 1 ? 6.5 + 3.0 * u(gen) : types[d] == 7 ? 105.0 + 25.0 * u(gen)
                                                                : 20.0 + 50.0 * u(gen);
    add_specpeak(s, p.data(), i);
  }
}

// The spectrum set of the simulated 2K2E lists, read in their directory (a peak list pairs
// with its expected peaks by its name); returns the seconds of the build and its peaks.
double build2k2e(int& npk) {
  testsupport::store();
  inivar();
  regcore();
  regio();
  msgdata::infos = msgdata::infof = 0;
  bench::read("lib " KORVA_SOURCE_DIR "/data/lib/standard.lib");
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(KORVA_SOURCE_DIR "/tests/data/csa/2k2e");
  bench::read("pdb ../../pdb/2k2e_1.pdb unknown=skip");
  const char* names[] = {"N15HSQC", "HNCO", "HNCACB", "CBCACONH"};
  for (int k = 0; k < 4; ++k)
    bench::read("peaks " + std::string(names[k]) + ".2k2e.peaks" + (k > 0 ? " append" : ""));
  std::filesystem::current_path(cwd);
  Array<std::string> w{"w"};
  salo(w, 2, 0);
  w(2) = "append";
  for (int k = 0; k < 4; ++k) {
    w(1) = names[k];
    spectradata::genpik("spectrum", w, k > 0 ? 2 : 1);
    if (haverr()) fatmsg("No expected peaks for " + w(1) + ".");
  }
  Array<double> acc{"acc"};
  ralo(acc, 4, 0);
  acc(1) = 0.03;
  acc(2) = acc(3) = acc(4) = 0.4;
  double best = 1e30;
  for (int r = 0; r < 5; ++r) {
    allspectra_class::allspectra all;
    bool ok = true;
    const auto t0 = std::chrono::steady_clock::now();
    allspectra_class::build_spectra(all, acc, ok);
    const auto t1 = std::chrono::steady_clock::now();
    if (!ok) fatmsg("The spectrum set of 2K2E was not built.");
    best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
    npk = 0;
    for (int s = 1; s <= all.nspec; ++s) npk += all.spectra(s).npeaks;
    allspectra_class::del_allspectra(all);
  }
  return best;
}

}  // namespace

int main() {
  int npk = 0;
  const double tb = build2k2e(npk);
  std::printf("spectrum set of the simulated 2K2E lists (%d peaks in 4 spectra): %.4f s\n", npk,
              tb);
  msgdata::infos = msgdata::infof = 0;
  std::mt19937 gen(5);
  double best = 1e30;
  for (int r = 0; r < 5; ++r) {
    spec s[4];
    fill(s[0], {1, 7}, 150, gen);
    fill(s[1], {1, 7, 6}, 150, gen);
    fill(s[2], {1, 7, 6}, 300, gen);
    fill(s[3], {1, 7, 6}, 300, gen);
    const auto t0 = std::chrono::steady_clock::now();
    for (spec& x : s) {
      sort_peaks(x);
      build_rangetree(x);
      set_numdegpeaks(x);
    }
    const auto t1 = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
    for (spec& x : s) del_spec(x);
  }
  std::printf("spectra completion (900 peaks in 4 spectra): %.4f s\n", best);
  spec p;
  const int n = 10000;
  fill(p, {1, 7, 6}, n, gen);
  sort_peaks(p);
  build_rangetree(p);
  Array2<double> res{"res"};
  Array<int> dims = ints({1, 2});
  const auto t0 = std::chrono::steady_clock::now();
  make_projection(p, dims, res);
  const auto t1 = std::chrono::steady_clock::now();
  std::printf("projection of %d 3D peaks to %d: %.3f s; cluster data %.2f MB besides the dropped pairs (full matrix "
              "%.0f MB)\n",
              n, res.extent(2), std::chrono::duration<double>(t1 - t0).count(),
              n * ((3.0 * 2 + 1) * 8.0 + 3.0 * 4) / 1e6, 8.0 * n * n / 1e6);
  del_spec(p);
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  std::printf("peak resident memory of the process: %.1f MB\n", u.ru_maxrss / 1024.0);
  return 0;
}
