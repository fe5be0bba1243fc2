// Violations of the angle, coupling, shift, multimer and shape restraints.
#include "calc/violoth.h"

#include <algorithm>
#include <cmath>

#include "base/limits.h"
#include "base/msg.h"
#include "core/korvadata_molecule.h"
#include "core/korvadata_restraints.h"
#include "core/korvadata_settings.h"
#include "core/korvadata_structures.h"
#include "core/korvadata_terms.h"
#include "molecule/geom.h"

namespace korva {

namespace {

constexpr double pi = 3.141592653589793;
constexpr double twopi = 6.283185307179586;
constexpr double twelvepi = 37.69911184307752;

// An angle reduced to 0 .. 2 pi.
inline double mod2pi(double a) {
  double r = std::fmod(a, twopi);
  if (r < 0.0) r += twopi;
  return r;
}

// The arc between two angles of 0 .. 2 pi, at most pi.
inline double arc(double a, double b) {
  const double d = std::fabs(a - b);
  return d > pi ? twopi - d : d;
}

inline const double* xyz(int a) { return &korvadata::coo(1, a); }

inline double dist2(const double* p, const double* q) {
  const double dx = p[0] - q[0], dy = p[1] - q[1], dz = p[2] - q[2];
  return dx * dx + dy * dy + dz * dz;
}

}  // namespace

bool acoon(int i) { return korvadata::iactyp(i) <= korvadata::nactyp; }

int acoact(int h) {
  int k = 0;
  for (int j = h; j < h + korvadata::inaco(h); ++j) k += acoon(j) ? 1 : 0;
  return k;
}

void violaco() {
  using namespace korvadata;
  jaco = 0;
  if (waco <= 0.0 || naco < 1) return;
  // One pass in order: a group is listed at its first line by its first violated
  // alternative and taken off again by any satisfied one.
  int grp = 0, state = 0;  // the group being read; 0 open, 1 listed, -1 satisfied
  for (int i = 1; i <= naco; ++i) {
    const int h = inaco(i) > 0 ? i : i + inaco(i);
    if (h != grp) grp = h, state = 0;
    if (!acoon(i)) continue;
    const double phi = mod2pi(dval(iacod(i)));
    const double lo = aco(1, i), hi = aco(2, i);
    const bool ok = lo <= hi ? lo <= phi && phi <= hi : phi >= lo || phi <= hi;
    if (ok) {
      if (state == 1) --jaco;
      state = -1;
      continue;
    }
    const double dlo = arc(lo, phi), dhi = arc(hi, phi);
    // Half-way between the bounds counts as below the lower one.
    dviol(i) = dhi < dlo ? dhi : -dlo;
    const double w = acowid(i) * dviol(i);
    dviopr(i) = w * w;
    if (state == 0) idviol(++jaco) = h, state = 1;
  }
  // The group's term: the geometric mean of its alternatives' terms, each flattening to
  // zero slope in the middle of its forbidden range. The exponent is single precision.
  for (int m = 1; m <= jaco; ++m) {
    const int h = idviol(m);
    double p = 1.0;
    int k = 0;
    for (int j = h; j < h + inaco(h); ++j) {
      if (!acoon(j)) continue;
      gaco(j) = weiaco(j) * dviol(j) * dviol(j) * (1.0 - dviopr(j) / 2.0);
      p *= gaco(j);
      ++k;
    }
    faco(m) = k == 1 ? p : std::pow(p, static_cast<double>(1.0f / static_cast<float>(k)));
  }
}

void violcco() {
  using namespace korvadata;
  jcco = 0;
  if (wcco <= 0.0 || ncco <= 0) return;
  // Backwards, so that a group's further lines are summed when its first line closes it.
  double sum = 0.0;
  for (int i = ncco; i >= 1; --i) {
    const int a1 = ias(iccoa(1, i)), a2 = ias(iccoa(2, i));
    // An atom of the base has no torsion axis; the base's own column keeps the index valid.
    const int u = std::max(iaunit(a2), 0);
    const double t = tor(xyz(a1), xyz(ida(2, u)), xyz(ida(3, u)), xyz(a2));
    const double c = std::cos(t);
    coscco(i) = c;
    sincco(i) = std::sin(t);
    sum += ckar(1, i) + ckar(2, i) * c + ckar(3, i) * c * c;
    if (incco(i) < 0) continue;
    const double dev = sum / incco(i) - cco(i);
    const double e = std::fabs(dev) - tolcco(i);
    sum = 0.0;
    if (e <= 0.0) continue;
    icviol(++jcco) = i;
    cviol(jcco) = dev >= 0.0 ? e : -e;
  }
}

void violpcs() {
  using namespace korvadata;
  jpcs = 0;
  if (npcs <= 0 || wpcs <= 0.0) return;
  // Kept coordinates (a structure read with atoms missing) may lack a tensor's atoms: an
  // error of the statement that evaluates them, with no shift term.
  for (int t = 1; t <= npten; ++t)
    for (int j = 1; j <= 4; ++j) {
      const int a = iptena(j, t);
      if (a < 1 || a > na || coo(1, a) == undefx)
        return errmsg("Missing tensor coordinates for pseudocontact shift calculation.");
    }
  for (int t = 1; t <= npten; ++t) {
    const double* o = xyz(iptena(4, t));
    for (int j = 1; j <= 3; ++j) {
      const double* p = xyz(iptena(j, t));
      const double d = std::sqrt(dist2(p, o));
      for (int c = 1; c <= 3; ++c) ptene(c, j, t) = (p[c - 1] - o[c - 1]) / d;
    }
  }
  // Backwards over the lines, each line's shift summed over the tensors of its sample in
  // tensor order, so that a group's further lines are summed when its first line closes it.
  double sum = 0.0;
  for (int p = npcs; p >= 1; --p) {
    const double* x = xyz(ias(ipcsa(p)));
    double sp = 0.0;
    for (int t = 1; t <= npten; ++t) {
      if (ipcst(p) != ipgrp(t)) continue;
      const double* o = xyz(iptena(4, t));
      const double r[3] = {x[0] - o[0], x[1] - o[1], x[2] - o[2]};
      const double d2 = r[0] * r[0] + r[1] * r[1] + r[2] * r[2], d = std::sqrt(d2);
      pcsd(t, p) = 1.0 / d2;
      double f[3];
      for (int c = 1; c <= 3; ++c) pcse(c, t, p) = r[c - 1] / d;
      for (int k = 1; k <= 3; ++k) {
        f[k - 1] = pcse(1, t, p) * ptene(1, k, t) + pcse(2, t, p) * ptene(2, k, t) +
                   pcse(3, t, p) * ptene(3, k, t);
        pcsf(k, t, p) = f[k - 1];
      }
      const double rho = pcsrho(t);
      sp += pcsmag(t) / (d2 * d) *
            ((3.0 * f[2] * f[2] - 1.0) + 1.5 * rho * (f[0] * f[0] - f[1] * f[1]));
    }
    sum += sp;
    if (inpcs(p) < 0) continue;
    const double dev = sum / (inpcs(p) * twelvepi) - pcs(p);
    const double e = std::fabs(dev) - tolpcs(p);
    sum = 0.0;
    if (e <= 0.0) continue;
    ++jpcs;
    ipviol(jpcs) = p;
    pviol(jpcs) = dev >= 0.0 ? e : -e;
  }
}

void violide() {
  using namespace korvadata;
  jide = 0;
  if (nide < 1 || wide <= 0.0) return;
  if (!diviol.allocated() || diviol.ubound() < nide) ralo(diviol, nide, 0);
  for (int k = 1; k <= nide; ++k) {
    double d = mod2pi(dval(ided(1, k))) - mod2pi(dval(ided(2, k)));
    if (std::fabs(d) > pi) d += d >= 0.0 ? -twopi : twopi;
    diviol(k) = d;
  }
  jide = nide;
}

void violsyd() {
  using namespace korvadata;
  jsyd = 0;
  if (nsyd < 1 || wsyd <= 0.0) return;
  if (!syviol.allocated() || syviol.ubound() < nsyd) ralo(syviol, nsyd, 0);
  if (!dsyd.allocated() || dsyd.ubound(2) < nsyd) ralo2(dsyd, 2, nsyd, 0, 0);
  for (int k = 1; k <= nsyd; ++k) {
    const double d1 = std::sqrt(dist2(xyz(isyda(1, k)), xyz(isyda(2, k))));
    const double d2 = std::sqrt(dist2(xyz(isyda(3, k)), xyz(isyda(4, k))));
    dsyd(1, k) = d1;
    dsyd(2, k) = d2;
    syviol(k) = d1 - d2;
  }
  jsyd = nsyd;
}

void violgyr() {
  using namespace korvadata;
  jgyr = jgyra = 0;
  if (ngyr < 1 || wgyr <= 0.0) return;
  for (int q = 1; q <= ngyra(ngyr); ++q) dgyr(q) = dist2(xyz(igyra(1, q)), xyz(igyra(2, q)));
  for (int k = 1; k <= ngyr; ++k) {
    const int np = ngyra(k) - ngyra(k - 1), n = nagyr(k) - nagyr(k - 1);
    double s = 0.0;
    for (int q = ngyra(k - 1) + 1; q <= ngyra(k); ++q) s += dgyr(q);
    // The radius of gyration estimated from the sampled pairs: the mean squared pair
    // distance is 2 n / (n - 1) times the squared radius.
    const double g = std::sqrt((n - 1) / 2.0 * s / (static_cast<double>(n) * np));
    const double lo = gyr(1, k), hi = gyr(2, k);
    double v;
    if (g < lo)
      v = g - lo;
    else if (g > hi)
      v = g - hi;
    else
      continue;
    ++jgyr;
    igviol(jgyr) = k;
    gyviol(jgyr) = v;
    jgyra = std::max(jgyra, np);
  }
}

void violacs() {
  using namespace korvadata;
  jacs = jacsa = 0;
  if (nacs < 1 || wacs <= 0.0) return;
  for (int r = 1; r <= nacs; ++r) {
    const int q0 = nacsa(r - 1) + 1, q1 = nacsa(r), m = q1 - q0 + 1;
    if (m < 1) continue;  // the set-up makes none without pairs
    const double* c = xyz(iacsa(1, q0));
    double s = 0.0;
    for (int q = q0; q <= q1; ++q) {
      dacs(q) = 1.0 / dist2(c, xyz(iacsa(2, q)));
      s += dacs(q);
    }
    const double v = 1.0 / std::sqrt(s / m);
    const double lo = acs(1, r), hi = acs(2, r);
    double e;
    if (v < lo)
      e = v - lo;
    else if (v > hi)
      e = v - hi;
    else
      continue;
    ++jacs;
    isviol(jacs) = r;
    acviol(jacs) = e;
    jacsa = std::max(jacsa, m);
  }
}

}  // namespace korva
