/*
 * Measures how well the selected couplings agree with each selected structure and reports the
 * result per tensor. rdcsta loads the structures one after another into the current structure, has
 * rdcval calculate the couplings, and lets rdcqal turn each tensor's scaled pairs into a
 * correlation and two Q factors. The results gather in one array that starts as not a number, so a
 * gap means that a structure has no data for a tensor. After the last structure rdcrep summarises
 * this array and, when asked, overwrites the stored tensor.
 */
#include "orient/rdcstat.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "base/limits.h"
#include "base/msg.h"
#include "base/printarg.h"
#include "base/text.h"
#include "calc/fcn.h"
#include "core/descr.h"
#include "core/korvadata.h"
#include "eval/results.h"
#include "num/sort.h"
#include "num/specfun.h"
#include "orient/rdcval.h"

namespace korva {

namespace {

using namespace korvadata;

// Marks an undefined quantity throughout; as it compares unequal even to itself, it has to be
// tested with std::isnan.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// A value in w columns with d decimals, "-" when it is not defined.
std::string num(double v, int w, int d) {
  if (!std::isnan(v)) return realf(v, w, d);
  return w > 0 ? strn("-", w) : strp("-");
}

// Mean, population deviation and extremes of quantity k of tensor t over the structures
// that have it; all not a number when none has.
struct summary {
  // These defaults are what sumq returns when no structure has the value; num then prints "-".
  double mean = nan, dev = nan, min = nan, max = nan;
};

summary sumq(const Array3<double>& res, int k, int t) {
  summary r;
  int n = 0;
  double s = 0.0;
  for (int j = 1; j <= nsstr; ++j) {
    const double v = res(k, j, t);
    if (std::isnan(v)) continue;
    ++n;
    s += v;
    // The first value has to be assigned outright, because std::min and std::max would keep the
    // not-a-number that r.min and r.max start with.
    r.min = n == 1 ? v : std::min(r.min, v);
    r.max = n == 1 ? v : std::max(r.max, v);
  }
  if (n == 0) return r;
  r.mean = s / n;
  double d = 0.0;
  for (int j = 1; j <= nsstr; ++j) {
    const double v = res(k, j, t);
    if (!std::isnan(v)) d += (v - r.mean) * (v - r.mean);
  }
  // Division is by n, not n - 1: values 0.8 and 0.9 give mean 0.85 and deviation 0.05.
  r.dev = std::sqrt(std::max(0.0, d / n));
  return r;
}

// Works on a copy, so the caller keeps the unscaled summary. The factor must not be negative, or
// min and max would change places.
summary scaled(summary s, double f) {
  s.mean *= f;
  s.dev *= f;
  s.min *= f;
  s.max *= f;
  return s;
}

// Places the orientation atoms of tensor t on its axes in rtene about the origin atom, which
// goes to (0, 0, 0) when it has no position.
void place(int t) {
  const int a0 = irtena(4, t);
  if (a0 < 1 || a0 > na) return;
  // The x coordinate alone tells whether the origin atom has a position.
  if (coo(1, a0) == undefx)
    for (int j = 1; j <= 3; ++j) coo(j, a0) = 0.0;
  for (int k = 1; k <= 3; ++k) {
    const int a = irtena(k, t);
    if (a < 1 || a > na) continue;
    // Column k of rtene is the axis for orientation atom k, added to the origin, so the origin
    // must have its position first.
    for (int j = 1; j <= 3; ++j) coo(j, a) = coo(j, a0) + rtene(j, k, t);
  }
}

// Work arrays of one statistics run, for the current counts.
struct stwork {
  // mag and rho are indexed by tensor, calc by coupling.
  Array<double> mag{"rdcsta mag"}, rho{"rdcsta rho"}, calc{"rdcsta calc"};
  // Observed and calculated couplings of a single tensor, packed into entries 1 to m and refilled
  // for each tensor and structure.
  Array<double> o{"rdcsta o"}, c{"rdcsta c"};
  Array<bool> fitted{"rdcsta fitted"};  // the tensor has selected couplings to fit
};

}  // namespace

// For o = 10, -5 and c = 9, -4 the rms difference is 1 and the rms of o is 7.91, so q is 0.126;
// with da = 10 and rho = 0 the reference is 12.65 and qn is 0.079.
void rdcqal(const double* o, const double* c, int m, double da, double rho, double& cor,
            double& q, double& qn) {
  double scale = 0.0, dd = 0.0, oo = 0.0;
  for (int j = 0; j < m; ++j) {
    scale = std::max({scale, std::fabs(o[j]), std::fabs(c[j])});
    dd += (o[j] - c[j]) * (o[j] - c[j]);
    oo += o[j] * o[j];
  }
  bool agree = true;
  // The tolerance is relative to the largest coupling, so 20 Hz allows 2e-8 Hz. If all couplings
  // are 0 the test still holds, as 0 <= 0.
  for (int j = 0; j < m && agree; ++j) agree = std::fabs(o[j] - c[j]) <= 1.0e-9 * scale;
  if (agree) {
    cor = 1.0;
    q = qn = 0.0;
    return;
  }
  double prob, z;
  pearsn(o, c, m, cor, prob, z);
  const double rmsd = std::sqrt(dd / m), rmso = std::sqrt(oo / m);
  const double ref = std::sqrt(2.0 * da * da * (3.0 * rho * rho + 4.0) / 5.0);
  q = rmso > 0.0 ? rmsd / rmso : nan;
  qn = ref > 0.0 ? rmsd / ref : nan;
}

void rdcrep(int t, const Array3<double>& res, bool adopt) {
  // The label is the tensor's own number, not its index t, and it ends the names of the results.
  const std::string lab(rtrim(ltrim(intstr(irten(t)))));
  if (useten) {
    const int a0 = irtena(4, t);
    putlin(2, "@/RDC statistics (tensor " + strp(lab) + " from tensor residue " +
                  strp(a0 >= 1 && a0 <= na ? rnum(iar(a0)) : std::string("-")) + "):");
  } else {
    putlin(2, "@/RDC statistics (tensor " + strp(lab) + " by SVD fit):");
  }
  putlin(3, strp("Structure Magnitude Rhombicity Correlation Q-value% Q(tensor)"));
  for (int s = 1; s <= nsstr; ++s)
    putlin(3, intn(isstr(s), 6) + num(res(rdcq::mag, s, t), 12, 3) +
                  num(res(rdcq::rho, s, t), 10, 3) + num(res(rdcq::cor, s, t), 11, 3) +
                  num(100.0 * res(rdcq::q, s, t), 11, 2) + num(100.0 * res(rdcq::qn, s, t), 9, 2));

  // The best structure: the last in the ascending order of the correlations.
  Array<double> cor{"rdcrep cor"};
  // Leads from an entry of the packed list cor back to the structure's position s.
  Array<int> idx{"rdcrep idx"};
  ralo(cor, std::max(nsstr, 1), 0);
  ialo(idx, std::max(nsstr, 1), 0);
  int nv = 0;
  for (int s = 1; s <= nsstr; ++s) {
    // Undefined correlations are left out, since they have no place in a sorted order.
    if (std::isnan(res(rdcq::cor, s, t))) continue;
    cor(++nv) = res(rdcq::cor, s, t);
    idx(nv) = s;
  }
  if (nv == 0) {
    putlin(2, "No residual dipolar couplings selected.");
    return;
  }
  rsort(cor.data(), idx.data(), nv, true);
  // Correlations 0.91, undefined, 0.97 and 0.95 pack to positions 1, 3, 4 and sort to 1, 4, 3, so
  // best is 3; isstr turns this position into the structure number.
  const int best = idx(nv);

  auto result = [&lab](const std::string& name, double v) {
    if (!std::isnan(v)) rresul(name + lab, v);
  };
  const summary sc = sumq(res, rdcq::cor, t);
  putlin(2, "Correlation coefficient      :" + num(sc.mean, 9, 3) + " +/-" + num(sc.dev, 7, 3) +
                "    (" + num(sc.min, 0, 3) + ".." + num(sc.max, 0, 3) +
                ", best in conformer " + intp(isstr(best)) + ")");
  result("RDC correlation ", sc.mean);
  const char* qline[2] = {"Q = rms(Dcalc-Dobs)/rms(Dobs):", "Q normalized by tensor       :"};
  const char* qname[2] = {"RDC Q ", "RDC Q normalized by tensor "};
  for (int k = 0; k < 2; ++k) {
    // The printed line shows percent, while the named result below stores the plain fraction: 12.6
    // against 0.126.
    const summary sq = sumq(res, k == 0 ? rdcq::q : rdcq::qn, t), sp = scaled(sq, 100.0);
    putlin(2, std::string(qline[k]) + num(sp.mean, 9, 3) + " +/-" + num(sp.dev, 7, 3) +
                  " %%  (" + num(sp.min, 0, 3) + ".." + num(sp.max, 0, 3) + ")");
    result(qname[k], sq.mean);
  }
  // Magnitude and rhombicity come from the same structure, so they belong to one tensor, which
  // separate means would not ensure.
  const double bmag = res(rdcq::mag, best, t), brho = res(rdcq::rho, best, t);
  const summary sm = sumq(res, rdcq::mag, t), sr = sumq(res, rdcq::rho, t);
  putlin(2, "Alignment tensor magnitude   :" + num(sm.mean, 9, 3) + " +/-" + num(sm.dev, 7, 3) +
                " Hz (" + num(sm.min, 0, 3) + ".." + num(sm.max, 0, 3) + ", best " +
                num(bmag, 0, 3) + "; input " + realf(rdcmag(t), 0, 3) + ")");
  result("RDC tensor magnitude ", sm.mean);
  putlin(2, "Alignment tensor rhombicity  :" + num(sr.mean, 9, 3) + " +/-" + num(sr.dev, 7, 3) +
                "    (" + num(sr.min, 0, 3) + ".." + num(sr.max, 0, 3) + ", best " +
                num(brho, 0, 3) + "; input " + realf(rdcrho(t), 0, 3) + ")");
  result("RDC tensor rhombicity ", sr.mean);
  // Comes after the summary lines, so that "input" there still shows the values from before the
  // change.
  if (adopt && !std::isnan(bmag) && !std::isnan(brho)) {
    rdcmag(t) = bmag;
    rdcrho(t) = brho;
    putlin(2, "Tensor set: magnitude " + realf(bmag, 0, 3) + " Hz, rhombicity " +
                  realf(brho, 0, 3) + ".");
  }
}

void rdcsta(bool adopt, bool savetensor) {
  if (nsstr < 1) return;
  inifcn(1);
  if (haverr()) return;
  // At least one entry is allocated, even without tensors or couplings.
  const int nt = std::max(nrten, 1), nc = std::max(nrdc, 1);
  Array3<double> res{"rdcsta res"};
  ralo3(res, 5, nsstr, nt, 0, 0, 0);
  res.fill(nan);
  stwork w;
  ralo(w.mag, nt, 0);
  ralo(w.rho, nt, 0);
  ralo(w.calc, nc, 0);
  ralo(w.o, nc, 0);
  ralo(w.c, nc, 0);
  lalo(w.fitted, nt, 0);
  w.fitted.fill(false);
  // rdctok is asked before irdct is used as an index into fitted.
  for (int i = 1; i <= nrdc; ++i)
    if (rdcsel(i) && rdctok(irdct(i))) w.fitted(irdct(i)) = true;
  {
    // Holds the current structure for this block and puts it back at its end, also on the early
    // return after an error.
    const keepcur keep;
    for (int s = 1; s <= nsstr; ++s) {
      const int n = isstr(s);
      putlin(4, "@/Structure " + intp(n) + ":");
      copstr(n, 0);
      rdcval(w.mag, w.rho, w.calc);
      if (haverr()) return;
      // Runs after rdcval, so moving the atoms cannot affect the couplings just calculated for
      // this structure.
      if (savetensor) {
        // A tensor without couplings to fit has no axes for this structure in SVD mode.
        for (int t = 1; t <= nrten; ++t)
          if (useten || w.fitted(t)) place(t);
        copstr(0, n);
      }
      for (int t = 1; t <= nrten; ++t) {
        int m = 0;
        for (int i = 1; i <= nrdc; ++i) {
          if (inrdc(i) <= 0 || irdct(i) != t || !rdcsel(i)) continue;
          if (m == 0) putlin(4, "First atom       Second atom        RDC     SVD    diff");
          ++m;
          if (inflev() >= 4)
            putlin(4, strp(adescr(irdca(1, i))) + " - " + strp(adescr(irdca(2, i))) +
                          realf(rdc(i), 8, 2) + realf(w.calc(i), 8, 2) +
                          realf(rdc(i) - w.calc(i), 8, 2));
          // A coupling with scale factor 0 adds nothing to the sums in rdcqal but still counts in
          // m.
          const double sc = rdcsca(i);
          w.o(m) = sc != 0.0 ? rdc(i) / sc : 0.0;
          w.c(m) = sc != 0.0 ? w.calc(i) / sc : 0.0;
        }
        // The entries stay not a number, so the summaries pass over this structure.
        if (m == 0) continue;
        res(rdcq::mag, s, t) = w.mag(t);
        res(rdcq::rho, s, t) = w.rho(t);
        rdcqal(w.o.data(), w.c.data(), m, w.mag(t), w.rho(t), res(rdcq::cor, s, t),
               res(rdcq::q, s, t), res(rdcq::qn, s, t));
      }
    }
  }
  // Reporting waits until every structure is done, so an adopted tensor cannot influence the
  // values it was chosen from.
  for (int t = 1; t <= nrten; ++t) rdcrep(t, res, adopt);
}

}  // namespace korva
