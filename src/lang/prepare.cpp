// Statement preparation: the source of the next statement, continuation lines, comments,
// labels, quotes and escapes, ";" remainders, substitution and the split into words.
#include <cstring>

#include "base/limits.h"
#include "base/msg.h"
#include "base/printarg.h"
#include "base/text.h"
#include "lang/macro.h"
#include "lang/params.h"
#include "lang/special.h"
#include "lang/vantel.h"
#include "lang/vantel_int.h"
#include "lang/vanteldata.h"
#include "lang/vardata.h"

namespace korva {

namespace {

std::string qmark;  // marks of the characters of vanteldata::stmt
Array<int> wend{"wrdend"};    // 0..maximum: end of each prepared word in vanteldata::stmt
Array<bool> wqtd{"wrdqtd"};   // 0..maximum: the word holds a quoted or escaped character

bool idchar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// "Ready." after an ignored line at the prompt when no prompt is set.
void ready() {
  if (vardata::iunit == vardata::iuint && rtrim(vanteldata::prompt).empty()) putlin(2, "Ready.");
}

// Places a source line after the text kept so far; false when the line is too long.
bool place(std::string& stmt, std::string_view line) {
  line = rtrim(line);
  if (line.size() + stmt.size() + 1 > maxval) {
    errmsg("Command line too long.");
    return false;
  }
  stmt.append(line);
  return true;
}

// The statement is dropped (or done with) and the cycle ends.
prep drop(std::string& s) {
  s.clear();
  return prep::next;
}

// Places the next source line of the current level in s: the remainder after a ";", a line
// typed (or an ask answer), or the next line of the running macro. False when the cycle ends
// instead (the initialisation macro started, a line too long, the end of a macro level).
bool readsource(std::string& s, bool& typed) {
  using namespace vanteldata;
  int lv = vardata::iunit;
  if (!rtrim(rest(lv)).empty()) {
    s = rest(lv);
    rest(lv).clear();
    return true;
  }
  if (lv == vardata::iuint || askpnd) {
    if (inipnd) {
      // The initialisation macro is started by its file name, never prepared as text.
      inipnd = false;
      declok = false;
      s.clear();
      macinit();
      return false;
    }
    std::string line;
    getlin(line);
    typed = true;
    actlev = 0;  // a new line of the level's own source: no error action runs
    alrep(lv) = 0;
    if (!place(s, line)) return false;
    if (askpnd) update("prompt");
    declok = false;
    return true;
  }
  int nl = macbas(lv + 1) - macbas(lv);
  if (++maclin(lv) > nl) {
    maceot();
    return false;
  }
  if (lv <= actlev && !lbsrch) actlev = 0;
  alrep(lv) = 0;
  return place(s, mactxt(macbas(lv) + maclin(lv)));
}

// True when the line continues on the next source line (a final "\", which becomes a
// blank). An indented "exec " first loses its indent, so that it is ignored like one that is
// not indented.
bool continued(std::string& s) {
  if (s.empty()) return false;
  std::size_t ex = s.find("exec ");
  if (ex != std::string::npos && ex > 0 && s.find_first_not_of(' ') == ex) s.erase(0, ex);
  if (s.back() != '\\') return false;
  s.back() = ' ';
  return true;
}

// Cuts a "#" comment (one not escaped by "\", quotes notwithstanding), blanks control
// characters and trims the line. True when the whole line is to be ignored: a line that
// begins with "#" or "exec ", and the lines of a "/* ... */" block.
bool comments(std::string& s) {
  using vanteldata::askpnd;
  using vanteldata::incmt;
  if (s.empty()) return false;
  if (s[0] == '#' || s.compare(0, 5, "exec ") == 0) return true;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '#' && (i == 0 || s[i - 1] != '\\')) {
      s.resize(i);
      break;
    }
    if (static_cast<unsigned char>(s[i]) < 32) s[i] = ' ';
  }
  s.assign(rtrim(ltrim(s)));
  if (incmt) {
    if (s.size() >= 2 && s.compare(s.size() - 2, 2, "*/") == 0) {
      incmt = false;
      return true;
    }
    // Inside a block a line is still an ask answer.
    return !askpnd;
  }
  if (s.size() >= 2 && s.compare(0, 2, "/*") == 0) {
    incmt = true;
    return true;
  }
  return false;
}

// Takes a leading label "name:" (not ":=") off the line; the label a goto searches for ends
// the search. False when the cycle ends: an empty label, or nothing after the label.
bool takelabel(std::string& s) {
  using namespace vanteldata;
  std::size_t i = 0;
  while (i < s.size() && idchar(s[i])) ++i;
  if (i >= s.size() || s[i] != ':' || (i + 1 < s.size() && s[i + 1] == '=')) return true;
  if (i == 0) {
    errmsg("Missing label.");
    s.clear();
    return false;
  }
  if (lbsrch && subnst < 1 && s.compare(0, i, rtrim(lbname)) == 0 && i == rtrim(lbname).size())
    lbsrch = false;
  s.assign(ltrim(std::string_view(s).substr(i + 1)));
  return !s.empty();
}

