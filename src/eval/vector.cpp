// The vector evaluator: splitting and the order of reductions are those of the scalar
// evaluator (tokens.h, reduce.h), the value rules those of rules.h applied to every element.
// Each operator is one loop over the elements of its operands' columns.
#include "eval/vector.h"

#include <algorithm>

#include "base/text.h"
#include "eval/intrin.h"
#include "eval/rules.h"
#include "lang/vardata.h"
#include "lang/vars.h"

namespace korva {

vecwork::vecwork() {
  opnini(ot);
  ialo(args, maxarg, 0);
  ialo2(iw, maxvec, maxopd, 0, 0);
  ralo2(rw, maxvec, maxopd, 0, 0);
  alo2(cw, maxvec, maxopd, 0, 0);
  alo(prog, maxtok, 0);
  // A list text of maxtxt characters has at most maxtxt + 1 elements.
  alo(lstamp, maxtxt + 1, 0);
  lstamp.fill(0);
  ialo(lfirst, maxtxt + 1, 0);
  scr.reserve(maxtxt + 1);
  scr2.reserve(maxtxt + 1);
}

namespace {

// The splitter's question: the number of the vector variable called name, 0 for none, -1
// for one whose type is no number.
int findvec(const void* ctx, std::string_view name) {
  const vecvars& v = *static_cast<const vecvars*>(ctx);
  int j = 0;
  if (v.names) j = ivar(name, *v.names, v.nnames);
  else if (v.nnames >= 1 && rtrim(v.one) == rtrim(name)) j = 1;
  if (j == 0) return 0;
  int t = v.types[j - 1];
  return t >= 1 && t <= 3 ? j : -1;
}

// Loops over the elements. The rule is called with the operator as a constant, so that an
// inline rule of rules.h reduces to its one case; a false return of the rule for any element
// fails the operation.
template <unsigned char Op, class X, class Y, class R, class F>
bool map2(int n, const X* x, const Y* y, R* out, F rule) {
  bool ok = true;
  for (int e = 0; e < n; ++e) ok &= rule(Op, x[e], y[e], out[e]);
  return ok;
}

template <class T, class F>
bool arith(unsigned char op, int n, const T* x, const T* y, T* out, F rule) {
  switch (op) {
    case '+': return map2<'+'>(n, x, y, out, rule);
    case '-': return map2<'-'>(n, x, y, out, rule);
    case '*': return map2<'*'>(n, x, y, out, rule);
    case '/': return map2<'/'>(n, x, y, out, rule);
    case '^': return map2<'^'>(n, x, y, out, rule);
    default: return false;
  }
}

template <class T>
bool relate(unsigned char op, int n, const T* x, const T* y, int* out) {
  auto rule = [](unsigned char o, T a, T b, int& r) {
    r = irel(o, a, b);
    return true;
  };
  switch (op) {
    case '0': return map2<'0'>(n, x, y, out, rule);
    case '1': return map2<'1'>(n, x, y, out, rule);
    case '2': return map2<'2'>(n, x, y, out, rule);
    case '3': return map2<'3'>(n, x, y, out, rule);
    case '4': return map2<'4'>(n, x, y, out, rule);
    case '5': return map2<'5'>(n, x, y, out, rule);
    default: return false;
  }
}

bool logic(unsigned char op, int n, const int* x, const int* y, int* out) {
  auto rule = [](unsigned char o, int a, int b, int& r) {
    r = logop(o, a, b);
    return true;
  };
  switch (op) {
    case '7': return map2<'7'>(n, x, y, out, rule);
    case '8': return map2<'8'>(n, x, y, out, rule);
    case '9': return map2<'9'>(n, x, y, out, rule);
    case '?': return map2<'?'>(n, x, y, out, rule);
    default: return false;
  }
}

template <class T>
void fill(T* out, int n, T v) {
  std::fill(out, out + n, v);
}

// One chunk of count elements of a compiled expression.
class vrun {
 public:
  vrun(vecwork& w, int n, int offset) : w_(w), o_(w.ot), n_(n), off_(offset) {}

