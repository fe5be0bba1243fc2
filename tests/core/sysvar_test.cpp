// The system variables: creation with the defaults and the reading of assignments into the
// settings of the data store.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "../support/capture.h"
#include "../support/store.h"
#include "base/array.h"
#include "base/msg.h"
#include "base/text.h"
#include "core/korvadata_settings.h"
#include "lang/hooks.h"
#include "lang/vanteldata.h"
#include "lang/vardata.h"
#include "lang/vars.h"

namespace korva {
namespace {

using testsupport::capture;

// Every system variable with the text of its default, in the order of creation.
const std::pair<const char*, const char*> defaults[] = {
    {"weight_upl", "1.0"},   {"weight_lol", "1.0"},    {"weight_vdw", "2.0"},
    {"weight_aco", "5.0"},   {"weight_cco", "0.05"},   {"weight_rdc", "0.01"},
    {"weight_csa", "0.0001"}, {"weight_pcs", "0.01"},  {"weight_ide", "0.1"},
    {"weight_sym", "0.0025"}, {"weight_gyr", "1.0"},   {"weight_acs", "1.0"},
    {"aco_type", "1"},       {"corr14", "0.1"},        {"level", "0"},
    {"tf_type", "2"},        {"vdw_power", "2"},       {"tf_asymptote", "1.0"},
    {"tf_offset", "5.0"},    {"viocap", "1.0E+20"},    {"usesvd", "0"},
    {"cut_upl", "0.2"},      {"cut_lol", "0.2"},       {"cut_vdw", "0.2"},
    {"cut_aco", "5.0"},      {"cut_cco", "0.5"},       {"cut_rdc", "5.0"},
    {"cut_pcs", "0.5"},      {"cut_ide", "30.0"},      {"cut_sym", "0.5"},
    {"cut_gyr", "0.5"},      {"cut_acs", "0.5"},       {"cut_csa", "5.0"},
    {"cut_tflocal", "0.2"},  {"seed", "3771"},         {"upl_values", "2.4,5.5"},
    {"swap", "0"},           {"expand", "1"},          {"pseudo", "0"},
    {"tolerance", "0.02,0.02,0.4,0.4,0.0,0.0,0.0,0.0"},
    {"tolpeak", "0.02,0.02,0.4,0.4,0.0,0.0,0.0,0.0"},
};

class SysVars : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::store();
    msgdata::infos = msgdata::infof = 3;
    clrerr();
    // Settings left behind by another test must not pass for defaults.
    korvadata::wcco = -1;
    korvadata::modetf = -1;
    korvadata::iseed = -1;
    korvadata::nuv = 0;
    inivar();
    clrerr();
  }
  void TearDown() override { clrerr(); }

  static std::string val(std::string_view name) { return getval(name); }
  // An assignment as the set statement makes it; what it prints.
  static std::string set(std::string_view name, std::string_view text) {
    capture c;
    setvar(name, text, 0);
    return c.stop();
  }
  static std::string illegal(std::string_view text, std::string_view name) {
    return "*** ERROR: Illegal value \"" + std::string(text) + "\" for the variable \"" +
           std::string(name) + "\".\n";
  }
};

TEST_F(SysVars, ShowListsEveryVariableWithItsDefault) {
  EXPECT_FALSE(haverr());
  EXPECT_EQ(vardata::nvar, static_cast<int>(std::size(defaults)));
  std::string want;
  for (auto& [n, t] : defaults) {
    std::string name(n);
    name.resize(12, ' ');  // the longest name, tf_asymptote
    want += "    " + name + " = " + t + "\n";
  }
  capture c;
  Array<std::string> w{"w"};
  salo(w, 1, 0);
  cmdset("show", w, 0);
  EXPECT_EQ(c.stop(), want);
}

