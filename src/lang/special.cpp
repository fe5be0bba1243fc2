// The special variables echo, timing, prompt, protocol and info, and the information levels.
#include "lang/special.h"

#include "base/abbrev.h"
#include "base/limits.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "base/printarg.h"
#include "base/text.h"
#include "base/units.h"
#include "lang/vanteldata.h"
#include "lang/vardata.h"
#include "lang/vars.h"

namespace korva {

namespace {

// Positions count from 1: a lower-case word gives 1 to 5 and its upper-case twin five more, so
// "full" is 4 and "FULL" is 9. updinf relies on this order both to read a word and to write one
// back.
const std::string_view levels[10] = {"none", "minimal", "normal", "full", "debug",
                                     "NONE", "MINIMAL", "NORMAL", "FULL", "DEBUG"};
// Set when an upper-case word fixes that level in mode 1, and cleared only by mode -1.
bool lockscr = false, lockfil = false;

// The newest variable of that name with a value, 0 when it is undefined.
int defined(std::string_view name) {
  int iv = ivar(name, vardata::var, vardata::nvar);
  if (iv > 0 && rtrim(vardata::vardef(iv)) == "NULL") iv = 0;
  return iv;
}

void illegal(std::string_view text, std::string_view name) {
  errmsg("Illegal value " + strq(text) + " for the variable " + strq(name) + ".");
}

}  // namespace

void updinf(std::string& text, int mode) {
  using namespace vanteldata;
  using namespace msgdata;
  if (mode < 0) {
    infos = infof = 3;
    lockscr = lockfil = false;
    return;
  }
  std::string_view t = rtrim(text);
  std::size_t c = t.find(',');
  std::string_view ws = rtrim(ltrim(t.substr(0, c)));
  std::string_view wf = ws;
  if (c != std::string_view::npos) wf = rtrim(ltrim(t.substr(c + 1)));
  int is = icoman(ws, levels, 10, static_cast<int>(ws.size()));
  int jf = icoman(wf, levels, 10, static_cast<int>(wf.size()));
  // Both words are checked before either is applied, so an error in one leaves both levels and the
  // text as they were.
  if (is <= 0 || jf <= 0) {
    errmsg("Illegal information level " + strq(t) + ".");
    return;
  }
  // A lower-case word sets the level unless it is locked, when it is passed over silently. An
  // upper-case word gets through a lock, and in mode 1 also sets it.
  auto apply = [&](int s, int& lev, bool& lock) {
    if (s <= 5) {
      if (!lock) lev = s;
    } else {
      lev = s - 5;
      if (mode == 1) lock = true;
    }
  };
  apply(is, infos, lockscr);
  apply(jf, infof, lockfil);
  // The text is rebuilt from the state reached, not from the request: "normal" while both levels
  // are locked at full comes back as "FULL".
  auto word = [&](int lev, bool lock) { return std::string(levels[lev - 1 + (lock ? 5 : 0)]); };
  if (infos == infof && lockscr == lockfil)
    text = word(infos, lockscr);
  else
    text = word(infos, lockscr) + "," + word(infof, lockfil);
}

void update(std::string_view name) {
  using namespace vanteldata;
  using namespace msgdata;
  int iv = defined(name);
  std::string_view val = iv > 0 ? rtrim(vardata::vardef(iv)) : std::string_view();
  if (name == "echo") {
    if (iv == 0) {
      iecho = 0;
      return;
    }
    static const std::string_view words[8] = {"off", "on", "full", "large",
                                              "OFF", "ON", "FULL", "LARGE"};
    int m = 0;
    for (int i = 0; i < 8; ++i)
      if (val == words[i]) m = i + 1;
    if (m == 0) {
      illegal(val, name);
      return;
    }
    // A negative iecho is a locked setting: a lower-case word leaves it alone and the variable is
    // put back to the word in force, so -3 restores "FULL".
    if (iecho < 0 && m <= 4) {
      vardata::vardef(iv) = std::string(words[-iecho - 1 + 4]);
    } else {
      iecho = m <= 4 ? m : -(m - 4);
    }
  } else if (name == "timing") {
    if (iv == 0) {
      timing = nolim;
      return;
    }
    double t;
    if (!readnum(val.substr(0, 40), t)) {
      illegal(val, name);
      return;
    }
    timing = t;
  } else if (name == "prompt") {
    prompt = iv == 0 ? std::string() : std::string(val.substr(0, 100));
  } else if (name == "protocol") {
    // Closed first, so a new name, an empty value and an undefined variable all end the former
    // protocol.
    closeu(units::iuprot);
    if (iv == 0 || val.empty()) return;
    chknam(val, fileuse::write);
    if (!units::open(units::iuprot, std::string(val), units::mode::append)) illegal(val, name);
  } else if (name == "info") {
    if (iv == 0) {
      std::string blank = " ";
      updinf(blank, -1);
    } else {
      std::string t(val);
      updinf(t, 1);
      if (haverr()) return;
      vardata::vardef(iv) = t;
    }
    // Skipped after an error; updinf by itself leaves these copies alone.
    infos2 = infos;
    infof2 = infof;
  }
}

}  // namespace korva
