// The comparison of peak lists with a reference peak list.
#include "nmr/shfcmp.h"

#include <algorithm>
#include <cmath>

#include "base/msg.h"
#include "base/printarg.h"
#include "core/korvadata.h"
#include "lang/params.h"

namespace korva {

namespace {

using namespace korvadata;

int lstdim(int l) {
  if (l < 1 || l > npkl || !ndim.allocated() || l > ndim.ubound()) return 0;
  return std::clamp(ndim(l), 0, 8);
}

// Whether rows i and j of different lists lie within the tolerance in every dimension of
// i's list.
bool agree(int i, int j) {
  if (ipkl(i) == ipkl(j)) return false;
  const int n = lstdim(ipkl(i));
  for (int d = 1; d <= n; ++d)
    if (!(std::abs(ppm(d, i) - ppm(d, j)) <= tolppm(d))) return false;
  return true;
}

// The dimension counts of the lists of rows i and j must be equal; the comparison goes on
// over i's dimensions when they are not.
void dimchk(int i, int j) {
  if (lstdim(ipkl(i)) != lstdim(ipkl(j)))
    errmsg("Dimensionality mismatch between reference list and peak list.");
}

}  // namespace

void shfcmp(int ref) {
  if (ref < 1 || ref > npkl) return errmsg("Illegal reference peak list " + intp(ref) + ".");
  const int n = std::max(npeaks, 1);
  Array<bool> isref{"isref"}, orig{"orig"}, matched{"matched"}, covered{"covered"},
      isnew{"isnew"};
  Array<int> found{"found"};
  for (Array<bool>* a : {&isref, &orig, &matched, &covered, &isnew}) {
    lalo(*a, n, 0);
    a->fill(false);
  }
  ialo(found, n, 0);
  found.fill(0);
  int nref = 0;
  for (int i = 1; i <= npeaks; ++i) {
    isref(i) = orig(i) = ipkl(i) == ref;
    nref += isref(i) ? 1 : 0;
  }
  if (nref == 0) wrnmsg("No reference peak list present.");
  for (int i = 1; i <= npeaks; ++i) {
    if (!orig(i)) continue;
    int count = 0;
    for (int j = 1; j <= npeaks; ++j) {
      if (ipkl(j) == ipkl(i)) continue;
      dimchk(i, j);
      if (!agree(i, j)) continue;
      ++count;
      matched(j) = true;
    }
    found(i) = count + 1;
    putlin(3, "Peak number  " + intp(npk(i)) + " in Reference Peak list  " + intp(ipkl(i)) +
                  " found " + intp(count + 1) + " times.");
  }
  // The reference set grows here: a row that no reference row explains and no new one
  // covers becomes a new reference row.
  for (int i = 1; i <= npeaks; ++i) {
    if (matched(i) || isref(i)) continue;
    if (!covered(i)) isnew(i) = isref(i) = true;
    int count = 0;
    for (int j = 1; j <= npeaks; ++j) {
      if (ipkl(j) == ipkl(i)) continue;
      dimchk(i, j);
      if (matched(j) || isref(j) || !agree(i, j)) continue;
      ++count;
      covered(j) = true;
    }
    if (!isnew(i)) continue;
    found(i) = count + 1;
    putlin(3, "*******************************");
    putlin(3, "Peaks not present in reference peak list: ");
    putlin(3, "Peak number  " + intp(npk(i)) + " in Peak list  " + intp(ipkl(i)) + " found " +
                  intp(count + 1) + " times.");
  }
  int nall = 0, nonly = 0, nnew = 0;
  for (int i = 1; i <= npeaks; ++i) {
    nall += found(i) > 1 ? 1 : 0;
    nonly += orig(i) && found(i) == 1 ? 1 : 0;
    nnew += isnew(i) ? 1 : 0;
  }
  putlin(3, "TABLE");
  putlin(3, "Peaks in reference list: " + intp(nref));
  putlin(3, "Peaks in all lists: " + intp(nall));
  putlin(3, "Peaks only in reference list: " + intp(nonly));
  putlin(3, "Peaks not in reference list: " + intp(nnew));
  putlin(3, "END");
}

void cmpcmd(const Array<bool>&) { shfcmp(iparam("reference")); }

}  // namespace korva
