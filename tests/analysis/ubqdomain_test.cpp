// The overlay action on the ten models of ubiquitin (tests/data/pdb/1d3z.pdb): the models
// agree on the folded protein and spread at the flexible C-terminal residues 72 to 76, which
// the optimal range of the rigid domain leaves out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "../support/capture.h"
#include "../support/iocmd.h"
#include "../support/store.h"
#include "analysis/register.h"
#include "analysis/struct.h"
#include "base/msg.h"
#include "base/msgdata.h"
#include "base/text.h"
#include "core/korvadata.h"
#include "core/selectdata.h"
#include "io/register.h"
#include "lang/params.h"

namespace korva {
namespace {

using namespace korvadata;

TEST(UbiquitinDomains, OptimalRangeLeavesOutTheCTerminalTail) {
  testsupport::store();
  regio();
  regana();
  msgdata::infos = 3;
  msgdata::erflag = false;
  testsupport::tempdir dir;
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  const std::string pdb = KORVA_SOURCE_DIR "/tests/data/pdb/1d3z.pdb";
  ASSERT_EQ(testsupport::run("read lib " KORVA_SOURCE_DIR "/data/lib/standard.lib").find("ERROR"),
            std::string::npos);
  ipseud = 0;
  {
    // The sequence of the first model, with the chain ends.
    std::ofstream seq("ubq.seq");
    std::istringstream in(testsupport::slurp(pdb));
    std::string last;
    int nres = 0;
    for (std::string l; std::getline(in, l) && l.rfind("ENDMDL", 0) != 0;) {
      if (l.rfind("ATOM ", 0) != 0 || l.substr(22, 4) == last) continue;
      last = l.substr(22, 4);
      ++nres;
      seq << rtrim(l.substr(17, 4)) << (nres == 1 ? "N" : nres == 76 ? "C" : "") << "\n";
    }
  }
  testsupport::run("read seq ubq");
  testsupport::run("read pdb " + pdb);
  ASSERT_EQ(nsstr, 10);
  ASSERT_EQ(nr, 76);
  // The superposition over the backbone N, CA, C.
  for (int a = 1; a <= na; ++a) asel(a) = anam(a) == "N" || anam(a) == "CA" || anam(a) == "C";
  std::string out;
  {
    Array<std::string> w("words");
    salo(w, 50, 0);
    w(1) = "overlay";
    msgdata::erflag = false;
    paramdata::prefix.clear();
    testsupport::capture cap;
    structs("structures", w, 1);
    out = cap.stop();
  }
  std::filesystem::current_path(cwd);
  EXPECT_FALSE(haverr()) << out;

  ASSERT_GE(selectdata::nasl, 1) << out;
  // Every domain found leaves out the tail; the first covers most of the folded protein.
  for (int k = 1; k <= selectdata::nasl; ++k) {
    ASSERT_EQ(selectdata::aslnam(k).rfind("DOMAIN", 0), 0u);
    int folded = 0;
    for (int a = 1; a <= na; ++a) {
      if (!selectdata::asl(a, k)) continue;
      EXPECT_LE(iar(a), 71) << selectdata::aslnam(k) << " " << a;
      folded += iar(a) <= 71 ? 1 : 0;
    }
    if (k == 1) EXPECT_GT(folded, 3 * 60) << out;
  }
}

}  // namespace
}  // namespace korva
