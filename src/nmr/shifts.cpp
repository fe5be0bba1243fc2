// The shifts command: the frame (action, defaults, atom mask) with one table row per action,
// and the actions that report and edit the first shift list. An action whose row has no
// handler reads its parameters and its selection and then answers that it is not available.
#include "nmr/shifts.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/limits.h"
#include "base/msg.h"
#include "base/printarg.h"
#include "base/text.h"
#include "core/korvadata.h"
#include "lang/acttab.h"
#include "lang/params.h"
#include "molecule/selpar.h"
#include "molecule/seltwo.h"
#include "nmr/consol.h"
#include "nmr/shfcmp.h"
#include "nmr/shfcnv.h"
#include "nmr/shiftchk.h"

namespace korva {

namespace {

using namespace korvadata;

using handler = void (*)(const Array<bool>& sel);

// Width of the name text of one residue in the listings of missing and incomplete.
constexpr std::size_t lennms = 250;

bool hasent(int a) { return iprot(a, 1) > 0; }

int nselected(const Array<bool>& sel) {
  int k = 0;
  for (int i = 1; i <= na; ++i) k += sel(i) ? 1 : 0;
  return k;
}

// Lists, residue by residue, the names of the selected flagged atoms, under the header
// printed before the first residue that has one; returns their number.
int byres(const Array<bool>& flag, const Array<bool>& sel, std::string_view head) {
  int count = 0;
  bool first = true;
  for (int r = 1; r <= nr; ++r) {
    std::string names;
    for (int a = ifira(r); a < ifira(r + 1); ++a) {
      if (!sel(a) || !flag(a)) continue;
      ++count;
      names += ' ';
      names += anam(a);
    }
    if (names.size() > lennms) names.resize(lennms);
    if (rtrim(names).empty()) continue;
    if (first) putlin(3, head);
    first = false;
    putlin(3, strn(rnam(r), -5) + strn(rnum(r), 4) + "  " + strp(names));
  }
  return count;
}

void missing(const Array<bool>& sel) {
  Array<bool> pres{"pres"};
  // An entry without a value (999.0, as initialize makes them) is a missing shift.
  int n0 = 0;
  for (int i = 1; i <= na; ++i) n0 += sel(i) && hasent(i) && !unkppm(shift(i, 1)) ? 1 : 0;
  shfpre(pres, true);
  for (int i = 1; i <= na; ++i) pres(i) = !pres(i);
  const int miss = byres(pres, sel, "Residue     missing shifts");
  const float c = 100.0f * static_cast<float>(n0) / static_cast<float>(std::max(n0 + miss, 1));
  putlin(2, plural(miss, "missing chemical shift") + ", completeness " + realf(c, 0, 1) +
                strp("%."));
}

void incomplete(const Array<bool>& sel) {
  Array<bool> flag{"flag"};
  lalo(flag, na, 0);
  for (int i = 1; i <= na; ++i) {
    flag(i) = false;
    if (!sel(i) || iael(i) != 0) continue;
    for (int j = 1; j <= nqa1(i) && !flag(i); ++j) flag(i) = !hasent(iqa(j, i));
  }
  const int count = byres(flag, sel, "Residue     incomplete/degenerate shifts");
  putlin(2, plural(count, "incomplete or degenerate chemical shift") + ".");
}

void d2o(const Array<bool>& sel) {
  int count = 0;
  for (int i = 1; i <= na; ++i) {
    if (!sel(i) || iael(i) != 1) continue;
    const int h = iah(i);
    if (h < 1 || h > na) continue;
    const int e = iael(h);
    if (e != 7 && e != 8 && e != 16) continue;
    iprot(i, 1) = noprot;
    shift(i, 1) = noshft;
    ++count;
  }
  putlin(2, plural(count, "labile proton shift") + " deleted.");
}

void initialize(const Array<bool>& sel) {
  const int nl = std::min(std::max(npkl, 1), iprot.extent(2));
  for (int i = 1; i <= na; ++i) {
    if (!sel(i)) continue;
    for (int l = 1; l <= nl; ++l) {
      iprot(i, l) = i;
      shift(i, l) = noshft;
      dshift(i, l) = 0.0;
    }
  }
  putlin(2, plural(nselected(sel), "chemical shift") + " initialized.");
}

// An atom without an entry keeps none: numbering it -i would give it a line in every
// list written.
void renumber(const Array<bool>& sel) {
  for (int l = 1; l <= iprot.extent(2); ++l)
    for (int i = 1; i <= na; ++i)
      if (sel(i) && iprot(i, l) != noprot) iprot(i, l) = iprot(i, l) >= 0 ? i : -i;
  putlin(2, plural(nselected(sel), "shift") + " renumbered.");
}

// A pseudo atom whose members all have shifts within the tolerance of their mean takes the
// mean, with a deviation that covers every member's range, and the members lose theirs.
void collapse(const Array<bool>& sel) {
  const double tol = rparam("tolerance");
  int count = 0;
  for (int q = 1; q <= na; ++q) {
    const int nm = nqa(q);
    if (!sel(q) || nm <= 0) continue;
    bool all = true;
    double sum = 0.0;
    for (int j = 1; j <= nm && all; ++j) {
      const int k = iqa(j, q);
      all = hasent(k) && shift(k, 1) <= shfmax;
      sum += shift(k, 1);
    }
    if (!all) continue;
    const double m = sum / nm;
    double lo = 0.0, hi = 0.0;
    for (int j = 1; j <= nm && all; ++j) {
      const int k = iqa(j, q);
      all = std::abs(shift(k, 1) - m) <= tol;
      lo = j == 1 ? shift(k, 1) - dshift(k, 1) : std::min(lo, shift(k, 1) - dshift(k, 1));
      hi = j == 1 ? shift(k, 1) + dshift(k, 1) : std::max(hi, shift(k, 1) + dshift(k, 1));
    }
    if (!all) continue;
    iprot(q, 1) = iprot(iqa(1, q), 1);
    shift(q, 1) = m;
    dshift(q, 1) = std::max(m - lo, hi - m);
    for (int j = 1; j <= nm; ++j) {
      const int k = iqa(j, q);
      iprot(k, 1) = noprot;
      shift(k, 1) = noshft;
      dshift(k, 1) = 0.0;
    }
    ++count;
  }
  putlin(2, plural(count, "degenerate shift") + " collapsed.");
}

void check(const Array<bool>& sel) { shfchk(sel); }

void unusual(const Array<bool>& sel) { shfunu(sel, rparam("deviation")); }

void adapt(const Array<bool>& sel) {
  shfada(sel, iparam("nmin"), rparam("contribution"), option("purge"));
}

void offset(const Array<bool>& sel) {
  shfoff(sel, rparam("width"), rparam("step"), option("apply"));
}

void randomcoil(const Array<bool>& sel) {
  shfrnd(sel, rparam("spread"), rparam("gamma"), option("maximum"), option("add"));
}

// consolidate and assign: the parse has refused an ambiguity of 0 or less.
void consolidate(const Array<bool>& sel, int mode) {
  double extent = rparam("extent");
  consol(sel, mode, extent, rparam("concentration"), iparam("ambiguity"), iparam("group"),
         iparam("neighbors"), iparam("near"), option("apply"), option("applyall"),
         option("add"), option("heavy"));
}

void consolidate(const Array<bool>& sel) { consolidate(sel, 0); }

void assign(const Array<bool>& sel) { consolidate(sel, 1); }

constexpr const char* conspec =
    "selection=*= extent=@r=1.0 concentration=@r=0.8 ambiguity=0<@i=1 "
    "group=@i=0 neighbors=@i=0 near=@i=1 "
    "apply applyall add heavy";

// Flag of an action that reads the atom mask from "selection" after its own parameters.
constexpr unsigned withsel = 1;

constexpr action<handler> actions[] = {
    {"missing", "selection=*= ", missing, withsel},
    {"incomplete", "selection=*= ", incomplete, withsel},
    {"adapt", "selection=*= nmin=@i=1 contribution=@r=0.66 purge", adapt, withsel},
    {"d2o", "selection=*= ", d2o, withsel},
    {"check", "selection=*= ", check, withsel},
    {"unusual", "selection=*= deviation=@r=4.0", unusual, withsel},
    {"converge", "hydrogen=@r=0.3 hetero=@r=1.0 selection=*= ", cnvcmd, withsel},
    {"randomcoil", "selection=*= spread=@r=-1.0 gamma=@r=1.0 maximum add", randomcoil, withsel},
    {"renumber", "selection=*= ", renumber, withsel},
    {"compare", "reference=@i=1", cmpcmd},
    {"consolidate", conspec, consolidate, withsel},
    {"collapse", "selection=*= tolerance=@r=0.01", collapse, withsel},
    {"assign", conspec, assign, withsel},
    {"initialize", "selection=*= ", initialize, withsel},
    {"offset", "selection=*= width=@r=-1.0 step=@r=0.0 apply", offset, withsel},
};
constexpr acttab tab{"action=missing **", actions};

}  // namespace

void shfcol() {
  if (iprot.allocated() && iprot.extent(1) >= na && iprot.extent(2) >= 1 &&
      shift.allocated() && shift.extent(1) >= na && shift.extent(2) >= 1 &&
      dshift.allocated() && dshift.extent(1) >= na && dshift.extent(2) >= 1)
    return;
  const int keep = npkl;
  npkl = std::max(npkl, 1);
  alopkl();
  npkl = keep;
}

void shfpre(Array<bool>& pres, bool valued) {
  lalo(pres, na, 0);
  for (int i = 1; i <= na; ++i) pres(i) = hasent(i) && !(valued && unkppm(shift(i, 1)));
  for (int i = 1; i <= na; ++i)
    if (pres(i) && iael(i) == 0)
      for (int j = 1; j <= nqa(i); ++j) pres(iqa(j, i)) = true;
  for (int i = 1; i <= na; ++i) {
    const int p = iaq(i);
    if (!pres(i) || p < 1) continue;
    pres(p) = true;
    if (iaq(p) >= 1) pres(iaq(p)) = true;
  }
  for (int i = 1; i <= na; ++i) {
    const int p = iaq(i);
    if (pres(i) || p < 1) continue;
    if (!pres(p) || (iaq(p) >= 1 && !pres(iaq(p)))) pres(i) = true;
  }
}

const actlist& shfact = tab;

void shifts(std::string_view, const Array<std::string>& in, int nin) {
  Array<std::string> words = in;
  int n = nin;
  const int k = actsel("shifts", tab, words, n);
  if (k == 0) return;
  const action<handler>& act = tab[k];
  params(words, n, act.spec);
  if (haverr()) return;
  Array<bool> sel{"sel"};
  if (act.flags & withsel) {
    getsel("selection", selmode::atoms, sel);
    if (haverr()) return;
  }
  if (!act.run) return notavl("The shifts action \"" + std::string(act.name) + "\"");
  shfcol();
  act.run(sel);
}

}  // namespace korva
