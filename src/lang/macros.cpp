// Macro levels: finding, loading, starting and leaving macro files, and the end-of-text checks.
#include "base/limits.h"
#include "base/msg.h"
#include "base/ossvc.h"
#include "base/printarg.h"
#include "base/text.h"
#include "base/units.h"
#include "lang/builtins.h"
#include "lang/macro.h"
#include "lang/special.h"
#include "lang/vantel.h"
#include "lang/vanteldata.h"
#include "lang/vardata.h"
#include "lang/vars.h"

namespace korva {

namespace {

bool isfile(const std::string& f) { return fexist(f); }

// Appends a variable to the end of the store.
void addvar(const std::string& name, std::string_view value) {
  ++vardata::nvar;
  alovar(vardata::nvar, 20);
  vardata::var(vardata::nvar) = name;
  vardata::vardef(vardata::nvar).assign(value);
  varset(vardata::nvar);
}

}  // namespace

// The first directory in list order that holds the file wins: with path "a, b" the word x tries
// a/x, then b/x, each with extnsn added. An unset path, or the value "NULL", finds nothing.
std::string macfind(std::string_view word) {
  std::string w(rtrim(word));
  if (w.find_first_of("/]") != std::string::npos) {
    std::string f = w + vardata::extnsn;
    return isfile(f) ? f : "";
  }
  int ip = ivar("path", vardata::var, vardata::nvar);
  if (ip == 0) return "";
  std::string_view p = rtrim(vardata::vardef(ip));
  if (p == "NULL") return "";
  while (!p.empty()) {
    p = ltrim(p);
    std::size_t c = p.find(',');
    std::string_view dir = rtrim(p.substr(0, c));
    // Blank items, as between two commas, are skipped.
    if (!dir.empty()) {
      std::string f = std::string(dir) + "/" + w + vardata::extnsn;
      if (isfile(f)) return f;
    }
    if (c == std::string_view::npos) break;
    p = p.substr(c + 1);
  }
  return "";
}

bool macbeg(const Array<std::string>& words, int count) {
  using namespace vanteldata;
  using namespace msgdata;
  if (vardata::iunit >= vardata::iumax) {
    errmsg("Too many open macro files.");
    return false;
  }
  declok = true;
  const bool own = !together();
  int lv = ++vardata::iunit;
  macown(lv) = own;
  ifent(lv) = iflev;
  doent(lv) = dolev;
  maclin(lv) = 0;
  rest(lv).clear();
  alrep(lv) = 0;
  // The sign carries clsmrk for the level; macend reads it back from there.
  lvtarg(lv) = clsmrk ? -iured : iured;
  // Taken before the parameters are added, so that macend can drop them and whatever is appended
  // later by setting nvar back. With nvar 40 and two words, nlvar is 41, nparam, p1 and p2 take 41
  // to 43, and leaving restores 40.
  vardata::nlvar(lv) = vardata::nvar + 1;
  alovar(vardata::nvar + count + 1, 20);
  addvar("nparam", intstr(count));
  for (int i = 1; i <= count; ++i) addvar("p" + std::to_string(i), rtrim(words(i)));
  return true;
}

void macstart(const std::string& file, const Array<std::string>& words, int count) {
  using namespace vanteldata;
  using namespace msgdata;
  if (vardata::iunit < vardata::iumax) {
    chknam(file);
    int iu = vardata::iunit + 1;
    // Opened before macbeg raises the level, so a file that fails to open leaves the current level
    // as it was.
    if (!units::open(iu, file, units::mode::read)) {
      errmsg("Macro file " + strq(file) + " cannot be opened.");
      return;
    }
    if (!macbeg(words, count)) {
      units::close(iu);
      return;
    }
    std::size_t ne = vardata::extnsn.size();
    vardata::filnam(iu) = file.size() >= ne ? file.substr(0, file.size() - ne) : file;
    // The texts of the levels lie end to end in mactxt: with macbas(iu) 30, a file of five lines
    // fills 31 to 35 and macbas(iu + 1) becomes 35. readsource takes the difference as the line
    // count.
    int n = macbas(iu);
    std::string line;
    while (units::getline(iu, line)) {
      if (line.size() > maxval) line.resize(maxval);
      ++n;
      salo(mactxt, n, 500);
      mactxt(n).assign(rtrim(line));
    }
    macbas(iu + 1) = n;
    units::close(iu);
    return;
  }
  errmsg("Too many open macro files.");
}

void macinit() {
  std::string f = vanteldata::initmac + vardata::extnsn;
  Array<std::string> none;
  if (isfile(f)) macstart(f, none, 0);
}

void macend(bool all) {
  using namespace vanteldata;
  using namespace msgdata;
  int lv = vardata::iunit;
  if (lv == vardata::iuint) stopit(0);
  int t = all ? vardata::iuint : lv - 1;
  while (nsub > 0 && subunt(nsub) > t) --nsub;
  // Level t + 1 is the lowest one being left, so its entry values undo all the levels above t at
  // once.
  iflev = ifent(t + 1);
  dolev = doent(t + 1);
  vardata::nvar = vardata::nlvar(t + 1) - 1;
  ifskip = 0;
  doskip = 0;
  lbsrch = false;
  if (doent(t + 1) < iploop) leaveparallel();
  clsmrk = lvtarg(all ? t + 1 : lv) < 0;
  vardata::iunit = t;
  for (const char* sv : {"echo", "timing", "prompt", "protocol", "info"}) update(sv);
}

void maceot() {
  using namespace vanteldata;
  using namespace msgdata;
  int lv = vardata::iunit;
  if (subdef) {
    subdef = false;
    errmsg("Missing \"end\".");
  } else if (iflev != ifent(lv) || ifskip > 0) {
    errmsg("Missing \"end if\".");
  } else if (dolev != doent(lv) || doskip > 0) {
    errmsg("Missing \"end do\".");
  } else if (lbsrch) {
    errmsg("Missing label " + strq(lbname) + ".");
  }
  // A comment block left open would swallow the caller's lines. macend resets the skip counts and
  // the label search, but not incmt or subdef, so both are cleared here.
  incmt = false;
  macend(false);
}

}  // namespace korva
