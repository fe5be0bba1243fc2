// The summary of predicted against observed CSA values.
#include "orient/csaplot.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/msg.h"
#include "base/numfmt.h"
#include "core/korvadata_restraints.h"
#include "core/korvadata_terms.h"
#include "orient/csa_module.h"

namespace korva::csa_module {

void plotccsa() {
  using namespace korvadata;
  if (ncsa <= 0) return;
  // Must be noted before violcsa, which allocates these arrays itself; iaviol stands for all five.
  const bool had = iaviol.allocated();
  Array<double> calc{"plotccsa calc"};
  ralo(calc, ncsa, 0);
  // violcsa counts on from jcsa, and the list is only sure to hold ncsa entries, so it has to
  // start empty.
  jcsa = 0;
  violcsa(&calc);
  if (!haverr()) {
    // Columns: observed, predicted, deviation, excess over the tolerance.
    double sum[4] = {}, lo[4], hi[4];
    for (int i = 1; i <= ncsa; ++i) {
      const double d = std::fabs(calc(i) - csa(i));
      // Observed 10, predicted 12.5 and tolerance 1 give the deviation 2.5 and the excess 1.5;
      // with tolerance 3 the excess is 0.
      const double v[4] = {csa(i), calc(i), d, std::max(d - tolcsa(i), 0.0)};
      for (int c = 0; c < 4; ++c) {
        sum[c] += v[c];
        // The first restraint sets both limits, which have no starting value.
        lo[c] = i == 1 ? v[c] : std::min(lo[c], v[c]);
        hi[c] = i == 1 ? v[c] : std::max(hi[c], v[c]);
      }
    }
    std::string avg = "AVERAGE:", mn = "MIN    :", mx = "MAX    :";
    for (int c = 0; c < 4; ++c) {
      avg += fmtf(sum[c] / ncsa, 20, 10);
      mn += fmtf(lo[c], 20, 10);
      mx += fmtf(hi[c], 20, 10);
    }
    putstr(1, avg);
    putstr(1, mn);
    putstr(1, mx);
  }
  // Arrays that existed before stay and now hold this evaluation's violations; otherwise jcsa
  // returns to 0 along with the released list.
  if (!had) {
    iaviol.release();
    aviol.release();
    csae.release();
    csaf.release();
    tennormals.release();
    jcsa = 0;
  }
}

}  // namespace korva::csa_module
