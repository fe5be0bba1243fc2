#include "io/peaks.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/array.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "base/printarg.h"
#include "base/text.h"
#include "core/korvadata.h"
#include "core/names.h"
#include "core/pikgroup.h"
#include "core/spectradata.h"
#include "io/datfil.h"
#include "io/pikspc.h"
#include "io/putpik.h"
#include "io/xplor.h"

namespace korva {

namespace {

using namespace korvadata;

constexpr std::size_t lenpik = 3000;  // line capacity
constexpr std::size_t lenpw = 200;    // words of a line
constexpr std::size_t lenfmt = 100;   // format texts from header lines
constexpr int maxxw = 35;             // words of an XEASY line
constexpr int maxnw = 36;             // words of an NMRView line, possibilities of a label
constexpr int maxpat = 36;            // filter patterns
constexpr std::size_t lenpat = 100;
constexpr int spare = 5000;           // growth of the peak rows
constexpr int rawnam = 10000000;      // raw XEASY assignment of a name: rawnam + atom

enum class res { next, fail, restart, newpass };

// Columns of an NMRView list (word positions, 0 absent), per file column and per peak.
struct nvcols {
  std::array<int, 8> l{}, p{}, w{}, b{};
  int vol = 0, in = 0, stat = 0, com = 0, flag = 0;
  int line = 0;  // the line of the column names
};

// The reader's state for one call; the pass fields are set afresh at each pass.
struct rdpik {
  int mode = 0, l = 0;
  double weight = 1.0;
  bool integrated = false, assigned = false, intensity = false, killed = false;
  std::vector<std::string> lines;
  std::vector<std::string> pat;
  std::string fmt;
  bool fmtcode = false;  // the format is a dimension letter code, not a spectrum description
  std::unordered_map<int, int> prot;  // shift-list number: its first atom in the list

  int nd = 0, nhead = 0, nfilt = 0, k = 0, k0 = 0, nline = 0;
  bool header = true, nmr = false, ansig = false, guess = false, deffmt = false;
  bool stored = false;  // a row was committed since the last tested comment line
  int prvpk = 0;        // the last XEASY peak line: 0 none yet, 1 kept, 2 dropped
  std::string code;     // letter code from the NMRView labels
  nvcols col;

