/*
 * Turns raw data-file lines into clean text for the readers and builds the blank-separated fields
 * of written lines. A reader calls opendata, then rdlin until it returns false, and passes the
 * same line counter to cantrd for an unusable line. Group state lives in the caller's cnt and g:
 * grpadd builds it entry by entry, and grpnext walks it when lines are written.
 */
#include "io/datfil.h"

#include <algorithm>

#include "base/limits.h"
#include "base/msgdata.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "base/printarg.h"
#include "base/text.h"
#include "base/units.h"
#include "core/descr.h"
#include "core/korvadata_molecule.h"
#include "lang/vantel.h"
#include "lang/vardata.h"

namespace korva {

bool opendata(int iu, const std::string& name) {
  if (units::open(iu, name, units::mode::data)) return true;
  if (units::failure() == units::why::notregular)
    errmsg("Input file " + strq(name) + " is not a regular file.");
  else
    errmsg("Input file " + strq(name) + " cannot be opened.");
  return false;
}

bool rdlin(int iu, std::string& line, int& nline, std::size_t cap, bool nocomm) {
  if (!units::getline(iu, line)) return false;
  ++nline;
  // The cut counts raw characters, comment included, so it comes before the comment is removed.
  if (line.size() > cap) line.resize(cap);
  notabs(line);
  if (!nocomm) uncomm(line);
  line.resize(rtrim(line).size());
  return true;
}

void uncomm(std::string& line) {
  std::size_t p = line.find('#');
  if (p != std::string::npos) line.resize(p);
}

void cantrd(int nline, std::string_view line, std::string_view detail) {
  errmsg("Cannot read line " + intp(nline) + strp(detail) + ":@/" + strp(line));
}

void grpadd(Array<int>& cnt, int k, bool marker, int& g) {
  if (g > 0) {
    // With markers on entries 5 and 6 but not 7, cnt(5) grows 1, 2, 3, cnt(6) is -1, cnt(7) is -2,
    // and g returns to 0.
    cnt(k) = g - k;
    ++cnt(g);
  } else {
    cnt(k) = 1;
  }
  if (!marker)
    g = 0;
  else if (g == 0)
    g = k;
}

bool grpnext(const Array<int>& cnt, const Array<bool>& sel, int i, int n) {
  // A negative count leads back to the group's first entry, whose count gives the end; a count of
  // 0 is taken as a group of one.
  const int f = i + std::min(cnt(i), 0);
  const int e = std::min(n, f + std::max(cnt(f), 1) - 1);
  for (int j = i + 1; j <= e; ++j)
    if (sel(j)) return true;
  return false;
}

std::string fldr(std::string_view s, int w) {
  s = rtrim(s);
  if (static_cast<int>(s.size()) >= w) return std::string(s.substr(0, static_cast<std::size_t>(w)));
  return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + std::string(s);
}

std::string fldl(std::string_view s, int w) {
  s = rtrim(s);
  std::string t(s.substr(0, std::min(s.size(), static_cast<std::size_t>(w))));
  t.resize(static_cast<std::size_t>(w), ' ');
  return t;
}

std::string fixed(double v, int w, int d) {
  std::string s = fmtf(v, w, d);
  // 1234.56 fills F7.2 completely, so it becomes " 1234.56", one column wider than asked.
  if (s[0] != ' ') s = " " + fmtf(v, 0, d);
  // A number longer than a word of the readers would be read back cut: the exponent form
  // with three significant digits instead.
  if (s.size() > lenwrd + 1) s = " " + fmtes(v, 9, 2);
  return s;
}

std::string intfld(int v, int w) {
  std::string s = fmti(v, w);
  if (s[0] != ' ') s = " " + fmti(v, 0);
  return s;
}

int rnumw(int w, int ires) {
  using namespace korvadata;
  // With ires given, the loop runs just once, for that residue.
  for (int r = ires > 0 ? ires : 1; r <= (ires > 0 ? ires : nr); ++r)
    w = std::max(w, static_cast<int>(rtrim(rnum(r)).size()));
  return w;
}

void app(std::string& out, std::string_view f) {
  if (!out.empty() && out.back() != ' ' && !f.empty() && f[0] != ' ') out += ' ';
  out += f;
}

std::string xplsel(int a) {
  using namespace korvadata;
  std::string pfx, sfx;
  int num = 0;
  rsplit(rnum(iar(a)), pfx, num, sfx, 0);
  std::string n = intstr(num) + sfx;
  // Resizing only shorter texts pads without ever cutting.
  if (n.size() < 5) n.resize(5, ' ');
  std::string s = "(";
  if (!rtrim(pfx).empty()) {
    std::string p(rtrim(pfx));
    if (p.size() < 5) p.resize(5, ' ');
    s += "segid " + p + " and ";
  }
  return s + "resid " + n + " and name " + fldl(anamo(a), lennam) + ")";
}

}  // namespace korva
