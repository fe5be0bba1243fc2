#include "io/getlib.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/limits.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "base/printarg.h"
#include "base/text.h"
#include "base/units.h"
#include "core/korvadata.h"
#include "io/datfil.h"
#include "io/libspec.h"
#include "io/rstread.h"
#include "lang/values.h"
#include "molecule/geom.h"
#include "num/sort.h"

namespace korva {

namespace {

using namespace korvadata;

constexpr int lenwrd = 20;  // characters of a word
constexpr int maxwrd = 13;  // most words looked at on any line of the file

enum class sect { none, atomtypes, residue, cstable, spectrum, skipped };

sect keywd(std::string_view w) {
  if (w == "ATOMTYPES") return sect::atomtypes;
  if (w == "RESIDUE") return sect::residue;
  if (w == "CSTABLE") return sect::cstable;
  if (w == "SPECTRUM") return sect::spectrum;
  if (w == "COMMENT" || w == "KARPLUS") return sect::skipped;
  return sect::none;
}

// A torsion-angle line of an entry has a third word that begins with a sign or a digit.
bool isdih(const Array<std::string>& w, int nw) {
  return nw >= 3 && std::string_view("-+0123456789").find(w(3)[0]) != std::string_view::npos;
}

void badlin(int line, std::string_view text) { cantrd(line, text); }

// Integers are read from the first 10 characters of their word.
bool rdint(std::string_view w, int& v) {
  long long x;
  if (!readint(w.substr(0, 10), x) || x < -2147483647LL || x > 2147483647LL) return false;
  v = static_cast<int>(x);
  return true;
}

bool rdreal(std::string_view w, double& v) { return readnum(w, v); }

// The line counts of the sections of one file, in file order per kind of section, as the
// first pass finds them.
struct counts {
  Array<int> natty{"natty"};    // atom-type lines of each ATOMTYPES section
  Array<int> ndihr{"ndihr"};    // torsion-angle lines of each RESIDUE entry
  Array<int> natr{"natr"};      // atom lines of each RESIDUE entry
  Array<int> ncsl{"ncsl"};      // lines of each CSTABLE section
  Array<int> npth{"npth"};      // path lines of each SPECTRUM section
  int nat = 0, nres = 0, ncs = 0, nspc = 0;  // sections of each kind
  int sumat = 0;                // atom-type lines of all sections
  int mdih = 0, mat = 0;        // most torsion-angle and atom lines of an entry
};

// Appends a section with no lines yet to a list of counts.
void addsec(Array<int>& a, int n) {
  ialo(a, n, 10);
  a(n) = 0;
}

// The first pass: counts the lines of every section. Every line that is not blank counts
// for its section, as the second pass reads them.
void pass1(int iu, counts& c) {
  std::string text;
  Array<std::string> w{"w"};
  salo(w, maxwrd, 0);
  int line = 0, nw = 0;
  sect cur = sect::none;
  while (liblin(iu, text, line)) {
    if (text.empty()) continue;
    split(text, w, nw, 4, lenwrd);
    if (sect k = keywd(w(1)); k != sect::none) {
      cur = k;
      if (k == sect::atomtypes) addsec(c.natty, ++c.nat);
      if (k == sect::cstable) addsec(c.ncsl, ++c.ncs);
      if (k == sect::spectrum) addsec(c.npth, ++c.nspc);
      if (k == sect::residue) {
        addsec(c.ndihr, ++c.nres);
        addsec(c.natr, c.nres);
      }
      continue;
    }
    switch (cur) {
      case sect::atomtypes:
        ++c.natty(c.nat);
        ++c.sumat;
        break;
      case sect::residue:
        split(std::string_view(text).substr(0, entlen), w, nw, 4, lenwrd);
        if (isdih(w, nw))
          c.mdih = std::max(c.mdih, ++c.ndihr(c.nres));
        else
          c.mat = std::max(c.mat, ++c.natr(c.nres));
        break;
      case sect::cstable: ++c.ncsl(c.ncs); break;
      case sect::spectrum: ++c.npth(c.nspc); break;
      default: break;
    }
  }
}

// Reads the file again from its first line.
bool rewnd(int iu) {
  const std::string name = units::name(iu);
  units::close(iu);
  return opendata(iu, name);
}

// The state of the second pass.
struct reader {
  int iu = 0;
  int mode = 0;
  int line = 0;
  int n0 = 0;  // residue types before the call
  int t = 0;   // residue types so far
  std::string text;
  Array<std::string> w{"w"};
  int nw = 0;
  // The lines of one entry (first entlen characters) with their line numbers, and the
  // names of its atoms.
  Array<std::string> dihlin{"dihlin"}, atlin{"atlin"}, names{"names"};
  Array<int> dihno{"dihno"}, atno{"atno"};
};

// The next line that is not blank; false at the end of the file.
bool nextnb(reader& r) {
  while (liblin(r.iu, r.text, r.line))
    if (!r.text.empty()) return true;
  return false;
}

// The first five characters of a word: the names of the library.
std::string name5(const std::string& w) { return w.substr(0, lennam); }

// An ATOMTYPES section of n lines; corr14 from its keyword line.
bool atomtypes(reader& r, int n) {
  if (r.nw >= 3) {
    double v;
    if (!rdreal(r.w(3), v)) {
      badlin(r.line, r.text);
      return false;
    }
    corr14 = v;
    impr("corr14", v);
  }
  for (int i = 1; i <= n; ++i) {
    if (!nextnb(r)) return true;
    split(r.text, r.w, r.nw, 5, lenwrd);
    const int k = nattyp + 1;
    // The hydrogen-bond class and the element are written in I5: values that the field
    // cannot carry are not read.
    auto i5 = [](int v) { return v >= -9999 && v <= 99999; };
    if (r.nw < 5 || !rdreal(r.w(3), atrad(k)) || !rdint(r.w(4), iathb(k)) ||
        !rdint(r.w(5), iatel(k)) || !i5(iathb(k)) || !i5(iatel(k))) {
      badlin(r.line, r.text);
      return false;
    }
    attyp(k) = name5(r.w(2));
    bool dup = false;
    for (int j = 1; j <= nattyp && !dup; ++j) dup = attyp(j) == attyp(k);
    if (!dup) nattyp = k;
  }
  return true;
}

// Reads the n lines of an entry into buf, with their numbers.
bool entlines(reader& r, int n, Array<std::string>& buf, Array<int>& no) {
  for (int k = 1; k <= n; ++k) {
    if (!nextnb(r)) return false;
    buf(k) = std::string(rtrim(std::string_view(r.text).substr(0, entlen)));
    no(k) = r.line;
  }
  return true;
}

// An atom pointer word of line text (line number no) into v; false after reporting.
bool pointer(reader& r, int i, int& v, int no, const std::string& text) {
  v = i <= r.nw ? libat(r.w(i), r.names, r.t) : 0;
  if (v >= 0) return true;
  badlin(no, text);
  return false;
}

// Torsion-angle line k of the entry in slot t.
bool dihline(reader& r, int k) {
  const int t = r.t;
  const std::string& text = r.dihlin(k);
  split(text, r.w, r.nw, 10, lenwrd);
  if (r.nw < 9) {
    badlin(r.dihno(k), text);
    return false;
  }
  dihnam(k, t) = name5(r.w(2));
  for (int m = 1; m <= 4; ++m)
    if (!pointer(r, 5 + m, idihat(m, k, t), r.dihno(k), text)) return false;
  return pointer(r, 10, ldihat(k, t), r.dihno(k), text);
}

// Atom line k of the entry in slot t.
bool atline(reader& r, int k) {
  const int t = r.t;
  const std::string& text = r.atlin(k);
  const int no = r.atno(k);
  split(text, r.w, r.nw, 13, lenwrd);
  if (r.nw < 8) {
    badlin(no, text);
    return false;
  }
  atnam(k, t) = name5(r.w(2));
  int it = 0;
  if (r.w(3).size() <= static_cast<std::size_t>(lennam))
    for (int j = 1; j <= nattyp && it == 0; ++j)
      if (attyp(j) == r.w(3)) it = j;
  if (it == 0) {
    errmsg("Illegal atom type " + strq(r.w(3)) + ".");
    badlin(no, text);
    return false;
  }
  iattyp(k, t) = it;
  ncstab(k, t) = 0;
  for (int m = 1; m <= 4; ++m) cstab(m, k, t) = 0.0;
  for (int m = 1; m <= 3; ++m)
    if (!rdreal(r.w(5 + m), coord(m, k, t))) {
      badlin(no, text);
      return false;
    }
  for (int m = 1; m <= 4; ++m)
    if (!pointer(r, 8 + m, icon(m, k, t), no, text)) return false;
  if (!pointer(r, 13, ipatom(k, t), no, text)) return false;
  // Neighbours ascending, the empty places last.
  int nb[4];
  for (int m = 0; m < 4; ++m) nb[m] = icon(m + 1, k, t) == 0 ? 1000000 : icon(m + 1, k, t);
  int idx[4];
  isort(nb, idx, 4, false);
  for (int m = 0; m < 4; ++m) icon(m + 1, k, t) = nb[m] == 1000000 ? 0 : nb[m];
  return true;
}

// A pseudo atom must be of a pseudo-atom type (element 0), and so must the pseudo atom it
// stands for in turn.
bool pseudo(reader& r) {
  const int t = r.t, n = nat(t);
  for (int k = 1; k <= n; ++k) {
    const int p = ipatom(k, t);
    if (p <= 0) continue;
    bool ok = p <= n && iatel(iattyp(p, t)) == 0;
    if (ok) {
      const int q = ipatom(p, t);
      if (q > 0 && q <= n) ok = iatel(iattyp(q, t)) == 0;
    }
    if (!ok) {
      errmsg("Wrong pseudoatom pointer in residue " + strq(aanam(t)) + ".");
      badlin(r.atno(k), r.atlin(k));
      return false;
    }
  }
  return true;
}

// A RESIDUE entry of nd torsion-angle and na atom lines.
bool residue(reader& r, int nd, int na) {
  const int t = ++r.t;
  const int no = r.line;
  const std::string head = r.text;
  if (r.nw < 6 || !rdint(r.w(5), ifirat(t)) || !rdint(r.w(6), lasat(t))) {
    badlin(no, head);
    return false;
  }
  aatyp(t) = name5(r.w(1));
  aanam(t) = name5(r.w(2));
  ndih(t) = nd;
  nat(t) = na;
  if (!entlines(r, nd, r.dihlin, r.dihno) || !entlines(r, na, r.atlin, r.atno)) {
    badlin(no, head);
    return false;
  }
  for (int j = 1; j <= r.n0; ++j)
    if (aanam(j) == aanam(t)) {
      --r.t;
      return true;
    }
  if (ifirat(t) < 1 || ifirat(t) > lasat(t) || lasat(t) > na) {
    errmsg("Illegal own atoms " + intp(ifirat(t)) + ".." + intp(lasat(t)) + " of residue " +
           strq(aanam(t)) + " with " + plural(na, "atom") + ".");
    badlin(no, head);
    return false;
  }
  // The torsion-angle lines come first: a line of the other kind among them means the entry
  // lists them out of order.
  for (int k = 1; k <= nd + na; ++k) {
    const bool dih = k <= nd;
    const std::string& text = dih ? r.dihlin(k) : r.atlin(k - nd);
    split(text, r.w, r.nw, 3, lenwrd);
    if (isdih(r.w, r.nw) != dih) {
      badlin(dih ? r.dihno(k) : r.atno(k - nd), text);
      return false;
    }
  }
  for (int k = 1; k <= na; ++k) {
    split(r.atlin(k), r.w, r.nw, 2, lenwrd);
    r.names(k) = r.nw >= 2 ? name5(r.w(2)) : std::string();
  }
  for (int k = 1; k <= nd; ++k)
    if (!dihline(r, k)) return false;
  for (int k = 1; k <= na; ++k)
    if (!atline(r, k)) return false;
  if (!pseudo(r)) return false;
  if (!hasfrm(t)) {
    if (na < 3) {
      errmsg("Residue " + strq(aanam(t)) + " has no standard frame: fewer than three atoms.");
      badlin(no, head);
    } else {
      errmsg("Residue " + strq(aanam(t)) +
             " has no standard frame: its first three atoms lie on one line.");
      badlin(r.atno(3), r.atlin(3));
    }
    return false;
  }
  return true;
}

// One chemical-shift line: false when the read fails.
bool csline(reader& r) {
  split(r.text, r.w, r.nw, 10, lenwrd);
  int n = 0;
  double v[7] = {};
  bool ok = (r.nw == 8 || r.nw == 10) && rdint(r.w(4), n);
  for (int i = 1; ok && i <= r.nw - 4; ++i) ok = rdreal(r.w(4 + i), v[i]);
  if (!ok) {
    badlin(r.line, r.text);
    return false;
  }
  const std::string rn = name5(r.w(2)), an = name5(r.w(3));
  int t = 0;
  for (int j = 1; j <= r.t && t == 0; ++j)
    if (aanam(j) == rn) t = j;
  // An unknown name is skipped, warned about or refused by the unknown mode.
  auto unknown = [&r](const std::string& msg) {
    if (!refuse(r.mode, msg)) return true;
    badlin(r.line, r.text);
    return false;
  };
  if (t == 0) return unknown("Illegal residue name " + strq(rn) + " in chemical shift table.");
  if (t <= r.n0) return true;
  int k = 0;
  for (int j = ifirat(t); j <= lasat(t) && k == 0; ++j)
    if (atnam(j, t) == an) k = j;
  if (k == 0)
    return unknown("Illegal atom name " + strq(an) + " for " + strp(rn) +
                   " in chemical shift table.");
  // A line whose column 66 holds a decimal point has its fourth value in the sixth place.
  if (r.nw == 10 && r.text.size() >= 66 && r.text[65] == '.') v[4] = v[6];
  if (v[3] > v[4]) std::swap(v[3], v[4]);
  ncstab(k, t) = n;
  for (int m = 1; m <= 4; ++m) cstab(m, k, t) = v[m];
  return true;
}

bool cstable(reader& r, int n) {
  for (int i = 1; i <= n; ++i) {
    if (!nextnb(r)) return true;
    if (!csline(r)) return false;
  }
  return true;
}

// The second pass: reads every section with its counts. False after a failure.
bool pass2(reader& r, const counts& c) {
  int iat = 0, ires = 0, ics = 0, ispc = 0;
  while (liblin(r.iu, r.text, r.line)) {
    if (r.text.empty()) continue;
    split(r.text, r.w, r.nw, 6, lenwrd);
    const sect k = keywd(r.w(1));
    if (k == sect::none || k == sect::skipped) continue;
    // A section the first pass did not see: the file changed between the passes.
    int& i = k == sect::atomtypes ? iat : k == sect::residue ? ires : k == sect::cstable ? ics : ispc;
    const int n = k == sect::atomtypes ? c.nat : k == sect::residue ? c.nres : k == sect::cstable ? c.ncs : c.nspc;
    if (++i > n) {
      badlin(r.line, r.text);
      return false;
    }
    bool ok = true;
    switch (k) {
      case sect::atomtypes: ok = atomtypes(r, c.natty(i)); break;
      case sect::residue: ok = residue(r, c.ndihr(i), c.natr(i)); break;
      case sect::cstable: ok = cstable(r, c.ncsl(i)); break;
      default: ok = getspc(r.iu, r.text, r.line); break;
    }
    if (!ok) return false;
  }
  return true;
}

}  // namespace

void getlib(int iu, int mode) {
  const int n0 = naa, nat0 = nattyp, mdih0 = maxdih, mat0 = maxat, nspc0 = spectradata::nspec;
  counts c;
  pass1(iu, c);
  bool ok = rewnd(iu);
  reader r;
  if (ok) {
    maxdih = std::max(maxdih, c.mdih);
    maxat = std::max(maxat, c.mat);
    alolib(nattyp + c.sumat, naa + c.nres, maxdih, maxat, nspc0);
    alolib(nattyp + c.sumat, naa + c.nres, maxdih, maxat, nspc0 + c.nspc);
    for (int k = 1; k <= c.nspc; ++k) spectradata::spec(nspc0 + k).npath = c.npth(k);
    r.iu = iu;
    r.mode = mode;
    r.n0 = n0;
    r.t = n0;
    salo(r.w, maxwrd, 0);
    salo(r.dihlin, maxdih, 0);
    ialo(r.dihno, maxdih, 0);
    salo(r.atlin, maxat, 0);
    ialo(r.atno, maxat, 0);
    salo(r.names, maxat, 0);
    ok = pass2(r, c);
  }
  if (ok) {
    naa = r.t;
  } else {
    naa = n0;
    nattyp = nat0;
    maxdih = mdih0;
    maxat = mat0;
    spectradata::nspec = nspc0;
  }
  alolib(nattyp, naa, maxdih, maxat, spectradata::nspec);
  for (int t = 1; t <= naa; ++t) {
    aanaml(t) = aanam(t);
    for (int k = 1; k <= ndih(t); ++k) dinaml(k, t) = dihnam(k, t);
    for (int k = 1; k <= nat(t); ++k) atnaml(k, t) = atnam(k, t);
    librot(t);
  }
}

int libat(std::string_view name, const Array<std::string>& names, int t) {
  const std::string nm(rtrim(name.substr(0, lennam)));
  if (nm == "-") return 0;
  if (nm.find_first_not_of("0123456789") == std::string::npos) {
    long long v = 0;
    if (!nm.empty() && !readint(nm, v)) v = -1;
    if (v >= 0 && v <= nat(t)) return static_cast<int>(v);
    errmsg("Atom pointer " + strq(nm) + " beyond the " + plural(nat(t), "atom") +
           " of residue " + strq(aanam(t)) + ".");
    return -1;
  }
  std::string key = nm;
  int lo = ifirat(t), hi = lasat(t);
  if (nm[0] == '-') {
    key = nm.substr(1);
    lo = 1;
    hi = ifirat(t) - 1;
  } else if (nm[0] == '+') {
    key = nm.substr(1);
    lo = lasat(t) + 1;
    hi = nat(t);
  }
  for (int k = lo; k <= hi; ++k)
    if (names(k) == key) return k;
  errmsg("Illegal atom pointer " + strq(nm) + ".");
  return -1;
}

}  // namespace korva
