// Variable and expression substitution in statements: "$" and "%" references resolved from
// right to left, braced expressions, calls, and element, substring and format selectors.
#include <cmath>

#include "base/limits.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "base/printarg.h"
#include "base/text.h"
#include "eval/eval.h"
#include "lang/values.h"
#include "lang/vantel_int.h"
#include "lang/vardata.h"
#include "lang/vars.h"

namespace korva {

namespace {

// A statement cannot take more substitutions than this; a value that refers to itself
// would otherwise be substituted for ever.
constexpr int maxrounds = 2000;

bool namechar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The general numeric form 1PG20.6 without its surrounding blanks.
std::string gform(double v) { return std::string(rtrim(ltrim(fmtg(v, 20, 6, 0, 1)))); }

// End (index of the closing parenthesis) of a parenthesised text starting at open, with
// nested parentheses counted and quoted text skipped; npos when it is not closed.
std::size_t closing(const std::string& s, std::size_t open) {
  int depth = 0;
  bool q = false;
  for (std::size_t i = open; i < s.size(); ++i) {
    char c = s[i];
    if (c == '\'') q = !q;
    if (q) continue;
    if (c == '(') ++depth;
    if (c == ')' && --depth == 0) return i;
  }
  return std::string::npos;
}

// Value of an expression as substitution writes it; false when it has none.
bool exprvalue(std::string_view expr, std::string& out) {
  int iv = 0, type = 0;
  double rv = 0;
  cplx cv;
  std::string tv;
  eva(expr, iv, rv, cv, tv, type);
  switch (type) {
    case 1: out = intstr(iv); return true;
    case 2: out = gform(rv); return true;
    case 3: out = "(" + gform(cv.real()) + "," + gform(cv.imag()) + ")"; return true;
    case 4: out = tv; return true;
    default: return false;
  }
}

// Applies a selector text (without its parentheses) to a value.
bool select(std::string_view sel, char sign, std::string& value) {
  // A ":" outside quotes makes a substring selection.
  bool q = false;
  int depth = 0;
  std::size_t colon = std::string_view::npos;
  for (std::size_t i = 0; i < sel.size(); ++i) {
    char c = sel[i];
    if (c == '\'') q = !q;
    if (q) continue;
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (c == ':') {
      colon = i;
      break;
    }
  }
  if (colon != std::string_view::npos) {
    std::string_view ta = rtrim(ltrim(sel.substr(0, colon)));
    std::string_view tb = rtrim(ltrim(sel.substr(colon + 1)));
    int a = 1, b = static_cast<int>(value.size()), err = 0;
    if (!ta.empty()) {
      a = ieva(ta, err);
      if (err) {
        errmsg("Illegal expression " + strq(ta) + ".");
        return false;
      }
    }
    if (!tb.empty()) {
      b = ieva(tb, err);
      if (err) {
        errmsg("Illegal expression " + strq(tb) + ".");
        return false;
      }
    }
    std::string r;
    for (int i = std::max(a, 1); i <= b && i <= maxval; ++i)
      r += i <= static_cast<int>(value.size()) ? value[i - 1] : ' ';
    value = r;
    return true;
  }
  int err = 0;
  int k = ieva(sel, err);
  if (err == 0 && k > 0) {
    std::string e(ltrim(elemnt(k, value, ',')));
    value = sign == '$' ? unquot(rtrim(e)) : std::string(rtrim(e));
    return true;
  }
  // A format in edit-descriptor notation.
  std::string f = "(" + std::string(sel) + ")";
  editdesc ed;
  if (f.size() <= 20) ed = parsedesc(sel);
  double v = 0;
  bool ok = ed.kind != 0;
  if (ok) {
    std::string_view t = std::string_view(value).substr(0, 40);
    if (ed.kind == 'I') {
      long long iv;
      ok = readint(t, iv);
      v = static_cast<double>(iv);
    } else {
      ok = readnum(t, v);
    }
  }
  if (!ok) {
    errmsg("Illegal selector/format " + strp(f) + " for expression " + strq(value) + ".");
    return false;
  }
  std::string r = fmtnum(ed, v);
  if (!r.empty() && r[0] == '.') r = "0" + r;
  value.assign(rtrim(r));
  return true;
}

}  // namespace

bool repvar(std::string& s, std::string& qm) {
  qm.resize(s.size(), ' ');
  auto marked = [&](std::size_t i, char m) { return i < qm.size() && qm[i] == m; };
  std::size_t end = s.size();
  for (int round = 0;; ++round) {
    // 1. The last sign not made literal.
    std::size_t p = std::string::npos;
    for (std::size_t i = end; i-- > 0;)
      if ((s[i] == '$' || s[i] == '%') && !marked(i, 'E')) {
        p = i;
        break;
      }
    if (p == std::string::npos) return true;
    if (round >= maxrounds) {
      errmsg("Too many substitutions in one statement.");
      return false;
    }
    char sign = s[p];
    std::size_t q = p + 1;
    char mark = q < qm.size() ? qm[q] : ' ';
    std::size_t from = p, to;  // the reference is s[from..to)
    std::string value;
    if (q < s.size() && s[q] == '{' && !marked(q, 'E')) {
      // 3. Braced expression.
      std::size_t c = std::string::npos;
      for (std::size_t i = q + 1; i < s.size(); ++i)
        if (s[i] == '}' && !marked(i, 'E')) {
          c = i;
          break;
        }
      if (c == std::string::npos) {
        errmsg("Missing \"}\".");
        return false;
      }
      if (c == q + 1) {
        errmsg("Missing variable or function name.");
        return false;
      }
      std::swap(s[p], s[q]);
      std::string expr = s.substr(q + 1, c - q - 1);
      if (!exprvalue(expr, value)) {
        errmsg("Illegal expression " + strq(expr) + ".");
        return false;
      }
      to = c + 1;
    } else {
      // 4. A name: a variable, or a function call or expression.
      std::size_t e = q;
      while (e < s.size() && namechar(s[e])) ++e;
      if (e == q) {
        errmsg("Missing variable or function name.");
        return false;
      }
      std::string name = s.substr(q, e - q);
      int iv = name.size() <= static_cast<std::size_t>(vardata::maxnam)
                   ? ivar(name, vardata::var, vardata::nvar)
                   : 0;
      to = e;
      if (iv > 0) {
        varuse(iv);
        std::string_view v = rtrim(vardata::vardef(iv));
        if (v == "NULL") {
          errmsg("Undefined variable " + strq(name) + ".");
          return false;
        }
        value = sign == '$' ? unquot(v) : std::string(v);
      } else {
        std::string expr = name;
        if (e < s.size() && s[e] == '(') {
          std::size_t c = closing(s, e);
          if (c != std::string::npos) {
            expr = s.substr(q, c + 1 - q);
            to = c + 1;
          }
        }
        if (!exprvalue(expr, value)) {
          errmsg("Illegal variable or function call " + strq(expr) + ".");
          return false;
        }
      }
    }
    // 7. Selector.
    if (to < s.size() && s[to] == '(' && !marked(to, 'E')) {
      std::size_t c = closing(s, to);
      if (c != std::string::npos) {
        if (!select(std::string_view(s).substr(to + 1, c - to - 1), sign, value)) return false;
        to = c + 1;
      }
    }
    // 8. Enclosing braces of {$name}.
    if (from == p && p >= 1 && s[p - 1] == '{' && !marked(p - 1, 'E') && to < s.size() &&
        s[to] == '}' && !marked(to, 'E') && s[p] == sign) {
      from = p - 1;
      to = to + 1;
    }
    // 9. Quotes around the reference.
    if (from >= 1 && to < s.size() && s[from - 1] == '\'' && s[to] == '\'') {
      std::string d;
      for (char c : value) {
        d += c;
        if (c == '\'') d += '\'';
      }
      value = d.empty() ? " " : d;
    }
    // 10. Replacement.
    if (s.size() - (to - from) + value.size() > maxval) {
      errmsg("Command line too long.");
      return false;
    }
    s.replace(from, to - from, value);
    qm.replace(from, to - from, std::string(value.size(), mark));
    end = s.size();
  }
}

}  // namespace korva
