// Named selections: saving, replacing by the first 20 characters, deleting by pattern with
// the kept ones moved down, the first reset, and the fatal modes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/capture.h"
#include "base/msg.h"
#include "core/korvadata_molecule.h"
#include "core/selectdata.h"

namespace korva {
namespace {

// Vector positions count from 0 and mask entries from 1, so {0, 1, 0, 0} sets entry 2. The tests
// pass na values for an atom mask and nd for an angle mask.
Array<bool> maskof(std::vector<int> bits) {
  Array<bool> m{"m"};
  lalo(m, static_cast<int>(bits.size()), 0);
  for (int i = 1; i <= m.size(); ++i) m(i) = bits[i - 1] != 0;
  return m;
}

// The second index of the table picks the saved selection, the first its atom or angle.
std::vector<int> column(const Array2<bool>& t, int k, int len) {
  std::vector<int> v;
  for (int i = 1; i <= len; ++i) v.push_back(t(i, k) ? 1 : 0);
  return v;
}

class Namsel : public ::testing::Test {
 protected:
  void SetUp() override {
    korvadata::na = 4;
    korvadata::nd = 3;
    // With slinit set, delsel takes its first-reset path, which empties both classes and clears
    // the flag, so no selection of an earlier test is left.
    selectdata::slinit = true;
    delsel("*", 0);
  }
};

TEST_F(Namsel, FirstResetEmptiesBothClassesWhateverTheMode) {
  using namespace selectdata;
  // SetUp has already done the first reset, so the flag is raised again to return to the state
  // before it.
  slinit = true;
  nasl = ndsl = 0;
  savsel("A", maskof({1, 0, 0, 0}), 1);
  savsel("D", maskof({1, 1, 0}), 2);
  delsel("nomatch", 1);  // before the first reset: both classes go
  EXPECT_FALSE(slinit);
  EXPECT_EQ(nasl, 0);
  EXPECT_EQ(ndsl, 0);
  EXPECT_EQ(aslnam.size(), 0);
  EXPECT_EQ(asl.extent(2), 0);
  EXPECT_EQ(dsl.extent(2), 0);
}

TEST_F(Namsel, SaveReplaceAndAppend) {
  using namespace selectdata;
  savsel("core", maskof({1, 1, 0, 0}), 1);
  // The name has 23 characters and is cut to 20, so "one" is lost and the later name ending in
  // "two" finds this entry.
  savsel("ABCDEFGHIJKLMNOPQRSTone", maskof({0, 0, 1, 0}), 1);
  EXPECT_EQ(nasl, 2);
  EXPECT_EQ(aslnam(2), "ABCDEFGHIJKLMNOPQRST");
  // The same first 20 characters: the same name, replaced in place.
  savsel("ABCDEFGHIJKLMNOPQRSTtwo", maskof({0, 0, 0, 1}), 1);
  savsel("core   ", maskof({1, 0, 0, 1}), 1);  // trailing blanks are insignificant
  EXPECT_EQ(nasl, 2);
  EXPECT_EQ(aslnam.size(), 2);
  EXPECT_EQ(asl.extent(1), 4);
  EXPECT_EQ(asl.extent(2), 2);
  EXPECT_EQ(column(asl, 1, 4), (std::vector<int>{1, 0, 0, 1}));
  EXPECT_EQ(column(asl, 2, 4), (std::vector<int>{0, 0, 0, 1}));
  savsel("core", maskof({0, 1, 1}), 2);  // the angle class is separate
  EXPECT_EQ(nasl, 2);
  EXPECT_EQ(ndsl, 1);
  EXPECT_EQ(column(dsl, 1, 3), (std::vector<int>{0, 1, 1}));
}

TEST_F(Namsel, DeleteByPatternKeepsTheOthersInOrder) {
  using namespace selectdata;
  savsel("DOMAIN1", maskof({1, 0, 0, 0}), 1);
  savsel("helix", maskof({0, 1, 0, 0}), 1);
  savsel("DOMAIN2", maskof({0, 0, 1, 0}), 1);
  savsel("sheet", maskof({0, 0, 0, 1}), 1);
  savsel("DOMAIN1", maskof({1, 1, 1}), 2);
  delsel("nothing", 1);
  EXPECT_EQ(nasl, 4);
  // Columns 1 and 3 go, so helix moves from 2 to 1 and sheet from 4 to 2; each mask has to move
  // along with its name.
  delsel("DOMAIN*", 1);
  ASSERT_EQ(nasl, 2);
  EXPECT_EQ(aslnam.size(), 2);
  EXPECT_EQ(asl.extent(2), 2);
  EXPECT_EQ(aslnam(1), "helix");
  EXPECT_EQ(aslnam(2), "sheet");
  EXPECT_EQ(column(asl, 1, 4), (std::vector<int>{0, 1, 0, 0}));
  EXPECT_EQ(column(asl, 2, 4), (std::vector<int>{0, 0, 0, 1}));
  EXPECT_EQ(ndsl, 1);  // the angle class is untouched
  delsel("h?lix", 1);
  ASSERT_EQ(nasl, 1);
  EXPECT_EQ(aslnam(1), "sheet");
  EXPECT_EQ(column(asl, 1, 4), (std::vector<int>{0, 0, 0, 1}));
  delsel("*", 2);
  EXPECT_EQ(ndsl, 0);
  EXPECT_EQ(nasl, 1);
}

// SetUp has cleared slinit, so it is mode 0 itself that ignores the pattern here: "x" matches
// neither name, yet both go.
TEST_F(Namsel, ModeZeroEmptiesBothClasses) {
  using namespace selectdata;
  savsel("a", maskof({1, 0, 0, 0}), 1);
  savsel("d", maskof({1, 0, 0}), 2);
  delsel("x", 0);
  EXPECT_EQ(nasl, 0);
  EXPECT_EQ(ndsl, 0);
}

TEST(NamselDeathTest, IllegalModes) {
  korvadata::na = 2;
  // The flag must be false, or delsel would reset instead of reaching its mode check. Each
  // EXPECT_EXIT statement runs in a child process whose stderr is matched, hence the redirected
  // stdout.
  selectdata::slinit = false;
  EXPECT_EXIT(
      {
        testsupport::stdout_to_stderr();
        savsel("a", maskof({1, 0}), 3);
      },
      testing::ExitedWithCode(1), "FATAL ERROR: Illegal selection save mode\\.");
  EXPECT_EXIT(
      {
        testsupport::stdout_to_stderr();
        delsel("a", 3);
      },
      testing::ExitedWithCode(1), "FATAL ERROR: Illegal selection save mode\\.");
  // Before the first reset any mode resets.
  selectdata::slinit = true;
  delsel("a", 3);
  EXPECT_FALSE(selectdata::slinit);
}

}  // namespace
}  // namespace korva
