// The grid command and the grid-search record.
#include "grid/grid.h"

#include <algorithm>
#include <cstdlib>

#include "base/msg.h"
#include "base/printarg.h"
#include "base/text.h"
#include "core/descr.h"
#include "core/gridset.h"
#include "core/korvadata_molecule.h"
#include "core/korvadata_restraints.h"
#include "core/korvadata_terms.h"
#include "eval/func.h"
#include "grid/angint.h"
#include "grid/griaco.h"
#include "grid/griddata.h"
#include "grid/grifra.h"
#include "grid/grimem.h"
#include "grid/grisea.h"
#include "lang/acttab.h"
#include "lang/params.h"
#include "molecule/selpar.h"
#include "molecule/seltwo.h"

namespace korva {

namespace {

using handler = void (*)(Array<std::string>& words, int n);

// The words left over for the memory expression, with its angle mask.
void memact(Array<std::string>& words, int n) {
  using namespace korvadata;
  if (n > 1) return errmsg("Too many parameters.");
  const std::string expr = n == 1 ? std::string(rtrim(words(1))).substr(0, 100) : std::string();
  Array<bool> mask{"grid"};
  // A given selection is used as it is; without one, an expression applies to all fragment
  // torsions, and no expression leaves the mask empty.
  if (havpar("selection")) {
    getsel("selection", selmode::angles, mask);
    if (haverr()) return;
  } else {
    lalo(mask, std::max(nd, 1), 0);
    mask.fill(false);
    if (!expr.empty()) {
      // Tested here because the memory action does not carry needfrag: it needs a fragment only
      // when its torsions serve as the default selection.
      if (griddata::grd.nfd < 1) return errmsg("No fragment defined.");
      for (int k = 1; k <= griddata::grd.nfd; ++k) mask(griddata::grd.ifd(k)) = true;
    }
  }
  grimem(expr, mask);
}

void fragment(Array<std::string>&, int) {
  if (option("none")) return;
  Array<bool> mask{"grid"};
  getsel("selection", selmode::angles, mask);
  if (haverr()) return;
  grifra(mask);
}

void aco(Array<std::string>&, int) {
  // With the list emptied first, griaco finds no restraints to intersect or reuse and builds all
  // of them from the allowed grid alone.
  if (option("replace")) korvadata::naco = 0;
  griaco(!option("add"), option("multiple"));
}

void search(Array<std::string>&, int) { grisea(rparam("tfcut"), option("test")); }

void swap(Array<std::string>&, int) {
  Array<bool> mask{"grid"};
  getsel("selection", selmode::atoms, mask);
  if (haverr()) return;
  griswa(mask);
}

void correlate(Array<std::string>&, int) {
  Array<bool> mask{"grid"};
  getsel("selection", selmode::angles, mask);
  if (haverr()) return;
  const std::string fn = getpar("function").substr(0, 200);
  Array<double> p{"grid"};
  ralo(p, 1, 0);
  p(1) = 0.0;
  int err = 0;
  // A trial evaluation at p = 0, so that an unusable expression is refused before gricor stores
  // it. The evaluator's own error is cleared to leave one message that quotes the expression.
  funcr(fn, "p", p, 1, err);
  if (err != 0) {
    clrerr();
    return errmsg("Illegal expression " + strq(rtrim(fn)) + ".");
  }
  gricor(mask, fn);
}

// Flag of an action that needs a fragment: without one it only parses its parameters.
constexpr unsigned needfrag = 1;

constexpr action<handler> actions[] = {
    {"fragment", "selection=*= none", fragment},
    {"search", "tfcut=@r=0.0 test", search, needfrag},
    {"memory", "** selection=*=", memact},
    {"swap", "selection=*= ", swap, needfrag},
    {"correlate", "function=* selection=*= ", correlate, needfrag},
    {"aco", "add|replace multiple", aco},
};
constexpr acttab tab{"action **", actions};

}  // namespace

const actlist& griact = tab;

void grid(std::string_view, const Array<std::string>& in, int nin) {
  using namespace korvadata;
  // A working copy, since in is const while actsel and params take the words and their count to
  // work on.
  Array<std::string> words = in;
  int n = nin;
  const int k = actsel("grid", tab, words, n);
  if (k == 0) return;
  const action<handler>& act = tab[k];
  // The allowed grid is made by the first action that gets this far, with every cell allowed;
  // griaco makes no restraints from columns left like that.
  if (!griddata::grd.allow.allocated()) {
    lalo2(griddata::grd.allow, griddata::ngrid, std::max(0, ndfree), 0, 0);
    griddata::grd.allow.fill(true);
  }
  const bool none = (act.flags & needfrag) && griddata::grd.nfd < 1;
  // The error is set before params runs, yet the return waits until after it, so that the action's
  // parameters are still parsed.
  if (none) errmsg("No fragment defined.");
  params(words, n, act.spec);
  if (none || haverr()) return;
  act.run(words, n);
}

void griswa(const Array<bool>& mask) {
  using namespace korvadata;
  auto& ifa = griddata::grd.ifa;
  Array<int> ifam{"griswa"};
  frgmap(ifam);
  Array<bool> mark{"griswa"};
  lalo(mark, na, 0);
  mark.fill(false);
  for (int a = 1; a <= na; ++a) {
    if (!mask(a) || ifam(a) == 0 || iap(a) == 0) continue;
    const int p = std::abs(iap(a));
    // The test against na has to come first, as it keeps ifam(p) within range. A pair is swapped
    // only when both atoms belong to the fragment.
    if (p > na || ifam(p) == 0) {
      wrnmsg("Stereo partner of " + adesc(a) + " outside the fragment; pair not swapped.");
      continue;
    }
    // Both atoms are marked, so selecting one is enough, and selecting both does not swap the pair
    // back.
    mark(a) = mark(p) = true;
  }
  // Here k is a fragment atom number: ifa gives the molecule's atom, iap its partner (the sign is
  // ignored) and ifam the partner's fragment number.
  auto swp = [&](int& k) {
    const int a = ifa(k);
    if (mark(a)) k = ifam(std::abs(iap(a)));
  };
  // The restraint part holds fragment atoms only while the interaction list is the
  // fragment's: a later md or minimize builds it anew over the molecule's atoms.
  for (int e = 1; grset.frglst() && e <= nlol; ++e) {
    swp(ia1(e));
    swp(ia2(e));
  }
  // Couplings read after the fragment start unswapped.
  if (griddata::srch.swcco.extent(2) < ncco) lalo2(griddata::srch.swcco, 2, ncco, 0, 0);
  // The flag is toggled, not set, so a second swap of the same pair undoes the first, as it does
  // for the entries above. Atom numbers outside 1..na are passed over before mark is read.
  for (int c = 1; c <= ncco; ++c)
    for (int j = 1; j <= 2; ++j) {
      const int a = iccoa(j, c);
      if (a >= 1 && a <= na && mark(a)) griddata::srch.swcco(j, c) = !griddata::srch.swcco(j, c);
    }
  int nm = 0;
  // Each pair contributes two marked fragment atoms, so 6 marks are reported as 3 pairs.
  for (int k = 1; k <= griddata::grd.nfa; ++k) nm += mark(ifa(k)) ? 1 : 0;
  putlin(2, plural(nm / 2, "diastereotopic pair") + " swapped.");
}

bool grint(int d, int& nint, Array2<double>& iv) {
  // Cleared before the tests, so a caller that ignores the result sees no intervals. True means
  // only that the column exists; nint can still be 0.
  nint = 0;
  if (!griddata::grd.allow.allocated() || d < 1 || d > griddata::grd.allow.extent(2)) return false;
  grtoin(grid2(), griddata::grd.allow.col(d), griddata::ngrid, 0.0, 0.0, iv, nint);
  return true;
}

void alosft() {
  using namespace griddata;
  // Values already in place are kept; the defaults are filled in only on the first call.
  if (srch.soft.allocated()) return;
  ralo(srch.soft, 5, 0);
  for (int k = 1; k <= 5; ++k) srch.soft(k) = softdf[k - 1];
}

void griini() {
  // Only the grd record is replaced by this assignment; the soft limits and coupling swap flags
  // are held in srch.
  griddata::grd = griddata::gridrec{};
  grimem("_initialize_", Array<bool>{"griini"});
}

}  // namespace korva
