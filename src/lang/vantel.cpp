// The statement loop and the dispatch of prepared statements.
#include "lang/vantel.h"

#include "base/limits.h"
#include "base/msg.h"
#include "base/ossvc.h"
#include "base/printarg.h"
#include "base/text.h"
#include "base/timers.h"
#include "eval/results.h"
#include "lang/builtins.h"
#include "lang/hooks.h"
#include "lang/macro.h"
#include "lang/params.h"
#include "lang/special.h"
#include "lang/stmttab.h"
#include "lang/vantel_int.h"
#include "lang/vanteldata.h"
#include "lang/vardata.h"
#include "lang/vars.h"
#include "num/sort.h"

namespace korva {

namespace {

int maxsav = -1;      // the number of allowed parameters of the first call
double tcmd = 0;      // CPU time of the last hand-over
double trun = 0;      // CPU time at the first call
bool echpnd = false;  // echo the statement at its hand-over
bool echnow = false;  // echo the statement as soon as it is prepared
constexpr int maxalias = 100;   // alias replacements of one statement
constexpr int maxaline = 1000;  // of one line with its remainders (at most 500 statements)

void firstcall(int maximum, std::string_view extension, std::string_view libdir,
               std::string_view initmac, std::string_view helpfile) {
  using namespace vanteldata;
  using namespace msgdata;
  trun = timnow();
  iwall();
  reglang();
  safe = false;
  safdir.assign(ltrim(rtrim(libdir)));
  clrerr();
  maxsav = maximum;
  vardata::iunit = vardata::iuint;
  iploop = 0;
  nsub = 0;
  alol(vardata::nlvar, vardata::iuint, vardata::iumax, 0);
  alol(vardata::filnam, vardata::iuint, vardata::iumax, 0);
  for (int i = vardata::iuint; i <= vardata::iumax; ++i) vardata::nlvar(i) = 0;
  vardata::nvar = 0;
  alovar(1, 20);
  vardata::nalias = 0;
  aloali(1, 10);
  iecho = 0;
  timing = nolim;
  prompt.clear();
  infos = infof = infos2 = infof2 = 3;
  iured = iured0 = 0;
  alol(rest, vardata::iuint, vardata::iumax, 0);
  alol(alrep, vardata::iuint, vardata::iumax, 0);
  alol(maclin, vardata::iuint, vardata::iumax, 0);
  alol(macbas, vardata::iuint + 1, vardata::iumax + 1, 0);
  alol(lvtarg, vardata::iuint, vardata::iumax, 0);
  alol(lvname, vardata::iuint, vardata::iumax, 0);
  alol(ifent, vardata::iuint, vardata::iumax, 0);
  alol(doent, vardata::iuint, vardata::iumax, 0);
  alol(macown, vardata::iuint, vardata::iumax, 0);
  for (int i = vardata::iuint; i <= vardata::iumax; ++i) macown(i) = false;
  lvtarg(vardata::iuint) = 0;
  putlin(0, " ");
  setcmd(" ");
  vardata::extnsn.assign(extension);
  vanteldata::initmac.assign(rtrim(initmac));
  vanteldata::helpfile.assign(rtrim(helpfile));
  inipnd = fexist(vanteldata::initmac + vardata::extnsn);
  if (!inipnd) wrnmsg("Initialization macro not found.");
  maclin(vardata::iuint) = 0;
  macbas(vardata::iuint + 1) = 0;
  rest(vardata::iuint).clear();
  incmt = false;
  inimpi();
}

// The statement goes to the main program.
void handover(stmtwords& sw) {
  if (echpnd)
    doecho(*sw.command, *sw.words, sw.count < 0 ? 0 : sw.count, vanteldata::maclin,
           vardata::iunit, vardata::filnam);
  echpnd = false;
  inires();
  clrerr();
  putlin(0, " ");
  tcmd = timnow();
}

void echodecision() {
  int m = msgdata::iecho < 0 ? -msgdata::iecho : msgdata::iecho;
  if (m == 0) {
    echpnd = vardata::iunit > vardata::iuint;
    echnow = false;
  } else {
    echpnd = m == 2 || m == 4;
    echnow = m == 3;
  }
}

// Replaces the statement by the alias text: the first "*" not after "\" takes the text
// after the command word, otherwise that text follows the alias text. An "@" that stood in
// front of the alias name stays in front of the replacement. After a one-line if only the
// statement after the condition is replaced: the condition held and is not evaluated again.
// False (after the error) when the statement would exceed the line limit.
bool applyalias(int ia, bool at, std::size_t end) {
  std::string& s = vanteldata::stmt;
  std::string a(ltrim(std::string_view(s).substr(std::min(end, s.size()))));
  std::string t(rtrim(vardata::alidef(ia)));
  std::size_t star = std::string::npos;
  for (std::size_t i = 0; i < t.size(); ++i)
    if (t[i] == '*' && (i == 0 || t[i - 1] != '\\')) {
      star = i;
      break;
    }
  std::string r = at ? "@" : "";
  if (star != std::string::npos) {
    r += t.substr(0, star) + a + t.substr(star + 1);
  } else {
    r += a.empty() ? t : t + " " + a;
  }
  if (r.size() + 1 > maxval) {
    errmsg("Command line too long.");
    return false;
  }
  s = r;
  return true;
}

// What became of a dispatched statement. inner: a one-line if held, and the statement after
// its condition is dispatched from the first step.
enum class disp { done, handover, quit, again, inner };

void askanswer(stmtwords& sw) {
  using namespace vanteldata;
  int n = sw.count < 0 ? 0 : sw.count + 1;
  if (n > nask) {
    errmsg("Too many parameters. Try again.");
    return;
  }
  for (int i = 1; i <= n; ++i)
    setvar(asknam(i), i == 1 ? std::string_view(*sw.command) : std::string_view((*sw.words)(i - 1)), 0);
  askpnd = false;
}

// "@" before the command word suppresses the echo at the hand-over; the immediate echo of
// mode full still happens. True when the word began with "@".
bool atecho(stmtwords& sw) {
  std::string& cmd = *sw.command;
  bool at = !cmd.empty() && cmd[0] == '@';
  if (at) {
    cmd.erase(0, 1);
    echpnd = false;
  }
  if (echnow) doecho(cmd, *sw.words, sw.count, vanteldata::maclin, vardata::iunit, vardata::filnam);
  return at;
}

// True when the command word names an alias: its text then replaces the word in the
// statement, which is prepared again (unless that reported an error).
bool aliased(stmtwords& sw, bool at) {
  if (sw.cmdqtd || vardata::nalias == 0) return false;
  int ia = looks(*sw.command, vardata::alias.data(), vardata::nalias, false);
  if (ia <= 0) return false;
  applyalias(ia, at, wordend(sw.cmdidx));
  return true;
}

// The assignment forms: x=1 runs as eval x=1, x = 1 as eval x= 1, y:=a as set y:=a.
void assignform(stmtwords& sw) {
  std::string& cmd = *sw.command;
  Array<std::string>& w = *sw.words;
  int& n = sw.count;
  if (n >= 1 && (w(1)[0] == '=' || w(1).compare(0, 2, ":=") == 0)) {
    bool ev = w(1)[0] == '=';
    w(1) = cmd + w(1);
    cmd = ev ? "eval" : "set";
    return;
  }
  std::size_t eq = cmd.find('=');
  if (eq == std::string::npos || eq == 0) return;
  bool st = cmd[eq - 1] == ':';
  if (n == 0) {
    w(1) = cmd;
    n = 1;
  } else {
    w(1) = cmd + " " + w(1);
  }
  cmd = st ? "set" : "eval";
}

// The words of the block structure, which come before the table because their meaning
// depends on their words and on the skip state. True when nothing more is to be done: the
// statement ran, or it stands in a branch or loop body being skipped. toif: an else if
// reopened its level and the statement now runs as an if.
bool blockword(stmtwords& sw, bool& toif) {
  using namespace vanteldata;
  std::string& cmd = *sw.command;
  Array<std::string>& w = *sw.words;
  int& n = sw.count;
  toif = false;
  if (cmd == "end" && n == 1 && w(1) == "if") {
    cmdeif();
    return true;
  }
  if (cmd == "else") {
    cmdels(cmd, w, n, toif);
    return !toif;
  }
  if (cmd == "end" && n == 1 && w(1) == "do") {
    cmdedo();
    return true;
  }
  if (ifskip > 0 || doskip > 0) return true;
  if (cmd == "go" && n >= 1 && w(1) == "to") {
    for (int i = 1; i < n; ++i) w(i) = w(i + 1);
    --n;
    cmd = "goto";
  }
  return false;
}

// A statement whose words are final: the declarations, the block structure, the one-line
// if, the built-ins of the statement table and the stored subroutines; any other word goes
// to the main program.
disp runstmt(stmtwords& sw) {
  std::string& cmd = *sw.command;
  Array<std::string>& w = *sw.words;
  int& n = sw.count;
  const stmtent* e = ibuilt(cmd);
  if (e && (e->flags & stmtflag::decl)) {
    e->run(cmd, w, n);
    return disp::done;
  }
  vanteldata::declok = false;
  bool toif = false;
  int n0 = n;
  if (blockword(sw, toif)) return disp::done;
  if (toif) sw.cmdidx += n0 - n;  // else if: the word "if" is the command word now
  if (cmd == "if") {
    bool run = false;
    n0 = n;
    cmdif(cmd, w, n, run);
    if (haverr()) return disp::done;
    sw.cmdidx += n0 - n;  // the word after the condition is the command word now
    return run ? disp::inner : disp::done;
  }
  if (!e || e->name != cmd) e = ibuilt(cmd);
  if (e) {
    if (!stmtok(*e)) return disp::done;
    if ((e->flags & stmtflag::quit) && n == 0) return disp::quit;
    e->run(cmd, w, n);
    return disp::done;
  }
  int k = isubr(cmd);
  if (k > 0) {
    substart(k, cmd, w, n);
    return disp::done;
  }
  return disp::handover;
}

// Dispatch of a prepared statement.
disp dispatch(stmtwords& sw) {
  if (sw.count < 0) return disp::done;
  echodecision();
  sw.cmdidx = 0;
  for (;;) {
    sw.cmdqtd = wordqtd(sw.cmdidx);
    bool at = atecho(sw);
    if (aliased(sw, at)) return haverr() ? disp::done : disp::again;
    if (!stmtopts(sw)) return disp::done;
    assignform(sw);
    disp d = runstmt(sw);
    if (d != disp::inner) return d;
  }
}

// The times of the application command just finished, when they exceed "timing".
void showtimes() {
  double t = timnow();
  if (t - tcmd > vanteldata::timing)
    putlin(2, "(Times: CPU " + realf(t - tcmd, 0, 1) + " s, total CPU " + realf(t - trun, 0, 1) +
                  " s, wallclock " + intp(iwall()) + " s)");
}

// A word that names no application command starts the macro file of that name. False when
// the call is to return at once: status 2 and no macro found.
bool macroword(int& status, const std::string& command, const Array<std::string>& words,
               int count) {
  bool two = status == 2;
  status = two ? 2 : 0;
  std::string f = macfind(command);
  if (!f.empty()) {
    status = 0;
    macstart(f, words, count);
    return true;
  }
  if (two) {
    clrerr();
    putlin(0, " ");
    tcmd = timnow();
    return false;
  }
  errmsg("Illegal command " + strq(command) + ".");
  return true;
}

// The start of a cycle: the info parameter of the previous statement ends, and its
// redirection target is closed or kept.
void newcycle() {
  using namespace vanteldata;
  stmt.clear();
  stmown = false;
  // No message outlives its statement: print slots taken for a message that was not printed
  // are free again.
  dropmsg();
  vardata::prcval = false;
  msgdata::infos = infos2;
  msgdata::infof = infof2;
  redend();
}

// The error action of a macro level: the error ends the level's pending statements, and
// the text of the variable "erract" ("exit" without it, nothing for "NULL") becomes the next
// statement. Returns the preparation step to begin with: 2 for that text, else 1. An error
// raised by the action itself (its statements, their remainders and the macros it calls)
// returns to the interactive level without running the action again, which would otherwise
// repeat for ever. Inside an open parallel loop, any action but "NULL" ends the iteration
// instead: leaving the loop's macro would leave the group waiting for this process.
int erraction() {
  using namespace vanteldata;
  int step = 1;
  if (haverr() && vardata::iunit > vardata::iuint) {
    clrerr();
    askpnd = false;
    subdef = false;
    rest(vardata::iunit).clear();
    int ie = ivar("erract", vardata::var, vardata::nvar);
    if (msgdata::iploop > 0 && !(ie > 0 && rtrim(vardata::vardef(ie)) == "NULL")) {
      actlev = 0;
      enditer();
    } else if (actlev > 0) {
      actlev = 0;
      macend(true);
    } else {
      std::string act = ie > 0 ? std::string(rtrim(vardata::vardef(ie))) : "exit";
      if (act != "NULL") {
        stmt = act;
        step = 2;
        actlev = vardata::iunit;
      }
    }
  }
  clrerr();
  return step;
}

// A question whose prompt ends in "\" stands on a line of its own.
void askprompt() {
  using namespace vanteldata;
  if (!askpnd) return;
  std::string_view p = rtrim(prompt);
  if (p.size() > 1 && p.back() == '\\') {
    putlin(2, strp(p.substr(0, p.size() - 1)));
    prompt.clear();
  }
}

// One statement from its source to its end: prepared, taken as the answer of an ask, or
// dispatched. An alias whose text begins with its own name would be replaced for ever, so
// the replacements of one statement are bounded; so are those of a line with its
// remainders, for an alias may call itself through the remainder ("print x;a" for a), which
// comes back at every statement.
disp onestmt(int step, stmtwords& sw) {
  for (int nalias = 0;;) {
    if (prepare(step, sw) != prep::ready) return disp::done;
    if (vanteldata::askpnd) {
      askanswer(sw);
      return disp::done;
    }
    disp d = dispatch(sw);
    if (d != disp::again) return d;
    int lv = vardata::iunit;
    if (++nalias > maxalias || ++vanteldata::alrep(lv) > maxaline) {
      // The remainders the replacements left belong to the same broken line.
      errmsg("Too many alias replacements in one statement.");
      vanteldata::rest(lv).clear();
      return disp::done;
    }
    step = 2;
  }
}

}  // namespace

// The ask statement: the first word is the question, the others the variables to set.
void cmdask(const Array<std::string>& w, int n) {
  using namespace vanteldata;
  if (n < 2) {
    errmsg("Illegal number of parameters.");
    return;
  }
  prompt = w(1).substr(0, 100);
  salo(asknam, n - 1, 0);
  for (int i = 2; i <= n; ++i) asknam(i - 1) = w(i).substr(0, vardata::maxnam);
  nask = n - 1;
  askpnd = true;
}

void vantel(int& status, std::string& command, Array<std::string>& words, int& count, int maximum,
            std::string_view extension, std::string_view libdir, std::string_view initmac,
            std::string_view helpfile) {
  if (maxsav < 0) {
    firstcall(maximum, extension, libdir, initmac, helpfile);
    status = 0;
    return;
  }
  if (maximum != maxsav) fatmsg("Maximal number of parameters changed.");
  stmtwords sw;
  sw.command = &command;
  sw.words = &words;
  sw.maximum = maximum;
  if (status == 0)
    showtimes();
  else if (!macroword(status, command, words, count))
    return;
  for (;;) {
    newcycle();
    int step = erraction();
    askprompt();
    disp d = onestmt(step, sw);
    if (d == disp::quit) {
      count = 0;
      return;
    }
    if (d == disp::handover) {
      count = sw.count;
      handover(sw);
      return;
    }
  }
}

}  // namespace korva
