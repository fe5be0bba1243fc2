// The comparison of the chemical-shift assignment with the reference shifts.
#include "csassign/refeval.h"

#include <algorithm>

#include "base/msg.h"

namespace korva::eval_class {

void set_expformeas(assigndata_class::assigndata& data) {
  Array2<double> box{"box"};
  Array<double> point{"point"};
  for (int s = 1; s <= data.spectra.nspec; ++s) {
    spec_class::spec& sp = data.spectra.spectra(s);
    // The links are cleared ahead of the test below, so a spectrum without expected-peak entries
    // also ends with no peak linked.
    if (sp.refexp.allocated()) sp.refexp.fill(0);
    if (s > data.exppeaks.nspec) continue;
    int first = 0, last = 0;
    allexppeaks_class::get_specpos(data.exppeaks, s, first, last);
    alo2(box, std::max(sp.ndim, 1), 2, 0, 0);
    alo(point, std::max(sp.ndim, 1), 0);
    for (int e = first; e <= last; ++e) {
      exppeak_class::exppeak& ep = data.exppeaks.exppeaks(e);
      ep.reffull = true;
      for (int d = 1; d <= ep.ndim && d <= sp.ndim; ++d) {
        // A dimension left without coherence has no reference either.
        if (ep.cohs(d) < 1) {
          ep.reffull = false;
          continue;
        }
        const atom_class::atom& c = data.atoms.cohs(ep.cohs(d));
        // One empty dimension or one coherence without a reference shift keeps reffull false for
        // the whole peak. Its box and point may then still hold values of an earlier peak, but the
        // search that would read them is skipped.
        ep.reffull = ep.reffull && c.reffreq.isset;
        point(d) = c.reffreq.val;
        box(d, 1) = c.reffreq.val - sp.acc(d);
        box(d, 2) = c.reffreq.val + sp.acc(d);
      }
      ep.refpeak = false;
      if (!ep.reffull || sp.npeaks < 1) continue;
      int found = 0;
      spec_class::search_closesttree(sp, box, &point(1), found);
      if (found != 0) {
        // If two expected peaks find the same measured peak, both keep refpeak true, while refexp
        // names only the later one.
        sp.refexp(found) = e;
        ep.refpeak = true;
      }
    }
  }
}

}  // namespace korva::eval_class
