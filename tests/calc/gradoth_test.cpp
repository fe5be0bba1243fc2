// The gradient of each restraint class beside the distance-type terms against central
// differences of the target function, over every free torsion angle of ubiquitin in a
// random conformation, one class weighted at a time: torsion-angle "OR" groups, couplings,
// pseudocontact shifts from two tensors of one sample, identity, distance symmetry, radius
// of gyration (whose gradient is n / (n - 1) times the exact one) and accessibility.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "../support/fdgrad.h"
#include "calc/fcn.h"
#include "calc/grad.h"
#include "core/korvadata.h"
#include "core/names.h"
#include "molecule/gener.h"
#include "molecule/gyracs.h"
#include "num/sort.h"
#include "ubqmol.h"

namespace korva {
namespace {

using namespace korvadata;

constexpr double deg = 0.017453292519943295;

bool placed(int a) { return a >= 1 && std::fabs(coo(1, a)) < undefmin; }

int atom(const char* name, int r) {
  const int a = iatom(name, r, 2);
  return placed(a) ? a : 0;
}

// A unit of four placed heavy atoms, from residue r on: the frame of a tensor.
bool frame(int r, int at[4]) {
  for (; r <= nr; ++r)
    for (int a = 1; a <= na; ++a) {
      if (iar(a) != r || iael(a) == 1 || !placed(a)) continue;
      int k = 0;
      for (int b = a; b <= na && k < 4; ++b)
        if (iaunit(b) == iaunit(a) && iael(b) != 1 && placed(b)) at[k++] = b;
      if (k == 4) return true;
    }
  return false;
}

void angles() {
  // A range 90..150 degrees beyond each phi; every fourth residue an "OR" group with its
  // psi, every eighth with a third alternative above "aco_type".
  aloaco(3 * nr, 0);
  naco = 0;
  for (int r = 2; r < nr; ++r) {
    const int p = iangle("PHI", r, 2), q = iangle("PSI", r, 2);
    if (p < 1 || q < 1 || p > ndfree || q > ndfree) continue;
    const int n = r % 8 == 0 ? 3 : r % 4 == 0 ? 2 : 1;
    const int h = naco + 1;
    for (int j = 0; j < n; ++j) {
      const int i = ++naco, d = j == 1 ? q : p;
      const double c = std::fmod(std::fmod(dval(d), 6.283185307179586) + 12.566370614359172,
                                 6.283185307179586);
      iacod(i) = d;
      aco(1, i) = std::fmod(c + (90 + 10 * j) * deg, 6.283185307179586);
      aco(2, i) = std::fmod(c + (150 + 10 * j) * deg, 6.283185307179586);
      acowid(i) = 2.0 / (300 * deg);
      weiaco(i) = 1.0 + 0.1 * j;
      iactyp(i) = j == 2 ? 2 : 1;
      inaco(i) = i == h ? n : h - i;
    }
  }
  waco = 5.0;
}

void couplings() {
  alocco(nr, 0);
  ncco = 0;
  for (int r = 2; r <= nr; ++r) {
    const int h = atom("H", r), ha = atom("HA", r);
    if (h == 0 || ha == 0) continue;
    const int i = ++ncco;
    iccoa(1, i) = h;
    iccoa(2, i) = ha;
    ckar(1, i) = 6.98;
    ckar(2, i) = -1.38;
    ckar(3, i) = 1.72;
    cco(i) = r % 2 == 0 ? 14.0 : 0.5;  // out of the curve's range: every group violated
    tolcco(i) = 0.2;
    weicco(i) = 1.0;
    // Every third line joins the line before it ("&"), with that line's weight.
    incco(i) = 1;
    if (i > 1 && r % 3 == 0 && incco(i - 1) == 1) {
      incco(i - 1) = 2;
      incco(i) = -1;
    }
  }
  wcco = 0.05;
}

void shifts() {
  int f1[4], f2[4];
  ASSERT_TRUE(frame(4, f1));
  ASSERT_TRUE(frame(40, f2));
  npten = 2;
  ialo(ipgrp, 2, 0);
  ralo(pcsmag, 2, 0);
  ralo(pcsrho, 2, 0);
  ialo2(iptena, 4, 2, 0, 0);
  const int* fr[2] = {f1, f2};
  for (int t = 1; t <= 2; ++t) {
    ipgrp(t) = 1;
    pcsmag(t) = 800.0 * t;
    pcsrho(t) = 0.3;
    for (int j = 1; j <= 4; ++j) iptena(j, t) = fr[t - 1][j - 1];
  }
  alopcs(na, 0);
  npcs = 0;
  for (int a = 1; a <= na; ++a) {
    if (iael(a) != 1 || !placed(a) || a % 5 != 0) continue;
    const int p = ++npcs;
    ipcsa(p) = a;
    pcs(p) = p % 2 == 0 ? 5.0 : -5.0;
    tolpcs(p) = 0.01;
    weipcs(p) = 1.0;
    ipcst(p) = 1;
    inpcs(p) = 1;
    if (p > 1 && p % 4 == 0 && inpcs(p - 1) == 1) {
      inpcs(p - 1) = 2;
      inpcs(p) = -1;
    }
  }
  wpcs = 0.01;
}

void identity() {
  nide = 0;
  ialo2(ided, 2, 30, 0, 0);
  for (int r = 2; r + 40 < nr && nide < 30; r += 2) {
    const int a = iangle("PHI", r, 2), b = iangle("PHI", r + 40, 2);
    if (a < 1 || b < 1) continue;
    ++nide;
    ided(1, nide) = a;
    ided(2, nide) = b;
  }
  wide = 0.1;
}

void symmetry() {
  nsyd = 0;
  ialo2(isyda, 4, 40, 0, 0);
  for (int r = 1; r + 33 <= nr && nsyd < 40; r += 2) {
    const int at[4] = {atom("CA", r), atom("CA", r + 3), atom("CA", r + 30), atom("CB", r + 33)};
    if (!at[0] || !at[1] || !at[2] || !at[3]) continue;
    ++nsyd;
    for (int j = 1; j <= 4; ++j) isyda(j, nsyd) = at[j - 1];
  }
  wsyd = 0.0025;
}

// The alpha carbons of residues 1..10, all 45 pairs, the radius above or below its bounds.
void gyration(double lo, double hi) {
  Array<bool> sel("sel");
  lalo(sel, na, 0);
  for (int a = 1; a <= na; ++a) sel(a) = iar(a) <= 10 && anam(a) == "CA";
  ngyr = 0;
  setgyr(sel, lo, hi, 1000);
  ASSERT_EQ(nagyr(1), 10);
  ASSERT_EQ(ngyra(1), 45);
  wgyr = 1.0;
}

void accessibility() {
  Array<bool> sel("sel"), ref("ref");
  lalo(sel, na, 0);
  lalo(ref, na, 0);
  for (int a = 1; a <= na; ++a) {
    sel(a) = placed(a) && anam(a) == "HA" && iar(a) % 3 == 0;
    ref(a) = placed(a) && iael(a) != 1 && anam(a) != "CA";
  }
  nacs = 0;
  setacs(sel, ref, 0.0, 4.0);
  // Half of them too close, the others too far.
  for (int r = 1; r <= nacs; r += 2) acs(1, r) = 12.0, acs(2, r) = 20.0;
  wacs = 1.0;
}

struct term {
  const char* what;
  std::function<void()> setup;
  const int* count;
  double factor;  // the gradient over the exact one
};

TEST(GradOther, EveryClassAgreesWithCentralDifferences) {
  ASSERT_TRUE(testsupport::ubqmol());
  ASSERT_GT(ndfree, 200);
  int seed = -23;
  for (int d = 1; d <= ndfree; ++d) dval(d) = 6.283185307179586 * ran1(seed) - 3.141592653589793;
  gener();
  iswap = 0;
  modetf = 2;
  const term terms[] = {
      {"torsion angles", angles, &jaco, 1.0},
      {"couplings", couplings, &jcco, 1.0},
      {"pseudocontact shifts", shifts, &jpcs, 1.0},
      {"identity", identity, &jide, 1.0},
      {"distance symmetry", symmetry, &jsyd, 1.0},
      {"radius of gyration above", [] { gyration(0.0, 3.0); }, &jgyr, 10.0 / 9.0},
      {"radius of gyration below", [] { gyration(30.0, 40.0); }, &jgyr, 10.0 / 9.0},
      {"accessibility", accessibility, &jacs, 1.0},
  };
  Array<double> g("g");
  ralo(g, nd, 0);
  double* w[12] = {&wupl, &wlol, &wvdw, &waco, &wcco, &wrdc,
                   &wcsa, &wpcs, &wide, &wsyd, &wgyr, &wacs};
  double keep[12];
  for (int k = 0; k < 12; ++k) keep[k] = *w[k];
  for (const term& t : terms) {
    SCOPED_TRACE(t.what);
    for (double* x : w) *x = 0.0;
    naco = ncco = npcs = npten = nide = nsyd = ngyr = nacs = 0;
    t.setup();
    inifcn(1);
    double f = 0.0;
    fcn(f);
    ASSERT_GE(*t.count, 1);
    grad(g);
    // The exact gradient: what grad gives over its stated factor.
    for (int d = 1; d <= ndfree; ++d) g(d) /= t.factor;
    const double gmax = testsupport::fdgrad(
        g,
        [] {
          double v = 0.0;
          fcn(v);
          return v;
        },
        1.0e-6, 2.0e-5);
    EXPECT_GT(gmax, 1.0e-3);
  }
  for (int k = 0; k < 12; ++k) *w[k] = keep[k];
  naco = ncco = npcs = npten = nide = nsyd = ngyr = nacs = 0;
}

}  // namespace
}  // namespace korva
