#include "molecule/tree.h"

#include <algorithm>
#include <string>
#include <utility>

#include "base/msg.h"
#include "core/korvadata.h"
#include "molecule/gener.h"
#include "num/sort.h"

namespace korva {

namespace {

// Entries off+1..off+nd of a take the places newd gives them.
template <class T>
void permute(Array<T>& a, const Array<int>& newd, int nd, int off) {
  if (!a.allocated() || a.lbound() > off + 1 || a.ubound() < off + nd) return;
  Array<T> t("tree");
  alo(t, nd, 0);
  for (int d = 1; d <= nd; ++d) t(newd(d)) = std::move(a(off + d));
  for (int d = 1; d <= nd; ++d) a(off + d) = std::move(t(d));
}

// Columns 1..nd of a (ida) or, with rows true, rows 1..nd (idsym).
template <class T>
void permute2(Array2<T>& a, const Array<int>& newd, int nd, bool rows) {
  if (!a.allocated()) return;
  const int dim = rows ? 1 : 2, other = rows ? 2 : 1;
  if (a.lbound(dim) > 1 || a.ubound(dim) < nd) return;
  Array<T> t("tree");
  alo(t, nd, 0);
  for (int k = a.lbound(other); k <= a.ubound(other); ++k) {
    for (int d = 1; d <= nd; ++d) t(newd(d)) = rows ? a(d, k) : a(k, d);
    for (int d = 1; d <= nd; ++d) (rows ? a(d, k) : a(k, d)) = t(d);
  }
}

// An angle number held as data, in the new numbering.
int renum(int d, const Array<int>& newd, int nd) { return d >= 1 && d <= nd ? newd(d) : d; }

// Gives the angles their new numbers: newd(old) is the new number of angle old.
void renumber(const Array<int>& newd) {
  using namespace korvadata;
  permute(dnam, newd, nd, 0);
  permute(dnaml, newd, nd, 0);
  permute(dval0, newd, nd, 0);
  permute(dinvbl, newd, nd, 0);
  permute(lda, newd, nd, 0);
  permute(idr, newd, nd, 0);
  permute(dsel, newd, nd, 0);
  permute(drigid, newd, nd, 0);
  permute2(ida, newd, nd, false);
  permute2(idsym, newd, nd, true);
  // The current structure and every stored one.
  if (nd > 0 && dval.allocated())
    for (int off = 0; off + nd <= dval.ubound(); off += nd) permute(dval, newd, nd, off);
  if (idsym.allocated())
    for (int m = idsym.lbound(2); m <= idsym.ubound(2); ++m)
      for (int d = idsym.lbound(1); d <= idsym.ubound(1); ++d)
        idsym(d, m) = renum(idsym(d, m), newd, nd);
  for (int i = 1; i <= naco; ++i) iacod(i) = renum(iacod(i), newd, nd);
  for (int i = 1; i <= nide; ++i) {
    ided(1, i) = renum(ided(1, i), newd, nd);
    ided(2, i) = renum(ided(2, i), newd, nd);
    if (ided(1, i) > ided(2, i)) std::swap(ided(1, i), ided(2, i));
  }
  for (int p = 1; p <= nd; ++p) idord(p) = newd(idord(p));
}

}  // namespace

void tree(const Array<bool>& rotatable) {
  using namespace korvadata;
  int nfree = 0;
  for (int p = 1; p <= nd; ++p) nfree += rotatable(p) ? 1 : 0;
  if (nfree == 0) {
    errmsg("No rotatable dihedral angles.");
    return;
  }

  // Rotatable angles first, then the fixed ones, each in residue order.
  Array<int> newd("tree");
  ialo(newd, nd, 0);
  int k = 0;
  for (int p = 1; p <= nd; ++p)
    if (rotatable(p)) newd(idord(p)) = ++k;
  for (int p = 1; p <= nd; ++p)
    if (!rotatable(p)) newd(idord(p)) = ++k;
  renumber(newd);
  ndfree = nfree;

  for (auto* a : {&iprev, &idgen, &ndgen, &iaunit, &iarb}) a->release();
  for (auto* a : {&g1, &g2, &g3, &tinert, &com}) a->release();
  ialol(iprev, -1, ndfree, 0);
  ialo(idgen, ndfree, 0);
  ialo(ndgen, std::max(1, ndfree), 0);
  ialol(iaunit, 0, na, 0);
  ialo(iarb, na, 0);
  ralo2l(g1, 4, -1, ndfree, 0, 0);
  ralo2l(g2, 4, -1, ndfree, 0, 0);
  ralo2l(g3, 4, -1, ndfree, 0, 0);
  ralo2l(tinert, 7, 0, ndfree, 0, 0);
  ralo2l(com, 3, 0, ndfree, 0, 0);
  im = 0;

  // Units: each angle in turn claims its moved range, so an atom ends in the innermost unit.
  // The claims are marks on a segment tree over the atoms 0..na (node 1 the root, atom a the
  // leaf m + a): an atom's unit so far is the latest mark on its path to the root, and a
  // range takes O(log na) marks where writing its atoms one by one would take the chain.
  int m = 1;
  while (m < na + 2) m *= 2;
  Array<int> claim("tree");
  ialo(claim, 2 * m - 1, 0);
  claim.fill(-1);
  auto unit = [&](int a) {
    int u = -1;
    for (int k = m + a; k >= 1; k /= 2) u = std::max(u, claim(k));
    return u;
  };
  iprev(-1) = -2;
  for (int d = 0; d <= ndfree; ++d) {
    iprev(d) = unit(ida(3, d));
    for (int l = m + ida(3, d) + 1, r = m + std::min(lda(d), na) + 1; l < r; l /= 2, r /= 2) {
      if (l & 1) claim(l++) = d;
      if (r & 1) claim(--r) = d;
    }
  }
  iaunit(0) = -1;
  for (int a = 1; a <= na; ++a) iaunit(a) = unit(a);

  // Branch units have their own blocks behind the residues'.
  for (int a = 1; a <= na; ++a)
    iarb(a) = lda(iaunit(a)) <= na ? nr + 2 * iar(a) : iar(a);

  // Generations: main-chain angles and the children of the base are generation 0, group
  // their own number; a branch angle is one generation below its parent, in its group.
  Array<int> key("tree");
  ialo(key, 2 * ndfree, 0);
  for (int d = 1; d <= ndfree; ++d) {
    const int p = iprev(d);
    if (lda(d) > na || p <= 0) {
      key(2 * d - 1) = 0;
      key(2 * d) = d;
    } else {
      key(2 * d - 1) = key(2 * p - 1) + 1;
      key(2 * d) = key(2 * p);
    }
  }
  isort2(key.data(), idgen.data(), ndfree, false);
  ndgen(1) = 0;
  for (int j = 1; j <= ndfree; ++j) ndgen(key(2 * j - 1) + 1) = j;
  ngen = key(2 * ndfree - 1) + 1;

  gencor(1);
  iallow.release();
  if (dshook.griini) dshook.griini();
}

}  // namespace korva
