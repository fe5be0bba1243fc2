// The structural statistics of the ten models of ubiquitin (tests/data/pdb/1d3z.pdb) against
// upper limits 0.5 A above every proton pair of model 1 closer than 5 A: the count and the
// largest violation of each model agree with the distances in its own coordinates.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "../../bench/ubqlimits.h"
#include "../support/capture.h"
#include "../support/iocmd.h"
#include "../support/store.h"
#include "analysis/register.h"
#include "analysis/viosta.h"
#include "base/msgdata.h"
#include "calc/register.h"
#include "core/korvadata.h"
#include "io/register.h"
#include "molecule/geom.h"

namespace korva {
namespace {

using namespace korvadata;

TEST(UbiquitinStatistics, UpperLimitViolationsAgreeWithTheModelsDistances) {
  testsupport::store();
  regio();
  regcalc();
  regana();
  msgdata::infos = 3;
  msgdata::erflag = false;
  ASSERT_EQ(testsupport::run("read lib " KORVA_SOURCE_DIR "/data/lib/standard.lib").find("ERROR"),
            std::string::npos);
  ASSERT_EQ(
      testsupport::run("read pdb " KORVA_SOURCE_DIR "/tests/data/pdb/1d3z.pdb unknown=skip")
          .find("ERROR"),
      std::string::npos);
  ASSERT_EQ(nsstr, 10);
  copstr(1, 0);
  bench::limits();
  ASSERT_GT(ndco, 1000);
  testsupport::capture out;
  viosta(3, nsstr + 1, 0.0);
  const std::string txt = out.stop();
  std::vector<std::string> rows;
  std::istringstream in(txt);
  for (std::string l; std::getline(in, l);)
    if (l.size() > 7 && l[4] == ' ' && l[6] >= '0' && l[6] <= '9') rows.push_back(l);
  ASSERT_EQ(rows.size(), 10u) << txt;
  EXPECT_NE(txt.find("    str   target     upper limits    van der Waals\n"), std::string::npos)
      << txt;
  for (int s = 1; s <= 10; ++s) {
    int n = 0;
    double mx = 0.0;
    for (int k = 1; k <= ndco; ++k) {
      const double v = cdist(idcoa(1, k), idcoa(2, k), s) - dco(k);
      n += v > cut(1) ? 1 : 0;
      mx = std::max(mx, v);
    }
    const std::string& r = rows[s - 1];
    // Columns stay apart: a count that fills its field (1184) is written after a blank.
    std::istringstream row(r);
    std::string str, tfv, cnt, val, top;
    row >> str >> tfv >> cnt >> val >> top;
    EXPECT_EQ(std::stoi(str), s) << r;
    EXPECT_EQ(std::stoi(cnt), n) << r;
    EXPECT_NEAR(std::stod(top), mx, 0.006) << r;
    if (s == 1) EXPECT_EQ(n, 0);
  }
}

}  // namespace
}  // namespace korva
