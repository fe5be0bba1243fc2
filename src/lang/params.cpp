#include "lang/params.h"
#include "lang/ranges.h"

#include <cstring>

#include "base/abbrev.h"
#include "base/limits.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "base/printarg.h"
#include "base/text.h"
#include "eval/eval.h"
#include "lang/vardata.h"
#include "lang/vars.h"

namespace korva {

namespace {

using namespace paramdata;

constexpr int never = -2;  // minimum abbreviation: matched by position only

// Working fields of the entries of one call.
struct entry {
  std::string fmt;    // format text
  std::string dflt;   // the default as written ("@_" replaced)
  bool req = false;   // no default
  bool posnam = false;
  int group = 0;      // first option of the group
  int minab = -1;     // -1 none, k characters, never
  bool fromvar = false;
};
entry ent[maxent + 1];
std::string_view namelist[maxent];

bool idchar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Value of the variable prefix+name, false when there is none (or it has no value).
bool defvar(std::string_view name, std::string& vname, std::string& value) {
  std::string_view p = rtrim(prefix);
  if (p.empty() || p.size() + name.size() > static_cast<std::size_t>(vardata::maxnam)) return false;
  vname.assign(p);
  vname.append(name);
  int iv = ivar(vname, vardata::var, vardata::nvar);
  if (iv == 0) return false;
  std::string_view v = rtrim(vardata::vardef(iv));
  if (v == "NULL") return false;
  value.assign(v);
  return true;
}

// A plain number of a bound, blanks ignored.
bool bound(std::string_view t, bool isint, double& b) {
  if (isint) {
    long long v;
    if (!readint(t.substr(0, 20), v)) return false;
    b = static_cast<double>(v);
    return true;
  }
  return readnum(t.substr(0, 40), b);
}

// Checks the bounds written around the type code at p.
bool inbounds(const std::string& fmt, std::size_t p, bool isint, double lo, double hi) {
  std::size_t l = fmt.find('<');
  if (l != std::string::npos && l < p) {
    double b;
    if (bound(std::string_view(fmt).substr(0, l), isint, b)) {
      bool eq = l + 1 < fmt.size() && fmt[l + 1] == '=';
      if (eq ? !(lo >= b) : !(lo > b)) return false;
    }
  }
  std::size_t u = fmt.rfind('<');
  if (u != std::string::npos && u > p) {
    bool eq = u + 1 < fmt.size() && fmt[u + 1] == '=';
    double b;
    if (bound(std::string_view(fmt).substr(u + (eq ? 2 : 1)), isint, b)) {
      if (eq ? !(hi <= b) : !(hi < b)) return false;
    }
  }
  return true;
}

int findent(std::string_view name, int from, int to) {
  std::string_view nm = rtrim(name);
  for (int i = to; i >= from; --i)
    if (pnam[i] == nm) return i;
  return 0;
}

int findpar(std::string_view name) {
  int k = findent(name, 1, npar);
  if (k == 0) fatmsg("Illegal parameter " + strq(name) + ".");
  return k;
}

// How the words of a call are matched, as the entry table's "*" or "**" sets it.
struct layout {
  int npos = -1;           // words 1..npos may fill entries by position
  bool keep = false;       // further positional words are handed back
  bool keepnamed = false;  // so are name=value words naming no entry
};

// A head "name:" of the entry text (no "=" before the ":") sets the prefix; returns the rest.
std::string_view takehead(std::string_view spec) {
  std::size_t colon = spec.find(':');
  if (colon == std::string_view::npos || spec.substr(0, colon).find('=') != std::string_view::npos)
    return spec;
  setcmd(spec.substr(0, colon));
  return spec.substr(colon + 1);
}

// Room for one more entry, or the error.
bool roomforentry(int ne) {
  if (ne < maxent) return true;
  errmsg("Too many parameter entries.");
  return false;
}

// The entry of a word name=FORMAT=DEFAULT, name=FORMAT or the same with "==".
bool addparam(std::string_view wd, int& ne) {
  if (!roomforentry(ne)) return false;
  std::size_t eq = wd.find('=');
  entry& e = ent[++ne];
  e = entry();
  pnam[ne].assign(wd.substr(0, std::min<std::size_t>(eq, vardata::maxnam)));
  std::string_view r = wd.substr(eq + 1);
  if (!r.empty() && r[0] == '=') {
    e.posnam = true;
    r = r.substr(1);
  }
  // The last "=" starts the default unless it belongs to a bound "<=".
  std::size_t last = r.rfind('=');
  if (last == std::string_view::npos || (last > 0 && r[last - 1] == '<')) {
    e.fmt.assign(r);
    e.req = true;
    e.dflt.clear();
  } else {
    e.fmt.assign(r.substr(0, last));
    std::string d(r.substr(last + 1));
    for (std::size_t p; (p = d.find("@_")) != std::string::npos;) d.replace(p, 2, " ");
    e.dflt = d;
  }
  pval[ne] = e.req ? std::string() : e.dflt;
  havep[ne] = false;
  npar = ne;
  return true;
}

// The option entries of a word a|b|c, one group headed by its first alternative.
bool addoptions(std::string_view wd, int& ne) {
  int first = ne + 1;
  std::size_t s = 0;
  for (;;) {
    std::size_t b = wd.find('|', s);
    if (!roomforentry(ne)) return false;
    entry& e = ent[++ne];
    e = entry();
    e.group = first;
    std::size_t len = (b == std::string_view::npos ? wd.size() : b) - s;
    pnam[ne].assign(wd.substr(s, std::min<std::size_t>(len, vardata::maxnam)));
    pval[ne].clear();
    havep[ne] = false;
    if (b == std::string_view::npos) return true;
    s = b + 1;
  }
}

// Builds the table of entries from the words of the entry text; sets npar and nopt.
bool readentries(std::string_view spec, layout& lay) {
  int ne = 0;
  npar = 0;
  std::size_t i = 0;
  while (i < spec.size()) {
    while (i < spec.size() && static_cast<unsigned char>(spec[i]) <= ' ') ++i;
    if (i >= spec.size()) break;
    std::size_t j = i;
    while (j < spec.size() && static_cast<unsigned char>(spec[j]) > ' ') ++j;
    std::string_view wd = spec.substr(i, j - i);
    i = j;
    if (wd == "*" || wd == "**") {
      lay.keep = true;
      lay.keepnamed = wd == "**";
      lay.npos = ne;
    } else if (wd.find('=') != std::string_view::npos) {
      if (!addparam(wd, ne)) return false;
    } else {
      if (!addoptions(wd, ne)) return false;
    }
  }
  if (lay.npos < 0) lay.npos = npar;
  nopt = ne;
  return true;
}

// Clears the results of the entries, gives lone options their own group and takes the
// minimum-abbreviation markers out of the names.
void finishentries() {
  for (int k = 1; k <= nopt; ++k) {
    havex[k] = false;
    ipar[k][0] = ipar[k][1] = 0;
    rpar[k][0] = rpar[k][1] = 0;
    if (ent[k].group == 0) ent[k].group = k;
    std::size_t st = pnam[k].find('*');
    if (st != std::string::npos) {
      ent[k].minab = st == 0 ? never : static_cast<int>(st);
      pnam[k].erase(st, 1);
    }
    namelist[k - 1] = pnam[k];
  }
}

// The entry a name selects (an abbreviation long enough for its entry), 0 for none, -1 when
// ambiguous.
int matchname(std::string_view nm) {
  if (nm.empty()) return 0;
  int k = icoman(nm, namelist, nopt, static_cast<int>(nm.size()));
  if (k > 0 && (ent[k].minab == never || static_cast<int>(nm.size()) < ent[k].minab)) k = 0;
  return k;
}

enum class wordkind { named, bare, positional };

// Scanning from the left: a "=" after name characters only makes a named word (eq is then
// its position), a word of name characters only is bare, anything else positional.
wordkind classify(std::string_view wd, std::size_t& eq) {
  for (eq = 0; eq < wd.size(); ++eq) {
    if (wd[eq] == '=') return wordkind::named;
    if (!idchar(wd[eq])) return wordkind::positional;
  }
  return wd.empty() ? wordkind::positional : wordkind::bare;
}

// Keeps word k at the next free place at the front of the words.
void keepword(Array<std::string>& words, int k, int& nkeep) {
  if (++nkeep != k) words(nkeep) = words(k);
}

enum class taken { done, positional, failed };

// A bare word that names an option sets it; one naming a parameter is an error unless the
// parameter takes its name as a positional value. Words too short to select (fewer than 4
// characters and fewer than the name has) or selecting nothing are positional.
taken bareword(std::string_view wd) {
  int m = matchname(wd);
  if (m <= 0 || wd.size() < std::min<std::size_t>(4, pnam[m].size())) return taken::positional;
  if (m <= npar) {
    if (ent[m].posnam) return taken::positional;
    errmsg("Missing value for parameter " + strq(pnam[m]) + ".");
    return taken::failed;
  }
  if (havex[ent[m].group]) {
    errmsg("Duplicate or contradicting option " + strq(pnam[m]) + ".");
    return taken::failed;
  }
  havep[m] = true;
  havex[ent[m].group] = true;
  return taken::done;
}

// A word name=value gives the named parameter its value.
bool namedword(Array<std::string>& words, int k, std::size_t eq, const layout& lay, int& nkeep) {
  const std::string& wd = words(k);
  std::string_view nm = std::string_view(wd).substr(0, eq);
  int m = matchname(nm);
  if (m == 0) {
    if (lay.keepnamed) {
      keepword(words, k, nkeep);
      return true;
    }
    errmsg("Unknown parameter name \"" + std::string(nm) + "\".");
    return false;
  }
  if (m < 0) {
    errmsg("Ambiguous parameter name \"" + std::string(nm) + "\".");
    return false;
  }
  if (m > npar) {
    errmsg("Option " + strq(pnam[m]) + " must not have a value.");
    return false;
  }
  if (havep[m]) {
    errmsg("Duplicate parameter " + strq(pnam[m]) + ".");
    return false;
  }
  pval[m] = wd.substr(eq + 1);
  havep[m] = true;
  return true;
}

// A positional word fills the entry at its position among all words (named ones included),
// or is kept beyond the positional entries.
bool positionalword(Array<std::string>& words, int k, const layout& lay, int& nkeep) {
  if (k > lay.npos) {
    if (lay.keep) {
      keepword(words, k, nkeep);
      return true;
    }
    errmsg("Illegal parameter " + strq(words(k)) + ".");
    return false;
  }
  if (havep[k]) {
    errmsg("Duplicate parameter " + strq(pnam[k]) + ".");
    return false;
  }
  havep[k] = true;
  if (k <= npar)
    pval[k] = words(k);
  else
    havex[ent[k].group] = true;  // a position that falls on an option gives it
  return true;
}

// Matches words(1..n) to the entries; n becomes the number of words kept.
bool matchwords(Array<std::string>& words, int& n, const layout& lay) {
  int nkeep = 0;
  for (int k = 1; k <= n; ++k) {
    std::size_t eq = 0;
    wordkind kind = classify(words(k), eq);
    if (kind == wordkind::bare) {
      taken t = bareword(words(k));
      if (t == taken::failed) return false;
      if (t == taken::done) continue;
      kind = wordkind::positional;
    }
    bool ok = kind == wordkind::named ? namedword(words, k, eq, lay, nkeep)
                                      : positionalword(words, k, lay, nkeep);
    if (!ok) return false;
  }
  n = nkeep;
  return true;
}

// Options not given, in a group with none given, are set by a variable prefix+name whose
// value is true as a logical expression.
bool optiondefaults() {
  if (rtrim(prefix).empty()) return true;
  std::string vname, vval;
  for (int k = npar + 1; k <= nopt; ++k) {
    if (havep[k] || havex[ent[k].group]) continue;
    if (!defvar(pnam[k], vname, vval)) continue;
    int err = 0;
    bool on = leva(vval, err);
    if (err != 0) {
      errmsg("Illegal value " + strq(vval) + " for option " + strq(pnam[k]) + " from variable " +
             strq(vname) + ".");
      return false;
    }
    if (on) {
      havep[k] = true;
      havex[ent[k].group] = true;
    }
  }
  return true;
}

enum class conv { ok, illegal, failed };

// A file name gets the format's extension, which "$name" takes from an earlier entry.
conv filevalue(int k) {
  std::string ext = ent[k].fmt.substr(2);
  std::size_t dl = ext.find('$');
  if (dl != std::string::npos) {
    int src = findent(ext.substr(dl + 1), 1, k - 1);
    if (src == 0) {
      errmsg("Illegal use of \"$\" in format.");
      return conv::failed;
    }
    ext = ext.substr(0, dl) + std::string(rtrim(pval[src]));
  }
  if (!ext.empty()) appext(pval[k], ext);
  return conv::ok;
}

// An integer range: ends left open take the default's ends.
bool intrange(int k, std::size_t p) {
  const entry& e = ent[k];
  int lo = -10000000, hi = 10000000;
  bool bad = false;
  rangei(pval[k], lo, hi, bad);
  if (!bad && !rtrim(e.dflt).empty()) {
    int dlo = -10000000, dhi = 10000000;
    bool dbad = false;
    rangei(e.dflt, dlo, dhi, dbad);
    if (!dbad) {
      if (lo == -10000000) lo = dlo;
      if (hi == 10000000) hi = dhi;
    }
  }
  bool ok = !bad && hi >= lo && inbounds(e.fmt, p, true, lo, hi);
  ipar[k][0] = lo;
  ipar[k][1] = hi;
  if (ok) pval[k] = intstr(lo) + "," + intstr(hi);
  return ok;
}

bool intvalue(int k, std::size_t p) {
  int err = 0;
  int v = ieva(pval[k], err);
  bool ok = err == 0 && inbounds(ent[k].fmt, p, true, v, v);
  ipar[k][0] = v;
  if (ok) pval[k] = intstr(v);
  return ok;
}

// A real range as intrange; the open ends are single-precision constants by design.
bool realrange(int k, std::size_t p) {
  const entry& e = ent[k];
  const double flo = -nolimf, fhi = nolimf;
  double lo = flo, hi = fhi;
  bool bad = false;
  ranger(pval[k], lo, hi, bad);
  if (!bad && !rtrim(e.dflt).empty()) {
    double dlo = flo, dhi = fhi;
    bool dbad = false;
    ranger(e.dflt, dlo, dhi, dbad);
    if (!dbad) {
      if (lo == flo) lo = dlo;
      if (hi == fhi) hi = dhi;
    }
  }
  bool ok = !bad && lo <= hi && inbounds(e.fmt, p, false, lo, hi);
  rpar[k][0] = lo;
  rpar[k][1] = hi;
  if (ok) pval[k] = numstr(lo, 6) + "," + numstr(hi, 6);
  return ok;
}

bool realvalue(int k, std::size_t p) {
  int err = 0;
  double v = reva(pval[k], err);
  bool ok = err == 0 && inbounds(ent[k].fmt, p, false, v, v);
  rpar[k][0] = v;
  if (ok) pval[k] = numstr(v, 6);
  return ok;
}

// A choice selects the item its value abbreviates, which becomes the value.
bool choicevalue(int k) {
  int it = inlist(pval[k], ent[k].fmt + "*");
  ipar[k][0] = it;
  return it > 0;
}

// What a format takes, for the message of an illegal value: "one of a, b, c", "an integer
// of at least 0", "a real number above 0.0 and at most 1.0", "no value".
std::string takes(const std::string& f) {
  if (f.empty()) return "no value";
  std::size_t p = f.find("@i");
  const bool isint = p != std::string::npos;
  if (!isint) p = f.find("@r");
  if (p == std::string::npos) {
    std::string t = "one of ";
    for (char c : f) t += c == '|' ? std::string(", ") : std::string(1, c);
    return t;
  }
  const bool range = f.compare(p, 3, isint ? "@ii" : "@rr") == 0;
  std::string t = range ? (isint ? "a range of integers lo..hi" : "a range of reals lo..hi")
                        : (isint ? "an integer" : "a real number");
  std::string b;
  std::size_t l = f.find('<');
  if (l != std::string::npos && l < p)
    b = (l + 1 < f.size() && f[l + 1] == '=' ? " of at least " : " above ") + f.substr(0, l);
  std::size_t u = f.rfind('<');
  if (u != std::string::npos && u > p) {
    const bool eq = u + 1 < f.size() && f[u + 1] == '=';
    b += std::string(b.empty() ? (eq ? " of at most " : " below ") : (eq ? " and at most " : " and below ")) +
         f.substr(u + (eq ? 2 : 1));
  }
  return t + b;
}

// Converts and checks the value of parameter k by its format and normalises its text.
// blankdef: a blank default of a parameter not given, which stays blank.
conv convert(int k, bool blankdef) {
  const std::string& f = ent[k].fmt;
  if (f.empty()) return rtrim(pval[k]).empty() ? conv::ok : conv::illegal;
  if (f == "*") return conv::ok;
  if (f.compare(0, 2, "@f") == 0) return filevalue(k);
  if (blankdef) return conv::ok;
  bool ok;
  if (std::size_t p = f.find("@i"); p != std::string::npos)
    ok = f.compare(p, 3, "@ii") == 0 ? intrange(k, p) : intvalue(k, p);
  else if (std::size_t p = f.find("@r"); p != std::string::npos)
    ok = f.compare(p, 3, "@rr") == 0 ? realrange(k, p) : realvalue(k, p);
  else
    ok = choicevalue(k);
  return ok ? conv::ok : conv::illegal;
}

// The values of the parameters: from the words, else from a variable prefix+name, else the
// default; each converted by its format.
bool paramvalues() {
  std::string vname, vval;
  for (int k = 1; k <= npar; ++k) {
    entry& e = ent[k];
    e.fromvar = false;
    if (!havep[k] && defvar(pnam[k], vname, vval)) {
      pval[k] = vval;
      havep[k] = true;
      e.fromvar = true;
    }
    if (e.req && !havep[k]) {
      errmsg("Missing parameter " + strq(pnam[k]) + ".");
      return false;
    }
    std::string orig = pval[k];
    conv c = convert(k, !havep[k] && rtrim(pval[k]).empty());
    if (c == conv::failed) return false;
    if (c == conv::illegal) {
      errmsg("Illegal value " + strq(orig) + " for parameter " + strq(pnam[k]) +
             (e.fromvar ? " from variable " + strq(vname) : std::string()) + ". It takes " +
             takes(e.fmt) + ".");
      return false;
    }
  }
  return true;
}

}  // namespace

void setcmd(std::string_view command) {
  if (command.find('=') != std::string_view::npos) {
    prefix.clear();
    return;
  }
  std::size_t s = command.rfind('/');
  std::string p(ltrim(s == std::string_view::npos ? command : command.substr(s + 1)));
  if (p.size() > static_cast<std::size_t>(vardata::maxnam)) p.resize(vardata::maxnam);
  p.assign(rtrim(p));
  for (char& c : p)
    if (static_cast<unsigned char>(c) <= ' ') c = '_';
  if (!p.empty() && p.size() < static_cast<std::size_t>(vardata::maxnam)) p += '_';
  prefix = p;
}

void params(Array<std::string>& words, int& n, std::string_view spec) {
  if (spec.size() > maxval) spec = spec.substr(0, maxval);
  layout lay;
  if (!readentries(takehead(spec), lay)) return;
  finishentries();
  if (n > nopt && !lay.keep) {
    errmsg("Illegal parameter " + strq(words(nopt + 1)) + ".");
    return;
  }
  if (!matchwords(words, n, lay)) return;
  if (!optiondefaults()) return;
  paramvalues();
}

void savpar(parstate& s) {
  s.pnam = pnam;
  s.pval = pval;
  std::memcpy(s.ipar, ipar, sizeof ipar);
  std::memcpy(s.rpar, rpar, sizeof rpar);
  std::memcpy(s.havep, havep, sizeof havep);
  std::memcpy(s.havex, havex, sizeof havex);
  s.npar = npar;
  s.nopt = nopt;
  s.prefix = prefix;
}

void respar(const parstate& s) {
  pnam = s.pnam;
  pval = s.pval;
  std::memcpy(ipar, s.ipar, sizeof ipar);
  std::memcpy(rpar, s.rpar, sizeof rpar);
  std::memcpy(havep, s.havep, sizeof havep);
  std::memcpy(havex, s.havex, sizeof havex);
  npar = s.npar;
  nopt = s.nopt;
  prefix = s.prefix;
}

std::string getpar(std::string_view name) { return pval[findpar(name)]; }

int iparam(std::string_view name) { return ipar[findpar(name)][0]; }

void irange(std::string_view name, int& lo, int& hi) {
  int k = findpar(name);
  lo = ipar[k][0];
  hi = ipar[k][1];
}

double rparam(std::string_view name) { return rpar[findpar(name)][0]; }

void rrange(std::string_view name, double& lo, double& hi) {
  int k = findpar(name);
  lo = rpar[k][0];
  hi = rpar[k][1];
}

bool havpar(std::string_view name) { return havep[findpar(name)]; }

bool option(std::string_view name) {
  int k = findent(name, npar + 1, nopt);
  if (k == 0) fatmsg("Illegal option " + strq(name) + ".");
  return havep[k];
}

}  // namespace korva
