// Selection parameters: the prefix rule and the count.
#include "molecule/selpar.h"

#include <string>

#include "base/msg.h"
#include "base/printarg.h"
#include "base/text.h"
#include "core/korvadata.h"
#include "core/select.h"
#include "lang/params.h"
#include "molecule/seltwo.h"

namespace korva {

namespace {

using namespace korvadata;

constexpr int maxwrd = 50;  // words of a restraint or peak selection

struct current {
  const Array<bool>& sel;
  int count;
};

current currentof(int mode) {
  switch (mode) {
    case selmode::atoms: return {asel, na};
    case selmode::angles: return {dsel, nd};
    case selmode::peaks: return {psel, npeaks};
    case selmode::dco: return {dcosel, ndco};
    case selmode::cco: return {ccosel, ncco};
    case selmode::rdc: return {rdcsel, nrdc};
    default: fatmsg("Illegal selection mode.");
  }
}

// Takes a leading character c and the blanks after it off t.
bool takes(std::string& t, char c) {
  if (t.empty() || t[0] != c) return false;
  t.assign(ltrim(std::string_view(t).substr(1)));
  return true;
}

}  // namespace

void getsel(std::string_view param, int mode, Array<bool>& mask) {
  const current cur = currentof(mode);
  const int n = cur.count;
  if (!mask.allocated() || mask.lbound() != 1 || mask.size() < n) lalo(mask, n, -1);
  Array<bool> s{"s"};
  lalo(s, n, 0);
  char op = 'c';  // c copy, r replace, + add, - remove, / intersect
  bool curneg = false, newneg = false;
  // A parameter not given takes the current selection, unless its default names one.
  std::string t(ltrim(std::string_view(getpar(param)).substr(0, lensel)));
  if (havpar(param) || !rtrim(t).empty()) {
    const bool lneg = takes(t, '!');
    op = 'r';
    if (!t.empty() && (t[0] == '+' || t[0] == '-' || t[0] == '/')) {
      op = t[0];
      takes(t, op);
    }
    newneg = takes(t, '!');
    if (op == 'r')
      newneg = lneg;
    else
      curneg = lneg;
    if (mode == selmode::atoms || mode == selmode::angles) {
      bool err = false;
      select(t, s, mode, err);
      if (err) {
        errmsg("Illegal selection " + strq(t) + ".");
        return;
      }
    } else {
      // The criteria are parsed with the parameter parser; the caller's parameters come back.
      Array<std::string> words{"words"};
      salo(words, maxwrd, 0);
      int nw = 0;
      split(t, words, nw, maxwrd, lensel);
      parstate saved;
      savpar(saved);
      seltwo(words, nw, s, mode);
      respar(saved);
    }
  }
  int count = 0;
  for (int i = 1; i <= n; ++i) {
    const bool c = cur.sel(i) != curneg, v = s(i) != newneg;
    bool m;
    switch (op) {
      case 'c': m = cur.sel(i); break;
      case 'r': m = v; break;
      case '+': m = v || c; break;
      case '-': m = c && !v; break;
      default: m = v && c; break;
    }
    mask(i) = m;
    if (m && (mode != selmode::peaks || inpk(i) > 0) && (mode != selmode::dco || indco(i) > 0))
      ++count;
  }
  nsel = count;
}

bool pairsel(Array<bool>& m1, Array<bool>& m2) {
  getsel("first", selmode::atoms, m1);
  if (haverr()) return false;
  getsel("second", selmode::atoms, m2);
  return !haverr();
}

}  // namespace korva
