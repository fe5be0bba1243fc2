// The structure bundle: sizing it, copying a structure, and the exchange of the current
// structure with a work copy.
#include "core/korvadata_structures.h"

#include <algorithm>
#include <climits>

#include "base/limits.h"
#include "core/korvadata_library.h"
#include "core/korvadata_molecule.h"

namespace korva {

namespace {

// The bundle's slot count nstr, -1 when it does not exist.
int nslots() { return korvadata::target.allocated() ? korvadata::target.ubound() : -1; }

// Elements of nstr + 1 blocks of n, refused (fatal) beyond the range of an index.
int blocks(int n, int nstr) {
  long long e = static_cast<long long>(n) * (static_cast<long long>(nstr) + 1);
  if (e >= INT_MAX) aloerr("copy", __LINE__);
  return static_cast<int>(e);
}

// The arrays hold whole blocks of the current molecule for nstr slots.
bool fits(int nstr) {
  using namespace korvadata;
  const int na1 = blocks(na, nstr), nd1 = blocks(nd, nstr);
  return dval.lbound() == -6 && dval.ubound() == nd1 && coo.lbound(2) == 0 &&
         coo.ubound(2) == na1 && ias.size() == na1;
}

// The current structure's work copy of stswap: coordinates 0..na, angles -6..nd, target.
constinit Array2<double> swcoo{"swcoo"};
constinit Array<double> swdval{"swdval"};
constinit double swtf = 0.0;

}  // namespace

void alostr(int n, int spare) {
  using namespace korvadata;
  const int m = n + std::max(spare, 0);
  const int nold = nslots();
  const bool rebuild = n == 0 && spare == 0;
  if (nold >= 0 && !rebuild && (spare == 0 ? nold == n : nold >= n) && fits(nold)) return;
  // The old arrays are moved aside and what the new slots share with them is put back; a
  // rebuild with (0, 0) keeps nothing.
  Array2<double> ocoo = std::move(coo);
  Array<double> odval = std::move(dval), otarget = std::move(target);
  Array<int> oias = std::move(ias), oistyp = std::move(istyp), oisstr = std::move(isstr);
  Array<bool> ossel = std::move(ssel);
  ralo2l(coo, 3, 0, blocks(na, m), 0, 0);
  ralol(dval, -6, blocks(nd, m), 0);
  ialo(ias, blocks(na, m), 0);
  ralol(target, 0, m, 0);
  ialol(istyp, 0, m, 0);
  lalo(ssel, m, 0);
  ialo(isstr, m, 0);
  target.fill(freestr);
  istyp.fill(1);
  ssel.fill(true);
  im = 0;
  if (nold < 0 || rebuild) return;
  const int k = std::min(nold, n);
  for (int s = 1; s <= std::min(k, oisstr.ubound()); ++s) isstr(s) = oisstr(s);
  for (int s = 1; s <= std::min(k, ossel.ubound()); ++s) ssel(s) = ossel(s);
  for (int s = 0; s <= std::min(k, otarget.ubound()); ++s) target(s) = otarget(s);
  for (int s = 0; s <= std::min(k, oistyp.ubound()); ++s) istyp(s) = oistyp(s);
  for (int c = std::max(0, ocoo.lbound(2)); c <= std::min(blocks(na, k), ocoo.ubound(2)); ++c)
    for (int x = 1; x <= 3; ++x) coo(x, c) = ocoo(x, c);
  for (int d = std::max(-6, odval.lbound()); d <= std::min(blocks(nd, k), odval.ubound()); ++d)
    dval(d) = odval(d);
  for (int a = 1; a <= std::min(blocks(na, k), oias.ubound()); ++a) ias(a) = oias(a);
}

void copstr(int i, int j) {
  using namespace korvadata;
  if (i == j || i > nslots()) return;
  alostr(std::max(i, j), -1);
  target(0) = tf;
  istyp(0) = i0styp;
  istyp(j) = istyp(i);
  target(j) = target(i);
  const int di = i * nd, dj = j * nd;
  for (int d = 1; d <= nd; ++d) dval(dj + d) = dval(di + d);
  if (j == 0) {
    for (int d = -6; d <= -1; ++d) dval(d) = 0.0;
    dval(0) = 1.0;
  }
  const int ai = i * na, aj = j * na;
  for (int a = 1; a <= na; ++a)
    for (int x = 1; x <= 3; ++x) coo(x, aj + a) = coo(x, ai + a);
  for (int a = 1; a <= na; ++a) ias(aj + a) = ias(ai + a);
  i0styp = istyp(0);
  tf = target(0);
}

void stswap() {
  using namespace korvadata;
  if (swcoo.allocated() && swcoo.ubound(2) == na && swdval.allocated() && swdval.ubound() == nd) {
    std::swap(target(0), swtf);
    for (int d = -6; d <= nd; ++d) std::swap(dval(d), swdval(d));
    for (int a = 0; a <= na; ++a)
      for (int x = 1; x <= 3; ++x) std::swap(coo(x, a), swcoo(x, a));
    return;
  }
  swcoo.release();
  swdval.release();
  ralo2l(swcoo, 3, 0, na, 0, 0);
  ralol(swdval, -6, nd, 0);
  swtf = target(0);
  for (int d = -6; d <= nd; ++d) swdval(d) = dval(d);
  for (int a = 0; a <= na; ++a)
    for (int x = 1; x <= 3; ++x) swcoo(x, a) = coo(x, a);
  im = 0;
}

void delstr() {
  alostr(0, 0);
  korvadata::nsstr = 0;
}

keepcur::keepcur() {
  using namespace korvadata;
  if (nslots() < 0 || !fits(nslots())) return;
  na_ = na;
  nd_ = nd;
  ralo2l(coo_, 3, 0, na, 0, 0);
  ralol(dval_, -6, nd, 0);
  ialo(ias_, na, 0);
  for (int a = 0; a <= na; ++a)
    for (int x = 1; x <= 3; ++x) coo_(x, a) = coo(x, a);
  for (int d = -6; d <= nd; ++d) dval_(d) = dval(d);
  for (int a = 1; a <= na; ++a) ias_(a) = ias(a);
  target_ = target(0);
  istyp_ = istyp(0);
  tf_ = tf;
  i0styp_ = i0styp;
}

keepcur::~keepcur() {
  using namespace korvadata;
  if (na_ < 0 || na_ != na || nd_ != nd || nslots() < 0 || !fits(nslots())) return;
  for (int a = 0; a <= na; ++a)
    for (int x = 1; x <= 3; ++x) coo(x, a) = coo_(x, a);
  for (int d = -6; d <= nd; ++d) dval(d) = dval_(d);
  for (int a = 1; a <= na; ++a) ias(a) = ias_(a);
  target(0) = target_;
  istyp(0) = istyp_;
  tf = tf_;
  i0styp = i0styp_;
}

}  // namespace korva
