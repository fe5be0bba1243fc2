// The ten models of ubiquitin (tests/data/pdb/1d3z.pdb) read into the bundle: the RMSD of
// the backbone of residues 1 to 70 to the mean structure, through the system function, as an
// independent fit of the file's own coordinates gives it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../support/capture.h"
#include "../support/iocmd.h"
#include "../support/kabsch.h"
#include "../support/store.h"
#include "analysis/register.h"
#include "base/msgdata.h"
#include "base/text.h"
#include "core/korvadata.h"
#include "eval/eval.h"
#include "io/register.h"

namespace korva {
namespace {

using namespace korvadata;
using testsupport::point;

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

TEST(UbiquitinBundle, BackboneRmsdToTheMeanAgreesWithAnIndependentFit) {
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
  // The backbone of residues 1 to 70 as the file gives it, model by model, in file order.
  std::vector<std::vector<point>> file(1);
  std::vector<std::string> keys;
  {
    std::ofstream seq("ubq.seq");
    std::string last;
    int nres = 0;
    for (auto& l : lines(testsupport::slurp(pdb))) {
      if (l.rfind("ENDMDL", 0) == 0) file.emplace_back();
      if (l.rfind("ATOM ", 0) != 0) continue;
      const int res = std::stoi(l.substr(22, 4));
      const std::string atom(rtrim(ltrim(l.substr(12, 4))));
      if (file.size() == 1 && l.substr(22, 4) != last) {
        last = l.substr(22, 4);
        ++nres;
        seq << rtrim(l.substr(17, 4)) << (nres == 1 ? "N" : nres == 76 ? "C" : "") << "\n";
      }
      if (res > 70 || (atom != "N" && atom != "CA" && atom != "C")) continue;
      if (file.size() == 1) keys.push_back(std::to_string(res) + " " + atom);
      file.back().push_back(
          {std::stod(l.substr(30, 8)), std::stod(l.substr(38, 8)), std::stod(l.substr(46, 8))});
    }
  }
  if (file.back().empty()) file.pop_back();
  ASSERT_EQ(file.size(), 10u);
  ASSERT_EQ(keys.size(), 210u);
  testsupport::run("read seq ubq");
  testsupport::run("read pdb " + pdb);
  std::filesystem::current_path(cwd);
  ASSERT_EQ(nsstr, 10);

  int marked = 0;
  for (int a = 1; a <= na; ++a) {
    asel(a) = false;
    for (const char* b : {"N", "CA", "C"})
      if (anam(a) == b && iar(a) <= 70) asel(a) = true;
    marked += asel(a) ? 1 : 0;
  }
  ASSERT_EQ(marked, 210);

  // The mean of the models fitted onto the first, and the average RMSD of the models to it.
  std::vector<point> mean(210, point{});
  for (std::size_t k = 0; k < 10; ++k) {
    auto f = k == 0 ? file[0] : testsupport::kfit(file[k], file[0]);
    for (std::size_t j = 0; j < 210; ++j)
      for (int x = 0; x < 3; ++x) mean[j][x] += f[j][x] / 10;
  }
  double want = 0.0;
  for (auto& m : file) want += testsupport::kabsch(m, mean) / 10;

  int type = 0, i = 0;
  double r = 0.0;
  cplx c;
  std::string t;
  eva("rmsdmean", i, r, c, t, type);
  ASSERT_EQ(type, 2);
  // Both start from the file's coordinates to three decimals: far closer than 0.01 A.
  EXPECT_NEAR(r, want, 1e-4);
  EXPECT_GT(r, 0.05) << "the models differ";
  type = 0;
  eva("narmsd", i, r, c, t, type);
  EXPECT_EQ(type, 1);
  EXPECT_EQ(i, 210);
}

}  // namespace
}  // namespace korva
