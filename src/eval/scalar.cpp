// The scalar evaluator: one expression into one value, and its typed entry points.
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/array.h"
#include "eval/eval.h"
#include "eval/intrin.h"
#include "eval/reduce.h"
#include "eval/rules.h"
#include "eval/tokens.h"
#include "lang/vardata.h"
#include "lang/vars.h"

namespace korva {

namespace {

// Working storage of one evaluation. An evaluation started from inside another (a system
// function evaluating a selection) takes the next entry of the pool, so that the outer
// evaluation's tokens and operands stay intact; entries are kept for reuse, with their
// texts reserved, so that an evaluation allocates nothing.
struct evwork {
  tokstr ts;
  opntab ot;
  Array<int> args{"args"};
  std::string scr;
  evwork() {
    opnini(ot);
    ialo(args, maxarg, 0);
    scr.reserve(maxtxt + 1);
  }
};

std::vector<std::unique_ptr<evwork>> pool;
int depth = 0;

// Takes the pool entry of the current nesting depth for the lifetime of one evaluation.
class nest {
 public:
  nest() {
    if (static_cast<std::size_t>(depth) == pool.size()) pool.push_back(std::make_unique<evwork>());
    w_ = pool[depth++].get();
  }
  ~nest() { --depth; }
  nest(const nest&) = delete;
  nest& operator=(const nest&) = delete;
  evwork& w() { return *w_; }

 private:
  evwork* w_;
};

bool isdigits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return !s.empty();
}

class scalar {
 public:
  explicit scalar(evwork& w) : w_(w), o_(w.ot) {}

  // Resolves variables and intrinsic functions without arguments, slot by slot.
  bool resolve() {
    for (int k = 1; k <= o_.n; ++k) {
      if (o_.kind(k) == okfun) {
        w_.args(1) = k;
        if (!callin(o_.ref(k), 0)) return false;
      } else if (o_.kind(k) == okvar) {
        varuse(o_.ref(k));
        const std::string& def = vardata::vardef(o_.ref(k));
        if (int j = earlier(k)) {
          copyslot(j, k);
        } else if (o_.elem(k)) {
          std::string_view s = std::string_view(def).substr(0, maxtxt);
          while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
          o_.tval(k).assign(s);
          o_.ival(k) = static_cast<int>(s.size());
          o_.type(k) = 4;
        } else {
          varval(def, o_.ival(k), o_.rval(k), o_.cval(k), o_.tval(k), o_.type(k));
        }
      }
      if (o_.type(k) < 1 || o_.type(k) > 4) return false;
    }
    return true;
  }

  // An earlier slot holding the value of the same variable without an element selector (the
  // variable store does not change while an expression is resolved), or 0.
  int earlier(int k) const {
    if (o_.elem(k)) return 0;
    for (int j = 1; j < k; ++j)
      if (o_.kind(j) == okvar && o_.ref(j) == o_.ref(k) && !o_.elem(j)) return j;
    return 0;
  }
  void copyslot(int j, int k) {
    o_.type(k) = o_.type(j);
    o_.ival(k) = o_.ival(j);
    o_.rval(k) = o_.rval(j);
    o_.cval(k) = o_.cval(j);
    if (o_.type(j) == 4) o_.tval(k).assign(o_.tval(j));
  }

  bool apply(const redstep& st) {
    switch (st.kind) {
      case rdcplx: return cplxc(st.a, st.b);
      case rdelem: return elem(st.a, st.b);
      case rdsubs: return subs(st.a, st.lo, st.hi);
      case rdcall: return call(st);
      case rdbrak: return true;
      case rdbin: return binary(st.op, st.a, st.b);
      case rdsign:
        if (st.op == '-') return negate(st.a);
        return true;
      case rdnot:
        if (o_.type(st.a) != 1) return false;
        o_.ival(st.a) = o_.ival(st.a) == 0;
        return true;
      default: return false;
    }
  }

 private:
  double real(int k) const { return o_.type(k) == 1 ? o_.ival(k) : o_.rval(k); }
  cplx comp(int k) const {
    return o_.type(k) == 1 ? tocplx(o_.ival(k)) : o_.type(k) == 2 ? tocplx(o_.rval(k)) : o_.cval(k);
  }
  std::string_view text(int k) const { return o_.tval(k); }

  // A text delivered by a function: exactly its length of characters, within a value.
  void fixtxt(int k) {
    int l = std::clamp(o_.ival(k), 0, maxtxt);
    o_.tval(k).resize(static_cast<std::size_t>(l), ' ');
    o_.ival(k) = l;
  }

