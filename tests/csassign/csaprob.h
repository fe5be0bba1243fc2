// Test support of the assignment problem: the assigncs command run in-process, assignments
// made by hand (every expected peak on a chosen measured peak, with the coherences'
// frequencies and the peaks' counts as the search keeps them), the assignment the copied
// peak lists stand for, and the problem of PDB entry 2K2E with the shifts of BMRB entry
// 15702 (tests/data): the expected peaks of four standard types, each copied from the shifts
// into a peak list of its name (peaks exactly at the shifts).
#pragma once

#include <algorithm>
#include <initializer_list>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "../support/capture.h"
#include "../support/iocmd.h"
#include "base/array.h"
#include "base/limits.h"
#include "base/msg.h"
#include "base/msgdata.h"
#include "core/korvadata.h"
#include "core/spectradata.h"
#include "csassign/assigncs.h"
#include "csassign/register.h"
#include "lang/params.h"
#include "nmr/genpik.h"

namespace korva::testsupport {

// "assigncs words..." as the interpreter runs it (prefix assigncs_), with what it printed.
inline std::string asn(const std::vector<std::string>& words) {
  Array<std::string> w{"w"};
  salo(w, std::max(static_cast<int>(words.size()), 1), 0);
  int n = 0;
  for (const std::string& s : words) w(++n) = s;
  msgdata::erflag = false;
  setcmd("assigncs");
  capture c;
  assigncs::asscs("assigncs", w, n);
  return c.stop();
}
inline std::string asn(std::initializer_list<std::string> words) {
  return asn(std::vector<std::string>(words));
}

// The assignment target(e) (a measured peak of the expected peak's spectrum, 0 none) made
// from nothing: every frequency and count of an earlier assignment is cleared first.
inline void assignall(assigndata_class::assigndata& d, const std::vector<int>& target) {
  for (int i = 1; i <= d.atoms.ncoh; ++i) atom_class::reset_measfreq(d.atoms.cohs(i));
  for (int s = 1; s <= d.spectra.nspec; ++s) {
    spec_class::spec& sp = d.spectra.spectra(s);
    for (int k = 1; k <= sp.npeaks; ++k) {
      sp.nassexp(k) = 0;
      peaklist_class::del_allpeaks(sp.assexp(k));
    }
  }
  for (int e = 1; e <= d.exppeaks.nexp; ++e) {
    exppeak_class::exppeak& ep = d.exppeaks.exppeaks(e);
    ep.asspeak = ep.asspos = 0;
    ep.state = 2;
    const int k = target[static_cast<std::size_t>(e)];
    if (k == 0) continue;
    spec_class::spec& sp = d.spectra.spectra(ep.specid);
    ep.asspeak = k;
    ep.state = 1;
    ++sp.nassexp(k);
    peaklist_class::add_peakend(sp.assexp(k), e, ep.asspos);
    for (int dd = 1; dd <= ep.ndim; ++dd)
      atom_class::add_freq(d.atoms.cohs(ep.cohs(dd)), sp.freq(dd, k), ep.specid);
  }
}

// Whether measured peak k of spectrum sp has a position in every dimension (a peak copied
// for an atom without a shift has none there).
inline bool placedpeak(const spec_class::spec& sp, int k) {
  for (int dd = 1; dd <= sp.ndim; ++dd)
    if (unkppm(sp.freq(dd, k))) return false;
  return true;
}

// The information level 0 while it lives.
struct mute {
  int keep = msgdata::infos;
  mute() { msgdata::infos = msgdata::infof = 0; }
  ~mute() { msgdata::infos = msgdata::infof = keep; }
};

// The sorted coherences of measured peak k of spectrum s (through its central row).
inline std::vector<int> peakcohs(const assigndata_class::assigndata& d, int s, int k) {
  const spec_class::spec& sp = d.spectra.spectra(s);
  const int row = sp.peaknr(k);
  std::vector<int> c;
  for (int dd = 1; dd <= korvadata::ndim(korvadata::ipkl(row)); ++dd) {
    const int a = korvadata::ipa(dd, row);
    c.push_back(a >= 1 && a <= d.atoms.cohidx.size() ? d.atoms.cohidx(a) : 0);
  }
  std::sort(c.begin(), c.end());
  return c;
}

// The assignment of the copied peak lists (index e = expected peak, entry 0 unused): each
// expected peak on a measured peak of its spectrum with a position in every dimension whose
// central row carries the same coherences, each measured peak taken once; 0 where none is
// left.
inline std::vector<int> copiedassignment(const assigndata_class::assigndata& d) {
  std::vector<int> target(static_cast<std::size_t>(d.exppeaks.nexp) + 1, 0);
  std::map<std::pair<int, std::vector<int>>, std::vector<int>> peaks;
  for (int s = 1; s <= d.spectra.nspec; ++s) {
    const spec_class::spec& sp = d.spectra.spectra(s);
    for (int k = sp.npeaks; k >= 1; --k) {
      if (!placedpeak(sp, k)) continue;
      peaks[{s, peakcohs(d, s, k)}].push_back(k);
    }
  }
  for (int e = 1; e <= d.exppeaks.nexp; ++e) {
    const exppeak_class::exppeak& ep = d.exppeaks.exppeaks(e);
    std::vector<int> c;
    for (int dd = 1; dd <= ep.ndim; ++dd) c.push_back(ep.cohs(dd));
    std::sort(c.begin(), c.end());
    auto it = peaks.find({ep.specid, c});
    if (it == peaks.end() || it->second.empty()) continue;
    target[static_cast<std::size_t>(e)] = it->second.back();
    it->second.pop_back();
  }
  return target;
}

// A random assignment: each expected peak that ref places goes on a measured peak of its
// spectrum with a position in every dimension, drawn uniformly by gen in expected-peak order;
// the others stay unplaced (0).
inline std::vector<int> randomassignment(const assigndata_class::assigndata& d,
                                         const std::vector<int>& ref, std::mt19937& gen) {
  std::vector<std::vector<int>> known(static_cast<std::size_t>(d.spectra.nspec) + 1);
  for (int s = 1; s <= d.spectra.nspec; ++s)
    for (int k = 1; k <= d.spectra.spectra(s).npeaks; ++k)
      if (placedpeak(d.spectra.spectra(s), k)) known[static_cast<std::size_t>(s)].push_back(k);
  std::vector<int> t(ref.size(), 0);
  for (int e = 1; e <= d.exppeaks.nexp; ++e) {
    if (ref[static_cast<std::size_t>(e)] == 0) continue;
    const std::vector<int>& ks = known[static_cast<std::size_t>(d.exppeaks.exppeaks(e).specid)];
    t[static_cast<std::size_t>(e)] =
        ks[std::uniform_int_distribution<std::size_t>(0, ks.size() - 1)(gen)];
  }
  return t;
}

// 2K2E read, the four lists copied, and assigncs init and initdata run (the information
// level 0 while they run); false with the failing statement's output in why.
inline bool load2k2e(std::string& why) {
  const mute quiet;
  regcsa();
  for (const std::string s :
       {"read pdb " KORVA_SOURCE_DIR "/tests/data/pdb/2k2e.pdb unknown=skip",
        "read bmrb " KORVA_SOURCE_DIR "/tests/data/bmrb/bmr15702.str reference",
        "read bmrb " KORVA_SOURCE_DIR "/tests/data/bmrb/bmr15702.str"}) {
    why = run(s);
    if (haverr()) return false;
  }
  bool first = true;
  for (const char* t : {"N15HSQC", "HNCO", "HNCACB", "CBCA(CO)NH"}) {
    for (const std::vector<std::string>& ws :
         {first ? std::vector<std::string>{t} : std::vector<std::string>{t, "append"},
          std::vector<std::string>{t, "action=copy", std::string("list=") + t, "shifts=prot"}}) {
      Array<std::string> w{"w"};
      salo(w, static_cast<int>(ws.size()), 0);
      for (std::size_t k = 0; k < ws.size(); ++k) w(static_cast<int>(k) + 1) = ws[k];
      msgdata::erflag = false;
      capture c;
      spectradata::genpik("spectrum", w, w.size());
      why = c.stop();
      if (haverr()) return false;
    }
    first = false;
  }
  for (std::initializer_list<std::string> ws : {std::initializer_list<std::string>{"init"},
                                                 std::initializer_list<std::string>{"initdata"}}) {
    why = asn(ws);
    if (haverr()) return false;
  }
  return assigncs::cmd.callstatus == 2;
}

}  // namespace korva::testsupport