  Array<std::string> w{"w"};  // words of the current line
  int nw = 0;
  dimset at{};                       // atom of each file column
  std::array<double, 8> ps{};        // position of each file column
  std::array<std::vector<int>, 8> alt;  // NMRView: the possibilities of each file column
  bool single = true;
};

bool rdi(std::string_view f, int& v) {
  long long x;
  if (!readint(f, x) || x < -2147483647LL || x > 2147483647LL) return false;
  v = static_cast<int>(x);
  return true;
}
bool rdi10(std::string_view f, int& v) { return rdi(f.substr(0, 10), v); }
bool rdr20(std::string_view f, double& v) { return readnum(f.substr(0, 20), v); }

bool starts(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

res cantrd(const rdpik& s) {
  korva::cantrd(s.nline, s.lines[static_cast<std::size_t>(s.nline - 1)]);
  return res::fail;
}

// Whether the number of dimensions a header gives fits a list (1 to 8), before any other
// header line uses it; otherwise the error.
bool dimok(const rdpik& s) {
  if (s.nd >= 1 && s.nd <= 8) return true;
  errmsg("Illegal number of dimensions.");
  return false;
}

// The type of the format into the list, by letter code or spectrum description; false when
// it names none (reported).
bool resolve(rdpik& s) {
  dimset iel{}, perm{};
  int is = -1;
  if (s.fmtcode) {
    int n = 0;
    pikfmt(s.fmt, s.nd, s.nd, n, is, iel, perm);
  } else {
    pikspc(s.fmt, is, iel, perm);
  }
  ipspec(s.l) = is;
  if (is < 1) return false;
  for (int i = 1; i <= spectradata::spec(is).ndim; ++i) {
    iperm(i, s.l) = perm[i - 1];
    ipel(i, s.l) = iel[i - 1];
  }
  return true;
}

// The given format is kept when a header line names another one.
void header_format(rdpik& s, const std::string& text, bool code) {
  if (s.fmt.empty() || s.deffmt) {
    s.fmt = text;
    s.fmtcode = code;
  } else if (s.fmt != text) {
    wrnmsg("Inconsistent format specification: " + strq(s.fmt) + " format used.");
  } else {
    s.fmtcode = code;
  }
}

// A header line whose first character is "#".
res hashhdr(rdpik& s, const std::string& line) {
  if (starts(line, "# Number of dimensions")) {
    if (line.size() <= 22 || !rdi(std::string_view(line).substr(22, 20), s.nd)) return cantrd(s);
    if (!dimok(s)) return res::fail;
    if (s.fmt.empty() && s.nd == 2) {
      s.fmt = "NOESY H1 H2";
      s.fmtcode = false;
      s.deffmt = true;
    }
    if (!s.fmt.empty() && !resolve(s)) return cantrd(s);
  } else if (starts(line, "#SPECTRUM")) {
    std::string t = line.substr(9);
    squeze(t, 1);
    t = std::string(rtrim(t.substr(0, lenfmt)));
    header_format(s, t, false);
    if (!resolve(s)) return cantrd(s);
  } else if (starts(line, "#KORVAFORMAT") || starts(line, "#MORVAFORMAT")) {
    std::string t(rtrim(ltrim(std::string_view(line).substr(12)).substr(0, lenfmt)));
    header_format(s, t, true);
    if (!resolve(s)) return cantrd(s);
  } else if (line.find("TOLERANCE") != std::string::npos) {
    split(line, s.w, s.nw, s.nd + 1, lenpw);
    if (s.nw < s.nd + 1) return cantrd(s);
    for (int i = 1; i <= s.nd; ++i)
      if (!rdr20(s.w(i + 1), tolpkl(i, s.l))) return cantrd(s);
  }
  return res::next;
}

// The dimension letter code made from the NMRView labels of the file columns.
std::string mkcode(const rdpik& s) {
  const int nd = s.nd;
  std::array<std::string, 8> lb;
  bool one = true;
  for (int i = 0; i < nd; ++i) {
    lb[i] = std::string(rtrim(s.w(i + 1).substr(0, 20)));
    one = one && lb[i].size() == 1;
  }
  std::string c(static_cast<std::size_t>(nd), ' ');
  if (one) {
    for (int i = 0; i < nd; ++i) c[i] = lb[i][0];
    return c;
  }
  for (int i = 0; i < nd; ++i) {
    char x = 'X';
    for (char ch : lb[i])
      if (!std::isdigit(static_cast<unsigned char>(ch))) {
        x = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        break;
      }
    c[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(x)));
  }
  auto tail = [](const std::string& t) { return t.size() > 1 ? t.substr(1) : std::string(); };
  bool done = false;
  for (int i = 0; i < nd - 1 && !done; ++i)
    for (int j = i + 1; j < nd && !done; ++j) {
      if (c[i] == c[j]) continue;
      const std::size_t li = lb[i].size(), lj = lb[j].size();
      if ((li == lj && li > 1 && tail(lb[i]) == tail(lb[j])) ||
          (li == lj + 1 && tail(lb[i]) == lb[j]) || (lj == li + 1 && lb[i] == tail(lb[j]))) {
        c[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(c[i])));
        c[j] = static_cast<char>(std::toupper(static_cast<unsigned char>(c[j])));
        done = true;
      }
    }
  if (nd == 2 && c != "HN" && c != "NH" && c != "HC" && c != "CH") c = "hH";
  return c;
}

// Lines 2 to 6 of an NMRView list.
res nmrhdr(rdpik& s, const std::string& line) {
  const int l = s.l;
  switch (s.nline) {
    case 2:
      split(line, s.w, s.nw, 4, lenpw);
      s.nd = s.nw;
      for (int i = 1; i <= s.nd; ++i) lab(i, l) = std::string(rtrim(s.w(i).substr(0, 20)));
      if (!s.fmt.empty()) {
        if (!resolve(s)) return cantrd(s);
      } else {
        s.code = mkcode(s);
      }
      break;
    case 3:
      specnam(l) = std::string(rtrim(ltrim(std::string_view(line).substr(0, 40))));
      break;
    case 4:
    case 5: {
      std::string t = line;
      naked(t, "{}");
      split(t, s.w, s.nw, 4, lenpw);
      for (int i = 1; i <= s.nw; ++i)
        (s.nline == 4 ? sw(i, l) : sf(i, l)) = std::string(rtrim(s.w(i).substr(0, 20)));
      break;
    }
    default: {
      split(line, s.w, s.nw, maxnw, lenpw);
      s.col = nvcols{};
      s.col.line = s.nline;
      int nl = 0, np = 0, nwd = 0, nb = 0;
      // The peak number leads every data line without a name here: name j is word j + 1.
      for (int j = 1; j <= s.nw; ++j) {
        const std::string& nm = s.w(j);
        const std::size_t dot = nm.find('.');
        const std::string role = dot == std::string::npos ? nm : nm.substr(dot + 1);
        const int c = j + 1;
        if (role == "L" && nl < 8) s.col.l[nl++] = c;
        else if (role == "P" && np < 8) s.col.p[np++] = c;
        else if (role == "W" && nwd < 8) s.col.w[nwd++] = c;
        else if (role == "B" && nb < 8) s.col.b[nb++] = c;
        else if (role == "vol") s.col.vol = c;
        else if (role == "int") s.col.in = c;
        else if (role == "stat") s.col.stat = c;
        else if (role == "comment") s.col.com = c;
        else if (role == "flag0") s.col.flag = c;
      }
    }
  }
  return res::next;
}

// Whether the NMRView columns hold what every peak needs: a label and a position per file
// column and the volume (the intensity with that option).
bool nmrcols(const rdpik& s) {
  for (int i = 0; i < s.nd; ++i)
    if (s.col.l[i] < 1 || s.col.p[i] < 1) return false;
  return (s.intensity ? s.col.in : s.col.vol) > 0;
}

// The highest word position an NMRView data line must reach.
int nmrmax(const rdpik& s) {
  int m = std::max({s.col.vol, s.col.in, s.col.stat, s.col.com, s.col.flag});
  for (int i = 0; i < s.nd; ++i)
    m = std::max({m, s.col.l[i], s.col.p[i], s.col.w[i], s.col.b[i]});
  return m;
}

// A header line that does not start with "#": next, fail, or restart (the header ended
// here and the line is a data line).
res plainhdr(rdpik& s, const std::string& line) {
  if (starts(line, "ANSIG")) {
    s.ansig = true;
    return res::next;
  }
  if (s.ansig && s.nline == 2) {
    if (line.size() <= 6 || !rdi(std::string_view(line).substr(6, 20), s.nd)) return cantrd(s);
    if (!dimok(s)) return res::fail;
    return res::next;
  }
  if (starts(line, "label")) {
    s.nmr = true;
    return res::next;
  }
  if (s.nmr && s.nline >= 2 && s.nline <= 6) return nmrhdr(s, line);
  if (!dimok(s)) return res::fail;
  s.header = false;
  s.nhead = s.nline - 1;
  if (s.fmt.empty()) {
    s.guess = true;
  } else {
    if (s.ansig && !resolve(s)) return cantrd(s);
    // A type of another number of dimensions gives no column order.
    const int is = ipspec(s.l);
    if (is < 1 || is > spectradata::nspec || spectradata::spec(is).ndim != s.nd) return cantrd(s);
  }
  if (s.nmr && !nmrcols(s)) {
    const int c = s.col.line > 0 ? s.col.line : s.nline;
    korva::cantrd(c, s.lines[static_cast<std::size_t>(c - 1)]);
    return res::fail;
  }
  return res::restart;
}

// Commits row k + 1 (its volume read times the weight when the line brought one).
void commit(rdpik& s, bool scale) {
  ++s.k;
  if (scale) vol(s.k) *= s.weight;
  s.stored = true;
}

// Storing a peak: the guess while guessing, else the permutation and the commit. pos: the
// line brought its own positions and volume.
res store(rdpik& s, bool pos) {
  const int l = s.l, r = s.k + 1;
  if (s.guess) {
    if (pikgss(s.nd, s.at, l)) {
      s.guess = false;
      return res::restart;
    }
    return res::next;
  }
  for (int i = 1; i <= s.nd; ++i) {
    const int d = iperm(i, l);
    ipa(d, r) = s.at[i - 1];
    if (pos) ppm(d, r) = s.ps[i - 1];
  }
  if (s.nmr && !s.single) {
    int m = maxnw;
    for (int i = 0; i < s.nd; ++i) m = std::min(m, static_cast<int>(s.alt[i].size()));
    alopik(s.k + m, spare);
    for (int p = 2; p <= m; ++p) coppik(r, s.k + p);
    int kept = 0;
    for (int p = 1; p <= m; ++p) {
      const int q = s.k + p;
      for (int i = 1; i <= s.nd; ++i) ipa(iperm(i, l), q) = s.alt[i - 1][p - 1];
      for (int d = 3; d <= std::min(s.nd, 4); ++d) {
        const int a = ipa(5 - d, q);
        if (a > 0 && iaob(a, ipel(d, l)) != ipa(d, q))
          wrnmsg("Inconsistency for assignment possibility " + intp(p) + " of peak " +
                 intp(npk(q)) + ".");
      }
      if (s.assigned && (ipa(1, q) < 1 || ipa(2, q) < 1)) continue;
      ++kept;
      coppik(q, s.k + kept);
    }
    for (int p = 0; p < kept; ++p) commit(s, true);
    return res::next;
  }
  if (s.assigned && (ipa(1, r) < 1 || ipa(2, r) < 1)) {
    s.prvpk = 2;
    return res::next;
  }
  commit(s, pos);
  return res::next;
}

// An XEASY data line.
res xeasy(rdpik& s) {
  const int nd = s.nd, r = s.k + 1;
  s.stored = false;
  split(s.lines[static_cast<std::size_t>(s.nline - 1)], s.w, s.nw, maxxw, lenpw);
  const bool peak = s.nw >= 2 && s.w(2).find('.') != std::string::npos;
  int first = 0, tag0 = 0;  // word before the first assignment word, first tag word
  if (peak) {
    s.prvpk = 2;  // until the line is kept
    if (!rdi10(s.w(1), npk(r)) || npk(r) < 0 || s.nw < 2 * nd + 7) return cantrd(s);
    for (int i = 1; i <= nd; ++i)
      if (!rdr20(s.w(i + 1), s.ps[i - 1])) return cantrd(s);
    if (!rdi10(s.w(nd + 2), icolor(r)) || !rdr20(s.w(nd + 4), vol(r))) return cantrd(s);
    intmod(r) = s.w(nd + 6).substr(0, 1);
    first = nd + 7;
    tag0 = 2 * nd + 8;
  } else {
    // A further possibility of the peak above: none, or one that was dropped.
    if (s.prvpk == 0) return cantrd(s);
    if (s.prvpk == 2) return res::next;
    if (s.nw < nd) return cantrd(s);
    if (!s.guess) {
      coppik(s.k, r);
      volcon(r) = 1.0;
      qf(r) = 1.0;
    }
    tag0 = nd + 1;
  }
  std::array<int, 8> raw{};
  bool any = false;
  for (int i = 1; i <= nd; ++i) {
    const std::string& a = s.w(first + i);
    if (std::isdigit(static_cast<unsigned char>(a[0])) || a[0] == '-') {
      if (a != "-" && !rdi10(a, raw[i - 1])) return cantrd(s);
    } else {
      raw[i - 1] = rawnam;
      if (a.size() != 1) {
        const std::size_t p = a.find('.');
        if (p == std::string::npos || p < 1 || p + 1 >= a.size()) return cantrd(s);
        const int ir = iresid(std::string_view(a).substr(p + 1), "*", s.mode);
        if (ir > 0) raw[i - 1] = rawnam + iatom(std::string_view(a).substr(0, p), ir, s.mode);
      }
    }
    any = any || raw[i - 1] > 0;
  }
  for (int j = tag0; j < s.nw; ++j) {
    const std::string& t = s.w(j);
    bool ok = true;
    if (t == "#QU") ok = rdr20(s.w(j + 1), qf(r));
    else if (t == "#VC") ok = rdr20(s.w(j + 1), volcon(r));
    else if (t == "#SUP") ok = rdr20(s.w(j + 1), suppik(r));
    else if (t == "#MAP") ok = rdi(s.w(j + 1).substr(0, 20), ipmap(r));
    if (!ok) return cantrd(s);
  }
  if ((s.assigned && !any) || (s.integrated && intmod(r) == "-")) return res::next;
  ipkl(r) = s.l;
  bool told = false;
  for (int i = 1; i <= nd; ++i) {
    const int x = raw[i - 1];
    int a = 0;
    if (x >= rawnam) {
      a = x - rawnam;
    } else if (x > 0) {
      const auto f = s.prot.find(x);
      if (f != s.prot.end()) {
        a = f->second;
      } else if (!told) {
        wrnmsg("Assignment of peak " + intp(npk(r)) + " not found in chemical shift list.");
        told = true;
      }
    }
    s.at[i - 1] = a;
  }
  if (peak) s.prvpk = 1;
  return store(s, peak);
}

// An NMRView data line.
res nmrview(rdpik& s) {
  const int nd = s.nd, r = s.k + 1;
  split(s.lines[static_cast<std::size_t>(s.nline - 1)], s.w, s.nw, maxnw, lenpw);
  // Words in braces are joined into one.
  for (int j = 1; j <= s.nw; ++j) {
    std::string& a = s.w(j);
    if (a.find('{') == std::string::npos || a.find('}') != std::string::npos) continue;
    for (int m = j + 1; m <= s.nw && a.find('}') == std::string::npos; ++m) {
      if (s.w(m).empty()) continue;
      a += ' ';
      a += s.w(m);
      s.w(m).clear();
    }
  }
  int n = 0;
  for (int j = 1; j <= s.nw; ++j)
    if (!s.w(j).empty()) {
      if (n + 1 != j) s.w(n + 1) = std::move(s.w(j));
      ++n;
    }
  s.nw = n;
  if (s.nw < nmrmax(s)) return cantrd(s);
  auto word = [&](int c) -> const std::string& { return s.w(c); };
  s.single = true;
  for (int i = 1; i <= nd; ++i) {
    std::vector<int>& alt = s.alt[i - 1];
    alt.clear();
    std::string lbl = word(s.col.l[i - 1]);
    naked(lbl, "{}");
    std::size_t q = 0;
    while (static_cast<int>(alt.size()) < maxnw) {
      while (q < lbl.size() && lbl[q] == ' ') ++q;
      if (q >= lbl.size()) break;
      std::size_t e = lbl.find(' ', q);
      if (e == std::string::npos) e = lbl.size();
      const std::string p = lbl.substr(q, std::min<std::size_t>(e - q, 20));
      q = e;
      int a = 0;
      const std::size_t dot = p.find('.');
      if (p != "?" && dot != std::string::npos) {
        int num = 0;
        if (!rdi10(std::string_view(p).substr(0, dot), num)) return cantrd(s);
        const int ir = iresid(std::string_view(p).substr(0, dot), "*", s.mode);
        if (haverr()) return res::fail;
        if (ir > 0) a = iatom(std::string_view(p).substr(dot + 1), ir, s.mode);
        if (haverr()) return res::fail;
      }
      alt.push_back(a);
    }
    if (alt.empty()) alt.push_back(0);
    s.single = s.single && alt.size() == 1;
  }
  if (s.col.stat > 0) {
    if (!rdi10(word(s.col.stat), istat(r))) return cantrd(s);
  } else {
    istat(r) = 0;
  }
  if (s.killed && istat(r) == -1) {
    ++s.nfilt;
    return res::next;
  }
  if (!rdi10(word(1), npk(r)) || npk(r) < 0) return cantrd(s);
  nvpeakrec& rec = nvpeak(r);
  for (int i = 1; i <= nd; ++i) {
    if (!rdr20(word(s.col.p[i - 1]), s.ps[i - 1])) return cantrd(s);
    s.at[i - 1] = s.alt[i - 1][0];
    double x = 0.0;
    if (s.col.w[i - 1] > 0 && !rdr20(word(s.col.w[i - 1]), x)) return cantrd(s);
    rec.width[i - 1] = static_cast<float>(x);
    x = 0.0;
    if (s.col.b[i - 1] > 0 && !rdr20(word(s.col.b[i - 1]), x)) return cantrd(s);
    rec.bound[i - 1] = static_cast<float>(x);
  }
  if (s.col.in > 0 && !rdr20(word(s.col.in), rec.intread)) return cantrd(s);
  if (s.col.vol > 0 && !rdr20(word(s.col.vol), rec.volread)) return cantrd(s);
  if (s.col.flag > 0 && !rdi10(word(s.col.flag), rec.flag0)) return cantrd(s);
  rec.volcol = !s.intensity;
  vol(r) = s.intensity ? rec.intread : rec.volread;
  if (s.col.com > 0) {
    std::string c = word(s.col.com);
    naked(c, "{}");
    const std::size_t f = c.find("ORVAFORMAT");
    if (s.guess && f != std::string::npos) {
      s.fmt = std::string(rtrim(ltrim(std::string_view(c).substr(f + 10)).substr(0, lenfmt)));
      s.fmtcode = true;
      return res::newpass;
    }
    if (c.find("TOLERANCE") != std::string::npos) {
      int nt = 0;
      Array<std::string> tw{"tw"};
      alo(tw, nd + 1, 0);
      split(c, tw, nt, nd + 1, 20);
      if (nt < nd + 1) return cantrd(s);
      for (int i = 1; i <= nd; ++i)
        if (!rdr20(tw(i + 1), tolpkl(i, s.l))) return cantrd(s);
    }
  }
  ipkl(r) = s.l;
  return store(s, true);
}

// An ANSIG data line: fixed columns, positions and volume with six implied decimals.
res ansig(rdpik& s) {
  const int nd = s.nd, r = s.k + 1;
  if (nd < 2 || nd > 4) {
    errmsg("Illegal number of dimensions for ANSIG peak list.");
    return res::fail;
  }
  std::string line = s.lines[static_cast<std::size_t>(s.nline - 1)];
  const std::size_t n0 = static_cast<std::size_t>(25 * nd + 43);  // first residue number
  line.resize(std::max(line.size(), n0 + static_cast<std::size_t>(12 * nd)), ' ');
  auto num = [&](int f, double& v) {
    const std::string_view t = std::string_view(line).substr(static_cast<std::size_t>(13 * f), 13);
    if (rtrim(t).empty()) {
      v = 0.0;
      return true;
    }
    return readnum(t, v, 6);
  };
  for (int i = 1; i <= nd; ++i)
    if (!num(i - 1, s.ps[i - 1])) return cantrd(s);
  if (!num(nd, vol(r))) return cantrd(s);
  for (int i = 1; i <= nd; ++i) {
    const std::string rn = line.substr(n0 + static_cast<std::size_t>(4 * (i - 1)), 4);
    const std::string an = line.substr(n0 + static_cast<std::size_t>(8 * nd + 4 * (i - 1)), 4);
    s.at[i - 1] = 0;
    if (rtrim(rn).empty() || rtrim(an).empty()) continue;
    const bool e0 = haverr();
    const int a = iaxp("residue " + rn + " and name " + an, s.mode);
    if (!e0 && haverr()) return cantrd(s);
    if (a < 1) return res::next;
    s.at[i - 1] = a;
  }
  npk(r) = s.nline - 2;
  ipkl(r) = s.l;
  return store(s, true);
}

// The filter test of a comment line after a committed row.
void filter(rdpik& s, const std::string& line) {
  if (!s.stored) return;
  s.stored = false;
  if (s.pat.empty()) return;
  std::string t = line;
  const std::size_t h = t.find('#');
  if (h != std::string::npos) t[h] = ' ';
  const std::string_view c = ltrim(rtrim(t));
  if (c.empty()) return;
  for (const std::string& p : s.pat)
    if (!p.empty() && match(c, p)) {
      --s.k;
      ++s.nfilt;
      s.prvpk = 2;
      return;
    }
}

res dataline(rdpik& s, const std::string& line) {
  const std::string_view t = ltrim(line);
  if (t.empty()) return res::next;
  if (!s.ansig && t[0] == '#') {
    filter(s, line);
    return res::next;
  }
  alopik(s.k + 1, spare);
  inipik(s.k + 1);
  if (s.ansig) return ansig(s);
  if (s.nmr) return nmrview(s);
  return xeasy(s);
}

void startpass(rdpik& s) {
  const int l = s.l;
  s.guess = s.nmr = s.ansig = s.deffmt = s.stored = false;
  s.header = true;
  s.nd = s.nhead = s.nfilt = s.nline = s.prvpk = 0;
  s.k = s.k0;
  s.code.clear();
  s.col = nvcols{};
  for (int i = 1; i <= 8; ++i) {
    tolpkl(i, l) = 0.0;
    sw(i, l).clear();
    sf(i, l).clear();
    lab(i, l).clear();
  }
  specnam(l).clear();
  squeze(s.fmt, 1);
  s.fmt.resize(rtrim(s.fmt).size());
}

// One pass over the lines: next at the end of the file, fail, or newpass.
res pass(rdpik& s) {
  const int nlin = static_cast<int>(s.lines.size());
  for (int i = 0; i < nlin; ++i) {
    s.nline = i + 1;
    const std::string& line = s.lines[static_cast<std::size_t>(i)];
    res r = res::restart;
    if (s.header) {
      r = !line.empty() && line[0] == '#' ? hashhdr(s, line) : plainhdr(s, line);
      if (r != res::restart) {
        if (r == res::fail) return r;
        continue;
      }
    }
    r = dataline(s, line);
    if (r == res::fail || r == res::newpass) return r;
    if (r == res::restart) {  // guessed: every data line again with the new order
      i = s.nhead - 1;
      s.nfilt = 0;
      s.prvpk = 0;
      s.stored = false;
    }
  }
  return res::next;
}

// Every pass; false when the call fails.
bool passes(rdpik& s) {
  for (int n = 0; n < 4; ++n) {
    startpass(s);
    const res r = pass(s);
    if (r == res::fail) return false;
    if (r == res::newpass) continue;
    if (!s.guess) return true;
    if (s.code.empty() && s.nd == 2) {
      s.fmt = "NOESY H1 H2";
      s.fmtcode = false;
    } else if (!s.code.empty()) {
      s.fmt = s.code;
      s.fmtcode = true;
    } else {
      break;
    }
  }
  errmsg("Cannot guess peak list format.");
  return false;
}

}  // namespace

