// The couplings command and Karplus curves.
#include "orient/ccocmd.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/limits.h"
#include "base/msg.h"
#include "base/printarg.h"
#include "base/text.h"
#include "core/descr.h"
#include "core/korvadata.h"
#include "core/names.h"
#include "eval/func.h"
#include "io/ccofile.h"
#include "lang/acttab.h"
#include "lang/params.h"
#include "molecule/geom.h"
#include "molecule/selpar.h"
#include "molecule/seltwo.h"
#include "orient/rstgrp.h"

namespace korva {

namespace {

using namespace korvadata;

constexpr double pi = 3.141592653589793;

using handler = void (*)(const Array<bool>& mask);

std::string noun(int k) { return plural(k, "coupling constant"); }

// Reads mask(1) to mask(ncco), the numbers of the restraints in use, so mask needs an entry for
// each of them.
int countsel(const Array<bool>& mask) {
  int k = 0;
  for (int i = 1; i <= ncco; ++i) k += mask(i) ? 1 : 0;
  return k;
}

// Serves both select and count: only with store is the mask written to ccosel, while the listing
// and the closing count are the same for both.
void selcnt(bool store, const Array<bool>& mask) {
  if (store)
    for (int i = 1; i <= ncco; ++i) ccosel(i) = mask(i);
  if (inflev() >= 4)
    for (int i = 1; i <= ncco; ++i)
      if (mask(i))
        putlin(4, strp(adescr(iccoa(1, i))) + " - " + strp(adescr(iccoa(2, i))) +
                      realf(cco(i), 7, 2) + " +/- " + realf(tolcco(i), 7, 2));
  putlin(2, intp(countsel(mask)) + " of " + noun(ncco) + " selected.");
}

// Works in steps that are not undone: a field or curve that fails ends the command, but the fields
// set before it keep their new values.
void set(const Array<bool>& mask) {
  const int k = countsel(mask);
  if (k == 0) {
    putlin(2, "No coupling constants selected.");
    return;
  }
  struct field {
    const char* par;
    Array<double>* arr;
    const char* what;
  };
  const field fields[] = {{"value", &cco, "Value"},
                          {"tolerance", &tolcco, "Tolerance"},
                          {"weight", &weicco, "Weight"}};
  for (const field& f : fields) {
    const std::string text(rtrim(getpar(f.par)));
    if (text.empty()) continue;
    // All fields share one path: setfun gets the text, the parameter name, the target array and
    // the mask, and a false result stops before the success message and the later fields.
    if (!setfun(text, f.par, *f.arr, mask, ncco)) return;
    putlin(2, std::string(f.what) + " of " + noun(k) + " set.");
  }
  const std::string curve(rtrim(getpar("karpluscurve")));
  if (curve.empty()) return;
  double abc[3];
  karpar(curve, abc);
  // karpar may have overwritten abc by now, but abc is local, so a refused curve leaves ckar as it
  // was.
  if (haverr()) return;
  for (int i = 1; i <= ncco; ++i)
    if (mask(i))
      for (int c = 1; c <= 3; ++c) ckar(c, i) = abc[c - 1];
  putlin(2, "Karplus curve of " + noun(k) + " set.");
}

void del(const Array<bool>& mask) {
  // delgrp works on the old ncco and returns how many restraints stay; ncco may be lowered only
  // after gone has been taken from it.
  const int kept = delgrp(incco, ncco, mask, copcco);
  const int gone = ncco - kept;
  ncco = kept;
  // The violation list names restraints by their old numbers.
  jcco = 0;
  putlin(2, intp(gone) + " coupling constants deleted.");
}

// The mean of the curve abc over the selected structures at the torsion angle of atoms i, j
// about the rotation axis of the unit of j.
double curvemean(int i, int j, const double* abc) {
  // The middle two atoms of the torsion angle come from the unit of j alone, so the order of i and
  // j matters.
  const int u = iaunit(j);
  double s = 0.0;
  for (int k = 1; k <= nsstr; ++k) {
    // Coordinates of one structure follow the other in blocks of na atoms; with na = 100, atom 7
    // of structure 2 is column 207.
    const int off = na * isstr(k);
    const double t = tor(&coo(1, i + off), &coo(1, ida(2, u) + off), &coo(1, ida(3, u) + off),
                         &coo(1, j + off));
    const double c = std::cos(t);
    // The curve is evaluated in each structure and then averaged, which differs from the curve at
    // the average angle because the curve is not linear in t.
    s += abc[0] + abc[1] * c + abc[2] * c * c;
  }
  // With no structure selected the sum is 0 and the divisor 1, so the result is 0 rather than a
  // division by zero.
  return s / std::max(nsstr, 1);
}

void make() {
  Array<bool> m1{"first"}, m2{"second"};
  if (!pairsel(m1, m2)) return;
  // Without a value the couplings come from the curve in the selected structures.
  const double jval = havpar("value") ? rparam("value") : 1.0e10;
  // The 1.0e10 above marks a missing value, and a given value of 1000 or more is treated the same
  // way. The couplings then need at least one selected structure to average over.
  if (jval >= 1000.0 && nsstr == 0) return;
  const double tol = rparam("tolerance"), wei = rparam("weight");
  // Without a curve the coefficients stay 0 and are stored as such.
  double abc[3] = {0.0, 0.0, 0.0};
  const std::string curve(rtrim(getpar("karpluscurve")));
  if (!curve.empty()) {
    karpar(curve, abc);
    if (haverr()) return;
  }
  const int n0 = ncco;
  for (int a = 1; a <= na; ++a) {
    if (!m1(a)) continue;
    // With atoms 3 and 7 selected on both sides, a = 3, b = 7 is taken and a = 7, b = 3 skipped.
    // If 7 is only in the first selection and 3 only in the second, a = 7, b = 3 is the sole visit
    // and is taken.
    for (int b = 1; b <= na; ++b) {
      if (!m2(b)) continue;
      // A pair of atoms selected on both sides is taken once, and no atom with itself.
      if (b <= a && m2(a) && m1(b)) continue;
      // sorta works on copies, as a and b still control the loops. It comes before coupld and
      // curvemean, so the test, the stored atoms and the computed value all use the same order.
      int i = a, j = b;
      sorta(i, j);
      if (!coupld(i, j)) continue;
      const int k = ++ncco;
      // The arrays must have room for entry k before the assignments below write to it.
      alocco(k, 1000);
      iccoa(1, k) = i;
      iccoa(2, k) = j;
      for (int c = 1; c <= 3; ++c) ckar(c, k) = abc[c - 1];
      tolcco(k) = tol;
      weicco(k) = wei;
      ccosel(k) = true;
      incco(k) = 1;
      cco(k) = jval < 1000.0 ? jval : curvemean(i, j, abc);
    }
  }
  alocco(ncco, 0);
  putlin(2, noun(ncco - n0) + " added.");
}

void select(const Array<bool>& mask) { selcnt(true, mask); }
void count(const Array<bool>& mask) { selcnt(false, mask); }
// Fits make to the handler type; its atoms come from "first" and "second", so the mask is ignored
// and the table entry has no sel flag.
void makec(const Array<bool>&) { make(); }

// Flag of an action that reads the restraint mask from "selection" before its own parameters.
constexpr unsigned sel = 1;

constexpr action<handler> actions[] = {
    {"select", "", select, sel},
    {"count", "", count, sel},
    {"set", "value=*= tolerance=*= weight=*= karpluscurve=*= ", set, sel},
    {"delete", "", del, sel},
    {"make",
     "first=* second=* value=@r=1.0 tolerance=0.0<@r=1.0 weight=0.0<@r=1.0 karpluscurve=*= ",
     makec},
};
constexpr acttab tab{"action=select **", actions};

}  // namespace

// Samples the expression at 0, 45, 90, 135 and 180 degrees, solves for the coefficients from three
// samples and uses the other two to test the form.
void karpar(std::string_view text, double* abc) {
  const std::string curve(rtrim(text.substr(0, std::min<std::size_t>(text.size(), maxval))));
  auto refuse = [&curve] { errmsg("Illegal Karplus curve " + strq(curve) + "."); };
  const std::size_t p = curve.find("cos(");
  // A missing "cos(" passes its npos on to q, so the one test below covers both a missing name and
  // a missing bracket.
  const std::size_t q = p == std::string::npos ? p : curve.find(')', p + 4);
  if (q == std::string::npos) return refuse();
  const std::string name(rtrim(ltrim(std::string_view(curve).substr(p + 4, q - p - 4))));
  if (name.empty()) return refuse();
  Array<double> x{"karpar x"};
  ralo(x, 5, 0);
  for (int k = 1; k <= 5; ++k) x(k) = (k - 1) * pi / 4.0;
  int err = 0;
  // funcr replaces the angles in x by the values of the expression, so the angles are computed
  // again in the check below.
  funcr(curve, name, x, 5, err);
  if (err != 0) return refuse();
  // The cosine is 1, 0 and -1 at samples 1, 3 and 5, which gives A + B + C, A and A - B + C. For 2
  // + 3 cos t + 4 cos^2 t these are 9, 2 and 3, hence A = 2, B = (9 - 3) / 2 = 3 and C = (9 + 3) /
  // 2 - 2 = 4.
  abc[0] = x(3);
  abc[1] = (x(1) - x(5)) / 2.0;
  abc[2] = (x(1) + x(5)) / 2.0 - x(3);
  // The three values fix the curve; the other two must lie on it.
  const double tol = static_cast<double>(1.0e-4f);
  for (int k = 1; k <= 5; ++k) {
    const double c = std::cos((k - 1) * pi / 4.0);
    // The negated comparison also refuses a NaN. For cos^3 t the fit gives A = 0, B = 1, C = 0,
    // which is 0.707 at 45 degrees against the sample 0.354, so it is refused.
    if (!(std::fabs(abc[0] + abc[1] * c + abc[2] * c * c - x(k)) < tol)) return refuse();
  }
}

const actlist& ccoact = tab;

void jcoupl(std::string_view, const Array<std::string>& in, int nin) {
  Array<std::string> words = in;
  int n = nin;
  const int k = actsel("couplings", tab, words, n);
  if (k == 0) return;
  const action<handler>& act = tab[k];
  Array<bool> mask{"mask"};
  // The selection is read in a pass of its own, which is why the specs of these actions do not
  // list it. An error in either pass returns before the handler changes a restraint.
  if (act.flags & sel) {
    params(words, n, "selection=*= **");
    if (haverr()) return;
    getsel("selection", selmode::cco, mask);
    if (haverr()) return;
  }
  params(words, n, act.spec);
  if (!haverr()) act.run(mask);
}

}  // namespace korva
