#include "lang/values.h"

#include <charconv>
#include <cmath>

#include "base/msg.h"
#include "base/text.h"
#include "lang/vardata.h"
#include "lang/vars.h"

namespace korva {

namespace {

constexpr int intwid = 15;   // characters of an item read as an integer
constexpr int realwid = 20;  // characters of an item read as a real

// The items of a trimmed text one at a time: commas outside single quotes separate them and
// the last item runs to the end, so "5," holds two items and an empty text none.
struct itemscan {
  std::string_view t;
  std::size_t pos = 0;
  bool done;
  explicit itemscan(std::string_view text) : t(rtrim(text)), done(t.empty()) {}
  bool next(std::string_view& item) {
    if (done) return false;
    bool quoted = false;
    std::size_t i = pos;
    for (; i < t.size(); ++i) {
      if (t[i] == '\'') quoted = !quoted;
      else if (t[i] == ',' && !quoted) break;
    }
    item = t.substr(pos, i - pos);
    if (i >= t.size()) done = true;
    else pos = i + 1;
    return true;
  }
};

int countitems(std::string_view text) {
  itemscan s(text);
  std::string_view it;
  int k = 0;
  while (s.next(it)) ++k;
  return k;
}

// The characters of the first w positions of an item without its blanks, into buf.
std::size_t squeezed(std::string_view item, std::size_t w, char* buf) {
  std::size_t m = 0;
  for (std::size_t i = 0; i < item.size() && i < w; ++i)
    if (item[i] != ' ') buf[m++] = item[i];
  return m;
}

bool isdig(char c) { return c >= '0' && c <= '9'; }

// An optional sign and digits.
bool rdint(std::string_view item, int& value) {
  char buf[intwid];
  std::size_t m = squeezed(item, intwid, buf);
  std::size_t i = 0;
  bool neg = false;
  if (i < m && (buf[i] == '+' || buf[i] == '-')) neg = buf[i++] == '-';
  if (i >= m) return false;
  long long v = 0;
  for (; i < m; ++i) {
    if (!isdig(buf[i])) return false;
    v = v * 10 + (buf[i] - '0');
  }
  if (neg) v = -v;
  if (v < -2147483648LL || v > 2147483647LL) return false;
  value = static_cast<int>(v);
  return true;
}

// An optional sign, digits with an optional decimal point (at least one digit), and an
// optional exponent of E or D with an optional sign and digits.
bool rdreal(std::string_view item, double& value) {
  char buf[realwid + 1];
  std::size_t m = squeezed(item, realwid, buf);
  std::size_t i = 0;
  bool neg = false;
  if (i < m && (buf[i] == '+' || buf[i] == '-')) neg = buf[i++] == '-';
  std::size_t start = i;
  int nd = 0;
  while (i < m && isdig(buf[i])) ++i, ++nd;
  if (i < m && buf[i] == '.') {
    ++i;
    while (i < m && isdig(buf[i])) ++i, ++nd;
  }
  if (nd == 0) return false;
  if (i < m && (buf[i] == 'e' || buf[i] == 'E' || buf[i] == 'd' || buf[i] == 'D')) {
    buf[i++] = 'e';
    if (i < m && (buf[i] == '+' || buf[i] == '-')) ++i;
    int ne = 0;
    while (i < m && isdig(buf[i])) ++i, ++ne;
    if (ne == 0) return false;
  }
  if (i != m) return false;
  double v = 0;
  auto r = std::from_chars(buf + start, buf + m, v, std::chars_format::general);
  if (r.ec != std::errc() || r.ptr != buf + m || !std::isfinite(v)) return false;
  value = neg ? -v : v;
  return true;
}

bool fail() {
  seterr();
  return false;
}

// The list text of n elements, each given by its normal form el(i).
template <class F>
void buildlist(int n, std::string& text, F el) {
  text.clear();
  for (int i = 1; i <= n; ++i) {
    std::string e = el(i);
    std::string_view s = rtrim(e);
    std::size_t add = s.size() + (i > 1 ? 1 : 0);
    if (text.size() + add > static_cast<std::size_t>(vardata::maxval)) break;
    if (i > 1) text += ',';
    text += s;
  }
}

// The list readers share one scheme: every item is read once to check it and count it,
// then stored, so that a failure leaves values and text as they were.
template <class T, class R>
bool readlist(std::string& text, Array<T>& values, int& n, R rd, bool freecount) {
  int lim = n > 0 ? n : 0;
  int k = countitems(text);
  if (lim > 0 && k > lim) return fail();
  if (lim == 0 && freecount && k > maxitm) return fail();
  {
    itemscan s(text);
    std::string_view it;
    T v{};
    while (s.next(it))
      if (!rd(it, v)) return fail();
  }
  int nn = lim > 0 ? lim : k;
  if (nn > 0) alo(values, nn, -1);
  itemscan s(text);
  std::string_view it;
  for (int i = 1; s.next(it); ++i) rd(it, values(i));
  if (lim == 0 && freecount) n = k;
  return true;
}

}  // namespace

// ---- Writers ---------------------------------------------------------------------------

void listi(const Array<int>& values, int n, std::string& text) {
  buildlist(n, text, [&](int i) { return intstr(values(i)); });
}

void listr(const Array<double>& values, int n, std::string& text) {
  buildlist(n, text, [&](int i) { return numstr(values(i), 6); });
}

void lists(const Array<std::string>& texts, int n, std::string& text) {
  buildlist(n, text, [&](int i) { return texts(i); });
}

void impi(std::string_view name, int value) { setvar(name, intstr(value), 0); }

void impr(std::string_view name, double value) { setvar(name, numstr(value, 6), 0); }

void imps(std::string_view name, std::string_view text) { setvar(name, rtrim(text), 0); }

void impim(std::string_view name, const Array<int>& values, int n) {
  std::string t;
  listi(values, n, t);
  setvar(name, t, 0);
}

void imprm(std::string_view name, const Array<double>& values, int n) {
  std::string t;
  listr(values, n, t);
  setvar(name, t, 0);
}

void impsm(std::string_view name, const Array<std::string>& texts, int n) {
  std::string t;
  lists(texts, n, t);
  setvar(name, t, 0);
}

// ---- Readers ---------------------------------------------------------------------------

bool expi(std::string& text, int& value) {
  itemscan s(text);
  std::string_view it, more;
  if (s.next(it)) {
    int v = 0;
    if (s.next(more) || !rdint(it, v)) return fail();
    value = v;
  }
  text = intstr(value);
  return true;
}

bool expr(std::string& text, double& value) {
  itemscan s(text);
  std::string_view it, more;
  if (s.next(it)) {
    double v = 0;
    if (s.next(more) || !rdreal(it, v)) return fail();
    value = v;
  }
  text = numstr(value, 6);
  return true;
}

bool exps(std::string& text, std::string& value) {
  itemscan s(text);
  std::string_view it, more;
  if (s.next(it)) {
    if (s.next(more)) return fail();
    value.assign(rtrim(it));
  }
  text.assign(rtrim(value));
  return true;
}

bool expim(std::string& text, Array<int>& values, int& n) {
  if (!readlist(text, values, n, rdint, true)) return false;
  listi(values, n, text);
  return true;
}

bool exprm(std::string& text, Array<double>& values, int& n) {
  if (!readlist(text, values, n, rdreal, true)) return false;
  listr(values, n, text);
  return true;
}

bool expsm(std::string& text, Array<std::string>& values, int n) {
  auto rd = [](std::string_view it, std::string& v) {
    v.assign(rtrim(it));
    return true;
  };
  int k = n > 0 ? n : countitems(text);
  int nn = n;
  // The items are copied out of text before it is rewritten.
  if (!readlist(text, values, nn, rd, false)) return false;
  lists(values, k, text);
  return true;
}

// ---- Quoted texts ----------------------------------------------------------------------

std::string enquot(std::string_view text) {
  std::string q;
  q.reserve(text.size() + 2);
  q += '\'';
  for (char c : text) {
    if (c == '\'') q += '\'';
    q += c;
  }
  q += '\'';
  return q;
}

std::string unquot(std::string_view text) {
  if (text.size() < 2 || text.front() != '\'' || text.back() != '\'') return std::string(text);
  std::string_view in = text.substr(1, text.size() - 2);
  std::string u;
  u.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    u += in[i];
    if (in[i] == '\'' && i + 1 < in.size() && in[i + 1] == '\'') ++i;
  }
  return u;
}

}  // namespace korva
