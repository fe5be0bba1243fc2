// Ramachandran statistics of ubiquitin (tests/data/pdb/1d3z.pdb, 10 models) read with the
// standard library: a well-determined protein has at least 90 % of its residue-structure
// pairs in the most favoured regions, and the four shares add up to 100 %; its symmetric
// groups flipped once agree.
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include "orient.h"

namespace korva {
namespace {

using testsupport::cmd;
using testsupport::run;

class Ubiquitin : public testsupport::peptide {};

TEST_F(Ubiquitin, MostResiduesInTheFavouredRegions) {
  const std::string pdb = KORVA_SOURCE_DIR "/tests/data/pdb/1d3z.pdb";
  // The sequence of the first model, with the terminal residue types.
  std::vector<std::string> seq;
  {
    std::istringstream in(testsupport::slurp(pdb));
    std::string last;
    for (std::string l; std::getline(in, l);) {
      if (l.rfind("ENDMDL", 0) == 0) break;
      if (l.rfind("ATOM ", 0) != 0 || l.substr(22, 4) == last) continue;
      last = l.substr(22, 4);
      seq.emplace_back(rtrim(l.substr(17, 4)));
    }
  }
  ASSERT_EQ(seq.size(), 76u);
  seq.front() += "N";
  seq.back() += "C";
  build(seq);
  ASSERT_NE(run("read pdb " + pdb).find("10 rigid conformers"), std::string::npos);
  ASSERT_EQ(korvadata::nsstr, 10);
  const std::string out = cmd("angles ramachandran");
  std::cout << out;
  double share[4] = {-1, -1, -1, -1};
  const char* label[4] = {"most favored regions        :", "additionally allowed regions:",
                          "generously allowed regions  :", "disallowed regions          :"};
  for (int k = 0; k < 4; ++k) {
    const std::size_t p = out.find(label[k]);
    ASSERT_NE(p, std::string::npos) << out;
    share[k] = std::stod(out.substr(p + std::string(label[k]).size(), 6));
  }
  EXPECT_GE(share[0], 90.0);
  EXPECT_NEAR(share[0] + share[1] + share[2] + share[3], 100.0, 0.2);
  EXPECT_EQ(out.find("ERROR"), std::string::npos);
  // The flip of the rings and carboxyl groups leaves the groups agreeing: a second flip
  // turns nothing, and the backbone statistics stay.
  msgdata::infos = 4;
  const std::string first = cmd("angles flip");
  std::cout << first;
  const std::size_t last = first.rfind("    ");
  ASSERT_NE(last, std::string::npos);
  const std::string closing = first.substr(last);
  EXPECT_NE(closing.find(" angles flipped in 10 structures.\n"), std::string::npos) << first;
  EXPECT_EQ(cmd("angles flip"), closing);
  msgdata::infos = 3;
  EXPECT_EQ(cmd("angles ramachandran"), out);
}

}  // namespace
}  // namespace korva
