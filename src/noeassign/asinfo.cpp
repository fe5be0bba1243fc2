// The assignment report of the assign command, peak by peak with the possibilities, their
// probabilities, distances and support, the averages and the table of protons used in few
// of their expected peaks; and the comparison of the peak lists' assignments with the
// reference assignments, which colours the selected peaks.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/limits.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "base/printarg.h"
#include "base/text.h"
#include "core/descr.h"
#include "core/korvadata.h"
#include "distances/shodis.h"
#include "molecule/expand.h"
#include "molecule/geom.h"
#include "noeassign/assaux.h"
#include "noeassign/assstage.h"
#include "num/sort.h"

namespace korva {

namespace {

using namespace korvadata;

// The atom's state from ncua as a single character, a blank where nothing is to be marked, so that
// the atom columns of the report stay aligned.
std::string smark(const asswork& w, int a) {
  return w.ncua(a) == -1 ? "?" : (w.ncua(a) >= 2 ? "~" : " ");
}

// Writes s into line from column c (1-based), right-adjusted in width columns.
void put(std::string& line, int c, const std::string& s) {
  // The text overwrites as many characters as it has, so a longer field runs into its neighbour,
  // and a later call wins where two overlap.
  line.replace(static_cast<std::size_t>(c - 1), s.size(), s);
}

std::string nint(double v, int width) { return fmti(std::lround(v), width); }

// The 150-column field of a row line.
std::string rowfield(const asswork& w, int r, bool diag) {
  std::string t(150, ' ');
  const double p = w.rowprob(r);
  std::string lab = "poor";
  // The first test that holds names the row. With prob 0.2, a structure probability of 0.1 and
  // anchoring of 0.15 give "far" (0.1 < 0.15), 0.5 and 0.1 give "lone" (0.2 > 0.1), and 0.3 and
  // 0.25 stay "poor" when their total is below 0.2.
  if (p >= w.prob)
    lab = "OK";
  else if (w.rowpstr(r) < std::min(w.prob, w.rownet(r)))
    lab = "far";
  else if (std::min(w.prob, w.rowpstr(r)) > w.rownet(r))
    lab = "lone";
  put(t, 1, lab);
  put(t, 5, nint(100.0 * p, 4));
  put(t, 9, nint(100.0 * w.rowpshf(r), 6));
  put(t, 15, diag || w.rowdmin(r) <= 0.0 ? "   -" : nint(100.0 * w.rowpstr(r), 4));
  // Anchoring and support are shown only where shift fit and distance fit together reach the
  // threshold: with prob 0.2, 0.5 times 0.3 is 0.15 and leaves a dash.
  if (w.rowpshf(r) * w.rowpstr(r) < w.prob) {
    put(t, 19, "   -");
  } else {
    put(t, 19, nint(100.0 * w.rownet(r), 4));
    std::string sup = w.rowsup(r);
    const std::size_t k = sup.find_last_not_of(' ');
    sup = k == std::string::npos ? std::string() : sup.substr(0, k + 1);
    const std::size_t j = sup.find_first_not_of(' ');
    if (j != std::string::npos) put(t, 35, sup.substr(j));
  }
  if (!diag) {
    if (w.rowdmin(r) <= 0.0) {
      put(t, 28, "-");
    } else {
      put(t, 23, fmtf(w.rowdmin(r), 5, 1));
      // The upper distance starts directly after the dash in column 28 and is cut to four
      // characters, so 123.4 appears as "123.".
      std::string mx = fmtf(w.rowdmax(r), 5, 1);
      const std::size_t j = mx.find_first_not_of(' ');
      mx = mx.substr(j);
      put(t, 29, mx.substr(0, 4));
      put(t, 28, "-");
    }
  }
  return t;
}

double onem(const asswork& w, int f, int c, const Array<double>& v) {
  double prod = 1.0;
  for (int r = f; r < f + c; ++r)
    if (w.rowuse(r)) prod *= 1.0 - v(r);
  return 1.0 - prod;
}

// Compares how often each assignable atom is used with how often the structures let one expect it.
// The closest atom pairs, as many as there are peaks, serve as the expected peaks; nothing is
// printed when no pair is found.
void protons(const asswork& w) {
  Array<bool> mask{"prmask"};
  lalo(mask, std::max(na, 1), 0);
  for (int a = 1; a <= na; ++a) mask(a) = w.atmcan(a) && iael(a) < 2;
  Array2<int> prs{"prpairs"};
  Array<double> dst{"prdist"};
  int m = 0;
  strdis(mask, 1.0e6, 8.0, prs, dst, m);
  if (m == 0) return;
  // The sort moves only the distances; ord leads from a rank back to the pair in prs.
  Array<int> ord{"prord"};
  ialo(ord, m, 0);
  rsort(dst.data(), ord.data(), m, false);
  // With 500 pairs and 300 peaks the 300 shortest pairs are expected, and the 300th distance is
  // the one reported as observation distance.
  const int me = std::min(m, w.npket);
  Array<int> nexp{"prexp"}, npkc{"prpk"}, nuse{"pruse"}, seen{"prseen"}, seenu{"prseenu"};
  for (Array<int>* v : {&nexp, &npkc, &nuse, &seen, &seenu}) {
    ialo(*v, std::max(na, 1), 0);
    v->fill(0);
  }
  for (int k = 1; k <= me; ++k) {
    ++nexp(prs(1, ord(k)));
    ++nexp(prs(2, ord(k)));
  }
  for (int q = 1; q <= w.npket; ++q) {
    if (w.pkdiag(q)) continue;
    const int f = w.pkfrow(q), c = w.pkprob(q);
    for (int d = 1; d <= 2; ++d)
      for (int r = f; r < f + inpk(f); ++r) {
        const int x = ipa(d, r);
        if (x <= 0) continue;
        // seen and seenu hold the last peak that counted the atom, so an atom occurring in several
        // rows or in both dimensions counts once per peak and nothing needs clearing between
        // peaks. Peak numbers start at 1, which leaves 0 for "not yet".
        if (seen(x) != q) seen(x) = q, ++npkc(x);
        if (r < f + c && w.rowuse(r) && seenu(x) != q) seenu(x) = q, ++nuse(x);
      }
  }
  putlin(3, "@/Protons used in less than 30" + strp("%") + " of expected peaks:");
  putlin(3, "Peak observation distance: " + realf(dst(me), 0, 2) + " A");
  putlin(3, "Atom  Residue     Shift  Peaks   Used Expect");
  for (int a = 1; a <= na; ++a) {
    if (!mask(a)) continue;
    // An atom that is expected nowhere is not listed, since 0 is not below 0. With 10 expected
    // peaks, 2 uses are listed and 4 are not.
    if (!(static_cast<float>(nuse(a)) < 0.3f * static_cast<float>(nexp(a)))) continue;
    putlin(3, strp(adescr(a) + fmtf(shift(a, 1), 9, 3) + fmti(npkc(a), 7) + fmti(nuse(a), 7) +
                   fmti(nexp(a), 7)));
  }
}

}  // namespace

// Besides printing, this stores results: suppik for the rows of each peak and rowviol for its
// first row, which has the form pikcmp takes. Below information level 3 it returns before either
// is written, so both keep their former contents.
void asinfo(asswork& w) {
  if (inflev() < 3) return;
  putlin(0, "noflush");
  int npk0 = 0, ninc = 0, ndec = 0, nref = 0;
  double sq = 0.0, ssh = 0.0, sdi = 0.0, snet = 0.0, suse = 0.0, srank = 0.0;
  Array<double> key{"infkey"};
  Array<int> ord{"infrow"};
  Array2<int> prs{"infpairs"}, one{"infone"};
  for (int e = 1; e <= w.npke; ++e) {
    const int f = w.pkfrow(e), l = ipkl(f), nd = ndim(l), c = w.pkprob(e);
    int n = inpk(f);
    // An unassigned peak still occupies one row, without an atom; it counts as having no
    // possibility.
    if (n == 1 && ipa(1, f) < 1) n = 0;
    double tol[9] = {};
    for (int d = 1; d <= nd && d <= 8; ++d) tol[d] = std::max(tolppm(d), tolpkl(d, l));
    const double t12 = std::max(tol[1], tol[2]);
    // Diagonal is judged here by position, not by the assigned atoms. With tolerances 0.03 and
    // 0.04 the larger counts, so 8.20 and 8.23 ppm are diagonal. A tolerance of 100 or more makes
    // no peak diagonal, and from four dimensions on the pair 3 and 4 must agree as well.
    bool diag = t12 < 100.0 && std::abs(ppm(1, f) - ppm(2, f)) <= t12;
    if (nd >= 4) {
      const double t34 = std::max(tol[3], tol[4]);
      diag = diag && t34 < 100.0 && std::abs(ppm(3, f) - ppm(4, f)) <= t34;
    }
    std::string pos;
    for (int d = 1; d <= nd; ++d) pos += fmtf(ppm(d, f), 7, 2) + ",";
    if (!pos.empty()) pos.back() = ' ';
    squeze(pos, 1);
    while (!pos.empty() && pos.back() == ' ') pos.pop_back();
    const double u = pupl(f), u0 = w.uplsav(f);
    std::string head = "@/Peak " + intp(npk(f)) + " from " + strp(pklnam(l)) + " (" + strp(pos) +
                       " ppm; ";
    if (diag) {
      head += "diagonal):";
    } else if (u == u0) {
      head += realf(u, 0, 2) + " A):";
    } else {
      const bool inc = u0 < u;
      (inc ? ninc : ndec) += 1;
      head += realf(u, 0, 2) + " A " + (inc ? "increased" : "decreased") + " from " +
              realf(u0, 0, 2) + " A):";
    }
    putlin(3, head);
    ralo(key, std::max(n, 1), 0);
    ialo(ord, std::max(n, 1), 0);
    for (int k = 1; k <= n; ++k) {
      const int r = f + k - 1;
      // Ascending keys put the most probable row first. The distance adds only 0.0001 per A, so at
      // probability 0.80 a row at 3 A (-0.7997) precedes one at 5 A (-0.7995). Rows without a
      // distance are separated by their shift fit instead.
      key(k) = w.rowdmin(r) > 0.0 ? 0.0001 * w.rowdmin(r) - w.rowprob(r)
                                  : -w.rowprob(r) - 0.001 * w.rowpshf(r);
      // Row numbers travel with the keys, so the rows themselves stay in place and f..f+c-1
      // remains valid below.
      ord(k) = r;
    }
    rsort(key.data(), ord.data(), n, true);
    int nused = 0;
    for (int r = f; r < f + c; ++r) nused += w.rowuse(r) ? 1 : 0;
    double q = c > 0 ? onem(w, f, c, w.rowprob) : 0.0;
    if (!diag) {
      // Diagonal peaks stay out of the averages, and npk0 is their divisor.
      ++npk0;
      sq += q;
      ssh += onem(w, f, c, w.rowpshf);
      sdi += onem(w, f, c, w.rowpstr);
      snet += onem(w, f, c, w.rownet);
      suse += nused;
    }
    // Must come before the low-quality branch, which replaces q for the printed line only.
    for (int r = f; r < f + c; ++r) suppik(r) = q;
    std::string txt = "quality";
    if (q < w.qual) {
      txt = "low quality";
      // The printed value now takes the rows that reach prob, used or not: with prob 0.1 and no
      // used row, 0.3 and 0.2 print 1 - 0.7 * 0.8 = 0.44, while suppik holds 0.
      double prod = 1.0;
      for (int r = f; r < f + c; ++r)
        if (w.rowprob(r) >= w.prob) prod *= 1.0 - w.rowprob(r);
      q = 1.0 - prod;
    }
    putlin(3, intp(nused) + " out of " + plural(n, "assignment") + " used, " + txt + " = " +
                  realf(q, 0, 2) + ":");
    // -1 marks a peak without any possibility; 0 stands until a violation is computed for a peak
    // without used rows.
    w.rowviol(f) = n == 0 ? -1 : 0;
    const int ra = iparef(1, f), rb = iparef(2, f);
    const bool hasref = ra > 0 && rb > 0;
    bool found = false;
    for (int k = 1; k <= n; ++k) {
      const int r = ord(k);
      const int a = ipa(1, r), b = ipa(2, r);
      const bool isref = hasref && a == ra && b == rb;
      // Only the first match counts, and its rank is the place in the sorted order, including rows
      // that are not printed.
      if (isref && !found) {
        found = true;
        ++nref;
        srank += k;
      }
      // Improbable rows with a marked atom are left out to keep the list short, but they still
      // count among the n assignments; the reference row is printed regardless.
      if (!isref && w.rowdmin(r) > 0.0 && w.rowprob(r) <= 0.01 &&
          (w.ncua(a) == -1 || w.ncua(a) >= 2 || w.ncua(b) == -1 || w.ncua(b) >= 2))
        continue;
      const std::string mark = isref ? (w.rowuse(r) ? "*" : "!") : " ";
      std::string line = mark + smark(w, a) + adescr(a) + " " + (w.rowuse(r) ? "+" : "-") +
                         smark(w, b) + adescr(b) + "  " + rowfield(w, r, diag);
      while (!line.empty() && line.back() == ' ') line.pop_back();
      putlin(3, strp(line));
    }
    if (hasref && !found)
      putlin(3, "Reference assignment not found:" + strp(smark(w, ra) + adescr(ra)) + " -" +
                    strp(smark(w, rb) + adescr(rb)));
    if (w.viol >= 0.0 && nsstr > 0 && n > 0 && !diag) {
      int np = 0;
      // The used rows together form one ambiguous distance. If none is used, all possibilities
      // enter, which shows how far even the most generous reading misses the limit.
      for (int k = 1; k <= n; ++k) {
        const int r = ord(k);
        if (nused > 0 && !w.rowuse(r)) continue;
        expadd(ipa(1, r), ipa(2, r), one, prs, np);
      }
      int nv = 0;
      double sv = 0.0;
      for (int s = 1; s <= nsstr; ++s) {
        const double d = np > 0 ? dr6sum(prs.data(), np, isstr(s), 1) : 0.0;
        const double v = d < undefmin ? std::max(0.0, d - u) : 0.0;  // no positions: none
        if (v > 0.0) ++nv;
        sv += v;
      }
      // Mean violation over all structures in hundredths of an A, truncated: a sum of 6.0 A over
      // 10 structures gives 60.
      if (nused == 0) w.rowviol(f) = static_cast<int>(100.0 * sv / nsstr);
      putlin(3, "Violated in " + intp(nv) + " structures by " + realf(sv / nsstr, 0, 2) + " A.");
    }
  }
  putlin(0, " ");
  // At least 1, so that a run with only diagonal peaks prints zeros instead of dividing by zero.
  const double dn = std::max(npk0, 1);
  putlin(3, "@/Average quality of peak assignments : " + realf(sq / dn, 0, 3));
  putlin(4, "Average quality of chem. shift fit  : " + realf(ssh / dn, 0, 3));
  putlin(4, "Average quality of distance fit     : " + realf(sdi / dn, 0, 3));
  putlin(4, "Average quality of network-anchoring: " + realf(snet / dn, 0, 3));
  putlin(3, "Average number of used assignments  : " + realf(suse / dn, 0, 3));
  if (nref > 0) putlin(3, "Average rank of reference assignment: " + realf(srank / nref, 0, 3));
  putlin(3, "Peaks with increased upper limit    : " + intp(ninc));
  putlin(3, "Peaks with decreased upper limit    : " + intp(ndec));
  if (nsstr >= 1) protons(w);
}

// Sorts each selected peak into the counters and colours all its rows: 1 agrees with the
// reference, 2 disagrees, 3 is assigned without a reference, 4 is unassigned. rowviol is read at
// the first row of unassigned peaks.
void pikcmp(const Array<int>& rowviol) {
  int nsel = 0, nas = 0, nun = 0, nnop = 0, nv1 = 0, nv2 = 0, nv3 = 0, ndia = 0, noff = 0;
  int nuni = 0, nsh = 0, nmed = 0, nlong = 0, ninter = 0, ncref = 0, nidn = 0, ncmp = 0;
  int ninc = 0, naref = 0, naas = 0;
  Array<int> lsel{"cmpsel"}, lun{"cmpun"};
  for (Array<int>* v : {&lsel, &lun}) {
    ialo(*v, std::max(npkl, 1), 0);
    v->fill(0);
  }
  for (int p = 1; p <= npeaks; ++p) {
    // Only the first row of a peak carries its row count, so the further rows are passed over
    // here.
    if (inpk(p) < 1 || !psel(p)) continue;
    const int k = inpk(p), a1 = ipa(1, p), a2 = ipa(2, p), r1 = iparef(1, p), r2 = iparef(2, p);
    ++nsel;
    ++lsel(ipkl(p));
    const bool ref = r1 > 0 && r2 > 0;
    if (ref && r1 != r2) ++ncref;
    int col = 3;
    // One matching row, with the atoms in the same order, is enough to agree; a peak with that
    // single row is also identical. Diagonal peaks pass false and get the colour without entering
    // the counts.
    auto compare = [&](bool off) {
      bool agree = false;
      for (int r = p; r < p + k && !agree; ++r) agree = ipa(1, r) == r1 && ipa(2, r) == r2;
      col = agree ? 1 : 2;
      if (!off) return;
      if (agree) {
        ++ncmp;
        if (k == 1) ++nidn;
      } else {
        ++ninc;
      }
    };
    if (a1 <= 0 || a2 <= 0) {
      ++nun;
      switch (violcls(rowviol(p))) {
        case 1: ++nnop; break;
        case 2: ++nv1; break;
        case 3: ++nv2; break;
        case 4: ++nv3; break;
        default: break;
      }
      ++lun(ipkl(p));
      if (ref) ++naref;
      col = 4;
    } else {
      ++nas;
      bool diag = false;
      // A single row with the same atom in both dimensions makes the whole peak diagonal.
      for (int r = p; r < p + k; ++r) diag = diag || ipa(1, r) == ipa(2, r);
      if (diag) {
        ++ndia;
        if (ref) compare(false);
      } else {
        ++noff;
        if (k == 1) ++nuni;
        int s = INT32_MAX;
        bool inter = true;
        for (int r = p; r < p + k; ++r) {
          // The closest possibility decides the range: rows with residue separations 1 and 7 count
          // as short-range. The peak is intermolecular only if every row is, and it is still
          // counted in a range class.
          s = std::min(s, std::abs(iar(ipa(1, r)) - iar(ipa(2, r))));
          inter = inter && irmol(iar(ipa(1, r))) != irmol(iar(ipa(2, r)));
        }
        if (s <= 1)
          ++nsh;
        else if (s <= 4)
          ++nmed;
        else
          ++nlong;
        if (inter) ++ninter;
        if (ref) {
          compare(true);
        } else {
          ++naas;
        }
      }
    }
    for (int r = p; r < p + k; ++r) icolor(r) = col;
  }
  auto line = [](const char* label, int v) { putlin(3, std::string(label) + intn(v, 7)); };
  auto lists = [&](const Array<int>& cnt) {
    if (npkl <= 1) return;
    for (int l = 1; l <= npkl; ++l) {
      // The name is cut to 34 characters before padding, so the padding length cannot become
      // negative.
      std::string nm = pklnam(l).substr(0, 34);
      while (!nm.empty() && nm.back() == ' ') nm.pop_back();
      putlin(3, "    in " + strp(nm) + std::string(34 - nm.size(), ' ') + ":" + intn(cnt(l), 7));
    }
  };
  putlin(3, "@/Peaks:");
  line("  selected                               :", nsel);
  lists(lsel);
  line("  assigned                               :", nas);
  line("  unassigned                             :", nun);
  line("    without assignment possibility       :", nnop);
  line("    with violation below 0.5 A           :", nv1);
  line("    with violation between 0.5 and 3.0 A :", nv2);
  line("    with violation above 3.0 A           :", nv3);
  lists(lun);
  line("  with diagonal assignment               :", ndia);
  putlin(3, "Cross peaks:");
  line("  with off-diagonal assignment           :", noff);
  line("  with unique assignment                 :", nuni);
  line("  with short-range assignment    |i-j|<=1:", nsh);
  line("  with medium-range assignment 1<|i-j|<5 :", nmed);
  line("  with long-range assignment     |i-j|>=5:", nlong);
  if (nmol > 1) line("  with intermolecular assignment         :", ninter);
  if (ncref > 0) {
    putlin(3, "Comparison with reference assignment:");
    line("  Cross peaks with reference assignment  :", ncref);
    line("  with identical reference assignment    :", nidn);
    line("  with compatible reference assignment   :", ncmp);
    line("  with incompatible reference assignment :", ninc);
    line("  with additional reference assignment   :", naref);
    line("  with additional assignment             :", naas);
  }
}

}  // namespace korva
