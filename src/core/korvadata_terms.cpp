// The term lists of the target function: their release with the molecule.
#include "core/korvadata_terms.h"

namespace korva {

void deltrm() {
  using namespace korvadata;
  for (auto* a : {&iavdw, &javdw, &ifirav, &ivdwty, &ivdwun, &ivdwsf, &ivdwsq, &ia1, &ia2, &inbd, &idco, &iac, &iviol, &iaswap,
                  &niacsw, &iacsw, &idviol, &icviol})
    a->release();
  for (auto* a : {&vdwtyl, &vdwspl, &svw, &bound, &bound2, &weight, &dsq, &dsq0, &viol, &sviol, &qviol,
                  &tviol, &tfdiff, &dviol, &dviopr, &faco, &gaco, &cviol, &coscco,
                  &sincco})
    a->release();
  isvwa.release();
  navdw = nsvw0 = nsvw = nvdwty = 0;
  vdwcut = -1.0;
  nupl = nlol = nvdws = nvdw = 0;
  mupl1 = mupl = mlol1 = mlol = 0;
  jupl1 = jupl = jlol1 = jlol = jvdw = 0;
  jaco = jcco = jrdc = jcsa = jpcs = jide = jsyd = 0;
  jgyr = jgyra = jacs = jacsa = 0;
  naswap = jaswap = 0;
  irvdw = 0;
  nfcn = nvfcn = nlvw = nswa = 0;
}

}  // namespace korva
