// Test support of the assignment search: one search run on the problem of the assigncs
// command as its localopt and evolopt actions make it (a new record, its mode, the reset of
// every placement, the run, the deletion), and the problem of the simulated 2K2E lists
// (tests/data/csa/2k2e) set up by assigncs init and initdata.
#pragma once

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "../support/iocmd.h"
#include "../support/stdlib.h"
#include "csaprob.h"
#include "csassign/assign.h"

namespace korva::testsupport {

// One run: mode 1 local, 2 evolutionary at temp. Returns the record's nfail.
inline int searchrun(assigndata_class::assigndata& d, int mode, int niter, double temp = 0.0) {
  assign_class::assign a;
  if (mode == 2)
    assign_class::init_assignevol(a, d, temp);
  else
    assign_class::init_assign(a, d);
  assign_class::reset_allpeakass(a);
  assign_class::run(a, niter);
  const int nfail = a.nfail;
  assign_class::del_assign(a);
  return nfail;
}

// The measured peak of every expected peak (index e, entry 0 unused).
inline std::vector<int> placement(const assigndata_class::assigndata& d) {
  std::vector<int> p(static_cast<std::size_t>(d.exppeaks.nexp) + 1, 0);
  for (int e = 1; e <= d.exppeaks.nexp; ++e)
    p[static_cast<std::size_t>(e)] = d.exppeaks.exppeaks(e).asspeak;
  return p;
}

// Whether the placements agree with their bookkeeping: every placed expected peak in state 1
// stands at its asspos in the assexp list of its measured peak, whose nassexp counts its
// list, and every coherence holds the coordinates of exactly the placed expected peaks
// through it, per spectrum and overall; why names the first disagreement.
inline bool consistent(const assigndata_class::assigndata& d, std::string& why) {
  const int nc = d.atoms.ncoh;
  std::vector<int> cnt(static_cast<std::size_t>(nc) + 1, 0);
  std::vector<double> sum(static_cast<std::size_t>(nc) + 1, 0.0);
  for (int e = 1; e <= d.exppeaks.nexp; ++e) {
    const exppeak_class::exppeak& ep = d.exppeaks.exppeaks(e);
    if ((ep.state == 1) != (ep.asspeak != 0)) {
      why = "state and placement of expected peak " + std::to_string(e);
      return false;
    }
    if (ep.asspeak == 0) continue;
    const spec_class::spec& s = d.spectra.spectra(ep.specid);
    if (peaklist_class::see_id(s.assexp(ep.asspeak), ep.asspos) != e) {
      why = "asspos of expected peak " + std::to_string(e);
      return false;
    }
    for (int j = 1; j <= ep.ndim; ++j) {
      ++cnt[static_cast<std::size_t>(ep.cohs(j))];
      sum[static_cast<std::size_t>(ep.cohs(j))] += s.freq(j, ep.asspeak);
    }
  }
  for (int sp = 1; sp <= d.spectra.nspec; ++sp) {
    const spec_class::spec& s = d.spectra.spectra(sp);
    for (int k = 1; k <= s.npeaks; ++k) {
      const peaklist_class::idview v = peaklist_class::get_list_pointer(s.assexp(k));
      bool mine = v.size() == s.nassexp(k);
      for (int i = 1; i <= v.size() && mine; ++i)
        mine = d.exppeaks.exppeaks(v(i)).asspeak == k;
      if (!mine) {
        why = "measured peak " + std::to_string(k) + " of spectrum " + std::to_string(sp);
        return false;
      }
    }
  }
  for (int i = 1; i <= nc; ++i) {
    const atom_class::atom& c = d.atoms.cohs(i);
    const int n = cnt[static_cast<std::size_t>(i)];
    const bool ok = c.nrfreq == n && (n == 0 ? c.state == 2 && c.freq == 999.0
                                             : c.state == 1 &&
                                                   std::abs(c.freq - sum[static_cast<std::size_t>(i)] / n) < 1e-9);
    if (!ok) {
      why = "frequencies of coherence " + std::to_string(i);
      return false;
    }
  }
  return true;
}

// The four simulated 2K2E lists (noise-free when exact) read in their directory with their
// expected peaks, with the shifts of BMRB entry 15702 as the reference list when reference
// is set, then assigncs with the init words given and initdata (information level 0 while
// they run); false with the failing statement's output in why. The working directory is
// left where it was.
inline bool loadsim2k2e(std::string& why, bool exact, const std::vector<std::string>& init,
                        bool reference = false) {
  const mute quiet;
  regcsa();
  why = stdlib();
  if (haverr()) return false;
  const std::filesystem::path cwd = std::filesystem::current_path();
  std::filesystem::current_path(KORVA_SOURCE_DIR "/tests/data/csa/2k2e");
  bool ok = true;
  const std::string suffix = exact ? ".2k2e_exact.peaks" : ".2k2e.peaks";
  const char* names[] = {"N15HSQC", "HNCO", "HNCACB", "CBCACONH"};
  why = run("read pdb ../../pdb/2k2e_1.pdb unknown=skip");
  ok = !haverr();
  if (ok && reference) {
    why = run("read bmrb ../../bmrb/bmr15702.str reference");
    ok = !haverr();
  }
  for (int k = 0; k < 4 && ok; ++k) {
    why = run("read peaks " + std::string(names[k]) + suffix + (k > 0 ? " append" : ""));
    ok = !haverr();
  }
  for (int k = 0; k < 4 && ok; ++k) {
    Array<std::string> w{"w"};
    salo(w, k > 0 ? 2 : 1, 0);
    w(1) = names[k];
    if (k > 0) w(2) = "append";
    msgdata::erflag = false;
    capture c;
    spectradata::genpik("spectrum", w, w.size());
    why = c.stop();
    ok = !haverr();
  }
  std::filesystem::current_path(cwd);
  if (!ok) return false;
  why = asn(init);
  if (haverr()) return false;
  why = asn({"initdata"});
  return !haverr() && assigncs::cmd.callstatus == 2;
}

}  // namespace korva::testsupport
