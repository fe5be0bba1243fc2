// The SPECTRUM sections of the residue library: path lines read into transfer paths, the
// lines refused and their messages, the line numbers reported, and the writer's form read
// back.
#include "io/libspec.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "../support/capture.h"
#include "base/msg.h"
#include "base/msgdata.h"
#include "base/text.h"
#include "base/units.h"
#include "core/spectradata.h"

namespace korva {
namespace {

using namespace spectradata;
namespace pl = peaklist_class;

constexpr int iu = 1;  // the unit the read command reads on

bool iskeyword(const std::string& w) {
  for (const char* k : {"ATOMTYPES", "RESIDUE", "CSTABLE", "SPECTRUM", "COMMENT", "KARPLUS"})
    if (w == k) return true;
  return false;
}

std::string firstword(const std::string& text) {
  Array<std::string> w("w");
  salo(w, 1, 0);
  int n = 0;
  split(text, w, n, 1, 20);
  return n > 0 ? w(1) : std::string();
}

class LibSpec : public testing::Test {
 protected:
  void SetUp() override {
    clear();
    msgdata::infos = 3;
    msgdata::erflag = false;
  }
  void TearDown() override {
    units::close(iu);
    clear();
    msgdata::erflag = false;
  }
  static void clear() {
    for (int k = 1; k <= spec.size(); ++k) del_spec(k);
    spec = Array<spectype>("spec");
    nspec = 0;
  }

  // Writes the lines to a file and reads its SPECTRUM sections in the library reader's two
  // passes: the first counts the non-blank lines of each section, the second hands each
  // SPECTRUM line to getspc. After a refused line nspec goes back to its value before the
  // file. Returns getspc's verdict; out receives what was printed.
  bool read(const std::vector<std::string>& lines, std::string* out = nullptr) {
    const std::string name = dir.file("t.lib");
    {
      std::ofstream f(name);
      for (auto& l : lines) f << l << '\n';
    }
    const int n0 = nspec;
    std::vector<int> npath;
    std::string text;
    int line = 0;
    bool inspec = false;
    EXPECT_TRUE(units::open(iu, name, units::mode::read));
    while (liblin(iu, text, line)) {
      const std::string w = firstword(text);
      if (iskeyword(w)) {
        inspec = w == "SPECTRUM";
        if (inspec) npath.push_back(0);
      } else if (inspec && !text.empty()) {
        ++npath.back();
      }
    }
    alo(spec, n0 + static_cast<int>(npath.size()), 0);
    for (std::size_t k = 0; k < npath.size(); ++k) spec(n0 + 1 + static_cast<int>(k)).npath = npath[k];

    EXPECT_TRUE(units::open(iu, name, units::mode::read));
    testsupport::capture cap;
    bool ok = true;
    line = 0;
    while (ok && liblin(iu, text, line))
      if (firstword(text) == "SPECTRUM") ok = getspc(iu, text, line);
    const std::string shown = cap.stop();
    units::close(iu);
    if (!ok) {
      for (int k = n0 + 1; k <= spec.size(); ++k) del_spec(k);
      nspec = n0;
      alo(spec, n0, 0);
    }
    if (out) *out = shown;
    return ok;
  }

  // One type of the given SPECTRUM line and one path line; the path, or null when refused.
  const specpath* path1(const std::string& head, const std::string& pathline,
                        std::string* out = nullptr) {
    clear();
    if (!read({head, pathline}, out)) return nullptr;
    return &spec(1).path(1);
  }

