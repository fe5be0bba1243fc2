// Small built-in statements: print, error, readline, remove, system, sleep, chdir and cd.
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "base/limits.h"
#include "base/msg.h"
#include "base/msgdata.h"
#include "base/ossvc.h"
#include "base/printarg.h"
#include "base/text.h"
#include "base/units.h"
#include "eval/eval.h"
#include "lang/builtins.h"
#include "lang/grpfile.h"
#include "lang/params.h"
#include "lang/vantel.h"
#include "lang/values.h"
#include "lang/vardata.h"
#include "lang/vars.h"

namespace korva {

namespace {

constexpr int rln0 = 32, rln1 = 39;  // readline units
int rlnmax = rln0 - 1;               // highest readline unit used so far

// Outside parallel loops process 0 decides remove, readline and print file= and shares the
// outcome: a file that one process has just written or removed would otherwise part the
// processes (a slow process removing what process 0 has just written, a readline failing on
// some processes only). Process 0 alone removes files and prints; readline still reads on
// every process, so each keeps its own files open, but the line is process 0's. Inside a
// parallel loop, and in a branch taken on irank or master, every process acts itself.
bool acts() { return vardata::irank == 0 || !together(); }


// Prints the lines of a file; false after an error, which is reported when report is set.
bool prtfile(const std::string& f, int level, bool report) {
  chknam(f);
  if (printsto(f)) {
    // The file would grow with what it is read for, for ever.
    if (report) errmsg("Cannot print file " + strq(f) + " into itself.");
    return false;
  }
  int iu = vardata::iunit + 1;
  if (!units::open(iu, f, units::mode::snapshot)) {
    if (report) errmsg("Cannot read file " + strq(f) + ".");
    return false;
  }
  std::string line;
  while (units::getline(iu, line)) {
    std::string_view l = rtrim(line);
    putstr(level, strp(l.empty() ? std::string_view(" ") : l));
  }
  units::close(iu);
  return true;
}

// The next line of the file on this process's own readline units into line; false after
// an error.
bool rdline(const std::string& f, bool close, std::string& line) {
  int iu = 0;
  for (int u = rln0; u <= rln1 && iu == 0; ++u)
    if (units::isopen(u) && units::name(u) == f) iu = u;
  // In safe mode a file opened before is checked again before it is used.
  chknam(f);
  if (iu == 0) {
    for (int u = rln0; u <= rlnmax && iu == 0; ++u)
      if (!units::isopen(u)) iu = u;
    if (iu == 0) iu = rlnmax + 1;
    if (iu > rln1) {
      errmsg("Too many open files.");
      return false;
    }
    rlnmax = std::max(rlnmax, iu);
    if (!units::open(iu, f, units::mode::read)) {
      errmsg("File " + strq(f) + " cannot be opened.");
      return false;
    }
  }
  if (!units::getline(iu, line)) {
    line = "EOF";
    close = true;
  } else if (line.size() > maxval) {
    line.resize(maxval);
  }
  if (close) {
    units::close(iu);
    if (iu == rlnmax) --rlnmax;
  }
  return true;
}

// Removes the files that exist; false after an error.
bool remfiles(const words_t& w, int n) {
  for (int i = 1; i <= n; ++i) {
    std::string f(rtrim(w(i)));
    if (!fexist(f)) continue;
    chknam(f, fileuse::write);
    // In a parallel loop a process may find the file gone already: nothing to do then.
    if (std::remove(f.c_str()) != 0 && errno != ENOENT) {
      errmsg("Cannot remove file " + strq(f) + ".");
      return false;
    }
  }
  return true;
}

}  // namespace

void cmdpri(std::string_view command, const words_t& w, int nin) {
  int n = nin;
  int level = 2;
  if (command == "print" && n >= 1) {
    static Array<std::string> last{"last"};  // params parses a one-word copy
    salo(last, 1, 0);
    last(1) = w(n);
    int nl = 1;
    params(last, nl, "** level*=minimal|normal|full|debug=minimal");
    if (haverr()) return;
    if (havpar("level")) {
      level = iparam("level") + 1;
      --n;
    }
  }
  if (command == "print" && n == 1) {
    static Array<std::string> one{"one"};
    salo(one, 1, 0);
    one(1) = w(1);
    int n1 = 1;
    params(one, n1, "** file*=*=");
    if (haverr()) return;
    if (havpar("file")) {
      std::string f(rtrim(getpar("file")));
      // A process that prints besides (at the debug level) shows its own copy.
      if (acts())
        wrshared(prtfile(f, level, true));
      else
        wrshared(prints() && prtfile(f, level, false));
      return;
    }
  }
  std::string t;
  for (int i = 1; i <= n; ++i) {
    if (i > 1) t += ' ';
    t += rtrim(w(i));
  }
  if (t.size() > maxval) t.resize(maxval);
  if (command == "error")
    errmsg(strp(t));
  else
    putstr(level, strp(t));
}

void cmdrln(const words_t& w, int n) {
  if (n < 1 || n > 3) {
    errmsg("Illegal number of parameters.");
    return;
  }
  bool close = false;
  if (n == 3) {
    if (w(3) != "close") {
      errmsg("Illegal parameter \"" + strp(w(3)) + "\".");
      return;
    }
    close = true;
  }
  const std::string f(rtrim(w(1)));
  std::string line;
  bool ok = rdline(f, close, line);
  if (together()) {
    ok = wrshared(ok);
    if (!ok) return;
    clrerr();  // what failed here only does not count
    bcastline(line);
  } else if (!ok) {
    return;
  }
  if (n >= 2) {
    std::string_view l = rtrim(line);
    setvar(w(2), enquot(l.empty() ? std::string_view(" ") : l), 0);
  }
}

void cmdrem(const words_t& w, int n) {
  if (n == 0) {
    errmsg("Missing parameter.");
    return;
  }
  wrshared(!acts() || remfiles(w, n));
}

void cmdslp(const words_t& w, int n) {
  if (n != 1) {
    errmsg("Illegal number of parameters.");
    return;
  }
  int err = 0;
  int s = ieva(w(1), err);
  if (err != 0) {
    errmsg("Illegal expression " + strq(w(1)) + ".");
    return;
  }
  flushout();
  uxslip(s);
}

void cmdsys(const words_t& w, int n) {
  std::string c;
  if (n == 0) {
    const char* sh = std::getenv("SHELL");
    std::string s = sh ? std::string(rtrim(sh)).substr(0, 995) : std::string();
    c = "exec " + (s.empty() ? std::string("sh") : s);
  } else {
    c = rtrim(w(1));
    for (int i = 2; i <= n && c.size() < maxval; ++i) c += " " + std::string(rtrim(w(i)));
    if (c.size() > maxval) c.resize(maxval);
  }
  flushout();
  isystm(c);
}

void cmdcd(const words_t& w, int n) {
  if (n != 1) {
    errmsg("Illegal number of parameters.");
    return;
  }
  if (ichdir(w(1)) != 0) errmsg("Cannot change to directory " + strq(w(1)) + ".");
}

}  // namespace korva
