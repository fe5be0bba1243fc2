// The system variables: creation with the defaults and the reading of assignments into the
// settings of the data store.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "../support/capture.h"
#include "../support/store.h"
#include "base/array.h"
#include "base/msg.h"
#include "base/text.h"
#include "core/korvadata_molecule.h"
#include "core/korvadata_settings.h"
#include "core/korvadata_terms.h"
#include "lang/hooks.h"
#include "lang/vanteldata.h"
#include "lang/vardata.h"
#include "lang/vars.h"

namespace korva {
namespace {

using testsupport::capture;

// The system variables in the order of creation, with their defaults as the user sees them
// (the table of system-variable defaults) and the setting each one mirrors.
struct sysdef {
  const char* name;
  const char* text;
  double (*field)();  // the setting as a number; nullptr for the lists
};
#define KF(expr) [] { return static_cast<double>(expr); }
const sysdef defaults[] = {
    {"weight_upl", "1.0", KF(korvadata::wupl)},
    {"weight_lol", "1.0", KF(korvadata::wlol)},
    {"weight_vdw", "2.0", KF(korvadata::wvdw)},
    {"weight_aco", "5.0", KF(korvadata::waco)},
    {"weight_cco", "0.05", KF(korvadata::wcco)},
    {"weight_rdc", "0.01", KF(korvadata::wrdc)},
    {"weight_csa", "0.0001", KF(korvadata::wcsa)},
    {"weight_pcs", "0.01", KF(korvadata::wpcs)},
    {"weight_ide", "0.1", KF(korvadata::wide)},
    {"weight_sym", "0.0025", KF(korvadata::wsyd)},
    {"weight_gyr", "1.0", KF(korvadata::wgyr)},
    {"weight_acs", "1.0", KF(korvadata::wacs)},
    {"aco_type", "1", KF(korvadata::nactyp)},
    {"corr14", "0.1", KF(korvadata::corr14)},
    {"level", "0", KF(korvadata::level)},
    {"tf_type", "2", KF(korvadata::modetf)},
    {"vdw_power", "2", KF(korvadata::nvpowr)},
    {"tf_asymptote", "1.0", KF(korvadata::tfasym)},
    {"tf_offset", "5.0", KF(korvadata::tfoffs)},
    {"viocap", "1.0E+20", KF(korvadata::viocap)},
    {"usesvd", "0", KF(korvadata::irsvd)},
    {"cut_upl", "0.2", KF(korvadata::cut(1))},
    {"cut_lol", "0.2", KF(korvadata::cut(2))},
    {"cut_vdw", "0.2", KF(korvadata::cut(3))},
    {"cut_aco", "5.0", KF(korvadata::cut(4))},
    {"cut_cco", "0.5", KF(korvadata::cut(5))},
    {"cut_rdc", "5.0", KF(korvadata::cut(6))},
    {"cut_pcs", "0.5", KF(korvadata::cut(7))},
    {"cut_ide", "30.0", KF(korvadata::cut(8))},
    {"cut_sym", "0.5", KF(korvadata::cut(9))},
    {"cut_gyr", "0.5", KF(korvadata::cut(10))},
    {"cut_acs", "0.5", KF(korvadata::cut(11))},
    {"cut_csa", "5.0", KF(korvadata::cut(12))},
    {"cut_tflocal", "0.2", KF(korvadata::cutloc)},
    {"seed", "3771", KF(korvadata::iseed)},
    {"upl_values", "2.4,5.5", nullptr},
    {"swap", "0", KF(korvadata::iswap)},
    {"expand", "1", KF(korvadata::iexpnd)},
    {"pseudo", "0", KF(korvadata::ipseud)},
    {"tolerance", "0.02,0.02,0.4,0.4,0.0,0.0,0.0,0.0", nullptr},
    {"tolpeak", "0.02,0.02,0.4,0.4,0.0,0.0,0.0,0.0", nullptr},
};
#undef KF

// The numbers of a text list, read as exact decimals.
std::vector<double> numbers(std::string_view text) {
  std::vector<double> v;
  std::string t(text);
  for (std::size_t p = 0; p <= t.size();) {
    std::size_t q = std::min(t.find(',', p), t.size());
    v.push_back(std::strtod(t.substr(p, q - p).c_str(), nullptr));
    p = q + 1;
  }
  return v;
}

class SysVars : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::store();
    msgdata::infos = msgdata::infof = 3;
    clrerr();
    inivar();  // the settings at their defaults, as at start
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
  for (auto& d : defaults) {
    std::string name(d.name);
    name.resize(12, ' ');  // the longest name, tf_asymptote
    want += "    " + name + " = " + d.text + "\n";
  }
  capture c;
  Array<std::string> w{"w"};
  salo(w, 1, 0);
  cmdset("show", w, 0);
  EXPECT_EQ(c.stop(), want);
}

// Each setting holds the exact decimal that its variable shows, and the lists hold their
// values in their slots: the fixed-length lists in all eight.
TEST_F(SysVars, SettingsHoldTheValuesTheirVariablesShow) {
  using namespace korvadata;
  for (auto& d : defaults) {
    EXPECT_EQ(val(d.name), d.text) << d.name;
    if (d.field) {
      EXPECT_EQ(d.field(), std::strtod(d.text, nullptr)) << d.name;
    }
  }
  auto list = [](const Array<double>& a, int n) {
    std::vector<double> v;
    for (int i = 1; i <= n; ++i) v.push_back(a(i));
    return v;
  };
  ASSERT_EQ(cut.size(), ncut);
  ASSERT_EQ(nuv, 2);
  ASSERT_EQ(uplval.size(), 2);
  EXPECT_EQ(list(uplval, nuv), numbers(val("upl_values")));
  ASSERT_EQ(tolppm.size(), ntol);
  ASSERT_EQ(tolpik.size(), ntol);
  EXPECT_EQ(list(tolppm, ntol), numbers(val("tolerance")));
  EXPECT_EQ(list(tolpik, ntol), numbers(val("tolpeak")));
}

TEST_F(SysVars, IntegersAreReadAndTfTypeAndVdwPowerKeepToTheirValues) {
  struct {
    const char* name;
    const char* text;
    bool ok;
    const char* after;  // the variable's text afterwards
  } cases[] = {
      {"tf_type", "2.5", false, "2"},
      {"tf_type", "7", false, "2"},
      {"tf_type", "6", false, "2"},
      {"tf_type", "0", false, "2"},
      {"tf_type", " 5", true, "5"},
      {"tf_type", "1", true, "1"},
      {"seed", "-42", true, "-42"},
      {"seed", "", true, "3771"},
      {"seed", "1,2", false, "3771"},
      {"level", "abc", false, "0"},
      // Odd powers would make steric overlaps lower the target: even ones from 2 only.
      {"vdw_power", "3", false, "2"},
      {"vdw_power", "1", false, "2"},
      {"vdw_power", "0", false, "2"},
      {"vdw_power", "-2", false, "2"},
      {"vdw_power", "4", true, "4"},
  };
  for (auto& c : cases) {
    SetUp();
    const std::string_view nm = c.name;
    int* field = nm == "tf_type"     ? &korvadata::modetf
                 : nm == "seed"      ? &korvadata::iseed
                 : nm == "vdw_power" ? &korvadata::nvpowr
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
  // eval stores its value as a 6-digit text, and the setting reads that text: 0.666667, not
  // two thirds.
  capture c;
  Array<std::string> w{"w"};
  salo(w, 1, 0);
  w(1) = "cut_ide=2.0/3.0";
  cmdset("eval", w, 1);
  EXPECT_EQ(c.stop(), "");
  EXPECT_EQ(val("cut_ide"), "0.666667");
  EXPECT_EQ(korvadata::cut(8), 0.666667);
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

// The variables are made from the settings as they stand: a default lives only in the store.
// inivar first stores every default in its setting and then creates the variable from it,
// whatever the settings held before.
TEST_F(SysVars, VariablesAreCreatedFromTheDefaults) {
  korvadata::wcco = 0.25;
  korvadata::modetf = 4;
  korvadata::cut(8) = 12.5;
  korvadata::tolpik(6) = 0.7;
  ralo(korvadata::uplval, 3, 0);
  for (int i = 1; i <= 3; ++i) korvadata::uplval(i) = i;
  korvadata::nuv = 3;
  testsupport::store();
  inivar();
  EXPECT_FALSE(haverr());
  EXPECT_EQ(val("weight_cco"), "0.05");
  EXPECT_EQ(korvadata::wcco, 0.05);
  EXPECT_EQ(val("tf_type"), "2");
  EXPECT_EQ(korvadata::modetf, 2);
  EXPECT_EQ(val("cut_ide"), "30.0");
  EXPECT_EQ(val("tolpeak"), "0.02,0.02,0.4,0.4,0.0,0.0,0.0,0.0");
  EXPECT_EQ(val("upl_values"), "2.4,5.5");
  EXPECT_EQ(korvadata::nuv, 2);
  EXPECT_EQ(val("weight_upl"), "1.0");
}

// A new corr14 remakes the steric tables and the interaction list while a sequence exists.
int nremake = 0;
TEST_F(SysVars, Corr14RemakesTheStericLists) {
  const termhooks saved = tmhook;
  tmhook.vdwatm = [] { nremake += 1; };
  tmhook.setlev = [] { nremake += 10; };
  const int nr0 = korvadata::nr;
  for (int n : {0, 3}) {
    korvadata::nr = n;
    nremake = 0;
    EXPECT_EQ(set("corr14", "0.2"), "");
    EXPECT_EQ(nremake, n > 0 ? 11 : 0) << n;
    EXPECT_EQ(set("corr14", "x"), illegal("x", "corr14"));
    clrerr();
    EXPECT_EQ(nremake, n > 0 ? 11 : 0) << n;
    EXPECT_EQ(set("weight_vdw", "1.0"), "");
    EXPECT_EQ(nremake, n > 0 ? 11 : 0) << n;
  }
  korvadata::nr = nr0;
  tmhook = saved;
}

}  // namespace
}  // namespace korva
