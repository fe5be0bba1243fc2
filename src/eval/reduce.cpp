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
  const int n = ts.n;
  const int* cnt = ts.nshp;
  const int nbrak = cnt['('], nfun = cnt['a'], ncomma = cnt[','], ncolon = cnt[':'];
  shpcnt c(cnt);
  char* shp = ts.bsh;
  auto slot = [&](int k) { return slotof(ts.t[k]); };
  auto step = [&](int kind, int at, int len, int a, int b = 0) {
    st.kind = kind;
    st.at = at;
    st.len = len;
    st.a = a;
    st.b = b;
    st.lo = st.hi = 0;
    st.op = 0;
    st.narg = 0;
    return true;
  };

  if (nbrak) {
    // 1. A complex constant, unless its brackets are those of a call.
    if (ncomma)
      if (int p = find(shp, n, "(A,A)"); p && !(p > 1 && shp[p - 1] == 'a'))
        return step(rdcplx, p, 5, slot(p + 1), slot(p + 3));
    // 2. A list element.
    if (int p = find(shp, n, "A(A)")) return step(rdelem, p, 4, slot(p), slot(p + 2));
    // 3. Substrings.
    if (ncolon) {
      if (int p = find(shp, n, "A(A:A)")) {
        step(rdsubs, p, 6, slot(p));
        st.lo = slot(p + 2);
        st.hi = slot(p + 4);
        return true;
      }
      if (int p = find(shp, n, "A(A:)")) {
        step(rdsubs, p, 5, slot(p));
        st.lo = slot(p + 2);
        return true;
      }
      if (int p = find(shp, n, "A(:A)")) {
        step(rdsubs, p, 5, slot(p));
        st.hi = slot(p + 3);
        return true;
      }
    }
    if (nfun) {
      auto call = [&](int p, int narg) {
        step(rdcall, p, 2 * narg + 2, slot(p + 2));
        st.op = ts.t[p];
        st.narg = narg;
        for (int j = 1; j <= narg; ++j) st.arg[j] = slot(p + 2 * j);
        return true;
      };
      // 4. One argument.
      if (int p = find(shp, n, "a(A)")) return call(p, 1);
      if (ncomma) {
        // 5. Two arguments, for the functions of two arguments and intrinsic functions.
        if (int p = find(shp, n, "a(A,A)"); p && (isintr(ts.t[p]) || isfun2(ts.t[p])))
          return call(p, 2);
        // 6. Two or more arguments, complete: intrinsic functions, max and min.
        if (int p = find(shp, n, "a(A,A")) {
          int narg = 2, q = p + 5;  // q: the token after the last argument
          while (q + 1 <= n && shp[q] == ',' && shp[q + 1] == 'A') {
            if (++narg > maxarg) return false;
            q += 2;
          }
          if (q <= n && shp[q] == ')' && (isintr(ts.t[p]) || isfold(ts.t[p])))
            return call(p, narg);
        }
      }
    }
    // 7. Brackets around a single value.
    if (int p = find(shp, n, "(A)")) return step(rdbrak, p, 3, slot(p + 1));

    // Operators below the deepest bracket level are hidden from the searches.
    std::memcpy(ts.shp + 1, ts.bsh + 1, static_cast<std::size_t>(n) + 1);
    shp = ts.shp;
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
  }

  // 8. Operators.
  auto bin = [&](int p) {
    step(rdbin, p, 3, slot(p), slot(p + 2));
    st.op = ts.t[p + 1];
    return true;
  };
  auto sign = [&](int p) {  // p: position of the sign
    step(rdsign, p, 2, slot(p + 1));
    st.op = ts.t[p];
    return true;
  };
  auto unary = [&](bool all) -> int {
    if (n >= 2 && shp[1] == '+' && shp[2] == 'A') return 1;
    if (nbrak)
      if (int q = find(shp, n, "(+A")) return q + 1;
    if (ncomma)
      if (int q = find(shp, n, ",+A")) return q + 1;
    if (!all) return 0;
    if (c.rel)
      if (int q = find(shp, n, "0+A")) return q + 1;
    if (c.neg)
      if (int q = find(shp, n, "6+A")) return q + 1;
    if (c.log)
      if (int q = find(shp, n, "7+A")) return q + 1;
    return 0;
  };
  if (c.pow)
    if (int p = rfind(shp, n, "A^A")) return bin(p);
  if (c.mul)
    if (int p = find(shp, n, "A*A")) return bin(p);
  if (c.add) {
    if (int p = find(shp, n, "A+A")) {
      if (int q = unary(false)) return sign(q);
      return bin(p);
    }
  }
  if (c.cat)
    if (int p = find(shp, n, "A&A")) return bin(p);
  if (c.add)
    if (int q = unary(true)) return sign(q);
  if (c.rel)
    if (int p = find(shp, n, "A0A")) return bin(p);
  if (c.neg)
    if (int p = find(shp, n, "6A")) return step(rdnot, p, 2, slot(p + 1));
  if (c.log)
    if (int p = find(shp, n, "A7A")) return bin(p);
  return false;
}

}  // namespace korva
