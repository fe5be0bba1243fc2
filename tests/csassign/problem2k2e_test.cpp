// The assignment problem of PDB entry 2K2E with the shifts of BMRB entry 15702 (given and
// reference): the expected peaks of four standard spectrum types, each copied into a peak
// list of its name, built in the order of the initdata action. The counts of the build
// equal those the spectrum command reported when it made the expected peaks.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>

#include "../support/libdir.h"
#include "csafix.h"
#include "csassign/assigndata.h"

namespace korva {
namespace {

class Problem2k2e : public testsupport::libdir {
 protected:
  void TearDown() override {
    assigndata_class::del_assigndata(data);
    spectradata::del_exppeaks();
    korvadata::refcsl = false;
    libdir::TearDown();
  }
  assigndata_class::assigndata data;
};

TEST_F(Problem2k2e, CountsOfTheSpectrumCommand) {
  ASSERT_EQ(testsupport::run("read pdb " KORVA_SOURCE_DIR "/tests/data/pdb/2k2e.pdb unknown=skip")
                .find("ERROR"),
            std::string::npos);
  // The init action: construction with the default options, the shift table cleared.
  Array<double> acc{"acc"};
  ralo(acc, 4, 0);
  acc(1) = 0.03;
  acc(2) = acc(3) = acc(4) = 0.4;
  assigndata_class::init_assigndata(data, acc, 0, 1.0, 1.0, 1.0);
  data.nspecgroups = 1;
  assigndata_class::reset_korvashift();
  for (const std::string s :
       {"read bmrb " KORVA_SOURCE_DIR "/tests/data/bmrb/bmr15702.str reference",
        "read bmrb " KORVA_SOURCE_DIR "/tests/data/bmrb/bmr15702.str"}) {
    const std::string out = testsupport::run(s);
    ASSERT_EQ(out.find("ERROR"), std::string::npos) << s << "\n" << out;
  }
  // The filing lines of the spectrum command, summed per list: one per transfer path.
  const std::regex filing("([0-9]+) expected peaks? generated for peak list \"([^\"]*)\"");
  std::map<std::string, int> counts;
  int total = 0;
  const char* types[] = {"N15HSQC", "HNCO", "HNCACB", "CBCA(CO)NH"};
  bool first = true;
  msgdata::infos = 2;
  for (const char* t : types) {
    const std::string out = first ? testsupport::spectrum({t}) : testsupport::spectrum({t, "append"});
    ASSERT_FALSE(haverr()) << t;
    for (std::sregex_iterator i(out.begin(), out.end(), filing), e; i != e; ++i) {
      const int n = std::stoi((*i)[1]);
      counts[(*i)[2]] += n;
      total += n;
    }
    testsupport::spectrum({t, "action=copy", std::string("list=") + t, "shifts=prot"});
    ASSERT_FALSE(haverr()) << t;
    first = false;
  }
  ASSERT_EQ(counts.size(), 4u);
  ASSERT_GT(total, 0);
  // initdata, without the scoring and evaluation steps of the assigncs command.
  assigndata_class::buildopts o;
  o.init_score = [](assigndata_class::assigndata&) {};
  o.set_expformeas = [](assigndata_class::assigndata&) {};
  msgdata::erflag = false;
  testsupport::capture c;
  const int state = assigndata_class::build(data, o);
  const std::string out = c.stop();
  ASSERT_EQ(state, 2) << out;
  EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
  EXPECT_NE(out.find("\n    Number of exp Peaks: " + std::to_string(total) + "\n"), std::string::npos)
      << out;
  for (const auto& [name, n] : counts)
    EXPECT_NE(out.find("\n    " + std::to_string(n) + " expected Peaks for list " + name + "\n"),
              std::string::npos)
        << name << "\n" << out;
  EXPECT_EQ(data.exppeaks.nexp, total);
  ASSERT_EQ(data.spectra.nspec, 4);
  // Each spectrum counts its active expected peaks; none is fixed on a measured peak.
  int active = 0;
  for (int s = 1; s <= 4; ++s) active += data.spectra.spectra(s).nexppeaks;
  EXPECT_EQ(active, total);
}

}  // namespace
}  // namespace korva
