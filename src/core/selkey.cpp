// The class keywords of the selection language: predicates over the current molecule that
// set the name mask of a term for the atoms or torsion angles of their class. Arrays a
// molecule has not got yet (no tree, no pseudo atoms, no shift list) make a keyword that
// reads them select nothing.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "base/limits.h"
#include "base/text.h"
#include "core/korvadata.h"
#include "core/select.h"

namespace korva {

namespace {

using namespace korvadata;

template <class A>
bool have(const A& a, int n) {
  return a.allocated() && a.lbound() <= 1 && a.ubound() >= n;
}

bool atomok(int a) { return a >= 1 && a <= na; }

int elem(int a) { return atomok(a) ? iael(a) : -1; }

// The heavy atom that carries a hydrogen or pseudo atom, 0 when none.
int carrier(int a) {
  if (!have(iah, na)) return 0;
  int h = iah(a);
  return atomok(h) ? h : 0;
}

bool heavy(int a) { return iael(a) > 1 && iael(a) < 200; }

bool defined(int a, int s) { return std::abs(coo(1, a + na * s)) < undefmin; }

// The current structure and, with all, every selected structure.
bool defall(int a, bool all) {
  if (!defined(a, 0)) return false;
  if (all)
    for (int s = 1; s <= nsstr; ++s)
      if (!defined(a, isstr(s))) return false;
  return true;
}

bool havecoo() {
  return coo.allocated() && coo.lbound(2) <= 1 && coo.ubound(2) >= na;
}

bool havebonds() { return have(nbond, na) && ibond.allocated() && ibond.ubound(2) >= na; }

// Whether a bonded partner of a satisfies p.
template <class P>
bool bonded(int a, P p) {
  for (int k = 1; k <= std::min(nbond(a), ibond.ubound(1)); ++k) {
    int b = ibond(k, a);
    if (atomok(b) && p(b)) return true;
  }
  return false;
}

bool hasshift(int a, int l) { return iprot(a, l) > 0; }

bool haveprot(int l) {
  return iprot.allocated() && iprot.ubound(1) >= na && iprot.ubound(2) >= l;
}

using maskref = Array<bool>&;
using resref = const Array<bool>&;

// Mode 1: atoms.
void byelem(maskref m, int el) {
  for (int i = 1; i <= na; ++i)
    if (iael(i) == el) m(i) = true;
}

// An atom of element el, or a hydrogen or pseudo atom carried by one (and passing p).
template <class P>
void carried(maskref m, int el, P p) {
  for (int i = 1; i <= na; ++i) {
    int h = iael(i) <= 1 ? carrier(i) : 0;
    if ((iael(i) == el && p(i)) || (h > 0 && iael(h) == el && p(h))) m(i) = true;
  }
}

// Bonded to an atom of element el, or carried by one.
void bound(maskref m, int el) {
  bool bonds = havebonds();
  for (int i = 1; i <= na; ++i) {
    int h = carrier(i);
    if ((h > 0 && iael(h) == el) || (bonds && bonded(i, [el](int b) { return iael(b) == el; })))
      m(i) = true;
  }
}

// Carbons with four bonds of which exactly k lead to hydrogens, those hydrogens and their
// pseudo atoms.
void methylene(maskref m, int k) {
  if (!havebonds()) return;
  bool pseudo = have(iaq, na);
  for (int c = 1; c <= na; ++c) {
    if (iael(c) != 6 || nbond(c) != 4) continue;
    int nh = 0;
    for (int j = 1; j <= 4; ++j) nh += elem(ibond(j, c)) == 1 ? 1 : 0;
    if (nh != k) continue;
    m(c) = true;
    for (int j = 1; j <= 4; ++j) {
      int h = ibond(j, c);
      if (elem(h) != 1) continue;
      m(h) = true;
      if (pseudo && atomok(iaq(h))) m(iaq(h)) = true;
    }
  }
}

void methyl(maskref m) {
  if (!have(iaq, na) || !have(numpro, na)) return;
  for (int h = 1; h <= na; ++h) {
    if (iael(h) != 1) continue;
    int q = iaq(h), c = carrier(h);
    if (!atomok(q) || numpro(q) != 3 || c == 0 || iael(c) != 6) continue;
    m(h) = m(c) = m(q) = true;
    if (atomok(iaq(q))) m(iaq(q)) = true;
  }
}

// Mode 2: torsion angles.
bool angatoms(int d, bool (*p)(int)) {
  for (int k = 1; k <= 4; ++k)
    if (!atomok(ida(k, d)) || !p(ida(k, d))) return false;
  return true;
}

// An angle at a chain end is tested on the defining atoms it has.
bool angcoo(int d, bool all) {
  for (int k = 1; k <= 4; ++k)
    if (atomok(ida(k, d)) && !defall(ida(k, d), all)) return false;
  return true;
}

void angmethyl(maskref m) {
  if (!have(lda, nd)) return;
  for (int d = 1; d <= nd; ++d) {
    int c = ida(3, d);
    if (!atomok(c) || iael(c) != 6 || lda(d) != c + 3 || c + 3 > na) continue;
    if (iael(c + 1) == 1 && iael(c + 2) == 1 && iael(c + 3) == 1) m(d) = true;
  }
}

struct keyword {
  std::string_view name;
  void (*atoms)(maskref, resref);   // nullptr: no keyword of atom selections
  void (*angles)(maskref, resref);  // nullptr: no keyword of angle selections
};

const keyword keywords[] = {
    {"BB",
     [](maskref m, resref) {
       if (!have(iarb, na)) return;
       for (int i = 1; i <= na; ++i)
         if (iarb(i) <= nr) m(i) = true;
     },
     nullptr},
    {"BACKBONE",
     [](maskref m, resref) {
       if (!have(lda, nd)) return;
       for (int d = 1; d <= nd; ++d) {
         if (lda(d) <= na) continue;
         for (int k = 2; k <= 3; ++k)
           if (atomok(ida(k, d))) m(ida(k, d)) = true;
       }
     },
     nullptr},
    {"HEAVY",
     [](maskref m, resref) {
       for (int i = 1; i <= na; ++i)
         if (heavy(i)) m(i) = true;
     },
     [](maskref m, resref) {
       for (int d = 1; d <= nd; ++d)
         if (angatoms(d, heavy)) m(d) = true;
     }},
    {"AMIDE", [](maskref m, resref) { carried(m, 7, [](int) { return true; }); }, nullptr},
    {"NH3",
     [](maskref m, resref) {
       if (have(numpro, na)) carried(m, 7, [](int a) { return numpro(a) == 3; });
     },
     nullptr},
    {"HYDROXYL", [](maskref m, resref) { carried(m, 8, [](int) { return true; }); }, nullptr},
    {"PSEUDO", [](maskref m, resref) { byelem(m, 0); }, nullptr},
    {"HYDROGEN", [](maskref m, resref) { byelem(m, 1); }, nullptr},
    {"CARBON", [](maskref m, resref) { byelem(m, 6); }, nullptr},
    {"NITROGEN", [](maskref m, resref) { byelem(m, 7); }, nullptr},
    {"OXYGEN", [](maskref m, resref) { byelem(m, 8); }, nullptr},
    {"PHOSPHOR", [](maskref m, resref) { byelem(m, 15); }, nullptr},
    {"SULFUR", [](maskref m, resref) { byelem(m, 16); }, nullptr},
    {"ASSIGNED",
     [](maskref m, resref) {
       if (!haveprot(1)) return;
       for (int i = 1; i <= na; ++i)
         if (hasshift(i, 1)) m(i) = true;
     },
     nullptr},
    {"ASSIGNED2",
     [](maskref m, resref) {
       int nl = std::max(npkl, 1);
       if (!haveprot(nl)) return;
       for (int i = 1; i <= na; ++i)
         for (int l = 1; l <= nl; ++l)
           if (hasshift(i, l)) m(i) = true;
     },
     nullptr},
    {"WITHCOORD",
     [](maskref m, resref) {
       if (!havecoo()) return;
       for (int i = 1; i <= na; ++i)
         if (defall(i, false)) m(i) = true;
     },
     [](maskref m, resref) {
       if (!havecoo()) return;
       for (int d = 1; d <= nd; ++d)
         if (angcoo(d, false)) m(d) = true;
     }},
    {"WITHCOORDALL",
     [](maskref m, resref) {
       if (!havecoo()) return;
       for (int i = 1; i <= na; ++i)
         if (defall(i, true)) m(i) = true;
     },
     [](maskref m, resref) {
       if (!havecoo()) return;
       for (int d = 1; d <= nd; ++d)
         if (angcoo(d, true)) m(d) = true;
     }},
    {"SELECTED",
     [](maskref m, resref) {
       if (!have(asel, na)) return;
       for (int i = 1; i <= na; ++i)
         if (asel(i)) m(i) = true;
     },
     [](maskref m, resref) {
       if (!have(dsel, nd)) return;
       for (int d = 1; d <= nd; ++d)
         if (dsel(d)) m(d) = true;
     }},
    {"RENAMED",
     [](maskref m, resref) {
       if (!have(anaml, na)) return;
       for (int i = 1; i <= na; ++i)
         if (rtrim(anam(i)) != rtrim(anaml(i))) m(i) = true;
     },
     [](maskref m, resref) {
       if (!have(dnaml, nd)) return;
       for (int d = 1; d <= nd; ++d)
         if (rtrim(dnam(d)) != rtrim(dnaml(d))) m(d) = true;
     }},
    {"HBOUND",
     [](maskref m, resref) {
       if (!havebonds()) return;
       for (int i = 1; i <= na; ++i)
         if (bonded(i, [](int b) { return iael(b) == 1; })) m(i) = true;
     },
     nullptr},
    {"CBOUND", [](maskref m, resref) { bound(m, 6); }, nullptr},
    {"NBOUND", [](maskref m, resref) { bound(m, 7); }, nullptr},
    {"OBOUND", [](maskref m, resref) { bound(m, 8); }, nullptr},
    {"PBOUND", [](maskref m, resref) { bound(m, 15); }, nullptr},
    {"SBOUND", [](maskref m, resref) { bound(m, 16); }, nullptr},
    {"SELBOUND",
     [](maskref m, resref r) {
       if (!havebonds()) return;
       for (int i = 1; i <= na; ++i)
         if (bonded(i, [&r](int b) { return r(b); })) m(i) = true;
     },
     nullptr},
    {"METHYLENE", [](maskref m, resref) { methylene(m, 2); }, nullptr},
    {"METHINE", [](maskref m, resref) { methylene(m, 1); }, nullptr},
    {"METHYL", [](maskref m, resref) { methyl(m); }, [](maskref m, resref) { angmethyl(m); }},
};

}  // namespace

bool selkey(std::string_view word, int mode, Array<bool>& name, const Array<bool>& result) {
  for (const keyword& k : keywords) {
    if (k.name != word) continue;
    auto rule = mode == 1 ? k.atoms : k.angles;
    if (!rule) continue;
    rule(name, result);
    return true;
  }
  return false;
}

}  // namespace korva
