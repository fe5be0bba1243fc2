// The molecule set-up.
#include "molecule/iniseq.h"

#include <cmath>

#include "base/array.h"
#include "base/limits.h"
#include "base/msg.h"
#include "base/printarg.h"
#include "core/korvadata.h"
#include "core/selectdata.h"
#include "molecule/chains.h"
#include "molecule/gener.h"
#include "molecule/geom.h"
#include "molecule/links.h"
#include "molecule/pseudo.h"
#include "molecule/tree.h"

namespace korva {

namespace {

using namespace korvadata;

constexpr double pi = 3.141592653589793;
constexpr int maxmem = 8;  // members of a pseudo atom as first allocated

// What referred to the previous molecule: restraints, term lists, peaks and peak lists,
// the shift-entry list, stored and selected structures, named selections.
void forget() {
  delrst();
  deltrm();
  delpik();
  delstr();
  ncu = 0;
  nsel = 0;
  delsel("*", 0);
}

// The set-up group of a previous molecule, released before it is made again.
void relset() {
  for (auto* a : {&iah, &iap, &iapg, &nqa, &nqa1, &numpro, &ncstat, &iap1, &iamol, &iavdw,
                  &iavgrp, &irmol, &ichain, &irlev, &ifirav})
    a->release();
  for (auto* a : {&pacorr, &adisp, &spectradata::pobs}) a->release();
  for (auto* a : {&dsel, &asel, &drigid, &spectradata::qasel}) a->release();
  for (auto* a : {&coo0, &cstat, &shift, &dshift}) a->release();
  for (auto* a : {&iqa, &iasym, &idsym, &ipp, &iprot}) a->release();
}

void alosup() {
  nmol = 1;
  ralo2l(coo0, 3, 0, na, 0, 0);
  for (auto* a : {&iah, &iap, &iapg, &nqa, &nqa1, &numpro, &ncstat, &iap1, &iamol, &iavdw,
                  &iavgrp})
    alo(*a, na, 0);
  for (auto* a : {&pacorr, &adisp, &spectradata::pobs}) alo(*a, na, 0);
  for (auto* a : {&asel, &spectradata::qasel}) alo(*a, na, 0);
  alo2(iqa, maxmem, na, 0, 0);
  alo2(cstat, 6, na, 0, 0);
  alo(dsel, nd, 0);
  alo(drigid, nd, 0);
  for (auto* a : {&irmol, &ichain, &irlev}) alo(*a, nr, 0);
  alo(ifirav, nr + 1, 0);
  alo2(iasym, na, nmol, 0, 0);
  alo2(idsym, nd, nmol, 0, 0);
  alo2(ipp, nmol, nmol, 0, 0);
  alo2(iprot, na, 1, 0, 0);
  alo2(shift, na, 1, 0, 0);
  alo2(dshift, na, 1, 0, 0);
  im = 0;
}

// Starting values: a peptide bond (an angle that moves the rest of the chain about a bond
// from a carbon to the nitrogen of the next residue) is fixed at pi, or 0 before a residue
// marked cis; every other angle may rotate and starts at 0. rot(p) tells which, by the
// angle's residue-order position p, as the tree takes it.
void start(Array<bool>& rot) {
  alo(rot, nd, 0);
  for (int p = 1; p <= nd; ++p) {
    int d = idord(p), a2 = ida(2, d), a3 = ida(3, d);
    bool pep = lda(d) > na && a2 >= 1 && a2 <= na && a3 >= 1 && a3 <= na && iael(a2) == 6 &&
               iael(a3) == 7 && iar(a3) - 1 == iar(a2);
    double v = pep ? (cis(idr(d)) ? 0.0 : pi) : undefx;
    rot(p) = !pep;
    dval(d) = std::abs(v) <= undefmin ? v : 0.0;
  }
}

// Substitutes for the chain-end atoms that angle 1 and the last angle lack, so that both
// can be measured from coordinates, with the torsion each substitute adds. A molecule that
// needs none keeps none from an earlier one.
void ends() {
  ida1 = ida4 = 0;
  dcorr1 = dcorr4 = 0.0;
  if (ida(1, 1) != 0 && ida(4, ndfree) <= na) return;
  if (ida(1, 1) == 0) {
    for (int a = 1; a < ifira(2) && ida1 == 0; ++a)
      if (iaunit(a) == 0 && a != ida(2, 1) && a != ida(3, 1)) ida1 = a;
    if (ida1 == 0) fatmsg(strp(dnam(1)) + " of the first residue cannot be calculated.");
    dcorr1 = tor(&coo(1, ida1), &coo(1, ida(2, 1)), &coo(1, ida(3, 1)), &coo(1, ida(4, 1)));
  }
  const int d = idord(nd);
  if (ida(4, d) > na) {
    if (ida(3, d) >= na) fatmsg(strp(dnam(d)) + " of the last residue cannot be calculated.");
    ida4 = ida(3, d) + 1;
    dcorr4 = tor(&coo(1, ida(1, d)), &coo(1, ida(2, d)), &coo(1, ida(3, d)), &coo(1, ida4));
  }
}

// Shift statistics from the library where at least 5 shifts stand behind them; an atom
// without takes those of its pseudo atom, over two levels of pseudo atoms.
void cstats() {
  for (int a = 1; a <= na; ++a) {
    int r = iar(a), k = irlib(r), p = ifirat(k) - ifira(r) + a;
    int n = ncstab(p, k);
    ncstat(a) = n >= 5 ? n : 0;
    for (int i = 1; i <= 4; ++i) cstat(i, a) = n >= 5 ? cstab(i, p, k) : 0.0;
  }
  for (int pass = 1; pass <= 2; ++pass)
    for (int a = 1; a <= na; ++a) {
      int q = iaq(a);
      if (ncstat(a) >= 1 || q < 1 || q > na || ncstat(q) <= 0) continue;
      ncstat(a) = ncstat(q);
      for (int i = 1; i <= 4; ++i) cstat(i, a) = cstat(i, q);
    }
}

// A set-up that cannot be completed leaves neither molecule nor sequence.
void fail() {
  na = nd = 0;
  dstroy();
  nr = 0;
  nlink = nlink0 = 0;
}

}  // namespace

void iniseq() {
  forget();
  if (iap.allocated()) relset();
  alosup();
  Array<bool> rot{"rot"};
  start(rot);

  tree(rot);
  if (haverr()) return fail();
  links();
  if (haverr()) return fail();

  for (int d = -6; d <= ndfree; ++d) dval(d) = 0.0;
  dval(0) = 1.0;
  i0styp = 1;
  drigid.fill(false);
  gener();
  pseudo();
  ends();

  for (int a = 1; a <= na; ++a) {
    arad(a) = arad0(a);
    iavgrp(a) = 1;
  }
  if (tmhook.vdwatm) tmhook.vdwatm();
  dsel.fill(true);
  asel.fill(true);
  setcha();
  cstats();
  irmol.fill(0);
  iamol.fill(0);
  iasym.fill(0);
  idsym.fill(0);
  ipp.fill(0);
  ippmax = 0;
  for (int a = 1; a <= na; ++a) {
    iprot(a, 1) = noprot;
    shift(a, 1) = noshft;
    dshift(a, 1) = 0.0;
  }
  spectradata::pobs.fill(1.0);
  spectradata::qasel.fill(false);
}

}  // namespace korva
