// The change stamp of the peak rows over the statements that edit peak lists: every action
// that adds, removes or moves rows raises it under its own name, and the actions that leave
// the rows where they were leave it alone, so that whoever keeps row numbers can trust it.
// The statements run through the statement table on the lists of tests/scripts/nmr: the
// five residues of nmr.seq, the two models of mk.pdb with the shifts of mk.prot; the
// write-back of the chemical-shift assignment on the three-peak spectrum of tests/data/csa.
#include "nmr/peaks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../support/capture.h"
#include "../support/peakscmd.h"
#include "../support/store.h"
#include "base/msg.h"
#include "base/msgdata.h"
#include "core/korvadata.h"
#include "lang/params.h"
#include "lang/stmttab.h"
#include "regall.h"

namespace korva {
namespace {

using namespace korvadata;

const std::string dir = KORVA_SOURCE_DIR "/tests/scripts/nmr/";
#define CSA KORVA_SOURCE_DIR "/tests/data/csa/"

class PeakRows : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::store();
    regall();
    msgdata::infos = msgdata::infof = 3;
    cwd = std::filesystem::current_path();
    std::filesystem::current_path(tmp.path());
    std::ofstream("empty.peaks") << "# Number of dimensions 2\n#SPECTRUM NOESY H1 H2\n";
    ASSERT_TRUE(stmt("read lib " KORVA_SOURCE_DIR "/data/lib/standard.lib"));
  }
  void TearDown() override {
    std::filesystem::current_path(cwd);
    clrerr();
  }

  // Runs one statement through the statement table, the words apart at blanks outside
  // double quotes (the quotes dropped) and the file names of the fixture completed; false
  // after an error, with what it printed in out.
  bool stmt(std::string s) {
    for (const char* f : {"nmr", "mk", "frame", "uniq", "hsqc", "noesy"}) {
      const std::string word = std::string(" ") + f;
      for (std::size_t p = s.find(word); p != std::string::npos; p = s.find(word, p + 1)) {
        const std::size_t e = p + word.size();
        if (e == s.size() || s[e] == ' ') s.insert(p + 1, dir);
      }
    }
    Array<std::string> w{"w"};
    int n = 0;
    testsupport::qwords(s, w, n);
    const std::string cmd = w(1);
    for (int k = 1; k < n; ++k) w(k) = w(k + 1);
    clrerr();
    paramdata::prefix.clear();
    testsupport::capture cap;
    const bool known = runcmd(cmd, w, n - 1);
    out = cap.stop();
    return known && !haverr();
  }

  testsupport::tempdir tmp;
  std::filesystem::path cwd;
  std::string out;
};

TEST_F(PeakRows, StampRisesWithTheActionsThatMoveRows) {
  // The lists of one case: peak list frame has the peaks 1 (row 1), 2 (rows 2 and 3, H 3 -
  // HA 4 54 and 50 A apart in the two models and H 4 - HA 5 60 A: shares 0.70 and 0.30) and
  // 3 (row 4); uniq has the peaks 1 to 3 of one assignment and then 4 (rows 4, 5) and 5
  // (rows 6, 7); hsqc holds two 2D peaks, noesy four 3D peaks of which three find no 2D
  // peak.
  const std::vector<std::string> frame = {"read seq nmr", "read prot mk", "read pdb mk",
                                          "read peaks frame"};
  const std::vector<std::string> uniq = {"read seq nmr", "read prot mk", "read peaks uniq"};
  const std::vector<std::string> both = {"read seq nmr", "read peaks hsqc",
                                         "read peaks noesy append"};
  // An assignment of the spectrum csa (HSQC, 3 peaks of the three residues of tiny.seq)
  // made and to be written into its rows; the library of the fixture replaces the standard
  // one, so these cases come last.
  std::filesystem::copy_file(CSA "hsqc.peaks", "csa.peaks");
  const std::vector<std::string> csa = {
      "read lib " CSA "tiny.lib",        "read seq " CSA "tiny",
      "read peaks csa",                  "spectrum csa type=HSQC",
      "assigncs init eval population=4", "read prot " CSA "ref reference",
      "assigncs initdata",               "assigncs localopt localit=200"};
  struct cse {
    std::vector<std::string> lists;
    std::string action;
    const char* what;  // the change named, nullptr when the rows stay as they were
  };
  const std::vector<cse> cases = {
      {frame, "peaks delete selection=\"index=1..1 **\"", "peaks delete"},
      {frame, "peaks delete selection=\"index=4..4 **\"", "peaks delete"},
      {frame, "peaks unassign", "peaks unassign"},
      {uniq, "peaks unassign selection=\"index=7..7 **\"", "peaks unassign"},
      {uniq, "peaks unique", "peaks unique"},
      {both, "peaks filter", "peaks filter"},
      {frame, "peaks purge window=0.05,0.05 maxpeaks=0", "peaks purge"},
      {frame, "peaks split keep=0.5", "peaks split"},
      {frame, "peaks create distance=5.0", "peaks create"},
      {frame, "spectrum N15HSQC action=copy list=sim shifts=prot", "spectrum copy"},
      {frame, "read peaks uniq", "read peaks"},
      {frame, "read peaks uniq append", "read peaks"},
      {frame, "read seq nmr", "new molecule"},
      {frame, "assign", "assign"},
      // The rows stay where they were.
      {frame, "peaks set volume=volume*2 number=number+10", nullptr},
      {frame, "peaks select selection=\"index=1..2 **\"", nullptr},
      {frame, "peaks delete selection=\"index=9..9 **\"", nullptr},
      {frame, "peaks unassign dimension=9", nullptr},
      {uniq, "peaks unassign dimension=1 selection=\"index=1..3 **\"", nullptr},
      {frame, "peaks unique", nullptr},
      {frame, "peaks purge", nullptr},
      {frame, "peaks split keep=0.25", nullptr},
      {frame, "peaks calibrate", nullptr},
      {frame, "write peaks out", nullptr},
      {frame, "read peaks empty append", nullptr},
      {csa, "assigncs assignlist", "assigncs assignlist"},
  };
  for (const cse& c : cases) {
    for (const std::string& s : c.lists) ASSERT_TRUE(stmt(s)) << s << "\n" << out;
    // split needs upper limits, create and calibrate the calibration constants.
    ASSERT_TRUE(stmt("peaks set upl=4.0")) << out;
    ASSERT_TRUE(stmt("atoms calibrate constant=1.0E6")) << out;
    if (c.action.find("spectrum") == 0) ASSERT_TRUE(stmt("spectrum N15HSQC")) << out;
    const int rows = npeaks, stamp = pkstamp;
    ASSERT_TRUE(stmt(c.action)) << c.action << "\n" << out;
    if (c.what) {
      EXPECT_NE(pkstamp, stamp) << c.action << "\n" << out;
      EXPECT_EQ(pkwhat, c.what) << c.action;
    } else {
      EXPECT_EQ(pkstamp, stamp) << c.action << "\n" << out;
      EXPECT_EQ(npeaks, rows) << c.action;
    }
  }
}

}  // namespace
}  // namespace korva