  // Step 3: the value of every slot for this chunk, slot by slot.
  bool resolve() {
    for (int k = 1; k <= o_.n; ++k) {
      switch (o_.kind(k)) {
        case okcon:
          setone(k, w_.ctype[k], w_.cival[k], w_.crval[k], cplx());
          break;
        case okvec: {
          const int j = o_.ref(k);
          const vecvars& v = w_.vv;
          const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(j - 1) * v.ldim + off_;
          w_.ty[k] = v.types[j - 1];
          switch (w_.ty[k]) {
            case 1:
              if (!v.ivalues) return false;
              w_.ip[k] = v.ivalues + at;
              break;
            case 2:
              if (!v.rvalues) return false;
              w_.rp[k] = v.rvalues + at;
              break;
            default:
              if (!v.cvalues) return false;
              w_.cp[k] = v.cvalues + at;
              break;
          }
          break;
        }
        case okvar: {
          varuse(o_.ref(k));
          const std::string& def = vardata::vardef(o_.ref(k));
          if (o_.elem(k)) {
            // Only the list-element search takes it.
            std::string_view s = std::string_view(def).substr(0, maxtxt);
            while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
            o_.tval(k).assign(s);
            o_.ival(k) = static_cast<int>(s.size());
            w_.ty[k] = 4;
            break;
          }
          int t = 0;
          varval(def, o_.ival(k), o_.rval(k), o_.cval(k), w_.scr2, t);
          if (t < 1 || t > 3) return false;
          setone(k, t, o_.ival(k), o_.rval(k), o_.cval(k));
          break;
        }
        case okfun: {
          // Called once; every element shares its value.
          o_.type(k) = 0;
          w_.args(1) = k;
          intrin(w_.ts.fnam[o_.ref(k)], w_.args, 0, o_.ival, o_.rval, o_.cval, o_.tval, o_.type);
          const int t = o_.type(k);
          if (t < 1 || t > 3) return false;
          setone(k, t, o_.ival(k), o_.rval(k), o_.cval(k));
          break;
        }
        default: return false;
      }
    }
    return true;
  }

  bool apply(const redstep& st) {
    switch (st.kind) {
      case rdcplx: return cplxc(st.a, st.b);
      case rdelem: return elem(st.a, st.b);
      case rdcall: return call(st);
      case rdbrak: return true;
      case rdbin: return binary(st.op, st.a, st.b);
      case rdsign:
        if (st.op == '-') return negate(st.a);
        return true;
      case rdnot: {
        if (w_.ty[st.a] != 1) return false;
        const int* x = w_.ip[st.a];
        int* out = icol(st.a);
        for (int e = 0; e < n_; ++e) out[e] = x[e] == 0;
        w_.ip[st.a] = out;
        return true;
      }
      default: return false;  // substrings: no texts here
    }
  }

  // Step 5: slot 1 as the requested type req (0 or less: its own type) into the results.
  void deliver(int req, const vecres& res, int& type) {
    const int a = w_.ty[1];
    const int r = req <= 0 ? a : req;
    type = 0;
    if (a < 1 || a > 3 || a > r) return;
    const int e0 = off_;
    switch (r) {
      case 1: {
        if (!res.ires) return;
        const int* x = w_.ip[1];
        std::copy(x, x + n_, res.ires + e0);
        break;
      }
      case 2: {
        if (!res.rres) return;
        double* out = res.rres + e0;
        if (a == 1) {
          const int* x = w_.ip[1];
          for (int e = 0; e < n_; ++e) out[e] = x[e];
        } else {
          const double* x = w_.rp[1];
          std::copy(x, x + n_, out);
        }
        break;
      }
      default: {
        if (!res.cres) return;
        cplx* out = res.cres + e0;
        if (a == 1) {
          const int* x = w_.ip[1];
          for (int e = 0; e < n_; ++e) out[e] = tocplx(x[e]);
        } else if (a == 2) {
          const double* x = w_.rp[1];
          for (int e = 0; e < n_; ++e) out[e] = tocplx(x[e]);
        } else {
          const cplx* x = w_.cp[1];
          std::copy(x, x + n_, out);
        }
        break;
      }
    }
    type = r;
  }

 private:
  int* icol(int k) { return w_.iw.col(k); }
  double* rcol(int k) { return w_.rw.col(k); }
  cplx* ccol(int k) { return w_.cw.col(k); }

  // A value that every element shares.
  void setone(int k, int t, int iv, double rv, cplx cv) {
    w_.ty[k] = t;
    switch (t) {
      case 1: fill(icol(k), n_, iv); w_.ip[k] = icol(k); break;
      case 2: fill(rcol(k), n_, rv); w_.rp[k] = rcol(k); break;
      default: fill(ccol(k), n_, cv); w_.cp[k] = ccol(k); break;
    }
  }

