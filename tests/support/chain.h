// Test support: a molecule built in code, for the torsion-angle tree and the coordinates
// before a residue library is read. One residue type "TST", a backbone with a two-angle
// side chain, defined by internal coordinates; a chain of nr of them is filled into the
// molecule arrays as the molecule builder leaves them.
//
// Entry positions: 1-3 the preceding residue's CA, O and C (leading overlap atoms), 4 N,
// 5 H, 6 CA, 7 HA, 8 CB, 9 HB, 10 CG, 11 HG1, 12 HG2, 13 C, 14 O, 15 the following
// residue's N. Angles: OMEGA (CA-, C-, N, CA), PHI (C-, N, CA, C), CHI1 (N, CA, CB, CG),
// CHI2 (CA, CB, CG, HG1), PSI (N, CA, C, N+). The first residue has no OMEGA; its PHI starts
// at atom 0, the last residue's PSI ends past the chain.
//
// chaincoords builds the same chain atom by atom from internal coordinates for any angle
// values, independently of the tree, as the expected result of the coordinate generation.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <string>
#include <vector>

#include "base/array.h"
#include "core/korvadata.h"
#include "molecule/geom.h"
#include "molecule/gener.h"
#include "molecule/tree.h"

namespace korva::testsupport {

using xyz = std::array<double, 3>;

constexpr int natres = 11;  // own atoms per residue
constexpr int nentry = 15;  // positions of the entry
constexpr double deg = std::numbers::pi / 180.0;

// The angle kinds, in the entry's order.
enum angkind { omega = 0, phi, chi1, chi2, psi, nkind };
inline const char* const angname[nkind] = {"OMEGA", "PHI", "CHI1", "CHI2", "PSI"};
// The library's values (degrees).
constexpr double angref[nkind] = {180.0, -60.0, -65.0, 175.0, -45.0};

// One position by internal coordinates: bonded to b at length len, angle c-b-self ang
// (degrees), torsion t-c-b-self tors (degrees) plus the value of angle kind var (-1 none).
struct zatom {
  int pos;
  const char* name;
  int type;  // 1 C, 2 N, 3 O, 4 H
  int b;
  double len;
  int c;
  double ang;
  int t;
  double tors;
  int var;
};

// In placing order; the first three start the chain.
inline const zatom zmat[] = {
    {1, "CA", 1, 0, 0, 0, 0, 0, 0, -1},
    {3, "C", 1, 1, 1.525, 0, 0, 0, 0, -1},
    {2, "O", 3, 3, 1.231, 1, 120.8, 0, 0, -1},
    {4, "N", 2, 3, 1.329, 1, 116.2, 2, 180.0, -1},
    {6, "CA", 1, 4, 1.458, 3, 121.7, 1, 0.0, omega},
    {5, "H", 4, 4, 1.010, 3, 119.0, 1, 180.0, omega},
    {13, "C", 1, 6, 1.525, 4, 111.2, 3, 0.0, phi},
    {7, "HA", 4, 6, 1.090, 4, 109.5, 13, 118.0, -1},
    {8, "CB", 1, 6, 1.530, 4, 110.5, 13, -122.0, -1},
    {10, "CG", 1, 8, 1.520, 6, 114.0, 4, 0.0, chi1},
    {9, "HB", 4, 8, 1.090, 6, 109.0, 4, 120.0, chi1},
    {11, "HG1", 4, 10, 1.090, 8, 109.5, 6, 0.0, chi2},
    {12, "HG2", 4, 10, 1.090, 8, 109.5, 6, 120.0, chi2},
    {15, "N", 2, 13, 1.329, 6, 116.2, 4, 0.0, psi},
    {14, "O", 3, 13, 1.231, 6, 120.8, 4, 180.0, psi},
};

// Defining positions and last moved position (0: to the chain end) of each angle kind.
constexpr int angat[nkind][5] = {
    {1, 3, 4, 6, 0}, {3, 4, 6, 13, 0}, {4, 6, 8, 10, 12}, {6, 8, 10, 11, 12}, {4, 6, 13, 15, 0}};
// Covalent partners of each position.
constexpr int bonds[nentry][4] = {{3},     {3},           {1, 2, 4},  {3, 5, 6},      {4},
                                  {4, 7, 8, 13}, {6},     {6, 9, 10}, {8},            {8, 11, 12},
                                  {10},    {10},          {6, 14, 15}, {13},          {13}};

inline xyz sub(const xyz& a, const xyz& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline double dot(const xyz& a, const xyz& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline xyz unit(const xyz& a) {
  const double l = std::sqrt(dot(a, a));
  return {a[0] / l, a[1] / l, a[2] / l};
}
inline xyz cross(const xyz& a, const xyz& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// The point d bonded to c at length len, with angle b-c-d ang and torsion a-b-c-d tors
// (radians).
inline xyz zplace(const xyz& a, const xyz& b, const xyz& c, double len, double ang,
                  double tors) {
  const xyz bc = unit(sub(c, b));
  const xyz n = unit(cross(sub(b, a), bc));
  const xyz m = cross(n, bc);
  const double d[3] = {-len * std::cos(ang), len * std::sin(ang) * std::cos(tors),
                       len * std::sin(ang) * std::sin(tors)};
  xyz r;
  for (int k = 0; k < 3; ++k) r[k] = c[k] + d[0] * bc[k] + d[1] * m[k] + d[2] * n[k];
  return r;
}

// Positions 4..15 of one residue from positions 1..3 in x, for the angle values v
// (radians, by kind).
inline void zresidue(std::array<xyz, nentry + 1>& x, const double* v) {
  for (const zatom& z : zmat) {
    if (z.pos <= 3) continue;
    const double tors = z.tors * deg + (z.var >= 0 ? v[z.var] : 0.0);
    x[z.pos] = zplace(x[z.t], x[z.c], x[z.b], z.len, z.ang * deg, tors);
  }
}

// The residue with the library's angle values, in the frame of its first three positions
// (atom 1 at the origin, first axis to atom 3, second along first x (atom 2 - atom 1)).
inline std::array<xyz, nentry + 1> libres() {
  std::array<xyz, nentry + 1> x{};
  x[1] = {0, 0, 0};
  x[3] = {zmat[1].len, 0, 0};
  x[2] = zplace({0, 1, 0}, x[1], x[3], zmat[2].len, zmat[2].ang * deg, 0.0);
  double v[nkind];
  for (int k = 0; k < nkind; ++k) v[k] = angref[k] * deg;
  zresidue(x, v);
  const xyz o = x[1], e = unit(sub(x[3], x[1]));
  const xyz n = unit(cross(e, sub(x[2], x[1])));
  const xyz m = cross(e, n);
  std::array<xyz, nentry + 1> f{};
  for (int k = 1; k <= nentry; ++k) {
    const xyz w = sub(x[k], o);
    f[k] = {dot(w, e), dot(w, n), dot(w, m)};
  }
  return f;
}

// The library: atom types C, N, O, H and the one residue type "TST".
inline void testlib() {
  using namespace korvadata;
  nattyp = 4;
  naa = 1;
  maxat = nentry;
  maxdih = nkind;
  spectradata::nspec = 0;
  alolib(nattyp, naa, maxdih, maxat, 0);
  const char* tn[] = {"C", "N", "O", "H"};
  const int el[] = {6, 7, 8, 1};
  const int hb[] = {0, 1, 2, 3};
  for (int t = 1; t <= 4; ++t) {
    attyp(t) = tn[t - 1];
    iatel(t) = el[t - 1];
    iathb(t) = hb[t - 1];
    atrad(t) = t == 4 ? 1.0 : 1.5;
  }
  aatyp(1) = "RESID";
  aanam(1) = aanaml(1) = "TST";
  nat(1) = nentry;
  ifirat(1) = 4;
  lasat(1) = 14;
  ndih(1) = nkind;
  const auto f = libres();
  for (const zatom& z : zmat) {
    atnam(z.pos, 1) = atnaml(z.pos, 1) = z.name;
    iattyp(z.pos, 1) = z.type;
    ipatom(z.pos, 1) = 0;
    for (int c = 1; c <= 3; ++c) coord(c, z.pos, 1) = f[z.pos][c - 1];
  }
  for (int k = 1; k <= nentry; ++k)
    for (int c = 1; c <= 4; ++c) icon(c, k, 1) = bonds[k - 1][c - 1];
  for (int j = 1; j <= nkind; ++j) {
    dihnam(j, 1) = dinaml(j, 1) = angname[j - 1];
    for (int c = 1; c <= 4; ++c) idihat(c, j, 1) = angat[j - 1][c - 1];
    ldihat(j, 1) = angat[j - 1][4];
  }
}

// Kind of torsion angle d of the molecule.
inline int kindof(int d) {
  for (int k = 0; k < nkind; ++k)
    if (korvadata::dnam(d) == angname[k]) return k;
  return -1;
}

// A chain of nr "TST" residues in the molecule arrays, as the builder leaves it, and the
// current structure at its start: every angle at the library value, the identity
// orientation, no translation. The library must be there (testlib).
inline void testchain(int nres) {
  using namespace korvadata;
  nr = nres;
  salo(rnam, nr, 0);
  salo(rnum, nr, 0);
  for (int r = 1; r <= nr; ++r) {
    rnam(r) = "TST";
    rnum(r) = std::to_string(r);
  }
  // The first residue keeps no OMEGA (its second atom lies before the residue).
  na = natres * nr;
  nd = nkind * nr - 1;
  ialo(irlib, nr, 0);
  ialo(ifira, nr + 1, 0);
  ialo(ifird, nr + 1, 0);
  for (int r = 1; r <= nr + 1; ++r) ifira(r) = natres * (r - 1) + 1;
  dstroy();
  ralo(dval0, nd, 0);
  ralo(dinvbl, nd, 0);
  ialo(idr, nd, 0);
  salo(dnam, nd, 0);
  salo(dnaml, nd, 0);
  ialo2l(ida, 4, -1, nd, 0, 0);
  ialol(lda, -1, nd, 0);
  ialol(idord, 0, nd, 0);
  for (auto* a : {&iar, &iatyp, &iael, &nbond, &ihbond, &nalik, &iaq}) ialo(*a, na, 0);
  for (auto* a : {&arad, &arad0, &amass}) ralo(*a, na, 0);
  for (auto* a : {&anam, &anaml, &anamo}) salo(*a, na, 0);
  ialo2(ibond, 4, na, 0, 0);
  ialo2(joffst, maxat, nr, 0, 0);
  salo(rnaml, nr, 0);
  for (int r = 1; r <= nr; ++r) {
    irlib(r) = 1;
    rnaml(r) = aanaml(1);
    const int q = ifira(r) - ifirat(1);
    for (int a = 1; a <= nentry; ++a) joffst(a, r) = r == 1 ? std::max(0, q + a) : q + a;
    if (r > 1) {
      // The preceding residue's CA, O and C.
      const int p = ifira(r - 1) - ifirat(1);
      joffst(1, r) = p + 6;
      joffst(2, r) = p + 14;
      joffst(3, r) = p + 13;
    }
  }
  ida(2, -1) = -1;
  ida(3, -1) = 0;
  ida(2, 0) = 0;
  ida(3, 0) = 1;
  lda(-1) = lda(0) = na + 1;
  mdihat = 1;
  ndihat = 0;
  // The chain-end substitutes come with the set-up: none here.
  ida1 = ida4 = 0;
  dcorr1 = dcorr4 = 0.0;
  int d = 0;
  for (int r = 1; r <= nr; ++r) {
    ifird(r) = d + 1;
    for (int j = 1; j <= nkind; ++j) {
      const int* at = angat[j - 1];
      if (r == 1 && at[1] < ifirat(1)) continue;
      if (r == nr && at[2] >= lasat(1)) continue;
      if (r == 1 && at[0] < ifirat(1)) mdihat = at[0];
      if (r == nr && at[3] > lasat(1)) ndihat = at[3];
      ++d;
      idr(d) = r;
      dval0(d) = tor(&coord(1, at[0], 1), &coord(1, at[1], 1), &coord(1, at[2], 1),
                     &coord(1, at[3], 1));
      xyz b = sub(xyz{coord(1, at[1], 1), coord(2, at[1], 1), coord(3, at[1], 1)},
                  xyz{coord(1, at[2], 1), coord(2, at[2], 1), coord(3, at[2], 1)});
      dinvbl(d) = 1.0 / std::sqrt(dot(b, b));
      for (int c = 1; c <= 4; ++c) ida(c, d) = std::min(joffst(at[c - 1], r), na + 1);
      lda(d) = at[4] < 1 ? na + 1 : std::min(joffst(at[4], r), na + 1);
      dnam(d) = dnaml(d) = angname[j - 1];
    }
    for (int a = ifirat(1); a <= lasat(1); ++a) {
      const int n = joffst(a, r);
      iar(n) = r;
      anam(n) = anaml(n) = anamo(n) = atnam(a, 1);
      iatyp(n) = iattyp(a, 1);
      iael(n) = iatel(iatyp(n));
      nbond(n) = 0;
      for (int c = 1; c <= 4; ++c) ibond(c, n) = 0;
      for (int c = 1; c <= 4; ++c) {
        const int b = icon(c, a, 1) >= 1 ? joffst(icon(c, a, 1), r) : 0;
        if (b >= 1 && b <= na) ibond(++nbond(n), n) = b;
      }
      iaq(n) = 0;
    }
  }
  ifird(nr + 1) = nd + 1;
  for (int p = 0; p <= nd; ++p) idord(p) = p;
  masmod = 2;
  malik = 0;
  for (int n = 1; n <= na; ++n) {
    ihbond(n) = iathb(iatyp(n)) != 0 ? iathb(iatyp(n)) : 100000 + n;
    nalik(n) = 0;
    amass(n) = 1.0;
    arad0(n) = atrad(iatyp(n));
  }
  for (int k = -6; k <= 0; ++k) dval(k) = 0.0;
  dval(0) = 1.0;
  for (int k = 1; k <= nd; ++k) dval(k) = dval0(k);
  i0styp = 1;
}

// The rotatable set by position: every angle but those of the kinds in fixed.
inline Array<bool> rotset(std::initializer_list<int> fixed = {omega}) {
  Array<bool> rot("rot");
  lalo(rot, korvadata::nd, 0);
  for (int p = 1; p <= korvadata::nd; ++p) {
    const int k = kindof(korvadata::idord(p));
    rot(p) = true;
    for (int f : fixed) rot(p) = rot(p) && k != f;
  }
  return rot;
}

// The library, a chain of nres residues, its tree with every angle but OMEGA rotatable at
// value 0, and the coordinates generated.
inline void testmol(int nres) {
  testlib();
  testchain(nres);
  tree(rotset());
  for (int d = 1; d <= korvadata::ndfree; ++d) korvadata::dval(d) = 0.0;
  gener();
}

// The expected coordinates of atoms 0..na (atom 0 the first residue's C-) for the angle
// values v(r, kind) (radians), in the frame of the library's first residue. The first
// residue's OMEGA is the library's.
inline std::vector<xyz> chaincoords(int nres, const std::vector<std::array<double, nkind>>& v) {
  std::vector<xyz> out(natres * nres + 1);
  const auto lib = libres();
  std::array<xyz, nentry + 1> x{};
  x[1] = lib[1];
  x[2] = lib[2];
  x[3] = lib[3];
  out[0] = x[3];
  for (int r = 1; r <= nres; ++r) {
    std::array<double, nkind> w = v[r - 1];
    if (r == 1) w[omega] = angref[omega] * deg;
    zresidue(x, w.data());
    for (int a = 4; a <= 14; ++a) out[natres * (r - 1) + a - 3] = x[a];
    const xyz ca = x[6], o = x[14], c = x[13];
    x[1] = ca;
    x[2] = o;
    x[3] = c;
  }
  return out;
}

}  // namespace korva::testsupport
