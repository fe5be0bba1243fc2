// Subroutines and user-defined commands, the parameter, var and type statements.
//
// The table holds its entries' lines in vanteldata::sublin: entry s has the lines
// isub(s) .. isub(s+1)-1, first its name, then a generated "parameter ..." line when the
// definition named parameters, then the body. User-defined commands (level 10) stand before
// all subroutines, so that leaving a macro level drops only that level's subroutines from
// the end of the table.
#include "base/msg.h"
#include "base/ossvc.h"
#include "base/printarg.h"
#include "base/text.h"
#include "base/units.h"
#include "lang/builtins.h"
#include "lang/macro.h"
#include "lang/vanteldata.h"
#include "lang/vardata.h"
#include "lang/vars.h"

namespace korva {

namespace {

using namespace vanteldata;
  using namespace msgdata;

bool iscmd = false;   // the open definition is a user-defined command
int ntmp = 0;         // lines of a command definition held in subtmp

// First free line of the table.
int freeline() { return nsub == 0 ? 1 : isub(nsub + 1); }

void storeline(std::string_view line) {
  if (iscmd) {
    ++ntmp;
    salo(subtmp, ntmp, 200);
    subtmp(ntmp).assign(line);
  } else {
    int l = freeline() + subcnt;
    salo(sublin, l, 200);
    sublin(l).assign(line);
  }
  ++subcnt;
}

void growtable(int n) {
  ialo(isub, n + 1, 20);
  ialo(subunt, n, 20);
  salo(subfil, n, 20);
}

}  // namespace

void cmdpar(const words_t& w, int n) {
  if (!declok) {
    errmsg("Misplaced parameter statement.");
    return;
  }
  if (n < 1) {
    errmsg("Missing variable name.");
    return;
  }
  int lv = vardata::iunit;
  int first = vardata::nlvar(lv);
  int np = 0;
  std::string_view t = rtrim(vardata::vardef(first));
  for (char c : t) np = c >= '0' && c <= '9' ? np * 10 + (c - '0') : np;
  for (int i = 1; i <= n && i <= np && first + i <= vardata::nvar; ++i)
    vardata::var(first + i) = w(i).substr(0, vardata::maxnam);
}

void cmdvar(const words_t& w, int n) {
  if (!declok) {
    errmsg("Misplaced local variable declaration.");
    return;
  }
  for (int i = 1; i <= n; ++i) {
    ++vardata::nvar;
    alovar(vardata::nvar, 20);
    vardata::var(vardata::nvar) = w(i).substr(0, vardata::maxnam);
    vardata::vardef(vardata::nvar) = "NULL";
    varset(vardata::nvar);
  }
}

void cmdsub(std::string_view command, const words_t& w, int n) {
  if (command == "command" && n == 0) {
    // The user-defined commands not redefined later, with the macro that defined them.
    int width = 0, shown = 0;
    for (int pass = 0; pass < 2; ++pass) {
      for (int s = 1; s <= nsub; ++s) {
        if (subunt(s) != vardata::iuint) continue;
        const std::string& nm = sublin(isub(s));
        bool later = false;
        for (int t = s + 1; t <= nsub; ++t) later = later || sublin(isub(t)) == nm;
        if (later) continue;
        if (pass == 0) {
          width = std::max<int>(width, static_cast<int>(nm.size()));
          continue;
        }
        if (shown++ == 0) putlin(2, "User-defined commands:");
        putlin(2, strn(nm, width) + " from macro " + strq(subfil(s)));
      }
    }
    if (shown == 0) putlin(2, "No user-defined commands.");
    return;
  }
  if (vardata::iunit == vardata::iuint) {
    errmsg("Subroutines are only allowed in macros.");
    return;
  }
  if (n < 1) {
    errmsg("Illegal number of parameters.");
    return;
  }
  iscmd = command == "command";
  subcnt = 0;
  ntmp = 0;
  storeline(w(1));
  if (n > 1) {
    std::string g = "parameter";
    for (int i = 2; i <= n; ++i) g += " " + w(i);
    storeline(g);
  }
  growtable(nsub + 1);
  subfil(nsub + 1) = vardata::filnam(vardata::iunit);
  subdef = true;
  subnst = 0;
}

void loadln(std::string_view line) {
  // The line examined without leading blanks and without a "#" comment.
  std::string ex(ltrim(line));
  std::size_t h = ex.find('#');
  if (h != std::string::npos) ex.resize(h);
  ex.assign(rtrim(ex));
  if (subnst == 0 && ex == "end") {
    // The definition is complete.
    int s = nsub + 1;
    int endl = freeline();
    growtable(s);
    if (!iscmd) {
      isub(s) = endl;
      subunt(s) = vardata::iunit;
      isub(s + 1) = endl + subcnt;
    } else {
      // A command goes before the first subroutine defined at a macro level; the lines and
      // entries after it move up.
      std::string fil = subfil(s);
      int at = 1;
      while (at <= nsub && subunt(at) == vardata::iuint) ++at;
      int start = at <= nsub ? isub(at) : endl;
      salo(sublin, endl + subcnt, 200);
      for (int l = endl - 1; l >= start; --l) sublin(l + subcnt) = sublin(l);
      for (int i = 1; i <= subcnt; ++i) sublin(start + i - 1) = subtmp(i);
      for (int t = nsub; t >= at; --t) {
        isub(t + 1) = isub(t) + subcnt;
        subunt(t + 1) = subunt(t);
        subfil(t + 1) = subfil(t);
      }
      isub(at) = start;
      subunt(at) = vardata::iuint;
      subfil(at) = fil;
      isub(s + 1) = endl + subcnt;
    }
    ++nsub;
    subdef = false;
    return;
  }
  storeline(line);
  if (ex.compare(0, 10, "subroutine") == 0 || ex.compare(0, 7, "command") == 0) ++subnst;
  if (ex == "end" && subnst > 0) --subnst;
}

int isubr(std::string_view name) {
  for (int s = nsub; s >= 1; --s)
    if (sublin(isub(s)) == rtrim(name)) return s;
  return 0;
}

void substart(int k, std::string_view command, const words_t& w, int n) {
  if (!macbeg(w, n)) return;
  int lv = vardata::iunit;
  vardata::filnam(lv) = std::string(rtrim(subfil(k))) + ":" + std::string(command);
  int nl = isub(k + 1) - isub(k) - 1;
  int base = macbas(lv);
  salo(mactxt, base + nl, 500);
  for (int i = 1; i <= nl; ++i) mactxt(base + i) = sublin(isub(k) + i);
  macbas(lv + 1) = base + nl;
}

void cmdtyp(const words_t& w, int n) {
  if (n != 1) {
    errmsg("Illegal number of parameters.");
    return;
  }
  int k = isubr(w(1));
  if (k > 0) {
    putlin(2, (subunt(k) == vardata::iuint ? "command " : "subroutine ") + strp(w(1)));
    for (int l = isub(k) + 1; l < isub(k + 1); ++l) putlin(2, strp(sublin(l)));
    putlin(2, "end");
    return;
  }
  std::string f = macfind(w(1));
  if (f.empty()) {
    if (w(1).find_first_of("/]") != std::string::npos)
      errmsg("Macro file " + strq(w(1) + vardata::extnsn) + " cannot be opened.");
    else
      errmsg("No such macro or subroutine.");
    return;
  }
  if (vardata::iunit >= vardata::iumax) {
    errmsg("Too many open macro files.");
    return;
  }
  chknam(f);
  int iu = vardata::iunit + 1;
  // Read as it was when opened: its lines may be written into the file itself.
  if (!units::open(iu, f, units::mode::snapshot)) {
    errmsg("Macro file " + strq(f) + " cannot be opened.");
    return;
  }
  std::string line;
  while (units::getline(iu, line)) putlin(2, strp(rtrim(line)));
  units::close(iu);
}

}  // namespace korva
