// Chemical shift consolidation: observations per atom, their density and clusters, the
// comparison with the reference shift list, strong atoms, the application to shift list 1,
// the shift-entry list and the report.
#include "nmr/consol.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "base/limits.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "base/printarg.h"
#include "base/text.h"
#include "core/descr.h"
#include "core/korvadata.h"
#include "molecule/expand.h"
#include "nmr/shiftchk.h"
#include "nmr/shifts.h"
#include "num/sort.h"

namespace korva {

namespace {

using namespace korvadata;

// Beyond this many tolerances a Gaussian term exp(-z^2 / 2) underflows to exactly 0 in
// double precision (z^2 / 2 above 745.2), so sums over the values of a window give the
// full sums.
constexpr double zcut = 38.7;
constexpr double devmax = 990.0;  // a deviation this large or larger stands for none
constexpr double inf = std::numeric_limits<double>::infinity();

// A shift or position that is a value: the no-shift marker and the empty peak position are
// not (readers take magnitudes above shfmax as missing).
bool isval(double x) { return std::abs(x) <= shfmax; }

// The working state of one call, indexed from 1.
struct cns {
  Array<double> tol{"tol"};    // per atom
  Array<int> part{"part"};     // pair partner
  Array<int> lnum{"lnum"};     // list number: the first positive entry number met
  Array<double> ext{"ext"};    // extent
  Array<double> ref{"ref"};    // reference used; nolim none
  Array<bool> acc{"acc"};      // reference accounted for
  Array<double> share{"share"};
  Array<bool> strong{"strong"};
  // Value list: values, weights and atoms; atom a holds first(a)..first(a + 1) - 1.
  int nv = 0;
  Array<int> first{"first"};
  Array<double> vv{"vv"}, ww{"ww"};
  Array<int> va{"va"};
  // Ambiguous list, by the same scheme.
  int nav = 0;
  Array<int> afirst{"afirst"};
  Array<double> av{"av"}, aw{"aw"};
  // Clusters: atom a holds cfirst(a)..cfirst(a + 1) - 1, in order of acceptance.
  int nc = 0;
  Array<int> cfirst{"cfirst"};
  Array<double> cen{"cen"}, con{"con"}, dev{"dev"};

