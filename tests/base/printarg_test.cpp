// Print arguments and the expansion of their placeholders.
#include "base/printarg.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../support/capture.h"
#include "base/msg.h"
#include "base/text.h"

namespace korva {
namespace {

// The slot counter is global and outlives a test, so it is set to 0 before and after each one.
// Tests that write slot letters by hand, or expect certain letters, rely on the first argument
// landing in slot A.
class PrintArgs : public testing::Test {
 protected:
  void SetUp() override { printdata::narg = 0; }
  void TearDown() override { printdata::narg = 0; }
};

using PrintArgsDeathTest = PrintArgs;

// Each case builds one message from its print arguments; the expansion must give want.
struct msgcase {
  const char* what;
  // A function and not a finished text, because building a message fills slots. Making the table
  // fills none; the loop resets the counter first and then calls build.
  std::function<std::string()> build;
  const char* want;
};

TEST_F(PrintArgs, ValuesShownByKind) {
  // The two operands of a sum may be evaluated in either order. That does no harm here, since each
  // placeholder carries the letter of the slot its own value went into.
  const msgcase cases[] = {
      {"intp", [] { return intp(42) + "/" + intp(-7); }, "42/-7"},
      {"intn -5 in 3", [] { return "[" + intn(-5, 3) + "]"; }, "[ -5]"},
      {"intn is never cut", [] { return "[" + intn(12345, 3) + "]"; }, "[12345]"},
      {"intn left-aligned", [] { return "[" + intn(7, -3) + "]"; }, "[7  ]"},
      {"realp 6 digits", [] { return realp(3.14159265, 6); }, "3.14159"},
      {"realp exponential", [] { return realp(1.0e-5, 6); }, "1.0E-5"},
      {"realp has no field", [] { return "[" + realp(2.5, 6) + "]"; }, "[2.5]"},
      {"realf in 8", [] { return "[" + realf(3.14159, 8, 2) + "]"; }, "[    3.14]"},
      {"realf width 0", [] { return "[" + realf(3.14159, 0, 2) + "]"; }, "[3.14]"},
      {"realf 0 decimals", [] { return realf(2.4, 0, 0); }, "2."},
      {"realf left-aligned", [] { return "[" + realf(3.14159, -8, 2) + "]"; }, "[3.14    ]"},
      {"realf below 1", [] { return realf(-0.3, 0, 2); }, "-0.30"},
      {"realf cut to the width", [] { return "[" + realf(123.456, 3, 2) + "]"; }, "[123]"},
      {"realf too wide", [] { return realf(1.0e25, 0, 2); }, "********************"},
      {"reale width 0", [] { return reale(12345.678, 0, 3); }, "1.235E+04"},
      {"reale in 12", [] { return "[" + reale(12345.678, 12, 3) + "]"; }, "[   1.235E+04]"},
      {"reale of zero", [] { return reale(0.0, 0, 2); }, "0.00E+00"},
      {"reale three-digit exponent", [] { return reale(-1.0e100, 0, 3); }, "-1.000+100"},
      {"strp trims", [] { return "[" + strp("abc  ") + "]"; }, "[abc]"},
      {"strn cut", [] { return "[" + strn("abcdef", 3) + "]"; }, "[abc]"},
      {"strn left", [] { return "[" + strn("ab", -4) + "]"; }, "[ab  ]"},
      {"strn right", [] { return "[" + strn("ab", 4) + "]"; }, "[  ab]"},
      {"strq", [] { return "Illegal value " + strq("x y") + "."; }, "Illegal value \"x y\"."},
      {"values are not expanded again",
       [] { return strq("50%") + " " + strp("%Ad @_ %%") + " " + intp(3); },
       "\"50%\" %Ad @_ %% 3"},
      {"plural 1", [] { return plural(1, "peak"); }, "1 peak"},
      {"plural 2 entry", [] { return plural(2, "entry"); }, "2 entries"},
      {"plural 0 child", [] { return plural(0, "child"); }, "0 children"},
      {"plural negative", [] { return plural(-1, "atom  "); }, "-1 atoms"},
      {"plural inside a noun", [] { return plural(3, "list entry"); }, "3 list entries"},
      {"plural then more", [] { return plural(2, "atom") + " in " + intp(5); }, "2 atoms in 5"},
  };
  for (const msgcase& c : cases) {
    // SetUp runs once for the whole table, and the cases together take more than the 29 slots
    // there are, so each must start again at slot A.
    printdata::narg = 0;
    std::string text = c.build();
    // The trim takes off blanks at the end, so cases about padding close the value in brackets, as
    // "[7  ]" does.
    EXPECT_EQ(rtrim(fmtstr(text)), c.want) << c.what << ": " << text;
  }
}

// After "%" and the slot letter comes the width, right-aligned in three characters, then a point
// and the decimals in two: width 10 with 3 decimals gives " 10. 3". A width of 1000 takes four
// characters. Forms without a field have the conversion letter straight after the slot letter.
TEST_F(PrintArgs, PlaceholderTexts) {
  EXPECT_EQ(intp(1), "%Ad");
  EXPECT_EQ(intn(1, -5), "%B -5d");
  EXPECT_EQ(realp(1.0, 6), "%C  6r");
  EXPECT_EQ(realf(1.0, 10, 3), "%D 10. 3f");
  EXPECT_EQ(reale(1.0, 0, 9), "%E  0. 9e");
  EXPECT_EQ(strp("x"), "%Fs");
  EXPECT_EQ(strn("x", 1000), "%G1000s");
  EXPECT_EQ(strq("x"), "\"%Hs\"");
  EXPECT_EQ(plural(2, "x"), "%Id %Js");
  // Nine calls fill ten slots, because plural takes one for the number and one for the noun.
  EXPECT_EQ(printdata::narg, 10);
}

TEST_F(PrintArgs, ExpansionOfRawTexts) {
  // Slots set by the routines, placeholders written by hand.
  intp(1);
  // Slots A to C hold 1, 2 and 3; D to G hold 1234.5678, 0.5, 12345.678 and 0.0, which the texts
  // below name by letter.
  intp(2);
  intp(3);
  realp(1234.5678, 6);
  realp(0.5, 6);
  realp(12345.678, 6);
  realp(0.0, 6);
  struct {
    const char* text;
    const char* want;
  } cases[] = {
      {"%d and %d", "1 and 2"},
      {"%Bd %Ad", "2 1"},
      {"%Bd %d", "2 3"},  // without a letter: the slot after the previous placeholder
      {"%A 5d|", "    1|"},
      {"%A-3d|", "1  |"},
      {"%A 1 0d|", "         1|"},  // blanks inside a field are ignored
      {"100%% done", "100% done"},
      {"% %", "%"},
      {"a %", "a"},            // a trailing "%" is dropped
      {"a % x", "a"},          // and so is one without a conversion letter
      {"%D12.4g|", "       1235.|"},
      {"%E.4g", "0.5000"},
      {"%F.4g", "1.2346E+04"},
      {"%G.3g", "0.00"},
      {"%D.2f", "1234.57"},
      {"%D.1e", "1.2E+03"},
      {"%D6r", "1234.57"},
  };
  // Expansion does not use a slot up: D is printed in four different forms. Texts that measure a
  // width end in "|" to keep their blanks from the trim.
  for (const auto& c : cases) EXPECT_EQ(rtrim(fmtstr(c.text)), c.want) << c.text;
}

TEST_F(PrintArgs, TwentySixSlotsEndWithZ) {
  std::string text, want;
  for (int i = 1; i <= 26; ++i) {
    text += intp(i) + " ";
    want += std::to_string(i) + " ";
  }
  EXPECT_EQ(text.substr(text.size() - 4), "%Zd ");
  // The blank that ends the text is missing from the result, hence the trim of want alone.
  EXPECT_EQ(fmtstr(text), rtrim(want));
}

// Slots 27 to 29 are named by the three characters after "Z"; a message may use them all.
TEST_F(PrintArgs, TwentyNineSlotsAllPrint) {
  std::string text, want;
  for (int i = 1; i <= 29; ++i) {
    // Odd slots hold numbers and even ones texts, so a value read from a neighbouring slot would
    // show: slot 26 gives "s26" and slot 27 gives "127".
    text += (i % 2 ? intp(100 + i) : strp("s" + std::to_string(i))) + ",";
    want += (i % 2 ? std::to_string(100 + i) : "s" + std::to_string(i)) + ",";
  }
  EXPECT_NE(text.find("%Zs,%[d,%\\s,%]d,"), std::string::npos) << text;
  EXPECT_EQ(fmtstr(text), want);
  EXPECT_EQ(fmtstr("%]d %[d %\\s"), "129 127 s28");
}

TEST_F(PrintArgsDeathTest, ThirtiethArgumentIsFatal) {
  // The statement runs in a child process, so the slots it fills do not count in the parent. The
  // pattern is matched against stderr, hence the redirection first. The exit with 0 makes the test
  // fail if the 30th call returns.
  EXPECT_EXIT(
      {
        testsupport::stdout_to_stderr();
        for (int i = 1; i <= 30; ++i) intp(i);
        std::exit(0);
      },
      testing::ExitedWithCode(1), "\\*\\*\\* FATAL ERROR: Too many print arguments\\.");
  EXPECT_EXIT(
      {
        testsupport::stdout_to_stderr();
        for (int i = 1; i <= 28; ++i) strp("x");
        plural(2, "peak");  // needs slots 29 and 30
        std::exit(0);
      },
      testing::ExitedWithCode(1), "Too many print arguments\\.");
}

TEST_F(PrintArgs, TwentyNinthArgumentIsNotFatal) {
  for (int i = 1; i <= 27; ++i) intp(i);
  // The number goes to slot 28 and the noun to slot 29, the last one; this is the largest use that
  // still passes.
  plural(2, "peak");
  EXPECT_EQ(printdata::narg, 29);
  EXPECT_EQ(fmtstr("%\\d %]s"), "2 peaks");
}

TEST_F(PrintArgs, ExpansionIsCutAt1000Characters) {
  std::string a(600, 'a'), b(600, 'b');
  // The first value fills 600 characters, which leaves 400 for the second.
  std::string out = fmtstr(strp(a) + strp(b));
  EXPECT_EQ(out, a + std::string(400, 'b'));

  printdata::narg = 0;
  out = fmtstr(strp(std::string(2000, 'x')));  // a slot keeps 1000 characters
  EXPECT_EQ(out, std::string(1000, 'x'));

  printdata::narg = 0;
  // One place is left after 999 characters, so the cut falls inside the number and only its first
  // digit stays.
  out = fmtstr(std::string(999, 'c') + intp(12345) + "tail");
  EXPECT_EQ(out, std::string(999, 'c') + "1");

  out = fmtstr(std::string(1500, 'd'));
  EXPECT_EQ(out, std::string(1000, 'd'));

  printdata::narg = 0;
  // The field is "     1.000", ten wide, with five places left. Its leading blanks are kept at the
  // end of the result.
  out = fmtstr(std::string(995, 'e') + realf(1.0, 10, 3));
  EXPECT_EQ(out, std::string(995, 'e') + "     ");
}

}  // namespace
}  // namespace korva
