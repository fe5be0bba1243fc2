/*
 * Keeps the interpreter's variables and aliases in parallel tables and carries out the statements
 * that set, list and remove them. cmdset splits a statement at its first "=", evaluates the right
 * side where the command asks for it and passes the text to setvar; without "=" it goes on to
 * unsetvars or listvars. Look-ups go through ivar, which runs downwards, so the order globals
 * first, then locals by macro level, decides which entry is seen. Code that inserts or removes an
 * entry must therefore move var, vardef and varprc together and correct nlvar.
 */
#include "lang/vars.h"

#include <algorithm>
#include <utility>

#include "base/msg.h"
#include "base/printarg.h"
#include "base/text.h"
#include "eval/eval.h"
#include "lang/hooks.h"
#include "lang/special.h"
#include "lang/values.h"
#include "lang/vantel.h"
#include "num/sort.h"

namespace korva {

namespace {

constexpr std::size_t npos = std::string_view::npos;
// Variables with an effect outside the store: setvar calls update when one of them is assigned,
// and unsetvars calls it for the whole list.
constexpr const char* specials[] = {"echo", "timing", "prompt", "protocol", "info"};

bool blank(std::string_view s) { return rtrim(s).empty(); }

// Written as ASCII ranges, so the answer does not depend on the locale.
bool namechr(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool special(std::string_view name) {
  for (const char* s : specials)
    if (name == s) return true;
  return false;
}

// Element k of the list old replaced by value (emptied when value is blank), by the rules of
// the element assignment; commas left at the end are removed. False when the result would
// not fit into a value.
bool setelm(std::string_view old, int k, std::string_view value, std::string& out) {
  old = rtrim(old);
  // "NULL" stands for no value, so it must not survive as the first element of the new list.
  if (old == "NULL") old = {};
  if (old.size() > static_cast<std::size_t>(vardata::maxval)) old = old.substr(0, vardata::maxval);
  // c[1..m]: positions of the commas outside single quotes.
  int c[vardata::maxval + 1];
  // old has been cut to maxval characters, so m cannot exceed maxval and c, with maxval + 1
  // entries, is large enough even for a text made of commas.
  int m = 0;
  bool quoted = false;
  for (std::size_t i = 0; i < old.size(); ++i) {
    if (old[i] == '\'') quoted = !quoted;
    else if (old[i] == ',' && !quoted) c[++m] = static_cast<int>(i);
  }
  std::string_view v = rtrim(value);
  auto upto = [&](int p) { return old.substr(0, static_cast<std::size_t>(p) + 1); };  // incl. p
  auto from = [&](int p) { return old.substr(static_cast<std::size_t>(p)); };
  out.clear();
  if (!v.empty()) {
    // The length is worked out before anything is built, so a huge k is refused without first
    // appending that many commas.
    long long len;
    if (k == 1) len = static_cast<long long>(v.size()) + (m > 0 ? from(c[1]).size() : 0);
    else if (k <= m) len = upto(c[k - 1]).size() + v.size() + from(c[k]).size();
    else if (k == m + 1) len = upto(c[m]).size() + v.size();
    else len = static_cast<long long>(old.size()) + (k - 1 - m) + v.size();
    if (len > vardata::maxval) return false;
    // With old = "a,b,c" and k = 2 the commas are c[1] = 1 and c[2] = 3, giving "a," + v + ",c". k
    // = 1 has no comma before it and is handled first, which also guarantees m >= 1 in the branch
    // k == m + 1.
    if (k == 1) {
      out = v;
      if (m > 0) out += from(c[1]);
    } else if (k <= m) {
      out = upto(c[k - 1]);
      out += v;
      out += from(c[k]);
    } else if (k == m + 1) {
      out = upto(c[m]);
      out += v;
    } else {
      out = old;
      // Missing elements are filled with empty ones: "a,b" has m = 1, so k = 5 appends 3 commas
      // and gives "a,b,,,x" for the value x.
      out.append(static_cast<std::size_t>(k - 1 - m), ',');
      out += v;
    }
  } else if (k == 1) {
    if (m > 0) out = from(c[1]);
  } else if (k <= m) {
    out = upto(c[k - 1]);
    out += from(c[k]);
  } else if (k == m + 1) {
    out = old.substr(0, static_cast<std::size_t>(c[m]));
  } else {
    out = old;
  }
  while (!out.empty() && (out.back() == ',' || out.back() == ' ')) out.pop_back();
  return true;
}

// An integer selection bound or index; false with the error "Illegal expression" reported
// when report is set.
bool selint(std::string_view expr, int& value, bool report) {
  int err = 0;
  int v = ieva(expr, err);
  if (err != 0) {
    if (report) errmsg("Illegal expression " + strq(expr) + ".");
    return false;
  }
  value = v;
  return true;
}

// The variables listed by set, show, external and global without "=".
void listvars(std::string_view cmd, const Array<std::string>& words, int n) {
  using namespace vardata;
  // Inside a macro the commands other than set see just the globals, which end before the first
  // local of level 11; set lists the locals as well.
  int hi = cmd != "set" && iunit > iuint ? nlvar(iuint + 1) - 1 : nvar;
  bool show = cmd == "show";
  auto selected = [&](int i) {
    // Without patterns, variables holding "NULL" are left out; a pattern that matches such a
    // variable does list it.
    if (n < 1) return rtrim(vardef(i)) != "NULL";
    for (int j = 1; j <= n; ++j)
      if (match(var(i), words(j))) return true;
    return false;
  };
  // The search stops at hi, so a global hidden by a local beyond hi is not reported as hidden.
  auto shadowed = [&](int i) { return ivar(var(i), var, hi) != i; };
  // The first pass applies the same conditions as the printing loop below, so that the names are
  // padded to the longest one actually shown.
  std::size_t width = 0;
  for (int i = 1; i <= hi; ++i)
    if (selected(i) && (show || !shadowed(i))) width = std::max(width, rtrim(var(i)).size());
  bool any = false;
  for (int i = 1; i <= hi; ++i) {
    if (!selected(i)) continue;
    bool hid = shadowed(i);
    if (hid && !show) continue;
    std::string line(rtrim(var(i)));
    line.resize(width, ' ');
    line += " = ";
    line += rtrim(vardef(i));
    if (hid) line += " (hidden)";
    putlin(2, strp(line));
    any = true;
  }
  if (!any) putlin(2, cmd == "set" ? "No variables defined." : "No global variables defined.");
}

// unset: removes every variable that no later one shadows and whose name matches a pattern.
void unsetvars(const Array<std::string>& words, int n) {
  using namespace vardata;
  if (n > 0) {
    int dec[iumax + 1] = {};
    int kept = 0;
    // One pass closes the gaps: kept is the last position filled so far and never runs ahead of i.
    // nvar must keep its old value until the loop ends, because the shadowing test searches down
    // from it.
    for (int i = 1; i <= nvar; ++i) {
      bool remove = false;
      if (ivar(var(i), var, nvar) == i)  // positions above i are not yet moved
        for (int j = 1; j <= n && !remove; ++j) remove = match(var(i), words(j));
      if (remove) {
        // dec[u] counts the removed entries in front of level u's first local. With nlvar(11) = 5,
        // removing positions 2 and 4 gives dec[11] = 2 and a new start of 3; removing position 5
        // itself does not move the start. The subtraction waits until after the loop since these
        // comparisons need the old positions.
        for (int u = iuint + 1; u <= iunit; ++u)
          if (nlvar(u) > i) ++dec[u];
        continue;
      }
      if (++kept != i) {
        var(kept) = std::move(var(i));
        vardef(kept) = std::move(vardef(i));
        varprc(kept) = varprc(i);
      }
    }
    for (int i = kept + 1; i <= nvar; ++i) {
      var(i).clear();
      vardef(i).clear();
    }
    nvar = kept;
    for (int u = iuint + 1; u <= iunit; ++u) nlvar(u) -= dec[u];
  }
  for (const char* s : specials) update(s);
}

}  // namespace

// The three tables share one index, so they have to be enlarged together.
void alovar(int n, int spare) {
  salo(vardata::var, n, spare);
  salo(vardata::vardef, n, spare);
  lalo(vardata::varprc, n, spare);
}

// Assigning a whole value that is the same on the full group clears an earlier mark. With keep the
// old mark stays, because the untouched part of the value may still differ between processes.
void varset(int iv, bool keep) {
  const bool own = vardata::prcval || !together();
  vardata::varprc(iv) = own || (keep && vardata::varprc(iv));
}

// Accepts the 0 that ivar returns for an absent name. The statement's flag is raised here but not
// lowered.
void varuse(int iv) {
  if (iv > 0 && iv <= vardata::varprc.ubound() && vardata::varprc(iv)) vardata::prcval = true;
}

void aloali(int n, int spare) {
  salo(vardata::alias, n, spare);
  salo(vardata::alidef, n, spare);
}

// Trailing blanks do not count in the comparison. A smaller n hides the entries above it, which is
// how setvar skips the locals of inner levels.
int ivar(std::string_view name, const Array<std::string>& names, int n) {
  std::string_view nm = rtrim(name);
  for (int i = n; i >= 1; --i)
    if (rtrim(names(i)) == nm) return i;
  return 0;
}

// An absent variable and one with an empty text both give an empty string, whereas a variable
// without value gives the text "NULL". The process mark is not passed on here; that takes a call
// of varuse.
std::string getval(std::string_view name) {
  int i = ivar(name, vardata::var, vardata::nvar);
  return i > 0 ? vardata::vardef(i) : std::string();
}

void setvar(std::string_view name, std::string_view value, int mode) {
  using namespace vardata;
  if (mode < 0 || mode > 2) fatmsg("Illegal variable setting mode.");
  std::string_view arg = ltrim(rtrim(name));
  std::string_view nm = arg;
  int sel = 0;  // 0 whole value, 1 substring ia..ib, 2 element k
  int ia = 1, ib = maxval, k = 0;
  std::size_t lp = arg.find('(');
  if (lp == 0 || arg.empty()) {
    errmsg("Missing variable name.");
    return;
  }
  if (lp != npos) {
    nm = rtrim(arg.substr(0, lp));
    // Finds the parenthesis that closes the selection, counting nested ones and ignoring quoted
    // text, so that in x(f(2)) the last one is taken. The first colon found outside quotes makes
    // it a substring selection.
    std::size_t end = std::min(arg.size(), static_cast<std::size_t>(maxval));
    std::size_t colon = npos, close = npos;
    int depth = 1;
    bool quoted = false;
    for (std::size_t i = lp + 1; i < end; ++i) {
      char c = arg[i];
      if (c == '\'') quoted = !quoted;
      if (quoted || c == '\'') continue;
      if (c == '(') {
        ++depth;
      } else if (c == ')') {
        if (--depth == 0) {
          close = i;
          break;
        }
      } else if (c == ':' && colon == npos) {
        colon = i;
      }
    }
    if (colon != npos) {
      sel = 1;
      std::string_view ta = arg.substr(lp + 1, colon - lp - 1);
      std::string_view tb = arg.substr(colon + 1, (close == npos ? end : close) - colon - 1);
      // An empty bound keeps its default: x(3:) means 3..maxval and x(:4) means 1..4.
      if (!blank(ta) && !selint(ta, ia, true)) return;
      if (!blank(tb) && !selint(tb, ib, true)) return;
      if (!(1 <= ia && ia <= ib && ib <= maxval)) {
        errmsg("Illegal substring selection " + strq(arg) + ".");
        return;
      }
    } else {
      sel = 2;
      // selint is silent here because one message covers a missing parenthesis, a bad expression
      // and an index below 1.
      if (close == npos || !selint(arg.substr(lp + 1, close - lp - 1), k, false) || k < 1) {
        errmsg("Illegal selection " + strq(arg) + ".");
        return;
      }
    }
  }
  bool ok = nm.size() <= static_cast<std::size_t>(maxnam);
  for (char c : nm) ok = ok && namechr(c);
  if (!ok) {
    errmsg("Illegal variable name " + strq(nm) + ".");
    return;
  }

  // Limits the look-up by mode. At level 12 with nlvar(11) = 4 and nlvar(12) = 7, mode 1 searches
  // 1..6, leaving out the current macro's locals, and mode 2 searches 1..3, the globals.
  int hi = nvar;
  if (mode == 1) hi = iunit > iuint ? nlvar(iunit) - 1 : 0;
  else if (mode == 2 && iunit > iuint) hi = nlvar(iuint + 1) - 1;
  int ip = ivar(nm, var, hi);

  // The new text, computed before anything is stored.
  std::string_view old = ip > 0 ? std::string_view(vardef(ip)) : std::string_view();
  std::string text;
  if (sel == 0) {
    text = rtrim(value.substr(0, std::min(value.size(), static_cast<std::size_t>(maxval))));
  } else if (sel == 1) {
    // The target is padded to ib and the value is cut or padded to the length of the selection:
    // "abcdef" with (3:4) set to X becomes "abX ef". Blanks left at the end are dropped, as stored
    // values have none.
    std::string_view base = rtrim(old) == "NULL" ? std::string_view() : rtrim(old);
    text = base;
    if (text.size() < static_cast<std::size_t>(ib)) text.resize(ib, ' ');
    std::size_t len = static_cast<std::size_t>(ib - ia + 1);
    std::string piece(value.substr(0, std::min(value.size(), len)));
    piece.resize(len, ' ');
    text.replace(static_cast<std::size_t>(ia - 1), len, piece);
    text.resize(rtrim(text).size());
  } else if (!setelm(old, k, value, text)) {
    errmsg("Illegal selection " + strq(arg) + ".");
    return;
  }

  std::string saved;
  if (ip == 0) {
    ++nvar;
    alovar(nvar, 20);
    if (iunit == iuint) {
      ip = nvar;
    } else {
      // A new variable is global: it goes to the end of the global part.
      ip = nlvar(iuint + 1);
      for (int i = nvar; i > ip; --i) {
        var(i) = std::move(var(i - 1));
        vardef(i) = std::move(vardef(i - 1));
        varprc(i) = varprc(i - 1);
      }
      for (int u = iuint + 1; u <= iunit; ++u) ++nlvar(u);
    }
    var(ip).assign(nm);
    // After a shift this position still carries the mark of the entry that moved up, and varset
    // with keep would take it over.
    varprc(ip) = false;
    // If the assignment is rejected, the new variable stays in the store without a value.
    saved = "NULL";
  } else {
    saved = vardef(ip);
  }
  // Stored before the checks because update is handed just the name. On an error the old text
  // comes back and the mark, not yet touched, still belongs to it.
  vardef(ip) = std::move(text);

  // The flag of an earlier error must not pass for a rejection of this assignment.
  bool prior = haverr();
  clrerr();
  std::string sname(nm);
  expsys(sname, vardef(ip));
  if (!haverr() && special(sname)) update(sname);
  if (haverr()) {
    vardef(ip) = std::move(saved);
    return;
  }
  varset(ip, sel != 0);
  // Restores the error that was pending before the call, since clrerr removed it.
  if (prior) seterr();
}

void cmdset(std::string_view command, const Array<std::string>& words, int n) {
  using namespace vardata;
  std::string_view cmd = rtrim(command);
  std::string all = join(words, n);
  std::string_view line = ltrim(all);
  line = line.substr(0, std::min(line.size(), static_cast<std::size_t>(maxval)));
  std::size_t k = line.find('=');
  if (k != npos) {
    if (cmd == "show" || cmd == "unset") {
      errmsg("Illegal parameter " + strq("=") + ".");
      return;
    }
    if (k == 0) {
      errmsg("Missing variable name.");
      return;
    }
    // For external and global, ":=" stores the text as written while "=" evaluates it: global x :=
    // 1+2 keeps "1+2", global x = 1+2 gives the number. eval evaluates and set does not, with
    // either sign. The test for k == 0 above makes line[k - 1] valid.
    bool colon = line[k - 1] == ':';
    std::string_view name = line.substr(0, colon ? k - 1 : k);
    std::string_view value = ltrim(line.substr(k + 1));
    bool evaluate = cmd == "eval" || ((cmd == "external" || cmd == "global") && !colon);
    std::string text;
    if (evaluate) {
      int iv = 0, type = 0;
      double rv = 0;
      cplx cv;
      std::string tv;
      // type tells which result is filled: 1 integer, 2 real, 3 complex, 4 text. For a text iv
      // holds its length, which is limited below to what tv really contains.
      eva(value, iv, rv, cv, tv, type);
      switch (type) {
        case 1: text = intstr(iv); break;
        case 2: text = numstr(rv, 6); break;
        case 3:
          text = "(" + numstr(cv.real(), 6) + "," + numstr(cv.imag(), 6) + ")";
          break;
        case 4:
          // The stored text keeps the value's own length: its trailing blanks are inside
          // the quotes.
          text = enquot(std::string_view(tv).substr(
              0, std::min(tv.size(), static_cast<std::size_t>(std::max(iv, 0)))));
          break;
        default: break;
      }
      // A quoted text that does not fit into a value would lose its closing quote.
      if (type < 1 || type > 4 || text.size() > static_cast<std::size_t>(maxval)) {
        errmsg("Illegal expression " + strq(value) + ".");
        return;
      }
    } else {
      text = value;
    }
    setvar(name, text, cmd == "external" ? 1 : cmd == "global" ? 2 : 0);
    return;
  }
  if (cmd == "eval") {
    errmsg("Missing " + strq("=") + ".");
    return;
  }
  if (cmd == "unset") {
    unsetvars(words, n);
    return;
  }
  listvars(cmd, words, n);
}

void cmdali(const Array<std::string>& words, int n) {
  using namespace vardata;
  if (n == 0) {
    if (nalias == 0) {
      putlin(2, "No aliases.");
      return;
    }
    putlin(2, "Aliases:");
    std::size_t width = 0;
    for (int i = 1; i <= nalias; ++i) width = std::max(width, rtrim(alias(i)).size());
    for (int i = 1; i <= nalias; ++i) {
      std::string line(rtrim(alias(i)));
      line.resize(width, ' ');
      line += "  ";
      line += rtrim(alidef(i));
      putlin(2, strp(line));
    }
    return;
  }
  if (n != 2) {
    errmsg("Illegal number of parameters.");
    return;
  }
  std::string_view nm = rtrim(words(1));
  std::string_view def = rtrim(words(2));
  def = def.substr(0, std::min(def.size(), static_cast<std::size_t>(maxval)));
  // lo: the last name not above the new one (0 when all are above). looks counts a table of
  // one entry as descending, so that case is bracketed here.
  int lo = nalias >= 2 ? looks(nm, alias.data(), nalias, true)
                       : (nalias == 1 && rtrim(alias(1)) <= nm ? 1 : 0);
  // An existing alias just gets a new text, so names stay unique.
  if (lo >= 1 && rtrim(alias(lo)) == nm) {
    alidef(lo).assign(def);
    return;
  }
  ++lo;  // the new entry's position
  aloali(nalias + 1, 10);
  // Inserting in place keeps the names ascending, which the search by looks relies on: with b and
  // d stored, c gets lo = 1, then position 2, and d moves to 3.
  for (int i = nalias + 1; i > lo; --i) {
    alias(i) = std::move(alias(i - 1));
    alidef(i) = std::move(alidef(i - 1));
  }
  alias(lo).assign(nm);
  alidef(lo).assign(def);
  ++nalias;
}

}  // namespace korva
