/*
 * Keeps both kinds of statement in one growing table and answers lookups by linear search.
 * addbuilt and addcmd stamp the kind on a copy and pass it to add, which settles duplicates.
 * ibuilt matches a built-in on the whole word, while runcmd takes an application command through
 * icmd, then stmtok, then its handler. Entries count from 1 and are never removed or moved to
 * another index, so 0 can mean not found.
 */
#include "lang/stmttab.h"

#include "base/msg.h"
#include "base/printarg.h"
#include "lang/acttab.h"
#include "lang/builtins.h"
#include "lang/hooks.h"
#include "lang/vanteldata.h"

namespace korva {

namespace {

Array<stmtent> tab{"stmttab"};
int ntab = 0;

int find(std::string_view name) {
  for (int i = 1; i <= ntab; ++i)
    if (tab(i).name == name) return i;
  return 0;
}

void add(const stmtent& e) {
  int k = find(e.name);
  if (k == 0) {
    if (e.kind == stmtkind::command && static_cast<int>(e.name.size()) > maxcmd)
      fatmsg("Command name " + strq(e.name) + " is too long.");
    alo(tab, ntab + 1, 20);
    tab(++ntab) = e;
    return;
  }
  stmtent& o = tab(k);
  if (o.kind != e.kind || (o.run && e.run && o.run != e.run)) fatmsg("Statement " + strq(e.name) + " registered twice.");
  // An entry with a handler takes over the existing index; one without a handler changes nothing,
  // so a late placeholder cannot erase a handler.
  if (e.run) o = e;
}

}  // namespace

void addbuilt(const stmtent& e) {
  stmtent b = e;
  b.kind = stmtkind::builtin;
  add(b);
}

void addcmd(const stmtent& e) {
  stmtent c = e;
  c.kind = stmtkind::command;
  add(c);
}

const stmtent* ibuilt(std::string_view word) {
  for (int i = 1; i <= ntab; ++i) {
    const stmtent& e = tab(i);
    if (e.kind == stmtkind::builtin && e.name == word) return &e;
  }
  return nullptr;
}

int icmd(std::string_view word) {
  if (static_cast<int>(word.size()) > maxcmd) word = word.substr(0, maxcmd);
  int found = 0;
  bool twice = false;
  for (int i = 1; i <= ntab; ++i) {
    const stmtent& e = tab(i);
    if (e.kind != stmtkind::command || e.name.substr(0, word.size()) != word) continue;
    // An exact name wins at once, even after longer names have matched, so a command whose name
    // begins another's can still be called. An empty word is a prefix of every name, so two
    // commands make it ambiguous.
    if (e.name.size() == word.size()) return i;
    twice = found != 0;
    found = i;
  }
  return twice ? -1 : found;
}

const stmtent& cmdent(int k) { return tab(k); }

std::vector<cmdspec> cmdspecs() {
  std::vector<cmdspec> out;
  for (int i = 1; i <= ntab; ++i) {
    const stmtent& e = tab(i);
    if (e.kind != stmtkind::command || !e.run) continue;
    const std::string cmd(e.name);
    if (!e.acts) {
      out.push_back({cmd, "", std::string(e.spec) +
                                  (e.more.empty() ? "" : " " + std::string(e.more))});
      continue;
    }
    out.push_back({cmd, "", e.acts->cmdspec()});
    for (int k = 1; k <= e.acts->count(); ++k) {
      const char *sp = e.acts->spec(k), *more = e.acts->more(k);
      out.push_back({cmd, std::string(e.acts->name(k)),
                     std::string(sp ? sp : "") + (more ? std::string(" ") + more : "")});
    }
  }
  return out;
}

bool stmtok(const stmtent& e) {
  // Tested before safe mode, so inside a parallel loop a statement with both flags is refused
  // without the fatal error.
  if ((e.flags & stmtflag::noploop) && inparallel(e.name)) return false;
  if ((e.flags & stmtflag::nosafe) && msgdata::safe)
    fatmsg("Illegal " + std::string(e.refuse) + " in restriced mode.");
  if ((e.flags & stmtflag::seq) && !havseq()) {
    errmsg("No data present.");
    return false;
  }
  return true;
}

bool runcmd(std::string_view word, const Array<std::string>& words, int n) {
  int k = icmd(word);
  if (k == 0) return false;
  if (k < 0) {
    errmsg("Ambiguous command " + strq(word) + ".");
    return true;
  }
  const stmtent& e = tab(k);
  if (!stmtok(e)) return true;
  // Comes after stmtok, so a refusal by flag is reported in place of this message.
  if (!e.run) {
    notavl("The command \"" + std::string(e.name) + "\"");
    return true;
  }
  e.run(e.name, words, n);
  return true;
}

}  // namespace korva
