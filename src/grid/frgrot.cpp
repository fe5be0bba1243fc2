// Rotation of fragment blocks and the partial target function of one search level.
#include "grid/frgrot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/limits.h"
#include "core/korvadata_settings.h"
#include "core/korvadata_terms.h"
#include "grid/griddata.h"
#include "num/lanes.h"

namespace korva {

namespace {

enum { cupl, clol, cvdw };

// The term of a violated check of class c: squared distance d2, bound b0, squared bound b2.
double term(int c, double d2, double b0, double b2) {
  using namespace korvadata;
  const double a = tfasym, o = tfoffs;
  auto power = [c](double v) {
    if (c != cvdw) return v * v;
    double t = 1.0;
    for (int i = 0; i < nvpowr; ++i) t *= v;
    return t;
  };
  switch (modetf) {
    case 1: return power((d2 - b2) / (2.0 * b0));
    case 2: return power(std::sqrt(d2) - b0);
    case 3: {
      const double v = (d2 / b2 - 1.0) / a;
      return (std::sqrt(v * v + 1.0) - 1.0) * a * a / 2.0;
    }
    case 4: {
      const double v = (std::sqrt(d2) / b0 - 1.0) / a;
      return 2.0 * a * a * b2 * (std::sqrt(v * v + 1.0) - 1.0);
    }
    default: {
      const double v = std::sqrt(d2) - b0, v2 = v * v;
      return v2 / (a * a + v2) * (o * v2 / (v2 + 2.0 * o) + a * std::sqrt(a * a + v2));
    }
  }
}

// The matrix of the right-handed rotation by the angle of cosine c and sine s about the
// bond from atom a2 to atom a3.
void rotmat(const double* a2, const double* a3, double c, double s, double m[3][3]) {
  double u[3] = {a3[0] - a2[0], a3[1] - a2[1], a3[2] - a2[2]};
  const double r = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
  for (double& v : u) v /= r;
  const double c1 = 1.0 - c;
  const double w[3][3] = {
      {c + c1 * u[0] * u[0], c1 * u[0] * u[1] - s * u[2], c1 * u[0] * u[2] + s * u[1]},
      {c1 * u[1] * u[0] + s * u[2], c + c1 * u[1] * u[1], c1 * u[1] * u[2] - s * u[0]},
      {c1 * u[2] * u[0] - s * u[1], c1 * u[2] * u[1] + s * u[0], c + c1 * u[2] * u[2]}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[i][j] = w[i][j];
}

// y: atom x turned by m about the point o.
inline void turn(const double m[3][3], const double* o, const double* x, double* y) {
  const double d0 = x[0] - o[0], d1 = x[1] - o[1], d2 = x[2] - o[2];
  for (int i = 0; i < 3; ++i) y[i] = m[i][0] * d0 + m[i][1] * d1 + m[i][2] * d2 + o[i];
}

// Adds to f the weighted term of a violated check of class c: entry e, squared distance d2,
// squared bound b2.
void addtrm(int c, int e, double d2, double b2, double& f) {
  using namespace korvadata;
  const double wc[3] = {wupl, wlol, wvdw};
  const double w = c == cvdw ? wc[c] : weight(e) * wc[c];
  f += w * term(c, d2, bound(e), b2);
}

}  // namespace

void rotat(int p, Array3<double>& xfrag, double phi) {
  using namespace griddata;
  const int t = grd.ifdord(p), nf = grd.nfa;
  const int a2 = grd.ifda(2, t), a3 = grd.ifda(3, t), last = grd.lfda(t);
  const double* x = &xfrag(1, 1, p);
  double* y = &xfrag(1, 1, p - 1);
  if (phi == 0.0) {
    std::copy(x, x + 3 * nf, y);
    return;
  }
  // Atom j (1-based) at x[3 * (j - 1)].
  const double* o = x + 3 * (a3 - 1);
  double m[3][3];
  rotmat(x + 3 * (a2 - 1), o, std::cos(phi), std::sin(phi), m);
  for (int i = 0; i < 3 * a3; ++i) y[i] = x[i];
  for (int j = a3; j < last; ++j) turn(m, o, x + 3 * j, y + 3 * j);
  for (int i = 3 * std::max(last, a3); i < 3 * nf; ++i) y[i] = x[i];
}

void pakchk(const Array<int>& ichk, chkpak& pk) {
  using namespace korvadata;
  ialo(pk.ab, 2 * std::max(nvdw, 1), 0);
  ralo(pk.b2, std::max(nvdw, 1), 0);
  for (int i = 1; i <= nvdw; ++i) {
    const int e = ichk(i);
    const bool ok = e >= 1 && e <= nvdw;
    pk.ab(2 * i - 1) = ok ? 3 * (ia1(e) - 1) : 0;
    pk.ab(2 * i) = ok ? 3 * (ia2(e) - 1) : 0;
    pk.b2(i) = ok ? bound2(e) : 0.0;
  }
}

void tfadd(int k, const Array3<double>& xfrag, int p, const Array<int>& lupl,
           const Array<int>& llol, const Array<int>& lvdw, const Array<int>& ichk,
           const chkpak& pk, double tfcut, double& f) {
  using namespace korvadata;
  const int lim[3][2] = {{lupl(k) + 1, lupl(k - 1)}, {llol(k) + 1, llol(k - 1)},
                         {lvdw(k) + 1, lvdw(k - 1)}};
  if (lim[0][0] > lim[0][1] && lim[1][0] > lim[1][1] && lim[2][0] > lim[2][1]) return;
  // The innermost loop of the search: plain pointers over the laid-out slots (slot i at
  // [i - 1] of b2, its atoms at [2i - 2] and [2i - 1] of ab).
  const double* x = &xfrag(1, 1, p - 1);
  const int* ab = pk.ab.data();
  const double* b2s = pk.b2.data();
  const bool soft = tfcut <= 0.0;
  auto dsq = [&](int i) {
    const double* xa = x + ab[2 * i - 2];
    const double* xb = x + ab[2 * i - 1];
    const double dx = xa[0] - xb[0], dy = xa[1] - xb[1], dz = xa[2] - xb[2];
    return dx * dx + dy * dy + dz * dz;
  };
  for (int c = cupl; c <= cvdw; ++c) {
    const int i0 = lim[c][0], i1 = lim[c][1];
    for (int i = i0; i <= i1; ++i) {
      const double d2 = dsq(i), b2 = b2s[i - 1];
      if (c == cupl ? d2 <= b2 : d2 > b2) continue;
      if (soft) {
        f = nolim;
        return;
      }
      addtrm(c, ichk(i), d2, b2, f);
      if (f > tfcut) return;
    }
  }
}

void setpln(blkpln& pl, const Array2<int>& ifl, const Array<int>& lupl, const Array<int>& llol,
            const Array<int>& lvdw, const Array<int>& ichk, const Array2<double>& dgrid,
            const Array<int>& nval) {
  using namespace korvadata;
  using namespace griddata;
  const int nf = grd.nfa, nd = grd.nfd, nl = grd.nfl;
  auto off = [nf](int j, int b) { return 3 * (j - 1) + 3 * nf * b; };
  auto moves = [](int p, int j) {
    const int t = grd.ifdord(p);
    return j > grd.ifda(3, t) && j <= grd.lfda(t);
  };
  // The atoms of slot i (atom 1 twice for a slot without an entry, as in pakchk).
  auto atoms = [&](int i, int& a, int& b) {
    const int e = ichk(i);
    const bool ok = e >= 1 && e <= nvdw;
    a = ok ? ia1(e) : 1;
    b = ok ? ia2(e) : 1;
  };
  // fn(c, i, a, b) for each slot i of parts c0..c1 of level k (0 upper, 1 lower, 2 steric),
  // in order, with the atoms a, b of the slot.
  auto eachslot = [&](int k, int c0, int c1, auto&& fn) {
    const Array<int>* lim[3] = {&lupl, &llol, &lvdw};
    for (int c = c0; c <= c1; ++c)
      for (int i = (*lim[c])(k) + 1; i <= (*lim[c])(k - 1); ++i) {
        int a, b;
        atoms(i, a, b);
        fn(c, i, a, b);
      }
  };

  // What each block must hold: the atoms of the checks made on it and the bond of its
  // torsion, and whatever the blocks below read.
  alo2l(pl.need, std::max(nf, 1), 0, nd, 1, 1);
  ialo2l(pl.src, std::max(nf, 1), 0, nd, 1, 1);
  for (int q = 0; q <= nd; ++q) {
    for (int j = 1; j <= nf; ++j) pl.need(j, q) = q > 0 && pl.need(j, q - 1);
    if (q >= 1) {
      const int t = grd.ifdord(q);
      pl.need(grd.ifda(2, t), q) = pl.need(grd.ifda(3, t), q) = true;
    }
    for (int k = 1; k <= nl; ++k) {
      if (ifl(1, k) - 1 != q) continue;
      eachslot(k, 0, 2, [&](int, int, int a, int b) { pl.need(a, q) = pl.need(b, q) = true; });
    }
  }
  for (int j = 1; j <= nf; ++j) pl.src(j, nd) = nd;
  for (int q = nd - 1; q >= 0; --q)
    for (int j = 1; j <= nf; ++j)
      pl.src(j, q) = moves(q + 1, j) && pl.need(j, q) ? q : pl.src(j, q + 1);

  // The atoms each position places, and its bond.
  ialol(pl.lmv, 0, nd, 1);
  ialo(pl.mvs, std::max(nf * nd, 1), 1);
  ialo(pl.mvd, std::max(nf * nd, 1), 1);
  ialo2(pl.axo, 2, std::max(nd, 1), 1, 1);
  pl.lmv(0) = 0;
  int n = 0;
  for (int p = 1; p <= nd; ++p) {
    const int t = grd.ifdord(p);
    for (int j = grd.ifda(3, t) + 1; j <= grd.lfda(t); ++j) {
      if (!pl.need(j, p - 1)) continue;
      ++n;
      pl.mvs(n) = off(j, pl.src(j, p));
      pl.mvd(n) = off(j, p - 1);
    }
    pl.lmv(p) = n;
    pl.axo(1, p) = off(grd.ifda(2, t), pl.src(grd.ifda(2, t), p));
    pl.axo(2, p) = off(grd.ifda(3, t), pl.src(grd.ifda(3, t), p));
  }
  const int ns = std::max(srch.ngstep, 1);
  ralo2(pl.cs, ns, std::max(nd, 1), 1, 1);
  ralo2(pl.sn, ns, std::max(nd, 1), 1, 1);
  for (int t = 1; t <= nd; ++t)
    for (int k = 1; k <= nval(t); ++k) {
      pl.cs(k, t) = std::cos(dgrid(k, t));
      pl.sn(k, t) = std::sin(dgrid(k, t));
    }

  // The checks of each level, by moved atom; ichk for tfadd with the offsets of each
  // level's block.
  const int nv = std::max(nvdw, 1), nslot = nvdw + 4 * nf * nl + 2;
  ialol(pl.lgr, 0, nl, 1);
  ialol(pl.lgn, 0, nl, 1);
  ialo(pl.grp, 5 * std::max(nf * nl, 1), 1);
  for (Array<double>* a : {&pl.bx, &pl.by, &pl.bz, &pl.b2}) ralo(*a, nslot, 1);
  ialo(pl.fo, nslot, 1);
  ialo(pl.glast, std::max(nl, 1), 1);
  pl.glast.fill(0);
  ialo(pl.gen, std::max(nl, 1), 1);
  pl.gen.fill(1);
  ialo(pl.gna, nv, 1);
  ialo(pl.gnb, nv, 1);
  ralo(pl.gnb2, nv, 1);
  lalo(pl.gnu, nv, 1);
  ialo(pl.pk.ab, 2 * nv, 1);
  ralo(pl.pk.b2, nv, 1);
  pl.pk.ab.fill(0);
  pl.pk.b2.fill(0.0);
  pl.lgr(0) = pl.lgn(0) = 0;
  int ng = 0, nn = 0, slot = 0;
  // A slot that always passes, the upper limit infinite, the lower one below zero, on the
  // atom of the slot before it.
  auto pad = [&](bool upper) {
    pl.fo(slot + 1) = pl.fo(slot);
    pl.b2(slot + 1) = upper ? std::numeric_limits<double>::infinity()
                            : -std::numeric_limits<double>::infinity();
    ++slot;
  };
  for (int k = 1; k <= nl; ++k) {
    const int q = ifl(1, k) - 1;
    auto inloop = [&](int j) {
      for (int p = ifl(1, k); p <= ifl(2, k); ++p)
        if (moves(p, j)) return true;
      return false;
    };
    eachslot(k, 0, 2, [&](int c, int i, int a, int b) {
      pl.pk.ab(2 * i - 1) = off(a, pl.src(a, q) - q);
      pl.pk.ab(2 * i) = off(b, pl.src(b, q) - q);
      pl.pk.b2(i) = ichk(i) >= 1 && ichk(i) <= nvdw ? bound2(ichk(i)) : 0.0;
      if (inloop(a) != inloop(b)) return;
      ++nn;
      pl.gna(nn) = off(a, pl.src(a, q));
      pl.gnb(nn) = off(b, pl.src(b, q));
      pl.gnb2(nn) = pl.pk.b2(i);
      pl.gnu(nn) = c == 0;
    });
    for (int j = 1; j <= nf; ++j) {
      if (!inloop(j)) continue;
      const int g0 = slot;
      int bnd[2] = {0, 0};
      for (int h = 0; h < 2; ++h) {
        eachslot(k, h == 0 ? 0 : 1, h == 0 ? 0 : 2, [&](int, int i, int a, int b) {
          if (inloop(a) == inloop(b) || (a != j && b != j)) return;
          const int o = a == j ? b : a;
          pl.fo(slot + 1) = off(o, pl.src(o, q));
          pl.b2(slot + 1) = pl.pk.b2(i);
          ++slot;
        });
        if ((slot - g0) % 2 != 0) pad(h == 0);
        bnd[h] = slot;
      }
      if (slot == g0) continue;
      ++ng;
      pl.grp(5 * ng - 4) = off(j, pl.src(j, q));
      pl.grp(5 * ng - 3) = g0;
      pl.grp(5 * ng - 2) = bnd[0];
      pl.grp(5 * ng - 1) = bnd[1];
      pl.grp(5 * ng) = 0;
    }
    pl.lgr(k) = ng;
    pl.lgn(k) = nn;
  }
}

void rotpln(int p, int s, const blkpln& pl, const Array2<double>& dgrid, Array3<double>& xfrag) {
  const int t = griddata::grd.ifdord(p), m0 = pl.lmv(p - 1), m1 = pl.lmv(p);
  double* x = xfrag.data();
  const int* rs = pl.mvs.data();
  const int* rd = pl.mvd.data();
  if (dgrid(s, t) == 0.0) {
    for (int i = m0; i < m1; ++i) {
      const double* a = x + rs[i];
      double* b = x + rd[i];
      b[0] = a[0];
      b[1] = a[1];
      b[2] = a[2];
    }
    return;
  }
  const double* o = x + pl.axo(2, p);
  double m[3][3];
  rotmat(x + pl.axo(1, p), o, pl.cs(s, t), pl.sn(s, t), m);
  // turn, with rows 1 and 2 of m in the two lanes.
  const v2d c0 = {m[0][0], m[1][0]}, c1 = {m[0][1], m[1][1]}, c2 = {m[0][2], m[1][2]};
  const v2d o01 = {o[0], o[1]};
  for (int i = m0; i < m1; ++i) {
    const double* a = x + rs[i];
    double* b = x + rd[i];
    const double d0 = a[0] - o[0], d1 = a[1] - o[1], d2 = a[2] - o[2];
    const v2d y = c0 * d0 + c1 * d1 + c2 * d2 + o01;
    store2(b, y);
    b[2] = m[2][0] * d0 + m[2][1] * d1 + m[2][2] * d2 + o[2];
  }
}

void movpln(int k, blkpln& pl) {
  if (++pl.gen(k) < std::numeric_limits<int>::max()) return;
  pl.gen(k) = 1;
  for (int g = pl.lgr(k - 1) + 1; g <= pl.lgr(k); ++g) pl.grp(5 * g) = 0;
}

bool chkpln(int k, blkpln& pl, const Array3<double>& xfrag) {
  const double* x = xfrag.data();
  double *bx = pl.bx.data(), *by = pl.by.data(), *bz = pl.bz.data();
  const double* b2 = pl.b2.data();
  const int g0 = pl.lgr(k - 1), ng = pl.lgr(k) - g0;
  const int gen = pl.gen(k);
  const int* fo = pl.fo.data();
  int* gp = pl.grp.data() + 5 * g0;  // group g0 + 1 + h at gp[5 h]
  // From the group that found the last violation on: the next conformation is close.
  for (int h = 0, g = pl.glast(k); h < ng; ++h, g = g + 1 == ng ? 0 : g + 1) {
    int* e = gp + 5 * g;
    const int i0 = e[1], i1 = e[2], i2 = e[3];
    if (e[4] != gen) {
      // The other atoms, in place since the loops outside last moved.
      for (int i = i0; i < i2; ++i) {
        const double* b = x + fo[i];
        bx[i] = b[0];
        by[i] = b[1];
        bz[i] = b[2];
      }
      e[4] = gen;
    }
    const double* a = x + e[0];
    const v2d xa = {a[0], a[0]}, ya = {a[1], a[1]}, za = {a[2], a[2]};
    // ok: all bits set in a lane while every check of the lane passes.
    v2m ok = {-1, -1};
    for (int i = i0; i < i1; i += 2) {
      const v2d dx = load2(bx + i) - xa, dy = load2(by + i) - ya, dz = load2(bz + i) - za;
      ok &= dx * dx + dy * dy + dz * dz <= load2(b2 + i);
    }
    for (int i = i1; i < i2; i += 2) {
      const v2d dx = load2(bx + i) - xa, dy = load2(by + i) - ya, dz = load2(bz + i) - za;
      ok &= dx * dx + dy * dy + dz * dz > load2(b2 + i);
    }
    if ((ok[0] & ok[1]) != -1) {
      pl.glast(k) = g;
      return true;
    }
  }
  for (int i = pl.lgn(k - 1) + 1; i <= pl.lgn(k); ++i) {
    const double* a = x + pl.gna(i);
    const double* b = x + pl.gnb(i);
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    const double d2 = dx * dx + dy * dy + dz * dz;
    if (pl.gnu(i) ? !(d2 <= pl.gnb2(i)) : !(d2 > pl.gnb2(i))) return true;
  }
  return false;
}

}  // namespace korva
