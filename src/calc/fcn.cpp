// Target function set-up, value and per-residue values.
#include "calc/fcn.h"

#include <cmath>

#include "base/msg.h"
#include "base/printarg.h"
#include "calc/setlev.h"
#include "calc/setlvw.h"
#include "calc/violat.h"
#include "calc/violoth.h"
#include "core/korvadata_molecule.h"
#include "core/korvadata_restraints.h"
#include "core/korvadata_settings.h"
#include "core/korvadata_structures.h"
#include "core/korvadata_terms.h"
#include "molecule/gener.h"

namespace korva {

namespace {

// The sum of w(list(m)) x(m)^2 over m = 1..n.
double wsq(int n, const Array<int>& list, const Array<double>& w, const Array<double>& x) {
  double s = 0.0;
  for (int m = 1; m <= n; ++m) s += w(list(m)) * x(m) * x(m);
  return s;
}
double sq(int n, const Array<double>& x) {
  double s = 0.0;
  for (int m = 1; m <= n; ++m) s += x(m) * x(m);
  return s;
}

}  // namespace

// violat comes before the sums, which run over its lists of violations and not over all
// restraints. After an error it returns at once, and both f and tf keep their former values.
void fcn(double& f) {
  using namespace korvadata;
  ++nfcn;
  if (jaswap <= 0 && !genkept()) gener();
  violat();
  if (haverr()) return;
  double u, l, v;
  dsums(u, l, v);
  double a = 0.0;
  // faco already holds the finished term of each violation, so it is neither squared nor weighted
  // by restraint here, unlike the sums below.
  for (int m = 1; m <= jaco; ++m) a += faco(m);
  const double c = wsq(jcco, icviol, weicco, cviol);
  const double r = wsq(jrdc, irviol, weirdc, rviol);
  const double s = wsq(jcsa, iaviol, weicsa, aviol);
  const double p = wsq(jpcs, ipviol, weipcs, pviol);
  const double di = nide > 0 ? sq(jide, diviol) : 0.0;
  const double y = nsyd > 0 ? sq(jsyd, syviol) : 0.0;
  const double g = sq(jgyr, gyviol);
  const double x = sq(jacs, acviol);
  f = wupl * u + wlol * l + wvdw * v + waco * a + wcco * c + wrdc * r + wcsa * s + wpcs * p +
      wide * di + wsyd * y + wgyr * g + wacs * x;
  tf = f;
}

// Shares each term of the target function among the residues of the atoms in it, with the same
// weights as fcn. Unlike fcn it does not ask genkept before it calls gener. After an error tres is
// all zeros, as it is cleared first.
void gettfr(Array<double>& tres) {
  using namespace korvadata;
  for (int r = 1; r <= nr; ++r) tres(r) = 0.0;
  if (jaswap <= 0) gener();
  violat();
  if (haverr()) return;
  auto share = [&](int atom, double w) { tres(iar(atom)) += w; };
  // One list holds upper limits up to jupl, lower limits up to jlol, then steric pairs up to jvdw.
  // A limit may cover n atom pairs, which follow each other from k: a weighted term of 0.6 with n
  // = 3 gives 0.1 to each of the six atoms.
  for (int i = 1; i <= jvdw; ++i) {
    const int k = iviol(i);
    const int n = i <= jlol ? inbd(k) : 1;
    const double w = (i <= jupl ? wupl : i <= jlol ? wlol : wvdw) * dterm(i) / (2.0 * n);
    for (int j = k; j < k + n; ++j) {
      share(ia1(j), w);
      share(ia2(j), w);
    }
  }
  for (int m = 1; m <= jaco; ++m) {
    const int h = idviol(m);
    const double w = waco * faco(m) / acoact(h);
    // Only the alternatives with acoon set get a share, so the divisor is acoact and not the
    // number inaco that the loop passes over.
    for (int j = h; j < h + inaco(h); ++j)
      if (acoon(j)) tres(idr(iacod(j))) += w;
  }
  for (int m = 1; m <= jcco; ++m) {
    const int r = icviol(m), n = incco(r);
    const double w = wcco * weicco(r) * cviol(m) * cviol(m) / (2.0 * n);
    for (int j = r; j < r + n; ++j) {
      share(iccoa(1, j), w);
      share(iccoa(2, j), w);
    }
  }
  for (int m = 1; m <= jrdc; ++m) {
    const int r = irviol(m), n = inrdc(r);
    const double w = wrdc * weirdc(r) * rviol(m) * rviol(m) / (2.0 * n);
    for (int j = r; j < r + n; ++j) {
      share(irdca(1, j), w);
      share(irdca(2, j), w);
    }
  }
  for (int m = 1; m <= jcsa; ++m) {
    const int r = iaviol(m);
    const double w = wcsa * weicsa(r) * aviol(m) * aviol(m) / 3.0;
    for (int j = 1; j <= 3; ++j) share(icsaa(j, r), w);
  }
  for (int m = 1; m <= jpcs; ++m) {
    // Each entry names a single atom, so the term is divided by n and not by 2n as for the pairs
    // above.
    const int p = ipviol(m), n = inpcs(p);
    const double w = wpcs * weipcs(p) * pviol(m) * pviol(m) / n;
    for (int j = p; j < p + n; ++j) share(ipcsa(j), w);
  }
  for (int m = 1; m <= jide; ++m) {
    const double w = wide * diviol(m) * diviol(m) / 2.0;
    tres(idr(ided(1, m))) += w;
    tres(idr(ided(2, m))) += w;
  }
  for (int m = 1; m <= jsyd; ++m) {
    const double w = wsyd * syviol(m) * syviol(m) / 4.0;
    for (int j = 1; j <= 4; ++j) share(isyda(j, m), w);
  }
  for (int m = 1; m <= jgyr; ++m) {
    // ngyra holds the running end of each group, so ngyra(0) must exist. With ngyra(1) = 4 and
    // ngyra(2) = 6, group 2 has the pairs 5 and 6, and each of its four atoms gets a quarter.
    const int k = igviol(m), q0 = ngyra(k - 1) + 1, q1 = ngyra(k);
    const double w = wgyr * gyviol(m) * gyviol(m) / (2.0 * (q1 - q0 + 1));
    for (int q = q0; q <= q1; ++q) {
      share(igyra(1, q), w);
      share(igyra(2, q), w);
    }
  }
}

// Must run before the first fcn: it clears the counters, sets up the steric pairs as mode asks and
// makes the arrays for violations and derivatives.
void inifcn(int mode) {
  using namespace korvadata;
  nfcn = nswa = nlvw = 0;
  setlev();
  if (mode == 1) {
    // Any steric atoms get their dynamic pairs, also when no static pair exists.
    if (navdw >= 2) {
      savang();
      gener();
      setlvw();
    }
  } else if (mode == 2) {
    alllvw();
  }
  if (iswap == 0) idmap();

  // A negative count is taken as 0, so that the allocations below get a valid size.
  auto n0 = [](int n) { return n > 0 ? n : 0; };
  const int nac = n0(naco), ncc = n0(ncco), nrd = n0(nrdc), nrt = n0(nrten), ncs = n0(ncsa),
            nts = n0(ntensor), npc = n0(npcs), npt = n0(npten);
  // The violation lists get one place per restraint, enough for the case that every one of them is
  // violated.
  ialo(idviol, nac, 0);
  for (auto* a : {&dviol, &dviopr, &faco, &gaco}) ralo(*a, nac, 0);
  ialo(icviol, ncc, 0);
  for (auto* a : {&cviol, &coscco, &sincco}) ralo(*a, ncc, 0);
  int nk = 0;
  // A coupling counts as having no curve when all three coefficients are practically 0. It brings
  // one warning with the total and is not left out.
  for (int c = 1; c <= ncco; ++c)
    if (std::fabs(ckar(1, c)) < 0.0001 && std::fabs(ckar(2, c)) < 0.0001 &&
        std::fabs(ckar(3, c)) < 0.0001)
      ++nk;
  if (nk > 0) wrnmsg("No Karplus curve defined for " + plural(nk, "coupling") + ".");
  ialo(irviol, nrd, 0);
  ralo(rviol, nrd, 0);
  ralo2(rdce, 3, nrd, 0, 0);
  ralo2(rdcf, 3, nrd, 0, 0);
  ralo3(rtene, 3, 3, nrt, 0, 0, 0);
  ialo(iaviol, ncs, 0);
  ralo(aviol, ncs, 0);
  ralo3(csae, 3, 3, ncs, 0, 0, 0);
  ralo3(csaf, 3, 3, ncs, 0, 0, 0);
  ralo3(tennormals, 3, 3, nts, 0, 0, 0);
  ialo(ipviol, npc, 0);
  ralo(pviol, npc, 0);
  ralo2(pcsd, npt, npc, 0, 0);
  ralo3(pcse, 3, npt, npc, 0, 0, 0);
  ralo3(pcsf, 3, npt, npc, 0, 0, 0);
  ralo3(ptene, 3, 3, npt, 0, 0, 0);

  setswa(mode >= 1 ? 5 : -5);
}

}  // namespace korva
