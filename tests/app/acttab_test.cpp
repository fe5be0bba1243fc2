// The action tables of the commands: each action word, written in full, selects its own
// action in the command's parameter list built from the table, and no action is named twice.
#include <gtest/gtest.h>

#include <string>

#include "base/msg.h"
#include "lang/acttab.h"
#include "lang/params.h"
#include "lang/stmttab.h"
#include "regall.h"

namespace korva {
namespace {

TEST(ActionTables, EveryActionWordSelectsItsOwnAction) {
  regall();
  int tables = 0;
  for (const cmdspec& c : cmdspecs()) {
    if (!c.action.empty()) continue;
    const stmtent& e = cmdent(icmd(c.command));
    if (!e.acts) continue;
    ++tables;
    const actlist& t = *e.acts;
    for (int k = 1; k <= t.count(); ++k) {
      // A name that starts another one must come first, or the parse calls it ambiguous.
      // The other parameters a command needs (its file, its spectrum name) given by name.
      Array<std::string> w{"w"};
      salo(w, 3, 0);
      w(1) = "action=" + std::string(t.name(k));
      w(2) = "file=x";
      w(3) = "name=x";
      int n = 3;
      clrerr();
      setcmd(" ");
      params(w, n, t.cmdspec());
      EXPECT_FALSE(haverr()) << e.name << " " << t.name(k);
      EXPECT_EQ(iparam("action"), k) << e.name << " " << t.name(k);
      EXPECT_EQ(t.find(t.name(k)), k) << e.name << " " << t.name(k) << " named twice";
    }
  }
  clrerr();
  EXPECT_EQ(tables, 17);
}

}  // namespace
}  // namespace korva
