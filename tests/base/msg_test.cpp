// Message output: levels, prefixes and indentation, line cutting, destinations (standard
// output, redirection file, protocol file), the processes that print, and the echo.
#include "base/msg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/capture.h"
#include "base/printarg.h"
#include "base/text.h"
#include "base/units.h"
#include "lang/vanteldata.h"

namespace korva {
namespace {

using testsupport::capture;
using testsupport::slurp;

constexpr int iuredir = 41;  // a redirection slot

class Messages : public testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override {
    units::close(iuredir);
    units::close(units::iuprot);
    reset();
  }
  static void reset() {
    using namespace vanteldata;
  using namespace msgdata;
    infos = infof = 3;
    erflag = false;
    icrank = iploop = 0;
    iured = iured0 = 0;
    iecho = 0;
    flush = true;
    printdata::narg = 0;
  }
  // Standard output of putlin(level, text) at the screen level infos.
  static std::string shown(int level, const std::string& text, int infos = 3) {
    msgdata::infos = infos;
    capture cap;
    putlin(level, text);
    return cap.stop();
  }
  testsupport::tempdir dir;
};

using MessagesDeathTest = Messages;

TEST_F(Messages, LevelsPrefixesAndLines) {
  struct {
    int level;
    const char* text;
    int infos;
    const char* want;
  } cases[] = {
      {-2, "a@/b", 3, "*** ERROR: a\n           b\n"},
      {-1, "w@/x", 3, "*** WARNING: w\n             x\n"},
      {-3, "f@/g", 3, "*** FATAL ERROR: f\n                 g\n"},
      {3, "a@/b", 3, "    a\n    b\n"},
      {2, "@/@/", 3, " \n \n \n"},
      {2, "a@/", 3, "    a\n \n"},
      {2, "@/a", 3, " \n    a\n"},
      {4, "hidden", 3, ""},
      {4, "shown", 4, "    shown\n"},
      {5, "debug", 4, ""},
      {5, "debug", 5, "    debug\n"},
      {12, "minimal", 2, "minimal\n"},
      {12, "a@/b", 2, "a\nb\n"},
      {13, "normal", 2, ""},
      {11, "always", 1, "always\n"},
      {1, "always", 1, "    always\n"},
      {2, "minimal", 1, ""},
      {-2, "error", 1, "*** ERROR: error\n"},
      {-1, "warning", 1, "*** WARNING: warning\n"},
      {12, "a  b   ", 3, "a  b\n"},  // trailing blanks are not written
      {3, "  lead", 3, "      lead\n"},
      {12, "", 3, " \n"},
      {-2, "", 3, "*** ERROR:\n"},
  };
  for (const auto& c : cases) {
    msgdata::erflag = false;
    EXPECT_EQ(shown(c.level, c.text, c.infos), c.want)
        << "level " << c.level << " \"" << c.text << "\" at " << c.infos;
    EXPECT_EQ(haverr(), c.level == -2) << "level " << c.level;
  }
}

TEST_F(Messages, ErrorWarningAndFlag) {
  capture cap;
  wrnmsg("careful");
  EXPECT_FALSE(haverr());
  errmsg("Illegal value " + strq("x") + " for the variable " + strq("n") + ".");
  EXPECT_TRUE(haverr());
  clrerr();
  EXPECT_FALSE(haverr());
  seterr();  // without a message
  EXPECT_TRUE(haverr());
  notavl("Plotting");
  EXPECT_EQ(cap.stop(),
            "*** WARNING: careful\n"
            "*** ERROR: Illegal value \"x\" for the variable \"n\".\n"
            "*** ERROR: Plotting is not available.\n");
}

TEST_F(Messages, PutstrNeverIndents) {
  capture cap;
  putstr(3, "three@/lines@/here");
  putstr(4, "not at normal");
  putstr(-2, "bad@/x");
  EXPECT_EQ(cap.stop(), "three\nlines\nhere\n*** ERROR: bad\n           x\n");
  EXPECT_TRUE(haverr());
}

TEST_F(Messages, SqueezedText) {
  EXPECT_EQ(shown(12, "@_Value " + intn(5, 6) + " and " + realf(1.5, 10, 2) + " end"),
            "Value 5 and 1.50 end\n");
  EXPECT_EQ(shown(3, "@_" + intn(5, 6) + "   x"), "    5 x\n");
  // Only a leading "@_" squeezes.
  EXPECT_EQ(shown(12, "a  @_  b"), "a  @_  b\n");
}

TEST_F(Messages, ValuesInsideLines) {
  // A value is printed unchanged, except that "@/" in it still starts a new line.
  EXPECT_EQ(shown(12, "v=" + strp("50% @_x")), "v=50% @_x\n");
  EXPECT_EQ(shown(12, "a" + strp("b@/c")), "ab\nc\n");
}

TEST_F(Messages, EveryWriterStartsANewMessage) {
  intp(5);
  strp("left over");
  capture cap;
  putlin(12, "first");
  EXPECT_EQ(printdata::narg, 0);
  putlin(12, "second " + intp(7));
  putlin(0, " ");
  putlin(12, "third " + intp(8));
  doecho("cmd", Array<std::string>("p"), 0, Array<int>("l"), 10, Array<std::string>("f"));
  putlin(12, "fourth " + intp(9));
  EXPECT_EQ(cap.stop(), "first\nsecond 7\nthird 8\n  - cmd\nfourth 9\n");
}

TEST_F(Messages, FlushControlPrintsNothing) {
  capture cap;
  putlin(0, "noflush");
  EXPECT_FALSE(msgdata::flush);
  putlin(0, "noflush   ");
  EXPECT_FALSE(msgdata::flush);
  putlin(0, " ");
  EXPECT_TRUE(msgdata::flush);
  putlin(0, "anything");
  EXPECT_TRUE(msgdata::flush);
  EXPECT_EQ(cap.stop(), "");
}

TEST_F(Messages, LongMessagesAreCutAt1000Characters) {
  EXPECT_EQ(shown(12, strp(std::string(1200, 'x'))), std::string(1000, 'x') + "\n");
  // Whatever lies beyond the 1000 characters is lost, line breaks included.
  EXPECT_EQ(shown(12, std::string(998, 'y') + "@/" + "more"),
            std::string(998, 'y') + "\n \n");
  EXPECT_EQ(shown(12, std::string(999, 'z') + "@/more"), std::string(999, 'z') + "@\n");
  std::string two = strp(std::string(700, 'p')) + "@/" + strp(std::string(700, 'q'));
  EXPECT_EQ(shown(12, two), std::string(700, 'p') + "\n" + std::string(298, 'q') + "\n");
}

// With a redirection, screen lines go to its file only; error, warning and fatal lines also
// to standard output and the protocol file.
TEST_F(Messages, RedirectionAndProtocol) {
  std::string red = dir.file("out.txt"), prot = dir.file("prot.txt");
  ASSERT_TRUE(units::open(iuredir, red, units::mode::write));
  ASSERT_TRUE(units::open(units::iuprot, prot, units::mode::append));
  msgdata::iured = iuredir;
  capture cap;
  putlin(3, "info line");
  putlin(4, "not at normal");
  errmsg("bad@/thing");
  wrnmsg("careful");
  putlin(-3, "fatal line");
  putstr(2, "print");
  EXPECT_EQ(cap.stop(),
            "*** ERROR: bad\n           thing\n*** WARNING: careful\n"
            "*** FATAL ERROR: fatal line\n");
  EXPECT_EQ(slurp(red),
            "    info line\n*** ERROR: bad\n           thing\n*** WARNING: careful\n"
            "*** FATAL ERROR: fatal line\nprint\n");
  EXPECT_EQ(slurp(prot),
            "*** ERROR: bad\n           thing\n*** WARNING: careful\n"
            "*** FATAL ERROR: fatal line\n");
  EXPECT_TRUE(haverr());
}

TEST_F(Messages, ProtocolHasItsOwnLevel) {
  std::string prot = dir.file("prot.txt");
  ASSERT_TRUE(units::open(units::iuprot, prot, units::mode::append));
  msgdata::infos = 2;
  msgdata::infof = 4;
  capture cap;
  putlin(2, "both");
  putlin(4, "protocol only");
  putlin(5, "neither");
  putlin(12, "unindented");
  msgdata::infos = 1;
  wrnmsg("warning");
  EXPECT_EQ(cap.stop(), "    both\nunindented\n*** WARNING: warning\n");
  EXPECT_EQ(slurp(prot), "    both\n    protocol only\nunindented\n*** WARNING: warning\n");
  EXPECT_EQ(inflev(), 4);
}

// The protocol file is appended to, one whole line at a time, so that the lines of several
// writers sharing the file never overwrite each other.
TEST_F(Messages, ProtocolLinesAreAppended) {
  std::string prot = dir.file("prot.txt");
  {
    std::FILE* f = std::fopen(prot.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("earlier run\n", f);
    std::fclose(f);
  }
  ASSERT_TRUE(units::open(units::iuprot, prot, units::mode::append));
  // A second writer on the same file, as another process would hold it.
  ASSERT_TRUE(units::open(42, prot, units::mode::append));
  capture cap;
  putlin(12, "line 1");
  units::putline(42, "other 1", true);
  putlin(3, "line 2");
  units::putline(42, "other 2", true);
  cap.stop();
  units::close(42);
  EXPECT_EQ(slurp(prot), "earlier run\nline 1\nother 1\n    line 2\nother 2\n");

  // Without flushing, the lines are written in order once flushing is switched on again.
  capture cap2;
  putlin(0, "noflush");
  for (int i = 1; i <= 3; ++i) putlin(12, "batch " + intp(i));
  putlin(0, " ");
  cap2.stop();
  EXPECT_EQ(slurp(prot),
            "earlier run\nline 1\nother 1\n    line 2\nother 2\nbatch 1\nbatch 2\nbatch 3\n");
}

TEST_F(Messages, OnlyPrintingProcessesPrint) {
  msgdata::icrank = 1;
  {
    capture cap;
    errmsg("not shown");
    putlin(3, "nor this");
    wrnmsg("nor that");
    EXPECT_EQ(cap.stop(), "");
  }
  EXPECT_TRUE(haverr());  // the flag is set on every process
  EXPECT_EQ(printdata::narg, 0);

  msgdata::iploop = 2;  // inside a parallel loop every process prints
  EXPECT_EQ(shown(3, "in loop"), "    in loop\n");
  msgdata::iploop = 0;
  EXPECT_EQ(shown(3, "debug screen", 5), "    debug screen\n");
  EXPECT_EQ(shown(3, "normal screen", 4), "");
}

TEST_F(MessagesDeathTest, FatalMessagesStopTheRun) {
  EXPECT_EXIT(
      {
        testsupport::stdout_to_stderr();
        fatmsg("Out of " + strp("luck") + ".@/Second line");
      },
      testing::ExitedWithCode(1),
      "\\*\\*\\* FATAL ERROR: Out of luck\\.\n                 Second line\n");
  EXPECT_EXIT(
      {
        testsupport::stdout_to_stderr();
        aloerr("vntalo", 42);
      },
      testing::ExitedWithCode(1),
      "\\*\\*\\* FATAL ERROR: Memory allocation error in line 42 of \"vntalo\"\\.\n");
  // A process that does not print still stops.
  EXPECT_EXIT(
      {
        msgdata::icrank = 3;
        fatmsg("silent");
      },
      testing::ExitedWithCode(1), "");
}

// ---- The echo ----------------------------------------------------------------------------

struct echoargs {
  Array<std::string> params{"params"};
  Array<int> lines{"lines"};
  Array<std::string> filnam{"filnam"};
  int count = 0;
  echoargs(std::vector<std::string> p, int iunit = 10, std::string file = "", int line = 0) {
    count = static_cast<int>(p.size());
    salo(params, std::max(count, 1), 0);
    for (int i = 1; i <= count; ++i) params(i) = p[i - 1];
    ialo(lines, 30, 0);
    salo(filnam, 30, 0);
    lines.fill(0);
    if (iunit > 10) {
      lines(iunit) = line;
      filnam(iunit) = file;
    }
  }
};

std::string echo(std::string_view cmd, const echoargs& a, int iunit) {
  capture cap;
  doecho(cmd, a.params, a.count, a.lines, iunit, a.filnam);
  return cap.stop();
}

TEST_F(Messages, EchoOfInteractiveStatements) {
  echoargs a({"seq", "my file", "x  ", "50%", "a@/b"});
  EXPECT_EQ(echo("read", a, 10), "  - read seq \"my file\" x 50% a\nb\n");
  msgdata::infos = 1;  // shown at every level
  EXPECT_EQ(echo("read", a, 10), "  - read seq \"my file\" x 50% a\nb\n");
}

TEST_F(Messages, EchoOfMacroStatements) {
  echoargs a({"p1"}, 11, "/opt/lib/macro/init.kor", 12);
  msgdata::iecho = 2;
  EXPECT_EQ(echo("cmd", a, 11), "  - init.kor: cmd p1\n");
  msgdata::iecho = -3;  // full, locked: the whole name and the line number
  EXPECT_EQ(echo("cmd", a, 11), "  - /opt/lib/macro/init.kor(12): cmd p1\n");
  msgdata::icrank = 3;
  msgdata::iploop = 1;
  EXPECT_EQ(echo("cmd", a, 11), "  - /opt/lib/macro/init.kor(12#3): cmd p1\n");
  msgdata::icrank = 0;
  msgdata::iploop = 0;

  echoargs b({}, 12, "disk:[dir]file.kor", 1);
  msgdata::iecho = 2;
  EXPECT_EQ(echo("go", b, 12), "  - file.kor: go\n");
  msgdata::iecho = 4;  // large: an empty line before and after
  EXPECT_EQ(echo("go", b, 12), " \n  - file.kor: go\n \n");
}

TEST_F(Messages, LongEchoContinuesIndentedByEight) {
  // "m.kor: cmd " and words of ten letters: an echo text of 11 + 20 * 11 - 1 = 230 characters.
  std::vector<std::string> p;
  std::string e = "m.kor: cmd";
  for (int i = 0; i < 20; ++i) {
    p.push_back(std::string(10, static_cast<char>('a' + i)));
    e += " " + p.back();
  }
  ASSERT_EQ(e.size(), 230u);
  echoargs a(p, 11, "/x/m.kor", 3);
  msgdata::iecho = 2;
  auto line = [](std::string s) { return std::string(rtrim(s)) + "\n"; };
  std::string want = line("  - " + e.substr(0, 79)) + line("        " + e.substr(79, 75)) +
                     line("        " + e.substr(154, 75)) + line("        " + e.substr(229));
  EXPECT_EQ(echo("cmd", a, 11), want);
  msgdata::infos = 1;  // the continuation lines need the minimal level
  EXPECT_EQ(echo("cmd", a, 11), line("  - " + e.substr(0, 79)));

  // 79 characters fit one line; the 80th starts a continuation.
  msgdata::infos = 3;
  echoargs b({std::string(79 - 4, 'q')});
  EXPECT_EQ(echo("abc", b, 10), "  - abc " + std::string(75, 'q') + "\n");
  echoargs c({std::string(80 - 4, 'q')});
  EXPECT_EQ(echo("abc", c, 10), "  - abc " + std::string(75, 'q') + "\n        q\n");
}

TEST_F(Messages, EchoUsesTheEarlierRedirection) {
  std::string red = dir.file("out.txt");
  ASSERT_TRUE(units::open(iuredir, red, units::mode::write));
  // The statement's own redirection is not yet in effect for its echo.
  msgdata::iured = iuredir;
  msgdata::iured0 = 0;
  echoargs a({"x"});
  EXPECT_EQ(echo("list", a, 10), "  - list x\n");
  EXPECT_EQ(msgdata::iured, iuredir);
  EXPECT_EQ(msgdata::iured0, iuredir);
  // The next statement's echo goes to the file that is then in effect.
  EXPECT_EQ(echo("more", a, 10), "");
  EXPECT_EQ(slurp(red), "  - more x\n");
}

}  // namespace
}  // namespace korva
