// The csa command.
#include <algorithm>
#include <string>

#include "base/msg.h"
#include "core/korvadata.h"
#include "lang/acttab.h"
#include "lang/params.h"
#include "orient/csa_module.h"
#include "orient/rdcval.h"

namespace korva::csa_module {

namespace {

using namespace korvadata;

// The CSA tensors that have an RDC tensor at their position take its parameters and
// orientation atoms; the others keep theirs.
void copyten() {
  tensize(ntensor);
  for (int t = 1; t <= std::min(ntensor, nrten); ++t) {
    csamag(t) = rdcmag(t) / dnh;
    csarho(t) = rdcrho(t);
    for (int k = 1; k <= 4; ++k) tenatoms(k, t) = irtena(k, t);
  }
}

// CSA tensor 1 fitted to the selected couplings of the current structure, the only tensor
// from now on.
void fitten() {
  wrnmsg("Missing tensor coordinates for CSA calculation. Using RDCs to calculate tensor with "
         "SVDFIT");
  if (nrten < 1) return errmsg("No tensor for SVDFIT specified.");
  if (nrdc < 1) return errmsg("No RDCs defined to calculate tensor with SVDFIT.");
  // The fit writes the magnitude and rhombicity of every RDC tensor.
  tensize(std::max(nrten, ntensor));
  Array<double> calc{"csa calc"};
  Array<bool> tfit{"csa tfit"};
  ralo(calc, nrdc, 0);
  lalo(tfit, nrten, 0);
  rdcsvd(csamag, csarho, calc, &tfit);
  if (!tfit(1)) return errmsg("No RDCs defined to calculate tensor with SVDFIT.");
  for (int t = 1; t <= nrten; ++t)
    if (tfit(t)) csamag(t) /= dnh;
  ntensor = 1;
  // The violation list and frames belong to the tensors before: made anew, empty.
  jcsa = 0;
  iaviol.release();
  aviol.release();
  csae.release();
  csaf.release();
  tennormals.release();
  ialo(iaviol, ncsa, 0);
  ralo(aviol, ncsa, 0);
  ralo3(csae, 3, 3, ncsa, 0, 0, 0);
  ralo3(csaf, 3, 3, ncsa, 0, 0, 0);
  ralo3(tennormals, 3, 3, 1, 0, 0, 0);
  for (int k = 1; k <= 3; ++k)
    for (int j = 1; j <= 3; ++j) tennormals(j, k, 1) = rtene(j, k, 1);
}

// The CSA tensors from the RDC tensors in place, or fitted to the structures.
void rdcparam() {
  if (useten)
    copyten();
  else
    fitten();
}

// make and test accept their parameters and do nothing.
void idle() {}

constexpr action<void (*)()> actions[] = {
    {"make", "residue=* atom=C|N=C value=@r=1.0 tolerance=0.0<@r=0.5", idle},
    {"rdcparam", "", rdcparam},
    {"test", "", idle},
};
constexpr acttab tab{"action=make **", actions};

}  // namespace

const actlist& csaact = tab;

void csa_cmd(std::string_view, const Array<std::string>& in, int nin) {
  Array<std::string> words = in;
  int n = nin;
  const int k = actsel("csa", tab, words, n);
  if (k == 0) return;
  params(words, n, tab[k].spec);
  if (!haverr()) tab[k].run();
}

}  // namespace korva::csa_module
