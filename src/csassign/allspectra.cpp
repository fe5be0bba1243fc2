/*
 * Groups the peaks of the data store by peak list and turns each group into a spectrum, stored
 * under the number of the expected-peak list whose name matches. That number, the slot, is the
 * index shared by all.spectra and the per-spectrum arrays passed in or out. build_spectra does the
 * matching and copying and reports through ok. The routines after it loop over the spectra it
 * leaves, so they belong after it.
 */
#include "csassign/allspectra.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "base/asntools.h"
#include "core/korvadata.h"
#include "core/spectradata.h"

namespace korva::allspectra_class {

namespace {

// The base name of a peak-list file (the directory left off) cut before its first "." and
// its trailing blanks.
std::string cutname(std::string_view name) {
  const std::size_t slash = name.rfind('/');
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  // The directory must be gone before this search, or a full stop in a directory name would cut
  // too early: "run.2/n15.final.peaks" gives "n15".
  const std::size_t dot = name.find('.');
  std::string_view t = dot == std::string_view::npos ? name : name.substr(0, dot);
  const std::size_t e = t.find_last_not_of(' ');
  return e == std::string_view::npos ? std::string() : std::string(t.substr(0, e + 1));
}

std::string trimmed(std::string_view t) {
  const std::size_t e = t.find_last_not_of(' ');
  return e == std::string_view::npos ? std::string() : std::string(t.substr(0, e + 1));
}

// A run of data-store rows first..first+count-1 from one peak list; count stays 0 until the next
// run starts or the scan ends.
struct group {
  int slot = 0, first = 0, count = 0, list = 0;
};

}  // namespace

// Discards the previous contents first; a negative n counts as 0.
void init_allspectra(allspectra& all, int n) {
  del_allspectra(all);
  alo(all.spectra, std::max(n, 0), 0);
  alo(all.minf, 4, 0);
  alo(all.maxf, 4, 0);
  all.nspec = std::max(n, 0);
}

// ok is only ever set to false here, so the caller must set it to true beforehand. The errors
// found before copying return with all emptied, while an expected-peak list without a partner is
// reported at the end, after the spectra are built.
void build_spectra(allspectra& all, const Array<double>& acc, bool& ok) {
  using namespace korvadata;
  using output_class::print_err;
  del_allspectra(all);
  const int nl = spectradata::nplists;
  if (nl == 0) {
    print_err("No expected peaks");
    ok = false;
    return;
  }
  if (korvadata::npeaks == 0) {
    print_err("No peak lists");
    ok = false;
    return;
  }
  // The groups of consecutive peaks of one list, each matched to its expected-peak list.
  std::vector<group> groups;
  // One past the last row to copy. A row with a list number out of range lowers it, and that row
  // and all later ones are left out.
  int end = korvadata::npeaks + 1;
  for (int i = 1; i <= korvadata::npeaks; ++i) {
    const int l = ipkl(i);
    if (l < 1 || l > nl || l > npkl) {
      end = i;
      break;
    }
    // Rows with list numbers 1, 1, 1, 3, 3 give two groups, first 1 with count 3 and first 4 with
    // count 2, and list 2 is reported as missing.
    if (!groups.empty() && groups.back().list == l) continue;
    if (!groups.empty()) groups.back().count = i - groups.back().first;
    const std::string name = cutname(pklnam(l));
    int slot = 0;
    for (int j = 1; j <= nl && slot == 0; ++j)
      if (trimmed(spectradata::explists(j).name) == name) slot = j;
    if (slot == 0) {
      print_err("Expected peaks not found for " + name);
      ok = false;
      return;
    }
    // The lists between the previous group's and this one hold no peak.
    const int prev = groups.empty() ? 0 : groups.back().list;
    for (int m = prev + 1; m < l; ++m) print_err("Missing peaks for list " + trimmed(pklnam(m)));
    groups.push_back({slot, i, 0, l});
  }
  if (!groups.empty()) groups.back().count = end - groups.back().first;
  // Two peak lists for one expected-peak list would fill the same slot twice.
  std::vector<int> used(static_cast<std::size_t>(nl) + 1, 0);
  for (const group& g : groups) {
    // A list whose rows are not contiguous also ends here, since its second group finds the same
    // slot again.
    if (++used[static_cast<std::size_t>(g.slot)] == 2) {
      print_err("More than one peak list for expected peaks " +
                trimmed(spectradata::explists(g.slot).name));
      ok = false;
      return;
    }
  }
  init_allspectra(all, nl);
  all.pkstamp = korvadata::pkstamp;
  ialo(all.rowspec, korvadata::npeaks, 0);
  ialo(all.rowpeak, korvadata::npeaks, 0);
  // A 0 remains for rows from end onwards, which belong to no spectrum.
  all.rowspec.fill(0);
  all.rowpeak.fill(0);
  Array<int> types{"types"}, perm{"perm"};
  std::vector<double> pos;
  for (const group& g : groups) {
    const int l = g.list;
    spec_class::spec& s = all.spectra(g.slot);
    const int nd = ndim(l);
    alo(types, nd, 0);
    alo(perm, nd, 0);
    for (int d = 1; d <= nd; ++d) {
      types(d) = ipel(d, l);
      perm(d) = iperm(d, l);
    }
    spec_class::init_spec(s, l, cutname(pklnam(l)), types, nd, perm, g.count, acc);
    s.slot = g.slot;
    pos.resize(static_cast<std::size_t>(nd));
    for (int i = g.first; i < g.first + g.count; ++i) {
      for (int d = 1; d <= nd; ++d) pos[static_cast<std::size_t>(d - 1)] = ppm(d, i);
      // A limit of 999 or more is passed on as no limit.
      const double u = pupl(i);
      spec_class::add_specpeak(s, pos.data(), i, u < 999.0 ? &u : nullptr);
      all.rowspec(i) = g.slot;
      all.rowpeak(i) = i - g.first + 1;
    }
  }
  output_class::add_int2out1(end - 1);
  output_class::add_str2out1("peaks copied from peak lists");
  output_class::print_outputint(3);
  for (int j = 1; j <= all.nspec; ++j) {
    spec_class::spec& s = all.spectra(j);
    spec_class::sort_peaks(s);
    output_class::print_outputmes("build range tree for spec: " + s.name, 4);
    spec_class::build_rangetree(s);
    spec_class::print_spec(s);
    spec_class::set_numdegpeaks(s);
  }
  // Counts all rows of the data store, also those from end onwards.
  set_peaknr(all, korvadata::npeaks);
  // An expected-peak list that no peak list matched leaves an empty spectrum, which the
  // expected peaks and the scoring cannot use.
  for (int j = 1; j <= nl; ++j) {
    if (used[static_cast<std::size_t>(j)] != 0) continue;
    print_err("Peak list not found for expected peaks " + trimmed(spectradata::explists(j).name));
    ok = false;
  }
}

void set_peaknr(allspectra& all, int n) { all.npeaks = n; }

// The limits start reversed, so an element index that no dimension uses keeps 999 and -999. Ranges
// 6..10 and 1..5 for the same index combine to 1..10.
void calc_minmaxf(allspectra& all) {
  alo(all.minf, 4, 0);
  alo(all.maxf, 4, 0);
  for (int e = 1; e <= 4; ++e) {
    all.minf(e) = 999.0;
    all.maxf(e) = -999.0;
  }
  for (int j = 1; j <= all.nspec; ++j) {
    const spec_class::spec& s = all.spectra(j);
    for (int d = 1; d <= s.ndim; ++d) {
      const int e = s.elemidx(d);
      if (e < 1 || e > 4) continue;
      all.minf(e) = std::min(all.minf(e), s.minmax(d, 1));
      all.maxf(e) = std::max(all.maxf(e), s.minmax(d, 2));
    }
  }
}

// With 200 peaks and a sum of 80, peakperexp is 2.5 and expfraction 0.4; with 50 peaks they are
// 0.625 and 1, the cap.
void set_pexistsum(allspectra& all, const Array<double>& sums) {
  for (int j = 1; j <= all.nspec; ++j) {
    spec_class::spec& s = all.spectra(j);
    const double n = s.npeaks;
    s.pexistsum = sums(j);
    s.peakperexp = n / sums(j);
    s.expfraction = std::min(sums(j) / n, 1.0);
  }
}

void get_listspecnames(const allspectra& all, Array<std::string>& names) {
  names.release();
  salo(names, all.nspec, 0);
  for (int j = 1; j <= all.nspec; ++j) names(j) = all.spectra(j).name;
}

// Only sets entries to 1 and clears none, so flags must come in sized and initialised. The ids
// from all spectra index the same array.
void get_listdoubasspeaks(allspectra& all, Array<int>& flags) {
  for (int j = 1; j <= all.nspec; ++j) {
    spec_class::spec& s = all.spectra(j);
    for (int k = 1; k <= s.npeaks; ++k) {
      if (s.nassexp(k) <= 1) continue;
      peaklist_class::peaklist& l = s.assexp(k);
      peaklist_class::tour(l);
      int id = 0;
      while (peaklist_class::see_next(l, id) != 0) flags(id) = 1;
    }
  }
}

}  // namespace korva::allspectra_class