  // Element e of slot k (type t, 1 to 3) into single values.
  void get(int k, int t, int e, int& iv, double& rv, cplx& cv) const {
    switch (t) {
      case 1: iv = w_.ip[k][e]; break;
      case 2: rv = w_.rp[k][e]; break;
      default: cv = w_.cp[k][e]; break;
    }
  }
  void put(int k, int t, int e, int iv, double rv, cplx cv) {
    switch (t) {
      case 1: icol(k)[e] = iv; break;
      case 2: rcol(k)[e] = rv; break;
      default: ccol(k)[e] = cv; break;
    }
  }
  // Slot k now holds its own columns of type t.
  void own(int k, int t) {
    w_.ty[k] = t;
    switch (t) {
      case 1: w_.ip[k] = icol(k); break;
      case 2: w_.rp[k] = rcol(k); break;
      default: w_.cp[k] = ccol(k); break;
    }
  }

  // The operand conversions of the operator rules, into the slot's own column.
  void toreal(int k) {
    if (w_.ty[k] != 1) return;
    const int* x = w_.ip[k];
    double* out = rcol(k);
    for (int e = 0; e < n_; ++e) out[e] = x[e];
    own(k, 2);
  }
  void tocomp(int k) {
    cplx* out = ccol(k);
    if (w_.ty[k] == 1) {
      const int* x = w_.ip[k];
      for (int e = 0; e < n_; ++e) out[e] = tocplx(x[e]);
    } else if (w_.ty[k] == 2) {
      const double* x = w_.rp[k];
      for (int e = 0; e < n_; ++e) out[e] = tocplx(x[e]);
    } else {
      return;
    }
    own(k, 3);
  }

  bool negate(int k) {
    switch (w_.ty[k]) {
      case 1: {
        const int* x = w_.ip[k];
        int* out = icol(k);
        for (int e = 0; e < n_; ++e) out[e] = ineg(x[e]);
        break;
      }
      case 2: {
        const double* x = w_.rp[k];
        double* out = rcol(k);
        for (int e = 0; e < n_; ++e) out[e] = -x[e];
        break;
      }
      case 3: {
        const cplx* x = w_.cp[k];
        cplx* out = ccol(k);
        for (int e = 0; e < n_; ++e) out[e] = -x[e];
        break;
      }
      default: return false;
    }
    own(k, w_.ty[k]);
    return true;
  }

  bool cplxc(int a, int b) {
    const int t = w_.ty[a];
    if (t != w_.ty[b] || (t != 1 && t != 2)) return false;
    cplx* out = ccol(a);
    if (t == 1) {
      const int *x = w_.ip[a], *y = w_.ip[b];
      for (int e = 0; e < n_; ++e) out[e] = cplx(static_cast<float>(x[e]), static_cast<float>(y[e]));
    } else {
      const double *x = w_.rp[a], *y = w_.rp[b];
      for (int e = 0; e < n_; ++e) out[e] = cplx(static_cast<float>(x[e]), static_cast<float>(y[e]));
    }
    own(a, 3);
    return true;
  }

  // v(k): the list text of slot a, the index vector of slot b. Each distinct index is looked
  // up and converted once, in the order of first use; the first element fixes the type.
  bool elem(int a, int b) {
    if (w_.ty[a] != 4 || w_.ty[b] != 1) return false;
    const int* idx = w_.ip[b];
    const int maxk = w_.lstamp.size();
    for (int e = 0; e < n_; ++e)
      if (idx[e] < 1 || idx[e] > maxk) return false;  // beyond maxk no list has an element
    if (++w_.stamp == 0) {
      w_.lstamp.fill(0);
      w_.stamp = 1;
    }
    const std::string_view text = o_.tval(a);
    int rt = 0;
    for (int e = 0; e < n_; ++e) {
      const int k = idx[e];
      if (w_.lstamp(k) == w_.stamp) {
        const int f = w_.lfirst(k);
        int iv = 0;
        double rv = 0.0;
        cplx cv;
        get(a, rt, f, iv, rv, cv);
        put(a, rt, e, iv, rv, cv);
        continue;
      }
      std::string_view s;
      if (!lstelm(text, k, s)) return false;
      w_.scr.assign(s);
      int t = 0, iv = 0;
      double rv = 0.0;
      cplx cv;
      varval(w_.scr, iv, rv, cv, w_.scr2, t);
      if (t < 1 || t > 3 || (rt != 0 && t != rt)) return false;
      if (rt == 0) own(a, t);  // the element columns become the slot's values
      rt = t;
      put(a, t, e, iv, rv, cv);
      w_.lstamp(k) = w_.stamp;
      w_.lfirst(k) = e;
    }
    return true;
  }

