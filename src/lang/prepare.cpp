// Statement preparation: the source of the next statement, continuation lines, comments,
// labels, quotes and escapes, ";" remainders, substitution and the split into words.
#include <cstring>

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
  if (line.size() + stmt.size() + 1 > 1000) {
    errmsg("Command line too long.");
    return false;
  }
  stmt.append(line);
  return true;
}

}  // namespace

std::string& qmarks() { return qmark; }

prep prepare(int step, stmtwords& sw) {
  using namespace vanteldata;
  using namespace msgdata;
  std::string& s = stmt;
  // Recall applies to lines typed at the prompt, not to the remainder of a line after ";":
  // a recalled line whose remainder is a recall form would otherwise recall itself for ever.
  bool typed = false;
  for (;;) {
    // 1. Source.
    if (step == 1) {
      int lv = vardata::iunit;
      if (!rtrim(rest(lv)).empty()) {
        s = rest(lv);
        rest(lv).clear();
      } else if (lv == vardata::iuint || askpnd) {
        if (inipnd) {
          // The initialisation macro is started by its file name, never prepared as text.
          inipnd = false;
          declok = false;
          s.clear();
          macinit();
          return prep::next;
        }
        std::string line;
        getlin(line);
        typed = true;
        if (!place(s, line)) return prep::next;
        if (askpnd) update("prompt");
        declok = false;
      } else {
        int nl = macbas(lv + 1) - macbas(lv);
        if (++maclin(lv) > nl) {
          maceot();
          return prep::next;
        }
        if (!place(s, mactxt(macbas(lv) + maclin(lv)))) return prep::next;
      }
    }
    step = 1;
    // 2. The parameter-default prefix is cleared for every statement.
    setcmd(" ");
    s.assign(rtrim(s));
    // 3. Lines of an open definition are stored.
    if (subdef) {
      loadln(s);
      s.clear();
      return prep::next;
    }
    // 4. Continuations and comments.
    bool ignored = false;
    if (!s.empty()) {
      std::size_t ex = s.find("exec ");
      if (ex != std::string::npos && ex > 0 && s.find_first_not_of(' ') == ex) s.erase(0, ex);
      if (s.back() == '\\') {
        s.back() = ' ';
        continue;  // the next line of the source is placed after it
      }
      if (s[0] == '#' || s.compare(0, 5, "exec ") == 0) {
        ignored = true;
      } else {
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
            ignored = true;
          } else if (!askpnd) {
            ignored = true;
          }
        } else if (s.size() >= 2 && s.compare(0, 2, "/*") == 0) {
          incmt = true;
          ignored = true;
        }
      }
    }
    // 5. An ask answer skips labels, skipping and recall; an ignored line answers nothing.
    if (askpnd) {
      if (ignored) s.clear();
    } else {
      if (ignored || s.empty()) {
        s.clear();
        ready();
        return prep::next;
      }
      // 6. Label.
      std::size_t i = 0;
      while (i < s.size() && idchar(s[i])) ++i;
      if (i < s.size() && s[i] == ':' && (i + 1 >= s.size() || s[i + 1] != '=')) {
        if (i == 0) {
          errmsg("Missing label.");
          s.clear();
          return prep::next;
        }
        bool found = false;
        if (lbsrch && subnst < 1 && s.compare(0, i, rtrim(lbname)) == 0 &&
            i == rtrim(lbname).size()) {
          lbsrch = false;
          found = true;
        }
        s.assign(ltrim(std::string_view(s).substr(i + 1)));
        if (s.empty()) return prep::next;
        (void)found;
      }
      // 7. Skipping.
      if (skipln(s)) {
        s.clear();
        return prep::next;
      }
      // 8. Recall.
      if (vardata::iunit == vardata::iuint && typed && !recall(s)) {
        s.clear();
        return prep::next;
      }
    }
    // 9. Quotes and escapes.
    {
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
        return prep::next;
      }
    }
    // 10. Split at the first plain ";".
    for (std::size_t p = 0; p < s.size(); ++p) {
      if (s[p] == ';' && qmark[p] == ' ') {
        int lv = vardata::iunit;
        std::string after = s.substr(p + 1);
        std::string_view old = rtrim(rest(lv));
        rest(lv) = old.empty() ? after : after + "; " + std::string(old);
        s.resize(p);
        qmark.resize(p);
        if (p == 0) return prep::next;
        break;
      }
    }
    // 11. Substitution.
    if (!repvar(s, qmark)) {
      s.clear();
      return prep::next;
    }
    if (rtrim(s).empty() && !askpnd) {
      s.clear();
      return prep::next;
    }
    // 12. Words: runs of characters separated by plain blanks.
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
    while (i < n) {
      while (i < n && sep(i)) ++i;
      if (i >= n) break;
      std::size_t j = i;
      while (j < n && !sep(j)) ++j;
      if (sw.count < 0) {
        cmd.assign(s, i, j - i);
        for (std::size_t k = i; k < j; ++k)
          if (k < qmark.size() && qmark[k] != ' ') sw.cmdqtd = true;
      } else {
        if (sw.count + 1 > sw.maximum) {
          errmsg("Too many parameters.");
          s.clear();
          return prep::next;
        }
        w(sw.count + 1).assign(rtrim(std::string_view(s).substr(i, j - i)));
      }
      ++sw.count;
      i = j;
    }
    return prep::ready;
  }
}

}  // namespace korva
