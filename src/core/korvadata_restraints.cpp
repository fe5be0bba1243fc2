// The restraint classes: resizing, the empty distance restraint, copying one entry, and the
// emptying of all classes.
#include "core/korvadata_restraints.h"

#include "base/limits.h"
#include "core/korvadata.h"

namespace korva {

void alodco(int n, int spare) {
  using namespace korvadata;
  ialo2(idcoa, 2, n, 0, spare);
  ralo(dco, n, spare);
  ralo(weidco, n, spare);
  ralo(supdco, n, spare);
  ralo(qfdco, n, spare);
  ialo(indco, n, spare);
  ialo(idcpk, n, spare);
  ralo(dcocap, n, spare);
  ialo(icombi, n, spare);
  lalo(dcosel, n, spare);
}

void aloaco(int n, int spare) {
  using namespace korvadata;
  ialo(iacod, n, spare);
  ralo2(aco, 2, n, 0, spare);
  ialo(inaco, n, spare);
  ralo(acowid, n, spare);
  ralo(weiaco, n, spare);
  ialo(iactyp, n, spare);
}

void alocco(int n, int spare) {
  using namespace korvadata;
  ialo2(iccoa, 2, n, 0, spare);
  ralo(cco, n, spare);
  ialo(incco, n, spare);
  ralo(tolcco, n, spare);
  ralo(weicco, n, spare);
  ralo2(ckar, 3, n, 0, spare);
  lalo(ccosel, n, spare);
}

void alocsa(int n, int spare) {
  using namespace korvadata;
  ialo2(icsaa, 3, n, 0, spare);
  ralo(csa, n, spare);
  ralo(tolcsa, n, spare);
  ralo(weicsa, n, spare);
  ialo(icsat, n, spare);
  lalo(csasel, n, spare);
}

void alordc(int n, int spare) {
  using namespace korvadata;
  ialo2(irdca, 2, n, 0, spare);
  ralo(rdc, n, spare);
  ialo(inrdc, n, spare);
  ralo(tolrdc, n, spare);
  ralo(weirdc, n, spare);
  ralo(rdcsca, n, spare);
  ialo(irdct, n, spare);
  lalo(rdcsel, n, spare);
}

void alopcs(int n, int spare) {
  using namespace korvadata;
  ialo(ipcsa, n, spare);
  ralo(pcs, n, spare);
  ialo(inpcs, n, spare);
  ralo(tolpcs, n, spare);
  ralo(weipcs, n, spare);
  ialo(ipcst, n, spare);
  lalo(pcssel, n, spare);
}

void inidco(int i) {
  using namespace korvadata;
  idcoa(1, i) = noatom;
  idcoa(2, i) = noatom;
  dco(i) = nobnd;
  weidco(i) = 1.0;
  supdco(i) = 0.0;
  idcpk(i) = 0;
  qfdco(i) = 1.0;
  indco(i) = 1;
  dcocap(i) = nocap;
  icombi(i) = 0;
  dcosel(i) = true;
}

void copdco(int i, int j) {
  using namespace korvadata;
  if (i == j) return;
  idcoa(1, j) = idcoa(1, i);
  idcoa(2, j) = idcoa(2, i);
  dco(j) = dco(i);
  weidco(j) = weidco(i);
  supdco(j) = supdco(i);
  qfdco(j) = qfdco(i);
  indco(j) = indco(i);
  idcpk(j) = idcpk(i);
  dcocap(j) = dcocap(i);
  icombi(j) = icombi(i);
  dcosel(j) = dcosel(i);
}

void copaco(int i, int j) {
  using namespace korvadata;
  if (i == j) return;
  iacod(j) = iacod(i);
  aco(1, j) = aco(1, i);
  aco(2, j) = aco(2, i);
  inaco(j) = inaco(i);
  acowid(j) = acowid(i);
  weiaco(j) = weiaco(i);
  iactyp(j) = iactyp(i);
}

void copcco(int i, int j) {
  using namespace korvadata;
  if (i == j) return;
  iccoa(1, j) = iccoa(1, i);
  iccoa(2, j) = iccoa(2, i);
  cco(j) = cco(i);
  incco(j) = incco(i);
  tolcco(j) = tolcco(i);
  weicco(j) = weicco(i);
  for (int k = 1; k <= 3; ++k) ckar(k, j) = ckar(k, i);
  ccosel(j) = ccosel(i);
}

void copcsa(int i, int j) {
  using namespace korvadata;
  if (i == j) return;
  for (int k = 1; k <= 3; ++k) icsaa(k, j) = icsaa(k, i);
  csa(j) = csa(i);
  tolcsa(j) = tolcsa(i);
  weicsa(j) = weicsa(i);
  icsat(j) = icsat(i);
  csasel(j) = csasel(i);
}

void coprdc(int i, int j) {
  using namespace korvadata;
  if (i == j) return;
  irdca(1, j) = irdca(1, i);
  irdca(2, j) = irdca(2, i);
  rdc(j) = rdc(i);
  inrdc(j) = inrdc(i);
  tolrdc(j) = tolrdc(i);
  weirdc(j) = weirdc(i);
  rdcsca(j) = rdcsca(i);
  irdct(j) = irdct(i);
  rdcsel(j) = rdcsel(i);
}

void coppcs(int i, int j) {
  using namespace korvadata;
  if (i == j) return;
  ipcsa(j) = ipcsa(i);
  pcs(j) = pcs(i);
  inpcs(j) = inpcs(i);
  tolpcs(j) = tolpcs(i);
  weipcs(j) = weipcs(i);
  ipcst(j) = ipcst(i);
  pcssel(j) = pcssel(i);
}

void delrst() {
  using namespace korvadata;
  alodco(0, 0);
  aloaco(0, 0);
  alocco(0, 0);
  if (dshook.alocsa) dshook.alocsa();
  alordc(0, 0);
  alopcs(0, 0);
  ndco = naco = ncco = ncsa = nrdc = npcs = 0;
  indcap = 0;

  for (auto* a : {&csamag, &csarho, &aviol, &rdcmag, &rdcrho, &rviol, &pcsmag, &pcsrho, &pviol,
                  &diviol, &syviol, &dgyr, &gyviol, &dacs, &acviol})
    a->release();
  for (auto* a : {&iaviol, &irten, &irviol, &ipgrp, &ipviol, &nagyr, &iagyr, &ngyra, &igviol,
                  &iaacs, &nacsa, &isviol})
    a->release();
  for (auto* a : {&tenatoms, &irtena, &iptena, &ided, &isyda, &igyra, &iacsa}) a->release();
  for (auto* a : {&rdce, &rdcf, &pcsd, &dsyd, &gyr, &acs}) a->release();
  for (auto* a : {&tennormals, &csae, &csaf, &rtene, &ptene, &pcse, &pcsf}) a->release();
  ntensor = nrten = npten = 0;
  nide = nsyd = ngyr = nacs = 0;
}

}  // namespace korva
