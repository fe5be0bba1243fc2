// Lists of the restraints violated in many of the selected structures, and their deletion.
#include <algorithm>
#include <cmath>
#include <string>

#include "analysis/viosta.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "base/printarg.h"
#include "base/text.h"
#include "calc/setlev.h"
#include "core/descr.h"
#include "core/korvadata.h"
#include "io/acofile.h"
#include "num/sort.h"

namespace korva {

namespace {

using namespace korvadata;

constexpr double deg = 57.29577951308232;

// The listed entries of one class in printed order, with their mean violations.
struct listed {
  Array<int> ent{"violst_entries"};
  Array<double> mean{"violst_means"};
  int n = 0;
};

// Structures in which entry i of table t is violated beyond c.
int nviol(const Array2<double>& t, int i, double c) {
  int n = 0;
  for (int m = 1; m <= nsstr; ++m) n += t(i, m) > c ? 1 : 0;
  return n;
}

// The candidates of a class (null: every entry), the cut-off of each entry and the sort key:
// one integer, or a pair (smaller first) when key2 is given.
struct klass {
  bool (*ok)(int);
  double (*cut)(int);
  int (*key1)(int);
  int (*key2)(int);
};

// The entries 1..n that are candidates and violated in at least sig structures, sorted by
// their keys.
void choose(listed& l, const Array2<double>& t, int n, int sig, const klass& c) {
  l.n = 0;
  ialo(l.ent, std::max(n, 1), 0);
  ralo(l.mean, std::max(n, 1), 0);
  for (int i = 1; i <= n; ++i)
    if ((!c.ok || c.ok(i)) && nviol(t, i, c.cut(i)) >= sig) l.ent(++l.n) = i;
  if (l.n < 1) return;
  Array<int> key("violst_keys");
  ialo(key, 2 * l.n, 0);
  for (int j = 1; j <= l.n; ++j) {
    const int i = l.ent(j), a = c.key1(i);
    if (c.key2) {
      const int b = c.key2(i);
      key(2 * j - 1) = std::min(a, b);
      key(2 * j) = std::max(a, b);
    } else {
      key(j) = a;
    }
  }
  if (c.key2)
    isort2(key.data(), l.ent.data(), l.n, true);
  else
    isort(key.data(), l.ent.data(), l.n, true);
}

// Count, mean, largest violation and the structure marks of entry i; the mean goes to mean.
std::string nums(const Array2<double>& t, int i, double c, int cw, double& mean) {
  double sum = 0.0, mx = 0.0;
  for (int m = 1; m <= nsstr; ++m) {
    sum += t(i, m);
    mx = std::max(mx, t(i, m));
  }
  mean = sum / nsstr;
  std::string marks(static_cast<std::size_t>(nsstr), ' ');
  for (int m = 1; m <= nsstr; ++m)
    if (t(i, m) > c) marks[m - 1] = t(i, m) == mx ? '*' : '+';
  return fmti(nviol(t, i, c), cw) + fmtf(mean, 7, 2) + fmtf(mx, 7, 2) + "  " + marks;
}

std::string pairtxt(int a, int b) {
  return adescr(std::min(a, b)) + " - " + adescr(std::max(a, b));
}

// An angle restraint's limits in degrees, normalised, in the columns 21..44.
std::string acolim(int k) {
  double lo = aco(1, k), hi = aco(2, k);
  aconor(lo, hi);
  return fmtf(lo * deg, 16, 2) + fmtf(hi * deg, 8, 2);
}

// First entry of the group that holds entry e under the grouping counter cnt.
int head(const Array<int>& cnt, int e) { return cnt(e) < 0 ? e + cnt(e) : e; }

// Marks entry e with its whole group: the marker field of each is set to -1.
template <class Mark>
void markgrp(const Array<int>& cnt, int n, int e, Mark mark) {
  const int h = head(cnt, e);
  if (h < 1 || h > n) return mark(e);
  const int k = std::max(cnt(h), 1);
  for (int j = h; j < h + k && j <= n; ++j) mark(j);
}

// Keeps the entries 1..n whose marker is positive, in order; returns the new count.
template <class Live, class Copy>
int compact(int n, Live live, Copy copy) {
  int c = 0;
  for (int e = 1; e <= n; ++e) {
    if (!live(e)) continue;
    ++c;
    if (c != e) copy(e, c);
  }
  return c;
}

// Number of the listed rows to delete: the last m in ascending order of their means.
int ndel(listed& l, double f, Array<int>& out) {
  if (l.n < 1) return 0;
  Array<double> key("violst_del");
  ralo(key, l.n, 0);
  ialo(out, l.n, 0);
  for (int j = 1; j <= l.n; ++j) {
    key(j) = l.mean(j);
    out(j) = l.ent(j);
  }
  rsort(key.data(), out.data(), l.n, true);
  return static_cast<int>(l.n * f + 0.5);
}

}  // namespace

void violst(int significant, double del, const viotab& t) {
  if (nsstr == 0) return;
  std::string hdr(47, ' ');
  hdr += "#   mean   max.";
  hdr += fmti(1, 3);
  for (int s = 5; s <= nsstr; s += 5) hdr += fmti(s, s == 5 ? 4 : 5);
  putlin(2, "@/Restraints violated in " + intp(significant) + " or more structures:");
  putlin(2, hdr);

  bool acolisted = false;
  for (int k = 1; k <= naco; ++k) acolisted = acolisted || iactyp(k) <= nactyp;

  listed ld, lv, la, lc, lr, lp, li, ls, lg, lx, lz;
  choose(ld, t[vdist], nlol, significant,
         {[](int i) { return inbd(i) > 0; }, [](int i) { return i <= nupl ? cut(1) : cut(2); },
          [](int i) { return ia1(i); }, [](int i) { return ia2(i); }});
  choose(lv, t[vdist], nvdw, significant,
         {[](int i) { return i > nlol; }, [](int) { return cut(3); }, [](int i) { return ia1(i); },
          [](int i) { return ia2(i); }});
  choose(la, t[vaco], naco, significant,
         {[](int k) { return iactyp(k) <= nactyp && inaco(k) > 0; }, [](int) { return cut(4); },
          [](int k) { return iacod(k); }, nullptr});
  choose(lc, t[vcco], ncco, significant,
         {nullptr, [](int) { return cut(5); }, [](int k) { return iccoa(1, k); },
          [](int k) { return iccoa(2, k); }});
  choose(lr, t[vrdc], nrdc, significant,
         {nullptr, [](int) { return cut(6); }, [](int k) { return irdca(1, k); },
          [](int k) { return irdca(2, k); }});
  choose(lp, t[vpcs], npcs, significant,
         {nullptr, [](int) { return cut(7); }, [](int k) { return ipcsa(k); }, nullptr});
  choose(li, t[vide], nide, significant,
         {nullptr, [](int) { return cut(8); }, [](int k) { return ided(1, k); },
          [](int k) { return ided(2, k); }});
  choose(ls, t[vsyd], nsyd, significant,
         {nullptr, [](int) { return cut(9); }, [](int k) { return isyda(1, k); },
          [](int k) { return isyda(2, k); }});
  // Gyration and accessibility rows in the order of their first restrained atom.
  choose(lg, t[vgyr], ngyr, significant,
         {nullptr, [](int) { return cut(10); }, [](int k) { return iagyr(nagyr(k - 1) + 1); },
          nullptr});
  choose(lx, t[vacs], nacs, significant,
         {nullptr, [](int) { return cut(11); }, [](int k) { return iaacs(k); }, nullptr});
  choose(lz, t[vcsa], ncsa, significant,
         {nullptr, [](int) { return cut(12); }, [](int k) { return icsaa(1, k); },
          [](int k) { return icsaa(2, k); }});

  // Rows.
  for (int j = 1; j <= ld.n; ++j) {
    const int i = ld.ent(j), d = idco(i);
    const int r = indco(d) > 0 ? d : d + indco(d), k = std::max(indco(r), 1);
    const double c = i <= nupl ? cut(1) : cut(2);
    std::string row = std::string(i <= nupl ? "Upper " : "Lower ") +
                      pairtxt(idcoa(1, r), idcoa(2, r)) + fmtf(std::fabs(dco(r)), 7, 2) +
                      nums(t[vdist], i, c, 4, ld.mean(j));
    if (idcpk(r) >= 1) {
      std::string pk = "peak " + fmti(idcpk(r), 10);
      squeze(pk, 1);
      row += "  " + pk;
    }
    putlin(2, row);
    for (int e = r + 1; e < r + k; ++e) putlin(2, "      " + pairtxt(idcoa(1, e), idcoa(2, e)));
  }
  for (int j = 1; j <= lv.n; ++j) {
    const int i = lv.ent(j);
    putlin(2, "VdW   " + pairtxt(ia1(i), ia2(i)) + fmtf(bound(i), 7, 2) +
                  nums(t[vdist], i, cut(3), 4, lv.mean(j)));
  }
  for (int j = 1; j <= la.n; ++j) {
    const int k = la.ent(j);
    putlin(2, "Angle " + ddescr(iacod(k)) + acolim(k) + nums(t[vaco], k, cut(4), 4, la.mean(j)));
    for (int e = k + 1; e < k + inaco(k); ++e)
      putlin(2, "      " + ddescr(iacod(e)) + acolim(e));
  }
  // Couplings and RDC: the two atoms of each line, value, and the further lines of the group.
  auto twoat = [&](listed& l, const Array2<int>& at, const Array<double>& val,
                   const Array<int>& cnt, const Array2<double>& tb, double c, const char* lab) {
    for (int j = 1; j <= l.n; ++j) {
      const int k = l.ent(j);
      putlin(2, lab + pairtxt(at(1, k), at(2, k)) + fmtf(val(k), 7, 2) +
                    nums(tb, k, c, 4, l.mean(j)));
      for (int e = k + 1; e < k + cnt(k); ++e) putlin(2, "      " + pairtxt(at(1, e), at(2, e)));
    }
  };
  twoat(lc, iccoa, cco, incco, t[vcco], cut(5), "Coupl ");
  twoat(lr, irdca, rdc, inrdc, t[vrdc], cut(6), "RDC   ");
  for (int j = 1; j <= lp.n; ++j) {
    const int k = lp.ent(j);
    putlin(2, "PCS   " + adescr(ipcsa(k)) + std::string(17, ' ') + fmtf(pcs(k), 7, 2) +
                  nums(t[vpcs], k, cut(7), 4, lp.mean(j)));
    for (int e = k + 1; e < k + inpcs(k); ++e) putlin(2, "      " + adescr(ipcsa(e)));
  }
  for (int j = 1; j <= li.n; ++j) {
    const int k = li.ent(j);
    const int a = std::min(ided(1, k), ided(2, k)), b = std::max(ided(1, k), ided(2, k));
    putlin(2, "Ident " + ddescr(a) + " - " + ddescr(b) + nums(t[vide], k, cut(8), 11, li.mean(j)));
  }
  for (int j = 1; j <= ls.n; ++j) {
    const int k = ls.ent(j);
    const int p1 = isyda(1, k), p2 = isyda(2, k), p3 = isyda(3, k), p4 = isyda(4, k);
    auto side = [](int a, int b) {
      std::string r(rtrim(rnum(iar(b))));
      r = r.substr(0, 4);
      return adescr(a) + std::string(4 - r.size(), ' ') + r;
    };
    const std::string txt = p1 < p2 ? side(p1, p3) + " - " + side(p2, p4)
                                    : side(p2, p4) + " - " + side(p1, p3);
    putlin(2, "Symm  " + txt + nums(t[vsyd], k, cut(9), 3, ls.mean(j)));
  }
  for (int j = 1; j <= lg.n; ++j) {
    const int k = lg.ent(j);
    putlin(2, "Gyra  " + adescr(iagyr(nagyr(k - 1) + 1)) + " ... " + fmtf(gyr(1, k), 11, 2) +
                  fmtf(gyr(2, k), 8, 2) + nums(t[vgyr], k, cut(10), 4, lg.mean(j)));
  }
  for (int j = 1; j <= lx.n; ++j) {
    const int k = lx.ent(j);
    putlin(2, "Acs   " + adescr(iaacs(k)) + std::string(5, ' ') + fmtf(acs(1, k), 11, 2) +
                  fmtf(acs(2, k), 8, 2) + nums(t[vacs], k, cut(11), 4, lx.mean(j)));
  }
  for (int j = 1; j <= lz.n; ++j) {
    const int k = lz.ent(j);
    putlin(2, "CSA   " + adescr(icsaa(1, k)) + std::string(17, ' ') + fmtf(csa(k), 7, 2) +
                  nums(t[vcsa], k, cut(12), 4, lz.mean(j)));
  }

  // Deletion: the share f of each deletable class's listed rows with the largest means; a
  // restraint goes with its whole group, so that the grouping counters stay valid.
  int md = 0, ma = 0, mc = 0, mr = 0, mz = 0, mp = 0, mi = 0, ms = 0;
  int gone = 0;
  if (del > 0.0) {
    const double f = std::min(del * static_cast<double>(0.01f), 1.0);
    Array<int> o("violst_order");
    int m = md = ndel(ld, f, o);
    for (int j = ld.n - m + 1; j <= ld.n; ++j) {
      const int d = idco(o(j));
      markgrp(indco, ndco, d, [](int e) { idcoa(1, e) = -1; });
    }
    m = ma = ndel(la, f, o);
    for (int j = la.n - m + 1; j <= la.n; ++j)
      markgrp(inaco, naco, o(j), [](int e) { iacod(e) = -1; });
    m = mc = ndel(lc, f, o);
    for (int j = lc.n - m + 1; j <= lc.n; ++j)
      markgrp(incco, ncco, o(j), [](int e) { iccoa(1, e) = -1; });
    m = mr = ndel(lr, f, o);
    for (int j = lr.n - m + 1; j <= lr.n; ++j)
      markgrp(inrdc, nrdc, o(j), [](int e) { irdca(1, e) = -1; });
    m = mz = ndel(lz, f, o);
    for (int j = lz.n - m + 1; j <= lz.n; ++j) icsaa(1, o(j)) = -1;
    m = mp = ndel(lp, f, o);
    for (int j = lp.n - m + 1; j <= lp.n; ++j)
      markgrp(inpcs, npcs, o(j), [](int e) { ipcsa(e) = -1; });
    m = mi = ndel(li, f, o);
    for (int j = li.n - m + 1; j <= li.n; ++j) ided(1, o(j)) = -1;
    m = ms = ndel(ls, f, o);
    for (int j = ls.n - m + 1; j <= ls.n; ++j) isyda(1, o(j)) = -1;

    const int n0 = ndco + naco + ncco + nrdc + ncsa + npcs + nide + nsyd;
    ndco = compact(ndco, [](int e) { return idcoa(1, e) > 0; }, copdco);
    naco = compact(naco, [](int e) { return iacod(e) > 0; }, copaco);
    aloaco(naco, 0);
    ncco = compact(ncco, [](int e) { return iccoa(1, e) > 0; }, copcco);
    nrdc = compact(nrdc, [](int e) { return irdca(1, e) > 0; }, coprdc);
    ncsa = compact(ncsa, [](int e) { return icsaa(1, e) > 0; }, copcsa);
    npcs = compact(npcs, [](int e) { return ipcsa(e) > 0; }, coppcs);
    nide = compact(nide, [](int e) { return ided(1, e) > 0; }, [](int i, int j) {
      ided(1, j) = ided(1, i);
      ided(2, j) = ided(2, i);
    });
    nsyd = compact(nsyd, [](int e) { return isyda(1, e) > 0; }, [](int i, int j) {
      for (int x = 1; x <= 4; ++x) isyda(x, j) = isyda(x, i);
    });
    gone = n0 - (ndco + naco + ncco + nrdc + ncsa + npcs + nide + nsyd);
    if (lg.n > 0) wrnmsg("Deletion of violated radius of gyration restraints is not implemented.");
    if (lx.n > 0) wrnmsg("Deletion of violated accessibility restraints is not implemented.");
  }

  auto sum = [&](bool show, int n, const char* noun, bool withdel, int m) {
    if (!show) return;
    if (withdel)
      putlin(2, plural(n, noun) + ", " + intp(m) + " deleted.");
    else
      putlin(2, plural(n, noun) + ".");
  };
  const bool d = del > 0.0;
  sum(ndco > 0, ld.n, "violated distance restraint", d, md);
  sum(nvdw > nlol, lv.n, "violated van der Waals restraint", false, 0);
  sum(acolisted, la.n, "violated angle restraint", d, ma);
  sum(ncco > 0, lc.n, "violated coupling constant restraint", d, mc);
  sum(nrdc > 0, lr.n, "violated residual dipolar coupling restraint", d, mr);
  sum(npcs > 0, lp.n, "violated pseudocontact shift restraint", d, mp);
  sum(nide > 0, li.n, "violated angle identity restraint", d, mi);
  sum(nsyd > 0, ls.n, "violated distance symmetry restraint", d, ms);
  sum(ngyr > 0, lg.n, "violated radius of gyration restraint", false, 0);
  sum(nacs > 0, lx.n, "violated accessibility restraint", false, 0);
  sum(ncsa > 0, lz.n, "violated chemical shift anisotropy restraint", false, mz);
  putlin(2, " ");

  // The interaction list and the violation lists name restraint entries that have moved:
  // the list is rebuilt at the current level and the violation lists are emptied.
  if (gone > 0) {
    setlev();
    jupl1 = jupl = jlol1 = jlol = jvdw = 0;
    jaco = jcco = jrdc = jcsa = jpcs = jide = jsyd = jgyr = jgyra = jacs = jacsa = 0;
  }
}

}  // namespace korva
