// Peak-list match: the list and dimension look-ups, tolerances, row tables and match score
// shared with the offset search, and the match action itself.
#include "nmr/pikmatch.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/limits.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "base/printarg.h"
#include "base/text.h"
#include "core/korvadata.h"
#include "core/spectradata.h"
#include "eval/results.h"
#include "lang/params.h"

namespace korva::peakmatch {

namespace {

using namespace korvadata;

// exp(-z*z) is exactly 0 in double precision beyond |z| = 27.3 (z*z above 745.2); partners
// farther than zcut widths in some dimension score exactly 0 and are not looked at.
constexpr double zcut = 27.5, z2cut = 746.0;

// Partner candidates of the first rows of list 1: for the c-th first row of list 1, the
// rows of list 2 in cand[start[c - 1] .. start[c] - 1], valid for offsets within bound(j)
// of 0 at the width factor wsig. They are rebuilt when an offset leaves the bound, sigma
// changes or the positions move.
struct neighbours {
  bool valid = false;
  double wsig = 0.0;
  std::vector<double> bound;
  std::vector<int> p1;     // the first rows of list 1, in table order
  std::vector<int> start;  // size p1.size() + 1
  std::vector<int> cand;
  std::vector<int> sorted;    // first rows of list 2 by position in matched dimension 1
  std::vector<double> skey;   // their positions
  std::vector<double> score;  // work space of one peak's non-zero partner scores
};
neighbours nb;

void buildnb(const Array<double>& o) {
  const int nd = numdim;
  nb.wsig = sigma;
  nb.bound.assign(static_cast<std::size_t>(nd), 0.0);
  std::vector<double> reach(static_cast<std::size_t>(nd));
  for (int j = 1; j <= nd; ++j) {
    const double t = tolp(j, 1);
    nb.bound[j - 1] = std::max(1.5 * std::fabs(o(j)), 3.5 * t);
    reach[j - 1] = zcut * t * sigma + nb.bound[j - 1];
  }
  nb.p1.clear();
  for (int k = 1; k <= n1; ++k)
    if (inpk(peaknums(1, k)) > 0) nb.p1.push_back(peaknums(1, k));
  nb.sorted.clear();
  for (int k = 1; k <= n2; ++k)
    if (inpk(peaknums(2, k)) > 0) nb.sorted.push_back(peaknums(2, k));
  const int d21 = ppmlocation(1, 2);
  std::sort(nb.sorted.begin(), nb.sorted.end(),
            [d21](int a, int b) { return ppm(d21, a) < ppm(d21, b) || (ppm(d21, a) == ppm(d21, b) && a < b); });
  nb.skey.resize(nb.sorted.size());
  for (std::size_t s = 0; s < nb.sorted.size(); ++s) nb.skey[s] = ppm(d21, nb.sorted[s]);
  nb.start.assign(1, 0);
  nb.cand.clear();
  for (int p : nb.p1) {
    const double x = ppm(ppmlocation(1, 1), p);
    auto lo = std::lower_bound(nb.skey.begin(), nb.skey.end(), x - reach[0]);
    auto hi = std::upper_bound(nb.skey.begin(), nb.skey.end(), x + reach[0]);
    for (auto it = lo; it != hi; ++it) {
      const int q = nb.sorted[static_cast<std::size_t>(it - nb.skey.begin())];
      bool in = true;
      for (int j = 2; j <= nd && in; ++j)
        in = std::fabs(ppm(ppmlocation(j, 1), p) - ppm(ppmlocation(j, 2), q)) <= reach[j - 1];
      if (in) nb.cand.push_back(q);
    }
    nb.start.push_back(static_cast<int>(nb.cand.size()));
  }
  nb.valid = true;
}

bool nbfits(const Array<double>& o) {
  if (!nb.valid || nb.wsig != sigma || static_cast<int>(nb.bound.size()) != numdim) return false;
  for (int j = 1; j <= numdim; ++j)
    if (std::fabs(o(j)) > nb.bound[j - 1]) return false;
  return true;
}

// Whether the blank-padded texts a and b are equal.
bool same(std::string_view a, std::string_view b) { return rtrim(a) == rtrim(b); }

}  // namespace

void newpos() { nb.valid = false; }

void splitstring(std::string_view text, char delim, int n, Array<std::string>& fields) {
  salo(fields, std::max(n, 1), 0);
  for (int k = 1; k <= fields.size(); ++k) fields(k).clear();
  const std::string_view t = rtrim(text.substr(0, std::min<std::size_t>(text.size(), maxval)));
  std::size_t from = 0;
  for (int k = 1; k <= n; ++k) {
    if (from > t.size()) break;
    const std::size_t at = t.find(delim, from);
    const std::size_t end = at == std::string_view::npos ? t.size() : at;
    fields(k) = std::string(rtrim(t.substr(from, end - from)));
    if (at == std::string_view::npos) break;
    from = at + 1;
  }
}

bool getlists(const Array<std::string>& names) {
  const std::string a(rtrim(names(1))), b(rtrim(names(2)));
  if (npkl >= 3 && (a.empty() || b.empty())) {
    errmsg("Two peak lists must be chosen for match.");
    return false;
  }
  if (npkl < 2) {
    errmsg("Exactly two peak lists must be selected.");
    return false;
  }
  if (a.empty() && b.empty()) {
    numpkl = {1, 2};
    return true;
  }
  auto full = [](std::string s) { return s.find(".peaks") == std::string::npos ? s + ".peaks" : s; };
  const std::string n1s = full(a), n2s = full(b);
  int l1 = 0, l2 = 0;
  if (n1s == n2s) {
    for (int l = 1; l <= npkl && l2 == 0; ++l) {
      if (!same(pklnam(l), n1s)) continue;
      if (l1 == 0) l1 = l;
      else l2 = l;
    }
  } else {
    for (int l = 1; l <= npkl; ++l) {
      if (same(pklnam(l), n1s)) l1 = l;
      if (same(pklnam(l), n2s)) l2 = l;
    }
  }
  // A name that matches no loaded list would leave a list number of an earlier action.
  if (l1 == 0 || l2 == 0) {
    const std::string& miss = l1 == 0 ? n1s : n2s;
    errmsg(n1s == n2s && l1 != 0 ? "Only one peak list " + strq(miss) + " is loaded."
                                 : "Peak list " + strq(miss) + " is not loaded.");
    return false;
  }
  numpkl = {l1, l2};
  return true;
}

void checkdimensions(const Array2<std::string>& names, int nd, const std::array<int, 2>& lists,
                     const Array<std::string>& listnames, Array2<int>& location, bool& failed,
                     bool checkelements, bool expected) {
  failed = false;
  ialo2(location, std::max(nd, 1), 2, 0, 0);
  location.fill(0);
  for (int i = 1; i <= 2; ++i) {
    int is = 0;
    if (expected) {
      for (int s = 1; s <= spectradata::nspec && is == 0; ++s)
        if (same(spectradata::spec(s).name, listnames(i))) is = s;
      if (is == 0) {
        std::string nm(rtrim(listnames(i)));
        nm.resize(maxval, ' ');
        errmsg(strp("peaklist" + nm + "not found in library."));
        dealloc();
        failed = true;
        return;
      }
    } else {
      is = ipspec(lists[i - 1]);
      // A list without a spectrum type has no dimension labels to look the names up in.
      if (is < 1 || is > spectradata::nspec) {
        errmsg("Peak list " + strq(rtrim(pklnam(lists[i - 1]))) + " has no spectrum type.");
        dealloc();
        failed = true;
        return;
      }
    }
    const spectradata::spectype& st = spectradata::spec(is);
    for (int j = 1; j <= nd; ++j) {
      int k = 0;
      for (int d = 1; d <= std::min(st.ndim, spectradata::maxdim) && k == 0; ++d)
        if (same(st.label[static_cast<std::size_t>(d - 1)], names(j, i))) k = d;
      if (k == 0) {
        std::string two = names(j, i).substr(0, 2);
        two.resize(2, ' ');
        errmsg(strp("Selected dimension " + two + " not found in peaklist" + fmti(i, 2) + "."));
        dealloc();
        failed = true;
        return;
      }
      location(j, i) = k;
    }
  }
  if (checkelements)
    for (int j = 1; j <= nd; ++j)
      if (ipel(location(j, 1), lists[0]) != ipel(location(j, 2), lists[1]))
        wrnmsg("Unequivalent dimensions selected in peaklists!");
}

bool settol() {
  alo2(tolp, std::max(numdim, 1), 2, 0, 0);
  tolp.fill(0.0f);
  for (int i = 1; i <= 2; ++i) {
    const int l = numpkl[static_cast<std::size_t>(i - 1)];
    bool any = false;
    for (int d = 1; d <= 8; ++d) any = any || tolpkl(d, l) > 0.0;
    for (int j = 1; j <= numdim; ++j) {
      const int d = ppmlocation(j, i);
      if (any) {
        tolp(j, i) = static_cast<float>(tolpkl(d, l));
      } else {
        const int e = ipel(d, l);
        tolp(j, i) = e == 1 ? 0.03f : e == 6 || e == 7 ? 0.4f : 0.0f;
      }
    }
  }
  // The score divides by the tolerances of list 1.
  for (int j = 1; j <= numdim; ++j) {
    if (tolp(j, 1) > 0.0f) continue;
    errmsg("Tolerance of dimension " + intstr(ppmlocation(j, 1)) + " of peak list " +
           strq(rtrim(pklnam(numpkl[0]))) + " is not positive.");
    return false;
  }
  return true;
}

void mktables() {
  n1 = n2 = maxpossmatch = 0;
  for (int r = 1; r <= npeaks; ++r) {
    if (ipkl(r) == numpkl[0]) {
      ++n1;
      if (inpk(r) > 0) ++maxpossmatch;
    } else if (ipkl(r) == numpkl[1]) {
      ++n2;
    }
  }
  ialo2(peaknums, 2, std::max({n1, n2, 1}), 0, 0);
  int k1 = 0, k2 = 0;
  for (int r = 1; r <= npeaks; ++r) {
    if (ipkl(r) == numpkl[0]) peaknums(1, ++k1) = r;
    else if (ipkl(r) == numpkl[1]) peaknums(2, ++k2) = r;
  }
  nb.valid = false;
}

double calcrealmatch(const Array<double>& o) {
  if (!nbfits(o)) buildnb(o);
  const double s = std::max(sigma, 1.0);
  const double nbest = std::min(static_cast<double>(maxpeaks) * s, 2.0e9);
  const int k = std::min(static_cast<int>(nbest), n2);
  numpeaks = 0;
  double total = 0.0;
  std::vector<double>& sc = nb.score;
  for (std::size_t c = 0; c < nb.p1.size(); ++c) {
    const int p = nb.p1[c];
    sc.clear();
    for (int m = nb.start[c]; m < nb.start[c + 1]; ++m) {
      const int q = nb.cand[static_cast<std::size_t>(m)];
      double f = 1.0;
      for (int j = 1; j <= numdim && f > 0.0; ++j) {
        const double z = (ppm(ppmlocation(j, 1), p) - ppm(ppmlocation(j, 2), q) - o(j)) /
                         (static_cast<double>(tolp(j, 1)) * sigma);
        f = z * z > z2cut ? 0.0 : f * std::exp(-z * z);
      }
      if (f > 0.0) sc.push_back(f);
    }
    // The sum of the k largest scores in ascending order; the zero scores left out add
    // nothing to it.
    double sum = 0.0;
    if (k > 0) {
      auto first = sc.begin();
      if (static_cast<int>(sc.size()) > k) {
        first = sc.end() - k;
        std::nth_element(sc.begin(), first, sc.end());
      }
      std::sort(first, sc.end());
      for (auto it = first; it != sc.end(); ++it) sum += *it;
    }
    if (sum > 0.1) ++numpeaks;
    total += sum;
  }
  return -total;
}

void calcexpmatch(int& expmatch, int& artexpmatch, int& expref, int& explist) {
  using spectradata::expik;
  expmatch = artexpmatch = expref = explist = 0;
  for (int e = 1; e <= spectradata::nexp; ++e) {
    if (expik(e).list == 1) ++expref;
    else if (expik(e).list == 2) ++explist;
  }
  if (expref < 1) return;
  for (int e1 = 1; e1 <= spectradata::nexp; ++e1) {
    if (expik(e1).list != 1) continue;
    int c = 0;
    for (int e2 = 1; e2 <= spectradata::nexp; ++e2) {
      if (expik(e2).list != 2) continue;
      bool eq = true;
      for (int j = 1; j <= numdim && eq; ++j)
        eq = expik(e1).atom[static_cast<std::size_t>(ppmlocation(j, 1) - 1)] ==
             expik(e2).atom[static_cast<std::size_t>(ppmlocation(j, 2) - 1)];
      if (eq) ++c;
    }
    if (c > 0) {
      ++expmatch;
      artexpmatch += c;
    }
  }
}

void shiftpeaks(const Array<float>& offsets) {
  for (int k = 1; k <= n2; ++k)
    for (int j = 1; j <= numdim; ++j)
      ppm(ppmlocation(j, 2), peaknums(2, k)) += static_cast<double>(offsets(j));
  nb.valid = false;
}

void dealloc() {
  ppmlocation.release();
  peaknums.release();
  tolp.release();
  nb = neighbours{};
}

std::string valtxt(const Array<float>& v, int n, bool offsets) {
  std::string t;
  for (int j = 1; j <= n; ++j) {
    const float o = v(j);
    int w = 6;
    if (offsets) w = o >= 9.9995f ? 7 : o >= 0.0f ? 6 : o > -9.9995f ? 7 : 8;
    t += fmtf(o, w, 3);
    if (j < n) t += ",";
  }
  return t;
}

void pmatch(const Array<bool>&) {
  sigma = rparam("sigma");
  maxpeaks = iparam("maxpeaks");
  diml = std::string(rtrim(getpar("dimensions"))).substr(0, maxval);
  const bool expected = option("expected");
  Array<std::string> names{"names"};
  splitstring(diml, ',', 2, dims);
  splitstring(getpar("peaks"), ',', 2, names);
  numdim = 1 + static_cast<int>(std::count(dims(2).begin(), dims(2).end(), '+'));
  Array2<std::string> dnam{"dnam"};
  salo2(dnam, numdim, 2, 0, 0);
  for (int i = 1; i <= 2; ++i) {
    Array<std::string> g{"g"};
    splitstring(dims(i), '+', numdim, g);
    for (int j = 1; j <= numdim; ++j) dnam(j, i) = g(j);
  }
  bool failed = false;
  if (!expected) {
    if (!(sigma > 0.0)) {
      errmsg("The width factor sigma must be positive.");
      return;
    }
    if (!getlists(names)) return;
    checkdimensions(dnam, numdim, numpkl, names, ppmlocation, failed, false, false);
    if (failed) return;
    mktables();
    if (!settol()) return dealloc();
    iresul("max possible match", maxpossmatch);
    Array<double> zero{"zero"};
    ralo(zero, numdim, 0);
    zero.fill(0.0);
    const double m = std::fabs(calcrealmatch(zero));
    rresul("realmatch", m);
    iresul("numpini", numpeaks);
    putlin(2, "Peak match is " + realp(m, 1) + ".");
  } else {
    checkdimensions(dnam, numdim, numpkl, names, ppmlocation, failed, false, true);
    if (failed) return;
    int expmatch = 0, artexpmatch = 0, expref = 0, explist = 0;
    calcexpmatch(expmatch, artexpmatch, expref, explist);
    iresul("expref", expref);
    iresul("explist", explist);
    iresul("expmatch", expmatch);
    iresul("artexpmatch", artexpmatch);
    putlin(2, "Expected match is " + intp(expmatch) + ".");
  }
  dealloc();
}

}  // namespace korva::peakmatch
