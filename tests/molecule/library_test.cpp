// The library command's removal of atom types and atoms: what stays consistent.
#include "molecule/library.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "../support/capture.h"
#include "../support/library.h"
#include "../support/store.h"
#include "base/msg.h"
#include "base/msgdata.h"
#include "core/korvadata.h"
#include "core/register.h"
#include "lang/hooks.h"
#include "lang/vars.h"
#include "molecule/register.h"

namespace korva {
namespace {

using namespace korvadata;

class LibraryCmd : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::store();
    inivar();
    clrerr();
    msgdata::infos = msgdata::infof = 3;
    regcore();
    regmol();
    testsupport::library({testsupport::bbtype("ALA")});
  }
  void TearDown() override {
    clrerr();
    na = nr = 0;
  }
  static std::string run(std::initializer_list<const char*> ws) {
    Array<std::string> w{"w"};
    salo(w, static_cast<int>(ws.size()) + 1, 0);
    int n = 0;
    for (const char* s : ws) w(++n) = s;
    testsupport::capture c;
    libary("library", w, n);
    std::string out = c.stop();
    clrerr();
    return out;
  }
};

// Unused atom types go; the library's and the molecule's atoms keep their types by name.
TEST_F(LibraryCmd, RemovedAtomTypesRenumberLibraryAndMolecule) {
  // H_AMI (type 2) left unused: its one atom takes H_ALI.
  for (int k = 1; k <= nat(1); ++k)
    if (iattyp(k, 1) == 2) iattyp(k, 1) = 3;
  na = 3;
  ialo(iatyp, na, 0);
  iatyp(1) = 3;  // H_ALI
  iatyp(2) = 4;  // C_ALI
  iatyp(3) = 7;  // O_BYL
  std::string before[4];
  for (int a = 1; a <= na; ++a) before[a] = attyp(iatyp(a));
  std::string lib[14];
  for (int k = 1; k <= nat(1); ++k) lib[k] = attyp(iattyp(k, 1));
  EXPECT_EQ(run({"remove", "types=*"}), "    3 unused atom types removed.\n");
  EXPECT_EQ(nattyp, 6);
  EXPECT_EQ(attyp(2), "H_ALI");
  for (int a = 1; a <= na; ++a) EXPECT_EQ(attyp(iatyp(a)), before[a]) << a;
  for (int k = 1; k <= nat(1); ++k) EXPECT_EQ(attyp(iattyp(k, 1)), lib[k]) << k;
  EXPECT_EQ(na, 3) << "removing only atom types keeps the molecule";
}

// The pseudo atom QB loses both members and goes too; the angle CHI1 loses every atom it
// moves; neighbours close up in ascending order.
TEST_F(LibraryCmd, RemovedAtomsTakeTheirPseudoAtomAndAngles) {
  EXPECT_EQ(run({"remove", "atoms=HB*"}), "    3 atoms removed.\n    1 angle removed.\n");
  ASSERT_EQ(nat(1), 10);
  EXPECT_EQ(atnam(8, 1), "C");
  EXPECT_EQ(lasat(1), 9);
  EXPECT_EQ(ndih(1), 3);
  EXPECT_EQ(dihnam(3, 1), "PSI");
  EXPECT_EQ(idihat(4, 3, 1), 10);  // the following N
  EXPECT_EQ(icon(1, 7, 1), 6);     // CB: CA, the removed HB1 and HB2 gone
  EXPECT_EQ(icon(2, 7, 1), 0);
}

}  // namespace
}  // namespace korva
