#include "lang/params.h"
#include "lang/ranges.h"

#include <cstring>

#include "base/abbrev.h"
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
  if (spec.size() > 1000) spec = spec.substr(0, 1000);
  // A head "name:" sets the prefix.
  std::size_t colon = spec.find(':');
  if (colon != std::string_view::npos && spec.substr(0, colon).find('=') == std::string_view::npos) {
    setcmd(spec.substr(0, colon));
    spec = spec.substr(colon + 1);
  }
  // Phase 1: the entries.
  int ne = 0, npos = -1;
  bool keep = false, keepnamed = false;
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
      keep = true;
      keepnamed = wd == "**";
      npos = ne;
      continue;
    }
    std::size_t eq = wd.find('=');
    if (eq != std::string_view::npos) {
      if (ne >= maxent) {
        errmsg("Too many parameter entries.");
        return;
      }
      entry& e = ent[++ne];
      e = entry();
      pnam[ne].assign(wd.substr(0, std::min<std::size_t>(eq, vardata::maxnam)));
      std::string_view r = wd.substr(eq + 1);
      if (!r.empty() && r[0] == '=') {
        e.posnam = true;
        r = r.substr(1);
      }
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
    } else {
      int first = ne + 1;
      std::size_t s = 0;
      for (;;) {
        std::size_t b = wd.find('|', s);
        if (ne >= maxent) {
          errmsg("Too many parameter entries.");
          return;
        }
        entry& e = ent[++ne];
        e = entry();
        e.group = first;
        pnam[ne].assign(wd.substr(s, std::min<std::size_t>(
                                         (b == std::string_view::npos ? wd.size() : b) - s,
                                         vardata::maxnam)));
        pval[ne].clear();
        havep[ne] = false;
        if (b == std::string_view::npos) break;
        s = b + 1;
      }
    }
  }
  if (npos < 0) npos = npar;
  nopt = ne;
  for (int k = 1; k <= ne; ++k) {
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
  if (n > ne && !keep) {
    errmsg("Illegal parameter " + strq(words(ne + 1)) + ".");
    return;
  }
  // Phase 2: the words.
  auto lookup = [&](std::string_view nm) -> int {
    if (nm.empty()) return 0;
    int k = icoman(nm, namelist, ne, static_cast<int>(nm.size()));
    if (k > 0 && (ent[k].minab == never || static_cast<int>(nm.size()) < ent[k].minab)) k = 0;
    return k;
  };
  int nkeep = 0;
  for (int k = 1; k <= n; ++k) {
    std::string& wd = words(k);
    // Classification: named (name=...), bare (name characters only) or positional.
    int cls = 2;  // 0 named, 1 bare, 2 positional
    std::size_t eq = 0;
    for (eq = 0; eq < wd.size(); ++eq) {
      if (wd[eq] == '=') {
        cls = 0;
        break;
      }
      if (!idchar(wd[eq])) break;
    }
    if (cls != 0) cls = (!wd.empty() && eq == wd.size()) ? 1 : 2;
    if (cls == 1) {
      int m = lookup(wd);
      if (m > 0 && wd.size() >= std::min<std::size_t>(4, pnam[m].size())) {
        if (m <= npar) {
          if (!ent[m].posnam) {
            errmsg("Missing value for parameter " + strq(pnam[m]) + ".");
            return;
          }
        } else {
          if (havex[ent[m].group]) {
            errmsg("Duplicate or contradicting option " + strq(pnam[m]) + ".");
            return;
          }
          havep[m] = true;
          havex[ent[m].group] = true;
          continue;
        }
      }
      cls = 2;
    }
    if (cls == 0) {
      std::string_view nm = std::string_view(wd).substr(0, eq);
      int m = lookup(nm);
      if (m == 0) {
        if (keepnamed) {
          if (++nkeep != k) words(nkeep) = wd;
          continue;
        }
        errmsg("Unknown parameter name \"" + std::string(nm) + "\".");
        return;
      }
      if (m < 0) {
        errmsg("Ambiguous parameter name \"" + std::string(nm) + "\".");
        return;
      }
      if (m > npar) {
        errmsg("Option " + strq(pnam[m]) + " must not have a value.");
        return;
      }
      if (havep[m]) {
        errmsg("Duplicate parameter " + strq(pnam[m]) + ".");
        return;
      }
      pval[m] = wd.substr(eq + 1);
      havep[m] = true;
      continue;
    }
    if (k > npos) {
      if (keep) {
        if (++nkeep != k) words(nkeep) = wd;
        continue;
      }
      errmsg("Illegal parameter " + strq(wd) + ".");
      return;
    }
    if (havep[k]) {
      errmsg("Duplicate parameter " + strq(pnam[k]) + ".");
      return;
    }
    havep[k] = true;
    if (k <= npar) {
      pval[k] = wd;
    } else {
      havex[ent[k].group] = true;
    }
  }
  n = nkeep;
  // Phase 3: option defaults from variables.
  std::string vname, vval;
  if (!rtrim(prefix).empty()) {
    for (int k = npar + 1; k <= ne; ++k) {
      if (havep[k] || havex[ent[k].group]) continue;
      if (!defvar(pnam[k], vname, vval)) continue;
      int err = 0;
      bool on = leva(vval, err);
      if (err != 0) {
        errmsg("Illegal value " + strq(vval) + " for option " + strq(pnam[k]) + " from variable " +
               strq(vname) + ".");
        return;
      }
      if (on) {
        havep[k] = true;
        havex[ent[k].group] = true;
      }
    }
  }
  // Phase 4: parameter values.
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
      return;
    }
    const std::string& f = e.fmt;
    std::string orig = pval[k];
    bool ok = true;
    // A blank default of a parameter that was not given stays blank.
    bool blankdef = !havep[k] && rtrim(pval[k]).empty();
    if (f.empty()) {
      ok = rtrim(pval[k]).empty();
    } else if (f == "*") {
    } else if (f.compare(0, 2, "@f") == 0) {
      std::string ext = f.substr(2);
      std::size_t dl = ext.find('$');
      if (dl != std::string::npos) {
        int src = findent(ext.substr(dl + 1), 1, k - 1);
        if (src == 0) {
          errmsg("Illegal use of \"$\" in format.");
          return;
        }
        ext = ext.substr(0, dl) + std::string(rtrim(pval[src]));
      }
      if (!ext.empty()) appext(pval[k], ext);
    } else if (blankdef) {
    } else if (std::size_t p = f.find("@i"); p != std::string::npos) {
      int err = 0;
      if (f.compare(p, 3, "@ii") == 0) {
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
        ok = !bad && hi >= lo && inbounds(f, p, true, lo, hi);
        ipar[k][0] = lo;
        ipar[k][1] = hi;
        if (ok) pval[k] = intstr(lo) + "," + intstr(hi);
      } else {
        int v = ieva(pval[k], err);
        ok = err == 0 && inbounds(f, p, true, v, v);
        ipar[k][0] = v;
        if (ok) pval[k] = intstr(v);
      }
    } else if (std::size_t p = f.find("@r"); p != std::string::npos) {
      if (f.compare(p, 3, "@rr") == 0) {
        const double flo = static_cast<double>(-1.0e20f), fhi = static_cast<double>(1.0e20f);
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
        ok = !bad && lo <= hi && inbounds(f, p, false, lo, hi);
        rpar[k][0] = lo;
        rpar[k][1] = hi;
        if (ok) pval[k] = numstr(lo, 6) + "," + numstr(hi, 6);
      } else {
        int err = 0;
        double v = reva(pval[k], err);
        ok = err == 0 && inbounds(f, p, false, v, v);
        rpar[k][0] = v;
        if (ok) pval[k] = numstr(v, 6);
      }
    } else {
      int it = inlist(pval[k], f + "*");
      ok = it > 0;
      ipar[k][0] = it;
    }
    if (!ok) {
      errmsg("Illegal value " + strq(orig) + " for parameter " + strq(pnam[k]) +
             (e.fromvar ? " from variable " + strq(vname) : std::string()) + ".");
      return;
    }
  }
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
