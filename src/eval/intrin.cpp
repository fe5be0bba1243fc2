#include "eval/intrin.h"

#include <cstdlib>
#include <climits>

#include "base/limits.h"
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
    tv(s).assign(v.substr(0, maxval));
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

// The arguments of one call. The result slot is the first argument's slot, so the first
// argument's type is the one remembered before the slot was cleared for a failure.
struct args {
  const Array<int>& slots;
  const Array<int>& iv;
  const Array<std::string>& tv;
  const Array<int>& types;
  int t1;
  int type(int k) const { return k == 1 ? t1 : types(slots(k)); }
  int ival(int k) const { return iv(slots(k)); }
  std::string_view txt(int k) const {
    const std::string& v = tv(slots(k));
    return std::string_view(v).substr(0, std::min<std::size_t>(v.size(), iv(slots(k))));
  }
};

// Functions without arguments: clocks, the running macro, random numbers with the running
// seed, the process, the plot's fit and the operating system.
void noargs(std::string_view name, out& o) {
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
  if (name == "irank" || name == "master") {
    vardata::prcval = true;
    return o.i(name == "irank" ? vardata::irank : vardata::irank == 0 ? 1 : 0);
  }
  if (name == "maxint") return o.i(INT_MAX);
  if (double v; grfval && grfval(name, 0, v)) return o.r(v);
  if (name == "getcwd") {
    std::string d;
    if (ugtcwd(d)) o.t(d);
    return;
  }
  if (name == "gethostid") return o.i(static_cast<int>(igthid()));
}

// val, external and global: the value of the variable named by the first argument in the
// function's scope, or the text default of the second argument.
void varbyname(std::string_view name, int n, const args& a, out& o) {
  if (n == 2 && a.type(2) != 4) return;
  int iv = varin(a.txt(1), scope(name));
  varuse(iv);
  std::string_view v = iv > 0 ? rtrim(vardata::vardef(iv)) : std::string_view();
  if (iv == 0 || v == "NULL") return o.t(n == 2 ? a.txt(2) : std::string_view());
  o.t(v);
}

// Functions of one integer: a restarted random stream, the plot's fitted parameters.
void intarg(std::string_view name, int k, out& o) {
  if (name == "rand") return o.r(restart(k, 1));
  if (name == "fitpar" || name == "fiterr") {
    if (double v; grfval && grfval(name, k, v)) o.r(v);
  }
}

// The number of items of a variable's value: commas outside quotes separate them.
int items(std::string_view name) {
  int iv = varin(name, vardata::nvar);
  if (iv == 0) return 0;
  varuse(iv);
  std::string_view v = rtrim(vardata::vardef(iv));
  if (v == "NULL" || v.empty()) return 0;
  int c = 1;
  bool q = false;
  for (char ch : v) {
    if (ch == '\'') q = !q;
    if (!q && ch == ',') ++c;
  }
  return c;
}

// A named result of any type.
void namedresult(std::string_view name, std::string_view at, out& o) {
  int rt = 0, ri = 0;
  double rr = 0;
  cplx rc;
  std::string rs;
  result(at, ri, rr, rc, rs, rt);
  if (name == "existresult") return o.i(rt != 0 ? 1 : 0);
  switch (rt) {
    case 1: return o.i(ri);
    case 2: return o.r(rr);
    case 3: o.ty(o.s) = 3, o.cv(o.s) = rc; return;
    case 4: return o.t(rs);
    default: return;
  }
}

