#include "molecule/library.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/limits.h"
#include "base/msg.h"
#include "base/printarg.h"
#include "base/text.h"
#include "core/korvadata.h"
#include "core/sellib.h"
#include "core/spectradata.h"
#include "lang/params.h"
#include "molecule/libchk.h"
#include "molecule/librot.h"
#include "molecule/selpar.h"

namespace korva {

namespace {

using namespace korvadata;

constexpr int lentxt = 200;  // characters of a text parameter that count

std::string par(std::string_view name) {
  return std::string(rtrim(getpar(name))).substr(0, lentxt);
}

// Whether residue type t is the type of a residue of the molecule. The molecule's set-up
// reads the coordinates of its residues through their types again, with an atom map sized
// for the type as it was built, so a type in use must keep its atoms and its hand.
bool inuse(int t) {
  for (int r = 1; r <= nr; ++r)
    if (irlib(r) == t) return true;
  return false;
}

void refuse(int t) {
  errmsg("Residue type " + strq(aanam(t)) + " is used by the molecule.");
}

// The last residue type of the given current name, 0 when none.
int findaa(std::string_view name) {
  int f = 0;
  for (int t = 1; t <= naa; ++t)
    if (rtrim(aanam(t)) == rtrim(name)) f = t;
  return f;
}

void check() {
  libchk();
  if (!haverr()) putlin(2, "No library inconsistencies found.");
}

void newaa() {
  const std::string res = par("residue"), from = par("from");
  const int src = findaa(from);
  if (src == 0) {
    errmsg("Unknown residue " + strq(from) + ".");
    return;
  }
  int dst = findaa(res);
  if (dst != 0 && dst != src && inuse(dst)) {
    refuse(dst);
    return;
  }
  if (dst == 0) {
    alolib(nattyp, naa + 1, maxdih, maxat, spectradata::nspec);
    dst = ++naa;
  }
  if (dst != src) copaa(src, dst);
  aanam(dst) = res.substr(0, lennam);
  putlin(2, "New residue " + strq(res) + " copied from " + strq(from) + ".");
}

// The residue types with at least one atom selected in mask.
bool typesel(const Array2<bool>& mask, int t) {
  for (int k = 1; k <= nat(t); ++k)
    if (mask(k, t)) return true;
  return false;
}

void mirror() {
  Array2<bool> mask("mask");
  alo2(mask, maxat, naa, 0, 0);
  sellib(par("residues"), 1, mask, maxat);
  for (int t = 1; t <= naa; ++t) {
    if (typesel(mask, t) && inuse(t)) {
      refuse(t);
      return;
    }
  }
  int n = 0;
  for (int t = 1; t <= naa; ++t) {
    if (!typesel(mask, t)) continue;
    for (int k = 1; k <= nat(t); ++k) coord(3, k, t) = -coord(3, k, t);
    librot(t);
    ++n;
  }
  putlin(2, plural(n, "residue") + " mirrored.");
}

// Carries the library's current names into the molecule.
void carry() {
  for (int r = 1; r <= nr; ++r) {
    const int t = irlib(r);
    if (t < 1 || t > naa) continue;
    rnam(r) = aanam(t);
    rnaml(r) = aanaml(t);
    for (int a = ifira(r); a < ifira(r + 1); ++a)
      for (int k = 1; k <= nat(t); ++k)
        if (atnaml(k, t) == anaml(a)) anam(a) = atnam(k, t);
    for (int p = ifird(r); p < ifird(r + 1); ++p) {
      const int d = idord(p);
      for (int k = 1; k <= ndih(t); ++k)
        if (dinaml(k, t) == dnaml(d)) dnam(d) = dihnam(k, t);
    }
  }
}

void rename() {
  const std::string sel = par("selection"), res = par("residue"), ang = par("angle"),
                    atm = par("atom");
  Array2<bool> amask("amask"), dmask("dmask");
  if (!res.empty() || !atm.empty()) {
    alo2(amask, maxat, naa, 0, 0);
    sellib(sel, 1, amask, maxat);
  }
  if (!ang.empty()) {
    alo2(dmask, maxdih, naa, 0, 0);
    sellib(sel, 2, dmask, maxdih);
  }
  const auto word = [](const std::string& v) { return std::string(v == "*" ? "reset" : "set"); };
  if (!res.empty()) {
    int n = 0;
    for (int t = 1; t <= naa; ++t) {
      if (!typesel(amask, t)) continue;
      aanam(t) = res == "*" ? aanaml(t) : res.substr(0, lennam);
      ++n;
    }
    putlin(2, "Names of " + plural(n, "residue") + " " + strp(word(res)) + ".");
  }
  if (!ang.empty()) {
    int n = 0;
    for (int t = 1; t <= naa; ++t)
      for (int k = 1; k <= ndih(t); ++k)
        if (dmask(k, t)) {
          dihnam(k, t) = ang == "*" ? dinaml(k, t) : ang.substr(0, lennam);
          ++n;
        }
    putlin(2, "Names of " + plural(n, "angle") + " " + strp(word(ang)) + ".");
  }
  if (!atm.empty()) {
    int n = 0;
    for (int t = 1; t <= naa; ++t)
      for (int k = 1; k <= nat(t); ++k)
        if (amask(k, t)) {
          atnam(k, t) = atm == "*" ? atnaml(k, t) : atm.substr(0, lennam);
          ++n;
        }
    putlin(2, "Names of " + plural(n, "atom") + " " + strp(word(atm)) + ".");
  }
  if (nr >= 1) carry();
}

// The molecule atom of residue r named name, selected and placed; the last such, 0 none.
int molatom(int r, const std::string& name, const Array<bool>& mask) {
  int f = 0;
  for (int a = ifira(r); a < ifira(r + 1); ++a) {
    if (anam(a) != name || !mask(a)) continue;
    const double m =
        std::max({std::fabs(coo(1, a)), std::fabs(coo(2, a)), std::fabs(coo(3, a))});
    if (m < 1.0e9) f = a;  // an undefined position never qualifies
  }
  return f;
}

void replace() {
  Array<bool> mask("mask");
  alo(mask, na, 0);
  getsel("selection", 1, mask);
  if (haverr()) return;
  Array<int> map("map");
  alo(map, maxat, 0);
  int n = 0;
  for (int t = 1; t <= naa; ++t) {
    for (int r = 1; r <= nr; ++r) {
      if ((ifirat(t) >= 2 && r == 1) || (lasat(t) < nat(t) && r == nr)) continue;
      if (rnam(r) != aanam(t)) continue;
      bool all = true;
      for (int k = 1; k <= nat(t) && all; ++k) {
        const int rr = k < ifirat(t) ? r - 1 : k > lasat(t) ? r + 1 : r;
        map(k) = molatom(rr, atnam(k, t), mask);
        all = map(k) != 0;
      }
      if (!all) continue;
      for (int k = 1; k <= nat(t); ++k)
        for (int c = 1; c <= 3; ++c) coord(c, k, t) = coo(c, map(k));
      librot(t);
      putlin(3, "Coordinates of library entry " + strp(aanam(t)) + " replaced.");
      ++n;
      break;
    }
  }
  putlin(2, "Coordinates of " + plural(n, "residue") + " replaced.");
}

}  // namespace

void libary(std::string_view, const Array<std::string>& in, int nin) {
  Array<std::string> words = in;
  int n = nin;
  params(words, n, "action=check|mirror|new|rename|replace=check **");
  if (haverr()) return;
  const std::string act = std::string(rtrim(getpar("action"))).substr(0, 20);
  setcmd("library " + act);
  if (act == "check") {
    params(words, n, " ");
    if (!haverr()) check();
  } else if (act == "mirror") {
    params(words, n, "residues=*");
    if (!haverr()) mirror();
  } else if (act == "new") {
    params(words, n, "residue=* from=*");
    if (!haverr()) newaa();
  } else if (act == "rename") {
    params(words, n, "selection=*= residue=*= angle=*= atom=*= ");
    if (!haverr()) rename();
  } else if (act == "replace") {
    if (nr < 1) {
      errmsg("No data present.");
      return;
    }
    params(words, n, "selection=*= ");
    if (!haverr()) replace();
  }
}

}  // namespace korva
