// Speed of the initdata build of the chemical-shift assignment on PDB entry 2K2E with the
// shifts of BMRB entry 15702 (given and reference) and the expected peaks of N15HSQC, HNCO,
// HNCACB and CBCA(CO)NH, each copied into a peak list of its name: the build from the spin
// library to the population of 100 slots, beyond reading the data and making the lists,
// seconds of the best of five runs. The scoring set-up of the assigncs command is not part
// of it. Run from the top of the source tree.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "benchio.h"
#include "base/msgdata.h"
#include "core/korvadata.h"
#include "core/libdir.h"
#include "core/spectradata.h"
#include "csassign/assigndata.h"
#include "io/register.h"
#include "nmr/genpik.h"

using namespace korva;

namespace {

void spectrum(const std::string& stmt) {
  Array<std::string> w("words");
  salo(w, 20, 0);
  int n = 0;
  split(stmt, w, n, 20);
  spectradata::genpik("spectrum", w, n);
  if (haverr()) fatmsg("The statement spectrum " + stmt + " failed.");
}

}  // namespace

int main() {
  regio();
  msgdata::infos = msgdata::infof = 0;
  bench::read("lib " + deflib("") + "/lib/standard.lib");
  bench::read("pdb tests/data/pdb/2k2e.pdb unknown=skip");
  bench::read("bmrb tests/data/bmrb/bmr15702.str reference");
  bench::read("bmrb tests/data/bmrb/bmr15702.str");
  bool first = true;
  for (const char* t : {"N15HSQC", "HNCO", "HNCACB", "CBCA(CO)NH"}) {
    spectrum(std::string(t) + (first ? "" : " append"));
    spectrum(std::string(t) + " action=copy list=" + t + " shifts=prot");
    first = false;
  }
  Array<double> acc{"acc"};
  ralo(acc, 4, 0);
  acc(1) = 0.03;
  acc(2) = acc(3) = acc(4) = 0.4;
  assigndata_class::buildopts o;
  o.init_score = [](assigndata_class::assigndata&) {};
  o.set_expformeas = [](assigndata_class::assigndata&) {};
  assigndata_class::assigndata data;
  double best = 1e30;
  int state = 0;
  for (int r = 0; r < 5; ++r) {
    // The constructor alone: the shift table keeps the given shifts the build reads.
    assigndata_class::init_assigndata(data, acc, 0, 1.0, 1.0, 1.0);
    data.nspecgroups = 1;
    const auto t0 = std::chrono::steady_clock::now();
    state = assigndata_class::build(data, o);
    const auto t1 = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
  }
  if (state != 2) fatmsg("The initdata build failed.");
  std::printf("initdata of 2K2E: %d peaks in %d spectra, %d expected peaks, %d coherences: %.4f s\n",
              korvadata::npeaks, data.spectra.nspec, data.exppeaks.nexp, data.atoms.ncoh, best);
  assigndata_class::del_assigndata(data);
  return 0;
}