// Functions of one text: lengths, variables, files, macros and commands, the environment
// and named results, each asked about the text without trailing blanks.
void textarg(std::string_view name, std::string_view txt, out& o) {
  std::string a(txt);
  std::string_view at = rtrim(a);
  if (name == "lenstr" || name == "len_trim") return o.i(static_cast<int>(at.size()));
  if (name == "length") return o.i(items(at));
  if (name == "exist") return o.i(varin(at, vardata::nvar) > 0 ? 1 : 0);
  if (name == "def") {
    int iv = varin(at, vardata::nvar);
    return o.i(iv > 0 && rtrim(vardata::vardef(iv)) != "NULL" ? 1 : 0);
  }
  if (name == "existfile") {
    chknam(at);  // in safe mode no probing outside the allowed directories
    return o.i(fexist(at) ? 1 : 0);
  }
  if (name == "opened") return o.i(isopenfile(at) ? 1 : 0);
  if (name == "mtime") {
    chknam(at);
    long long m = istamp(at);
    if (m < 0 || m > INT_MAX) return;
    return o.i(static_cast<int>(m));
  }
  if (name == "existmacro") return o.i(existmacro(at) ? 1 : 0);
  if (name == "existcommand") return o.i(isubr(at) > 0 || existmacro(at) ? 1 : 0);
  if (name == "getenv") {
    const char* e = std::getenv(std::string(at).c_str());
    return o.t(e ? std::string_view(rtrim(std::string_view(e).substr(0, maxval)))
                 : std::string_view());
  }
  if (name == "result" || name == "existresult") namedresult(name, at, o);
}

// Functions of two arguments: pattern matching, the last occurrence of a text, the n-th
// number of a restarted random stream.
void twoargs(std::string_view name, const args& a, out& o) {
  if (name == "match" && a.type(1) == 4 && a.type(2) == 4)
    return o.i(match(a.txt(1), a.txt(2)) ? 1 : 0);
  if (name == "indexr" && a.type(1) == 4 && a.type(2) == 4) return o.i(indexr(a.txt(1), a.txt(2)));
  if (name == "rand" && a.type(1) == 1 && a.type(2) == 1 && a.ival(2) >= 1)
    return o.r(restart(a.ival(1), a.ival(2)));
}

// if(condition, a, b): the value of a or of b, of whatever type.
void choose(const args& a, out& o) {
  int k = a.slots(a.ival(1) != 0 ? 2 : 3);
  o.ty(o.s) = o.ty(k);
  o.iv(o.s) = o.iv(k);
  o.rv(o.s) = o.rv(k);
  o.cv(o.s) = o.cv(k);
  if (k != o.s) o.tv(o.s) = o.tv(k);
}

// The functions of the data store, then the installed hook, under sysfun's protocol: true
// when one of them gave a result; otherwise the result slot keeps its type t.
bool outside(std::string_view name, const Array<int>& slots, int n, Array<int>& ivalues,
             Array<double>& rvalues, Array<cplx>& cvalues, Array<std::string>& tvalues,
             Array<int>& types, int t) {
  const int s = slots(1);
  auto done = [&] { return types(s) >= 1 && types(s) <= 4; };
  sysfun(name, slots, n, ivalues, rvalues, cvalues, tvalues, types);
  if (done()) return true;
  types(s) = t;
  if (intrindata::xfun) {
    intrindata::xfun(name, slots, n, ivalues, rvalues, cvalues, tvalues, types);
    if (done()) return true;
    types(s) = t;
  }
  return false;
}

}  // namespace

void intrin(std::string_view name, const Array<int>& slots, int n, Array<int>& ivalues,
            Array<double>& rvalues, Array<cplx>& cvalues, Array<std::string>& tvalues,
            Array<int>& types) {
  const int s = slots(1);
  const int t = types(s);
  if (outside(name, slots, n, ivalues, rvalues, cvalues, tvalues, types, t)) return;
  out o{s, ivalues, rvalues, cvalues, tvalues, types};
  args a{slots, ivalues, tvalues, types, t};
  name = rtrim(name);
  types(s) = 0;
  if (n == 0) return noargs(name, o);
  if ((name == "val" || name == "external" || name == "global") && (n == 1 || n == 2) &&
      a.type(1) == 4)
    return varbyname(name, n, a, o);
  if (n == 1 && a.type(1) == 1) return intarg(name, a.ival(1), o);
  if (n == 1 && a.type(1) == 4) return textarg(name, a.txt(1), o);
  if (n == 2) return twoargs(name, a, o);
  if (n == 3 && name == "if" && a.type(1) == 1) choose(a, o);
}

}  // namespace korva