  testsupport::tempdir dir;
};

std::vector<int> succ(const specpath& p, int j) {
  std::vector<int> v;
  for (int i = 1; i <= pl::get_size2(p.next(j)); ++i) v.push_back(pl::see_id(p.next(j), i));
  return v;
}

std::vector<int> dims(const specpath& p, int ndim) {
  std::vector<int> v;
  for (int d = 1; d <= ndim; ++d) v.push_back(p.dimpos(d));
  return v;
}

std::vector<std::string> types(const specpath& p) {
  std::vector<std::string> v;
  for (int j = 1; j <= p.npa; ++j) v.push_back(p.atype(j));
  return v;
}

TEST_F(LibSpec, PathLinesReadIntoPaths) {
  struct {
    const char* head;
    const char* path;
    std::vector<std::string> atype;
    std::vector<int> dimpos;
    int noefrom, noeto;
    double maxdist;
  } cases[] = {
      // Unlabelled dimensions: two dimensions observe the first and the last path atom,
      // three the first two and the last.
      {"SPECTRUM COSY H1 H2", "1.0 H N C", {"H", "N", "C"}, {1, 3}, 0, 0, 6.0},
      {"SPECTRUM HNCA HN N CA", "1 H N C", {"H", "N", "C"}, {1, 2, 3}, 0, 0, 6.0},
      // Four or more: those between counted back from the last path atom.
      {"SPECTRUM HCCH H1 C1 C2 H2", "1 H C C C H", {"H", "C", "C", "C", "H"}, {1, 2, 4, 5}, 0, 0,
       6.0},
      // Labels in any order, several on one atom, and cut to six characters.
      {"SPECTRUM NOESY D1 D2", "1 D2:A D1:B", {"A", "B"}, {2, 1}, 0, 0, 6.0},
      {"SPECTRUM X LONGLABEL H", "1 LONGLA:H:HA N", {"HA", "N"}, {1, 1}, 0, 0, 6.0},
      // The through-space step, its distance read with three implied decimals.
      {"SPECTRUM NOESY H1 H2", "1.0 H* ~ H*", {"H*", "H*"}, {1, 2}, 1, 2, 6.0},
      {"SPECTRUM N15 HN N H", "0.5 HN N ~5.0 H", {"HN", "N", "H"}, {1, 2, 3}, 2, 3, 5.0},
      {"SPECTRUM NOESY H1 H2", "1 H ~6 H", {"H", "H"}, {1, 2}, 1, 2, 0.006},
      {"SPECTRUM NOESY H1 H2", "1 H ~12.3456789 H", {"H", "H"}, {1, 2}, 1, 2, 12.3456},
      // A tilde before the first path atom joins nothing before it.
      {"SPECTRUM NOESY H1 H2", "1 ~ A B", {"A", "B"}, {1, 2}, 0, 1, 6.0},
      // A "~" further inside a word is part of the pattern: it takes a position of its own
      // and makes no through-space step.
      {"SPECTRUM HNCA HN N CA", "1 H NX~ C", {"H", "NX~", "C"}, {1, 2, 3}, 0, 0, 6.0},
      {"SPECTRUM HNCA HN N CA", "1 H NX~Y ~ HN", {"H", "NX~Y", "HN"}, {1, 2, 3}, 2, 3, 6.0},
      // Patterns are cut to six characters; comments are no part of the line.
      {"SPECTRUM COSY H1 H2", "1 ABCDEFGH H # ~ (", {"ABCDEF", "H"}, {1, 2}, 0, 0, 6.0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.path);
    const specpath* p = path1(c.head, c.path);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(types(*p), c.atype);
    EXPECT_EQ(dims(*p, spec(1).ndim), c.dimpos);
    EXPECT_EQ(p->noefrom, c.noefrom);
    EXPECT_EQ(p->noeto, c.noeto);
    EXPECT_EQ(p->maxdist, c.maxdist);
    EXPECT_EQ(spec(1).noe, c.noeto != 0);
    // A plain chain: every position but the last has its successor.
    if (std::string(c.path).find('(') == std::string::npos)
      for (int j = 1; j < p->npa; ++j) EXPECT_EQ(succ(*p, j), std::vector<int>{j + 1}) << j;
    EXPECT_FALSE(haverr());
  }
  const specpath* p = path1("SPECTRUM NOESY H1 H2", "0.25 A B");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->weight, 0.25);
  EXPECT_EQ(spec(1).name, "NOESY");
  EXPECT_EQ(spec(1).ndim, 2);
  EXPECT_EQ(spec(1).label[1], "H2");
}

TEST_F(LibSpec, Branches) {
  const specpath* p = path1("SPECTRUM T D1 D2", "1 A (B C) D");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(succ(*p, 1), (std::vector<int>{2, 4}));
  EXPECT_EQ(succ(*p, 2), (std::vector<int>{3}));
  EXPECT_TRUE(succ(*p, 3).empty());
  EXPECT_TRUE(succ(*p, 4).empty());
  EXPECT_EQ(p->paren(1, 2), 1);
  EXPECT_EQ(p->paren(2, 3), 1);
  EXPECT_EQ(p->paren(1, 1) + p->paren(1, 3) + p->paren(1, 4), 0);

  // Nested, closed together.
  p = path1("SPECTRUM T D1 D2", "1 A (B (C D)) E");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(succ(*p, 1), (std::vector<int>{2, 5}));
  EXPECT_EQ(succ(*p, 2), (std::vector<int>{3}));
  EXPECT_EQ(succ(*p, 3), (std::vector<int>{4}));
  EXPECT_EQ(p->paren(2, 4), 2);
}

TEST_F(LibSpec, RefusedLines) {
  struct {
    const char* head;
    const char* path;
    const char* detail;  // nullptr: the SPECTRUM line itself is refused
  } cases[] = {
      {"SPECTRUM T D1 D2", "1 A B)", " (Check parentheses)"},
      {"SPECTRUM T D1 D2", "1 A (B", " (Check parentheses)"},
      {"SPECTRUM T D1 D2", "1 (A B", " (Check parentheses)"},
      {"SPECTRUM T D1 D2", "1 A (~ B)", " (~ must not be in parentheses)"},
      {"SPECTRUM T D1 D2", "1 A (B ~ C)", " (~ must not be in parentheses)"},
      {"SPECTRUM T D1 D2", "1 A A~ B", " (~ must not be in parentheses)"},
      {"SPECTRUM T D1 D2", "1 A ~~ B", " (~ must not be in parentheses)"},
      {"SPECTRUM T D1 D2", "1 X:A B", " (X not specified)"},
      {"SPECTRUM T D1 D2", "1 D1:A D3:B", " (D3 not specified)"},
      // A step through space needs a path atom after it, and comes once.
      {"SPECTRUM T D1 D2", "1 A B ~", " (~ must be followed by a path atom)"},
      {"SPECTRUM T D1 D2", "1 A B ~5.0", " (~ must be followed by a path atom)"},
      {"SPECTRUM T D1 D2", "1 A ~ B ~ C", " (only one ~ per path)"},
      // Too few path atoms for the dimensions left to the defaults.
      {"SPECTRUM T D1 D2", "1.0", " (too few path atoms)"},
      {"SPECTRUM T D1 D2", "1.0 ~", " (~ must be followed by a path atom)"},
      {"SPECTRUM T D1 D2 D3", "1 A", " (too few path atoms)"},
      {"SPECTRUM T D1 D2 D3 D4", "1 A B C", " (too few path atoms)"},
      // Numbers that do not read.
      {"SPECTRUM T D1 D2", "x A B", ""},
      {"SPECTRUM T D1 D2", "1,5 A B", ""},
      {"SPECTRUM T D1 D2", "1 A ~x B", ""},
      // The SPECTRUM line: 2 to 8 labels, all different.
      {"SPECTRUM T D1", "1 A B", nullptr},
      {"SPECTRUM T D1 D2 D3 D4 D5 D6 D7 D8 D9", "1 A B", nullptr},
      {"SPECTRUM T D1 D1", "1 A B", nullptr},
      {"SPECTRUM T LABEL1X LABEL1Y", "1 A B", nullptr},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.path);
    msgdata::erflag = false;
    std::string out;
    EXPECT_EQ(path1(c.head, c.path, &out), nullptr);
    const std::string want = c.detail
                                 ? "*** ERROR: Cannot read line 2" + std::string(c.detail) +
                                       ":\n           " + c.path + "\n"
                                 : "*** ERROR: Cannot read line 1:\n           " +
                                       std::string(c.head) + "\n";
    EXPECT_EQ(out, want);
    EXPECT_TRUE(haverr());
    EXPECT_EQ(nspec, 0);
  }
}

