#include "io/dcofile.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "base/array.h"
#include "base/limits.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "base/text.h"
#include "base/units.h"
#include "core/dcogroup.h"
#include "core/descr.h"
#include "core/korvadata_molecule.h"
#include "core/korvadata_restraints.h"
#include "core/korvadata_structures.h"
#include "core/names.h"
#include "io/datfil.h"
#include "num/sort.h"

namespace korva {

namespace {

using namespace korvadata;

// Words of a line; a residue prefix adds two. The restraint line the writer makes with a
// weight and all four tags has 16.
constexpr int maxwrd = 16;

// The tag words, in the order in which their first occurrences are protected from the
// comment rule.
constexpr std::string_view tags[] = {"#peak", "#ASS", "#SUP", "#QF", "#CAP"};

// A word that a residue prefix can stand in front of: a bound.
bool isnum(const std::string& w) {
  return !w.empty() && std::string_view("0123456789.").find(w[0]) != std::string_view::npos;
}

bool rdreal(const std::string& w, double& v) { return readnum(w, v); }

// A bound in F7.2 (fixed). A positive bound that two decimals would write as 0.00 (which
// reads as a further assignment) is written with an exponent instead.
std::string bndfld(double v) {
  std::string s = fixed(v, 7, 2);
  double x = 0.0;
  if (v > 0.0 && (!readnum(s, x) || x == 0.0)) s = " " + fmtes(v, 9, 2);
  return s;
}

bool rdint(const std::string& w, int& v) {
  long long x;
  if (!readint(std::string_view(w).substr(0, 10), x) || x < std::numeric_limits<int>::min() ||
      x > std::numeric_limits<int>::max())
    return false;
  v = static_cast<int>(x);
  return true;
}

}  // namespace

void getdco(int iu, int mode, bool ordered) {
  const int n0 = ndco;
  int cnt = n0;
  int nline = 0;
  std::string pfx1, pfx2;  // residue prefix; blank at the start of every read
  // The last restraint line was dropped for an unknown name: its further assignments go too,
  // rather than joining the restraint before it.
  bool dropc = false;
  Array<std::string> w("w");
  salo(w, maxwrd + 2, 0);
  std::string line;
  while (rdlin(iu, line, nline, lenlin, true)) {
    for (std::string_view t : tags) {
      std::size_t p = line.find(t);
      if (p != std::string::npos) line[p] = '@';
    }
    uncomm(line);
    line.resize(rtrim(line).size());
    if (line.empty()) continue;

    int n = 0;
    split(line, w, n, maxwrd, lenwrd);
    int m = n;
    for (int k = 1; k <= n; ++k)
      if (w(k)[0] == '@') {
        m = k - 1;
        break;
      }
    if (n == 2 && m == 2) {
      pfx1 = w(1);
      pfx2 = w(2);
      continue;
    }
    if (m < 5) return cantrd(nline, line);
    if ((m == 5 || m == 6) && !pfx1.empty() && isnum(w(5))) {
      for (int k = n; k >= 1; --k) w(k + 2) = w(k);
      w(1) = pfx1;
      w(2) = pfx2;
      n += 2;
      m += 2;
    }
    if (m == 5) return cantrd(nline, line);
    pfx1 = w(1);
    pfx2 = w(2);

    // The bound decides whether the line starts a restraint; it is reported only once the
    // names are known, so that a dropped line is never an error.
    double bnd = 0.0;
    const bool bok = m < 7 || rdreal(w(7), bnd);
    const bool further = bok && bnd == 0.0;
    if (dropc) {
      if (further) continue;
      dropc = false;
    }

    const int i = cnt + 1;
    alodco(i, 1000);
    inidco(i);
    int ia = 0, ib = 0;
    int r1 = iresid(w(1), w(2), mode);
    if (r1 > 0) ia = iatom(w(3), r1, mode);
    int r2 = 0;
    if (ia > 0) r2 = iresid(w(4), w(5), mode);
    if (r2 > 0) ib = iatom(w(6), r2, mode);
    if (haverr()) return cantrd(nline, line);
    if (ib == 0) {
      dropc = !further;
      continue;
    }
    idcoa(1, i) = ia;
    idcoa(2, i) = ib;
    cnt = i;
    if (!ordered) sorta(idcoa(1, i), idcoa(2, i));
    if (!bok) return cantrd(nline, line);
    if (bnd < 0.0) {
      errmsg("Negative distance bound.");
      return cantrd(nline, line);
    }
    if (bnd == 0.0 && i == n0 + 1) {
      errmsg("Illegal ambiguous distance restraint.");
      return cantrd(nline, line);
    }
    dco(i) = bnd;

    // The weight stands in word 8 when the words that follow it come in tag-value pairs;
    // a tag word or tag value there is none.
    if (m >= 8 && n % 2 == 0 && n <= 16 && w(8)[0] != '<' &&
        w(8)[0] != '>' && !rdreal(w(8), weidco(i)))
      return cantrd(nline, line);
    for (int k = m + 1; k <= n - 1; ++k) {
      const std::string& t = w(k);
      bool ok = true;
      if (t == "@peak") {
        ok = rdint(w(++k), idcpk(i));
      } else if (t == "@SUP") {
        ok = rdreal(w(++k), supdco(i));
      } else if (t == "@QF") {
        ok = rdreal(w(++k), qfdco(i));
      } else if (t == "@CAP") {
        ok = rdreal(w(++k), dcocap(i));
      }
      if (!ok) return cantrd(nline, line);
    }
  }

  ndco = cnt;
  alodco(ndco, 0);
  dcopoi();
  for (int i = n0 + 1; i <= ndco; ++i)
    if (indco(i) < 0) {
      const int f = i + indco(i);
      idcpk(i) = idcpk(f);
      qfdco(i) = qfdco(f);
    }
  indcap = 0;
  for (int i = 1; i <= ndco; ++i)
    if (dcocap(i) < capset) indcap = 1;
}

namespace {

// A tail of 200 columns: text written from column c (1-based) blanks the rest of it first.
struct tail {
  std::string t = std::string(lenlin, ' ');
  void put(std::size_t c, std::string_view s) {
    if (c > lenlin) return;
    t.replace(c - 1, std::string::npos, std::string(lenlin - (c - 1), ' '));
    t.replace(c - 1, std::min(s.size(), lenlin - (c - 1)), s.substr(0, lenlin - (c - 1)));
  }
  std::size_t lastnb() const {
    std::size_t e = t.find_last_not_of(' ');
    return e == std::string::npos ? 0 : e + 1;
  }
  // Squeezes columns c to the end: leading blanks dropped, runs of blanks reduced to one.
  void squeeze(std::size_t c) {
    std::string r = t.substr(c - 1);
    squeze(r, 1);
    put(c, r);
  }
  std::string_view trimmed() const { return rtrim(t); }
};

}  // namespace

void putdco(int iu, bool upper, int pairorder, bool sorted, bool swapped, bool xplor,
            bool nocomments, int& nrestraints, int& nentries) {
  nrestraints = 0;
  nentries = 0;

  // Listed entries in store order, cut into runs of one restraint each.
  Array<int> lst("lst"), run("run");
  ialo(lst, std::max(ndco, 1), 0);
  ialo(run, std::max(ndco, 1) + 1, 0);
  int nl = 0, nrun = 0;
  int flast = 0;
  for (int j = 1; j <= ndco; ++j) {
    const int f = j + std::min(indco(j), 0);
    if (!dcosel(j) || (dco(f) < 0.0) == upper) continue;
    lst(++nl) = j;
    if (f != flast) run(++nrun) = nl;
    flast = f;
  }
  run(nrun + 1) = nl + 1;
  if (nl == 0) return;

  auto amap = [&](int a) { return swapped ? ias(a) : a; };

  // Runs in writing order: store order, or by the smallest mapped pair of each restraint.
  Array<int> ord("ord");
  ialo(ord, nrun, 0);
  for (int r = 1; r <= nrun; ++r) ord(r) = r;
  if (sorted) {
    Array<int> key("key");
    ialo(key, 2 * nrun, 0);
    for (int r = 1; r <= nrun; ++r) {
      const int j = lst(run(r));
      const int f = j + std::min(indco(j), 0);
      const int k = std::max(indco(f), 1);
      int lo = 0, hi = 0;
      for (int e = f; e < f + k; ++e) {
        int a = amap(idcoa(1, e)), b = amap(idcoa(2, e));
        if (a > b) std::swap(a, b);
        if (e == f || a < lo || (a == lo && b < hi)) {
          lo = a;
          hi = b;
        }
      }
      key(2 * r - 1) = lo;
      key(2 * r) = hi;
    }
    isort2(key.data(), ord.data(), nrun, false);
  }

  int w = 3;
  for (int r = 1; r <= nr; ++r) w = std::max(w, static_cast<int>(rtrim(rnum(r)).size()));

  auto atom = [&](int a, int wn) {
    return fldr(rnum(iar(a)), wn) + " " + fldl(rnam(iar(a)), lennam) + fldl(anamo(a), lennam);
  };

  std::string sup0;  // tail of the last restraint line written, for its "#SUP" column
  for (int q = 1; q <= nrun; ++q) {
    const int r = ord(q);
    const int f = lst(run(r)) + std::min(indco(lst(run(r))), 0);
    ++nrestraints;
    for (int p = run(r); p < run(r + 1); ++p) {
      const int e = lst(p);
      const bool head = p == run(r);
      int a = amap(idcoa(1, e)), b = amap(idcoa(2, e));
      if (pairorder != 0) sorta(a, b);
      ++nentries;
      std::string out;
      if (xplor) {
        out = (head ? "assign " : "    or ") + xplsel(a) + " " + xplsel(b);
        if (head) {
          const double v = std::fabs(dco(f));
          out += fixed(v, 8, 2) + fixed(upper ? v : 0.0, 8, 2) +
                 fixed(upper ? 0.0 : 990.0 - v, 8, 2);
        }
      } else {
        out = atom(a, w) + atom(b, w + 1) + (head ? bndfld(std::fabs(dco(f))) : fixed(0.0, 7, 2));
        tail t;
        if (head) {
          if (weidco(f) != 1.0) t.put(1, fmtes(weidco(f), 10, 2));
          if (!nocomments) {
            if (idcpk(f) > 0) t.put(13, "#peak" + intfld(idcpk(f), 10));
            if (supdco(f) != 0.0) t.put(t.lastnb() + 2, "#SUP" + fixed(supdco(f), 6, 2));
            if (qfdco(f) != 1.0) t.put(t.lastnb() + 2, " #QF" + fixed(qfdco(f), 6, 2));
            if (dcocap(f) < capset) t.put(t.lastnb() + 2, "#CAP" + fixed(dcocap(f), 6, 2));
          }
          t.squeeze(13);
          sup0 = t.t;
        } else {
          if (weidco(e) != 1.0) t.put(1, fmtes(weidco(e), 10, 2));
          if (!nocomments && supdco(e) != 0.0) {
            std::size_t c = sup0.find("#SUP");
            c = c == std::string::npos ? 0 : c + 1;
            c = std::max(c, t.lastnb() + 2);
            t.put(c, "#SUP" + fixed(supdco(e), 6, 2));
            t.squeeze(c);
          }
        }
        out += t.trimmed();
      }
      units::putline(iu, out, false);
    }
  }
}

}  // namespace korva
