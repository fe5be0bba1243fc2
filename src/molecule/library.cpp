/*
 * Edits the residue library in place and keeps the molecule consistent with it. libary picks an
 * action from the table, has its parameters stored by params and runs the handler, which fetches
 * them again by name. The handlers turn selections into masks over the atoms or angles of each
 * residue type and then change the per-type tables of korvadata, all counted from 1 and kept free
 * of gaps. A molecule built from those types limits what may change: new and mirror refuse a type
 * in use, rename passes the new names on, and remove gives up the molecule once a residue type,
 * atom or angle has gone.
 */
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
#include "lang/acttab.h"
#include "lang/params.h"
#include "molecule/libchk.h"
#include "molecule/librot.h"
#include "molecule/selpar.h"
#include "num/sort.h"

namespace korva {

namespace {

using namespace korvadata;

constexpr int lentxt = 200;  // characters of a text parameter that count

// Trailing blanks go before the cut, so a blank value comes back empty, which rename and remove
// take as "not given".
std::string par(std::string_view name) {
  return std::string(rtrim(getpar(name))).substr(0, lentxt);
}

// Whether residue type t is the type of a residue of the molecule. The molecule's set-up
// reads the coordinates of its residues through their types again, with an atom map sized
// for the type as it was built, so a type in use must keep its atoms and its hand.
bool inuse(int t) {
  // Without a sequence nr is 0 and no type counts as used.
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
  // libchk reports what it finds as errors, so the error flag is its only result.
  libchk();
  if (!haverr()) putlin(2, "No library inconsistencies found.");
}

// Three cases: an unknown target name gets a new type at the end, the name of another type has
// that type overwritten, and the source's own name copies nothing. With naa 20 and an unknown
// name, the tables grow to 21 types and the copy goes to type 21.
void newaa() {
  const std::string res = par("residue"), from = par("from");
  const int src = findaa(from);
  if (src == 0) {
    errmsg("Unknown residue " + strq(from) + ".");
    return;
  }
  int dst = findaa(res);
  // Copying a type onto itself is let through even when in use, since its atoms and hand stay as
  // they are.
  if (dst != 0 && dst != src && inuse(dst)) {
    refuse(dst);
    return;
  }
  if (dst == 0) {
    // The tables must have the extra column before copaa writes to it.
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
  // This pass only looks, so that a refusal comes before the first coordinate is changed and no
  // selection is left half mirrored.
  for (int t = 1; t <= naa; ++t) {
    if (typesel(mask, t) && inuse(t)) {
      refuse(t);
      return;
    }
  }
  int n = 0;
  for (int t = 1; t <= naa; ++t) {
    if (!typesel(mask, t)) continue;
    // Negating z alone, (1, 2, 3) to (1, 2, -3), reverses the hand and leaves all distances within
    // the type unchanged.
    for (int k = 1; k <= nat(t); ++k) coord(3, k, t) = -coord(3, k, t);
    librot(t);
    ++n;
  }
  putlin(2, plural(n, "residue") + " mirrored.");
}

// Carries the library's current names into the molecule.
void carry() {
  // Atoms and angles are matched by atnaml and dinaml, which rename never writes, so the match
  // still holds after earlier renames.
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
  // Both masks are filled before the first name changes, so residue, angle and atom renames all
  // act on the selection as it stood at the start.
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

// Each type takes its coordinates from the first residue of its name in which every atom is found;
// a type without such a residue keeps what it has.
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
      // Atoms before ifirat lie in the previous residue and those after lasat in the next. With
      // ifirat 3, lasat 10 and nat 12, atoms 1 and 2 come from r - 1 and 11 and 12 from r + 1, so
      // neither the first nor the last residue can serve.
      if ((ifirat(t) >= 2 && r == 1) || (lasat(t) < nat(t) && r == nr)) continue;
      if (rnam(r) != aanam(t)) continue;
      bool all = true;
      for (int k = 1; k <= nat(t) && all; ++k) {
        const int rr = k < ifirat(t) ? r - 1 : k > lasat(t) ? r + 1 : r;
        map(k) = molatom(rr, atnam(k, t), mask);
        all = map(k) != 0;
      }
      // Nothing is copied until the map is complete, so coordinates of two residues are never
      // mixed in one type.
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

// Removes residue types with a selected atom; the count removed.
int rmres(const std::string& sel) {
  Array2<bool> mask("mask");
  alo2(mask, maxat, naa, 0, 0);
  sellib(sel, 1, mask, maxat);
  int n = 0;
  // Kept types move down over the removed ones. With 4 types and type 2 removed, 3 goes to 2 and 4
  // to 3; the target is always below t, so no type is overwritten before it was read. The mask
  // keeps the old numbers throughout.
  for (int t = 1; t <= naa; ++t) {
    if (typesel(mask, t)) continue;
    if (++n != t) copaa(t, n);
  }
  const int removed = naa - n;
  putlin(2, plural(removed, "residue") + " removed.");
  naa = n;
  return removed;
}

// Whether atom k of type t is a pseudo atom that stands for an atom of the type.
bool haspsm(int k, int t, const Array2<bool>& gone) {
  for (int m = 1; m <= nat(t); ++m)
    if (ipatom(m, t) == k && !gone(m, t)) return true;
  return false;
}

// Removes the selected atoms, and the torsion angles they define, into drop; the count of
// atoms removed. A pseudo atom whose members are all removed goes with them: the molecule
// build refuses a pseudo atom without members.
int rmatoms(const std::string& sel, Array2<bool>& drop) {
  Array2<bool> gone("gone");
  alo2(gone, maxat, naa, 0, 0);
  sellib(sel, 1, gone, maxat);
  Array<int> map("map");
  alo(map, maxat + 1, 0);
  int removed = 0;
  // Up to the map, everything works in the old atom numbers: the selection is widened, the range
  // of own atoms drawn in and the angles repaired or dropped. Renumbering first would make gone
  // and kept point at the wrong atoms.
  for (int t = 1; t <= naa; ++t) {
    for (int k = 1; k <= nat(t); ++k) {
      if (gone(k, t)) continue;
      // An atom that no ipatom names is not a pseudo atom and is left alone here.
      bool members = false;
      for (int m = 1; m <= nat(t) && !members; ++m) members = ipatom(m, t) == k;
      if (members && !haspsm(k, t, gone)) gone(k, t) = true;
    }
    const auto kept = [&](int k) { return k >= 1 && k <= nat(t) && !gone(k, t); };
    for (int k = ifirat(t); k <= lasat(t); ++k)
      if (kept(k)) {
        ifirat(t) = k;
        break;
      }
    for (int k = lasat(t); k >= ifirat(t); --k)
      if (kept(k)) {
        lasat(t) = k;
        break;
      }
    for (int j = 1; j <= ndih(t); ++j) {
      const int a2 = idihat(2, j, t), a3 = idihat(3, j, t);
      const int last = ldihat(j, t) < 1 ? nat(t) : ldihat(j, t);
      // An angle survives only with its atoms 2 and 3, at least two kept atoms below atom 3 (one
      // can then serve as atom 1 beside atom 2), and a kept atom left to turn.
      int below = 0, after = 0;
      for (int k = 1; k < a3; ++k) below += kept(k) ? 1 : 0;
      for (int k = a3 + 1; k <= last; ++k) after += kept(k) ? 1 : 0;
      if (!kept(a2) || !kept(a3) || below < 2 || after == 0) {
        drop(j, t) = true;
        continue;
      }
      const int a1 = idihat(1, j, t);
      // Atom 1 stays if kept; otherwise the search goes up to atom 3, then down to 1, passing over
      // atom 2. With atoms 1 to 3 of the angle at 3, 4 and 6 and atom 3 removed, atom 5 is taken,
      // or atom 2 if 5 is gone too.
      int f = 0;
      for (int k = a1; k <= a3 - 1 && f == 0; ++k)
        if (kept(k) && k != a2) f = k;
      for (int k = a1; k >= 1 && f == 0; --k)
        if (kept(k) && k != a2) f = k;
      if (f != 0) idihat(1, j, t) = f;
      int a4 = idihat(4, j, t);
      if (a4 > a3) {
        // The nearest kept atom at or below atom 4 is taken first. The second loop stops at once
        // if that succeeded, and otherwise looks upward as far as the last moved atom.
        for (int k = a4; k >= a3 + 1; --k)
          if (kept(k)) {
            a4 = k;
            break;
          }
        for (int k = a4; k <= last; ++k)
          if (kept(k)) {
            a4 = k;
            break;
          }
        idihat(4, j, t) = a4;
      }
      // A value of 0, meaning the type's last atom, fails this test and stays 0, so it follows the
      // new nat.
      if (ldihat(j, t) > a3)
        for (int k = ldihat(j, t); k >= a3 + 1; --k)
          if (kept(k)) {
            ldihat(j, t) = k;
            break;
          }
    }
    map(1) = 0;  // map(k + 1) is the new number of atom k
    int n = 0;
    // With 4 atoms and atom 2 removed, atoms 1, 3 and 4 become 1, 2 and 3, and references to atom
    // 2 become 0.
    for (int k = 1; k <= nat(t); ++k) map(k + 1) = kept(k) ? ++n : 0;
    const auto to = [&](int k) { return k >= 0 && k <= nat(t) ? map(k + 1) : 0; };
    // Dropped angles keep their places until rmangles, so the columns of drop stay valid.
    for (int j = 1; j <= ndih(t); ++j) {
      for (int i = 1; i <= 4; ++i) idihat(i, j, t) = to(idihat(i, j, t));
      ldihat(j, t) = to(ldihat(j, t));
    }
    ifirat(t) = to(ifirat(t));
    lasat(t) = to(lasat(t));
    n = 0;
    for (int k = 1; k <= nat(t); ++k) {
      if (!kept(k)) continue;
      ++n;
      atnam(n, t) = atnam(k, t);
      atnaml(n, t) = atnaml(k, t);
      for (int c = 1; c <= 3; ++c) coord(c, n, t) = coord(c, k, t);
      iattyp(n, t) = iattyp(k, t);
      ncstab(n, t) = ncstab(k, t);
      for (int c = 1; c <= 4; ++c) cstab(c, n, t) = cstab(c, k, t);
      ipatom(n, t) = to(ipatom(k, t));
      int nb[4], idx[4];
      for (int m = 0; m < 4; ++m) {
        const int v = to(icon(m + 1, k, t));
        nb[m] = v == 0 ? 1000000 : v;
      }
      isort(nb, idx, 4, false);
      for (int m = 0; m < 4; ++m) icon(m + 1, n, t) = nb[m] == 1000000 ? 0 : nb[m];
    }
    removed += nat(t) - n;
    // The count is lowered last because kept, to and the loops above rely on the old one.
    nat(t) = n;
  }
  putlin(2, plural(removed, "atom") + " removed.");
  return removed;
}

// Removes the torsion angles in drop and, with sel given, the selected ones; the count.
int rmangles(const std::string& sel, Array2<bool>& drop) {
  if (!sel.empty()) {
    Array2<bool> mask("mask");
    alo2(mask, maxdih, naa, 0, 0);
    sellib(sel, 2, mask, maxdih);
    for (int t = 1; t <= naa; ++t)
      for (int k = 1; k <= ndih(t); ++k)
        if (mask(k, t)) drop(k, t) = true;
  }
  int removed = 0;
  for (int t = 1; t <= naa; ++t) {
    int n = 0;
    for (int k = 1; k <= ndih(t); ++k) {
      if (drop(k, t)) continue;
      if (++n == k) continue;
      dihnam(n, t) = dihnam(k, t);
      dinaml(n, t) = dinaml(k, t);
      for (int i = 1; i <= 4; ++i) idihat(i, n, t) = idihat(i, k, t);
      ldihat(n, t) = ldihat(k, t);
    }
    removed += ndih(t) - n;
    ndih(t) = n;
  }
  // Stays silent when no angles were asked for and none fell with the atoms.
  if (removed > 0 || !sel.empty()) putlin(2, plural(removed, "angle") + " removed.");
  return removed;
}

// Removes the selected atom types that no residue type uses, renumbering the atom types of
// the library and of the molecule.
void rmtypes(const std::string& sel) {
  if (nattyp < 1) return;
  Array<bool> used("used"), mask("mask");
  Array<int> map("map");
  alo(used, nattyp, 0);
  alo(mask, nattyp, 0);
  alo(map, nattyp, 0);
  // The use is counted after residue types and atoms were removed, so atom types freed by the same
  // command can go too. A selected type still in use is kept without a message.
  for (int i = 1; i <= nattyp; ++i) used(i) = false;
  for (int t = 1; t <= naa; ++t)
    for (int k = 1; k <= nat(t); ++k)
      if (iattyp(k, t) >= 1 && iattyp(k, t) <= nattyp) used(iattyp(k, t)) = true;
  sellis(sel, mask, attyp, nattyp, lennam);
  int n = 0;
  for (int i = 1; i <= nattyp; ++i) {
    map(i) = 0;
    if (mask(i) && !used(i)) continue;
    map(i) = ++n;
    attyp(n) = attyp(i);
    atrad(n) = atrad(i);
    iathb(n) = iathb(i);
    iatel(n) = iatel(i);
  }
  // Numbers outside 1 to nattyp pass through unchanged; nattyp must keep its old value until both
  // renumberings are done.
  const auto to = [&](int i) { return i >= 1 && i <= nattyp ? map(i) : i; };
  for (int t = 1; t <= naa; ++t)
    for (int k = 1; k <= nat(t); ++k) iattyp(k, t) = to(iattyp(k, t));
  for (int a = 1; a <= na; ++a) iatyp(a) = to(iatyp(a));
  putlin(2, plural(nattyp - n, "unused atom type") + " removed.");
  nattyp = n;
}

void remove() {
  const std::string res = par("residues"), ang = par("angles"), atm = par("atoms"),
                    typ = par("types");
  int removed = 0;
  if (!res.empty()) removed += rmres(res);
  // Sized after rmres, so its columns match the types that are left.
  Array2<bool> drop("drop");
  alo2(drop, maxdih, naa, 0, 0);
  for (int t = 1; t <= naa; ++t)
    for (int k = 1; k <= maxdih; ++k) drop(k, t) = false;
  if (!atm.empty()) removed += rmatoms(atm, drop);
  removed += rmangles(ang, drop);
  if (!typ.empty()) rmtypes(typ);
  // The molecule refers to library types, atoms and angles by number, which have now shifted.
  // Removing atom types alone does not count, since rmtypes renumbers the molecule's as well.
  if (removed > 0) {
    dstroy();
    nr = 0;
  }
  alolib(nattyp, naa, maxdih, maxat, spectradata::nspec);
}

// Flag of an action that needs a sequence ("No data present." before its parameters).
constexpr unsigned needseq = 1;

constexpr action<void (*)()> actions[] = {
    {"check", " ", check},
    {"mirror", "residues=*", mirror},
    {"new", "residue=* from=*", newaa},
    {"remove", "residues=*= angles=*= atoms=*= types=*= ", remove},
    {"rename", "selection=*= residue=*= angle=*= atom=*= ", rename},
    {"replace", "selection=*= ", replace, needseq},
};
constexpr acttab tab{"action=check **", actions};

}  // namespace

const actlist& libact = tab;

void libary(std::string_view, const Array<std::string>& in, int nin) {
  // actsel works on a copy of the words, as the caller's are const.
  Array<std::string> words = in;
  int n = nin;
  const int k = actsel("library", tab, words, n);
  if (k == 0) return;
  const auto& act = tab[k];
  if ((act.flags & needseq) && nr < 1) {
    errmsg("No data present.");
    return;
  }
  params(words, n, act.spec);
  // Parameters must be stored before the handler runs, since it reads them through getpar; an
  // error among them leaves library and molecule untouched.
  if (!haverr()) act.run();
}

}  // namespace korva
