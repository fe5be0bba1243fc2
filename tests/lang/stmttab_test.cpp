// The statement table: registration by name from any folder, the look-up rules of built-ins
// and application commands, and the flags checked before a statement runs.
#include "lang/stmttab.h"

#include <gtest/gtest.h>

#include <string>

#include "../support/capture.h"
#include "base/msg.h"
#include "base/msgdata.h"

namespace korva {
namespace {

using testsupport::capture;

// Raised by 1 in probe and by 100 in other, so one number tells which handler ran and how often;
// tests set it to 0 before the runs they count.
int calls = 0;
std::string seen;  // the command word the handler received

// Copies the command into a string, because the view need not outlive the call.
void probe(std::string_view command, const Array<std::string>&, int) {
  ++calls;
  seen = command;
}
void other(std::string_view, const Array<std::string>&, int) { calls += 100; }

const Array<std::string> nowords{"nowords"};

// Runs word as an application command: whether it named one, and what it printed.
bool run(std::string_view word, std::string& out) {
  // Cleared first so that haverr() after run() speaks only of this word, not of an earlier one.
  clrerr();
  capture c;
  bool named = runcmd(word, nowords, 0);
  out = c.stop();
  return named;
}

TEST(StatementTable, RegisteredCommandRunsByItsNameOrAUniqueAbbreviation) {
  // No test removes what it registers, so each uses its own "zz" names. Another command starting
  // with "zzpr" would turn the second row from a unique abbreviation into an ambiguous one.
  addcmd({"zzprobe", probe});
  const struct {
    const char* word;
    bool named;
    int calls;
  } rows[] = {{"zzprobe", true, 1}, {"zzpr", true, 1}, {"zzprobex", false, 0}, {"zzq", false, 0}};
  for (const auto& r : rows) {
    calls = 0;
    seen.clear();
    std::string out;
    EXPECT_EQ(run(r.word, out), r.named) << r.word;
    EXPECT_EQ(calls, r.calls) << r.word;
    if (r.calls > 0) EXPECT_EQ(seen, "zzprobe") << "the handler receives the full name";
    EXPECT_EQ(out, "") << r.word;
  }
}

TEST(StatementTable, ExactNameWinsWhateverTheOrderOfRegistration) {
  // In this order a walk that stops at the second prefix match would call zzab ambiguous.
  addcmd({"zzabc", probe});
  addcmd({"zzabd", probe});
  addcmd({"zzab", probe});
  // icmd gives a positive table position for a match, -1 for an ambiguous word and 0 for no
  // application command. "zza" begins all three names and equals none of them, hence -1.
  int k = icmd("zzab");
  ASSERT_GT(k, 0);
  EXPECT_EQ(cmdent(k).name, "zzab");
  EXPECT_EQ(icmd("zza"), -1);
  calls = 0;
  std::string out;
  // An ambiguous word still counts as named: runcmd returns true and reports the error itself, and
  // no handler is called.
  EXPECT_TRUE(run("zza", out));
  EXPECT_EQ(out, "*** ERROR: Ambiguous command \"zza\".\n");
  EXPECT_TRUE(haverr());
  EXPECT_EQ(calls, 0);
}

TEST(StatementTable, PlaceholderTakesAHandlerRegisteredLaterOrEarlier) {
  // An entry without a handler only reserves its name. Giving the same name with a handler, before
  // or after, completes the entry instead of being a fatal duplicate.
  addcmd({"zzlate"});
  addcmd({"zzlate", probe});
  addcmd({"zzearly", probe});
  addcmd({"zzearly"});
  for (const char* w : {"zzlate", "zzearly"}) {
    calls = 0;
    std::string out;
    EXPECT_TRUE(run(w, out));
    EXPECT_EQ(calls, 1) << w;
  }
  addcmd({"zzunbuilt"});
  std::string out;
  EXPECT_TRUE(run("zzunbuilt", out));
  EXPECT_EQ(out, "*** ERROR: The command \"zzunbuilt\" is not available.\n");
}

TEST(StatementTable, BuiltinsAreComparedInFullAndAreNoApplicationCommands) {
  reglang();
  reglang();  // a second call adds nothing (a duplicate would be fatal)
  ASSERT_NE(ibuilt("print"), nullptr);
  EXPECT_EQ(ibuilt("print")->kind, stmtkind::builtin);
  EXPECT_EQ(ibuilt("prin"), nullptr);
  EXPECT_EQ(ibuilt("printx"), nullptr);
  EXPECT_EQ(ibuilt("if"), nullptr) << "the block structure is recognised before the table";
  EXPECT_EQ(icmd("print"), 0);
  EXPECT_EQ(icmd("synchro"), 0);
}

TEST(StatementTable, ParallelLoopFlagRefusesTheStatement) {
  addbuilt({"zzsync", probe, stmtflag::noploop});
  const stmtent* e = ibuilt("zzsync");
  ASSERT_NE(e, nullptr);
  msgdata::iploop = 0;
  clrerr();
  EXPECT_TRUE(stmtok(*e));
  msgdata::iploop = 1;
  capture c;
  EXPECT_FALSE(stmtok(*e));
  std::string out = c.stop();
  // Put back before the checks, since iploop is global and later statements flagged noploop would
  // otherwise be refused too.
  msgdata::iploop = 0;
  EXPECT_EQ(out, "*** ERROR: \"zzsync\" is not allowed in a parallel loop.\n");
  EXPECT_TRUE(haverr());
  clrerr();
}

// EXPECT_EXIT runs each block in a child process, so the registrations and safe = true never reach
// the other tests. It matches the pattern against stderr, which is why each block first redirects
// stdout.
TEST(StatementTableDeathTest, DuplicatesAndSafeModeRefusalsAreFatal) {
  EXPECT_EXIT(
      {
        testsupport::stdout_to_stderr();
        addcmd({"zzdup", probe});
        addcmd({"zzdup", other});
      },
      testing::ExitedWithCode(1), "FATAL ERROR: Statement \"zzdup\" registered twice\\.");
  EXPECT_EXIT(
      {
        testsupport::stdout_to_stderr();
        reglang();
        addcmd({"print", probe});
      },
      testing::ExitedWithCode(1), "FATAL ERROR: Statement \"print\" registered twice\\.");
  EXPECT_EXIT(
      {
        testsupport::stdout_to_stderr();
        reglang();
        msgdata::safe = true;
        stmtok(*ibuilt("cd"));
      },
      testing::ExitedWithCode(1), "FATAL ERROR: Illegal directory change in restriced mode\\.");
}

}  // namespace
}  // namespace korva
