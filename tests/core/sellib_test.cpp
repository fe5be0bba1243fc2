// The library selections: the words of a term, the operators, and the name-list selection.
#include <gtest/gtest.h>

#include <string>

#include "../support/library.h"
#include "../support/store.h"
#include "core/korvadata.h"
#include "core/sellib.h"

namespace korva {
namespace {

using namespace korvadata;

class Sellib : public testing::Test {
 protected:
  void SetUp() override {
    testsupport::store();
    testsupport::library({testsupport::bbtype("ALA"), testsupport::bbtype("GLY")});
    // Only the current name changes: HB* then finds just atom 9 in type 2, while ~HB* goes by the
    // library name and still finds 8 and 9.
    atnam(8, 2) = "HA1";  // renamed by the library command
    dihnam(3, 1) = "X1";
  }
  // The selected entries, type by type: "t:k,k,..", types with none left out.
  static std::string sel(const std::string& text, int mode) {
    // Mode 1 selects atoms and mode 2 angles, so the mask's first extent follows the mode. The
    // loop below runs over all of it, so a selected entry beyond those of a type would show in the
    // string.
    const int ext = mode == 1 ? maxat : maxdih;
    Array2<bool> m("m");
    alo2(m, ext, naa, 0, 0);
    sellib(text, mode, m, ext);
    std::string s;
    for (int t = 1; t <= naa; ++t) {
      std::string r;
      for (int k = 1; k <= ext; ++k)
        if (m(k, t)) r += (r.empty() ? "" : ",") + std::to_string(k);
      if (!r.empty()) s += (s.empty() ? "" : " ") + std::to_string(t) + ":" + r;
    }
    return s;
  }
};

// H is atom 5 here and O is atoms 2 and 12, so "H + O" gives 2,5,12. Without a blank +H is no
// operator, and "+H 1CA O" gives only 2,12. The word 1CA alone restricts nothing and selects all,
// and "N ! H" drops the N result and keeps everything but 5.
TEST_F(Sellib, TermsAndOperators) {
  const std::string all = "1:1,2,3,4,5,6,7,8,9,10,11,12,13 2:1,2,3,4,5,6,7,8,9,10,11,12,13";
  struct {
    const char* text;
    int mode;
    const char* want;
  } cases[] = {
      {"", 1, all.c_str()},
      {"  *", 1, all.c_str()},
      {"HB*", 1, "1:8,9 2:9"},
      {"~HB*", 1, "1:8,9 2:8,9"},
      {"@GLY HB*", 1, "2:9"},
      {"@GLY", 1, "2:1,2,3,4,5,6,7,8,9,10,11,12,13"},
      {"@NONE HB*", 1, ""},
      {"@ HB*", 1, ""},
      {"&H_*", 1, "1:5,8,9 2:5,8,9"},
      {"BACKBONE", 1, "1:1,4,6,11 2:1,4,6,11"},
      {"PSEUDO @ALA", 1, "1:10"},
      {"HEAVY - CA", 1, "1:1,2,4,7,11,12,13 2:1,2,4,7,11,12,13"},
      {"RENAMED", 1, "2:8"},
      {"N ! H", 1, "1:1,2,3,4,6,7,8,9,10,11,12,13 2:1,2,3,4,6,7,8,9,10,11,12,13"},
      {"CA / @ALA", 1, "1:3,6"},
      {"H +", 1, all.c_str()},
      {"+H 1CA O", 1, "1:2,12 2:2,12"},
      {"1CA", 1, all.c_str()},
      {"H + O", 1, "1:2,5,12 2:2,5,12"},
      {"P*", 2, "1:2,4 2:2,4"},
      {"HEAVY", 2, ""},
      {"RENAMED", 2, "1:3"},
      {"~CHI1 &X*", 2, "1:3 2:3"},
  };
  for (const auto& c : cases) EXPECT_EQ(sel(c.text, c.mode), c.want) << c.text << " " << c.mode;
}

// The word 1ABC selects all four names, as an empty text does, although entry 4 bears it; the
// pattern ?ABC picks that entry alone. FIRST and LAST give entries 1 and 4.
TEST_F(Sellib, NameList) {
  Array<std::string> names("names");
  alo(names, 4, 0);
  names(1) = "H_AMI";
  names(2) = "H_ALI";
  names(3) = "C_ALI";
  names(4) = "1ABC";
  struct {
    const char* text;
    const char* want;
  } cases[] = {
      {"", "1111"},       {"*", "1111"},        {"H*", "1100"},     {"FIRST LAST", "1001"},
      {"! H_AMI", "0111"}, {"H* - H_ALI", "1000"}, {"1ABC", "1111"}, {"1ABC ?ABC", "0001"},
      {"C_ALI +", "1111"},
  };
  for (const auto& c : cases) {
    Array<bool> m("m");
    alo(m, 4, 0);
    sellis(c.text, m, names, 4, 5);
    std::string got;
    for (int i = 1; i <= 4; ++i) got += m(i) ? '1' : '0';
    EXPECT_EQ(got, c.want) << c.text;
  }
  Array<bool> m("m");
  alo(m, 1, 0);
  // Set beforehand, so that a mask left alone can be told from one that was cleared.
  m(1) = true;
  sellis("H*", m, names, 0, 5);
  EXPECT_TRUE(m(1)) << "no names leaves the mask alone";
}

}  // namespace
}  // namespace korva
