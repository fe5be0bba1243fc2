// Multimer edits of distance restraints and peak assignments. An assignment with an atom
// outside every molecule, or whose atoms have no equivalent in the molecules it would be
// mapped to, is left as it is and counted.
#include "distances/moledit.h"

#include <algorithm>
#include <string>

#include "base/msg.h"
#include "base/printarg.h"
#include "core/dcogroup.h"
#include "core/korvadata.h"
#include "distances/molec.h"
#include "lang/params.h"
#include "molecule/selpar.h"
#include "molecule/seltwo.h"

namespace korva {

using namespace korvadata;

namespace {

// The c-th ordered molecule pair (p, q) of class cls, p outer and q inner, counted round
// when the class has fewer pairs; false when it has none.
bool clspair(int cls, int c, int& p, int& q) {
  int k = 0;
  for (int pass = 0; pass < 2; ++pass) {
    for (p = 1; p <= nmol; ++p)
      for (q = 1; q <= nmol; ++q)
        if (ipp(p, q) == cls && ++k == c) return true;
    if (k == 0) return false;
    c = (c - 1) % k + 1;
    k = 0;
  }
  return false;
}

// The atoms of a and b in the molecule pair (p, q); false when either has no equivalent.
bool mapped(int a, int b, int p, int q, int& a2, int& b2) {
  a2 = iasym(a, p);
  b2 = iasym(b, q);
  return a2 > 0 && b2 > 0;
}

bool inmol(int a) { return iamol(a) > 0; }

}  // namespace

void molsym(Array<std::string>&, int&) {
  if (!molequ(1)) return;
  Array2<int> mult{"mult"};
  ialo2(mult, nmol, nmol, 0, 0);
  int mmax = 1;
  for (int i = 1; i <= nmol; ++i)
    for (int j = 1; j <= nmol; ++j) {
      int k = 0;
      for (int p = 1; p <= nmol; ++p)
        for (int q = 1; q <= nmol; ++q) k += ipp(p, q) == ipp(i, j) ? 1 : 0;
      mult(i, j) = k;
      mmax = std::max(mmax, k);
    }
  const int n0 = ndco;
  alodco((mmax + 1) * n0, 0);
  Array<bool> left{"left"};  // the entry is copied unchanged at least once
  lalo(left, std::max(n0, 1), 0);
  int top = n0, skip = 0;
  for (int i = 1, k; i <= n0; i += k) {
    k = indco(i);
    int copies = 1;
    for (int e = i; e < i + k; ++e)
      if (inmol(idcoa(1, e)) && inmol(idcoa(2, e)))
        copies = std::max(copies, mult(iamol(idcoa(1, e)), iamol(idcoa(2, e))));
    for (int e = i; e < i + k; ++e) left(e) = false;
    for (int c = 1; c <= copies; ++c)
      for (int e = i; e < i + k; ++e) {
        const int a = idcoa(1, e), b = idcoa(2, e);
        copdco(e, ++top);
        int p = 0, q = 0, a2 = 0, b2 = 0;
        if (inmol(a) && inmol(b) && clspair(ipp(iamol(a), iamol(b)), c, p, q) &&
            mapped(a, b, p, q, a2, b2)) {
          idcoa(1, top) = a2;
          idcoa(2, top) = b2;
        } else {
          left(e) = true;
        }
      }
    for (int e = i; e < i + k; ++e) skip += left(e) ? 1 : 0;
  }
  // Whole restraints were copied in their order, so the counters hold.
  for (int i = n0 + 1; i <= top; ++i) copdco(i, i - n0);
  ndco = top - n0;
  alodco(ndco, 0);
  putlin(2, plural(ndco, "symmetrized multimer distance restraint") + ".");
  molskp(skip, "distance restraint assignment", "left unchanged");
}

void molint(Array<std::string>&, int&) {
  if (nmol != 2) {
    errmsg("Command is implemented for symmetric dimers only.");
    return;
  }
  if (!molequ(0)) return;
  // The partner of each entry: the second atom in the other molecule, 0 when there is none.
  Array<int> part{"part"};
  ialo(part, std::max(ndco, 1), 0);
  int skip = 0;
  for (int i = 1; i <= ndco; ++i) {
    const int b = idcoa(2, i), mb = iamol(b);
    part(i) = mb == 1 || mb == 2 ? iasym(b, 3 - mb) : 0;
    skip += part(i) > 0 ? 0 : 1;
  }
  const int n0 = ndco, added = n0 - skip;
  alodco(n0 + added, 0);
  // From the end down, each entry moves to its place at or after its own, partner behind.
  int pos = n0 + added + 1;
  for (int i = n0; i >= 1; --i) {
    if (part(i) > 0) {
      copdco(i, --pos);
      dco(pos) = 0.0;
      idcoa(2, pos) = part(i);
    }
    copdco(i, --pos);
  }
  ndco = n0 + added;
  dcopoi();
  putlin(2, plural(added, "dimer distance restraint") + " added.");
  molskp(skip, "distance restraint assignment", "skipped");
}

void molpri(Array<std::string>&, int&) {
  Array<bool> pmask{"pmask"}, dmask{"dmask"};
  getsel("peaks", selmode::peaks, pmask);
  if (haverr()) return;
  getsel("distances", selmode::dco, dmask);
  if (haverr() || !molequ(1)) return;
  // Moves the pair (a, b) to the first molecule pair of its class; false when it stays.
  auto move = [](int& a, int& b) {
    if (!inmol(a) || !inmol(b)) return false;
    int p = 0, q = 0, a2 = 0, b2 = 0;
    if (!clspair(ipp(iamol(a), iamol(b)), 1, p, q) || !mapped(a, b, p, q, a2, b2)) return false;
    a = a2;
    b = b2;
    return true;
  };
  int npk = 0, npskip = 0;
  for (int k = 1; k <= npeaks; ++k) {
    if (!pmask(k) || ipa(1, k) <= 0 || ipa(2, k) <= 0) continue;
    if (move(ipa(1, k), ipa(2, k)))
      ++npk;
    else
      ++npskip;
  }
  int ndc = 0, ndskip = 0;
  for (int i = 1; i <= ndco; ++i) {
    if (!dmask(i)) continue;
    if (move(idcoa(1, i), idcoa(2, i)))
      ++ndc;
    else
      ++ndskip;
  }
  if (npk > 0)
    putlin(2, "Principal symmetric assignment set for " + plural(npk, "peak assignment") + ".");
  if (ndc > 0)
    putlin(2, "Principal symmetric assignment set for " +
                  plural(ndc, "distance restraint assignment") + ".");
  molskp(npskip, "peak assignment", "left unchanged");
  molskp(ndskip, "distance restraint assignment", "left unchanged");
}

}  // namespace korva
