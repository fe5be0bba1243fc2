// The rdc command.
#include "orient/rdccmd.h"

#include <algorithm>
#include <array>
#include <string>

#include "base/msg.h"
#include "base/printarg.h"
#include "base/text.h"
#include "core/descr.h"
#include "core/korvadata.h"
#include "core/names.h"
#include "eval/func.h"
#include "io/rdcfile.h"
#include "lang/acttab.h"
#include "lang/params.h"
#include "molecule/drange.h"
#include "molecule/selpar.h"
#include "molecule/seltwo.h"
#include "orient/rdcstat.h"
#include "orient/rdcval.h"
#include "orient/rstgrp.h"

namespace korva {

namespace {

using namespace korvadata;

using handler = void (*)(const Array<bool>& mask);

// The count k decides between singular and plural in the messages built on this.
std::string noun(int k) { return plural(k, "residual dipolar coupling"); }

// Only entries 1 to nrdc are looked at, so a mask with spare room behind the last coupling is
// counted correctly.
int countsel(const Array<bool>& mask) {
  int k = 0;
  for (int i = 1; i <= nrdc; ++i) k += mask(i) ? 1 : 0;
  return k;
}

// A coupling on the common scale of its tensor; a scale factor of 0 gives 0, as in the fit.
double normal(int i) { return rdcsca(i) != 0.0 ? rdc(i) / rdcsca(i) : 0.0; }

// Serves both select and count: with store the mask becomes the new rdcsel, without it rdcsel
// stays untouched, and the listing and summary are the same for both.
void selcnt(bool store, const Array<bool>& mask) {
  if (store)
    for (int i = 1; i <= nrdc; ++i) rdcsel(i) = mask(i);
  // The level is tested once outside the loop, so the atom descriptions are built only when the
  // listing is wanted.
  if (inflev() >= 4)
    for (int i = 1; i <= nrdc; ++i)
      if (mask(i))
        putlin(4, strp(adescr(irdca(1, i))) + " - " + strp(adescr(irdca(2, i))) +
                      realf(rdc(i), 7, 2) + " +/- " + realf(tolrdc(i), 7, 2) +
                      realf(weirdc(i), 7, 2) + intn(irdct(i), 4) + realf(rdcsca(i), 8, 4));
  const int k = countsel(mask);
  putlin(2, intp(k) + " of " + noun(nrdc) + " selected.");
  // With nothing selected there is no range to print, and the zeros that lo, hi, nlo and nhi start
  // with would look like real values.
  if (k < 1) return;
  double lo = 0.0, hi = 0.0, nlo = 0.0, nhi = 0.0;
  bool first = true;
  for (int i = 1; i <= nrdc; ++i) {
    if (!mask(i)) continue;
    // Both ranges are gathered in one pass: a coupling of 12 Hz with scale factor 0.5 enters the
    // plain range as 12 and the normalized range as 24.
    const double v = rdc(i), w = normal(i);
    // The first selected coupling replaces the starting zeros; couplings of 5 and 8 Hz thus give 5
    // .. 8 and not 0 .. 8.
    lo = first ? v : std::min(lo, v);
    hi = first ? v : std::max(hi, v);
    nlo = first ? w : std::min(nlo, w);
    nhi = first ? w : std::max(nhi, w);
    first = false;
  }
  putlin(3, "Range of values: " + realf(lo, 0, 2) + " .. " + realf(hi, 0, 2) +
                " Hz, normalized range " + realf(nlo, 0, 2) + " .. " + realf(nhi, 0, 2) + " Hz.");
}

// Changes only the quantities whose parameter has text, in the order value, tolerance, weight,
// scale, orientation. The first failure ends the command, and what was set before it stays set.
void set(const Array<bool>& mask) {
  const int k = countsel(mask);
  if (k == 0) {
    putlin(2, "No residual dipolar couplings selected.");
    return;
  }
  auto done = [k](const char* what) { putlin(2, std::string(what) + " of " + noun(k) + " set."); };
  const std::string val(rtrim(getpar("value")));
  if (!val.empty()) {
    // A lone "*" hands the masked couplings to rdcsim, while other text goes to setfun as the new
    // value. Either way this runs before the scale is set, so it works with the old scale factors.
    if (val == "*") {
      rdcsim(mask);
      if (haverr()) return;
    } else {
      if (!setfun(val, "value", rdc, mask, nrdc)) return;
    }
    done("Value");
  }
  struct field {
    const char* par;
    Array<double>* arr;
    const char* what;
  };
  const field fields[] = {{"tolerance", &tolrdc, "Tolerance"},
                          {"weight", &weirdc, "Weight"},
                          {"scale", &rdcsca, "Scale"}};
  // The table holds pointers to arrays of double, so one loop covers these three; the orientation
  // is an integer array and needs its own call below.
  for (const field& f : fields) {
    const std::string text(rtrim(getpar(f.par)));
    if (text.empty()) continue;
    if (!setfun(text, f.par, *f.arr, mask, nrdc)) return;
    done(f.what);
  }
  const std::string ori(rtrim(getpar("orientation")));
  if (!ori.empty()) {
    if (!setfun(ori, "orientation", irdct, mask, nrdc)) return;
    done("Orientation");
  }
}

// Removes the masked couplings: delgrp works on the group array inrdc with coprdc as its copy
// routine and returns how many couplings are left.
void del(const Array<bool>& mask) {
  const int kept = delgrp(inrdc, nrdc, mask, coprdc);
  // Must be taken before nrdc is overwritten, as it needs the old count.
  const int gone = nrdc - kept;
  nrdc = kept;
  alordc(nrdc, 0);
  // The violation list names restraints by their old numbers.
  jrdc = 0;
  putlin(2, noun(gone) + " deleted.");
}

// Appends a coupling for the pairs of an atom from the first selection with one from the second,
// each with the same value, tolerance, weight, scale and orientation. The old count n0 is kept so
// that a failure can drop the additions.
void make() {
  Array<bool> m1{"first"}, m2{"second"};
  if (!pairsel(m1, m2)) return;
  const double val = rparam("value"), tol = rparam("tolerance"), wei = rparam("weight"),
               sca = rparam("scale");
  const int ori = iparam("orientation");
  const int n0 = nrdc;
  for (int a = 1; a <= na && !haverr(); ++a) {
    if (!m1(a)) continue;
    for (int b = 1; b <= na; ++b) {
      if (!m2(b)) continue;
      // A pair of atoms selected on both sides is taken once, and no atom with itself.
      if (b <= a && m2(a) && m1(b)) continue;
      if (vardis(a, b)) continue;
      // The pair is ordered in copies, because a and b still drive the loops.
      int i = a, j = b;
      sorta(i, j);
      const int k = ++nrdc;
      // The arrays have to reach entry k before the assignments below write to it.
      alordc(k, 1000);
      irdca(1, k) = i;
      irdca(2, k) = j;
      rdc(k) = val;
      // The entry must be positive, since the statistics pass over couplings whose inrdc is 0 or
      // less.
      inrdc(k) = 1;
      tolrdc(k) = tol;
      weirdc(k) = wei;
      rdcsca(k) = sca;
      irdct(k) = ori;
      rdcsel(k) = true;
    }
  }
  // New couplings lie behind n0, so resetting the count discards this call's additions and leaves
  // the earlier couplings as they were.
  if (haverr())
    nrdc = n0;
  else
    putlin(2, plural(nrdc - n0, "coupling constant") + " added.");
  alordc(nrdc, 0);
}

// Edits the tensor whose origin atom, the fourth of irtena, lies in the given residue, or appends
// a new tensor when there is none.
void tensor() {
  const std::string num(rtrim(getpar("residue")));
  const int ir = iresid(num, "*", 0);
  if (haverr()) return;
  int t = 0;
  // The search stops at the first match, and the atom number is checked against 1..na before it
  // indexes iar.
  for (int k = 1; k <= nrten && t == 0; ++k) {
    const int a0 = irtena(4, k);
    if (a0 >= 1 && a0 <= na && iar(a0) == ir) t = k;
  }
  if (t == 0) {
    const std::array<int, 4> at = tenatm(ir);
    // The origin atom alone decides whether the residue can carry a tensor.
    if (at[3] == 0) {
      errmsg("Tensor atoms not found in residue " + strp(rnum(ir)) + ".");
      return;
    }
    // The label irten is separate from the index t by which couplings refer to a tensor: with
    // labels 1, 2 and 5 the new tensor gets index 4 and label 6.
    int label = 0;
    for (int k = 1; k <= nrten; ++k) label = std::max(label, irten(k));
    t = nrten + 1;
    ialo(irten, t, 0);
    ralo(rdcmag, t, 0);
    ralo(rdcrho, t, 0);
    ialo2(irtena, 4, t, 0, 0);
    irten(t) = std::max(label + 1, 1);
    rdcmag(t) = rdcrho(t) = 0.0;
    for (int k = 1; k <= 4; ++k) irtena(k, t) = at[static_cast<std::size_t>(k - 1)];
    nrten = t;
  }
  // A parameter that was not given leaves its quantity alone, so the magnitude of an existing
  // tensor can be changed without losing its rhombicity.
  if (havpar("magnitude")) rdcmag(t) = rparam("magnitude");
  if (havpar("rhombicity")) rdcrho(t) = rparam("rhombicity");
  putlin(2, "Tensor parameters set for residue " + strp(rnum(ir)) + ".");
}

// Runs the statistics with the selection in place of the restraint selection, which is put
// back afterwards; statistics starts in tensor-frame mode, svdfit fits.
void stat(bool svd, const Array<bool>& mask) {
  // Saving the tensor implies adopting its magnitude and rhombicity, even without apply.
  const bool save = option("savetensor"), adopt = save || option("apply");
  const Array<bool> keep = rdcsel;
  for (int i = 1; i <= nrdc; ++i) rdcsel(i) = mask(i);
  useten = !svd;
  rdcsta(adopt, save);
  for (int i = 1; i <= nrdc; ++i) rdcsel(i) = keep(i);
}

void select(const Array<bool>& mask) { selcnt(true, mask); }
void count(const Array<bool>& mask) { selcnt(false, mask); }
void makec(const Array<bool>&) { make(); }
void tensorc(const Array<bool>&) { tensor(); }
void svdfit(const Array<bool>& mask) { stat(true, mask); }
void statistics(const Array<bool>& mask) { stat(false, mask); }
void histogram(const Array<bool>&) { rdcten(getpar("method")); }

// Flags: the action reads the restraint mask from "selection" after its own parameters;
// it needs couplings and selected structures; it needs couplings to fit.
constexpr unsigned sel = 1, fits = 2, hist = 4;

// Each row gives the action's name, its parameter specification, its handler and its flags; make
// and tensor leave the flags out, which makes them 0.
constexpr action<handler> actions[] = {
    {"select", "selection=*=", select, sel},
    {"count", "selection=*=", count, sel},
    {"set", "selection=*= value=*= tolerance=*= weight=*= scale=*= orientation=*= ", set, sel},
    {"delete", "selection=*= ", del, sel},
    {"make",
     "first=* second=* value=@r=1.0 tolerance=0.0<@r=0.5 weight=0.0<@r=1.0 orientation=@i=1 "
     "scale=@r=1.0",
     makec},
    {"tensor", "residue=* magnitude=@r=0.0 rhombicity=0.0<=@r<=0.67=0.0", tensorc},
    {"svdfit", "selection=*=** apply savetensor", svdfit, sel | fits},
    {"statistics", "selection=*=** apply savetensor", statistics, sel | fits},
    {"histogram", "selection=*= method=simplex|gridsearch=simplex", histogram, sel | hist},
};
constexpr acttab tab{"action=count **", actions};

}  // namespace

const actlist& rdcact = tab;

// Picks the action, checks what its flags demand, reads its parameters, then the selection, and
// runs it. The parameters must come before getsel, which takes the selection from them.
void rdccmd(std::string_view, const Array<std::string>& in, int nin) {
  Array<std::string> words = in;
  int n = nin;
  const int k = actsel("rdc", tab, words, n);
  if (k == 0) return;
  const action<handler>& act = tab[k];
  if ((act.flags & fits) && nrdc == 0) return errmsg("No residual dipolar couplings.");
  if ((act.flags & fits) && nsstr == 0) return errmsg("No structures selected.");
  if ((act.flags & hist) && nrdc == 0) return errmsg("No residual dipolar couplings to fit.");
  params(words, n, act.spec);
  if (haverr()) return;
  // For actions without the sel flag the mask stays empty; their wrappers ignore it.
  Array<bool> mask{"mask"};
  if (act.flags & sel) getsel("selection", selmode::rdc, mask);
  if (!haverr()) act.run(mask);
}

}  // namespace korva
