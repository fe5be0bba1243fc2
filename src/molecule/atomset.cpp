// Atom properties set by expressions over the selected atoms: the value of each selected atom
// is bound to a variable of the property's name while the expression is evaluated for it.
#include "molecule/atomset.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "base/limits.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "base/printarg.h"
#include "base/text.h"
#include "core/descr.h"
#include "core/korvadata.h"
#include "core/spectradata.h"
#include "eval/func.h"
#include "lang/params.h"
#include "molecule/chains.h"
#include "molecule/gener.h"
#include "num/sort.h"

namespace korva {

namespace {

using namespace korvadata;

int countsel(const Array<bool>& mask) {
  int k = 0;
  for (int i = 1; i <= na; ++i) k += mask(i) ? 1 : 0;
  return k;
}

// Real expression over column 1 of a per-atom table of the peak lists.
bool evalcol(const std::string& text, const char* name, Array2<double>& t,
             const Array<bool>& mask, Array<double>& col) {
  // The column is copied out because setfun works on a one-dimensional array, and copied back
  // before the result is looked at, so t receives whatever setfun left in col even when evalcol
  // returns false.
  ralo(col, na, 0);
  for (int i = 1; i <= na; ++i) col(i) = t(i, 1);
  const bool ok = setfun(text, name, col, mask, na);
  for (int i = 1; i <= na; ++i) t(i, 1) = col(i);
  return ok;
}

// Keeps a random share of the selected atoms: the seed variable is not advanced.
void share(Array<bool>& mask, double frac, int& count) {
  Array<double> draw{"draw"};
  // atom lists the selected atoms in index order, draw holds their random keys, and idx becomes
  // the permutation that puts the keys in ascending order.
  Array<int> atom{"atom"}, idx{"idx"};
  ralo(draw, count, 0);
  ialo(atom, count, 0);
  ialo(idx, count, 0);
  int seed = std::abs(iseed);
  int m = 0;
  for (int i = 1; i <= na; ++i) {
    if (!mask(i)) continue;
    atom(++m) = i;
    draw(m) = ran1(seed);
  }
  rsort(draw.data(), idx.data(), count, false);
  // The atoms with the smallest draws stay, and halves round up: 10 selected atoms with a share of
  // 0.25 give 2.5, so 3 remain. A share of zero or less keeps none.
  const long long keep = frac > 0.0 ? std::llround(frac * count) : 0;
  for (int k = 1; k <= count; ++k) mask(atom(idx(k))) = k <= keep;
  count = countsel(mask);
}

// The steric lists and the terms of the current level after radii or groups changed.
void steric() {
  // The hooks may be unset, hence the tests; the lists are renewed before the level's terms.
  if (tmhook.vdwatm) tmhook.vdwatm();
  if (tmhook.setlev) tmhook.setlev();
}

// The residue numbers of the selected atoms' residues through an integer expression: the
// digits and signs of each number text are replaced by the new number.
bool setres(const std::string& text, const Array<bool>& mask) {
  Array<int> num{"num"};
  // All old numbers are read before any text is rewritten, so a residue with several selected
  // atoms is not renumbered cumulatively. The values are held per atom, and the last selected atom
  // of a residue decides its final number.
  ialo(num, na, 0);
  std::string pre, suf;
  for (int i = 1; i <= na; ++i) {
    num(i) = 0;
    if (mask(i)) rsplit(rnum(iar(i)), pre, num(i), suf, 0);
  }
  if (!setfun(text, "residue", num, mask, na)) return false;
  constexpr std::string_view numch = "0123456789+-";
  for (int i = 1; i <= na; ++i) {
    if (!mask(i)) continue;
    std::string w(rtrim(rnum(iar(i))));
    w.resize(10, ' ');
    // The first run of digits and signs is replaced: "A12B" with the new number 15 has p1 = 1 and
    // p2 = 3 and becomes "A15B". A text without such characters gets the number after its last
    // non-blank character.
    std::size_t p1 = w.find_first_of(numch);
    if (p1 == std::string::npos) p1 = rtrim(w).size();
    std::size_t p2 = p1 + 1;
    while (p2 < w.size() && numch.find(w[p2]) != std::string_view::npos) ++p2;
    std::string t = w.substr(0, p1) + intstr(num(i)) + (p2 < w.size() ? w.substr(p2) : "");
    // Residue number texts hold at most six characters; a longer result loses its end, so the
    // suffix goes first.
    rnum(iar(i)) = std::string(rtrim(std::string_view(t).substr(0, 6)));
  }
  return true;
}

// A residue of pseudo and linker atoms only.
bool linker(int r) {
  // Element codes 1 to 110 count as chemical, the same range that chains.cpp uses. A residue
  // without atoms also passes as a linker.
  for (int i = ifira(r); i < ifira(r + 1); ++i)
    if (iael(i) >= 1 && iael(i) <= 110) return false;
  return true;
}

// The chain identifiers of the residues with selected atoms.
bool setchn(std::string value, const Array<bool>& mask) {
  int off = 0;
  // The value must not be empty; setprp skips the call in that case. "+200" asks for an offset of
  // 200, while a bare "+" or a number outside 1 to 1000000000 falls back to 100.
  if (value[0] == '+') {
    std::string rest(rtrim(ltrim(value.substr(1))));
    if (!rest.empty()) {
      long long v = 0;
      if (rest.size() > 20 || !readint(rest, v)) {
        errmsg("Illegal residue number offset " + strq(value) + ".");
        return false;
      }
      off = v > 0 && v <= 1000000000 ? static_cast<int>(v) : 0;
    }
    if (off <= 0) off = 100;
    value = "+";
  }
  char letter = 'A';
  long long acc = 0;
  long long prev = 0;
  bool first = true;
  std::string pre, suf;
  for (int r = 1; r <= nr; ++r) {
    bool any = false;
    // One selected atom is enough for the whole residue to be relabelled.
    for (int i = ifira(r); i < ifira(r + 1) && !any; ++i) any = mask(i);
    if (!any) continue;
    int n = 0;
    rsplit(rnum(r), pre, n, suf, 0);
    std::string t;
    if (value == "none") {
      t = intstr(n) + suf;
    } else if (value == "*") {
      // The letter moves on at the second of two adjacent linker residues, so that one already
      // belongs to the new chain; three in a row advance it twice. Nothing advances before the
      // first relabelled residue.
      if (!first && r > 1 && linker(r - 1) && linker(r)) ++letter;
      t = std::string(1, letter) + intstr(n).substr(0, 5);
    } else if (value == "+") {
      long long num = n;
      // Numbers are kept strictly increasing. With off = 100, the residues 1, 2, 3, 1, 2 become 1,
      // 2, 3, 101, 102: at the second 1, acc turns into (3 / 100 + 1) * 100 = 100, and the
      // following 2 only needs acc added. The first residue is exempt because prev holds no real
      // number yet.
      if (!first && num <= prev) {
        num += acc;
        if (num <= prev) {
          acc = (prev / off + 1) * off;
          num = num % off + acc;
        }
      }
      prev = num;
      t = std::to_string(num);
    } else {
      // The old prefix is replaced and the suffix kept: "A12" with the value "B" gives "B12".
      t = value + intstr(n) + suf;
    }
    first = false;
    rnum(r) = std::string(rtrim(std::string_view(t).substr(0, 6)));
  }
  return true;
}

}  // namespace

void alocal() {
  if (acal.allocated() && acal.ubound(1) >= na && acal.ubound(2) >= 1) return;
  if (npkl > 0) {
    alopkl();
    return;
  }
  // The first list's shift columns live before any peak list; alopkl would start them anew.
  Array<int> ip{"ip"};
  Array<double> sh{"sh"}, ds{"ds"};
  // The three columns are saved and restored together, so all of them must cover na atoms before
  // any is read.
  const bool have = iprot.allocated() && iprot.ubound(1) >= na && shift.allocated() &&
                    shift.ubound(1) >= na && dshift.allocated() && dshift.ubound(1) >= na;
  if (have) {
    ialo(ip, na, 0);
    ralo(sh, na, 0);
    ralo(ds, na, 0);
    for (int i = 1; i <= na; ++i) {
      ip(i) = iprot(i, 1);
      sh(i) = shift(i, 1);
      ds(i) = dshift(i, 1);
    }
  }
  // npkl is raised only around alopkl, so that it makes tables for one list, and must return to 0
  // because no peak list exists.
  npkl = 1;
  alopkl();
  npkl = 0;
  for (int i = 1; i <= na; ++i) {
    acal(i, 1) = 0.0;
    if (!have) continue;
    iprot(i, 1) = ip(i);
    shift(i, 1) = sh(i);
    dshift(i, 1) = ds(i);
  }
}

void setprp(Array<bool>& mask) {
  int count = countsel(mask);
  if (count == 0) {
    putlin(2, "No atoms selected.");
    return;
  }
  const double frac = rparam("random");
  // Thinning changes mask and count themselves, so every property below applies to the same random
  // subset.
  if (frac < 1.0) share(mask, frac, count);
  // The count's print argument is made anew for every line: each line uses up its arguments.
  auto of = [&count] { return " of " + plural(count, "atom"); };
  Array<double> col{"col"};

  const std::string mass(rtrim(getpar("mass")));
  if (!mass.empty()) {
    if (mass == "cluster") {
      // This choice ignores the selection: only the mode is switched and the inertia data are
      // renewed, with no mask involved.
      masmod = 2;
      inerta();
      putlin(2, "Standard cluster masses set.");
    } else {
      masmod = 1;
      if (!setfun(mass, "mass", amass, mask, na)) return;
      inerta();
      putlin(2, "Mass" + of() + " set.");
    }
  }

  const std::string rad(rtrim(getpar("radius")));
  if (!rad.empty()) {
    if (rad == "*") {
      // arad0 holds the library radii that build() stored, so "*" undoes earlier radius changes of
      // the selected atoms.
      for (int i = 1; i <= na; ++i)
        if (mask(i)) arad(i) = arad0(i);
    } else if (!setfun(rad, "radius", arad, mask, na)) {
      return;
    }
    steric();
    putlin(2, "Radius" + of() + " set.");
  }

  const std::string grp(rtrim(getpar("vdwgroup")));
  if (!grp.empty()) {
    if (grp == "bundle") {
      // With fewer than two molecules every selected atom joins group 1; otherwise each takes its
      // molecule's number from iamol.
      for (int i = 1; i <= na; ++i)
        if (mask(i)) iavgrp(i) = nmol < 2 ? 1 : iamol(i);
    } else if (!setfun(grp, "vdwgroup", iavgrp, mask, na)) {
      return;
    }
    steric();
    putlin(2, "Van der Waals group" + of() + " set.");
  }

  const std::string shf(rtrim(getpar("shift")));
  if (!shf.empty()) {
    if (shf == "none") {
      for (int i = 1; i <= na; ++i) {
        if (!mask(i)) continue;
        // Shift and proton assignment are cleared together; setting a shift by expression leaves
        // iprot alone.
        shift(i, 1) = noshft;
        iprot(i, 1) = noprot;
      }
      putlin(2, "Chemical shift" + of() + " removed.");
    } else {
      if (!evalcol(shf, "shift", shift, mask, col)) return;
      putlin(2, "Chemical shift" + of() + " set.");
    }
  }

  const std::string tol(rtrim(getpar("tolerance")));
  if (!tol.empty()) {
    if (tol == "none") {
      for (int i = 1; i <= na; ++i)
        if (mask(i)) dshift(i, 1) = 0.0;
      putlin(2, "Chemical shift tolerance" + of() + " removed.");
    } else {
      if (!evalcol(tol, "tolerance", dshift, mask, col)) return;
      putlin(2, "Chemical shift tolerance" + of() + " set.");
    }
  }

  const std::string cal(rtrim(getpar("calibration")));
  if (!cal.empty()) {
    // The calibration table may not exist yet, and both branches below access its column 1.
    alocal();
    if (cal == "none") {
      for (int i = 1; i <= na; ++i)
        if (mask(i)) acal(i, 1) = 0.0;
      putlin(2, "Calibration constant" + of() + " removed.");
    } else {
      if (!evalcol(cal, "calibration", acal, mask, col)) return;
      putlin(2, "Calibration constant" + of() + " set.");
    }
  }

  const std::string res(rtrim(getpar("residue")));
  if (!res.empty()) {
    if (!setres(res, mask)) return;
    // Chains and residue levels are derived from the residue numbering, so setcha must follow each
    // change to rnum. The chain step comes later and therefore works on the new numbers.
    setcha();
    putlin(2, "Residue number" + of() + " set.");
  }

  const std::string chn(rtrim(ltrim(getpar("chain"))));
  if (!chn.empty()) {
    if (!setchn(chn, mask)) return;
    setcha();
    putlin(2, "Chain identifier" + of() + " set.");
  }

  const std::string obs(rtrim(getpar("observability")));
  if (!obs.empty()) {
    if (!setfun(obs, "observability", spectradata::pobs, mask, na)) return;
    putlin(2, "Observation probability" + of() + " set.");
  }

  if (option("undefined")) {
    const bool all = option("all");
    for (int i = 1; i <= na; ++i) {
      if (!mask(i)) continue;
      // An x equal to undefx marks an atom as having no coordinates, which is the test attach()
      // makes; y and z keep their values.
      coo(1, i) = undefx;
      if (!all) continue;
      // Stored structure s starts at column offset na * s: with na = 100, atom 5 of structure 3 is
      // column 305. Only the nsstr selected structures are touched.
      for (int k = 1; k <= nsstr; ++k) coo(1, i + na * isstr(k)) = undefx;
    }
    putlin(2, "Coordinates" + of() + " set undefined.");
  }
}

}  // namespace korva
