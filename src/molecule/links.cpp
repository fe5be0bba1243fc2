// Covalent links and their label layers.
#include "molecule/links.h"

#include <algorithm>

#include "base/msg.h"
#include "base/printarg.h"
#include "core/korvadata_molecule.h"
#include "molecule/drange.h"

namespace korva {

namespace {

using namespace korvadata;

// Creates the layers up to L, each holding the own labels of all atoms.
void mklay(int lay) {
  if (lay <= malik) return;
  ialo2(isbond, lay, na, 0, 0);
  ialo2(icntct, lay, na, 0, 0);
  for (int m = malik + 1; m <= lay; ++m)
    for (int a = 1; a <= na; ++a) isbond(m, a) = icntct(m, a) = ownlab + a;
  malik = lay;
}

// Enters y into the partner list of x before the first partner not smaller than y. The
// library gives the partners in its own order, so a partner already present is looked for
// in the whole list: a ring bond cut by the tree must not enter its partner twice.
void addpar(int x, int y) {
  const int n = nbond(x);
  for (int k = 1; k <= n; ++k)
    if (ibond(k, x) == y) return;
  int k = 1;
  while (k <= n && ibond(k, x) < y) ++k;
  if (n >= 4) {
    errmsg("Too many connectivities for " + strp(anam(x)));
    return;
  }
  for (int s = n; s >= k; --s) ibond(s + 1, x) = ibond(s, x);
  ibond(k, x) = y;
  nbond(x) = n + 1;
}

}  // namespace

void links() {
  for (int i = 1; i <= na; ++i) {
    for (int k = 1; k <= nbond(i); ++k) {
      int j = ibond(k, i);
      if (i < j && vardis(i, j)) {
        ++nlink;
        ialo2(ialink, 2, nlink, 0, 0);
        ialink(1, nlink) = i;
        ialink(2, nlink) = j;
      }
    }
  }

  malik = 0;
  for (int l = 1; l <= nlink; ++l) {
    const int i = std::min(ialink(1, l), ialink(2, l));
    const int j = std::max(ialink(1, l), ialink(2, l));
    int top = std::max(nalik(i), nalik(j));
    for (int x : {i, j})
      for (int k = 1; k <= nbond(x); ++k) top = std::max(top, nalik(ibond(k, x)));
    const int lay = top + 1;
    nalik(i) = nalik(j) = lay;
    mklay(lay);
    isbond(lay, i) = isbond(lay, j) = l;
    icntct(lay, i) = icntct(lay, j) = l;
    for (int x : {i, j}) {
      const int other = x == i ? j : i;
      for (int k = 1; k <= nbond(x); ++k) {
        int b = ibond(k, x);
        if (b == other) continue;
        icntct(lay, b) = -l;
        nalik(b) = lay;
      }
    }
    addpar(i, j);
    addpar(j, i);
  }

  // Free thiols: a sulfur with one partner and in no link shares one label with the others,
  // as the two atoms of a link do.
  const int lfree = nlink + 1;
  for (int a = 1; a <= na; ++a) {
    if (iael(a) != 16 || nbond(a) != 1 || nalik(a) != 0) continue;
    nalik(a) = 1;
    mklay(1);
    isbond(1, a) = icntct(1, a) = lfree;
    const int b = ibond(1, a);
    icntct(1, b) = -lfree;
    nalik(b) = 1;
  }
}

}  // namespace korva
