// Upper distance limits from peak volumes: the calibration of the selected peaks into
// distance restraints through per-atom constants, and the simple calibration with one
// constant per peak list.
#include "nmr/pikcal.h"
#include "nmr/pdist.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/limits.h"
#include "base/msg.h"
#include "base/printarg.h"
#include "core/descr.h"
#include "core/korvadata.h"
#include "core/names.h"
#include "num/sort.h"

namespace korva {

namespace {

using namespace korvadata;

constexpr double sixth = static_cast<double>(-1.0f / 6.0f);

bool atomok(int a) { return a >= 1 && a <= na; }

// The calibration constant of atom a in list l, 0 when there is none.
double calof(int a, int l) {
  if (!acal.allocated() || a > acal.ubound(1) || l < 1 || l > acal.ubound(2)) return 0.0;
  return acal(a, l);
}

double round2(double x) { return std::round(x * 100.0) / 100.0; }

// The new restraint entries of a calibration, built apart and then put in the place of the
// replaced restraints or after them.
struct newdco {
  Array2<int> at{"at"};
  Array<double> bnd{"bnd"}, wei{"wei"}, qfa{"qfa"}, sup{"sup"};
  Array<int> cnt{"cnt"}, pk{"pk"};
  int n = 0;

  explicit newdco(int cap) {
    cap = std::max(cap, 1);
    ialo2(at, 2, cap, 0, 0);
    ralo(bnd, cap, 0);
    ralo(wei, cap, 0);
    ralo(qfa, cap, 0);
    ralo(sup, cap, 0);
    ialo(cnt, cap, 0);
    ialo(pk, cap, 0);
  }
  // Puts the entries in the place of the restraints from entry base + 1 on.
  void store(int base) {
    alodco(base + n, 0);
    for (int m = 1; m <= n; ++m) {
      const int e = base + m;
      inidco(e);
      idcoa(1, e) = at(1, m);
      idcoa(2, e) = at(2, m);
      dco(e) = bnd(m);
      weidco(e) = wei(m);
      qfdco(e) = qfa(m);
      supdco(e) = sup(m);
      indco(e) = cnt(m);
      idcpk(e) = pk(m);
      if (cnt(m) >= 1) {
        dco(e) = round2(dco(e));
        weidco(e) = round2(weidco(e));
      }
    }
    ndco = base + n;
  }
};

// The distance of the alternative in row j from its volume in the sign of its list (s) and
// the calibration constants of its two atoms: 0 when the row gives none (an atom missing,
// both the same, a volume of the other sign, a missing constant). nocal is the atom without a
// constant where that was the reason (a1 checked first), otherwise 0.
double altdist(int j, const volsigns& s, int& nocal) {
  nocal = 0;
  const int a1 = ipa(1, j), a2 = ipa(2, j), l = ipkl(j);
  const double v = svol(j, s);
  if (!atomok(a1) || !atomok(a2) || a1 == a2 || !(v >= 0.0)) return 0.0;
  const double c1 = calof(a1, l), c2 = calof(a2, l);
  for (const auto& [a, c] : {std::pair{a1, c1}, std::pair{a2, c2}}) {
    if (c > 0.0) continue;
    nocal = a;
    return 0.0;
  }
  return v == 0.0 ? 100.0 : std::pow(volcon(j) * v / std::sqrt(c1 * c2), sixth);
}

// The upper limit of the peak whose first row is i, 0 when it gives none; nocal as for
// altdist, for the first alternative that gives no distance.
double pkupl(int i, bool simple, const volsigns& s, int& nocal) {
  nocal = 0;
  const int k = std::max(inpk(i), 1), last = std::min(i + k - 1, npeaks);
  if (simple) {
    if (!atomok(ipa(1, i)) || !atomok(ipa(2, i)) || ipa(1, i) == ipa(2, i)) return 0.0;
    for (int j = i + 1; j <= last; ++j)
      if (!atomok(ipa(1, j)) || !atomok(ipa(2, j))) return 0.0;
    return pupl(i) < noupl ? pupl(i) : 0.0;  // the marker of a peak without limit: none
  }
  double s6 = 0.0;
  for (int j = i; j <= last; ++j) {
    const double d = altdist(j, s, nocal);
    if (!(d > 0.0)) return 0.0;
    s6 += std::pow(d, -6.0);
  }
  double u = std::pow(s6, sixth);
  if (nuv > 2) {
    const int kb = lookr(u, &uplval(1), nuv, true);
    u = uplval(std::min(kb + 1, nuv));
  }
  return std::max(uplval(1), std::min(u, uplval(nuv)));
}

// The warning for each list in which peaks(i) > 0 of the first rows i of selected peaks gave
// no upper limit for want of a calibration constant of atom nocal(i): the first such atom,
// how many more, and the count of the peaks.
void nocwrn(const Array<int>& nocal, const Array<bool>& mask) {
  Array<int> npk0{"peaks_without_constant"}, seen{"atom_seen"};
  ialo(npk0, std::max(npkl, 1), 0);
  ialo(seen, std::max(na, 1), 0);
  npk0.fill(0);
  seen.fill(0);
  for (int i = 1; i <= npeaks; ++i) {
    const int l = ipkl(i);
    if (inpk(i) >= 1 && mask(i) && nocal(i) > 0 && l >= 1 && l <= npkl) ++npk0(l);
  }
  for (int l = 1; l <= npkl; ++l) {
    if (npk0(l) == 0) continue;
    int first = 0, nat = 0;
    for (int i = 1; i <= npeaks; ++i) {
      const int a = nocal(i);
      if (inpk(i) < 1 || !mask(i) || a < 1 || ipkl(i) != l || seen(a) == l) continue;
      seen(a) = l;
      if (++nat == 1) first = a;
    }
    wrnmsg("No calibration constant for " + strp(adescr(first)) +
           (nat > 1 ? " and " + plural(nat - 1, "more atom") : std::string()) +
           " in peak list " + intp(l) + ": " + plural(npk0(l), "peak") +
           " gave no upper limit.");
  }
}

// The error for the atom nocal without a calibration constant (altdist); none for 0.
void nocerr(int nocal) {
  if (nocal > 0) errmsg("No calibration constant for " + strp(adescr(nocal)) + ".");
}

}  // namespace

bool ondiag(int i) {
  const int l = ipkl(i);
  double t = std::max(tolppm(1), tolppm(2));
  for (int d = 1; d <= 2 && l >= 1 && l <= npkl; ++d)
    if (tolpkl(d, l) < 100.0) t = std::max(t, tolpkl(d, l));
  return !(std::abs(ppm(1, i) - ppm(2, i)) > t);
}

bool atpair(int i) {
  const int a1 = ipa(1, i), a2 = ipa(2, i);
  return atomok(a1) && atomok(a2) && a1 != a2;
}

volsigns volsign(const Array<bool>& mask) {
  volsigns s;
  const int nl = std::max(npkl, 1);
  for (Array<int>* a : {&s.sgn, &s.nsgn, &s.nvout, &s.nout, &s.ncal, &s.nzero}) {
    ialo(*a, nl, 0);
    a->fill(0);
  }
  // Per list the positive and negative volumes of the peaks off the diagonal and of all.
  Array2<int> npos{"positive_volumes"}, nneg{"negative_volumes"};
  ialo2(npos, 2, nl, 0, 0);
  ialo2(nneg, 2, nl, 0, 0);
  npos.fill(0);
  nneg.fill(0);
  for (int i = 1; i <= npeaks; ++i) {
    const int l = ipkl(i);
    if (inpk(i) < 1 || !mask(i) || l < 1 || l > npkl) continue;
    for (int k = ondiag(i) ? 2 : 1; k <= 2; ++k) {
      if (vol(i) > 0.0) ++npos(k, l);
      if (vol(i) < 0.0) ++nneg(k, l);
    }
  }
  Array<int> vote{"voters"};  // 1: the peaks off the diagonal vote, 2: all of them
  ialo(vote, nl, 0);
  for (int l = 1; l <= nl; ++l) {
    vote(l) = l <= npkl && npos(1, l) + nneg(1, l) == 0 ? 2 : 1;
    const int k = vote(l);
    const bool neg = l <= npkl && nneg(k, l) > npos(k, l);
    s.sgn(l) = neg ? -1 : 1;
    if (l > npkl) continue;
    s.nsgn(l) = neg ? nneg(k, l) : npos(k, l);
    s.nvout(l) = neg ? npos(k, l) : nneg(k, l);
  }
  // The peaks of the other sign that lose a limit by it: the voters and, where only those off
  // the diagonal vote, the peaks on the diagonal between two different atoms.
  for (int i = 1; i <= npeaks; ++i) {
    const int l = ipkl(i);
    if (inpk(i) < 1 || !mask(i) || l < 1 || l > npkl || !(s.sgn(l) * vol(i) < 0.0)) continue;
    if (vote(l) == 2 || !ondiag(i) || atpair(i)) ++s.nout(l);
  }
  return s;
}

void sgncal(volsigns& s, int i) {
  const int l = ipkl(i);
  if (!s.ncal.allocated() || l < 1 || l > s.ncal.ubound()) return;
  const double v = svol(i, s);
  if (v > 0.0) ++s.ncal(l);
  if (v == 0.0) ++s.nzero(l);
}

void sgnwrn(const volsigns& s, std::string_view fate, std::string_view zfate) {
  for (int l = 1; l <= npkl; ++l) {
    // A list of which no peak was calibrated or lost has nothing to tell.
    if (s.ncal(l) + s.nzero(l) + s.nout(l) == 0) continue;
    std::string other =
        s.nzero(l) == 0 ? std::string()
                        : ", " + plural(s.nzero(l), "peak") + " of volume 0 " + std::string(zfate);
    if (s.nout(l) > 0)
      other += ", " + plural(s.nout(l), "peak") +
               (s.sgn(l) < 0 ? " with positive volume " : " with negative volume ") +
               std::string(fate);
    // The list's sign and its kind come from its voting peaks; the count of the calibrated
    // ones is what became of them.
    if (s.sgn(l) < 0 && 10 * s.nsgn(l) >= 9 * (s.nsgn(l) + s.nvout(l)))
      wrnmsg("Peak list " + intp(l) + " has negative volumes: " + plural(s.ncal(l), "peak") +
             " calibrated on the magnitude of the volume" + other + ".");
    else if (s.sgn(l) < 0)
      wrnmsg("Peak list " + intp(l) + " has volumes of both signs: " +
             plural(s.ncal(l), "peak") + " with negative volume calibrated on the magnitude" +
             " of the volume" + other + ".");
    else if (s.nout(l) > 0)
      wrnmsg("Peak list " + intp(l) + " has volumes of both signs: " +
             plural(s.ncal(l), "peak") + " with positive volume calibrated" + other + ".");
  }
}

bool asgwrn(const Array<bool>& mask) {
  int nsel = 0;
  for (int i = 1; i <= npeaks; ++i) {
    if (!mask(i)) continue;
    if (atpair(i)) return true;
    if (inpk(i) >= 1) ++nsel;
  }
  if (nsel == 0)
    wrnmsg("No peak is selected.");
  else
    wrnmsg(nsel == 1 ? std::string("The selected peak is not assigned to two different atoms.")
                     : "None of the " + intp(nsel) +
                           " selected peaks is assigned to two different atoms.");
  return false;
}

double svol(int j, const volsigns& s) {
  const int l = ipkl(j);
  return s.sgn.allocated() && l >= 1 && l <= s.sgn.ubound() ? s.sgn(l) * vol(j) : vol(j);
}

bool uplok() {
  if (nuv >= 1 && uplval.allocated() && uplval.ubound() >= nuv) return true;
  errmsg("The variable \"upl_values\" holds no upper-limit values.");
  return false;
}

void pikcal(double weight, bool append, bool simple, const Array<bool>& mask) {
  if (!uplok()) return;
  volsigns sg;
  if (!simple) sg = volsign(mask);
  newdco nw(npeaks);
  Array<int> nocal{"no_constant_atom"};
  ialo(nocal, std::max(npeaks, 1), 0);
  nocal.fill(0);
  int nlim = 0, nlo = 0, nhi = 0, nnoc = 0;
  double sum = 0.0;
  for (int i = 1; i <= npeaks; ++i) {
    if (inpk(i) < 1 || !mask(i)) continue;
    const double u = pkupl(i, simple, sg, nocal(i));
    if (!(u > 0.0)) {
      if (nocal(i) > 0) ++nnoc;
      continue;
    }
    ++nlim;
    sgncal(sg, i);
    sum += u;
    if (u == uplval(1)) ++nlo;
    if (u == uplval(nuv)) ++nhi;
    const int last = std::min(i + inpk(i) - 1, npeaks);
    for (int j = i; j <= last; ++j) {
      const int m = ++nw.n;
      int a = ipa(1, j), b = ipa(2, j);
      sorta(a, b);
      nw.at(1, m) = a;
      nw.at(2, m) = b;
      nw.bnd(m) = j == i ? u : 0.0;
      nw.wei(m) = weight;
      nw.qfa(m) = qf(i);
      nw.sup(m) = suppik(j);
      nw.cnt(m) = inpk(j);
      nw.pk(m) = npk(j);
    }
  }
  nw.store(append ? ndco : 0);
  if (!simple) sgnwrn(sg, "gave no upper limit");
  if (nlim == 0) asgwrn(mask);
  putlin(2, plural(nlim, "upper limit") + " added, " + intp(nlo) + "/" + intp(nhi) +
                " at lower/upper bound, average " + realf(sum / std::max(nlim, 1), 0, 2) +
                " A.");
  if (nnoc > 0) nocwrn(nocal, mask);
}

void simcal(double dref, double constant, double exponent, const Array<bool>& mask) {
  if (!uplok()) return;
  volsigns sg = volsign(mask);
  calcon = 0.0;
  Array<double> v{"v"};
  ralo(v, std::max(npeaks, 1), 0);
  Array<int> idx{"idx"};
  ialo(idx, std::max(npeaks, 1), 0);
  Array<double> c{"c"};
  ralo(c, std::max(npkl, 1), 0);
  // Per list: 0 no selected peak, 1 all on the diagonal, 2 a middle volume of 0 (either no
  // constant), 3 a constant c(l).
  Array<int> got{"got"};
  ialo(got, std::max(npkl, 1), 0);
  for (int l = 1; l <= npkl; ++l) {
    got(l) = 0;
    int n = 0, nany = 0;
    for (int i = 1; i <= npeaks; ++i) {
      if (inpk(i) < 1 || !mask(i) || ipkl(i) != l) continue;
      ++nany;
      if (ondiag(i)) continue;
      const double w = svol(i, sg);
      if (w < 0.0) continue;  // the other sign takes no part in the constant
      v(++n) = w;
    }
    if (constant > 0.0) {
      c(l) = constant;
      got(l) = nany > 0 ? 3 : 0;
    } else if (n == 0) {
      got(l) = nany > 0 ? 1 : 0;
    } else {
      rsort(&v(1), &idx(1), n, false);
      c(l) = std::pow(dref, exponent) * v(n / 2 + n % 2);
      // A middle volume of 0 is no constant: every limit would be the lower bound.
      got(l) = c(l) > 0.0 ? 3 : 2;
    }
  }
  const double lo = uplval(1), hi = uplval(nuv);
  int count = 0;
  for (int i = 1; i <= npeaks; ++i) {
    if (inpk(i) < 1 || !mask(i)) continue;
    const int l = ipkl(i);
    if (l < 1 || l > npkl || got(l) != 3) continue;
    const double w = svol(i, sg);
    const double u = w <= 0.0 ? hi : std::max(lo, std::min(std::pow(c(l) / w, 1.0 / exponent), hi));
    const int last = std::min(i + inpk(i) - 1, npeaks);
    for (int j = i; j <= last; ++j) pupl(j) = u;
    sgncal(sg, i);  // a peak of the list's sign has its limit from the constant
    ++count;
  }
  // The sign is told for the lists that get a constant; the others keep their limits.
  for (int l = 1; l <= npkl; ++l) {
    if (got(l) == 3) continue;
    sg.sgn(l) = 1;
    sg.nout(l) = 0;
  }
  sgnwrn(sg, "given the upper bound");
  bool first = true;
  for (int l = 1; l <= npkl; ++l) {
    if (got(l) == 1)
      wrnmsg("No calibration constant for peak list " + intp(l) +
             ": its selected peaks lie on the diagonal; their upper limits are unchanged.");
    if (got(l) == 2)
      wrnmsg("No calibration constant for peak list " + intp(l) +
             ": the middle volume of its selected peaks is 0; their upper limits are "
             "unchanged.");
    if (got(l) != 3) continue;
    for (int a = 1; a <= na && a <= acal.ubound(1); ++a) acal(a, l) = c(l);
    if (first) calcon = c(l);
    first = false;
    putlin(2, "Calibration constant for peak list " + intp(l) + ": " + reale(c(l), 0, 2));
  }
  putlin(2, "Upper limit set for " + plural(count, "peak") + ".");
}

// On their own, a peak's limit and a row's distance take the volumes as they stand, and a
// missing constant is an error: there is no list to count it in.
double pdists(int peak) {
  if (!uplok()) return -1.0;
  int nocal = 0;
  const double u = pkupl(peak, false, volsigns{}, nocal);
  nocerr(nocal);
  return u > 0.0 ? u : -1.0;
}

double pdist(int row) {
  int nocal = 0;
  const double d = altdist(row, volsigns{}, nocal);
  nocerr(nocal);
  return d > 0.0 ? d : -1.0;
}

}  // namespace korva