  bool call(const redstep& st) {
    const unsigned char f = st.op;
    for (int j = 1; j <= st.narg; ++j)
      if (w_.ty[st.arg[j]] < 1 || w_.ty[st.arg[j]] > 3) return false;  // no texts
    if (isintr(f)) return intr(intrno(f), st);
    const int a = st.arg[1];
    const int t0 = w_.ty[a];
    if (st.narg == 1) {
      int rt = 0;
      for (int e = 0; e < n_; ++e) {
        int t = t0, iv = 0;
        double rv = 0.0;
        cplx cv;
        get(a, t0, e, iv, rv, cv);
        if (!fun1(f, t, iv, rv, cv) || (e > 0 && t != rt)) return false;
        rt = t;
        put(a, t, e, iv, rv, cv);
      }
      own(a, rt);
      return true;
    }
    if (isfold(f)) {  // max, min: one argument after the other into the first
      for (int j = 2; j <= st.narg; ++j) {
        const int b = st.arg[j], tb = w_.ty[b];
        for (int e = 0; e < n_; ++e) {
          int t = t0, iv = 0, i2 = 0;
          double rv = 0.0, r2 = 0.0;
          cplx cv;
          get(a, t0, e, iv, rv, cv);
          get(b, tb, e, i2, r2, cv);
          if (!fold(f, t, iv, rv, tb, i2, r2)) return false;
          put(a, t0, e, iv, rv, cv);
        }
        own(a, t0);
      }
      return true;
    }
    if (st.narg != 2) return false;
    const int b = st.arg[2], tb = w_.ty[b];
    int rt = 0;
    for (int e = 0; e < n_; ++e) {
      int t = t0, iv = 0, i2 = 0;
      double rv = 0.0, r2 = 0.0;
      cplx cv, c2;
      get(a, t0, e, iv, rv, cv);
      get(b, tb, e, i2, r2, c2);
      if (!fun2(f, t, iv, rv, cv, tb, i2, r2) || (e > 0 && t != rt)) return false;
      rt = t;
      put(a, t, e, iv, rv, cv);
    }
    own(a, rt);
    return true;
  }

  // An intrinsic function with arguments: one call per element over the single values of
  // the argument slots; the result goes to element e of the first argument's slot.
  bool intr(int m, const redstep& st) {
    const int s = st.arg[1];
    const int na = st.narg;
    int aty[maxarg + 1];
    for (int j = 1; j <= na; ++j) {
      w_.args(j) = st.arg[j];
      aty[j] = w_.ty[st.arg[j]];
    }
    const std::string_view name = w_.ts.fnam[m];
    int rt = 0;
    for (int e = 0; e < n_; ++e) {
      for (int j = 1; j <= na; ++j) {
        const int k = st.arg[j];
        o_.type(k) = aty[j];
        get(k, aty[j], e, o_.ival(k), o_.rval(k), o_.cval(k));
      }
      intrin(name, w_.args, na, o_.ival, o_.rval, o_.cval, o_.tval, o_.type);
      const int t = o_.type(s);
      // A text, a failure and a type that changes between elements fail.
      if (t < 1 || t > 3 || (e > 0 && t != rt)) return false;
      rt = t;
      put(s, t, e, o_.ival(s), o_.rval(s), o_.cval(s));
    }
    own(s, rt);
    return true;
  }

