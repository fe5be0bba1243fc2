// The unit table's written files: a file written anew replaces the old one only when it is
// complete, a failed write is reported and never leaves a truncated file, an appended file
// keeps whole lines, and a snapshot reads a file as it was when it was opened. Data files
// are regular files only, and a line past the line capacity is cut, its rest skipped.
#include "base/units.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "../support/capture.h"

namespace korva {
namespace {

using testsupport::slurp;

constexpr int iu = 41;

void put(const std::string& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs(text.c_str(), f);
  std::fclose(f);
}

// Files larger than the limit cannot be written (the write fails instead of stopping the
// process), for the life of the object.
class sizelimit {
 public:
  explicit sizelimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    old_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit r = saved_;
    r.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &r);
  }
  ~sizelimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, old_);
  }

 private:
  rlimit saved_{};
  void (*old_)(int) = nullptr;
};

int entries(const std::string& dir) {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    (void)e;
    ++n;
  }
  return n;
}

class Units : public testing::Test {
 protected:
  void TearDown() override { units::closeall(); }
  testsupport::tempdir dir;
};

TEST_F(Units, RewrittenFileTakesThePlaceOfTheOldOneWhenCommitted) {
  std::string f = dir.file("out.txt");
  put(f, "old 1\nold 2\n");
  ::chmod(f.c_str(), 0640);
  ASSERT_TRUE(units::open(iu, f, units::mode::write));
  EXPECT_TRUE(units::putline(iu, "new", true));
  EXPECT_EQ(slurp(f), "old 1\nold 2\n");  // not in place before it is committed
  EXPECT_TRUE(units::commit(iu));
  EXPECT_EQ(slurp(f), "new\n");
  EXPECT_TRUE(units::putline(iu, "more", true));  // later lines go to the same file
  EXPECT_TRUE(units::close(iu));
  EXPECT_EQ(slurp(f), "new\nmore\n");
  struct stat st;
  ASSERT_EQ(::stat(f.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(entries(dir.path()), 1);  // no temporary file left
}

// Processes of a group write one new file each, the same lines at the same time: here
// another descriptor stands for the second process.
TEST_F(Units, TwoWritersOfANewFileLeaveOneCopy) {
  std::string f = dir.file("new.txt");
  ASSERT_TRUE(units::open(iu, f, units::mode::write));
  int other = ::open(f.c_str(), O_WRONLY);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::write(other, "line 1\n", 7), 7);
  units::putline(iu, "line 1", true);
  EXPECT_TRUE(units::flush(iu));
  ASSERT_EQ(::write(other, "line 2\n", 7), 7);
  ::close(other);
  units::putline(iu, "line 2", true);
  EXPECT_TRUE(units::close(iu));
  EXPECT_EQ(slurp(f), "line 1\nline 2\n");
}

TEST_F(Units, RewritingThroughALinkKeepsTheLink) {
  std::string f = dir.file("real.txt"), l = dir.file("link.txt");
  put(f, "old\n");
  ASSERT_EQ(::symlink(f.c_str(), l.c_str()), 0);
  ASSERT_TRUE(units::open(iu, l, units::mode::write));
  units::putline(iu, "new", true);
  EXPECT_TRUE(units::close(iu));
  struct stat st;
  ASSERT_EQ(::lstat(l.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(slurp(f), "new\n");
}

TEST_F(Units, FailedRewriteLeavesTheOldFile) {
  std::string f = dir.file("out.txt");
  put(f, "old content\n");
  {
    sizelimit lim(64);
    ASSERT_TRUE(units::open(iu, f, units::mode::write));
    EXPECT_TRUE(units::putline(iu, "short", true));
    EXPECT_FALSE(units::putline(iu, std::string(100, 'x'), true));
    EXPECT_TRUE(units::bad(iu));
    EXPECT_FALSE(units::putline(iu, "dropped", true));  // every later write fails too
    EXPECT_FALSE(units::commit(iu));
    EXPECT_FALSE(units::close(iu));
  }
  EXPECT_EQ(slurp(f), "old content\n");
  EXPECT_EQ(entries(dir.path()), 1);
}

TEST_F(Units, FailedAppendKeepsWholeLines) {
  std::string f = dir.file("log.txt");
  put(f, "line 1\n");
  {
    sizelimit lim(32);
    ASSERT_TRUE(units::open(iu, f, units::mode::append));
    EXPECT_TRUE(units::putline(iu, "line 2", true));
    EXPECT_FALSE(units::putline(iu, "a line too long for what is left", true));
    EXPECT_FALSE(units::close(iu));
  }
  EXPECT_EQ(slurp(f), "line 1\nline 2\n");
}

TEST_F(Units, BufferedLinesFailAtTheirFlush) {
  std::string f = dir.file("out.txt");
  sizelimit lim(16);
  ASSERT_TRUE(units::open(iu, f, units::mode::write));
  EXPECT_TRUE(units::putline(iu, "one", false));
  EXPECT_TRUE(units::putline(iu, std::string(40, 'y'), false));  // held in the buffer
  EXPECT_FALSE(units::flush(iu));
  EXPECT_FALSE(units::close(iu));
}

TEST_F(Units, WritesKnowsTheFileBehindTheName) {
  std::string f = dir.file("a.txt"), l = dir.file("l.txt"), g = dir.file("b.txt");
  ASSERT_TRUE(units::open(iu, f, units::mode::append));
  put(g, "");
  ASSERT_EQ(::symlink(f.c_str(), l.c_str()), 0);
  EXPECT_TRUE(units::writes(iu, f));
  EXPECT_TRUE(units::writes(iu, l));
  EXPECT_FALSE(units::writes(iu, g));
  EXPECT_FALSE(units::writes(iu, dir.file("none.txt")));
  EXPECT_FALSE(units::writes(iu + 1, f));  // a unit that is not open
}

TEST_F(Units, SnapshotReadsTheLengthAtItsOpening) {
  std::string f = dir.file("grow.txt");
  put(f, "one\ntwo\n");
  ASSERT_TRUE(units::open(iu, f, units::mode::snapshot));
  ASSERT_TRUE(units::open(iu + 1, f, units::mode::append));
  std::string line;
  int n = 0;
  while (units::getline(iu, line)) {
    ASSERT_LT(++n, 10);
    units::putline(iu + 1, line, true);  // the file grows while it is read
  }
  EXPECT_EQ(n, 2);
  units::close(iu + 1);
  EXPECT_EQ(slurp(f), "one\ntwo\none\ntwo\n");
}

// A file whose temporary file cannot be made beside it (here: the temporary name would be
// longer than a file name may be; as in a directory without write permission or without
// free inodes) is not opened for rewriting: the old file keeps its content, never truncated.
TEST_F(Units, NoTemporaryFileRefusesTheRewrite) {
  std::string f = dir.file(std::string(250, 'n') + ".seq");
  put(f, "old content\n");
  EXPECT_FALSE(units::open(iu, f, units::mode::write));
  EXPECT_EQ(units::failure(), units::why::notemp);
  EXPECT_FALSE(units::isopen(iu));
  EXPECT_EQ(slurp(f), "old content\n");
  EXPECT_EQ(entries(dir.path()), 1);
  // Appending needs no temporary file.
  ASSERT_TRUE(units::open(iu, f, units::mode::append));
  units::putline(iu, "more", true);
  EXPECT_TRUE(units::close(iu));
  EXPECT_EQ(slurp(f), "old content\nmore\n");
}

// A writer stopped by an error gives its file up: a rewritten file keeps the old content,
// an appended one its length at the opening.
TEST_F(Units, AbandonedFilesKeepTheirOldContent) {
  std::string f = dir.file("out.txt"), g = dir.file("log.txt");
  put(f, "old\n");
  put(g, "line 1\n");
  ASSERT_TRUE(units::open(iu, f, units::mode::write));
  ASSERT_TRUE(units::open(iu + 1, g, units::mode::append));
  for (int k = 0; k < 5000; ++k) {  // more than the buffer holds
    units::putline(iu, "new line", false);
    units::putline(iu + 1, "appended line", false);
  }
  units::abandon(iu);
  units::abandon(iu + 1);
  EXPECT_FALSE(units::isopen(iu));
  EXPECT_EQ(slurp(f), "old\n");
  EXPECT_EQ(slurp(g), "line 1\n");
  EXPECT_EQ(entries(dir.path()), 2);
}

// A write that is given up leaves no file where there was none, also when appending.
TEST_F(Units, AbandonedNewFilesAreRemoved) {
  std::string f = dir.file("new.txt"), g = dir.file("newlog.txt");
  ASSERT_TRUE(units::open(iu, f, units::mode::write));
  ASSERT_TRUE(units::open(iu + 1, g, units::mode::append));
  units::putline(iu, "new line", true);
  units::putline(iu + 1, "appended line", true);
  units::abandon(iu);
  units::abandon(iu + 1);
  EXPECT_EQ(entries(dir.path()), 0);
}

TEST_F(Units, DiscardedLinesGoNowhere) {
  std::string f = dir.file("out.txt");
  put(f, "old\n");
  ASSERT_TRUE(units::open(iu, f, units::mode::discard));
  EXPECT_TRUE(units::putline(iu, "new", true));
  EXPECT_EQ(units::name(iu), f);
  EXPECT_TRUE(units::close(iu));
  EXPECT_EQ(slurp(f), "old\n");
}

// Data files are read in whole: a device or a FIFO is refused, a FIFO without a writer
// without waiting for one.
TEST_F(Units, DataFilesAreRegularFiles) {
  std::string f = dir.file("a.seq"), q = dir.file("fifo.seq");
  put(f, "ALA 1\n");
  ASSERT_EQ(::mkfifo(q.c_str(), 0644), 0);
  std::string line;
  ASSERT_TRUE(units::open(iu, f, units::mode::data));
  EXPECT_TRUE(units::getline(iu, line));
  EXPECT_EQ(line, "ALA 1");
  for (const std::string& d : {std::string("/dev/zero"), std::string("/dev/null"), q}) {
    EXPECT_FALSE(units::open(iu, d, units::mode::data)) << d;
    EXPECT_EQ(units::failure(), units::why::notregular) << d;
  }
  EXPECT_FALSE(units::open(iu, dir.file("none.seq"), units::mode::data));
  EXPECT_EQ(units::failure(), units::why::other);
}

// A line longer than the capacity is cut there and the rest of it skipped: the next line
// is the file's next line, and the lines are counted as they stand.
TEST_F(Units, OverlongLineIsCutAndItsRestSkipped) {
  std::string f = dir.file("long.txt");
  std::string big(units::maxline + 1000, 'x');
  big[units::maxline + 10] = '#';
  put(f, "first\n" + big + "\nthird\r\n" + std::string(units::maxline, 'y') + "z");
  ASSERT_TRUE(units::open(iu, f, units::mode::data));
  std::string line;
  ASSERT_TRUE(units::getline(iu, line));
  EXPECT_EQ(line, "first");
  ASSERT_TRUE(units::getline(iu, line));
  EXPECT_EQ(line, std::string(units::maxline, 'x'));
  ASSERT_TRUE(units::getline(iu, line));
  EXPECT_EQ(line, "third");
  ASSERT_TRUE(units::getline(iu, line));  // a last line without line end
  EXPECT_EQ(line, std::string(units::maxline, 'y'));
  EXPECT_FALSE(units::getline(iu, line));
}

}  // namespace
}  // namespace korva