  int nval(int a) const { return first(a + 1) - first(a); }
  int ncl(int a) const { return cfirst(a + 1) - cfirst(a); }
  double dev1(int a) const { return ncl(a) > 0 ? dev(cfirst(a)) : nolim; }
};

void addval(cns& c, double v, double w, int a) {
  ++c.nv;
  if (c.vv.size() < c.nv) {
    ralo(c.vv, c.nv, 10000);
    ralo(c.ww, c.nv, 10000);
    ialo(c.va, c.nv, 10000);
  }
  c.vv(c.nv) = v;
  c.ww(c.nv) = w;
  c.va(c.nv) = a;
}

void addamb(cns& c, double v, double w) {
  ++c.nav;
  if (c.av.size() < c.nav) {
    ralo(c.av, c.nav, 10000);
    ralo(c.aw, c.nav, 10000);
  }
  c.av(c.nav) = v;
  c.aw(c.nav) = w;
}

// Sorts the n values from position lo ascending, their weights alike.
void sortseg(cns& c, int lo, int n, Array<int>& idx, Array<double>& tmp) {
  if (n < 2) return;
  ialo(idx, n, 1000);
  ralo(tmp, n, 1000);
  rsort(c.vv.ptr(lo), idx.data(), n, false);
  for (int k = 1; k <= n; ++k) tmp(k) = c.ww(lo + idx(k) - 1);
  for (int k = 1; k <= n; ++k) c.ww(lo + k - 1) = tmp(k);
}

bool present(int a, int l) { return iprot(a, l) > 0 && isval(shift(a, l)); }

// Consolidate mode: the shifts of atom i in every shift list.
void colsft(cns& c, int i, int nl) {
  const int p = c.part(i);
  for (int l = 1; l <= nl; ++l) {
    if (c.lnum(i) == 0 && iprot(i, l) > 0) c.lnum(i) = iprot(i, l);
    const bool pi = present(i, l);
    if (p == 0) {
      if (pi) addval(c, shift(i, l), 1.0, i);
    } else if (i < p) {
      const bool pp = present(p, l);
      if (pi && pp)
        addval(c, std::min(shift(i, l), shift(p, l)), 1.0, i);
      else if (pi)
        addamb(c, shift(i, l), 1.0);
      else if (pp)
        addamb(c, shift(p, l), 1.0);
    } else if (pi && present(p, l)) {
      addval(c, std::max(shift(i, l), shift(p, l)), 1.0, i);
    }
  }
}

// The peak rows of the assign mode as lists of occurrences: per atom the (row, dimension)
// pairs of the qualifying rows in which it stands, and per (list, dimension, atom) the rows
// with every dimension assigned in which it stands there, both in row order.
struct occ {
  Array<int> ofirst{"ofirst"}, orow{"orow"}, odim{"odim"};
  Array<int> tfirst{"tfirst"}, trow{"trow"};
};

int rowdim(int k) {
  const int l = ipkl(k);
  if (l < 1 || l > npkl || l > ndim.ubound()) return 0;
  return std::clamp(ndim(l), 0, 8);
}

bool fullass(int k, int nd) {
  for (int d = 1; d <= nd; ++d)
    if (ipa(d, k) <= 0) return false;
  return nd > 0;
}

int tkey(int l, int d, int a) { return ((l - 1) * 4 + d - 1) * na + a; }

// Counting sort of the entries produced by each(k, emit) into the buckets 1..nb.
template <class F>
void bucket(int nb, Array<int>& fst, Array<int>& row, Array<int>* dim, F each) {
  ialo(fst, nb + 1, 0);
  fst.fill(0);
  int n = 0;
  for (int k = 1; k <= npeaks; ++k)
    each(k, [&](int b, int) {
      ++fst(b);
      ++n;
    });
  int s = 1;
  for (int b = 1; b <= nb; ++b) {
    const int m = fst(b);
    fst(b) = s;
    s += m;
  }
  fst(nb + 1) = s;
  ialo(row, std::max(n, 1), 0);
  if (dim) ialo(*dim, std::max(n, 1), 0);
  Array<int> next{"next"};
  ialo(next, nb, 0);
  for (int b = 1; b <= nb; ++b) next(b) = fst(b);
  for (int k = 1; k <= npeaks; ++k)
    each(k, [&](int b, int d) {
      const int e = next(b)++;
      row(e) = k;
      if (dim) (*dim)(e) = d;
    });
}

void mkocc(occ& o) {
  bucket(na, o.ofirst, o.orow, &o.odim, [](int k, auto emit) {
    const int nd = rowdim(k);
    if (!psel(k) || !fullass(k, nd) || ipa(1, k) == ipa(2, k)) return;
    for (int d = 1; d <= std::min(nd, 4); ++d) {
      const int a = dimatm(k, d);
      if (a > 0) emit(a, d);
    }
  });
  bucket(npkl * 4 * na, o.tfirst, o.trow, nullptr, [](int k, auto emit) {
    const int nd = rowdim(k);
    if (!fullass(k, nd)) return;
    for (int d = 1; d <= std::min(nd, 4); ++d) {
      const int a = dimatm(k, d);
      if (a > 0) emit(tkey(ipkl(k), d, a), d);
    }
  });
}

// Assign mode: the positions of atom i in the qualifying peak rows. With a pair partner p,
// a twin row of the same list holds p in the same dimension and the same atom, or its
// partner, in the other proton dimension; the last twin found counts.
void colpik(cns& c, const occ& o, int i) {
  const int p = c.part(i);
  for (int e = o.ofirst(i); e < o.ofirst(i + 1); ++e) {
    const int k = o.orow(e), d = o.odim(e), l = ipkl(k);
    if (c.lnum(i) == 0 && l <= iprot.extent(2) && iprot(i, l) > 0) c.lnum(i) = iprot(i, l);
    const double x = ppm(d, k);
    if (!isval(x)) continue;
    if (p == 0) {
      addval(c, x, qf(k), i);
      continue;
    }
    const int od = d == 1 || d == 4 ? 2 : 1;
    const int oa = ipa(od, k), op = oa <= na ? c.part(oa) : 0;
    int twin = 0;
    const int b = tkey(l, d, p);
    for (int t = o.tfirst(b); t < o.tfirst(b + 1); ++t) {
      const int k2 = o.trow(t), o2 = ipa(od, k2);
      if ((o2 == oa || (op > 0 && o2 == op)) && isval(ppm(d, k2))) twin = k2;
    }
    if (twin == 0) {
      addamb(c, x, qf(k));
    } else {
      const double y = ppm(d, twin);
      addval(c, p > i ? std::min(x, y) : std::max(x, y), qf(k), i);
    }
  }
}

// Step 5 and 6: the ambiguous values join the value list, given to one atom of their pair,
// and the list is regrouped by atom.
void regrp(cns& c) {
  Array<int> idx{"idx"};
  Array<double> tmp{"tmp"};
  if (c.nav == 0) return;  // collected atom by atom: grouped and sorted already
  {
    for (int i = 1; i <= na; ++i) {
      const int p = c.part(i);
      if (p == 0) continue;
      for (int e = c.afirst(i); e < c.afirst(i + 1); ++e) {
        const double v = c.av(e);
        int to = i;
        if (c.nval(i) > 0 && c.nval(p) > 0) {
          const int a = std::min(i, p), b = std::max(i, p);
          const double d1 = v - c.vv(c.first(a + 1) - 1), d2 = v - c.vv(c.first(b));
          to = std::min(d1, d2) < 0.0 || std::abs(d1) <= std::abs(d2) ? a : b;
        }
        addval(c, v, c.aw(e), to);
      }
    }
    ialo(idx, c.nv, 0);
    ralo(tmp, c.nv, 0);
    isort(c.va.data(), idx.data(), c.nv, false);
    for (int k = 1; k <= c.nv; ++k) tmp(k) = c.vv(idx(k));
    for (int k = 1; k <= c.nv; ++k) c.vv(k) = tmp(k);
    for (int k = 1; k <= c.nv; ++k) tmp(k) = c.ww(idx(k));
    for (int k = 1; k <= c.nv; ++k) c.ww(k) = tmp(k);
  }
  int e = 1;
  for (int i = 1; i <= na; ++i) {
    c.first(i) = e;
    while (e <= c.nv && c.va(e) == i) ++e;
    sortseg(c, c.first(i), e - c.first(i), idx, tmp);
  }
  c.first(na + 1) = c.nv + 1;
}

void setdev(cns& c, int i) {
  for (int k = c.cfirst(i); k < c.cfirst(i + 1); ++k) c.dev(k) = c.ref(i) - c.cen(k);
}

bool anydev(const cns& c, int i) {
  for (int k = c.cfirst(i); k < c.cfirst(i + 1); ++k)
    if (std::abs(c.dev(k)) < devmax) return true;
  return false;
}

bool hasref(int a) {
  return a >= 1 && iprotr.allocated() && a <= iprotr.extent(1) && iprotr.extent(2) >= 1 &&
         iprotr(a, 1) > 0 && isval(shiftr(a, 1));
}

// Steps 8 and 9: the reference of each atom, its own or that of its pseudo atom (or of
// that one's pseudo atom), and the exchange of the references of a pair that fit the
// clusters better the other way round.
void refset(cns& c) {
  c.ref.fill(nolim);
  c.acc.fill(false);
  for (int k = 1; k <= c.nc; ++k) c.dev(k) = nolim;
  for (int i = 1; i <= na; ++i) {
    const int q = iaq(i), q2 = q > 0 ? iaq(q) : 0;
    const int from = hasref(i) ? i : hasref(q) ? q : hasref(q2) ? q2 : 0;
    if (from == 0) continue;
    c.ref(i) = shiftr(from, 1);
    setdev(c, i);
    // A member without a cluster does not account for its pseudo atom's reference.
    if (anydev(c, i)) c.acc(from) = true;
  }
  for (int i = 1; i <= na; ++i) {
    const int p = c.part(i);
    if (p <= i) continue;
    const double di = std::abs(c.dev1(i)), dp = std::abs(c.dev1(p));
    if (!(di < devmax || dp < devmax)) continue;
    const double t = c.tol(i);
    const int direct = (di < t ? 1 : 0) + (dp < t ? 1 : 0);
    const double si = c.ncl(i) > 0 ? std::abs(c.ref(p) - c.cen(c.cfirst(i))) : inf;
    const double sp = c.ncl(p) > 0 ? std::abs(c.ref(i) - c.cen(c.cfirst(p))) : inf;
    const int swapped = (si < t ? 1 : 0) + (sp < t ? 1 : 0);
    if (swapped > direct || (swapped == direct && std::min(di, dp) > std::min(si, sp))) {
      std::swap(c.ref(i), c.ref(p));
      setdev(c, i);
      setdev(c, p);
    }
  }
}

// Steps 11 to 14: the strong atoms. A negative extent becomes the derived cut-off.
void strset(cns& c, const Array<bool>& sel, double& extent, double concentration, int group,
            int neighbors, bool heavy) {
  for (int i = 1; i <= na; ++i)
    c.strong(i) = sel(i) && c.ncl(i) > 0 && c.con(c.cfirst(i)) >= concentration &&
                  c.ext(i) >= extent;
  bool none = false;
  if (extent < 0.0) {
    double sum = 0.0;
    int n = 0;
    for (int i = 1; i <= na; ++i)
      if (c.strong(i)) sum += c.ext(i), ++n;
    // No atom passes: none is strong, and there is no mean to scale.
    none = n == 0;
    extent = none ? 0.0 : -extent * sum / n;
    for (int i = 1; i <= na; ++i) c.strong(i) = c.strong(i) && c.ext(i) >= extent;
  }
  putlin(2, "Cutoff for extent           : " + realf(extent, 0, 2));
  if (none) wrnmsg("No atom passes the concentration test for the extent cutoff.");

  Array<int> nsr{"nsr"}, nst{"nst"};
  ialo(nsr, nr + 1, 0);
  ialo(nst, nr + 1, 0);
  nsr.fill(0);
  nst.fill(0);
  for (int i = 1; i <= na; ++i) {
    const int r = iar(i);
    if (r < 1 || r > nr) continue;
    nsr(r) += sel(i) ? 1 : 0;
    nst(r) += c.strong(i) ? 1 : 0;
  }
  auto nbsum = [](const Array<int>& a, int r) {
    return (r > 1 ? a(r - 1) : 0) + (r < nr ? a(r + 1) : 0);
  };

  if (heavy) {
    Array<bool> hs{"hs"};
    lalo(hs, na, 0);
    hs.fill(false);
    for (int i = 1; i <= na; ++i)
      if (c.strong(i) && iael(i) <= 1 && iah(i) >= 1 && iah(i) <= na) hs(iah(i)) = true;
    for (int i = 1; i <= na; ++i)
      if (iael(i) > 1) c.strong(i) = c.strong(i) && hs(i);
    // A proton or pseudo atom without a heavy atom has none to agree with and stays.
    for (int i = 1; i <= na; ++i)
      if (iael(i) <= 1 && iah(i) >= 1 && iah(i) <= na)
        c.strong(i) = c.strong(i) && c.strong(iah(i));
  }

  for (int i = 1; i <= na; ++i) {
    const int r = iar(i);
    if (!c.strong(i) || r < 1 || r > nr) continue;
    c.strong(i) = nst(r) >= std::min(group, nsr(r)) &&
                  nbsum(nst, r) >= std::min(neighbors, nbsum(nsr, r));
  }
}

// Step 15.
void applyc(cns& c, bool apply, bool applyall, bool add) {
  if (!apply && !applyall) return;
  for (int i = 1; i <= na; ++i) {
    if ((apply && c.strong(i)) || (applyall && c.ncl(i) > 0)) {
      shift(i, 1) = c.cen(c.cfirst(i));
      // An atom whose values came from its partner's entries only has no entry number of
      // its own: it takes its index, so that the shift written counts as present.
      iprot(i, 1) = c.lnum(i) > 0 ? c.lnum(i) : i;
      dshift(i, 1) = c.strong(i) ? 0.0 : 0.01;
    } else if (!add) {
      shift(i, 1) = noshft;
      iprot(i, 1) = noprot;
      dshift(i, 1) = 0.0;
    }
  }
}

// Step 16.
void cuset(const cns& c) {
  int n = 0;
  for (int i = 1; i <= na; ++i) n += c.strong(i) ? std::min(c.ncl(i), 1) : c.ncl(i);
  ialo(iacu, n, 0);
  ralo(cu, n, 0);
  ralo(dcu, n, 0);
  ncu = 0;
  for (int i = 1; i <= na; ++i) {
    const int m = c.strong(i) ? std::min(c.ncl(i), 1) : c.ncl(i);
    for (int k = c.cfirst(i); k < c.cfirst(i) + m; ++k) {
      ++ncu;
      iacu(ncu) = i;
      cu(ncu) = c.cen(k);
      dcu(ncu) = 0.0;
    }
  }
}

// The neighbour whose reference lies nearest the centre x of a cluster of atom i, within
// its tolerance, in the residues up to near away; the search stops at the first distance
// that yields one. 0 when none.
int nbsrch(const cns& c, int i, double x, int near) {
  const int r = iar(i);
  double best = inf;
  int nb = 0;
  for (int k = 0; k <= near; ++k) {
    const int r1 = std::max(1, r - k), r2 = std::min(nr, r + k);
    for (int a = ifira(r1); a < ifira(r2 + 1); ++a) {
      const double d = std::abs(c.ref(a) - x);
      if (d < best && d <= c.tol(i)) best = d, nb = a;
    }
    if (nb > 0 || (r1 == 1 && r2 == nr)) break;
  }
  return nb;
}

std::string f83(double x) {
  std::string s = fmtf(x, 8, 3);
  return s == "  -0.000" ? "   0.000" : s;
}

void report(const cns& c, const Array<bool>& sel, int near, int ambiguity) {
  putlin(3, "@/Atom  Residue      Ref   Shift     Dev  Extent " + strp(" inside") +
                strp("   inref"));
  // Counters per class: [0] strong atoms, [1] the others.
  int ident[2] = {0, 0}, diff[2] = {0, 0}, nonnb[2] = {0, 0}, incomp[2] = {0, 0};
  int addl[2] = {0, 0}, assd[2] = {0, 0}, refonly = 0;
  const std::string blank8(8, ' ');
  for (int i = 1; i <= na; ++i) {
    if (hasref(i) && sel(i) && c.ncl(i) == 0 && !c.acc(i)) {
      ++refonly;
      putlin(3, strp(adescr(i)) + strn(f83(shiftr(i, 1)), 8));
      continue;
    }
    if (c.ncl(i) == 0) continue;
    const int s = c.strong(i) ? 0 : 1;
    const bool withref = c.ref(i) < undefx;
    bool incompat = withref;
    for (int k = c.cfirst(i); k < c.cfirst(i + 1); ++k)
      if (std::abs(c.dev(k)) <= c.tol(i)) incompat = false;
    for (int k = c.cfirst(i); k < c.cfirst(i + 1); ++k) {
      std::string rt = blank8, dt = blank8;
      char flag = ' ';
      int nb = 0;
      if (withref) {
        rt = f83(c.ref(i));
        dt = f83(c.dev(k));
        flag = std::abs(c.dev(k)) <= c.tol(i) ? '=' : '!';
        if (flag == '!' && near >= 0) nb = nbsrch(c, i, c.cen(k), near);
      }
      const bool lead = k == c.cfirst(i);
      std::string rem = lead ? std::string(c.strong(i) ? "  strong" : "  ") + flag
                             : std::string(10, ' ') + flag;
      if (nb > 0) {
        std::string nt = "(" + std::string(rtrim(anam(nb)));
        if (iar(nb) != iar(i)) nt += " " + std::string(ltrim(rtrim(rnum(iar(nb)))));
        nt += ")";
        if (nt.size() > 12) nt.resize(12);
        rem = std::string(rtrim(rem)) + " " + nt;
      }
      if (lead)
        putlin(3, strp(adescr(i)) + strn(rt, 8) + realf(c.cen(k), 8, 3) + strn(dt, 8) +
                      realf(c.ext(i), 8, 1) + realf(100.0 * c.con(k), 8, 1) +
                      realf(100.0 * c.share(i), 8, 1) + strp(rem));
      else
        putlin(3, strn("", 22) + realf(c.cen(k), 8, 3) + strn(dt, 8) +
                      realf(100.0 * c.con(k), 8, 1) + strn("", 8) + strp(rem));
      if (!lead) continue;
      ++assd[s];
      if (flag == '=') ++ident[s];
      if (flag == '!') {
        ++diff[s];
        if (nb == 0) ++nonnb[s];
      }
      if (flag == ' ') ++addl[s];
      if (incompat) ++incomp[s];
    }
  }
  auto row = [](const char* label, const int* n) {
    putlin(2, std::string(label) + intn(n[0], 8) + intn(n[0] + n[1], 8));
  };
  putlin(2, "@/Shifts            Consolidated   Total");
  putlin(2, "@/Shifts            Strong   Total");
  row("Assigned       :", assd);
  row("Identical      :", ident);
  row("Different      :", diff);
  row("Non-neighboring:", nonnb);
  if (ambiguity > 1) row("Incompatible   :", incomp);
  row("Additional     :", addl);
  putlin(2, "Reference only :" + intn(refonly, 16));
}

}  // namespace

int cnsclu(const double* v, const double* w, int n, double t, int amb, Array<double>& cen,
           Array<double>& con, cnswork& wk) {
  if (n < 1) return 0;
  double ext = 0.0;
  for (int k = 0; k < n; ++k) ext += w[k];
  const double s = std::max(0.001, 0.01 * t);
  const int ng = static_cast<int>(std::lround((v[n - 1] + t - v[0]) / s)) + 1;
  ralo(wk.den, ng, 5000);
  ralo(wk.drift, ng, 5000);
  lalo(wk.avail, ng, 5000);
  Array<double>& den = wk.den;
  Array<double>& drift = wk.drift;
  Array<bool>& avail = wk.avail;
  const double x0 = v[0] - 0.5 * t;
  auto x = [x0, s](int j) { return x0 + (j - 1) * s; };
  const double reach = zcut * t;
  int lo = 0, hi = 0;  // the values lo..hi - 1 (0-based) lie within reach of the point
  for (int j = 1; j <= ng; ++j) {
    const double xj = x(j);
    while (lo < n && v[lo] < xj - reach) ++lo;
    while (hi < n && v[hi] <= xj + reach) ++hi;
    double d = 0.0, sv = 0.0;
    for (int k = lo; k < hi; ++k) {
      const double z = (v[k] - xj) / t;
      d += w[k] * std::exp(-0.5 * z * z);
      if (std::abs(v[k] - xj) <= t) sv += w[k] * v[k];
    }
    den(j) = d;
    drift(j) = d > 1.0e-8 ? std::abs(xj - sv / d) : 0.0;
  }
  for (int j = 1; j <= ng; ++j) {
    den(j) /= ext;
    avail(j) = true;
  }
  const int span = static_cast<int>(t / s) + 1;
  int nc = 0;
  for (int it = 1; it <= amb; ++it) {
    int m = 0;
    for (int j = 1; j <= ng; ++j)
      if (avail(j) && (m == 0 || den(j) > den(m))) m = j;
    if (m == 0) break;
    int c = 0;
    for (int j = std::max(1, m - span); j <= std::min(ng, m + span); ++j)
      if (avail(j) && den(j) > 0.99 * den(m) && std::abs(x(j) - x(m)) < t &&
          (c == 0 || drift(j) < drift(c)))
        c = j;
    if (c == 0) c = m;
    if (avail(std::max(c - 1, 1)) && avail(std::min(c + 1, ng))) {
      ++nc;
      ralo(cen, nc, 10);
      ralo(con, nc, 10);
      cen(nc) = x(c);
      con(nc) = den(c);
    }
    const double xc = x(c);
    for (int j = 1; j <= ng; ++j)
      avail(j) = avail(j) && den(j) >= 0.04 && std::abs(x(j) - xc) >= 2.0 * t;
  }
  return nc;
}

void consol(const Array<bool>& sel, int mode, double& extent, double concentration,
            int ambiguity, int group, int neighbors, int near, bool apply, bool applyall,
            bool add, bool heavy) {
  if (ambiguity <= 0) return errmsg("Ambiguity for shift consolidation too small.");
  shfcol();
  cns c;
  ralo(c.tol, na, 0);
  ialo(c.lnum, na, 0);
  ralo(c.ext, na, 0);
  ralo(c.ref, na, 0);
  lalo(c.acc, na, 0);
  ralo(c.share, na, 0);
  lalo(c.strong, na, 0);
  ialo(c.first, na + 1, 0);
  ialo(c.afirst, na + 1, 0);
  ialo(c.cfirst, na + 1, 0);
  for (int i = 1; i <= na; ++i) c.tol(i) = iael(i) > 1 ? tolppm(3) : tolppm(1);
  c.lnum.fill(0);
  c.ext.fill(0.0);
  c.share.fill(0.0);
  stereo(c.part);
  ralo(c.vv, 1, 30000);
  ralo(c.ww, 1, 30000);
  ialo(c.va, 1, 30000);

  occ o;
  if (mode == 1) mkocc(o);
  const int nl = std::min(std::max(npkl, 1), iprot.extent(2));
  Array<int> idx{"idx"};
  Array<double> tmp{"tmp"};
  for (int i = 1; i <= na; ++i) {
    c.first(i) = c.nv + 1;
    c.afirst(i) = c.nav + 1;
    if (!sel(i)) continue;
    if (mode == 1)
      colpik(c, o, i);
    else
      colsft(c, i, nl);
    sortseg(c, c.first(i), c.nv + 1 - c.first(i), idx, tmp);
  }
  c.first(na + 1) = c.nv + 1;
  c.afirst(na + 1) = c.nav + 1;

  putlin(2, "Total number of shift values: " + intp(c.nv + c.nav));
  if (c.nv + c.nav == 0) return wrnmsg("No chemical shift values to consolidate.");
  regrp(c);

  // A tolerance of 0 or below leaves the kernel and the grid undefined.
  for (int i = 1; i <= na; ++i)
    if (sel(i) && c.nval(i) > 0 && !(c.tol(i) > 0.0))
      return errmsg(std::string("Tolerance for ") + (iael(i) > 1 ? "heavy atom" : "proton") +
                    " shift consolidation too small.");

  cnswork wk;
  Array<double> cen{"cen"}, con{"con"};
  for (int i = 1; i <= na; ++i) {
    c.cfirst(i) = c.nc + 1;
    const int n = c.nval(i);
    if (!sel(i) || n == 0) continue;
    const int f = c.first(i);
    double ext = 0.0;
    for (int k = f; k < f + n; ++k) ext += c.ww(k);
    c.ext(i) = ext;
    // Observations of no weight give no density to normalise.
    if (!(ext > 0.0)) continue;
    const int k = cnsclu(c.vv.ptr(f), c.ww.ptr(f), n, c.tol(i), ambiguity, cen, con, wk);
    ralo(c.cen, c.nc + k, 1000);
    ralo(c.con, c.nc + k, 1000);
    ralo(c.dev, c.nc + k, 1000);
    for (int j = 1; j <= k; ++j) {
      ++c.nc;
      c.cen(c.nc) = cen(j);
      c.con(c.nc) = con(j);
    }
  }
  c.cfirst(na + 1) = c.nc + 1;

  refset(c);
  for (int i = 1; i <= na; ++i) {
    if (!sel(i) || c.ncl(i) == 0 || !(c.ref(i) < undefx) || !(c.ext(i) > 0.0)) continue;
    double in = 0.0;
    for (int k = c.first(i); k < c.first(i + 1); ++k)
      if (std::abs(c.vv(k) - c.ref(i)) < c.tol(i)) in += c.ww(k);
    c.share(i) = in / c.ext(i);
  }
  strset(c, sel, extent, concentration, group, neighbors, heavy);
  applyc(c, apply, applyall, add);
  cuset(c);
  report(c, sel, near, ambiguity);
}

}  // namespace korva
