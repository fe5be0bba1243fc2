// The write-back of an assignment into the central data store: the shift table cleared,
// the coherences' frequencies as shift list 1, and the peak rows rebuilt with the atoms of
// the expected peaks assigned to each measured peak.
#include "base/asntools.h"
#include "base/limits.h"
#include "base/printarg.h"
#include "core/korvadata.h"
#include "core/pikgroup.h"
#include "csassign/assigndata.h"

namespace korva::assigndata_class {

void reset_korvashift() {
  if (korvadata::shift.allocated()) korvadata::shift.fill(noshft);
}

void set_ipa(assigndata& data) {
  using namespace korvadata;
  allspectra_class::allspectra& sp = data.spectra;
  // The row map names the rows as initdata (or the last write-back) found them; after rows
  // were added, removed or moved it would write onto other peaks.
  if (sp.pkstamp != pkstamp) {
    output_class::print_err("The peak rows have been changed by " + strq(pkwhat) +
                            " since initdata: no assignment written to the peak lists;"
                            " repeat init and initdata.");
    return;
  }
  pikchg("assigncs assignlist");
  const int n = korvadata::npeaks;
  // Whether old row p is the row measured peak q of spectrum s was built from (or last
  // written to); rows of a spectrum's peak beyond that one are alternatives of an earlier
  // write-back, which the peak's new rows replace; rows of no spectrum stay as they are.
  auto owner = [&](int p, int& s, int& q) {
    s = q = 0;
    if (!sp.rowspec.allocated() || p > sp.rowspec.ubound()) return 0;
    s = sp.rowspec(p);
    q = sp.rowpeak(p);
    if (s < 1 || s > sp.nspec || q < 1 || q > sp.spectra(s).npeaks) {
      s = q = 0;
      return 0;
    }
    return sp.spectra(s).peaknr(q) == p ? 1 : -1;
  };
  int rows = 0;
  for (int p = 1; p <= n; ++p) {
    int s = 0, q = 0;
    const int o = owner(p, s, q);
    if (o == 0) rows += 1;
    if (o == 1) rows += std::max(peaklist_class::get_size2(sp.spectra(s).assexp(q)), 1);
  }
  // The old rows move behind the new ones: old row p is then row rows + p.
  alopik(rows + n, 0);
  for (int p = n; p >= 1; --p) coppik(p, rows + p);
  Array<int> newspec{"rowspec"}, newpeak{"rowpeak"};
  ialo(newspec, rows, 0);
  ialo(newpeak, rows, 0);
  newspec.fill(0);
  newpeak.fill(0);
  int r = 0;
  auto newrow = [&](int old) {
    ++r;
    inipik(r);
    coppik(old, r);
  };
  for (int p = 1; p <= n; ++p) {
    int s = 0, q = 0;
    const int o = owner(p, s, q);
    const int old = rows + p;
    if (o == 0) {
      newrow(old);
      continue;
    }
    if (o < 0) continue;
    spec_class::spec& sq = sp.spectra(s);
    peaklist_class::peaklist& l = sq.assexp(q);
    const int k = peaklist_class::get_size2(l);
    const int f = r + 1;
    int first = 0, last = 0;
    allexppeaks_class::get_specpos(data.exppeaks, s, first, last);
    if (k == 0) {
      newrow(old);
      for (int d = 1; d <= 8; ++d) ipa(d, r) = 0;
      // The row stands alone now, whatever group it belonged to.
      if (inpk(r) != 1) inpk(r) = 1;
    } else {
      peaklist_class::tour(l);
      int e = 0;
      while (peaklist_class::see_next(l, e) != 0) {
        newrow(old);
        for (int d = 1; d <= 8; ++d) ipa(d, r) = 0;
        const exppeak_class::exppeak& x = data.exppeaks.exppeaks(e);
        for (int d = 1; d <= x.ndim && d <= 8; ++d)
          if (x.cohs(d) != 0) ipa(d, r) = data.atoms.cohs(x.cohs(d)).atom_;
        ipmap(r) = e - (first - 1);
        inpk(r) = r == f ? k : f - r;
      }
    }
    sq.peaknr(q) = f;
    for (int j = f; j <= r; ++j) {
      newspec(j) = s;
      newpeak(j) = q;
    }
  }
  alopik(r, 0);
  korvadata::npeaks = r;
  // The rows of a peak are copies of one old row: their volume contributions sum to 1 again.
  pikvol();
  sp.rowspec = newspec;
  sp.rowpeak = newpeak;
  // The rows moved above raised the stamp for the keepers of the old row numbers; the map
  // itself follows the change.
  sp.pkstamp = pkstamp;
}

}  // namespace korva::assigndata_class

namespace korva::allatoms_class {

void copy_shiftstoppm(allatoms& atoms) {
  using namespace korvadata;
  if (!shift.allocated() || shift.extent(2) < 1) return;
  const int na = shift.extent(1);
  const bool marks = iprot.allocated() && iprot.extent(2) >= 1;
  for (int a = 1; a <= na; ++a) {
    shift(a, 1) = noshft;
    if (marks && a <= iprot.extent(1)) iprot(a, 1) = noprot;
  }
  for (int k = 1; k <= atoms.ncoh; ++k) {
    const atom_class::atom& c = atoms.cohs(k);
    const int a = c.atom_;
    if (a < 1 || a > na) continue;
    shift(a, 1) = c.freq;
    if (marks && a <= iprot.extent(1)) iprot(a, 1) = unkppm(c.freq) ? noprot : a;
  }
}

}  // namespace korva::allatoms_class
