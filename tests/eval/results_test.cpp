// Named results: storing, replacing, reading, clearing and the growth of the store.
#include "eval/results.h"

#include <gtest/gtest.h>

#include <string>

#include "../support/capture.h"

namespace korva {
namespace {

// Exercises the global store of named results, which iresul, rresul, cresul, sresul and setres
// fill and result reads. The fixture empties it before and after each test, so nothing leaks into
// other tests of the same process. Most checks go through read, while the counts and array sizes
// are taken straight from resultdata.
class Results : public testing::Test {
 protected:
  void SetUp() override { inires(); }
  void TearDown() override { inires(); }
};

// The starting values are ones no test stores, so a field that result leaves alone can be told
// from one it wrote. Type starts at -1 because 0 is the answer for an absent name.
struct got {
  int type = -1;
  int i = -999;
  double r = -999.0;
  cplx c{-999.0f, -999.0f};
  std::string s = "untouched";
};

got read(std::string_view name) {
  got g;
  result(name, g.i, g.r, g.c, g.s, g.type);
  return g;
}

TEST_F(Results, EmptyStoreGivesNothing) {
  got g = read("score");
  EXPECT_EQ(g.type, 0);
  EXPECT_EQ(g.i, -999);
  EXPECT_EQ(g.s, "untouched");
  EXPECT_FALSE(resultdata::rnam.allocated());
  EXPECT_EQ(resultdata::nres, 0);
}

TEST_F(Results, EachTypeReadsBack) {
  iresul("max possible match", 17);
  rresul("information content", 2.75);
  cresul("z", cplx(1.0f, -2.0f));
  sresul("offsets", "0.1,0.2");
  EXPECT_EQ(resultdata::nres, 4);
  got g = read("max possible match");
  EXPECT_EQ(g.type, 1);
  EXPECT_EQ(g.i, 17);
  EXPECT_EQ(g.r, -999.0);  // only the value of the result's type is written
  g = read("information content");
  EXPECT_EQ(g.type, 2);
  EXPECT_EQ(g.r, 2.75);
  g = read("z");
  EXPECT_EQ(g.type, 3);
  EXPECT_EQ(g.c, cplx(1.0f, -2.0f));
  g = read("offsets");
  EXPECT_EQ(g.type, 4);
  EXPECT_EQ(g.s, "0.1,0.2");
  EXPECT_EQ(read("absent").type, 0);
}

// The replacement may change the type: numpeaks goes from integer to text in its old place, so the
// count stays at 2.
TEST_F(Results, StoringUnderAnExistingNameReplacesIt) {
  iresul("numpeaks", 3);
  rresul("maxmatch", 1.5);
  sresul("numpeaks", "many");
  EXPECT_EQ(resultdata::nres, 2);
  got g = read("numpeaks");
  EXPECT_EQ(g.type, 4);
  EXPECT_EQ(g.s, "many");
  EXPECT_EQ(read("maxmatch").r, 1.5);
}

TEST_F(Results, CapacityDoubles) {
  // Capacity after each store: the third result doubles 2 to 4, the fourth still fits, and the
  // fifth doubles 4 to 8.
  const int caps[] = {1, 2, 4, 4, 8};
  for (int k = 1; k <= 5; ++k) {
    iresul("r" + std::to_string(k), 10 * k);
    EXPECT_EQ(resultdata::nres, k);
    // All six arrays must grow together, although iresul supplies only an integer value, because
    // one index serves them all.
    for (const Array<int>* a : {&resultdata::irtyp, &resultdata::ires})
      EXPECT_EQ(a->size(), caps[k - 1]);
    EXPECT_EQ(resultdata::rnam.size(), caps[k - 1]);
    EXPECT_EQ(resultdata::rres.size(), caps[k - 1]);
    EXPECT_EQ(resultdata::cres.size(), caps[k - 1]);
    EXPECT_EQ(resultdata::sres.size(), caps[k - 1]);
  }
  // Reading everything again after the last growth shows that earlier entries survive the
  // reallocations.
  for (int k = 1; k <= 5; ++k) {
    EXPECT_EQ(resultdata::rnam(k), "r" + std::to_string(k));
    EXPECT_EQ(read("r" + std::to_string(k)).i, 10 * k);
  }
}

TEST_F(Results, NamesCompareWithoutTrailingBlanks) {
  rresul("RDC Q 1", 0.25);
  EXPECT_EQ(read("RDC Q 1   ").type, 2);
  // Case counts, and so does the full length: neither a lower-case q nor a mere prefix finds the
  // entry.
  EXPECT_EQ(read("RDC q 1").type, 0);
  EXPECT_EQ(read("RDC Q").type, 0);
  rresul("RDC Q 1  ", 0.5);  // the same name
  EXPECT_EQ(resultdata::nres, 1);
  EXPECT_EQ(read("RDC Q 1").r, 0.5);
}

TEST_F(Results, LongValuesAndNamesAreCut) {
  sresul("long", std::string(1200, 'x'));
  EXPECT_EQ(read("long").s, std::string(1000, 'x'));
  // Of these 40 characters 32 are significant, so the shortened name must find the same result.
  std::string name(40, 'n');
  iresul(name, 1);
  EXPECT_EQ(read(name.substr(0, 32)).type, 1);
}

TEST_F(Results, ClearingEmptiesTheStore) {
  // The first pass clears with inires, the second with a blank name; both must release the arrays,
  // not just reset the count.
  for (int t = 1; t <= 2; ++t) {
    iresul("a", 1);
    rresul("b", 2.0);
    if (t == 1) inires();
    else setres("   ", 5, 0.0, cplx(), {}, 1);  // a blank name clears as well
    EXPECT_EQ(resultdata::nres, 0);
    EXPECT_FALSE(resultdata::rnam.allocated());
    EXPECT_FALSE(resultdata::sres.allocated());
    EXPECT_EQ(read("a").type, 0);
  }
  // The store grows again from nothing.
  iresul("c", 3);
  // Two results had needed a capacity of 2, so a size of 1 proves a new start.
  EXPECT_EQ(resultdata::rnam.size(), 1);
  EXPECT_EQ(read("c").i, 3);
}

TEST_F(Results, TenResultsOfTwoTensors) {
  const char* names[] = {"RDC correlation ", "RDC Q ", "RDC Q normalized by tensor ",
                         "RDC tensor magnitude ", "RDC tensor rhombicity "};
  // The values 1.5 and 2.5 differ by tensor, so names differing only in their final digit must
  // stay separate.
  for (int t = 1; t <= 2; ++t)
    for (const char* n : names) rresul(std::string(n) + std::to_string(t), t + 0.5);
  EXPECT_EQ(resultdata::nres, 10);
  for (int t = 1; t <= 2; ++t)
    for (const char* n : names) EXPECT_EQ(read(std::string(n) + std::to_string(t)).r, t + 0.5);
}

using ResultsDeathTest = Results;

// Valid types end at 4. The statement runs in a child process, and its standard output is
// redirected because GoogleTest matches the message against standard error only.
TEST_F(ResultsDeathTest, IllegalTypeIsFatal) {
  EXPECT_EXIT(
      {
        testsupport::stdout_to_stderr();
        setres("x", 1, 0.0, cplx(), {}, 5);
      },
      testing::ExitedWithCode(1), "Illegal type of result value\\.");
}

}  // namespace
}  // namespace korva
