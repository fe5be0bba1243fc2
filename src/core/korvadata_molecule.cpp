// The molecule: its release by the reset of the data store.
#include "core/korvadata_molecule.h"

namespace korva {

void delmol() {
  using namespace korvadata;
  for (auto* a : {&anam, &anaml, &anamo, &dnam, &dnaml, &rnaml}) a->release();
  for (auto* a : {&adisp, &amass, &arad0, &arad, &dval0, &dinvbl, &pacorr}) a->release();
  for (auto* a : {&asel, &dsel, &drigid}) a->release();
  for (auto* a : {&iael, &iah, &iap, &iap1, &iapg, &iaq, &iarb, &iar, &iatyp, &iaunit, &iavgrp,
                  &idgen, &idord, &idr, &ihbond, &iprev, &ichain, &irlev, &irmol, &iamol, &lda,
                  &nalik, &nbond, &ncstat, &ndgen, &nqa, &nqa1, &numpro})
    a->release();
  for (auto* a : {&iasym, &idsym, &ipp, &ibond, &icntct, &ida, &iqa, &isbond, &joffst, &iallow})
    a->release();
  for (auto* a : {&com, &coo0, &cstat, &g1, &g2, &g3, &r0, &tinert}) a->release();
  ndfree = ngen = 0;
  malik = 0;
  nmol = ippmax = 0;
  nsel = 0;
}

}  // namespace korva