// Rebuilds s without its double quotes and escaping backslashes and marks each character
// plain, quoted or escaped. Single quotes stay: they delimit the expression language's texts.
// False after the error of an unbalanced quote.
bool markquotes(std::string& s) {
  std::string src;
  src.swap(s);
  s.clear();
  qmark.assign(src.size() + 2, ' ');
  bool q = false;
  for (char c : src) {
    std::size_t k = s.size();
    char m = qmark[k];
    if (c == '\\' && m != 'E') {
      qmark[k] = 'E';
    } else if (c == '\'' && m == ' ') {
      s += c;
      q = !q;
      if (q) qmark[k + 1] = 'e';
    } else if (c == '"' && m == ' ') {
      q = !q;
      if (q) qmark[k] = 'e';
    } else {
      s += c;
      if (q && qmark[k] != 'E') qmark[k] = 'e';
    }
  }
  qmark.resize(s.size());
  if (q) {
    errmsg("Missing ' or \".");
    s.clear();
    return false;
  }
  return true;
}

// Splits the line at its first plain ";": the text after it runs next, before any remainder
// still pending at this level. False when nothing stands before the ";", and after the
// error of a line too long: the statement and the remainders it leaves are held to the line
// limit together, for an alias whose text holds its own name and a ";" would otherwise grow
// the remainder without end.
bool splitremainder(std::string& s) {
  for (std::size_t p = 0; p < s.size(); ++p) {
    if (s[p] == ';' && qmark[p] == ' ') {
      std::string& rest = vanteldata::rest(vardata::iunit);
      std::string after = s.substr(p + 1);
      std::string_view old = rtrim(rest);
      if (!old.empty() && p + 1 + after.size() + 2 + old.size() + 1 > maxval) {
        errmsg("Command line too long.");
        rest.clear();
        s.clear();
        return false;
      }
      rest = old.empty() ? after : after + "; " + std::string(old);
      s.resize(p);
      qmark.resize(p);
      return p > 0;
    }
  }
  return true;
}

// The command word and the parameter words: runs of characters separated by plain blanks.
// False after the error of too many words.
bool splitwords(std::string& s, stmtwords& sw) {
  std::string& cmd = *sw.command;
  Array<std::string>& w = *sw.words;
  cmd.clear();
  sw.count = -1;
  sw.cmdqtd = false;
  std::size_t n = s.size();
  std::size_t i = 0;
  auto sep = [&](std::size_t k) {
    return static_cast<unsigned char>(s[k]) <= ' ' && (k >= qmark.size() || qmark[k] == ' ');
  };
  if (!wend.allocated() || wend.ubound() < sw.maximum) {
    alol(wend, 0, sw.maximum, 0);
    alol(wqtd, 0, sw.maximum, 0);
  }
  while (i < n) {
    while (i < n && sep(i)) ++i;
    if (i >= n) break;
    std::size_t j = i;
    while (j < n && !sep(j)) ++j;
    if (sw.count + 1 > sw.maximum) {
      errmsg("Too many parameters.");
      s.clear();
      return false;
    }
    bool q = false;
    for (std::size_t k = i; k < j; ++k)
      if (k < qmark.size() && qmark[k] != ' ') q = true;
    if (sw.count < 0) {
      cmd.assign(s, i, j - i);
      sw.cmdqtd = q;
    } else {
      w(sw.count + 1).assign(rtrim(std::string_view(s).substr(i, j - i)));
    }
    ++sw.count;
    wend(sw.count) = static_cast<int>(j);
    wqtd(sw.count) = q;
    i = j;
  }
  return true;
}

}  // namespace

std::string& qmarks() { return qmark; }

std::size_t wordend(int i) { return static_cast<std::size_t>(wend(i)); }

bool wordqtd(int i) { return wqtd(i); }

prep prepare(int step, stmtwords& sw) {
  using vanteldata::askpnd;
  std::string& s = vanteldata::stmt;
  // Recall applies to lines typed at the prompt, not to the remainder of a line after ";":
  // a recalled line whose remainder is a recall form would otherwise recall itself for ever.
  bool typed = false;
  // A continued line gets the next source line placed after it.
  do {
    if (step == 1 && !readsource(s, typed)) return prep::next;
    step = 1;
    setcmd(" ");  // the parameter-default prefix is cleared for every statement
    s.assign(rtrim(s));
    if (vanteldata::subdef) {
      loadln(s);  // a line of an open definition is stored, not run
      return drop(s);
    }
  } while (continued(s));
  bool ignored = comments(s);
  // An ask answer passes by labels, skipping and recall; an ignored line answers nothing.
  if (askpnd) {
    if (ignored) s.clear();
  } else {
    if (ignored || s.empty()) {
      s.clear();
      ready();
      return prep::next;
    }
    if (!takelabel(s)) return prep::next;
    if (skipln(s)) return drop(s);
    if (vardata::iunit == vardata::iuint && typed && !recall(s)) return drop(s);
  }
  if (!markquotes(s) || !splitremainder(s)) return prep::next;
  if (!repvar(s, qmark)) return drop(s);
  if (rtrim(s).empty() && !askpnd) return drop(s);
  if (!splitwords(s, sw)) return prep::next;
  return prep::ready;
}

}  // namespace korva
