// The structure bundle: sizing it, copying a structure, and the exchange of the current
// structure with a work copy.
#include "core/korvadata_structures.h"

#include <algorithm>

#include "core/korvadata_fields.h"

namespace korva {

namespace {

// The bundle's slot count nstr, -1 when it does not exist.
int nslots() { return korvadata::target.allocated() ? korvadata::target.ubound() : -1; }

// The arrays hold whole blocks of the current molecule for nstr slots.
bool fits(int nstr) { return fields::fits(korvadata::strfields, nstr); }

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
  // What the new slots share with the old ones is kept; a rebuild with (0, 0) keeps nothing.
  fields::reslot(strfields, m, nold < 0 || rebuild ? -1 : std::min(nold, n));
  im = 0;
}

void copstr(int i, int j) {
  using namespace korvadata;
  if (i == j || i > nslots()) return;
  alostr(std::max(i, j), -1);
  target(0) = tf;
  istyp(0) = i0styp;
  fields::copy(strfields, i, j);
  // A structure made current gets unit rigid-body parameters.
  if (j == 0) unitrb();
  i0styp = istyp(0);
  tf = target(0);
}

void idmap() {
  using namespace korvadata;
  if (ias.size() < na) return;
  for (int a = 1; a <= na; ++a) ias(a) = a;
  if (iasdef.allocated()) iasdef(0) = false;
}

void unitrb() {
  using namespace korvadata;
  for (int d = -6; d <= -1; ++d) dval(d) = 0.0;
  dval(0) = 1.0;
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

void delstr() { fields::reset(korvadata::strfields); }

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
  iasdef_ = iasdef(0);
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
  iasdef(0) = iasdef_;
  tf = tf_;
  i0styp = i0styp_;
}

}  // namespace korva