  bool binary(unsigned char op, int a, int b) {
    if (negop(op) && !negate(b)) return false;
    op = basop(op);
    const opplan pl = oprule(op, w_.ty[a], w_.ty[b]);
    const int n = n_;
    switch (pl.ct) {
      case 1: {
        const int *x = w_.ip[a], *y = w_.ip[b];
        int* out = icol(a);
        bool ok;
        if (isarith(op)) {
          ok = arith(op, n, x, y, out,
                     [](unsigned char o, int p, int q, int& r) { return ioper(o, p, q, r); });
        } else if (isrelop(op)) {
          ok = relate(op, n, x, y, out);
        } else {
          ok = logic(op, n, x, y, out);
        }
        if (!ok) return false;
        break;
      }
      case 2: {
        if (pl.intexp) {  // real ** integer
          const double* x = w_.rp[a];
          const int* y = w_.ip[b];
          double* out = rcol(a);
          for (int e = 0; e < n; ++e) out[e] = rpowi(x[e], y[e]);
          break;
        }
        toreal(a);
        toreal(b);
        const double *x = w_.rp[a], *y = w_.rp[b];
        if (isrelop(op)) {
          if (!relate(op, n, x, y, icol(a))) return false;
        } else if (!arith(op, n, x, y, rcol(a), [](unsigned char o, double p, double q,
                                                   double& r) { return roper(o, p, q, r); })) {
          return false;
        }
        break;
      }
      case 3: {
        if (pl.intexp) {  // complex ** integer
          const cplx* x = w_.cp[a];
          const int* y = w_.ip[b];
          cplx* out = ccol(a);
          bool ok = true;
          for (int e = 0; e < n; ++e) ok &= cpowi(x[e], y[e], out[e]);
          if (!ok) return false;
          break;
        }
        tocomp(a);
        tocomp(b);
        const cplx *x = w_.cp[a], *y = w_.cp[b];
        if (isrelop(op)) {
          auto rule = [](unsigned char o, cplx p, cplx q, int& r) { return crel(o, p, q, r); };
          int* out = icol(a);
          bool ok = op == '0'   ? map2<'0'>(n, x, y, out, rule)
                    : op == '1' ? map2<'1'>(n, x, y, out, rule)
                                : false;
          if (!ok) return false;
        } else if (!arith(op, n, x, y, ccol(a), [](unsigned char o, cplx p, cplx q, cplx& r) {
                     return coper(o, p, q, r);
                   })) {
          return false;
        }
        break;
      }
      default: return false;  // no rule for the types, and every rule of texts
    }
    own(a, pl.rt);
    return true;
  }

  vecwork& w_;
  opntab& o_;
  const int n_;
  const int off_;
};

}  // namespace

bool mevcmp(std::string_view text, const vecvars& vv, vecwork& w, int& type) {
  type = 0;
  if (rtrim(text).empty()) return false;
  w.vv = vv;
  splmode md;
  md.vec = true;
  md.vecvar = findvec;
  md.ctx = &w.vv;
  type = spltok(text, w.ts, w.ot, md);
  if (type != 0) return false;
  for (int k = 1; k <= w.ot.n; ++k) {
    w.ctype[k] = w.ot.type(k);
    w.cival[k] = w.ot.ival(k);
    w.crval[k] = w.ot.rval(k);
  }
  // The reductions depend on the token string alone: found once, replayed per chunk. A
  // token string that no reduction takes fails, after the steps before it have been applied
  // to the values (their intrinsic calls included), as a reduction round by round would.
  redini(w.ts);
  w.nstep = 0;
  w.nored = false;
  while (!(w.ts.n == 1 && isopd(w.ts.t[1]))) {
    redstep& st = w.prog(w.nstep + 1);
    if (!nxtred(w.ts, st)) {
      w.nored = true;
      break;
    }
    ++w.nstep;
    reptok(w.ts, st.at, st.len, opdcode(st.a));
  }
  return true;
}

void mevrun(vecwork& w, int count, int offset, const vecres& res, int& type) {
  const int req = type;
  type = 0;
  if (req > 3 || count < 1 || count > maxvec) return;
  vrun ev(w, count, offset);
  if (!ev.resolve()) return;
  for (int s = 1; s <= w.nstep; ++s)
    if (!ev.apply(w.prog(s))) return;
  if (w.nored) return;
  ev.deliver(req, res, type);
}

void mevaw(std::string_view text, const Array<std::string>& names, int nnames,
           const int* ivalues, const double* rvalues, const cplx* cvalues,
           const Array<int>& types, int ldim, int count, int* iresults, double* rresults,
           cplx* cresults, int& type, vecwork& work, int offset) {
  const int req = type;
  type = 0;
  if (req > 3) return;
  vecuse use(work);
  if (!use.ok()) return;
  vecvars vv;
  vv.names = &names;
  vv.nnames = nnames;
  vv.types = nnames > 0 ? &types(1) : nullptr;
  vv.ivalues = ivalues;
  vv.rvalues = rvalues;
  vv.cvalues = cvalues;
  vv.ldim = ldim;
  if (!mevcmp(text, vv, work, type)) return;
  vecres res{iresults, rresults, cresults};
  type = req;
  mevrun(work, count, offset, res, type);
}

}  // namespace korva
