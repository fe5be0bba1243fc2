#include "io/xplstm.h"

#include <cmath>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "base/array.h"
#include "base/limits.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "base/printarg.h"
#include "base/text.h"
#include "core/descr.h"
#include "core/korvadata.h"
#include "core/names.h"
#include "io/datfil.h"
#include "io/xplor.h"
#include "molecule/drange.h"
#include "molecule/gener.h"
#include "molecule/geom.h"
#include "molecule/scardc.h"

namespace korva {

namespace {

using namespace korvadata;

constexpr std::size_t lenxln = 1000;  // line and statement text
constexpr std::size_t lensel = 200;   // one selection
constexpr int maxsel = 7;
constexpr int maxnum = 5;             // numbers looked at
constexpr int spare = 1000;
constexpr double twopi = 2.0 * std::numbers::pi;
constexpr double degrad = 57.29577951308232;
constexpr double nolim = 900.0;       // an upper limit from here on is none
constexpr double nolow = 0.001;       // a lower limit up to here is none

enum class kw { none, assign, orst };

// The statement keyword of a cleaned line: the run of letters at its start.
kw keyword(std::string_view t, std::size_t& end) {
  end = 0;
  while (end < t.size() && t[end] >= 'A' && t[end] <= 'Z') ++end;
  const std::string_view k = t.substr(0, end);
  if (k == "OR") return kw::orst;
  if (k.size() >= 2 && std::string_view("ASSIGN").substr(0, k.size()) == k) return kw::assign;
  return kw::none;
}

// The selections and numbers of a statement text whose keyword ends at p0.
struct parts {
  int ns = 0;
  std::string sel[maxsel];
  Array<std::string> num{"xplor_num"};
  int nn = 0;
};

// Drops the brace comments of a text.
std::string nobrace(std::string_view t) {
  std::string s;
  int open = 0;
  for (char c : t) {
    if (c == '{') ++open;
    if (open == 0) s += c;
    if (c == '}' && open > 0) --open;
  }
  return s;
}

// Scans a statement text: -1 an error, 0 incomplete (a selection still open, or fewer than
// two), 1 the selections and the words behind them found.
int scan(const std::string& t, std::size_t p0, parts& pt) {
  int depth = 0;
  for (std::size_t p = p0; p < t.size(); ++p) {
    if (t[p] == '(') ++depth;
    if (t[p] == ')' && --depth < 0) break;
  }
  if (depth > 0) return 0;
  pt.ns = 0;
  std::size_t p = p0;
  const std::size_t n = t.size();
  while (p < n) {
    const char c = t[p];
    if (c == ' ') {
      ++p;
    } else if (c == '{') {
      const std::size_t q = t.find('}', p);
      if (q == std::string::npos) return 0;  // the comment goes on in the next line
      p = q + 1;
    } else if (c == '(') {
      int d = 1;
      std::size_t q = p + 1;
      for (; q < n && d > 0; ++q) {
        if (t[q] == '(') ++d;
        if (t[q] == ')') --d;
      }
      std::string_view in = ltrim(rtrim(std::string_view(t).substr(p + 1, q - p - 2)));
      if (in.empty() || pt.ns == maxsel) return -1;
      // A selection in further parentheses loses them.
      while (!in.empty() && in.front() == '(') {
        if (in.back() != ')') return -1;
        in = ltrim(rtrim(in.substr(1, in.size() - 2)));
      }
      pt.sel[pt.ns++] = std::string(in.substr(0, lensel));
      p = q;
    } else {
      break;
    }
  }
  if (p < n && pt.ns < 2) return -1;  // text in front of a selection
  if (pt.ns < 2) return 0;
  const std::string rest = nobrace(std::string_view(t).substr(p));
  if (rest.find_first_of("()") != std::string::npos) return -1;
  split(rest, pt.num, pt.nn, maxnum, lenwrd);
  return 1;
}

// The numbers a statement needs: -1 a statement that no number completes, -2 an error.
int needed(int ns, kw k) {
  switch (ns) {
    case 2: return k == kw::orst ? 0 : 3;
    case 4: return 4;
    case 6: return 2;
    case 7: return k == kw::orst ? 0 : 3;
    default: return -2;
  }
}

// The restraints read, held behind the counts until the end of the file.
struct rdset {
  int d0 = 0, a0 = 0, r0 = 0, c0 = 0;  // the counts at the call
  int nd = 0, na = 0, nr = 0, nc = 0;  // read
  std::vector<double> pend;            // (k): pending lower limit of entry d0 + k; 0 none
  int cur = 0;          // first entry of the current distance restraint; 0 none or dropped
  bool anyd = false;    // a distance restraint was stored
  bool gen = false;     // coordinates computed for the angles
  bool scerr = false;   // a dipolar scale could not be computed
  double csav = 0.0, csae = 0.0;  // numbers of the last CSA statement
  bool hcsa = false;
};

// Distance restraint from the atoms and, for ASSIGN, the numbers d, d-, d+.
void stodis(rdset& rs, kw k, int a, int b, double dd, double dm, double dp, int nline) {
  if (k == kw::assign) {
    const double u = dd + dp, l = dd - dm;
    rs.anyd = true;
    if (u >= nolim && l <= nolow) {
      rs.cur = 0;
      return;
    }
    const int e = rs.d0 + ++rs.nd;
    alodco(e, spare);
    inidco(e);
    rs.pend.push_back(0.0);
    if (u < nolim) {
      dco(e) = u;
      if (l > nolow) rs.pend.back() = l;
    } else {
      dco(e) = -l;
    }
    rs.cur = e;
  } else {
    if (rs.cur == 0) return;
    const int e = rs.d0 + ++rs.nd;
    alodco(e, spare);
    copdco(e - 1, e);
    rs.pend.push_back(0.0);
    dco(e) = 0.0;
    indco(e) = -(e - rs.cur);
    ++indco(rs.cur);
  }
  const int e = rs.d0 + rs.nd;
  sorta(a, b);
  idcoa(1, e) = a;
  idcoa(2, e) = b;
  weidco(e) = 1.0;
  idcpk(e) = nline;
}

double tolim(double rad) {
  double x = std::fmod(rad, twopi);
  if (x < 0.0) x += twopi;
  if (x >= twopi) x = 0.0;
  return x;
}

// Torsion-angle restraint of atoms at[0..3]; false after an error.
bool stoang(rdset& rs, const int* at, double ang, double range, int mode, int nline) {
  if (vardis(at[0], at[2]) || vardis(at[1], at[3])) return false;
  int j = 0;
  for (int d = 1; d <= ndfree && j == 0; ++d)
    if ((ida(2, d) == at[1] && ida(3, d) == at[2]) || (ida(2, d) == at[2] && ida(3, d) == at[1]))
      j = d;
  if (j == 0) {
    if (mode == 0) {
      errmsg("Unknown angle on line " + intp(nline) + ".");
      return false;
    }
    if (mode == 1) wrnmsg("Unknown angle on line " + intp(nline) + ".");
    return true;
  }
  if (range >= 180.0) {
    // A window of the full circle or more restricts nothing: no restraint.
    wrnmsg("Range of " + realf(range, 0, 1) + " degrees on line " + intp(nline) +
           " leaves angle " + strp(ddescr(j)) + " unrestricted.");
    return true;
  }
  if (!rs.gen) {
    gener();
    rs.gen = true;
  }
  const double t = tor(&coo(1, at[0]), &coo(1, at[1]), &coo(1, at[2]), &coo(1, at[3]));
  const double a = ang + (dval(j) - t) * degrad;
  const double lo = tolim((a - range) / degrad), hi = tolim((a + range) / degrad);
  if (lo == hi) {
    errmsg("Upper and lower limit are equal for " + strq(ddescr(j)) + ".");
    return false;
  }
  const int i = rs.a0 + ++rs.na;
  aloaco(i, spare);
  iacod(i) = j;
  aco(1, i) = lo;
  aco(2, i) = hi;
  acowid(i) = hi <= lo ? 2.0 / (lo - hi) : 2.0 / (twopi - hi + lo);
  iactyp(i) = 1;
  weiaco(i) = 1.0;
  inaco(i) = 1;
  return true;
}

// Whether atoms a and b keep their distance; otherwise the message by mode, and false
// also for a statement dropped without error.
bool rigid(int a, int b, int mode, bool& err) {
  if (!vardis(a, b)) return true;
  if (mode < 2) {
    const std::string msg =
        "Atoms " + strp(adesc(a)) + " and " + strp(adesc(b)) + " are not rigidly connected.";
    if (mode == 0) {
      errmsg(msg);
      err = true;
      return false;
    }
    wrnmsg(msg);
  }
  return false;
}

void stordc(rdset& rs, int a, int b, double v, double e) {
  const int i = rs.r0 + ++rs.nr;
  alordc(i, spare);
  double sca = scardc(a, b, 0.0);
  if (haverr()) {
    // Reported; the restraint keeps the scale 0 and the flag is set again at the end.
    rs.scerr = true;
    clrerr();
    sca = 0.0;
  }
  sorta(a, b);
  irdca(1, i) = a;
  irdca(2, i) = b;
  rdc(i) = v;
  tolrdc(i) = e;
  inrdc(i) = 1;
  weirdc(i) = 1.0;
  irdct(i) = 1;
  rdcsca(i) = sca;
  rdcsel(i) = true;
}

void stocsa(rdset& rs, int a1, int a2, int a3, double v, double e) {
  const int i = rs.c0 + ++rs.nc;
  alocsa(i, spare);
  icsaa(1, i) = a1;
  icsaa(2, i) = a2;
  icsaa(3, i) = a3;
  csa(i) = v;
  tolcsa(i) = e;
  weicsa(i) = 1.0;
  icsat(i) = 1;
  csasel(i) = true;
}

// The restraints read become the class contents: behind the old ones with append, else in
// place of them for each class that received some. The lower limits still pending follow
// as copies of their restraints.
void commit(rdset& rs, bool append) {
  const int nd1 = rs.nd;
  for (int k = 1; k <= nd1; ++k) {
    const int f = rs.d0 + k;
    const double l = rs.pend[static_cast<std::size_t>(k - 1)];
    if (l <= 0.0 || indco(f) < 1) continue;
    const int m = indco(f);
    for (int j = 0; j < m; ++j) {
      const int e = rs.d0 + ++rs.nd;
      alodco(e, spare);
      copdco(f + j, e);
    }
    dco(rs.d0 + rs.nd - m + 1) = -l;
  }
  if (rs.nd > 0) {
    if (!append)
      for (int k = 1; k <= rs.nd; ++k) copdco(rs.d0 + k, k);
    ndco = (append ? rs.d0 : 0) + rs.nd;
    alodco(ndco, 0);
  }
  if (rs.na > 0) {
    if (!append)
      for (int k = 1; k <= rs.na; ++k) copaco(rs.a0 + k, k);
    naco = (append ? rs.a0 : 0) + rs.na;
    aloaco(naco, 0);
  }
  if (rs.nr > 0) {
    if (!append) {
      for (int k = 1; k <= rs.nr; ++k) coprdc(rs.r0 + k, k);
      nrten = 0;
    }
    nrdc = (append ? rs.r0 : 0) + rs.nr;
    alordc(nrdc, 0);
  }
  if (rs.nc > 0) {
    if (!append) {
      for (int k = 1; k <= rs.nc; ++k) copcsa(rs.c0 + k, k);
      ntensor = 0;
    }
    ncsa = (append ? rs.c0 : 0) + rs.nc;
    alocsa(ncsa, 0);
  }
}

}  // namespace

void getxpl(int iu, bool append, int mode, int& ndis, int& nang, int& nrdc, int& ncsa) {
  ndis = nang = nrdc = ncsa = 0;
  rdset rs;
  rs.d0 = korvadata::ndco;
  rs.a0 = naco;
  rs.r0 = korvadata::nrdc;
  rs.c0 = korvadata::ncsa;
  std::string text, line, up;
  kw key = kw::none;
  std::size_t p0 = 0;
  int nline = 0;
  parts pt;
  salo(pt.num, maxnum, 0);
  auto fail = [&] { cantrd(nline, line); };
  while (rdlin(iu, line, nline, lenxln, true)) {
    const std::size_t bang = line.find('!');
    if (bang != std::string::npos) line.erase(bang);
    line = std::string(rtrim(line));
    up = upper_case(ltrim(line));
    if (up.empty()) continue;
    if (text.empty()) {
      key = keyword(up, p0);
      if (key == kw::none) continue;
      if (key == kw::orst && !rs.anyd) return fail();
      text = up;
    } else {
      text = (text + " " + up).substr(0, lenxln);
    }
    const int sc = scan(text, p0, pt);
    if (sc < 0) return fail();
    if (sc == 0) continue;
    const int need = needed(pt.ns, key);
    if (need == -2) {
      if (pt.nn > 0 || pt.ns > maxsel) return fail();
      continue;
    }
    if (pt.nn < need && !(pt.ns == 7 && key == kw::orst)) continue;
    text.clear();
    // The atoms of the selections used.
    int at[maxsel] = {0, 0, 0, 0, 0, 0, 0};
    const int first = pt.ns >= 6 ? 4 : 0;
    bool found = true;
    for (int k = first; k < pt.ns && found; ++k) {
      at[k] = iaxp(pt.sel[k], mode);
      if (haverr()) return fail();
      found = at[k] > 0;
    }
    if (!found) {
      // The OR statements that follow a dropped ASSIGN go with it.
      if (pt.ns == 2 && key == kw::assign) {
        rs.anyd = true;
        rs.cur = 0;
      }
      continue;
    }
    double v[maxnum] = {0.0, 0.0, 0.0, 0.0, 0.0};
    const int nv = pt.ns == 7 && key == kw::orst ? std::min(pt.nn, 3) : need;
    for (int k = 0; k < nv; ++k)
      if (!readnum(pt.num(k + 1), v[k])) {
        errmsg("Illegal value " + strq(pt.num(k + 1)) + ".");
        return fail();
      }
    bool err = false;
    switch (pt.ns) {
      case 2:
        stodis(rs, key, at[0], at[1], v[0], v[1], v[2], nline);
        break;
      case 4:
        if (!stoang(rs, at, v[1], v[2], mode, nline)) return fail();
        break;
      case 6:
        if (!rigid(at[4], at[5], mode, err)) {
          if (err) return fail();
          break;
        }
        stordc(rs, at[4], at[5], v[0], v[1]);
        break;
      default:
        // CSA: the nucleus, the atom of the seventh selection, that of the sixth. An OR
        // statement without its own numbers takes those of the statement before it.
        if (nv < 2) {
          if (!rs.hcsa) return fail();
          v[0] = rs.csav;
          v[1] = rs.csae;
        }
        if (!rigid(at[4], at[6], mode, err) || !rigid(at[4], at[5], mode, err)) {
          if (err) return fail();
          break;
        }
        rs.csav = v[0];
        rs.csae = v[1];
        rs.hcsa = true;
        stocsa(rs, at[4], at[6], at[5], v[0], v[1]);
        break;
    }
  }
  commit(rs, append);
  ndis = rs.nd;
  nang = rs.na;
  nrdc = rs.nr;
  ncsa = rs.nc;
  if (rs.scerr) seterr();
}

}  // namespace korva