void getpik(int iu, int mode, const std::string& filter, const std::string& format,
            double weight, bool integrated, bool assigned, bool intensity, bool killed) {
  rdpik s;
  s.mode = mode;
  s.l = npkl;
  s.weight = weight;
  s.integrated = integrated;
  s.assigned = assigned;
  s.intensity = intensity;
  s.killed = killed;
  s.fmt = format;
  s.k0 = npeaks;
  ipspec(s.l) = 0;
  alo(s.w, maxnw + 1, 0);
  const int l = s.l;
  std::string line;
  int n = 0;
  while (rdlin(iu, line, n, lenpik, true)) s.lines.push_back(line);
  if (!rtrim(filter).empty()) {
    const std::string f(rtrim(filter));
    std::size_t b = 0;
    while (static_cast<int>(s.pat.size()) < maxpat) {
      const std::size_t e = f.find(',', b);
      s.pat.push_back(std::string(rtrim(ltrim(f.substr(b, e == std::string::npos ? e : e - b))))
                          .substr(0, lenpat));
      if (e == std::string::npos) break;
      b = e + 1;
    }
  }
  // The first atom that carries each number of the list's shift list.
  if (iprot.allocated() && l <= iprot.extent(2))
    for (int a = 1; a <= na; ++a)
      if (iprot(a, l) > 0) s.prot.emplace(iprot(a, l), a);
  bool ok = passes(s);
  if (ok && s.nfilt > 0) putlin(3, intp(s.nfilt) + " peaks filtered out.");
  if (ok && !haverr()) {
    const int is = ipspec(l);
    if (is < 1 || is > spectradata::nspec) {
      // A list that ended in its header without a type that applies.
      errmsg("Cannot guess peak list format.");
      ok = false;
    } else if (s.nd < 1 || s.nd > 8) {
      errmsg("Illegal number of dimensions.");
      ok = false;
    }
  }
  if (!ok || haverr()) {
    npeaks = s.k0;
    alopik(npeaks, 0);
    return;
  }
  const int nd = s.nd;
  npeaks = s.k;
  std::array<double, 8> tol{};
  std::array<std::string, 8> w, f, b;
  for (int i = 1; i <= nd; ++i) {
    tol[i - 1] = tolpkl(i, l);
    w[i - 1] = sw(i, l);
    f[i - 1] = sf(i, l);
    b[i - 1] = lab(i, l);
  }
  for (int i = 1; i <= nd; ++i) {
    const int d = iperm(i, l);
    if (d < 1 || d > 8) continue;
    tolpkl(d, l) = tol[i - 1];
    if (s.nmr) {
      sw(d, l) = w[i - 1];
      sf(d, l) = f[i - 1];
      lab(d, l) = b[i - 1];
    }
  }
  ndim(l) = nd;
  pikpoi();
  for (int r = s.k0 + 1; r <= npeaks; ++r)
    if (intmod(r) != "-")
      for (int d = 1; d <= 8; ++d) iparef(d, r) = ipa(d, r);
  alopik(npeaks, 0);
}

}  // namespace korva