TEST_F(LibSpec, LineNumbersCountEveryLine) {
  std::string out;
  EXPECT_FALSE(read({"# a library", "SPECTRUM A H1 H2", "", "1.0 H H", "   # comment",
                     "RESIDUE ALA", "  ", "SPECTRUM B H1 H2", "\t1.0 H H",
                     "  2.0 H (H    # the bad one", "3.0 H H"},
                    &out));
  EXPECT_EQ(out, "*** ERROR: Cannot read line 10 (Check parentheses):\n             2.0 H (H\n");
  EXPECT_EQ(nspec, 0);

  // A type without path lines.
  clear();
  EXPECT_FALSE(read({"SPECTRUM A H1 H2", "# nothing", "COMMENT"}, &out));
  EXPECT_EQ(out, "*** ERROR: Cannot read line 1:\n           SPECTRUM A H1 H2\n");
}

TEST_F(LibSpec, DimensionNamedTwiceIsAnErrorButReadingGoesOn) {
  std::string out;
  EXPECT_TRUE(read({"SPECTRUM T D1 D2", "1 D1:A D1:B", "SPECTRUM U E1 E2", "1 A B"}, &out));
  EXPECT_EQ(out, "*** ERROR: D1 has been spcified twice in line 2:\n           1 D1:A D1:B\n");
  EXPECT_TRUE(haverr());
  ASSERT_EQ(nspec, 2);
  EXPECT_EQ(dims(spec(1).path(1), 2), (std::vector<int>{2, 2}));
  EXPECT_EQ(spec(2).name, "U");
}

