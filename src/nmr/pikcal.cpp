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

// The new restraint entries of a calibration, built apart so that the restraints change
// only when the whole calibration succeeds.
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

// The sign of the volumes of each peak list: -1 for a list whose selected peaks have
// negative volumes and none a positive one (a spectrum that records these peaks with the
// opposite sign, as a simultaneous 13C/15N NOESY does for one kind), whose magnitudes are
// then calibrated, each such list named in a warning with its count; +1 otherwise.
Array<int> volsign(const Array<bool>& mask) {
  Array<int> sgn{"volume_sign"}, npos{"positive_volumes"}, nneg{"negative_volumes"};
  const int nl = std::max(npkl, 1);
  ialo(sgn, nl, 0);
  ialo(npos, nl, 0);
  ialo(nneg, nl, 0);
  sgn.fill(1);
  npos.fill(0);
  nneg.fill(0);
  for (int i = 1; i <= npeaks; ++i) {
    const int l = ipkl(i);
    if (inpk(i) < 1 || !mask(i) || l < 1 || l > npkl) continue;
    if (vol(i) > 0.0) ++npos(l);
    if (vol(i) < 0.0) ++nneg(l);
  }
  for (int l = 1; l <= npkl; ++l) {
    if (npos(l) > 0 || nneg(l) == 0) continue;
    sgn(l) = -1;
    wrnmsg("Peak list " + intp(l) + " has negative volumes: " + plural(nneg(l), "peak") +
           " calibrated on the magnitude of the volume.");
  }
  return sgn;
}

// The volume of row j with the sign of its list (volsign) turned; as it stands without one.
double svol(int j, const Array<int>& sgn) {
  const int l = ipkl(j);
  return sgn.allocated() && l >= 1 && l <= npkl ? sgn(l) * vol(j) : vol(j);
}

// The distance of the alternative in row j from its volume and the calibration constants of
// its two atoms, the volume's sign turned as sgn says (volsign; none: as it stands): 0 when
// the row gives none (an atom missing, both the same, a negative volume); err after the
// error for a missing constant.
double altdist(int j, const Array<int>& sgn, bool& err) {
  const int a1 = ipa(1, j), a2 = ipa(2, j), l = ipkl(j);
  const double v = svol(j, sgn);
  if (!atomok(a1) || !atomok(a2) || a1 == a2 || !(v >= 0.0)) return 0.0;
  const double c1 = calof(a1, l), c2 = calof(a2, l);
  for (const auto& [a, c] : {std::pair{a1, c1}, std::pair{a2, c2}}) {
    if (c > 0.0) continue;
    errmsg("No calibration constant for " + strp(adescr(a)) + ".");
    err = true;
    return 0.0;
  }
  return v == 0.0 ? 100.0 : std::pow(volcon(j) * v / std::sqrt(c1 * c2), sixth);
}

