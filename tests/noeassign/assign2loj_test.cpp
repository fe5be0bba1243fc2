// The assign command on real data: the four NOESY lists of 2LOJ with the target's shifts,
// calibrated by peaks simplecal, without structures and with the reference bundle. The final
// table keeps volume contributions that sum to 1 per peak and final probabilities in 0..1,
// the comparison accounts for every selected peak, and a second identical run gives the same
// table. The run without structures pins its figures: the peaks assigned and the limits that
// peaks calibrate makes of them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "../support/capture.h"
#include "../support/libdir.h"
#include "base/msg.h"
#include "base/msgdata.h"
#include "base/ossvc.h"
#include "base/text.h"
#include "core/korvadata.h"
#include "csassign/assigndata.h"
#include "nmr/peaks.h"
#include "noeassign/assnoe.h"

namespace korva {
namespace {

using namespace korvadata;

#define LOJ KORVA_SOURCE_DIR "/tests/data/2loj/"

struct tabrow {
  int npk, a1, a2;
  double volcon, qf;
  bool operator==(const tabrow&) const = default;
};

class Assign2lojTest : public testsupport::libdir {
 protected:
  void SetUp() override {
    testsupport::libdir::SetUp();
    if (HasFatalFailure()) return;
    // The default tolerances of the system variable "tolerance" (0.02 ppm for the protons,
    // 0.4 ppm for the heavy atoms), whatever earlier tests left.
    ralo(tolppm, ntol, 0);
    for (int d = 1; d <= ntol; ++d) tolppm(d) = toldef[d - 1];
  }
  // Runs a peaks or assign statement at information level normal; what it printed.
  static std::string cmd(const std::string& stmt) {
    Array<std::string> w{"w"};
    salo(w, 50, 0);
    int n = 0;
    split(stmt, w, n, 50);
    for (int k = 1; k < n; ++k) w(k) = w(k + 1);
    --n;
    clrerr();
    msgdata::infos = msgdata::infof = 3;
    testsupport::capture cap;
    if (stmt.rfind("peaks", 0) == 0)
      peaks("peaks", w, n);
    else
      assnoe("assign", w, n);
    return cap.stop();
  }

  static void load(bool bundle) {
    for (const char* s :
         {"read seq " LOJ "2loj.seq", "read peaks " LOJ "2loj_StT322_Cnoesy.peaks",
          "read nef " LOJ "2loj_docr.nef unknown=skip",
          "read peaks " LOJ "2loj_StT322_Cnoesy_aro.peaks append",
          "read peaks " LOJ "2loj_StT322_Cnoesy_d2o.peaks append",
          "read peaks " LOJ "2loj_StT322_Nnoesy.peaks append"})
      ASSERT_EQ(testsupport::run(s).find("ERROR"), std::string::npos) << s;
    if (bundle)
      ASSERT_EQ(testsupport::run("read pdb " LOJ "2loj_best10.pdb").find("ERROR"),
                std::string::npos);
    cmd("peaks simplecal");
    ASSERT_FALSE(haverr());
  }

  static int count(const std::string& out, const std::string& label) {
    const std::size_t k = out.find(label);
    return k == std::string::npos ? -1 : std::stoi(out.substr(k + label.size(), 7));
  }

  static std::vector<tabrow> table() {
    std::vector<tabrow> t;
    for (int r = 1; r <= npeaks; ++r) t.push_back({npk(r), ipa(1, r), ipa(2, r), volcon(r), qf(r)});
    return t;
  }

