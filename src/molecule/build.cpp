#include "molecule/build.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "base/array.h"
#include "base/msg.h"
#include "base/printarg.h"
#include "core/korvadata.h"
#include "molecule/geom.h"

namespace korva {

namespace {

using namespace korvadata;

// Whether residue r keeps angle j of its entry k: the first residue drops the angles whose
// second atom precedes its own atoms, the last residue those whose third atom is its last
// own atom or lies beyond it.
bool keepan(int j, int k, int r) {
  if (r == 1 && idihat(2, j, k) < ifirat(k)) return false;
  if (r == nr && idihat(3, j, k) >= lasat(k)) return false;
  return true;
}

// Whether the positions of entry k stay within the entry, so that every look-up of the
// build lies inside the library's arrays. An entry edited or read without these checks is
// refused rather than read past its end.
bool sound(int k) {
  if (nat(k) < 0 || nat(k) > maxat || ndih(k) < 0 || ndih(k) > maxdih) return false;
  if (ifirat(k) < 1 || lasat(k) > nat(k)) return false;
  for (int j = 1; j <= ndih(k); ++j) {
    for (int i = 1; i <= 4; ++i)
      if (idihat(i, j, k) < 1 || idihat(i, j, k) > nat(k)) return false;
    if (ldihat(j, k) > nat(k)) return false;
  }
  for (int a = 1; a <= nat(k); ++a) {
    if (iattyp(a, k) < 1 || iattyp(a, k) > nattyp) return false;
    for (int c = 1; c <= 4; ++c)
      if (icon(c, a, k) > nat(k)) return false;
    if (ipatom(a, k) > nat(k)) return false;
  }
  return true;
}

// Name of position m of entry k for a message; blank beyond the entry.
std::string posnam(int m, int k) { return m <= nat(k) ? atnam(m, k) : std::string(); }

// Positions a of the previous entry kp standing for the three leading overlap atoms of
// entry k, by the first rule that finds all three; the rule's number, 0 when none does.
// L is the last atom that an angle of the previous entry moves.
int overlp(int k, int kp, int L, int (&pos)[4]) {
  if (nat(k) < 3) return 0;
  for (int rule = 1; rule <= 4; ++rule) {
    bool all = true;
    for (int m = 1; m <= 3 && all; ++m) {
      int found = 0;
      if (rule == 4) {
        int a = nat(kp) - 3 + m;
        if (a >= 1 && a > L) found = a;
      } else {
        int seen = 0;
        for (int a = nat(kp); a >= 4 && !found; --a) {
          if (rule == 1 && atnaml(a, kp) == atnaml(m, k)) found = a;
          if (rule == 3 && atnaml(a, kp) == atnaml(m, kp)) found = a;
          if (rule == 2 && iatel(iattyp(a, kp)) >= 900 && ++seen == 4 - m) found = a;
        }
      }
      pos[m] = found;
      all = found != 0;
    }
    if (all) return rule;
  }
  return 0;
}

void failed() {
  na = 0;
  nd = 0;
  dstroy();
}

// The new molecule's arrays, after the reset released those of the previous one.
void allocm() {
  alo(idr, nd, 0);
  alo(dval0, nd, 0);
  alo(dinvbl, nd, 0);
  alo(dnam, nd, 0);
  alo(dnaml, nd, 0);
  alo2l(ida, 4, -1, nd, 0, 0);
  alol(lda, -1, nd, 0);
  alol(idord, 0, nd, 0);
  for (auto* a : {&iar, &iatyp, &iael, &nbond, &ihbond, &nalik, &iaq}) alo(*a, na, 0);
  for (auto* a : {&arad, &arad0, &amass}) alo(*a, na, 0);
  for (auto* a : {&anam, &anaml, &anamo}) alo(*a, na, 0);
  alo2(ibond, 4, na, 0, 0);
  alo2(joffst, maxat, nr, 0, 0);
  alo(rnaml, nr, 0);
  im = 0;
}

// The angles that residue r keeps: their atoms, reference values and names.
void angles(int r, int k) {
  for (int j = 1; j <= ndih(k); ++j) {
    if (!keepan(j, k, r)) continue;
    int ip[5] = {0, idihat(1, j, k), idihat(2, j, k), idihat(3, j, k), idihat(4, j, k)};
    if (r == 1 && ip[1] < ifirat(k)) mdihat = ip[1];
    if (r == nr && ip[4] > lasat(k)) ndihat = ip[4];
    ++nd;
    idr(nd) = r;
    dval0(nd) = tor(&coord(1, ip[1], k), &coord(1, ip[2], k), &coord(1, ip[3], k),
                    &coord(1, ip[4], k));
    double b2 = 0.0;
    for (int x = 1; x <= 3; ++x) {
      double d = coord(x, ip[2], k) - coord(x, ip[3], k);
      b2 += d * d;
    }
    dinvbl(nd) = 1.0 / std::sqrt(b2);
    for (int i = 1; i <= 4; ++i) ida(i, nd) = std::min(joffst(ip[i], r), na + 1);
    int l = ldihat(j, k);
    lda(nd) = l < 1 ? na + 1 : std::min(joffst(l, r), na + 1);
    dnam(nd) = dihnam(j, k);
    dnaml(nd) = dinaml(j, k);
  }
}

// The own atoms of residue r with their names, types and bonds inside the chain. False
// when they do not continue the numbering of the atoms before them.
bool atoms(int r, int k, int& last) {
  for (int a = ifirat(k); a <= lasat(k); ++a) {
    int n = joffst(a, r);
    if (n != last + 1) {
      errmsg("Mismatch between residue " + strp(aanam(k)) + strp(rnum(r)) +
             " and its predecessor.");
      return false;
    }
    last = n;
    iar(n) = r;
    anam(n) = atnam(a, k);
    anaml(n) = atnaml(a, k);
    anamo(n) = atnam(a, k);
    iatyp(n) = iattyp(a, k);
    iael(n) = iatel(iatyp(n));
    nbond(n) = 0;
    for (int c = 1; c <= 4; ++c) ibond(c, n) = 0;
    for (int c = 1; c <= 4; ++c) {
      int ic = icon(c, a, k);
      if (ic < 1) continue;
      int b = joffst(ic, r);
      if (b >= 1 && b <= na) ibond(++nbond(n), n) = b;
    }
    int p = ipatom(a, k);
    iaq(n) = p >= 1 ? joffst(p, r) : p;
  }
  return true;
}

}  // namespace

int iresty(std::string_view name) {
  for (int k = 1; k <= naa; ++k)
    if (aanam(k) == name && aatyp(k) == "RESID") return k;
  return 0;
}

void build() {
  na = 0;
  nd = 0;
  if (nr == 0) {
    errmsg("No residues in sequence.");
    return;
  }
  ialo(irlib, nr, 0);
  ialo(ifird, nr + 1, 0);
  ialo(ifira, nr + 1, 0);

  // Count the atoms and angles, so that the reset can size the new current structure.
  for (int r = 1; r <= nr; ++r) {
    ifira(r) = na + 1;
    int k = iresty(rnam(r));
    if (k == 0 || !sound(k)) {
      errmsg("Illegal residue type " + strq(rnam(r)) + ".");
      failed();
      return;
    }
    irlib(r) = k;
    na += std::max(0, lasat(k) - ifirat(k) + 1);
    for (int j = 1; j <= ndih(k); ++j)
      if (keepan(j, k, r)) ++nd;
  }
  ifira(nr + 1) = na + 1;

  dstroy();
  allocm();
  for (int r = 1; r <= nr; ++r) rnaml(r) = aanaml(irlib(r));

  // The atom map: the first residue's leading overlap atoms lie before the chain; every
  // later residue finds its three leading overlap atoms in the residue before it.
  int k1 = irlib(1);
  for (int a = 1; a <= nat(k1); ++a) joffst(a, 1) = std::max(0, ifira(1) - ifirat(k1) + a);
  for (int r = 2; r <= nr; ++r) {
    int k = irlib(r), kp = irlib(r - 1);
    int p = ifira(r - 1) - ifirat(kp), q = ifira(r) - ifirat(k);
    int L = INT_MIN;
    for (int j = 1; j <= ndih(kp); ++j) L = std::max(L, ldihat(j, kp));
    int pos[4] = {};
    int rule = overlp(k, kp, L, pos);
    if (rule == 0) {
      errmsg("Overlap atoms " + strp(posnam(1, k)) + ", " + strp(posnam(2, k)) + ", " +
             strp(posnam(3, k)) + " not found for residue " + strq(aanam(kp)) + ".");
      failed();
      return;
    }
    if (rule > 1)
      wrnmsg("Differently named overlap atoms for residues " + strq(aanam(kp)) + " and " +
             strq(aanam(k)) + ".");
    for (int m = 1; m <= 3; ++m) joffst(m, r) = p + pos[m];
    for (int a = 4; a <= nat(k); ++a) joffst(a, r) = q + a;
  }

  // The base of the torsion-angle tree, then the angles and atoms residue by residue.
  ida(2, -1) = -1;
  ida(3, -1) = 0;
  ida(2, 0) = 0;
  ida(3, 0) = 1;
  lda(-1) = lda(0) = na + 1;
  nd = 0;
  mdihat = 1;
  ndihat = 0;
  int last = 0;
  for (int r = 1; r <= nr; ++r) {
    int k = irlib(r);
    ifird(r) = nd + 1;
    angles(r, k);
    if (!atoms(r, k, last)) {
      failed();
      return;
    }
  }
  ifird(nr + 1) = nd + 1;
  for (int p = 0; p <= nd; ++p) idord(p) = p;

  // Per-atom defaults. The own labels 100000 + n match no hydrogen-bond class.
  masmod = 2;
  malik = 0;
  for (int n = 1; n <= na; ++n) {
    ihbond(n) = 100000 + n;
    nalik(n) = 0;
    amass(n) = 1.0;
    int t = iatyp(n);
    if (iathb(t) != 0) ihbond(n) = iathb(t);
    arad0(n) = atrad(t);
  }
}

}  // namespace korva
