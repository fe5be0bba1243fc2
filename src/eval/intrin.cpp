#include "eval/intrin.h"

#include <cstdlib>
#include <climits>

#include "base/ossvc.h"
#include "base/text.h"
#include "base/timers.h"
#include "base/units.h"
#include "eval/results.h"
#include "lang/hooks.h"
#include "lang/macro.h"
#include "lang/vardata.h"
#include "lang/vars.h"
#include "num/sort.h"

namespace korva {

namespace {

// The result slot of one call.
struct out {
  int s;
  Array<int>& iv;
  Array<double>& rv;
  Array<cplx>& cv;
  Array<std::string>& tv;
  Array<int>& ty;
  void i(int v) { ty(s) = 1, iv(s) = v; }
  void r(double v) { ty(s) = 2, rv(s) = v; }
  void t(std::string_view v) {
    ty(s) = 4;
    tv(s).assign(v.substr(0, 1000));
    iv(s) = static_cast<int>(tv(s).size());
  }
};

// The variable of that name among positions 1..n, 0 when absent.
int varin(std::string_view name, int n) {
  return name.size() > static_cast<std::size_t>(vardata::maxnam) ? 0
                                                                 : ivar(name, vardata::var, n);
}

// Number of variables the scope of val, external and global searches.
int scope(std::string_view name) {
  using namespace vardata;
  if (name == "val" || iunit <= iuint) return nvar;
  if (name == "external") return nlvar(iunit) - 1;
  return nlvar(iuint + 1) - 1;  // global
}

bool existmacro(std::string_view name) { return !macfind(rtrim(name)).empty(); }

// Whether a file of that name is open on one of the language's units.
bool isopenfile(std::string_view name) {
  std::string nm(rtrim(name));
  for (int iu = 0; iu <= units::maxunit; ++iu)
    if (units::isopen(iu) && units::name(iu) == nm) return true;
  return false;
}

// n draws of ran1 after a restart with seed -|first|; the last one.
double restart(int first, int n) {
  int seed = first == INT_MIN ? -INT_MAX : -std::abs(first);
  double x = 0;
  for (int k = 0; k < n; ++k) x = ran1(seed);
  return x;
}

}  // namespace

void intrin(std::string_view name, const Array<int>& slots, int n, Array<int>& ivalues,
            Array<double>& rvalues, Array<cplx>& cvalues, Array<std::string>& tvalues,
            Array<int>& types) {
  const int s = slots(1);
  const int t = types(s);
  auto done = [&] { return types(s) >= 1 && types(s) <= 4; };
  sysfun(name, slots, n, ivalues, rvalues, cvalues, tvalues, types);
  if (done()) return;
  types(s) = t;
  if (intrindata::xfun) {
    intrindata::xfun(name, slots, n, ivalues, rvalues, cvalues, tvalues, types);
    if (done()) return;
    types(s) = t;
  }
  out o{s, ivalues, rvalues, cvalues, tvalues, types};
  name = rtrim(name);
  // The result slot is the first argument's slot: its type is remembered before it is
  // cleared for a failure.
  types(s) = 0;
  auto ty = [&](int k) { return k == 1 ? t : types(slots(k)); };
  auto txt = [&](int k) -> std::string_view {
    const std::string& v = tvalues(slots(k));
    return std::string_view(v).substr(0, std::min<std::size_t>(v.size(), ivalues(slots(k))));
  };
  auto ival = [&](int k) { return ivalues(slots(k)); };

  if (n == 0) {
    if (name == "cputime") return o.r(timnow());
    if (name == "walltime") return o.i(iwall());
    if (name == "time") return o.t(uxtime());
    if (name == "date") return o.t(uxdate());
    if (name == "macro" || name == "fullmacro") {
      if (vardata::iunit <= vardata::iuint) return;
      std::string f(ltrim(rtrim(vardata::filnam(vardata::iunit))));
      if (name == "macro") {
        std::size_t p = f.find_last_of("/]");
        if (p != std::string::npos) f = f.substr(p + 1);
        f.assign(ltrim(f));
      }
      return o.t(f);
    }
    if (name == "rand") {
      int seed = 1;
      return o.r(ran1(seed));
    }
    if (name == "gauss") {
      int seed = 1;
      return o.r(gasdev(seed));
    }
    if (name == "getpid") return o.i(vardata::npid > 0 ? vardata::npid : igtpid());
    if (name == "irank") return o.i(vardata::irank);
    if (name == "master") return o.i(vardata::irank == 0 ? 1 : 0);
    if (name == "maxint") return o.i(INT_MAX);
    {
      double v;
      if (grfval(name, 0, v)) return o.r(v);
    }
    if (name == "getcwd") {
      std::string d;
      if (ugtcwd(d)) o.t(d);
      return;
    }
    if (name == "gethostid") return o.i(static_cast<int>(igthid()));
    return;
  }

  // Variables by name, with an optional text default.
  if ((name == "val" || name == "external" || name == "global") && (n == 1 || n == 2) &&
      ty(1) == 4) {
    if (n == 2 && ty(2) != 4) return;
    int iv = varin(txt(1), scope(name));
    std::string_view v = iv > 0 ? rtrim(vardata::vardef(iv)) : std::string_view();
    if (iv == 0 || v == "NULL") return o.t(n == 2 ? txt(2) : std::string_view());
    return o.t(v);
  }

  if (n == 1 && ty(1) == 1) {
    int k = ival(1);
    if (name == "rand") return o.r(restart(k, 1));
    if (name == "fitpar" || name == "fiterr") {
      double v;
      if (grfval(name, k, v)) return o.r(v);
      return;
    }
    return;
  }

  if (n == 1 && ty(1) == 4) {
    std::string a(txt(1));
    std::string_view at = rtrim(a);
    if (name == "lenstr" || name == "len_trim") return o.i(static_cast<int>(at.size()));
    if (name == "length") {
      int iv = varin(at, vardata::nvar);
      if (iv == 0) return o.i(0);
      std::string_view v = rtrim(vardata::vardef(iv));
      if (v == "NULL" || v.empty()) return o.i(0);
      int c = 1;
      bool q = false;
      for (char ch : v) {
        if (ch == '\'') q = !q;
        if (!q && ch == ',') ++c;
      }
      return o.i(c);
    }
    if (name == "exist") return o.i(varin(at, vardata::nvar) > 0 ? 1 : 0);
    if (name == "def") {
      int iv = varin(at, vardata::nvar);
      return o.i(iv > 0 && rtrim(vardata::vardef(iv)) != "NULL" ? 1 : 0);
    }
    if (name == "existfile") return o.i(fexist(at) ? 1 : 0);
    if (name == "opened") return o.i(isopenfile(at) ? 1 : 0);
    if (name == "mtime") {
      long long m = istamp(at);
      if (m < 0 || m > INT_MAX) return;
      return o.i(static_cast<int>(m));
    }
    if (name == "existmacro") return o.i(existmacro(at) ? 1 : 0);
    if (name == "existcommand") return o.i(isubr(at) > 0 || existmacro(at) ? 1 : 0);
    if (name == "getenv") {
      const char* e = std::getenv(std::string(at).c_str());
      return o.t(e ? std::string_view(rtrim(std::string_view(e).substr(0, 1000)))
                   : std::string_view());
    }
    if (name == "result" || name == "existresult") {
      int rt = 0, ri = 0;
      double rr = 0;
      cplx rc;
      std::string rs;
      result(at, ri, rr, rc, rs, rt);
      if (name == "existresult") return o.i(rt != 0 ? 1 : 0);
      switch (rt) {
        case 1: return o.i(ri);
        case 2: return o.r(rr);
        case 3: types(s) = 3, cvalues(s) = rc; return;
        case 4: return o.t(rs);
        default: return;
      }
    }
    return;
  }

  if (n == 2) {
    if (name == "match" && ty(1) == 4 && ty(2) == 4) return o.i(match(txt(1), txt(2)) ? 1 : 0);
    if (name == "indexr" && ty(1) == 4 && ty(2) == 4) return o.i(indexr(txt(1), txt(2)));
    if (name == "rand" && ty(1) == 1 && ty(2) == 1 && ival(2) >= 1)
      return o.r(restart(ival(1), ival(2)));
    return;
  }

  if (n == 3 && name == "if" && ty(1) == 1) {
    int k = slots(ival(1) != 0 ? 2 : 3);
    types(s) = types(k);
    ivalues(s) = ivalues(k);
    rvalues(s) = rvalues(k);
    cvalues(s) = cvalues(k);
    if (k != s) tvalues(s) = tvalues(k);
  }
}

}  // namespace korva
