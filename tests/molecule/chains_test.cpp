// Chains and residue levels from the residue numbers and chain prefixes, with the language
// variable "level" following.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/handmol.h"
#include "../support/store.h"
#include "core/korvadata_molecule.h"
#include "core/korvadata_settings.h"
#include "lang/vars.h"
#include "molecule/chains.h"

namespace korva {
namespace {

using testsupport::handatom;
using testsupport::handres;
using namespace korvadata;

// One residue per number text, each with the atoms given (a carbon by default).
void seq(const std::vector<std::string>& nums,
         const std::vector<std::vector<handatom>>& atoms = {}) {
  std::vector<handres> res;
  for (std::size_t i = 0; i < nums.size(); ++i)
    res.push_back({"ALA", nums[i], i < atoms.size() ? atoms[i] : std::vector<handatom>{{"C", 6}},
                   {}});
  testsupport::handmol(res);
}

std::vector<std::string> numbers(const std::string& pre, int lo, int hi) {
  std::vector<std::string> v;
  for (int i = lo; i <= hi; ++i) v.push_back(pre + std::to_string(i));
  return v;
}

std::vector<int> chains() {
  std::vector<int> v;
  for (int r = 1; r <= nr; ++r) v.push_back(ichain(r));
  return v;
}

class Chains : public ::testing::Test {
 protected:
  void SetUp() override { testsupport::store(); }
};

TEST_F(Chains, GapInNumberingStartsAChain) {
  auto nums = numbers("", 1, 10), tail = numbers("", 20, 29);
  nums.insert(nums.end(), tail.begin(), tail.end());
  seq(nums);
  setcha();
  EXPECT_EQ(leveli, 9);
  for (int r = 1; r <= 20; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(ichain(r), r <= 10 ? 1 : 2);
    EXPECT_EQ(irlev(r), r <= 10 ? 10 + r : 20 + r);  // 11..20 and 31..40
  }
  EXPECT_EQ(level, 29);
  EXPECT_EQ(getval("level"), "29");
}

TEST_F(Chains, PrefixesDecideAlone) {
  auto a = numbers("A", 1, 10), a2 = numbers("A", 20, 29);
  a.insert(a.end(), a2.begin(), a2.end());
  seq(a);
  setcha();
  EXPECT_EQ(chains(), std::vector<int>(20, 1));
  EXPECT_EQ(leveli, 19);
  EXPECT_EQ(level, 19);
  EXPECT_EQ(getval("level"), "19");

  // A change of prefix starts a chain even when the numbers run on; the longest chain sets
  // leveli.
  seq({"A1", "A2", "B3", "B4", "B5", "C1"});
  setcha();
  EXPECT_EQ(chains(), (std::vector<int>{1, 1, 2, 2, 2, 3}));
  EXPECT_EQ(leveli, 2);
  EXPECT_EQ(irlev(1), 1 + 3);
  EXPECT_EQ(irlev(3), 3 + 6);
  EXPECT_EQ(irlev(6), 6 + 9);
  EXPECT_EQ(level, 11);
}

TEST_F(Chains, ResiduesWithoutChemicalAtomsStartNoChain) {
  // After gaps: residue 5 holds only a pseudo atom and an atom of type number 900, residue
  // 8 only an element above 110; residue 10 a carbon beside a pseudo atom, 12 a hydrogen.
  seq({"1", "2", "5", "6", "8", "10", "12"},
      {{{"C", 6}}, {{"C", 6}}, {{"Q", 0}, {"X", 900}}, {{"C", 6}}, {{"L", 111}},
       {{"Q", 0}, {"C", 6}}, {{"H", 1}}});
  setcha();
  EXPECT_EQ(chains(), (std::vector<int>{1, 1, 1, 1, 1, 2, 3}));
  EXPECT_EQ(leveli, 4);
}

TEST_F(Chains, NumbersAtTheIntegerLimitsAndASingleResidue) {
  seq({"2147483647", "-2147483648"});
  setcha();
  EXPECT_EQ(chains(), (std::vector<int>{1, 2}));
  seq({"7"});
  setcha();
  EXPECT_EQ(chains(), (std::vector<int>{1}));
  EXPECT_EQ(leveli, 0);
  EXPECT_EQ(irlev(1), 2);
  EXPECT_EQ(level, 0);
}

}  // namespace
}  // namespace korva