  // Intrinsic function m over the slots in args(1..n).
  bool callin(int m, int n) {
    intrin(w_.ts.fnam[m], w_.args, n, o_.ival, o_.rval, o_.cval, o_.tval, o_.type);
    int s = w_.args(1), t = o_.type(s);
    if (t < 1 || t > 4) return false;
    if (t == 4) fixtxt(s);
    return true;
  }

  bool negate(int k) {
    switch (o_.type(k)) {
      case 1: o_.ival(k) = ineg(o_.ival(k)); return true;
      case 2: o_.rval(k) = -o_.rval(k); return true;
      case 3: o_.cval(k) = -o_.cval(k); return true;
      default: return false;
    }
  }

  bool cplxc(int a, int b) {
    int t = o_.type(a);
    if (t != o_.type(b) || (t != 1 && t != 2)) return false;
    o_.cval(a) = cplx(static_cast<float>(real(a)), static_cast<float>(real(b)));
    o_.type(a) = 3;
    return true;
  }

  bool elem(int a, int b) {
    if (o_.type(a) != 4 || o_.type(b) != 1) return false;
    std::string_view e;
    if (!lstelm(text(a), o_.ival(b), e)) return false;
    w_.scr.assign(e);
    varval(w_.scr, o_.ival(a), o_.rval(a), o_.cval(a), o_.tval(a), o_.type(a));
    return o_.type(a) >= 1 && o_.type(a) <= 4;
  }

  bool subs(int a, int lo, int hi) {
    if (o_.type(a) != 4 || !unquo(text(a), w_.scr)) return false;
    const int n = static_cast<int>(w_.scr.size());
    int i = 1, j = n;
    if (lo) {
      if (o_.type(lo) != 1) return false;
      i = o_.ival(lo);
    }
    if (hi) {
      if (o_.type(hi) != 1) return false;
      j = o_.ival(hi);
    }
    // An upper bound below the lower gives an empty text, wherever the bounds lie (so a
    // start past the end with the default end is empty); other bounds outside the text fail.
    std::string_view s;
    if (j >= i) {
      if (i < 1 || j > n) return false;
      s = std::string_view(w_.scr).substr(i - 1, j - i + 1);
    }
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    o_.tval(a).assign(s);
    o_.ival(a) = static_cast<int>(s.size());
    return true;
  }

  bool call(const redstep& st) {
    const int a = st.arg[1];
    const unsigned char f = st.op;
    if (isintr(f)) {
      for (int j = 1; j <= st.narg; ++j) w_.args(j) = st.arg[j];
      return callin(intrno(f), st.narg);
    }
    int& t = o_.type(a);
    if (st.narg == 1) {
      switch (f) {
        case '"':  // char
          if (t != 1) return false;
          o_.tval(a).assign(1, static_cast<char>(o_.ival(a) & 255));
          o_.ival(a) = 1;
          t = 4;
          return true;
        case '!':  // ichar
          if (t != 4 || o_.ival(a) != 1) return false;
          o_.ival(a) = static_cast<unsigned char>(o_.tval(a)[0]);
          t = 1;
          return true;
        case '$':  // len: the length is the text's integer value
          if (t != 4) return false;
          t = 1;
          return true;
        default: return fun1(f, t, o_.ival(a), o_.rval(a), o_.cval(a));
      }
    }
    if (isfold(f)) {
      for (int j = 2; j <= st.narg; ++j) {
        int b = st.arg[j];
        if (!fold(f, t, o_.ival(a), o_.rval(a), o_.type(b), o_.ival(b), o_.rval(b))) return false;
      }
      return true;
    }
    if (st.narg != 2) return false;
    const int b = st.arg[2];
    if (f == '%') {  // index
      if (t != 4 || o_.type(b) != 4) return false;
      std::size_t p = text(a).find(text(b));
      o_.ival(a) = p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
      t = 1;
      return true;
    }
    return fun2(f, t, o_.ival(a), o_.rval(a), o_.cval(a), o_.type(b), o_.ival(b), o_.rval(b));
  }

