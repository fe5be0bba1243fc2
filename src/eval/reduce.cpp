#include "eval/reduce.h"

#include <array>
#include <cstring>

#include "eval/rules.h"

namespace korva {

namespace {

// Shape of every token code: "A" operand, "a" function, the precedence class of an
// operator ("^", "*", "+", "&", "0", "6", "7"), punctuation itself.
constexpr std::array<char, 256> shapes = [] {
  std::array<char, 256> s{};
  for (int c = 0; c < 256; ++c) s[c] = 'a';
  for (int c = 'A'; c <= 'Z'; ++c) s[c] = 'A';
  for (const char* p = "(),:"; *p; ++p) s[static_cast<unsigned char>(*p)] = *p;
  s['^'] = s['#'] = '^';
  s['*'] = s['~'] = s['/'] = s['|'] = '*';
  s['+'] = s['-'] = '+';
  s['&'] = '&';
  for (int c = '0'; c <= '5'; ++c) s[c] = '0';
  s['6'] = '6';
  s['7'] = s['8'] = s['9'] = s['?'] = '7';
  return s;
}();

constexpr char hidden = ' ';

// Leftmost (or rightmost) 1-based position of a pattern in shp[1..n], 0 when absent.
// Expressions are short: a plain scan beats a library search started per pattern.
template <std::size_t L>
int find(const char* shp, int n, const char (&pat)[L]) {
  constexpr int m = static_cast<int>(L) - 1;
  for (int k = 1; k + m - 1 <= n; ++k) {
    if (shp[k] != pat[0]) continue;
    int j = 1;
    while (j < m && shp[k + j] == pat[j]) ++j;
    if (j == m) return k;
  }
  return 0;
}
template <std::size_t L>
int rfind(const char* shp, int n, const char (&pat)[L]) {
  constexpr int m = static_cast<int>(L) - 1;
  for (int k = n - m + 1; k >= 1; --k) {
    int j = 0;
    while (j < m && shp[k + j] == pat[j]) ++j;
    if (j == m) return k;
  }
  return 0;
}

// Numbers of the operator classes among the visible tokens.
struct shpcnt {
  int pow, mul, add, cat, rel, neg, log;
  explicit shpcnt(const int* n)
      : pow(n['^']), mul(n['*']), add(n['+']), cat(n['&']), rel(n['0']), neg(n['6']),
        log(n['7']) {}
  void hide(char s) {
    switch (s) {
      case '^': --pow; break;
      case '*': --mul; break;
      case '+': --add; break;
      case '&': --cat; break;
      case '0': --rel; break;
      case '6': --neg; break;
      case '7': --log; break;
      default: break;
    }
  }
};

enum class match { found, none, failed };

int slot(const tokstr& ts, int k) { return slotof(ts.t[k]); }

// Describes the reduction of tokens at..at+len-1 to the slot a.
match found(redstep& st, int kind, int at, int len, int a, int b = 0) {
  st.kind = kind;
  st.at = at;
  st.len = len;
  st.a = a;
  st.b = b;
  st.lo = st.hi = 0;
  st.op = 0;
  st.narg = 0;
  return match::found;
}

// A complete call of function p with narg arguments.
match call(const tokstr& ts, int p, int narg, redstep& st) {
  found(st, rdcall, p, 2 * narg + 2, slot(ts, p + 2));
  st.op = ts.t[p];
  st.narg = narg;
  for (int j = 1; j <= narg; ++j) st.arg[j] = slot(ts, p + 2 * j);
  return match::found;
}

// Calls: one argument; two, for the functions of two arguments and the intrinsic functions;
// two or more for the intrinsic functions, max and min. Fails on more than maxarg arguments.
match callforms(const tokstr& ts, redstep& st) {
  const int n = ts.n;
  const char* shp = ts.bsh;
  if (int p = find(shp, n, "a(A)")) return call(ts, p, 1, st);
  if (!ts.nshp[',']) return match::none;
  if (int p = find(shp, n, "a(A,A)"); p && (isintr(ts.t[p]) || isfun2(ts.t[p])))
    return call(ts, p, 2, st);
  if (int p = find(shp, n, "a(A,A")) {
    int narg = 2, q = p + 5;  // q: the token after the last argument
    while (q + 1 <= n && shp[q] == ',' && shp[q + 1] == 'A') {
      if (++narg > maxarg) return match::failed;
      q += 2;
    }
    if (q <= n && shp[q] == ')' && (isintr(ts.t[p]) || isfold(ts.t[p])))
      return call(ts, p, narg, st);
  }
  return match::none;
}

// The forms made with brackets, in their order: a complex constant (unless its brackets are
// those of a call), a list element, substrings, calls, and brackets around a single value.
match bracketforms(const tokstr& ts, redstep& st) {
  const int n = ts.n;
  const char* shp = ts.bsh;
  if (ts.nshp[','])
    if (int p = find(shp, n, "(A,A)"); p && !(p > 1 && shp[p - 1] == 'a'))
      return found(st, rdcplx, p, 5, slot(ts, p + 1), slot(ts, p + 3));
  if (int p = find(shp, n, "A(A)")) return found(st, rdelem, p, 4, slot(ts, p), slot(ts, p + 2));
  if (ts.nshp[':']) {
    if (int p = find(shp, n, "A(A:A)")) {
      found(st, rdsubs, p, 6, slot(ts, p));
      st.lo = slot(ts, p + 2);
      st.hi = slot(ts, p + 4);
      return match::found;
    }
    if (int p = find(shp, n, "A(A:)")) {
      found(st, rdsubs, p, 5, slot(ts, p));
      st.lo = slot(ts, p + 2);
      return match::found;
    }
    if (int p = find(shp, n, "A(:A)")) {
      found(st, rdsubs, p, 5, slot(ts, p));
      st.hi = slot(ts, p + 3);
      return match::found;
    }
  }
  if (ts.nshp['a'])
    if (match m = callforms(ts, st); m != match::none) return m;
  if (int p = find(shp, n, "(A)")) return found(st, rdbrak, p, 3, slot(ts, p + 1));
  return match::none;
}

// The shape with the operators outside the deepest brackets hidden (and uncounted in c), so
// that the operators inside them are reduced first.
const char* hideoutside(tokstr& ts, shpcnt& c) {
  const int n = ts.n;
  std::memcpy(ts.shp + 1, ts.bsh + 1, static_cast<std::size_t>(n) + 1);
  char* shp = ts.shp;
  int depth = 0, maxd = 0;
  for (int k = 1; k <= n; ++k) {
    if (shp[k] == '(') {
      if (++depth > maxd) maxd = depth;
    } else if (shp[k] == ')') {
      --depth;
    }
    ts.dep[k] = depth;
  }
  for (int k = 1; k <= n; ++k) {
    char s = shp[k];
    if (ts.dep[k] < maxd && s != 'A' && s != 'a' && s != '(' && s != ')' && s != ',' &&
        s != ':') {
      c.hide(s);
      shp[k] = hidden;
    }
  }
  return shp;
}

// Position of a unary sign: at the start, after "(" or ","; with all also after a relation,
// .not. or a logical operator. 0 when there is none.
int unarysign(const tokstr& ts, const char* shp, const shpcnt& c, bool all) {
  const int n = ts.n;
  if (n >= 2 && shp[1] == '+' && shp[2] == 'A') return 1;
  if (ts.nshp['('])
    if (int q = find(shp, n, "(+A")) return q + 1;
  if (ts.nshp[','])
    if (int q = find(shp, n, ",+A")) return q + 1;
  if (!all) return 0;
  if (c.rel)
    if (int q = find(shp, n, "0+A")) return q + 1;
  if (c.neg)
    if (int q = find(shp, n, "6+A")) return q + 1;
  if (c.log)
    if (int q = find(shp, n, "7+A")) return q + 1;
  return 0;
}

match binary(const tokstr& ts, int p, redstep& st) {
  found(st, rdbin, p, 3, slot(ts, p), slot(ts, p + 2));
  st.op = ts.t[p + 1];
  return match::found;
}

match sign(const tokstr& ts, int p, redstep& st) {  // p: position of the sign
  found(st, rdsign, p, 2, slot(ts, p + 1));
  st.op = ts.t[p];
  return match::found;
}

// The operators by precedence: powers from the right, then from the left products, sums (a
// sign that can only be unary goes before a sum), concatenations, the remaining signs,
// relations, .not. and the logical operators.
match operators(const tokstr& ts, const char* shp, const shpcnt& c, redstep& st) {
  const int n = ts.n;
  if (c.pow)
    if (int p = rfind(shp, n, "A^A")) return binary(ts, p, st);
  if (c.mul)
    if (int p = find(shp, n, "A*A")) return binary(ts, p, st);
  if (c.add)
    if (int p = find(shp, n, "A+A")) {
      if (int q = unarysign(ts, shp, c, false)) return sign(ts, q, st);
      return binary(ts, p, st);
    }
  if (c.cat)
    if (int p = find(shp, n, "A&A")) return binary(ts, p, st);
  if (c.add)
    if (int q = unarysign(ts, shp, c, true)) return sign(ts, q, st);
  if (c.rel)
    if (int p = find(shp, n, "A0A")) return binary(ts, p, st);
  if (c.neg)
    if (int p = find(shp, n, "6A")) return found(st, rdnot, p, 2, slot(ts, p + 1));
  if (c.log)
    if (int p = find(shp, n, "A7A")) return binary(ts, p, st);
  return match::none;
}

}  // namespace

void redini(tokstr& ts) {
  for (const char* p = "Aa(),:^*+&067"; *p; ++p) ts.nshp[static_cast<unsigned char>(*p)] = 0;
  for (int k = 1; k <= ts.n; ++k) {
    char s = shapes[ts.t[k]];
    ts.bsh[k] = s;
    ++ts.nshp[static_cast<unsigned char>(s)];
  }
  ts.bsh[ts.n + 1] = 0;
}

void reptok(tokstr& ts, int at, int len, unsigned char code) {
  for (int k = at; k < at + len; ++k) --ts.nshp[static_cast<unsigned char>(ts.bsh[k])];
  ts.t[at] = code;
  ts.bsh[at] = shapes[code];
  ++ts.nshp[static_cast<unsigned char>(ts.bsh[at])];
  if (len > 1) {
    std::size_t m = static_cast<std::size_t>(ts.n - (at + len) + 1);
    std::memmove(ts.t + at + 1, ts.t + at + len, m);
    std::memmove(ts.bsh + at + 1, ts.bsh + at + len, m + 1);  // with the terminator
    ts.n -= len - 1;
  }
}

bool nxtred(tokstr& ts, redstep& st) {
  shpcnt c(ts.nshp);
  const char* shp = ts.bsh;
  if (ts.nshp['(']) {
    match m = bracketforms(ts, st);
    if (m != match::none) return m == match::found;
    shp = hideoutside(ts, c);
  }
  return operators(ts, shp, c, st) == match::found;
}

}  // namespace korva