  // The distance restraints as one figure: FNV-1a (64 bits) over a line per entry, in their
  // order, of the residue and library name of each atom and the limit in hundredths of an
  // Angstrom (0 for a further assignment of an ambiguous restraint). So it changes with the
  // count, the order, an atom or a limit by 0.01 A, as the written file would (it gives the
  // limits with two decimals), but not with the form of the file or the names it is written
  // under.
  static std::uint64_t limsum() {
    std::uint64_t h = 14695981039346656037ull;
    for (int i = 1; i <= ndco; ++i) {
      std::string s;
      for (int k = 1; k <= 2; ++k)
        s += std::to_string(iar(idcoa(k, i))) + " " + anaml(idcoa(k, i)) + " ";
      s += std::to_string(std::lround(100.0 * dco(i))) + "\n";
      for (const unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    }
    return h;
  }

  // One assign on freshly read lists; checks the table and the comparison's counts, and
  // gives the peaks assigned in assigned.
  static std::vector<tabrow> once(bool bundle, const std::string& stmt, int* assigned = nullptr) {
    load(bundle);
    const std::string out = cmd(stmt);
    EXPECT_FALSE(haverr()) << out.substr(0, 2000);
    for (int p = 1; p <= npeaks; ++p) {
      if (inpk(p) < 1) continue;
      double s = 0.0;
      for (int r = p; r < p + inpk(p); ++r) {
        s += volcon(r);
        EXPECT_GE(qf(r), 0.0) << r;
        EXPECT_LE(qf(r), 1.0) << r;
      }
      EXPECT_NEAR(s, 1.0, 1e-9) << "peak row " << p;
    }
    const int sel = count(out, "  selected                               :");
    const int as = count(out, "  assigned                               :");
    const int un = count(out, "  unassigned                             :");
    EXPECT_EQ(sel, 2727);
    EXPECT_EQ(as + un, sel);
    if (assigned) *assigned = as;
    const int np = count(out, "    without assignment possibility       :");
    const int v1 = count(out, "    with violation below 0.5 A           :");
    const int v2 = count(out, "    with violation between 0.5 and 3.0 A :");
    const int v3 = count(out, "    with violation above 3.0 A           :");
    // A peak left unassigned for low quality alone is in none of the violation classes;
    // without structures no violation is measured.
    EXPECT_LE(np + v1 + v2 + v3, un);
    if (!bundle) EXPECT_EQ(v1 + v2 + v3, 0);
    const int dg = count(out, "  with diagonal assignment               :");
    const int od = count(out, "  with off-diagonal assignment           :");
    EXPECT_EQ(dg + od, as);
    const int sr = count(out, "  with short-range assignment    |i-j|<=1:");
    const int mr = count(out, "  with medium-range assignment 1<|i-j|<5 :");
    const int lr = count(out, "  with long-range assignment     |i-j|>=5:");
    EXPECT_EQ(sr + mr + lr, od);
    return table();
  }
};

// The first run's figures are those of the present build, which they pin: a change of the
// network stage (the support paths, their bits and weights, the iterations) that changes
// what it assigns shows in one of them. Of the 2727 selected peaks 2675 are assigned; peaks
// calibrate makes 2357 upper limits of them with 5935 assignments, the lines of the file
// write upl writes, and the checksum limsum is the one of those lines read back by its rule.
TEST_F(Assign2lojTest, WithoutStructures) {
  int assigned = 0;
  const auto t1 = once(false, "assign", &assigned);
  EXPECT_EQ(assigned, 2675);
  const std::string cal = cmd("peaks calibrate");
  ASSERT_FALSE(haverr()) << cal;
  int limits = 0;
  for (int i = 1; i <= ndco; ++i) limits += dco(i) != 0.0 ? 1 : 0;
  EXPECT_EQ(limits, 2357);
  EXPECT_EQ(ndco, 5935);
  EXPECT_EQ(limsum(), 12256699927444464630ull);
  const auto t2 = once(false, "assign");
  EXPECT_TRUE(t1 == t2);
}

TEST_F(Assign2lojTest, WithTheReferenceBundle) {
  const auto t1 = once(true, "assign violation=0.5");
  const auto t2 = once(true, "assign violation=0.5");
  EXPECT_TRUE(t1 == t2);
}

// The tables of the network stage that would outgrow the memory the process may still take
// are refused before they are taken (here the share of a process among a million on the
// machine, some tens of kilobytes): the first of them, the peak table grown to keep the old
// rows beside the new ones, is refused with what it would need and the way out. The table
// is the one
// before the command, with the upper limits and volumes that the elastic step (structures,
// violation=, elasticity= and changevol) had changed. The rows being the ones the command
// found, their change stamp and the name of their last change are those it found: a
// write-back of the chemical-shift assignment whose row map was made before the command
// still takes the rows for its own. Without the network (pathlength=0) there are no such
// tables, nor old rows to keep, and the command runs.
TEST_F(Assign2lojTest, PathsThatWouldNotFitAreRefusedAndLeaveTheTable) {
  load(true);
  ASSERT_FALSE(HasFatalFailure());
  const auto before = table();
  const int stamp = pkstamp;
  const std::string what = pkwhat;
  std::vector<double> upl, vl;
  std::vector<int> lists;
  for (int r = 1; r <= npeaks; ++r)
    upl.push_back(pupl(r)), vl.push_back(vol(r)), lists.push_back(ipkl(r));
  struct share {
    ~share() { memshare(1); }
  } reset;
  memshare(1 << 20);
  const std::string out = cmd("assign violation=0.5 elasticity=1.0..1.25 changevol");
  EXPECT_TRUE(haverr());
  EXPECT_NE(out.find("*** ERROR: Too many assignment possibilities: the tables would need at "
                     "least "),
            std::string::npos)
      << out.substr(0, 2000);
  EXPECT_NE(out.find(" MB are free.\n           Give each process more memory, run fewer "
                     "processes per host, or select fewer peaks.\n"),
            std::string::npos)
      << out.substr(0, 2000);
  EXPECT_EQ(out.find("Paths:"), std::string::npos);
  EXPECT_TRUE(table() == before);
  for (int r = 1; r <= npeaks; ++r) {
    EXPECT_EQ(pupl(r), upl[r - 1]) << r;
    EXPECT_EQ(vol(r), vl[r - 1]) << r;
  }
  EXPECT_EQ(pkstamp, stamp);
  EXPECT_EQ(pkwhat, what);
  {
    // A write-back of no spectrum: its map made at the stamp before the command, every row
    // of none, which it keeps as it is.
    assigndata_class::assigndata data;
    data.spectra.pkstamp = stamp;
    clrerr();
    testsupport::capture cap;
    assigndata_class::set_ipa(data);
    const std::string wb = cap.stop();
    EXPECT_FALSE(haverr()) << wb;
    EXPECT_EQ(wb.find("have been changed"), std::string::npos) << wb;
    EXPECT_TRUE(table() == before);
    assigndata_class::del_assigndata(data);
  }
  const std::string plain = cmd("assign violation=0.5 elasticity=1.0..1.25 changevol pathlength=0");
  EXPECT_FALSE(haverr()) << plain.substr(0, 2000);
  // The elastic step did change limits, of the same peaks in both runs.
  std::map<std::pair<int, int>, double> was;
  for (int r = 1; r <= static_cast<int>(before.size()); ++r) was[{lists[r - 1], before[r - 1].npk}] = upl[r - 1];
  int changed = 0;
  for (int r = 1; r <= npeaks; ++r) changed += pupl(r) != was.at({ipkl(r), npk(r)}) ? 1 : 0;
  EXPECT_GT(changed, 0);
}

}  // namespace
}  // namespace korva
