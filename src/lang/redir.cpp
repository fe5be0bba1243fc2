// Output redirection ("> name", ">> name" as the last word of a statement) and the info
// parameter that every statement may carry.
#include "base/msg.h"
#include "base/printarg.h"
#include "base/text.h"
#include "base/units.h"
#include "lang/params.h"
#include "lang/special.h"
#include "lang/vantel.h"
#include "lang/vantel_int.h"
#include "lang/vanteldata.h"
#include "lang/vardata.h"
#include "lang/vars.h"

namespace korva {

namespace {

constexpr int slot0 = 41, slot1 = 59;  // the redirection slots

// Selects or opens the file of a redirection word w as the current target.
void redir(std::string_view w) {
  using namespace vanteldata;
  using namespace msgdata;
  bool app = w.size() > 1 && w[1] == '>';
  std::string name(w.substr(app ? 2 : 1));
  if (!name.empty() && name.back() == '.') {
    clsmrk = true;
    name.pop_back();
  } else {
    clsmrk = false;
  }
  int lv = vardata::iunit;
  if (name.empty()) {
    if (rtrim(lvname(lv)).empty()) {
      errmsg("Missing name of output redirection file.");
      return;
    }
    name = lvname(lv);
  } else {
    lvname(lv) = name;
  }
  // In safe mode a file opened before is checked again before it is used.
  chknam(name, fileuse::write);
  int slot = 0;
  for (int s = slot0; s <= slot1 && slot == 0; ++s) {
    if (units::isopen(s) && units::name(s) == name) {
      if (app) {
        iured = s;
        return;
      }
      // Written again from its start: the file is opened anew, so it keeps its old content
      // should the new one fail.
      if (!closeu(s)) {
        iured = 0;
        return;
      }
      slot = s;
    }
  }
  if (slot == 0) slot = units::freeunit(slot0, slot1);
  if (slot == 0) {
    // All slots hold files: take the first that is no level's own target.
    for (int s = slot0; s <= slot1 && slot == 0; ++s) {
      bool own = false;
      for (int l = vardata::iuint; l <= lv; ++l) own = own || std::abs(lvtarg(l)) == s;
      if (!own) slot = s;
    }
    if (slot == 0) {
      iured = 0;
      errmsg("Too many open files for output redirection.");
      return;
    }
    if (!closeu(slot)) {
      iured = 0;
      return;
    }
  }
  if (!units::open(slot, name, app ? units::mode::append : units::mode::write)) {
    iured = 0;
    errmsg("Cannot redirect output to " + strq(name) + ".");
    return;
  }
  iured = slot;
}

}  // namespace

void safeon() {
  using namespace vanteldata;
  using namespace msgdata;
  safe = true;
  if (units::isopen(units::iuprot)) chknam(units::name(units::iuprot), fileuse::write);
  for (int l = vardata::iuint; l <= vardata::iunit; ++l) {
    int t = std::abs(lvtarg(l));
    if (t > 0 && units::isopen(t)) chknam(units::name(t), fileuse::write);
  }
  if (iured > 0 && units::isopen(iured)) chknam(units::name(iured), fileuse::write);
}

void redend() {
  using namespace vanteldata;
  using namespace msgdata;
  int own = std::abs(lvtarg(vardata::iunit));
  if (iured > 0 && clsmrk && iured != own) {
    closeu(iured);
    clsmrk = false;
  } else if (iured > 0) {
    commitu(iured);  // what the statement wrote is in place for the next one
  }
  iured = own;
}

bool stmtopts(stmtwords& sw) {
  using namespace vanteldata;
  using namespace msgdata;
  Array<std::string>& w = *sw.words;
  int& n = sw.count;
  // 4. The info parameter; every other word stays in place.
  setcmd(*sw.command);
  // Only a word info=... or a default variable <prefix>info gives the parameter; without
  // them the parse would keep every word as it is, so it is left out.
  bool info = false;
  for (int i = 1; i <= n && !info; ++i) info = w(i).compare(0, 5, "info=") == 0;
  if (!info && !paramdata::prefix.empty() && paramdata::prefix.size() + 4 <= vardata::maxnam)
    info = ivar(paramdata::prefix + "info", vardata::var, vardata::nvar) > 0;
  if (info) params(w, n, "** info*==*=");
  if (haverr()) return false;
  // 5. It applies to this statement only.
  if (info && havpar("info")) {
    std::string v = getpar("info");
    updinf(v, 0);
    if (haverr()) return false;
  }
  // 6. The redirection word. Process 0 decides (every process inside a parallel loop or a
  // branch taken on a process value), and the outcome of a statement that the whole group
  // runs is shared so that all processes take one path.
  iured0 = iured;
  if (n >= 2 && (w(n - 1) == ">" || w(n - 1) == ">>")) {
    w(n - 1) += w(n);
    --n;
  }
  if (n >= 1 && !w(n).empty() && w(n)[0] == '>') {
    bool ok = true;
    const bool all = together();
    if (vardata::irank == 0 || !all) {
      redir(w(n));
      ok = !haverr();
    }
    if (all) ok = bcastflag(ok, grpstep::redir);
    --n;
    if (!ok) {
      seterr();
      return false;
    }
  }
  return true;
}

}  // namespace korva