TEST_F(SysVars, FieldsHoldTheExactDefaults) {
  using namespace korvadata;
  EXPECT_EQ(wupl, 1.0);
  EXPECT_EQ(wlol, 1.0);
  EXPECT_EQ(wvdw, 2.0);
  EXPECT_EQ(waco, 5.0);
  EXPECT_EQ(wcco, 0.05);
  EXPECT_EQ(wrdc, 0.01);
  EXPECT_EQ(wcsa, 0.0001);
  EXPECT_EQ(wpcs, 0.01);
  EXPECT_EQ(wide, 0.1);
  EXPECT_EQ(wsyd, 0.0025);
  EXPECT_EQ(wgyr, 1.0);
  EXPECT_EQ(wacs, 1.0);
  EXPECT_EQ(nactyp, 1);
  EXPECT_EQ(corr14, 0.1);
  EXPECT_EQ(level, 0);
  EXPECT_EQ(modetf, 2);
  EXPECT_EQ(nvpowr, 2);
  EXPECT_EQ(tfasym, 1.0);
  EXPECT_EQ(tfoffs, 5.0);
  EXPECT_EQ(viocap, 1.0e20);
  EXPECT_EQ(irsvd, 0);
  const double cuts[] = {0.2, 0.2, 0.2, 5.0, 0.5, 5.0, 0.5, 30.0, 0.5, 0.5, 0.5, 5.0};
  ASSERT_EQ(cut.size(), ncut);
  for (int i = 1; i <= ncut; ++i) EXPECT_EQ(cut(i), cuts[i - 1]) << i;
  EXPECT_EQ(cutloc, 0.2);
  EXPECT_EQ(iseed, 3771);
  ASSERT_EQ(nuv, 2);
  ASSERT_EQ(uplval.size(), 2);
  EXPECT_EQ(uplval(1), 2.4);
  EXPECT_EQ(uplval(2), 5.5);
  EXPECT_EQ(iswap, 0);
  EXPECT_EQ(iexpnd, 1);
  EXPECT_EQ(ipseud, 0);
  const double tols[] = {0.02, 0.02, 0.4, 0.4, 0, 0, 0, 0};
  for (int i = 1; i <= ntol; ++i) {
    EXPECT_EQ(tolppm(i), tols[i - 1]) << i;
    EXPECT_EQ(tolpik(i), tols[i - 1]) << i;
  }
}

TEST_F(SysVars, IntegersAreReadAndTfTypeKeepsToItsForms) {
  struct {
    const char* name;
    const char* text;
    bool ok;
    const char* after;  // the variable's text afterwards
  } cases[] = {
      {"tf_type", "2.5", false, "2"},
      {"tf_type", "7", false, "2"},
      {"tf_type", "0", false, "2"},
      {"tf_type", " 5", true, "5"},
      {"tf_type", "1", true, "1"},
      {"seed", "-42", true, "-42"},
      {"seed", "", true, "3771"},
      {"seed", "1,2", false, "3771"},
      {"level", "abc", false, "0"},
  };
  for (auto& c : cases) {
    SetUp();
    int* field = std::string_view(c.name) == "tf_type" ? &korvadata::modetf
                 : std::string_view(c.name) == "seed"  ? &korvadata::iseed
                                                       : &korvadata::level;
    int before = *field;
    std::string o = set(c.name, c.text);
    EXPECT_EQ(o, c.ok ? "" : illegal(c.text, c.name)) << c.name << "=" << c.text;
    EXPECT_EQ(haverr(), !c.ok);
    EXPECT_EQ(val(c.name), c.after) << c.name << "=" << c.text;
    if (c.ok) {
      EXPECT_EQ(intstr(*field), c.after);
    } else {
      EXPECT_EQ(*field, before);
    }
  }
}

