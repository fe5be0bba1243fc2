// The application commands: which command a word selects under the abbreviation rule, and
// the sequence a command needs.
#include "core/register.h"

#include <gtest/gtest.h>

#include <string>

#include "../support/capture.h"
#include "base/msg.h"
#include "core/korvadata_molecule.h"
#include "lang/stmttab.h"

namespace korva {
namespace {

using testsupport::capture;

// icmd returns a positive index into the command table for a match, 0 for no command and -1 for an
// ambiguous word. For example, "re" fits both read and reinitialize and gives -1, while "rea"
// leaves only read.
TEST(ApplicationCommands, WordSelectsTheExactNameElseTheOneItAbbreviates) {
  regcore();
  const struct {
    const char* word;
    const char* name;  // nullptr: ambiguous; "" no command
  } rows[] = {
      {"md", "md"},          {"assign", "assign"}, {"grid", "grid"},    {"rea", "read"},
      {"reinit", "reinitialize"}, {"pc", "pcs"},   {"str", "structures"}, {"angl", "angles"},
      {"m", nullptr},        {"a", nullptr},       {"as", nullptr},     {"re", nullptr},
      {"gr", nullptr},       {"ang", nullptr},     {"mdx", ""},         {"quit", ""},
  };
  for (const auto& r : rows) {
    int k = icmd(r.word);
    if (!r.name) {
      EXPECT_EQ(k, -1) << r.word;
    } else if (*r.name == '\0') {
      EXPECT_EQ(k, 0) << r.word;
    } else {
      // An ASSERT, because cmdent(k) needs the index of an entry and must not be reached with 0 or
      // -1.
      ASSERT_GT(k, 0) << r.word;
      EXPECT_EQ(cmdent(k).name, r.name) << r.word;
    }
  }
}

// runcmd returns true in these rows even when the command reports an error, so a failure shows
// only in the captured text and in haverr.
TEST(ApplicationCommands, SequenceIsNeededWhereTheCommandSaysSo) {
  regcore();
  const Array<std::string> w{"w"};
  const struct {
    const char* word;
    int nr;
    const char* out;
  } rows[] = {
      {"pcs", 0, "*** ERROR: No data present.\n"},
      {"pcs", 1, ""},
      {"md", 0, "*** ERROR: No data present.\n"},
      {"read", 0, "*** ERROR: The command \"read\" is not available.\n"},
  };
  for (const auto& r : rows) {
    korvadata::nr = r.nr;
    // Clears the previous row's error; otherwise haverr could still be set in the second row,
    // which expects none.
    clrerr();
    capture c;
    EXPECT_TRUE(runcmd(r.word, w, 0));
    EXPECT_EQ(c.stop(), r.out) << r.word << " with " << r.nr << " residues";
    EXPECT_EQ(haverr(), *r.out != '\0') << r.word;
  }
  korvadata::nr = 0;
  clrerr();
}

}  // namespace
}  // namespace korva
