// Attaching atoms on real data: the first model of ubiquitin (tests/data/pdb/1d3z.pdb, all
// hydrogens deposited) read with the standard library, every hydrogen made undefined and
// placed again from the library geometry lies close to its deposited position.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../support/capture.h"
#include "../support/iocmd.h"
#include "base/limits.h"
#include "base/msgdata.h"
#include "base/text.h"
#include "core/korvadata.h"
#include "io/register.h"
#include "molecule/attach.h"

namespace korva {
namespace {

using namespace korvadata;
using testsupport::run;

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

TEST(UbiquitinAttach, HydrogensPlacedNearTheDepositedOnes) {
  testsupport::tempdir dir;
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  regio();
  msgdata::infos = 3;
  msgdata::erflag = false;
  // The first model alone, and its sequence with the terminal residue types.
  {
    std::ifstream in(KORVA_SOURCE_DIR "/tests/data/pdb/1d3z.pdb");
    std::ofstream pdb("model1.pdb"), seq("ubq.seq");
    std::string last;
    int nres = 0;
    for (std::string l; std::getline(in, l);) {
      if (l.rfind("ENDMDL", 0) == 0) break;
      if (l.rfind("ATOM ", 0) != 0) continue;
      pdb << l << "\n";
      if (l.substr(22, 4) == last) continue;
      last = l.substr(22, 4);
      ++nres;
      seq << rtrim(l.substr(17, 4)) << (nres == 1 ? "N" : nres == 76 ? "C" : "") << "\n";
    }
    pdb << "END\n";
  }
  ASSERT_EQ(run("read lib " KORVA_SOURCE_DIR "/data/lib/standard.lib").find("ERROR"),
            std::string::npos);
  ASSERT_EQ(run("read seq ubq"), "    Sequence file \"ubq.seq\" read, 76 residues.\n");
  const std::string rd = run("read pdb model1");
  ASSERT_EQ(rd.find("ERROR"), std::string::npos) << rd;

  Array<bool> hyd{"hyd"};
  lalo(hyd, na, 0);
  std::vector<std::array<double, 3>> dep(static_cast<std::size_t>(na) + 1);
  std::vector<bool> infile(static_cast<std::size_t>(na) + 1, false);
  int nh = 0, nfile = 0;
  for (int a = 1; a <= na; ++a) {
    hyd(a) = iael(a) == 1;
    if (!hyd(a)) continue;
    ++nh;
    if (coo(1, a) == undefx) continue;  // HE2 of histidine 68 is not in the file
    ++nfile;
    infile[a] = true;
    for (int k = 0; k < 3; ++k) dep[a][k] = coo(k + 1, a);
    coo(1, a) = undefx;
  }
  ASSERT_EQ(nfile, 629);

  testsupport::capture out;
  int placed = 0;
  attach(hyd, false, false, placed);
  const std::string said = out.stop();
  EXPECT_EQ(placed, nh);
  EXPECT_EQ(count(said, "Cannot attach"), 0) << said;

  // The library names the two protons of a methylene group the other way round from this
  // file, and the protons of methyl groups in another order, so each group is compared as a
  // set: the attached positions of the hydrogens on one heavy atom against the deposited
  // ones, in the best pairing.
  double byname = 0.0, sum = 0.0;
  double sumg[4] = {};
  int ng[4] = {};
  for (int c = 1; c <= na; ++c) {
    std::vector<int> g;
    for (int a = 1; a <= na; ++a)
      if (infile[a] && ibond(1, a) == c) g.push_back(a);
    if (g.empty()) continue;
    auto d2 = [&](int a, int b) {
      double s2 = 0.0;
      for (int k = 0; k < 3; ++k) s2 += (coo(k + 1, a) - dep[b][k]) * (coo(k + 1, a) - dep[b][k]);
      return s2;
    };
    for (int a : g) byname += d2(a, a);
    std::vector<int> perm = g;
    std::sort(perm.begin(), perm.end());
    double best = 1.0e30;
    do {
      double s2 = 0.0;
      for (std::size_t m = 0; m < g.size(); ++m) s2 += d2(g[m], perm[m]);
      best = std::fmin(best, s2);
    } while (std::next_permutation(perm.begin(), perm.end()));
    sum += best;
    sumg[g.size()] += best;
    ng[g.size()] += static_cast<int>(g.size());
  }
  // Methyl groups have no torsion angle of their own: the library puts them staggered, the
  // deposited ones are turned from that. Groups of three (methyl and NH3) are counted apart.
  const int nother = ng[1] + ng[2];
  const double all = std::sqrt(sum / nfile), other = std::sqrt((sumg[1] + sumg[2]) / nother);
  std::printf("RMSD of the %d attached hydrogens to the deposited ones: %.3f A by groups "
              "(%d in groups of one or two %.3f A, %d in groups of three %.3f A), %.3f A by names\n",
              nfile, all, nother, other, ng[3], std::sqrt(sumg[3] / ng[3]),
              std::sqrt(byname / nfile));
  EXPECT_LT(other, 0.1);
  EXPECT_LT(all, 0.15);

  // The whole bundle: with all the stored structures are completed too, while the count and
  // the report lines are those of the current structure.
  const std::string rd10 = run("read pdb " KORVA_SOURCE_DIR "/tests/data/pdb/1d3z.pdb");
  ASSERT_EQ(rd10.find("ERROR"), std::string::npos) << rd10;
  ASSERT_EQ(nsstr, 10);
  for (int s = 0; s <= 10; ++s)
    for (int a = 1; a <= na; ++a)
      if (hyd(a)) coo(1, a + na * (s == 0 ? 0 : isstr(s))) = undefx;
  msgdata::infos = 4;
  testsupport::capture out10;
  attach(hyd, false, true, placed);
  const std::string said10 = out10.stop();
  msgdata::infos = 3;
  EXPECT_EQ(placed, nh);
  EXPECT_EQ(count(said10, "    HA    MET"), 1);
  // Warnings come for every structure: one hydroxyl proton of threonine 7 in each.
  EXPECT_EQ(count(said10, "Position of atom HG1 of THR 7 is not unique."), 11);
  for (int s = 1; s <= 10; ++s) {
    int undef = 0;
    for (int a = 1; a <= na; ++a) undef += hyd(a) && coo(1, a + na * isstr(s)) == undefx;
    EXPECT_EQ(undef, 0) << "structure " << isstr(s);
  }
  std::filesystem::current_path(cwd);
}

}  // namespace
}  // namespace korva