TEST_F(SysVars, RealsAreRewrittenWithSixDigits) {
  EXPECT_EQ(set("weight_upl", "3"), "");
  EXPECT_EQ(val("weight_upl"), "3.0");
  EXPECT_EQ(korvadata::wupl, 3.0);
  EXPECT_EQ(set("cut_ide", "12.3456789"), "");
  EXPECT_EQ(val("cut_ide"), "12.3457");
  EXPECT_EQ(korvadata::cut(8), 12.3456789);
  EXPECT_EQ(set("viocap", "abc"), illegal("abc", "viocap"));
  EXPECT_EQ(val("viocap"), "1.0E+20");
  EXPECT_EQ(korvadata::viocap, 1.0e20);
  clrerr();
  EXPECT_EQ(set("corr14", "-0.5"), "");  // no range is tested
  EXPECT_EQ(korvadata::corr14, -0.5);
  // An empty text keeps the value and shows it again.
  EXPECT_EQ(set("weight_vdw", ""), "");
  EXPECT_EQ(val("weight_vdw"), "2.0");
}

TEST_F(SysVars, ToleranceListsKeepEightSlots) {
  EXPECT_EQ(set("tolerance", "0.03"), "");
  EXPECT_EQ(val("tolerance"), "0.03,0.02,0.4,0.4,0.0,0.0,0.0,0.0");
  EXPECT_EQ(korvadata::tolppm(1), 0.03);
  EXPECT_EQ(korvadata::tolpik(1), 0.02);
  EXPECT_EQ(set("tolpeak", "1,2,3,4,5,6,7,8,9"), illegal("1,2,3,4,5,6,7,8,9", "tolpeak"));
  EXPECT_EQ(val("tolpeak"), "0.02,0.02,0.4,0.4,0.0,0.0,0.0,0.0");
  EXPECT_EQ(korvadata::tolpik(5), 0.0);
}

TEST_F(SysVars, UpperLimitValuesTakeAnyCount) {
  EXPECT_EQ(set("upl_values", "2.0,3.0,6.0"), "");
  EXPECT_EQ(korvadata::nuv, 3);
  EXPECT_EQ(korvadata::uplval.size(), 3);
  EXPECT_EQ(korvadata::uplval(3), 6.0);
  EXPECT_EQ(set("upl_values", "2.0,x"), illegal("2.0,x", "upl_values"));
  EXPECT_EQ(korvadata::nuv, 3);
  EXPECT_EQ(val("upl_values"), "2.0,3.0,6.0");
  clrerr();
  EXPECT_EQ(set("upl_values", ""), "");
  EXPECT_EQ(korvadata::nuv, 0);
  EXPECT_EQ(val("upl_values"), "");
}

TEST_F(SysVars, OrdinaryVariablesPassUnchanged) {
  EXPECT_EQ(set("x", "  1.50"), "");
  EXPECT_EQ(val("x"), "  1.50");
  EXPECT_EQ(set("Seed", "x"), "");  // letter case counts
  EXPECT_EQ(korvadata::iseed, 3771);
}

TEST_F(SysVars, MacroLocalSeedSetsTheSeed) {
  int u = ++vardata::iunit;
  vardata::nlvar(u) = vardata::nvar + 1;
  ++vardata::nvar;
  alovar(vardata::nvar, 20);
  vardata::var(vardata::nvar) = "seed";
  vardata::vardef(vardata::nvar) = "NULL";
  EXPECT_EQ(set("seed", "11"), "");
  EXPECT_EQ(korvadata::iseed, 11);
  EXPECT_EQ(vardata::vardef(vardata::nvar), "11");
  vardata::nvar = vardata::nlvar(u) - 1;
  vardata::iunit = vardata::iuint;
  EXPECT_EQ(val("seed"), "3771");
}

TEST_F(SysVars, ElementAssignmentRereadsTheWholeList) {
  capture c;
  Array<std::string> w{"w"};
  salo(w, 1, 0);
  w(1) = "tolerance(3)=0.5";
  cmdset("set", w, 1);
  EXPECT_EQ(c.stop(), "");
  EXPECT_EQ(val("tolerance"), "0.02,0.02,0.5,0.4,0.0,0.0,0.0,0.0");
  EXPECT_EQ(korvadata::tolppm(3), 0.5);
}

}  // namespace
}  // namespace korva
