#include "io/prot.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/array.h"
#include "base/limits.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "base/printarg.h"
#include "base/text.h"
#include "base/units.h"
#include "core/chkcsl.h"
#include "core/descr.h"
#include "core/korvadata.h"
#include "core/names.h"
#include "io/bmrb.h"
#include "io/datfil.h"
#include "io/elnam.h"

namespace korva {

namespace {

using namespace korvadata;

constexpr int maxwrd = 25;   // words taken from a line
constexpr int maxwrm = 8;    // the same with the option multiple
constexpr int spare = 5000;  // growth step of the shift-entry list
constexpr std::size_t lenres = 4;  // residue field of a prot line when every number fits
constexpr std::size_t lnam = lennam;

bool rdint(std::string_view w, int& v) {
  long long x;
  if (!readint(w.substr(0, 10), x) || x < -2147483647LL || x > 2147483647LL) return false;
  v = static_cast<int>(x);
  return true;
}

// A deviation of "." is 0.
bool rddev(std::string_view w, double& v) {
  if (w == ".") {
    v = 0.0;
    return true;
  }
  return readnum(w, v);
}

// The columns of a prot line (form 1; with multiple the entry number is not read), an
// NMR-STAR row (form 2) or an NMRView line (form 3). False when the line cannot be read.
bool parse(const Array<std::string>& w, int nw, int form, bool multiple, shfline& s) {
  if (form == 3) {
    if (nw < 2) return false;
    const std::string& w1 = w(1);
    const std::size_t p = w1.find('.');
    if (p == std::string::npos || p == 0 || p + 1 >= w1.size()) return false;
    s.number = w1.substr(0, p);
    s.name = rtrim(std::string_view(w1).substr(p + 1, lnam));
    s.id = 0;
    s.d = 0.0;
    return readnum(w(2), s.x);
  }
  if (nw < 5) return false;
  // An entry number is written in I6: one that the field cannot carry is not read.
  if (!multiple && (!rdint(w(1), s.id) || s.id > 999999 || s.id < -99999)) return false;
  if (!readnum(w(2), s.x) || !rddev(w(3), s.d)) return false;
  s.name = rtrim(std::string_view(w(4)).substr(0, lnam));
  s.number = w(5);
  return true;
}

// The row of a line, split into at most mw words w: 1 one to use, 0 a line that gives none,
// -1 one that cannot be read.
int row(starrd& st, std::string_view line, Array<std::string>& w, int& nw, int mw, int form,
        bool multiple, shfline& s) {
  if (form == 2) return starln(st, line, w, nw, mw, s);
  split(line, w, nw, mw, lenwrd);
  if (nw == 0) return 0;
  return parse(w, nw, form, multiple, s) ? 1 : -1;
}

// A line that cannot be read, by mode: an error (false: the reading stops), a warning or
// nothing.
bool badlin(int mode, int nline, const std::string& line) {
  if (mode == 0) {
    cantrd(nline, line);
    return false;
  }
  if (mode == 1) wrnmsg("Cannot read line " + intp(nline) + ":@/" + strp(line));
  return true;
}

// The atom of a line: residue by number text under any name, then the atom. 0 when not
// found (and haverr() after an error).
int lookup(const shfline& s, int mode) {
  const int ir = iresid(s.number, "*", mode);
  if (haverr() || ir < 1) return 0;
  const int ia = iatom(s.name, ir, mode);
  if (haverr() || ia < 1) return 0;
  return ia;
}

// Each row of the file, its fields in s, to each(s); a line that does not read is refused by
// the unknown mode. False when a line or each(s) ends the reading.
template <class F>
bool rows(int iu, int form, int mode, bool index, bool multiple, F each) {
  Array<std::string> w{"w"};
  const int mw = multiple && form != 2 ? maxwrm : maxwrd;
  alo(w, mw, 0);
  std::string line;
  int nline = 0, nw = 0;
  shfline s;
  starrd st;
  st.index = index;
  while (rdlin(iu, line, nline)) {
    const int k = row(st, line, w, nw, mw, form, multiple, s);
    if (k == 0) continue;
    if (k < 0) {
      if (!badlin(mode, nline, line)) return false;
      continue;
    }
    if (!each(s)) return false;
  }
  return true;
}

// Every entry of the file into the shift-entry list; the shift lists stay as they are.
void rdmult(int iu, int form, int mode, bool index, int& count) {
  ncu = 0;
  const bool read = rows(iu, form, mode, index, true, [mode](shfline& s) {
    const int ia = lookup(s, mode);
    if (haverr()) return false;
    if (ia < 1) return true;
    ++ncu;
    ialo(iacu, ncu, spare);
    ralo(cu, ncu, spare);
    ralo(dcu, ncu, spare);
    iacu(ncu) = ia;
    cu(ncu) = s.x;
    dcu(ncu) = s.d;
    return true;
  });
  if (!read) return;
  ialo(iacu, ncu, 0);
  ralo(cu, ncu, 0);
  ralo(dcu, ncu, 0);
  count = ncu;
}

// The comparison of a file read with add against the list present.
struct compar {
  int n = 0, nsig = 0;
  double sum = 0.0;
  Array<double> diff{"diff"};  // (a): present shift - shift of the file
  Array<double> tol{"tol"};    // (a): the tolerance the atom was compared with
  Array<bool> done{"done"};    // (a): compared
};

// Hydrogens and pseudo atoms have the proton tolerance, all other atoms the heavy-atom one.
double clstol(int a) {
  return iael(a) <= 1 ? std::max(tolppm(1), tolppm(2)) : std::max(tolppm(3), tolppm(4));
}

void compare(compar& c, int a, int l, const shfline& s, double deviation) {
  const double dif = shift(a, l) - s.x;
  const double t = deviation < 1.0e9 ? deviation : std::max({clstol(a), s.d, dshift(a, l)});
  ++c.n;
  c.sum += std::abs(dif);
  c.diff(a) = dif;
  c.tol(a) = t;
  c.done(a) = true;
  if (std::abs(dif) > t) {
    putlin(3, "Deviation of " + realf(dif, 8, 3) + " ppm in atom " + strp(adescr(a)));
    ++c.nsig;
  }
}

// The summary of a comparison: the mean deviation, and per element the median deviation and
// how many atoms lie outside their tolerance around it.
void cmpsum(const compar& c) {
  if (c.n == 0) return;
  putlin(3, intp(c.nsig) + " significant deviations, average " + "deviation " +
                realf(c.sum / c.n, 0, 3) + " ppm.");
  std::vector<std::vector<int>> byel(maxelm + 1);
  for (int a = 1; a <= na; ++a)
    if (c.done(a)) {
      const int e = iael(a) == 0 ? 1 : iael(a);
      if (e >= 1 && e <= maxelm) byel[e].push_back(a);
    }
  std::vector<double> v;
  for (int e = 1; e <= maxelm; ++e) {
    const std::vector<int>& at = byel[e];
    if (at.empty()) continue;
    v.clear();
    for (int a : at) v.push_back(c.diff(a));
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size();
    const double med = m % 2 == 1 ? v[m / 2] : 0.5 * (v[m / 2 - 1] + v[m / 2]);
    int nout = 0;
    for (int a : at)
      if (std::abs(c.diff(a) - med) > c.tol(a)) ++nout;
    putlin(3, "Median deviation for " + intp(static_cast<int>(m)) + " " + strp(elnam(e)) +
                  " shifts: " + realf(med, 0, 3) + " ppm (" +
                  realf(100.0 * nout / static_cast<double>(m), 0, 1) + "%%" + " outside)");
  }
}

void wrnchk(std::string_view text) { wrnmsg(text); }

// A list from the file, or with add the file compared with the list and its new atoms added.
void rdlist(int iu, int form, bool add, double deviation, int mode, int l, bool index,
            int& count) {
  int nmax = 0;
  // Entry numbers present, for the renumbering of new atoms under add.
  std::unordered_set<int> used;
  if (!add) {
    for (int a = 1; a <= na; ++a) {
      iprot(a, l) = noprot;
      shift(a, l) = noshft;
      dshift(a, l) = 0.0;
    }
  } else {
    for (int a = 1; a <= na; ++a) {
      nmax = std::max(nmax, iprot(a, l));
      if (iprot(a, l) != noprot) used.insert(iprot(a, l));
    }
  }
  compar c;
  if (add) {
    ralo(c.diff, na, 0);
    ralo(c.tol, na, 0);
    lalo(c.done, na, 0);
    c.done.fill(false);
  }
  const bool read = rows(iu, form, mode, index, false, [&](shfline& s) {
    const bool miss = std::abs(s.x) > shfmax;
    const int ia = lookup(s, miss ? 2 : mode);
    if (haverr()) return false;
    if (ia < 1) return true;
    // NMRView lines carry no entry number: the atom's own index stands for it.
    if (form == 3) s.id = ia;
    if (miss) s.id = -s.id;
    const int old = iprot(ia, l);
    if (!add && old > 0) {
      if (s.id < 0 || mode == 2) return true;
      const std::string msg = "Atom " + strp(anam(ia)) + " of " + strp(rnam(iar(ia))) + " " +
                              strp(rnum(iar(ia))) + " occurs twice in the proton list.";
      if (mode == 0) {
        errmsg(msg);
        return false;
      }
      wrnmsg(msg);
      return true;
    }
    if (add && old > 0) {
      if (s.id > 0) compare(c, ia, l, s, deviation);
      return true;
    }
    int id = s.id;
    if (add && used.count(id) != 0) {
      // A number used by another atom: the next free one after the largest.
      do ++nmax;
      while (used.count(id < 0 ? -nmax : nmax) != 0);
      id = id < 0 ? -nmax : nmax;
    }
    if (add) used.insert(id);
    iprot(ia, l) = id;
    shift(ia, l) = s.x;
    dshift(ia, l) = s.d;
    if (id > 0) ++count;
    return true;
  });
  if (!read) return;
  if (add) cmpsum(c);
  topseu(l);
  chkcsl(l, wrnchk);
}

}  // namespace

void topseu(int l) {
  for (int q = 1; q <= na; ++q) {
    if (nqa(q) < 2 || iprot(q, l) > 0) continue;
    const int id = iprot(iqa(1, q), l);
    if (id == noprot) continue;
    bool same = true;
    for (int j = 2; j <= nqa(q) && same; ++j) same = iprot(iqa(j, q), l) == id;
    if (!same) continue;
    const int m1 = iqa(1, q);
    iprot(q, l) = id;
    shift(q, l) = shift(m1, l);
    dshift(q, l) = dshift(m1, l);
    for (int j = 1; j <= nqa(q); ++j) {
      const int k = iqa(j, q);
      iprot(k, l) = noprot;
      shift(k, l) = noshft;
      dshift(k, l) = 0.0;
    }
  }
}

void getpro(int iu, int form, bool add, double deviation, int mode, int list, bool multiple,
            bool index, int& count) {
  count = 0;
  if (multiple) {
    rdmult(iu, form, mode, index, count);
    return;
  }
  rdlist(iu, form, add, deviation, mode, list, index, count);
}

void putpro(int iu, int list, int form, std::string_view version, bool multiple,
            int& count) {
  count = 0;
  if (form != 1) {
    putstar(iu, list, form == 3, version, count);
    return;
  }
  // The lines: atom, entry number, shift and deviation.
  struct wline {
    int a, id;
    double x, d;
  };
  std::vector<wline> out;
  if (multiple) {
    for (int k = 1; k <= ncu; ++k) out.push_back({iacu(k), iacu(k), cu(k), dcu(k)});
    count = ncu;
  } else {
    for (int a = 1; a <= na; ++a)
      if (asel(a) && iprot(a, list) > noprot) {
        out.push_back({a, std::abs(iprot(a, list)), shift(a, list), dshift(a, list)});
        if (iprot(a, list) > 0) ++count;
      }
  }
  // The residue field is as wide as the longest residue number needs, and a blank always
  // stands between it and a five-character atom name; where every number fits in four
  // columns the layout is the fixed one.
  std::size_t wres = lenres;
  for (const wline& o : out) {
    const std::size_t ln = anamo(o.a).size() >= lnam ? 1 : 0;
    wres = std::max(wres, rnum(iar(o.a)).size() + ln);
  }
  std::string line;
  for (const wline& o : out) {
    const std::string& nm = anamo(o.a);
    const std::string& rn = rnum(iar(o.a));
    // A shift or deviation that fills its F8.3 field keeps a blank before it, so that the
    // line still reads back word by word; one longer than a word of the reader takes the
    // exponent form, which reads back as written.
    line = fmti(o.id, 6) + fixed(o.x, 8, 3) + fixed(o.d, 8, 3) + " " + nm;
    line.append(lnam > nm.size() ? lnam - nm.size() : 0, ' ');
    line.append(wres - rn.size(), ' ');
    line += rn;
    units::putline(iu, line, false);
  }
}

}  // namespace korva
