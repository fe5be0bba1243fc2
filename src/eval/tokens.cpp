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

namespace {

// One split under way: the text up to its last non-blank character and the tables filled.
struct splitter {
  std::string_view text;
  int last;  // 0-based index of the last non-blank character
  tokstr& ts;
  opntab& ot;
  const splmode& md;
  // The character at i, 0 beyond the last non-blank one.
  unsigned char at(int i) const { return i <= last ? text[i] : 0; }
  void token(unsigned char code) { ts.t[++ts.n] = code; }
  // A new operand slot of the given origin, with its token; 0 when the slots are used up.
  int operand(int kind, int ref) {
    if (ot.n >= maxopd) return 0;
    int k = ++ot.n;
    ot.type(k) = 0;
    ot.kind(k) = kind;
    ot.ref(k) = ref;
    ot.elem(k) = false;
    token(opdcode(k));
    return k;
  }
};

// Each reader takes the token that starts at p, advances p past it and returns false when
// the text there is no token.

// A name: a vector variable, a variable of the language, a standard function, or else an
// intrinsic function (with arguments a token of its own, without them an operand).
bool readname(splitter& sp, int& p) {
  int q = p + 1;
  while (q <= sp.last && isnamec(sp.text[q])) ++q;
  std::string_view name = sp.text.substr(p, q - p);
  bool paren = sp.at(q) == '(';
  p = q;
  if (sp.md.vecvar) {
    int j = sp.md.vecvar(sp.md.ctx, name);
    if (j < 0) return false;
    if (j > 0) return sp.operand(okvec, j) != 0;
  }
  if (int iv = ivar(name, vardata::var, vardata::nvar); iv > 0) {
    int k = sp.operand(okvar, iv);
    if (!k) return false;
    sp.ot.elem(k) = paren;
    return true;
  }
  if (unsigned char f = stdfun(name, sp.md.vec)) {
    sp.token(f);
    return true;
  }
  tokstr& ts = sp.ts;
  if (ts.nfn >= maxfn) return false;
  ts.fnam[++ts.nfn] = name;
  if (paren) {
    sp.token(static_cast<unsigned char>(127 + ts.nfn));
    return true;
  }
  return sp.operand(okfun, ts.nfn) != 0;
}

// A dotted operator such as .and., or the logical constants .true. and .false.
bool readdotted(splitter& sp, int& p) {
  std::string_view rest = sp.text.substr(p, sp.last - p + 1);
  const dotword* hit = nullptr;
  for (const dotword& d : dotted)
    if (rest.substr(0, d.len) == d.w) {
      hit = &d;
      break;
    }
  if (!hit) return false;
  p += hit->len;
  if (hit->code > 1) {
    sp.token(hit->code);
    return true;
  }
  int k = sp.operand(okcon, 0);
  if (!k) return false;
  sp.ot.type(k) = 1;
  sp.ot.ival(k) = hit->code;
  return true;
}

// The symbol forms of the relational and logical operators: == != < <= > >= ! && ||.
bool readrelation(splitter& sp, int& p) {
  if (p == sp.last) return false;
  unsigned char c = sp.text[p], nx = sp.at(p + 1);
  unsigned char code = 0;
  int w = 2;
  if (c == '=' && nx == '=') code = '0';
  else if (c == '!' && nx == '=') code = '1';
  else if (c == '<') code = nx == '=' ? '3' : (w = 1, '2');
  else if (c == '>') code = nx == '=' ? '5' : (w = 1, '4');
  else if (c == '!') code = '6', w = 1;
  else if (c == '&' && nx == '&') code = '7';
  else if (c == '|' && nx == '|') code = '8';
  if (!code) return false;
  sp.token(code);
  p += w;
  return true;
}

// A number: digits only make an integer, anything else is read as a real. The number ends
// before a separator, before a sign that follows no exponent letter, and before a dotted
// operator (1.eq.x).
bool readnumber(splitter& sp, int& p) {
  std::string_view text = sp.text;
  int q = p;
  while (q < sp.last) {
    unsigned char nx = text[q + 1];
    if (numend(nx)) break;
    if ((nx == '+' || nx == '-') && !isexpl(text[q])) break;
    if (nx == '.' && q + 3 <= sp.last && islow(text[q + 2]) && islow(text[q + 3])) break;
    ++q;
  }
  std::string_view num = text.substr(p, q - p + 1);
  p = q + 1;
  bool digits = true;
  for (char d : num) digits = digits && isdig(d);
  int k = sp.operand(okcon, 0);
  if (!k) return false;
  opntab& ot = sp.ot;
  if (digits) {
    if (!digint(num, ot.ival(k))) return false;
    ot.type(k) = 1;
  } else {
    if (!rdreal(num, ot.rval(k))) return false;
    ot.type(k) = 2;
  }
  return true;
}

// An arithmetic operator. A sign after an operator folds into it (a - -b is a + b, a * -b
// multiplies by the negated operand); "**" is the power and "//" the concatenation.
bool readarith(splitter& sp, int& p) {
  if (p == sp.last) return false;
  unsigned char c = sp.text[p], nx = sp.at(p + 1);
  if (nx != '+' && nx != '-' && nx != '*' && nx != '/') {
    sp.token(c);
    ++p;
    return true;
  }
  unsigned char n3 = sp.at(p + 2);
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
  if (!code) return false;
  sp.token(code);
  p += w;
  return true;
}

// A text constant in single quotes, a doubled quote standing for one; cut to maxtxt
// characters.
bool readtext(splitter& sp, int& p) {
  int k = sp.operand(okcon, 0);
  if (!k) return false;
  std::string& s = sp.ot.tval(k);
  s.clear();
  int q = p + 1;
  bool closed = false;
  while (q <= sp.last) {
    char d = sp.text[q];
    if (d == '\'') {
      if (sp.at(q + 1) == '\'') {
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
  if (!closed) return false;
  sp.ot.type(k) = 4;
  sp.ot.ival(k) = static_cast<int>(s.size());
  p = q;
  return true;
}

}  // namespace

int spltok(std::string_view text, tokstr& ts, opntab& ot, const splmode& md) {
  ts.n = 0;
  ts.nfn = 0;
  ot.n = 0;
  int last = static_cast<int>(text.size()) - 1;
  while (last >= 0 && static_cast<unsigned char>(text[last]) <= 32) --last;
  splitter sp{text, last, ts, ot, md};
  int p = 0;
  while (p <= last) {
    unsigned char c = text[p];
    if (c <= 32) {
      ++p;
      continue;
    }
    const int fail = -(p + 1);
    if (ts.n >= maxtok) return fail;
    bool ok;
    if (isname1(c)) {
      ok = readname(sp, p);
    } else if (c == '.' && islow(sp.at(p + 1))) {
      ok = readdotted(sp, p);
    } else if (relchr(c)) {
      ok = readrelation(sp, p);
    } else if (isdig(c) || c == '.') {
      ok = readnumber(sp, p);
    } else if (c == '(' || c == ')' || c == ',' || c == ':') {
      sp.token(c);
      ++p;
      ok = true;
    } else if (c == '+' || c == '-' || c == '*' || c == '/') {
      ok = readarith(sp, p);
    } else {
      ok = c == '\'' && !md.vec && readtext(sp, p);
    }
    if (!ok) return fail;
  }
  return 0;
}

}  // namespace korva
