// Ubiquitin (tests/data/pdb/1d3z.pdb, 10 models with all hydrogens) read with the standard
// library, its bundle written and read back: every atom of the file is placed, the
// coordinates come back, and the models lie on the first at the RMSD of an independent fit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "../support/kabsch.h"
#include "../support/libdir.h"
#include "base/msg.h"
#include "base/msgdata.h"
#include "base/text.h"
#include "core/korvadata.h"

namespace korva {
namespace {

using testsupport::run;

using namespace korvadata;

using testsupport::lines;

class Ubiquitin : public testsupport::libdir {};

using point = testsupport::point;
using model = std::map<std::string, point>;  // by residue number and atom name, "76 OXT"

// The models of a PDB file as their ATOM records give them to three decimals.
std::vector<model> models(const std::string& file) {
  std::vector<model> m(1);
  for (auto& l : lines(testsupport::slurp(file))) {
    if (l.rfind("ENDMDL", 0) == 0) m.emplace_back();
    if (l.rfind("ATOM ", 0) != 0) continue;
    std::string key = std::to_string(std::stoi(l.substr(22, 4))) + " " +
                      std::string(rtrim(ltrim(l.substr(12, 4))));
    m.back()[key] = {std::stod(l.substr(30, 8)), std::stod(l.substr(38, 8)),
                     std::stod(l.substr(46, 8))};
  }
  if (m.back().empty()) m.pop_back();
  return m;
}

// Stored structure s: the real atoms that have a position.
model stored(int s) {
  model p;
  for (int a = 1; a <= na; ++a)
    if (iael(a) > 0 && std::fabs(coo(1, a + na * s)) < 1.0e8)
      p[rnum(iar(a)) + " " + anam(a)] = {coo(1, a + na * s), coo(2, a + na * s),
                                         coo(3, a + na * s)};
  return p;
}

// The points of two models for the atoms of the first, in one order.
void paired(const model& a, const model& b, std::vector<point>& x, std::vector<point>& y) {
  x.clear();
  y.clear();
  for (auto& [k, p] : a) {
    auto it = b.find(k);
    EXPECT_NE(it, b.end()) << k;
    if (it == b.end()) continue;
    x.push_back(p);
    y.push_back(it->second);
  }
}

double rmsd0(const model& a, const model& b) {
  std::vector<point> x, y;
  paired(a, b, x, y);
  double s = 0.0;
  for (std::size_t i = 0; i < x.size(); ++i)
    for (int k = 0; k < 3; ++k) s += (x[i][k] - y[i][k]) * (x[i][k] - y[i][k]);
  return std::sqrt(s / x.size());
}

double fitted(const model& a, const model& b) {
  std::vector<point> x, y;
  paired(a, b, x, y);
  return testsupport::kabsch(x, y);
}

double maxdif(const model& a, const model& b) {
  std::vector<point> x, y;
  paired(a, b, x, y);
  double d = 0.0;
  for (std::size_t i = 0; i < x.size(); ++i)
    for (int k = 0; k < 3; ++k) d = std::fmax(d, std::fabs(x[i][k] - y[i][k]));
  return d;
}

// With the terminal residue types in the sequence.
TEST_F(Ubiquitin, BundleReadWrittenAndReadBack) {
  const std::string pdb = KORVA_SOURCE_DIR "/tests/data/pdb/1d3z.pdb";
  auto file = models(pdb);
  ASSERT_EQ(file.size(), 10u);
  ASSERT_EQ(file[0].size(), 1231u);
  {
    std::ofstream seq("ubq.seq");
    std::string last;
    int nres = 0;
    for (auto& l : lines(testsupport::slurp(pdb))) {
      if (l.rfind("ENDMDL", 0) == 0) break;
      if (l.rfind("ATOM ", 0) != 0 || l.substr(22, 4) == last) continue;
      last = l.substr(22, 4);
      ++nres;
      seq << rtrim(l.substr(17, 4)) << (nres == 1 ? "N" : nres == 76 ? "C" : "") << "\n";
    }
  }
  EXPECT_EQ(run("read seq ubq"), "    Sequence file \"ubq.seq\" read, 76 residues.\n");
  std::string want;
  for (int s = 1; s <= 10; ++s) {
    // Each MODEL record ends the structure before it: its atom lines belong to the next.
    want += "*** WARNING: Wrong name \"MET\" for residue METN 1.\n";
    want += "*** WARNING: Wrong name \"GLY\" for residue GLYC 76.\n";
    // The library's histidine carries both ring protons, the file's only HD1.
    if (s == 1)
      want += "*** WARNING: Coordinates of HE2 HIS 68 missing.\n"
              "*** WARNING: Coordinates of 1 atom missing.\n";
  }
  want += "    PDB coordinate file \"" + pdb + "\" read, 10 rigid conformers.\n";
  EXPECT_EQ(run("read pdb " + pdb), want);
  ASSERT_EQ(nsstr, 10);
  for (int s = 1; s <= 10; ++s) {
    auto p = stored(s);
    ASSERT_EQ(p.size(), 1231u) << "structure " << s << ": every atom of the file is placed";
    EXPECT_LT(maxdif(p, file[s - 1]), 0.00051) << s;
  }
  msgdata::infos = 4;
  std::string out = run("write pdb all all");
  auto back = models("all.pdb");
  ASSERT_EQ(back.size(), 10u);
  msgdata::infos = 3;
  EXPECT_EQ(run("read pdb all"),
            "*** WARNING: Coordinates of HE2 HIS 68 missing.\n"
            "*** WARNING: Coordinates of 1 atom missing.\n"
            "    PDB coordinate file \"all.pdb\" read, 10 rigid conformers.\n");
  double sum = 0.0;
  for (int s = 1; s <= 10; ++s) {
    auto p = stored(s);
    ASSERT_EQ(p.size(), 1231u);
    EXPECT_LT(maxdif(p, back[s - 1]), 0.001) << "structure " << s << " read back";
    // Superimposed on the first: the RMSD of the written models as they stand is that of
    // the file's models after an independent fit.
    const double fit = fitted(file[s - 1], file[0]);
    EXPECT_NEAR(rmsd0(p, stored(1)), fit, 0.001) << s;
    EXPECT_NEAR(fitted(p, file[s - 1]), 0.0, 0.001) << s;
    sum += fit;
  }
  EXPECT_LT(maxdif(stored(1), file[0]), 0.00051) << "the first model is written as it was";
  char mean[32];
  std::snprintf(mean, sizeof mean, "%.2f", sum / 10);
  EXPECT_NE(out.find(std::string("Structures superimposed on first, RMSD ") + mean +
                     " A (1231 atoms)."),
            std::string::npos)
      << out;
}

}  // namespace
}  // namespace korva