  bool binary(unsigned char op, int a, int b) {
    if (negop(op) && o_.type(b) != 4) negate(b);
    op = basop(op);
    const opplan pl = oprule(op, o_.type(a), o_.type(b));
    switch (pl.ct) {
      case 0: return false;
      case 1:
        if (isarith(op)) {
          if (!iarith(op, o_.ival(a), o_.ival(b), o_.ival(a))) return false;
        } else if (isrelop(op)) {
          o_.ival(a) = irel(op, o_.ival(a), o_.ival(b));
        } else {
          o_.ival(a) = logop(op, o_.ival(a), o_.ival(b));
        }
        break;
      case 2:
        if (isrelop(op)) {
          o_.ival(a) = irel(op, real(a), real(b));
        } else if (pl.intexp) {
          o_.rval(a) = rpowi(o_.rval(a), o_.ival(b));
        } else {
          double r;
          if (!rarith(op, real(a), real(b), r)) return false;
          o_.rval(a) = r;
        }
        break;
      case 3:
        if (isrelop(op)) {
          if (!crel(op, comp(a), comp(b), o_.ival(a))) return false;
        } else if (pl.intexp) {
          if (!cpowi(o_.cval(a), o_.ival(b), o_.cval(a))) return false;
        } else {
          cplx r;
          if (!carith(op, comp(a), comp(b), r)) return false;
          o_.cval(a) = r;
        }
        break;
      case 4:
        if (isrelop(op)) {
          o_.ival(a) = trel(op, text(a), text(b));
        } else {  // concatenation, within the length of a value
          std::string& s = o_.tval(a);
          std::size_t room = maxtxt - std::min<std::size_t>(s.size(), maxtxt);
          s.append(o_.tval(b), 0, std::min(room, o_.tval(b).size()));
          o_.ival(a) = static_cast<int>(s.size());
        }
        break;
    }
    o_.type(a) = pl.rt;
    return true;
  }

  evwork& w_;
  opntab& o_;
};

// Step 6 of the evaluation: the value of slot 1 as the requested type req.
void deliver(const opntab& o, int req, int& ivalue, double& rvalue, cplx& cvalue,
             std::string& tvalue, int& type) {
  const int a = o.type(1);
  if (req <= 0 || req == a) {
    switch (a) {
      case 1: ivalue = o.ival(1); break;
      case 2: rvalue = o.rval(1); break;
      case 3: cvalue = o.cval(1); break;
      case 4:
        tvalue.assign(o.tval(1));
        ivalue = o.ival(1);
        break;
    }
    type = a;
    return;
  }
  if (a > req || req == 4) {
    type = 0;
    return;
  }
  if (req == 2) rvalue = o.ival(1);
  else cvalue = a == 1 ? tocplx(o.ival(1)) : tocplx(o.rval(1));
  type = req;
}

}  // namespace

void eva(std::string_view text, int& ivalue, double& rvalue, cplx& cvalue, std::string& tvalue,
         int& type) {
  const int req = type;
  type = 0;
  if (req > 4) return;
  std::size_t first = 0, end = text.size();
  while (first < end && static_cast<unsigned char>(text[first]) <= 32) ++first;
  while (end > first && static_cast<unsigned char>(text[end - 1]) <= 32) --end;
  if (first == end) return;

  // An integer literal alone: the general path gives the same, at a fraction of the cost.
  if (std::string_view lit = text.substr(first, end - first); isdigits(lit)) {
    long long x = 0;
    for (char c : lit) {
      x = x * 10 + (c - '0');
      if (x > 2147483647LL) {
        type = -static_cast<int>(first + 1);
        return;
      }
    }
    if (req <= 1) ivalue = static_cast<int>(x);
    else if (req == 2) rvalue = static_cast<double>(x);
    else if (req == 3) cvalue = tocplx(static_cast<double>(x));
    type = req == 4 ? 0 : std::max(req, 1);
    return;
  }

  nest g;
  evwork& w = g.w();
  type = spltok(text, w.ts, w.ot, splmode{});
  if (type != 0) return;
  scalar ev(w);
  if (!ev.resolve()) return;
  redini(w.ts);
  redstep st;
  while (!(w.ts.n == 1 && isopd(w.ts.t[1]))) {
    if (!nxtred(w.ts, st) || !ev.apply(st)) return;
    reptok(w.ts, st.at, st.len, opdcode(st.a));
  }
  deliver(w.ot, req, ivalue, rvalue, cvalue, tvalue, type);
}

namespace {
// One evaluation of the requested type; err 0 when that type was delivered, -1 otherwise.
struct typed {
  int iv = 0;
  double rv = 0;
  cplx cv;
  std::string tv;
  typed(std::string_view text, int req, int& err, std::string* text_out = nullptr) {
    int type = req;
    eva(text, iv, rv, cv, text_out ? *text_out : tv, type);
    err = type == req ? 0 : -1;
  }
};
}  // namespace

int ieva(std::string_view text, int& err) { return typed(text, 1, err).iv; }

double reva(std::string_view text, int& err) { return typed(text, 2, err).rv; }

cplx ceva(std::string_view text, int& err) { return typed(text, 3, err).cv; }

void seva(std::string_view text, std::string& value, int& err) { typed(text, 4, err, &value); }

bool leva(std::string_view text, int& err) { return typed(text, 1, err).iv != 0 && err == 0; }

}  // namespace korva
