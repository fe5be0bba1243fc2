// If blocks, do loops (also parallel loops over the process group), jumps, break, return
// and exit. Control flow works on the text of the current macro level: a jump or a new
// iteration sets the level's line counter back, and untaken branches, unrun loop bodies and
// the lines passed by a label search are skipped line by line.
#include <array>
#include <climits>
#include <utility>
#include <mpi.h>

#include "base/msg.h"
#include "base/printarg.h"
#include "base/text.h"
#include "eval/eval.h"
#include "lang/builtins.h"
#include "lang/grpwait.h"
#include "lang/macro.h"
#include "lang/vantel.h"
#include "lang/vantel_int.h"
#include "lang/vanteldata.h"
#include "lang/vardata.h"
#include "lang/vars.h"

namespace korva {

// Values and counts are held in 64 bits: a count may exceed the integers (do i 0 2147483647
// runs 2^31 times) and a value may step past them after the last iteration.
namespace loopdata {
constexpr int maxdo = 10;
// A std::array: g++ 12 gives a constinit built-in array of strings null data.
inline constinit std::array<std::string, maxdo + 1> lopvar;
inline constinit long long lopcnt[maxdo + 1], lopend[maxdo + 1];
inline constinit int lopinc[maxdo + 1], loopnr[maxdo + 1];
inline constinit int lopnif[maxdo + 1], lopmif[maxdo + 1];
inline constinit long long lopfin[maxdo + 1];  // the value after the loop
}  // namespace loopdata

namespace {

using namespace vanteldata;
using namespace msgdata;

constexpr int parskip = 12345;  // doskip of the skipped body of a parallel loop
// Work messages of parallel loops: a request (tag 70) carries true; an answer (tag 80) carries the value, the loop variable name and the
// remaining count; the end of the work is a message of its own tag, so that every integer
// can be a loop value.
constexpr int tagreq = 70, tagval = 80, tagdone = 81;

Array<bool> ifdone{"ifdone"};

bool starts(std::string_view s, std::string_view w) { return s.substr(0, w.size()) == w; }
bool ifline(std::string_view s) { return s.size() > 2 && starts(s, "if") && (s[2] == ' ' || s[2] == '('); }
bool thenline(std::string_view s) {
  s = rtrim(s);
  return ifline(s) && s.size() >= 5 && s.substr(s.size() - 5) == " then";
}
bool elseline(std::string_view s) { return starts(s, "else "); }
bool endline(std::string_view s) { return starts(s, "end "); }
// The do statement of an endless loop is the word alone: without it, a skipped body or a
// label search would count its end do but not its do.
bool doline(std::string_view s) { return starts(s, "do ") || s == "do"; }
bool endsin(std::string_view s, std::string_view w) {
  s = rtrim(s);
  return s.size() >= 2 && s.substr(s.size() - 2) == w;
}

bool& done(int lev) {
  if (lev > ifdone.size() || !ifdone.allocated()) {
    int old = ifdone.allocated() ? ifdone.size() : 0;
    lalo(ifdone, lev, 10);
    for (int i = old + 1; i <= ifdone.size(); ++i) ifdone(i) = false;
  }
  return ifdone(lev);
}

// Whether if level lev stands in a branch taken on a process value.
bool& prclev(int lev) {
  if (lev > ifown.size() || !ifown.allocated()) {
    int old = ifown.allocated() ? ifown.size() : 0;
    lalo(ifown, lev, 10);
    for (int i = old + 1; i <= ifown.size(); ++i) ifown(i) = false;
  }
  return ifown(lev);
}

// An else if reopens its level as an if: the branch it reopens keeps its parting.
bool elsown = false;

void setloopvar(int k) {
  setvar(loopdata::lopvar[k], intstr(static_cast<int>(loopdata::lopcnt[k])), 0);
}

bool isint(long long v) { return v >= INT_MIN && v <= INT_MAX; }

// One iteration of loop k done: the value steps on, except past the integers after the last
// iteration, where the variable keeps the last value.
void advance(int k) {
  using namespace loopdata;
  long long nx = lopcnt[k] + lopinc[k];
  --lopend[k];
  if (lopend[k] >= 1 || isint(nx)) {
    lopcnt[k] = nx;
    setloopvar(k);
  }
}

// Of the open parallel loop on this process: it ran an iteration, and it ran the loop's last.
bool parran = false, parlast = false;

// After the closing barrier of a parallel loop every process holds the value that process 0
// ends with (first + n * step); a worker would otherwise keep the last value it ran.
void endparallel(int k) {
  loopdata::lopcnt[k] = loopdata::lopfin[k];
  setloopvar(k);
}

// The if and do levels opened by the current macro level: a block of a calling level is not
// closed, continued or left from inside the macro.
bool ownif() { return iflev > ifent(vardata::iunit); }
bool owndo() { return dolev > doent(vardata::iunit); }

// Where the goto of the label search stood, and its levels.
int lbline = 0, lbif = 0, lbdo = 0;

// A label search that would take the loop or if level past its limits ends with an error,
// and the macro goes on (when its error action lets it) after the goto, as after any failed
// statement: resuming where the search stopped could run the goto again for ever.
bool lbfail(std::string_view msg) {
  lbsrch = false;
  maclin(vardata::iunit) = lbline;
  iflev = lbif;
  dolev = lbdo;
  errmsg(msg);
  return true;
}

}  // namespace

// A process that leaves an open parallel loop (return, exit, goto, the error action, a macro
// text ending inside it) would leave the others waiting for its messages for ever: the
// group stops with a fatal error instead.
void leaveparallel() { fatmsg("A parallel loop was left before its \"end do\"."); }

// An error inside an iteration of the open parallel loop ends that iteration: the macro
// levels called from the body are left, and the body is skipped from its first line, as by
// a worker after the do statement, so that the loop's own end do, whatever the nesting at
// the error, asks for the next iteration. The worker goes on with the others and meets the
// group at the end of the loop, as after an iteration that ran to its end.
void enditer() {
  using namespace loopdata;
  const int k = iploop;
  while (vardata::iunit > vardata::iuint && doent(vardata::iunit) >= k) macend(false);
  const int lv = vardata::iunit;
  rest(lv).clear();
  maclin(lv) = loopnr[k];
  iflev = lopnif[k];
  ifskip = lopmif[k];
  lbsrch = false;
  dolev = k;
  doskip = parskip;
}

bool skipln(std::string_view s) {
  if (ifskip >= 1) {
    if (thenline(s)) {
      ++ifskip;
      return true;
    }
    if (!endline(s) && !elseline(s) && s != "else" && s != "end") return true;
    if ((elseline(s) || s == "else") && done(iflev)) return true;
    if (endline(s) && endsin(s, "do")) return true;
    if (ifskip > 1) {
      if (endline(s) && endsin(s, "if")) --ifskip;
      return true;
    }
  } else if (ifline(s)) {
    done(iflev + 1) = false;
  }
  if (doskip >= 1) {
    if (doline(s)) {
      ++doskip;
      return true;
    }
    if (!endline(s) || endsin(s, "if")) return true;
  }
  if (lbsrch) {
    // The levels stay within the tables and within the current macro level.
    int lv = vardata::iunit;
    if (thenline(s)) {
      const bool own = !together();
      ++iflev;
      prclev(iflev) = own;
    }
    if (doline(s)) {
      if (dolev >= loopdata::maxdo) return lbfail("Too many nested loops.");
      // A loop entered by the jump has run its do statement never: it ends at its end do.
      ++dolev;
      loopdata::lopend[dolev] = 0;
      loopdata::lopinc[dolev] = 0;
      loopdata::loopnr[dolev] = maclin(lv);
    }
    if (endline(s) && endsin(s, "if")) {
      if (iflev <= ifent(lv)) return lbfail("\"end if\" out of place.");
      --iflev;
    }
    if (endline(s) && endsin(s, "do")) {
      if (dolev <= doent(lv)) return lbfail("\"end do\" out of place.");
      --dolev;
    }
    if (s == "end") --subnst;
    if (starts(s, "subroutine") || starts(s, "command")) ++subnst;
    return true;
  }
  return false;
}

bool together() {
  return iploop == 0 && !stmown && !(iflev > 0 && prclev(iflev)) &&
         !(macown.allocated() && macown(vardata::iunit));
}

void cmdif(std::string& cmd, words_t& w, int& n, bool& run) {
  run = false;
  const bool carry = std::exchange(elsown, false);
  if (n < 1) {
    errmsg("Illegal number of parameters.");
    return;
  }
  if (w(1).empty() || w(1)[0] != '(') {
    errmsg("Missing \"(\" after \"if\".");
    return;
  }
  // The condition: the characters of the words up to the parenthesis closing the first "(".
  std::string cond;
  int depth = 0, last = 0;
  bool q = false;
  for (int i = 1; i <= n && last == 0; ++i) {
    for (char c : w(i)) {
      if (c == '\'') q = !q;
      if (!q && c == '(') ++depth;
      if (!q && c == ')' && --depth == 0) {
        last = i;
        break;
      }
      cond += c;
    }
  }
  if (last == 0) {
    errmsg("Missing \")\"");
    return;
  }
  cond.erase(0, 1);  // the outer "("
  int err = 0;
  bool v = leva(cond, err);
  if (err != 0) {
    errmsg("Illegal logical expression \"" + strp(cond) + "\".");
    return;
  }
  if (last == n) return;  // no statement after the condition
  // A condition on a process value parts the group, and so does one inside such a branch.
  const bool own = carry || vardata::prcval || !together();
  cmd = w(last + 1);
  int nn = 0;
  for (int i = last + 2; i <= n; ++i) w(++nn) = w(i);
  n = nn;
  if (cmd == "then") {
    if (n > 0) {
      errmsg("Illegal use of \"then\".");
      return;
    }
    ++iflev;
    done(iflev) = done(iflev) || v;
    prclev(iflev) = own;
    if (!v) ifskip = 1;
    return;
  }
  run = v;
  stmown = run && own;
}

void cmdels(std::string& cmd, words_t& w, int& n, bool& toif) {
  toif = false;
  if (!ownif()) {
    errmsg("\"else\" out of place.");
    return;
  }
  if (n > 0) {
    if (w(1) != "if") {
      errmsg("Illegal parameter " + strq(w(1)) + ".");
      return;
    }
    if (ifskip == 1) {
      ifskip = 0;
      elsown = prclev(iflev);
      --iflev;
      cmd = "if";
      for (int i = 1; i < n; ++i) w(i) = w(i + 1);
      --n;
      toif = true;
    } else if (ifskip == 0) {
      ifskip = 1;
    }
    return;
  }
  if (ifskip < 2) ifskip = 1 - ifskip;
}

void cmdeif() {
  if (!ownif()) {
    errmsg("\"end if\" out of place.");
    return;
  }
  if (ifskip > 0) --ifskip;
  if (ifskip == 0) --iflev;
}

void cmddo(const words_t& w, int n) {
  using namespace loopdata;
  int lv = vardata::iunit;
  // Options after the third word.
  bool par = false;
  while (n > 3) {
    const std::string& o = w(n);
    if (o == "parallel" && iploop <= 0) {
      par = nprocs() >= 2;
      --n;
    } else if (o == "continue") {
      wrnmsg("Loop \"continue\" option not supported with MPI.");
      --n;
    } else {
      break;
    }
  }
  if (lv == vardata::iuint) {
    errmsg("Loops are only allowed in macros.");
    return;
  }
  if (dolev >= maxdo) {
    errmsg("Too many nested loops.");
    return;
  }
  if (n != 0 && n != 3 && n != 4) {
    errmsg("Illegal number of parameters.");
    return;
  }
  int k = dolev + 1;
  loopnr[k] = maclin(lv);
  lopnif[k] = iflev;
  lopmif[k] = ifskip;
  if (n == 0) {
    dolev = k;
    lopcnt[k] = 0;
    lopend[k] = 1;
    lopinc[k] = 0;
    return;
  }
  int v[3] = {0, 0, 1};
  for (int i = 2; i <= n; ++i) {
    int err = 0;
    v[i - 2] = ieva(w(i), err);
    if (err != 0 || (i == 4 && v[2] == 0)) {
      errmsg("Illegal expression " + strq(w(i)) + ".");
      return;
    }
  }
  lopvar[k] = w(1).substr(0, vardata::maxnam);
  lopcnt[k] = v[0];
  lopinc[k] = v[2];
  setloopvar(k);
  if (haverr()) return;
  lopend[k] = (static_cast<long long>(v[1]) - v[0] + v[2]) / v[2];
  long long fin = lopcnt[k] + lopend[k] * lopinc[k];
  lopfin[k] = isint(fin) || lopend[k] < 1 ? fin : fin - lopinc[k];
  if (par && lopend[k] <= 1) par = false;
  if (!par && lopend[k] < 1) {
    doskip = 1;
    return;
  }
  dolev = k;
  if (!par) return;
  agree(grpstep::loop);
  iploop = k;
  parran = parlast = false;
  flushout();
  if (vardata::irank == 0) {
    // Process 0 hands out every iteration now and runs none itself.
    char name[vardata::maxnam];
    std::string nm = lopvar[k];
    nm.resize(vardata::maxnam, ' ');
    std::copy(nm.begin(), nm.end(), name);
    while (lopend[k] >= 1) {
      int req = 0;
      const int src = waitreq(req, tagreq);
      int val = static_cast<int>(lopcnt[k]);
      long long cnt = lopend[k];
      sendwait(&val, 1, MPI_INT, src, tagval);
      sendwait(name, vardata::maxnam, MPI_CHAR, src, tagval);
      sendwait(&cnt, 1, MPI_LONG_LONG, src, tagval);
      advance(k);
    }
  }
  doskip = parskip;
}

void cmdedo() {
  using namespace loopdata;
  if (!owndo() && doskip < 1) {
    errmsg("\"end do\" out of place.");
    return;
  }
  if (doskip >= 1 && doskip != parskip) {
    --doskip;
    return;
  }
  int k = dolev;
  if (k == iploop && k > 0) {
    doskip = 0;
    flushout();
    if (vardata::irank == 0) {
      int size = nprocs();
      for (int i = 1; i < size; ++i) {
        int req = 0, none = -1;
        const int src = waitreq(req, tagreq);
        sendwait(&none, 1, MPI_INT, src, tagdone);
      }
      iploop = 0;
      --dolev;
      agree(grpstep::loopend);
      endset(parran, parlast);
      endparallel(k);
      return;
    }
    int req = 1, val = 0;
    MPI_Status st;
    sendwait(&req, 1, MPI_INT, 0, tagreq);
    recvwait(&val, 1, MPI_INT, 0, MPI_ANY_TAG, st);
    if (st.MPI_TAG == tagdone) {
      iploop = 0;
      --dolev;
      agree(grpstep::loopend);
      endset(parran, parlast);
      endparallel(k);
      return;
    }
    char name[vardata::maxnam];
    long long cnt = 0;
    recvwait(name, vardata::maxnam, MPI_CHAR, 0, tagval, st);
    recvwait(&cnt, 1, MPI_LONG_LONG, 0, tagval, st);
    lopcnt[k] = val;
    lopvar[k].assign(rtrim(std::string_view(name, vardata::maxnam)));
    lopend[k] = cnt;
    parran = true;
    parlast = parlast || cnt == 1;  // the count before the iteration: 1 before the last
    setloopvar(k);
    maclin(vardata::iunit) = loopnr[k];
    return;
  }
  if (lopinc[k] != 0) advance(k);
  if (lopend[k] < 1) {
    --dolev;
  } else {
    maclin(vardata::iunit) = loopnr[k];
  }
}

void cmdgoto(const words_t& w, int n) {
  if (n != 1) {
    errmsg("Illegal number of labels.");
    return;
  }
  int lv = vardata::iunit;
  if (lv == vardata::iuint) {
    errmsg("Jumps are only allowed in macros.");
    return;
  }
  lbsrch = true;
  subnst = 0;
  lbname = w(1).substr(0, vardata::maxnam);
  lbline = maclin(lv);
  lbif = iflev;
  lbdo = dolev;
  maclin(lv) = 0;
  rest(lv).clear();
  ifskip = 0;
  doskip = 0;
  dolev = doent(lv);
  iflev = ifent(lv);
  if (dolev < iploop) leaveparallel();
}

void cmdbrk(int n) {
  using namespace loopdata;
  if (n > 0) {
    errmsg("\"break\" must not have parameters.");
    return;
  }
  if (!owndo()) {
    errmsg("\"break\" can only stand within a loop.");
    return;
  }
  if (dolev == iploop) {
    errmsg("\"break\" is not allowed in a parallel loop.");
    return;
  }
  doskip = 1;
  iflev = lopnif[dolev];
  ifskip = lopmif[dolev];
  --dolev;
}

void cmdret(std::string_view command, int n) {
  if (n > 0) {
    errmsg("\"" + std::string(command) + "\" must not have parameters.");
    return;
  }
  macend(command == "exit");
}

bool inparallel(std::string_view command) {
  if (iploop == 0) return false;
  errmsg("\"" + std::string(command) + "\" is not allowed in a parallel loop.");
  return true;
}

}  // namespace korva
