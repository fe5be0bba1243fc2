#include "eval/tokens.h"

#include <array>
#include <charconv>
#include <climits>

#include "lang/vardata.h"
#include "lang/vars.h"

namespace korva {

namespace {

struct stdent {
  const char* name;
  unsigned char code;
  bool text;  // takes or gives a text: no function of the vector evaluator
};

// Sorted by name for the binary search.
constexpr stdent stdtab[] = {
    {"abs", 'f', false},   {"acos", 't', false},  {"aimag", 'z', false}, {"aint", 'c', false},
    {"anint", 'd', false}, {"asin", 's', false},  {"atan", 'u', false},  {"atan2", 'v', false},
    {"char", '"', true},   {"cmplx", '_', false}, {"conjg", ';', false}, {"cos", 'q', false},
    {"cosh", 'x', false},  {"dim", 'i', false},   {"exp", 'm', false},   {"ichar", '!', true},
    {"index", '%', true},  {"int", 'a', false},   {"len", '$', true},    {"log", 'n', false},
    {"log10", 'o', false}, {"max", 'j', false},   {"min", 'k', false},   {"mod", 'g', false},
    {"nint", 'e', false},  {"real", 'b', false},  {"sign", 'h', false},  {"sin", 'p', false},
    {"sinh", 'w', false},  {"sqrt", 'l', false},  {"tan", 'r', false},   {"tanh", 'y', false},
};
constexpr int nstd = sizeof(stdtab) / sizeof(stdtab[0]);

bool isname1(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isnamec(unsigned char c) { return isname1(c) || (c >= '0' && c <= '9'); }
bool isdig(unsigned char c) { return c >= '0' && c <= '9'; }
bool islow(unsigned char c) { return c >= 'a' && c <= 'z'; }
bool isexpl(unsigned char c) { return c == 'e' || c == 'E' || c == 'd' || c == 'D'; }
constexpr bool inset(unsigned char c, const char* set) {
  for (; *set; ++set)
    if (static_cast<unsigned char>(*set) == c) return true;
  return false;
}
// Character classes of the splitter: 1 ends a number, 2 starts a relational or logical
// symbol.
constexpr std::array<unsigned char, 256> cclass = [] {
  std::array<unsigned char, 256> t{};
  for (int c = 0; c < 256; ++c) {
    if (c <= 32 || inset(static_cast<unsigned char>(c), ")*/,:=!<>|&")) t[c] |= 1;
    if (c != 0 && inset(static_cast<unsigned char>(c), "=!<>|&")) t[c] |= 2;
  }
  return t;
}();
bool numend(unsigned char c) { return cclass[c] & 1; }
bool relchr(unsigned char c) { return cclass[c] & 2; }

// Digits only, any length: the value when it lies within the 32-bit range.
bool digint(std::string_view s, int& v) {
  long long x = 0;
  for (char c : s) {
    x = x * 10 + (c - '0');
    if (x > INT_MAX) return false;
  }
  v = static_cast<int>(x);
  return true;
}

struct dotword {
  const char* w;
  int len;
  unsigned char code;  // 0: .false., 1: .true. (operands)
};
constexpr dotword dotted[] = {
    {".eq.", 4, '0'},   {".ne.", 4, '1'},    {".lt.", 4, '2'},    {".le.", 4, '3'},
    {".gt.", 4, '4'},   {".ge.", 4, '5'},    {".not.", 5, '6'},   {".and.", 5, '7'},
    {".or.", 4, '8'},   {".eqv.", 5, '9'},   {".neqv.", 6, '?'},  {".false.", 7, 0},
    {".true.", 6, 1},
};

}  // namespace

void opnini(opntab& ot) {
  ialo(ot.type, maxopd, 0);
  ialo(ot.ival, maxopd, 0);
  ralo(ot.rval, maxopd, 0);
  alo(ot.cval, maxopd, 0);
  salo(ot.tval, maxopd, 0);
  ialo(ot.kind, maxopd, 0);
  ialo(ot.ref, maxopd, 0);
  lalo(ot.elem, maxopd, 0);
  for (int k = 1; k <= maxopd; ++k) ot.tval(k).reserve(maxtxt + 1);
  ot.n = 0;
}

unsigned char stdfun(std::string_view name, bool vec) {
  int lo = 0, hi = nstd - 1;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    int c = name.compare(stdtab[mid].name);
    if (c < 0) hi = mid - 1;
    else if (c > 0) lo = mid + 1;
    else return vec && stdtab[mid].text ? 0 : stdtab[mid].code;
  }
  return 0;
}

bool rdint(std::string_view s, int& v) {
  std::size_t i = 0, n = s.size();
  while (i < n && static_cast<unsigned char>(s[i]) <= 32) ++i;
  while (n > i && static_cast<unsigned char>(s[n - 1]) <= 32) --n;
  bool neg = false;
  if (i < n && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
  if (i == n) return false;
  long long x = 0;
  for (std::size_t j = i; j < n; ++j) {
    if (!isdig(s[j])) return false;
    x = x * 10 + (s[j] - '0');
    if (x > static_cast<long long>(INT_MAX) + 1) return false;
  }
  if (neg) x = -x;
  if (x > INT_MAX || x < INT_MIN) return false;
  v = static_cast<int>(x);
  return true;
}

bool rdreal(std::string_view s, double& v) {
  std::size_t i = 0, n = s.size();
  while (i < n && static_cast<unsigned char>(s[i]) <= 32) ++i;
  while (n > i && static_cast<unsigned char>(s[n - 1]) <= 32) --n;
  // The number is rebuilt in the form from_chars reads: [-]mantissa[e[-]digits].
  char buf[96];
  std::size_t b = 0;
  auto put = [&](char c) {
    if (b + 1 >= sizeof(buf)) return false;
    buf[b++] = c;
    return true;
  };
  if (i < n && (s[i] == '+' || s[i] == '-')) {
    if (s[i] == '-') put('-');
    ++i;
  }
  int nd = 0;  // mantissa digits
  bool dot = false;
  // Leading zeros carry no value and would only fill the buffer.
  while (i < n && s[i] == '0' && i + 1 < n && isdig(s[i + 1])) {
    ++i;
    ++nd;
  }
  for (; i < n; ++i) {
    char c = s[i];
    if (isdig(c)) {
      ++nd;
      if (!put(c)) return false;
    } else if (c == '.' && !dot) {
      dot = true;
      if (!put('.')) return false;
    } else {
      break;
    }
  }
  if (nd == 0) return false;
  bool negexp = false;
  if (i < n) {
    if (isexpl(s[i])) ++i;
    else if (s[i] != '+' && s[i] != '-') return false;
    if (i < n && (s[i] == '+' || s[i] == '-')) negexp = s[i++] == '-';
    if (i == n) return false;
    if (!put('e') || (negexp && !put('-'))) return false;
    for (; i < n; ++i) {
      if (!isdig(s[i]) || !put(s[i])) return false;
    }
  }
  double x = 0;
  auto r = std::from_chars(buf, buf + b, x);
  if (r.ptr != buf + b) return false;
  if (r.ec == std::errc::result_out_of_range) {
    // Underflow reads as zero; overflow has no value.
    if (!negexp) return false;
    x = buf[0] == '-' ? -0.0 : 0.0;
  } else if (r.ec != std::errc()) {
    return false;
  }
  v = x;
  return true;
}

int spltok(std::string_view text, tokstr& ts, opntab& ot, const splmode& md) {
  ts.n = 0;
  ts.nfn = 0;
  ot.n = 0;
  const int len = static_cast<int>(text.size());
  int last = len - 1;  // 0-based index of the last non-blank character
  while (last >= 0 && static_cast<unsigned char>(text[last]) <= 32) --last;
  auto at = [&](int i) -> unsigned char { return i <= last ? text[i] : 0; };
  auto newopd = [&](int kind, int ref) -> int {
    if (ot.n >= maxopd) return 0;
    int k = ++ot.n;
    ot.type(k) = 0;
    ot.kind(k) = kind;
    ot.ref(k) = ref;
    ot.elem(k) = false;
    ts.t[++ts.n] = opdcode(k);
    return k;
  };
  int p = 0;
  while (p <= last) {
    unsigned char c = text[p];
    if (c <= 32) {
      ++p;
      continue;
    }
    const int fail = -(p + 1);
    if (ts.n >= maxtok) return fail;

    if (isname1(c)) {
      int q = p + 1;
      while (q <= last && isnamec(text[q])) ++q;
      std::string_view name = text.substr(p, q - p);
      bool paren = at(q) == '(';
      if (md.vecvar) {
        int j = md.vecvar(md.ctx, name);
        if (j < 0) return fail;
        if (j > 0) {
          if (!newopd(okvec, j)) return fail;
          p = q;
          continue;
        }
      }
      int iv = ivar(name, vardata::var, vardata::nvar);
      if (iv > 0) {
        int k = newopd(okvar, iv);
        if (!k) return fail;
        ot.elem(k) = paren;
      } else if (unsigned char f = stdfun(name, md.vec)) {
        ts.t[++ts.n] = f;
      } else {
        if (ts.nfn >= maxfn) return fail;
        ts.fnam[++ts.nfn] = name;
        if (paren) ts.t[++ts.n] = static_cast<unsigned char>(127 + ts.nfn);
        else if (!newopd(okfun, ts.nfn)) return fail;
      }
      p = q;
      continue;
    }

    if (c == '.' && islow(at(p + 1))) {
      std::string_view rest = text.substr(p, last - p + 1);
      const dotword* hit = nullptr;
      for (const dotword& d : dotted)
        if (rest.substr(0, d.len) == d.w) {
          hit = &d;
          break;
        }
      if (!hit) return fail;
      if (hit->code > 1) {
        ts.t[++ts.n] = hit->code;
      } else {
        int k = newopd(okcon, 0);
        if (!k) return fail;
        ot.type(k) = 1;
        ot.ival(k) = hit->code;
      }
      p += hit->len;
      continue;
    }

    if (relchr(c)) {
      if (p == last) return fail;
      unsigned char nx = at(p + 1);
      unsigned char code = 0;
      int w = 2;
      if (c == '=' && nx == '=') code = '0';
      else if (c == '!' && nx == '=') code = '1';
      else if (c == '<') code = nx == '=' ? '3' : (w = 1, '2');
      else if (c == '>') code = nx == '=' ? '5' : (w = 1, '4');
      else if (c == '!') code = '6', w = 1;
      else if (c == '&' && nx == '&') code = '7';
      else if (c == '|' && nx == '|') code = '8';
      if (!code) return fail;
      ts.t[++ts.n] = code;
      p += w;
      continue;
    }

    if (isdig(c) || c == '.') {
      int q = p;
      while (q < last) {
        unsigned char nx = text[q + 1];
        if (numend(nx)) break;
        if ((nx == '+' || nx == '-') && !isexpl(text[q])) break;
        if (nx == '.' && q + 3 <= last && islow(text[q + 2]) && islow(text[q + 3])) break;
        ++q;
      }
      std::string_view num = text.substr(p, q - p + 1);
      bool digits = true;
      for (char d : num) digits = digits && isdig(d);
      int k = newopd(okcon, 0);
      if (!k) return fail;
      if (digits) {
        if (!digint(num, ot.ival(k))) return fail;
        ot.type(k) = 1;
      } else {
        if (!rdreal(num, ot.rval(k))) return fail;
        ot.type(k) = 2;
      }
      p = q + 1;
      continue;
    }

    if (c == '(' || c == ')' || c == ',' || c == ':') {
      ts.t[++ts.n] = c;
      ++p;
      continue;
    }

    if (c == '+' || c == '-' || c == '*' || c == '/') {
      if (p == last) return fail;
      unsigned char nx = at(p + 1);
      if (nx == '+' || nx == '-' || nx == '*' || nx == '/') {
        unsigned char n3 = at(p + 2);
        unsigned char code = 0;
        int w = 2;
        if (c == '+' && nx == '+') code = '+';
        else if (c == '+' && nx == '-') code = '-';
        else if (c == '-' && nx == '+') code = '-';
        else if (c == '-' && nx == '-') code = '+';
        else if (c == '*' && nx == '+') code = '*';
        else if (c == '*' && nx == '-') code = '~';
        else if (c == '/' && nx == '+') code = '/';
        else if (c == '/' && nx == '-') code = '|';
        else if (c == '*' && nx == '*' && n3 == '+') code = '^', w = 3;
        else if (c == '*' && nx == '*' && n3 == '-') code = '#', w = 3;
        else if (c == '*' && nx == '*') code = '^';
        else if (c == '/' && nx == '/') code = '&';
        if (!code) return fail;
        ts.t[++ts.n] = code;
        p += w;
      } else {
        ts.t[++ts.n] = c;
        ++p;
      }
      continue;
    }

    if (c == '\'' && !md.vec) {
      int k = newopd(okcon, 0);
      if (!k) return fail;
      std::string& s = ot.tval(k);
      s.clear();
      int q = p + 1;
      bool closed = false;
      while (q <= last) {
        char d = text[q];
        if (d == '\'') {
          if (at(q + 1) == '\'') {
            if (s.size() < static_cast<std::size_t>(maxtxt)) s.push_back('\'');
            q += 2;
            continue;
          }
          closed = true;
          ++q;
          break;
        }
        if (s.size() < static_cast<std::size_t>(maxtxt)) s.push_back(d);
        ++q;
      }
      if (!closed) return fail;
      ot.type(k) = 4;
      ot.ival(k) = static_cast<int>(s.size());
      p = q;
      continue;
    }

    return fail;
  }
  return 0;
}

}  // namespace korva