// The upper limit of the peak whose first row is i: 0 when it gives none, -1 after an
// error. sgn is the sign of the volumes of each list (volsign).
double pkupl(int i, bool simple, const Array<int>& sgn) {
  const int k = std::max(inpk(i), 1), last = std::min(i + k - 1, npeaks);
  if (simple) {
    if (!atomok(ipa(1, i)) || !atomok(ipa(2, i)) || ipa(1, i) == ipa(2, i)) return 0.0;
    for (int j = i + 1; j <= last; ++j)
      if (!atomok(ipa(1, j)) || !atomok(ipa(2, j))) return 0.0;
    return pupl(i) < noupl ? pupl(i) : 0.0;  // the marker of a peak without limit: none
  }
  double s6 = 0.0;
  for (int j = i; j <= last; ++j) {
    bool err = false;
    const double d = altdist(j, sgn, err);
    if (err) return -1.0;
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

}  // namespace

bool uplok() {
  if (nuv >= 1 && uplval.allocated() && uplval.ubound() >= nuv) return true;
  errmsg("The variable \"upl_values\" holds no upper-limit values.");
  return false;
}

void pikcal(double weight, bool append, bool simple, const Array<bool>& mask) {
  if (!uplok()) return;
  const Array<int> sgn = simple ? Array<int>{"volume_sign"} : volsign(mask);
  newdco nw(npeaks);
  int nlim = 0, nlo = 0, nhi = 0, nneg = 0;
  double sum = 0.0;
  for (int i = 1; i <= npeaks; ++i) {
    if (inpk(i) < 1 || !mask(i)) continue;
    const double u = pkupl(i, simple, sgn);
    if (haverr()) return;
    if (!(u > 0.0)) {
      if (!simple && svol(i, sgn) < 0.0) ++nneg;
      continue;
    }
    ++nlim;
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
  putlin(2, plural(nlim, "upper limit") + " added, " + intp(nlo) + "/" + intp(nhi) +
                " at lower/upper bound, average " + realf(sum / std::max(nlim, 1), 0, 2) +
                " A.");
  if (nneg > 0) wrnmsg(plural(nneg, "peak") + " with negative volume gave no upper limit.");
}

void simcal(double dref, double constant, double exponent, const Array<bool>& mask) {
  if (!uplok()) return;
  const Array<int> sgn = volsign(mask);
  calcon = 0.0;
  bool first = true;
  Array<double> v{"v"};
  ralo(v, std::max(npeaks, 1), 0);
  Array<int> idx{"idx"};
  ialo(idx, std::max(npeaks, 1), 0);
  Array<double> c{"c"};
  ralo(c, std::max(npkl, 1), 0);
  Array<bool> have{"have"};
  lalo(have, std::max(npkl, 1), 0);
  for (int l = 1; l <= npkl; ++l) {
    have(l) = false;
    double t = std::max(tolppm(1), tolppm(2));
    for (int d = 1; d <= 2; ++d)
      if (tolpkl(d, l) < 100.0) t = std::max(t, tolpkl(d, l));
    int n = 0, nany = 0;
    for (int i = 1; i <= npeaks; ++i) {
      if (inpk(i) < 1 || !mask(i) || ipkl(i) != l) continue;
      ++nany;
      if (constant <= 0.0 && !(std::abs(ppm(1, i) - ppm(2, i)) > t)) continue;
      v(++n) = svol(i, sgn);
    }
    if (n == 0) {
      if (nany > 0)
        wrnmsg("No calibration constant for peak list " + intp(l) +
               ": its selected peaks lie on the diagonal; their upper limits are unchanged.");
      continue;
    }
    if (constant <= 0.0) {
      rsort(&v(1), &idx(1), n, false);
      c(l) = std::pow(dref, exponent) * v(n / 2 + n % 2);
    } else {
      c(l) = constant;
    }
    have(l) = true;
    for (int a = 1; a <= na && a <= acal.ubound(1); ++a) acal(a, l) = c(l);
    if (first) calcon = c(l);
    first = false;
    putlin(2, "Calibration constant for peak list " + intp(l) + ": " + reale(c(l), 0, 2));
  }
  const double lo = uplval(1), hi = uplval(nuv);
  int count = 0;
  for (int i = 1; i <= npeaks; ++i) {
    if (inpk(i) < 1 || !mask(i)) continue;
    const int l = ipkl(i);
    if (l < 1 || l > npkl || !have(l)) continue;
    const double w = svol(i, sgn);
    const double u = w <= 0.0 ? hi : std::max(lo, std::min(std::pow(c(l) / w, 1.0 / exponent), hi));
    const int last = std::min(i + inpk(i) - 1, npeaks);
    for (int j = i; j <= last; ++j) pupl(j) = u;
    ++count;
  }
  putlin(2, "Upper limit set for " + plural(count, "peak") + ".");
}

double pdists(int peak) {
  if (!uplok()) return -1.0;
  const double u = pkupl(peak, false, Array<int>{"volume_sign"});
  return u > 0.0 ? u : -1.0;
}

double pdist(int row) {
  bool err = false;
  const double d = altdist(row, Array<int>{"volume_sign"}, err);
  return d > 0.0 ? d : -1.0;
}

}  // namespace korva