TEST_F(LibSpec, TypesAppendBehindThosePresent) {
  ASSERT_TRUE(read({"SPECTRUM NOESY H1 H2", "1 H ~ H", "0.5 H ~ H"}));
  ASSERT_TRUE(read({"SPECTRUM NOESY H1 H2", "1 H ~ H", "SPECTRUM HSQC H N", "1 H N"}));
  ASSERT_EQ(nspec, 3);
  EXPECT_EQ(spec(1).npath, 2);
  EXPECT_EQ(spec(2).name, "NOESY");
  EXPECT_TRUE(spec(2).noe);
  EXPECT_FALSE(spec(3).noe);

  // A refused file leaves the types before it.
  EXPECT_FALSE(read({"SPECTRUM X H1 H2", "1 H H", "SPECTRUM Y H1 H2", "1 H H)"}));
  EXPECT_EQ(nspec, 3);
  EXPECT_EQ(spec(3).name, "HSQC");
}

TEST_F(LibSpec, MissingPathLines) {
  // The first pass counted a line that the second does not find.
  const std::string name = dir.file("short.lib");
  {
    std::ofstream f(name);
    f << "SPECTRUM T H1 H2\n1 H H\n";
  }
  alo(spec, 1, 0);
  spec(1).npath = 2;
  ASSERT_TRUE(units::open(iu, name, units::mode::read));
  std::string text;
  int line = 0;
  ASSERT_TRUE(liblin(iu, text, line));
  testsupport::capture cap;
  EXPECT_FALSE(getspc(iu, text, line));
  EXPECT_EQ(cap.stop(),
            "*** ERROR: Cannot read line 1 (missing path lines):\n           SPECTRUM T H1 H2\n");
}

TEST_F(LibSpec, LineReader) {
  const std::string name = dir.file("l.lib");
  {
    std::ofstream f(name);
    f << "A\tB # c\n" << std::string(250, 'x') << "\n#\n";
  }
  ASSERT_TRUE(units::open(iu, name, units::mode::read));
  std::string text;
  int line = 0;
  ASSERT_TRUE(liblin(iu, text, line));
  EXPECT_EQ(text, "A B");
  ASSERT_TRUE(liblin(iu, text, line));
  EXPECT_EQ(text, std::string(200, 'x'));
  ASSERT_TRUE(liblin(iu, text, line));
  EXPECT_EQ(text, "");
  EXPECT_EQ(line, 3);
  EXPECT_FALSE(liblin(iu, text, line));
  EXPECT_EQ(line, 3);
}

TEST_F(LibSpec, WrittenFormReadsBack) {
  ASSERT_TRUE(read({"SPECTRUM NOESY HN N H", "1.0 HN:H N ~5.0 H:H", "0.5 A (B C) D",
                    "SPECTRUM COSY H1 H2", "2 H* C H?"}));
  const std::string name = dir.file("w.lib");
  ASSERT_TRUE(units::open(iu, name, units::mode::write));
  putspc(iu);
  units::close(iu);
  EXPECT_EQ(testsupport::slurp(name),
            "\n"
            "\n"
            "SPECTRUM NOESY  HN N H\n"
            " 1.000  HN:H  N:N  ~5.0  H:H\n"
            " 0.500  HN:A  (N:B  C)  H:D\n"
            "\n"
            "SPECTRUM COSY  H1 H2\n"
            " 2.000  H1:H*  C  H2:H?\n");

  // Read back, every field agrees.
  std::vector<spectype> before;
  for (int s = 1; s <= nspec; ++s) before.push_back(spec(s));
  clear();
  std::vector<std::string> lines;
  {
    std::ifstream f(name);
    for (std::string l; std::getline(f, l);) lines.push_back(l);
  }
  ASSERT_TRUE(read(lines));
  ASSERT_EQ(nspec, 2);
  for (int s = 1; s <= 2; ++s) {
    const spectype &a = before[s - 1], &b = spec(s);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.ndim, b.ndim);
    EXPECT_EQ(a.label, b.label);
    EXPECT_EQ(a.noe, b.noe);
    ASSERT_EQ(a.npath, b.npath);
    for (int p = 1; p <= a.npath; ++p) {
      const specpath &x = a.path(p), &y = b.path(p);
      EXPECT_EQ(x.weight, y.weight);
      ASSERT_EQ(x.npa, y.npa);
      EXPECT_EQ(types(x), types(y));
      EXPECT_EQ(dims(x, a.ndim), dims(y, b.ndim));
      EXPECT_EQ(x.noefrom, y.noefrom);
      EXPECT_EQ(x.noeto, y.noeto);
      EXPECT_EQ(x.maxdist, y.maxdist);
      for (int j = 1; j <= x.npa; ++j) {
        EXPECT_EQ(succ(x, j), succ(y, j));
        EXPECT_EQ(x.paren(1, j), y.paren(1, j));
        EXPECT_EQ(x.paren(2, j), y.paren(2, j));
      }
    }
  }
}

}  // namespace
}  // namespace korva
