// Upper limits on real data: every proton pair of ubiquitin's first model
// (tests/data/pdb/1d3z.pdb) closer than 5 A, and ambiguous HB2/HB3-H restraints, written by
// the script pdbupl.py beside this file with bounds rounded up to the file's two decimals.
// Read with the standard library, the file comes in whole, model 1 satisfies every restraint
// by the molecule's distance routines, and the file written back holds the same restraints.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../support/capture.h"
#include "../support/iocmd.h"
#include "base/msg.h"
#include "base/msgdata.h"
#include "base/text.h"
#include "core/korvadata.h"
#include "io/read.h"
#include "io/register.h"
#include "io/write.h"
#include "lang/params.h"
#include "molecule/geom.h"

namespace korva {
namespace {

using namespace korvadata;

using testsupport::run;

// The restraints of a file as sorted texts, one per restraint: the assignments, each pair of
// atoms (residue number and atom name) in a fixed order, sorted; then the bound.
std::vector<std::string> restraints(const std::string& file) {
  std::vector<std::string> out, pairs;
  std::string bound;
  auto flush = [&] {
    if (pairs.empty()) return;
    std::sort(pairs.begin(), pairs.end());
    std::string t;
    for (auto& p : pairs) t += p + "; ";
    out.push_back(t + bound);
    pairs.clear();
  };
  std::ifstream f(file);
  for (std::string l; std::getline(f, l);) {
    std::istringstream in(l);
    std::vector<std::string> w;
    for (std::string x; in >> x;) w.push_back(x);
    if (w.empty() || w[0][0] == '#') continue;
    const double b = w.size() > 6 ? std::stod(w[6]) : 0.0;
    if (b != 0.0) {
      flush();
      bound = std::to_string(b);
    }
    std::string a1 = w[0] + " " + w[2], a2 = w[3] + " " + w[5];
    if (a2 < a1) std::swap(a1, a2);
    pairs.push_back(a1 + " - " + a2);
  }
  flush();
  std::sort(out.begin(), out.end());
  return out;
}

TEST(UbiquitinLimits, ReadWholeAndSatisfiedByTheModel) {
  testsupport::tempdir dir;
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  regio();
  msgdata::infos = 3;
  const std::string pdb = KORVA_SOURCE_DIR "/tests/data/pdb/1d3z.pdb";
  const std::string cmd = "python3 " KORVA_SOURCE_DIR "/tests/io/pdbupl.py " + pdb +
                          " " KORVA_SOURCE_DIR "/data/lib/standard.lib ubq.upl > counts.txt";
  if (std::system(cmd.c_str()) != 0) {
    std::filesystem::current_path(cwd);
    GTEST_SKIP() << "python3 cannot run the script";
  }
  int nres = 0, nass = 0;
  std::ifstream("counts.txt") >> nres >> nass;
  ASSERT_GT(nres, 5000);

  ASSERT_EQ(run("read lib " KORVA_SOURCE_DIR "/data/lib/standard.lib").find("ERROR"),
            std::string::npos);
  // The file's N-terminal protons H1..H3 are no atoms of MET: skipped.
  const std::string rp = run("read pdb " + pdb + " structure=1 rigid unknown=skip");
  ASSERT_EQ(rp.find("ERROR"), std::string::npos) << rp;
  EXPECT_EQ(run("read upl ubq"), "    Distance restraint file \"ubq.upl\" read, " +
                                     std::to_string(nres) + " upper limits, " +
                                     std::to_string(nass) + " assignments.\n");
  ASSERT_EQ(ndco, nass);

  int nviol = 0, namb = 0;
  for (int f = 1; f <= ndco; ++f) {
    if (indco(f) < 0) continue;
    const int k = indco(f);
    const double d = k == 1 ? cdist(idcoa(1, f), idcoa(2, f), 0) : dr6sum(idcoa.col(f), k, 0, 0);
    if (k > 1) ++namb;
    if (d > dco(f) + 1e-9) {
      ++nviol;
      ADD_FAILURE() << "restraint at entry " << f << ": distance " << d << " above " << dco(f);
    }
    // The bounds are tight: the distance lies within the rounding of the bound.
    EXPECT_GT(d, dco(f) - 0.0101) << f;
  }
  EXPECT_EQ(nviol, 0);
  EXPECT_EQ(namb, nass - nres);

  EXPECT_EQ(run("write upl back"), "    Distance restraint file \"back.upl\" written, " +
                                       std::to_string(nres) + " upper limits, " +
                                       std::to_string(nass) + " assignments.\n");
  EXPECT_EQ(restraints("back.upl"), restraints("ubq.upl"));

  std::filesystem::current_path(cwd);
  msgdata::erflag = false;
}

}  // namespace
}  // namespace korva
