/*
 * Turns a pair of atoms or pseudo atoms into its list of real atom pairs, and separately derives
 * geminal partners. The list functions count first with npairs, size the array once, then fill it
 * with putpairs through a running column index. Both helpers therefore have to make the same case
 * distinction, or the columns written would not match the size allocated.
 */
#include "molecule/expand.h"

#include "core/korvadata_molecule.h"
#include "core/korvadata_settings.h"

namespace korva {

namespace {

bool ispse(int a) { return korvadata::iael(a) <= 0; }

// The index tests come before ispse so that iael is not read for an index below 1.
bool expands(int a, int b) {
  return korvadata::iexpnd >= 1 && a >= 1 && b >= 1 && (ispse(a) || ispse(b));
}

// Number of pairs expseu gives for (a, b).
int npairs(int a, int b) {
  using korvadata::nqa1;
  if (!expands(a, b)) return 1;
  if (!ispse(a)) return nqa1(b);
  if (!ispse(b)) return nqa1(a);
  return nqa1(a) * nqa1(b);
}

// Writes the pairs of expseu for (a, b) into pairs from column k + 1 on; k ends at the last.
void putpairs(int a, int b, Array2<int>& pairs, int& k) {
  using korvadata::iqa;
  using korvadata::nqa1;
  auto put = [&](int x, int y) {
    ++k;
    pairs(1, k) = x;
    pairs(2, k) = y;
  };
  if (!expands(a, b)) {
    put(a, b);
  } else if (!ispse(a)) {
    for (int m = 1; m <= nqa1(b); ++m) put(a, iqa(m, b));
  } else if (!ispse(b)) {
    for (int m = 1; m <= nqa1(a); ++m) put(iqa(m, a), b);
  } else {
    for (int ma = 1; ma <= nqa1(a); ++ma)
      for (int mb = 1; mb <= nqa1(b); ++mb) put(iqa(ma, a), iqa(mb, b));
  }
}

}  // namespace

void expseu(int a, int b, Array2<int>& pairs, int& n) {
  n = npairs(a, b);
  ialo2(pairs, 2, n, 0, 0);
  int k = 0;
  putpairs(a, b, pairs, k);
}

void expand(int a, int b, Array2<int>& pairs, int& n) {
  using korvadata::iap;
  if (korvadata::iexpnd < 2 || a < 1 || b < 1) {
    expseu(a, b, pairs, n);
    return;
  }
  int pa = iap(a) > 0 ? iap(a) : 0, pb = iap(b) > 0 ? iap(b) : 0;
  // The lists (a, b), (a, pb), (pa, b), (pa, pb), those that apply.
  int xs[4] = {a, 0, 0, 0}, ys[4] = {b, 0, 0, 0};
  int nl = 1;
  // A partner equal to the other atom would put self-pairs into the list, and dr6sum returns 0 for
  // the whole list when it meets one. If 5 and 6 are partners, expand(5, 6) thus keeps the single
  // list (5, 6).
  if (pb > 0 && pb != a) xs[nl] = a, ys[nl++] = pb;
  if (pa > 0 && pa != b) xs[nl] = pa, ys[nl++] = b;
  if (pa > 0 && pb > 0 && pa != b && pb != a) xs[nl] = pa, ys[nl++] = pb;
  n = 0;
  for (int l = 0; l < nl; ++l) n += npairs(xs[l], ys[l]);
  ialo2(pairs, 2, n, 0, 0);
  int k = 0;
  for (int l = 0; l < nl; ++l) putpairs(xs[l], ys[l], pairs, k);
}

void expadd(int a, int b, Array2<int>& one, Array2<int>& all, int& np) {
  int m = 0;
  expand(a, b, one, m);
  ialo2(all, 2, np + m, 0, 100);
  for (int i = 1; i <= m; ++i) {
    all(1, np + i) = one(1, i);
    all(2, np + i) = one(2, i);
  }
  np += m;
}

void stereo(Array<int>& partners) {
  using namespace korvadata;
  Array<int> work{"work"};
  ialo(work, na, 0);
  for (int i = 1; i <= na; ++i) work(i) = iap(i);
  for (int i = 1; i <= na; ++i) {
    int q = iaq(i);
    if (q <= 0 || iap(i) != 0) continue;
    int r = iar(i), k = 0, nk = 0;
    for (int a = ifira(r); a < ifira(r + 1); ++a)
      if (a != i && iaq(a) == q) k = a, ++nk;
    // Exactly one other atom of the residue may share the pseudo atom: a methyl hydrogen finds two
    // and is passed over.
    if (nk != 1 || iael(i) != 1 || iael(k) != 1 || iah(i) <= 0 || iah(k) <= 0) continue;
    int h = iah(i);
    if (nbond(h) == 3 && ida(3, iaunit(i)) == h) continue;
    work(i) = k;
    work(k) = i;
  }
  ialo(partners, na, 0);
  for (int i = 1; i <= na; ++i) partners(i) = work(i) > 0 ? work(i) : 0;
  for (int i = 1; i <= na; ++i) {
    int p = work(i);
    // Reads work rather than partners, so carriers paired in this loop do not pass the pairing on
    // to their own carriers. Two hydrogens on one carbon make it its own partner here, which the
    // last loop clears.
    if (p > 0 && iah(i) > 0 && iah(p) > 0) partners(iah(i)) = iah(p);
  }
  for (int i = 1; i <= na; ++i)
    if (partners(i) == i) partners(i) = 0;
}

}  // namespace korva
