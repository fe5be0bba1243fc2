// Peak rows and peak lists: resizing, the empty row, copying a row, the per-list arrays and
// their release.
#include "core/korvadata_peaks.h"

#include "base/limits.h"
#include "core/korvadata_molecule.h"

namespace korva {

void alopik(int n, int spare) {
  using namespace korvadata;
  ialo(npk, n, spare);
  ialo(ipkl, n, spare);
  ralo2(ppm, 8, n, 0, spare);
  ialo2(ipa, 8, n, 0, spare);
  ialo2(iparef, 8, n, 0, spare);
  ralo(vol, n, spare);
  ialo(icolor, n, spare);
  ialo(ipmap, n, spare);
  ralo(qf, n, spare);
  ralo(suppik, n, spare);
  ralo(pupl, n, spare);
  ralo(volcon, n, spare);
  salo(intmod, n, spare);
  ialo(inpk, n, spare);
  lalo(psel, n, spare);
  ialo(istat, n, spare);
  alo(nvpeak, n, spare);
  im = 0;
}

void inipik(int i) {
  using namespace korvadata;
  for (int k = 1; k <= 8; ++k) {
    ppm(k, i) = nopos;
    ipa(k, i) = 0;
    iparef(k, i) = 0;
  }
  npk(i) = nopeak;
  ipkl(i) = 0;
  vol(i) = 0.0;
  icolor(i) = 1;
  ipmap(i) = 0;
  qf(i) = 1.0;
  suppik(i) = 0.0;
  pupl(i) = noupl;
  volcon(i) = 1.0;
  intmod(i).assign(1, 'e');  // not = "e": a false -Wrestrict warning of g++ 12
  inpk(i) = 1;
  psel(i) = true;
  istat(i) = 0;
  nvpeak(i) = nvpeakrec{};
}

void coppik(int i, int j) {
  using namespace korvadata;
  if (i == j) return;
  npk(j) = npk(i);
  ipkl(j) = ipkl(i);
  for (int k = 1; k <= 8; ++k) {
    ppm(k, j) = ppm(k, i);
    ipa(k, j) = ipa(k, i);
    iparef(k, j) = iparef(k, i);
  }
  icolor(j) = icolor(i);
  vol(j) = vol(i);
  qf(j) = qf(i);
  ipmap(j) = ipmap(i);
  suppik(j) = suppik(i);
  pupl(j) = pupl(i);
  volcon(j) = volcon(i);
  intmod(j) = intmod(i);
  inpk(j) = inpk(i);
  psel(j) = psel(i);
  istat(j) = istat(i);
  nvpeak(j) = nvpeak(i);
}

void alopkl() {
  using namespace korvadata;
  // The lists the arrays held before; the first shift columns the molecule set-up makes
  // without ndim do not count.
  const int m = ndim.allocated() ? ndim.size() : 0;
  ialo(ndim, npkl, 0);
  ialo2(iperm, 8, npkl, 0, 0);
  ialo2(ipel, 8, npkl, 0, 0);
  ralo2(tolpkl, 8, npkl, 0, 0);
  lalo2(aobs, na, npkl, 0, 0);
  ralo2(acal, na, npkl, 0, 0);
  ialo2(iprot, na, npkl, 0, 0);
  ralo2(shift, na, npkl, 0, 0);
  ralo2(dshift, na, npkl, 0, 0);
  ialo2(iprotr, na, npkl, 0, 0);
  ralo2(shiftr, na, npkl, 0, 0);
  salo(pklnam, npkl, 0);
  ialo(ipspec, npkl, 0);
  salo(cslnam, npkl, 0);
  salo(specnam, npkl, 0);
  salo2(sw, 8, npkl, 0, 0);
  salo2(sf, 8, npkl, 0, 0);
  salo2(lab, 8, npkl, 0, 0);
  if (npkl <= m) return;
  const int l = npkl;
  if (m == 0) {
    cslnam(l).clear();
    for (int a = 1; a <= na; ++a) {
      acal(a, l) = 0.0;
      iprot(a, l) = 0;
      iprotr(a, l) = 0;
      shift(a, l) = noshft;
      shiftr(a, l) = noshft;
      dshift(a, l) = 0.0;
    }
  } else {
    // A new list starts with the shifts of the list read before it.
    cslnam(l) = cslnam(m);
    for (int a = 1; a <= na; ++a) {
      acal(a, l) = acal(a, m);
      iprot(a, l) = iprot(a, m);
      iprotr(a, l) = iprotr(a, m);
      shift(a, l) = shift(a, m);
      shiftr(a, l) = shiftr(a, m);
      dshift(a, l) = dshift(a, m);
    }
  }
}

void delpik() {
  using namespace korvadata;
  alopik(0, 0);
  npeaks = 0;
  for (auto* a : {&ndim, &ipspec}) a->release();
  for (auto* a : {&pklnam, &cslnam, &specnam}) a->release();
  for (auto* a : {&iperm, &ipel, &iprot, &iprotr}) a->release();
  for (auto* a : {&tolpkl, &acal, &shift, &dshift, &shiftr}) a->release();
  for (auto* a : {&sw, &sf, &lab}) a->release();
  aobs.release();
  npkl = 0;
  refcsl = false;
}

}  // namespace korva
