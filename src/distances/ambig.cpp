// Ambiguity analysis: the assignments of each selected restraint judged by their shares of
// the restraint's r^-6 sum and by their own violations in the selected structures.
#include "distances/ambig.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/msg.h"
#include "base/numfmt.h"
#include "base/printarg.h"
#include "base/text.h"
#include "core/descr.h"
#include "core/korvadata.h"
#include "molecule/distab.h"
#include "num/sort.h"

namespace korva {

namespace {

using namespace korvadata;

// Left-aligned in a field of w characters.
std::string ljust(std::string s, std::size_t w) {
  if (s.size() < w) s.append(w - s.size(), ' ');
  return s;
}

std::string noblank(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
  return s;
}

// "(lo..hi" and the closing text, blanks removed, left-aligned in w.
std::string range(double lo, double hi, const char* close, std::size_t w) {
  return ljust(noblank("(" + fmtf(lo, 8, 2) + ".." + fmtf(hi, 8, 2) + close), w);
}

}  // namespace

// Two passes share one array: the first leaves plain distances in share, the second turns each
// structure's values into fractions that add up to 1.
void dcoshr(int i, int k, Array2<double>& share, Array2<double>* dist) {
  ralo2(share, k, nsstr, 0, 0);
  if (dist) ralo2(*dist, k, nsstr, 0, 0);
  Array<double> d{"d"};
  ralo(d, nsstr, 0);
  double mean, sd, dmin, dmax;
  for (int j = 1; j <= k; ++j) {
    const int e = i + j - 1;
    d.fill(0.0);
    distab(idcoa(1, e), idcoa(2, e), d, mean, sd, dmin, dmax);
    for (int s = 1; s <= nsstr; ++s) {
      share(j, s) = d(s);
      if (dist) (*dist)(j, s) = d(s);
    }
  }
  for (int s = 1; s <= nsstr; ++s) {
    // A zero distance would make the sum infinite and the quotient undefined, so zeros are counted
    // instead of summed. With two zeros among three assignments the shares are 0.5, 0.5 and 0;
    // distances 2 and 4 give 0.985 and 0.015.
    int nzero = 0;
    double sum = 0.0;
    for (int j = 1; j <= k; ++j) {
      if (share(j, s) > 0.0)
        sum += std::pow(share(j, s), -6.0);
      else
        ++nzero;
    }
    for (int j = 1; j <= k; ++j) {
      const double x = share(j, s);
      if (nzero > 0)
        share(j, s) = x > 0.0 ? 0.0 : 1.0 / nzero;
      else
        share(j, s) = std::pow(x, -6.0) / sum;
    }
  }
}

// Compacts the list in place while it walks from restraint to restraint: i reads, n counts the
// entries already written and never passes i - 1, and the room above nold holds one restraint at a
// time while it is reordered.
void dcoamb(const Array<bool>& sel, double violation, double contribution) {
  if (nsstr < 1) return errmsg("No structures selected.");
  const int nold = ndco;
  int kmax = 0;
  for (int i = 1; i <= nold; ++i)
    if (sel(i) && indco(i) > 0) kmax = std::max(kmax, indco(i));
  alodco(nold + kmax, 0);
  Array2<double> c{"c"}, d{"d"};
  Array<double> cm{"cm"}, vm{"vm"}, vlo{"vlo"}, vhi{"vhi"}, clo{"clo"}, chi{"chi"};
  Array<int> p{"p"};
  for (auto* a : {&cm, &vm, &vlo, &vhi, &clo, &chi}) ralo(*a, std::max(kmax, 1), 0);
  ialo(p, std::max(kmax, 1), 0);
  const bool table = inflev() >= 4;
  putlin(4, std::string(39, ' ') + "limit  restraint violation     volume contribution");
  int n = 0, nana = 0, nass = 0;
  for (int i = 1, k; i <= nold; i += k) {
    k = indco(i);
    if (!sel(i)) {
      for (int m = 0; m < k; ++m) copdco(i + m, n + 1 + m);
      n += k;
      continue;
    }
    const double b = dco(i);
    dcoshr(i, k, c, &d);
    for (int j = 1; j <= k; ++j) {
      double sc = 0.0, sv = 0.0;
      for (int s = 1; s <= nsstr; ++s) {
        // A negative b is a lower limit stored with its sign turned. An upper limit of 5.0 and a
        // distance of 5.6 violate by 0.6, a lower limit stored as -3.0 and a distance of 2.6 by
        // 0.4.
        const double v = b >= 0.0 ? std::max(d(j, s) - b, 0.0) : std::max(-b - d(j, s), 0.0);
        sv += v;
        sc += c(j, s);
        vlo(j) = s == 1 ? v : std::min(vlo(j), v);
        vhi(j) = s == 1 ? v : std::max(vhi(j), v);
        clo(j) = s == 1 ? c(j, s) : std::min(clo(j), c(j, s));
        chi(j) = s == 1 ? c(j, s) : std::max(chi(j), c(j, s));
      }
      // Negated so that an ascending sort puts the largest mean share first; afterwards cm follows
      // the rank m, while vm and the ranges still need the old position j = p(m).
      cm(j) = -sc / nsstr;
      vm(j) = sv / nsstr;
    }
    rsort(cm.data(), p.data(), k, false);
    std::string kind = b > 0.0 ? "Upper" : "Lower", bnd = fmtf(std::abs(b), 7, 2), peak;
    if (idcpk(i) > 0) peak = "  peak " + std::to_string(idcpk(i));
    int q = 0;
    for (int m = 1; m <= k; ++m) {
      const int j = p(m), e = i + j - 1;
      const double mc = -cm(m);
      const bool keep = vm(j) <= violation && mc >= contribution;
      // Written above the old list first, because storing in ranked order straight at n + 1 could
      // overwrite entries of this restraint not yet copied.
      if (keep) copdco(e, nold + ++q);
      if (table) {
        putlin(4, ljust("", 5 - kind.size()) + kind + " " + adescr(idcoa(1, e)) + " " +
                      (keep ? "+" : "-") + " " + adescr(idcoa(2, e)) + ljust("", 7 - bnd.size()) +
                      bnd + fmtf(vm(j), 7, 2) + " " + range(vlo(j), vhi(j), ")", 16) +
                      fmtf(100.0 * mc, 7, 2) + "%% " +
                      range(100.0 * clo(j), 100.0 * chi(j), "%%)", 18) + peak);
      }
      // Only the first row shows kind, bound and peak; the padding above keeps the columns of
      // later rows in place.
      kind.clear();
      bnd.clear();
      peak.clear();
    }
    putlin(4, "");
    for (int m = 1; m <= q; ++m) {
      copdco(nold + m, n + m);
      dco(n + m) = m == 1 ? b : 0.0;
      // The first kept entry need not be the old head, so bound and links are set anew: for q = 3
      // indco becomes 3, -1, -2. With q = 0 the restraint disappears.
      indco(n + m) = m == 1 ? q : 1 - m;
    }
    n += q;
    if (q > 0) {
      ++nana;
      nass += q;
    }
  }
  ndco = n;
  alodco(n, 0);
  putlin(2, plural(nana, "upper limit") + " with " + plural(nass, "assignment") +
                " sorted by volume contribution.");
}

}  // namespace korva
