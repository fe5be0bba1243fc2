// The shifts command against peak positions and statistics on ALA 1-4 built from the standard
// library: check and adapt over a table of peak rows, an atom found in more peak dimensions
// than the molecule has atoms, the offset search (order of the candidates, a spread of 0),
// randomcoil and its statistics, and the real shift list of 2K2E.
#include "nmr/shifts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../support/capture.h"
#include "../support/iocmd.h"
#include "../support/stdlib.h"
#include "../support/store.h"
#include "base/msg.h"
#include "base/text.h"
#include "core/korvadata.h"
#include "core/register.h"
#include "io/register.h"
#include "lang/hooks.h"
#include "lang/params.h"
#include "nmr/shiftchk.h"
#include "shiftcase.h"

namespace korva {
namespace {

using namespace korvadata;

// Runs "shifts words"; returns what it printed, the error flag cleared.
std::string cmd(const std::string& words) {
  Array<std::string> w("words");
  salo(w, 50, 0);
  int n = 0;
  split(words, w, n, 50);
  paramdata::prefix.clear();
  testsupport::capture out;
  shifts("shifts", w, n);
  std::string s = out.stop();
  clrerr();
  return s;
}

// The lines of a text, leading blanks removed.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.emplace_back(ltrim(l));
  return v;
}

bool hasline(const std::string& text, const std::string& line) {
  for (const std::string& l : lines(text))
    if (l == line) return true;
  return false;
}

// The atom of residue r named name, 0 if none.
int at(int r, const std::string& name) {
  for (int a = ifira(r); a < ifira(r + 1); ++a)
    if (anam(a) == name) return a;
  return 0;
}

// One peak row: the atoms assigned in dimensions 1..4 (residue, name; residue 0 none), the
// positions and the volume contribution.
struct atm {
  int r = 0;
  const char* name = "";
};
struct row {
  std::vector<atm> atoms;
  std::vector<double> pos;
  double volcon = 1.0;
};

class ShiftCmd : public testsupport::shiftcase {
 protected:

  // ALA 1-4 with the shifts of the prot lines given (entry, shift, name, residue).
  void ala4(const std::string& prot) {
    {
      std::ofstream f("ala.seq");
      f << "ALA 1\nALA 2\nALA 3\nALA 4\n";
      std::ofstream p("ala.prot");
      p << prot;
    }
    std::string out = testsupport::run("read seq ala");
    out += testsupport::run("read prot ala");
    ASSERT_EQ(out.find("ERROR"), std::string::npos) << out;
    ASSERT_EQ(na, 44);
  }

  // The peak rows of one list of nd dimensions, all selected.
  static void peaks(int nd, const std::vector<row>& rows) {
    npkl = 1;
    alopkl();
    ndim(1) = nd;
    npeaks = 0;
    alopik(static_cast<int>(rows.size()), 0);
    for (const row& w : rows) {
      inipik(++npeaks);
      npk(npeaks) = npeaks;
      ipkl(npeaks) = 1;
      for (std::size_t d = 0; d < w.atoms.size(); ++d) {
        const atm& x = w.atoms[d];
        ipa(static_cast<int>(d) + 1, npeaks) = x.r > 0 ? at(x.r, x.name) : 0;
      }
      for (std::size_t d = 0; d < w.pos.size(); ++d)
        ppm(static_cast<int>(d) + 1, npeaks) = w.pos[d];
      volcon(npeaks) = w.volcon;
    }
  }

};

// Amide and alpha protons with their heavy atoms in every residue.
const char* const backbone =
    "1 123.400 0.0 N 1\n2 8.200 0.0 H 1\n3 53.130 0.0 CA 1\n4 4.240 0.0 HA 1\n"
    "5 123.400 0.0 N 2\n6 8.200 0.0 H 2\n7 53.130 0.0 CA 2\n8 4.400 0.0 HA 2\n"
    "9 123.400 0.0 N 3\n10 8.200 0.0 H 3\n11 53.130 0.0 CA 3\n12 4.240 0.0 HA 3\n";

const atm H2{2, "H"}, HA2{2, "HA"}, CA2{2, "CA"};

TEST_F(ShiftCmd, CheckAndAdaptOverPeakRows) {
  struct tcase {
    const char* what;
    int nd;
    std::vector<row> rows;
    const char* words;
    std::vector<std::string> want;  // lines of the output
    double ha2;                     // the shift of HA 2 afterwards
  };
  const std::vector<tcase> cases = {
      {"two rows: median, deviation and count",
       2,
       {{{H2, HA2}, {8.2, 4.45}}, {{H2, HA2}, {8.2, 4.47}}},
       "check",
       {"HA    ALA    2     4.400     4.460     0.070     2",
        "1 shift with spread larger than tolerance."},
       4.4},
      {"adapt takes the mean of the positions",
       2,
       {{{H2, HA2}, {8.2, 4.45}}, {{H2, HA2}, {8.2, 4.47}}},
       "adapt",
       {"2 atom chemical shifts adapted.", "0.030 ppm average deviation."},
       4.46},
      // Dimensions 3 and 4 stand for the heavy atoms of the protons of dimensions 2 and 1,
      // whatever is assigned there.
      {"a proton in dimension 3 or 4 is not collected",
       4,
       {{{H2, HA2, H2, HA2}, {8.2, 4.5, 54.0, 123.4}}},
       "check",
       {"CA    ALA    2    53.130    54.000     0.870     1",
        "HA    ALA    2     4.400     4.500     0.100     1",
        "2 shifts with spread larger than tolerance."},
       4.4},
      {"an even count takes the mean of the middle pair",
       2,
       {{{H2, HA2}, {8.2, 4.60}},
        {{H2, HA2}, {8.2, 4.41}},
        {{H2, HA2}, {8.2, 4.47}},
        {{H2, HA2}, {8.2, 4.45}}},
       "check",
       {"HA    ALA    2     4.400     4.460     0.200     4"},
       4.4},
      {"an odd count takes the middle value",
       2,
       {{{H2, HA2}, {8.2, 4.60}}, {{H2, HA2}, {8.2, 4.41}}, {{H2, HA2}, {8.2, 4.45}}},
       "check",
       {"HA    ALA    2     4.400     4.450     0.200     3"},
       4.4},
      {"within the tolerance nothing is reported",
       2,
       {{{H2, HA2}, {8.21, 4.41}}},
       "check",
       {"0 shifts with spread larger than tolerance."},
       4.4},
      {"adapt leaves out a row of contribution 0.5",
       2,
       {{{H2, HA2}, {8.2, 4.45}, 1.0}, {{H2, HA2}, {8.2, 4.60}, 0.5}},
       "adapt",
       {"2 atom chemical shifts adapted.", "0.025 ppm average deviation."},
       4.45},
      {"adapt with nmin 2 leaves an atom of one row",
       2,
       {{{H2, HA2}, {8.2, 4.45}}},
       "adapt nmin=2",
       {"0 atom chemical shifts adapted."},
       4.4},
      {"adapt without used rows warns",
       2,
       {{{H2, HA2}, {8.2, 4.45}, 0.5}},
       "adapt",
       {"*** WARNING: No peaks selected.", "0 atom chemical shifts adapted."},
       4.4},
      // HA 2 moves to 4.45, 0.05 from the rows at 4.40 and 4.50; H 2 is not selected, so
      // its far position in the third row deletes nothing.
      {"adapt purge judges the adapted atoms",
       3,
       {{{H2, HA2, CA2}, {8.2, 4.40, 53.13}},
        {{H2, HA2, CA2}, {8.2, 4.50, 53.13}},
        {{H2, HA2, CA2}, {9.0, 4.45, 53.13}}},
       "adapt selection=HA purge",
       {"1 atom chemical shift adapted.", "2 peak assignments deleted."},
       4.45},
  };
  for (const tcase& c : cases) {
    ala4(backbone);
    peaks(c.nd, c.rows);
    const std::string out = cmd(c.words);
    for (const std::string& l : c.want) EXPECT_TRUE(hasline(out, l)) << c.what << ":\n" << out;
    EXPECT_NEAR(shift(at(2, "HA"), 1), c.ha2, 1e-9) << c.what;
  }
}

TEST_F(ShiftCmd, PurgeClearsDimensionsOneAndTwoOnly) {
  ala4(backbone);
  peaks(3, {{{H2, HA2, CA2}, {8.2, 4.40, 53.13}}, {{H2, HA2, CA2}, {8.2, 4.50, 53.13}}});
  EXPECT_TRUE(hasline(cmd("adapt purge"), "2 peak assignments deleted."));
  for (int i = 1; i <= 2; ++i) {
    EXPECT_EQ(ipa(1, i), 0);
    EXPECT_EQ(ipa(2, i), 0);
    EXPECT_EQ(ipa(3, i), at(2, "CA"));
  }
  EXPECT_EQ(npeaks, 2);
}

// The entries that initialize makes hold no shift (999.0): missing counts them as missing.
TEST_F(ShiftCmd, MissingCountsEntriesWithoutValue) {
  ala4(backbone);
  EXPECT_TRUE(hasline(cmd("missing selection=HA"),
                      "1 missing chemical shift, completeness 75.0%."));
  EXPECT_TRUE(hasline(cmd("initialize selection=HA"), "4 chemical shifts initialized."));
  const std::string out = cmd("missing selection=HA");
  EXPECT_TRUE(hasline(out, "4 missing chemical shifts, completeness 0.0%.")) << out;
}

// An atom without an entry that adapt gives a shift gets an entry with it: the missing
// action counts it as present, and a written list carries it. HA 4 has no entry in the
// backbone list (entries 1..12), so it takes its own index, which no entry uses; HA 3 had
// its entry already and keeps it.
TEST_F(ShiftCmd, AdaptGivesAnAtomWithoutEntryOne) {
  ala4(backbone);
  const atm HA3{3, "HA"}, HA4{4, "HA"}, H4{4, "H"};
  const int ha4 = at(4, "HA"), ha3 = at(3, "HA");
  ASSERT_EQ(iprot(ha4, 1), noprot);
  const int before = iprot(ha3, 1);
  peaks(2, {{{H4, HA4}, {8.2, 4.31}}, {{H2, HA3}, {8.2, 4.25}}});
  EXPECT_TRUE(hasline(cmd("adapt selection=HA"), "2 atom chemical shifts adapted."));
  EXPECT_EQ(iprot(ha4, 1), ha4);
  EXPECT_DOUBLE_EQ(shift(ha4, 1), 4.31);
  EXPECT_EQ(iprot(ha3, 1), before);
  EXPECT_TRUE(hasline(cmd("missing selection=HA"),
                      "0 missing chemical shifts, completeness 100.0%."));
}

// The positions of one atom are gathered in a list as long as its occurrences, not as the
// number of atoms.
TEST_F(ShiftCmd, CheckOnMoreOccurrencesThanAtoms) {
  ala4(backbone);
  std::vector<row> rows;
  for (int k = 0; k < 60; ++k) rows.push_back({{H2, HA2}, {8.2, 4.41 + 0.002 * k}});
  peaks(2, rows);
  const std::string out = cmd("check");
  EXPECT_TRUE(hasline(out, "HA    ALA    2     4.400     4.469     0.128    60")) << out;
  EXPECT_TRUE(hasline(out, "1 shift with spread larger than tolerance.")) << out;
}

const char* const amides = "1 8.700 0.0 H 1\n2 8.700 0.0 H 2\n3 8.700 0.0 H 3\n4 8.700 0.0 H 4\n";

// A spread of 0 would make the weight infinite: such an atom is left out as one without
// statistics, by offset and by unusual.
TEST_F(ShiftCmd, ZeroSpreadIsLeftOut) {
  ala4(amides);
  cstat(2, at(1, "H")) = 0.0;
  EXPECT_TRUE(hasline(cmd("offset apply"), "Most probable offset 0.50 ppm (3 shifts, average "
                                           "standard deviation 0.57 ppm)"));
  EXPECT_EQ(shift(at(1, "H"), 1), 8.7);
  EXPECT_TRUE(std::isfinite(shift(at(2, "H"), 1)));
  EXPECT_NEAR(shift(at(2, "H"), 1), 8.20, 0.0057);
  ala4(amides);
  cstat(2, at(1, "H")) = 0.0;
  EXPECT_TRUE(hasline(cmd("unusual deviation=0.5"), "3 shifts outside expected range."));
}

TEST(ShiftOffset, CandidatesAndTies) {
  auto search = [](const std::vector<double>& dv, const std::vector<double>& wv, double width,
                   double step) {
    Array<double> d("d"), w("w");
    const int m = static_cast<int>(dv.size());
    ralo(d, m, 0);
    ralo(w, m, 0);
    for (int k = 1; k <= m; ++k) d(k) = dv[k - 1], w(k) = wv[k - 1];
    return offbst(d, w, m, width, step);
  };
  // All four 0.5 away: the multiple of the step nearest 0.5 (88 * 0.0057 = 0.5016).
  const double s = 0.57;
  EXPECT_NEAR(search({0.5, 0.5, 0.5, 0.5}, {1 / s, 1 / s, 1 / s, 1 / s}, 50 * s, s / 100),
              0.5016, 1e-9);
  EXPECT_NEAR(search({-0.5, -0.5}, {1 / s, 1 / s}, 50 * s, s / 100), -0.5016, 1e-9);
  // Two groups the same distance on either side: -x is tried before +x and a tie keeps it.
  const double b = search({1.0, -1.0}, {1 / 0.3, 1 / 0.3}, 5.0, 0.01);
  EXPECT_LT(b, -0.9);
  EXPECT_NEAR(search({-1.0, 1.0}, {1 / 0.3, 1 / 0.3}, 5.0, 0.01), b, 1e-12);
  // Zero is tried first, once, and as +0.
  const double z = search({0.0}, {1.0}, 1.0, 0.1);
  EXPECT_EQ(z, 0.0);
  EXPECT_FALSE(std::signbit(z));
  // No candidate scores above 0 (every weight far out of reach): the offset stays 0.
  EXPECT_EQ(search({1000.0}, {100.0}, 1.0, 0.1), 0.0);
  // Outside the width nothing is tried.
  EXPECT_EQ(search({0.5}, {10.0}, 0.1, 0.05), 0.1);
}

TEST_F(ShiftCmd, RandomcoilStatistics) {
  ala4(amides);
  // Fewer than 5 entries behind the statistics of the HA of ALA: HA is skipped.
  const int ha = at(1, "HA"), t = irlib(1), p = ifirat(t) + ha - ifira(1);
  ASSERT_GE(ncstab(p, t), 5);
  ncstab(p, t) = 4;
  EXPECT_TRUE(hasline(cmd("randomcoil add"), "12 shifts set to random coil value."));
  for (int r = 1; r <= 4; ++r) {
    EXPECT_LE(iprot(at(r, "HA"), 1), 0);
    EXPECT_NEAR(shift(at(r, "CA"), 1), 53.13, 1e-9);
    EXPECT_NEAR(dshift(at(r, "QB"), 1), 0.24, 1e-9);
  }
  // The entry numbers: the atom's index where free, else one above the largest.
  EXPECT_EQ(iprot(at(1, "CA"), 1), 5);
  EXPECT_EQ(iprot(at(1, "CB"), 1), 6);
  EXPECT_EQ(iprot(at(1, "QB"), 1), at(1, "QB"));
  EXPECT_EQ(iprot(at(2, "CA"), 1), at(2, "CA"));
  // A methyl proton without statistics of its own takes those of its pseudo atom.
  const int hb = at(2, "HB1");
  iprot(hb, 1) = 100;
  EXPECT_TRUE(
      hasline(cmd("randomcoil selection=HB1 gamma=2.0"), "1 shift set to random coil value."));
  EXPECT_NEAR(shift(hb, 1), 1.36, 1e-9);
  EXPECT_NEAR(dshift(hb, 1), 0.48, 1e-9);
  EXPECT_EQ(iprot(hb, 1), 100);
}

// The real shift list of 2K2E (BMRB entry 15702) on the sequence of the first model of PDB
// entry 2K2E.
class ShiftReal : public ShiftCmd {
 protected:
  void load() {
    testsupport::run("read pdb " KORVA_SOURCE_DIR "/tests/data/pdb/2k2e_1.pdb unknown=skip");
    const std::string out =
        testsupport::run("read bmrb " KORVA_SOURCE_DIR "/tests/data/bmrb/bmr15702.str");
    ASSERT_NE(out.find("1503 chemical shifts"), std::string::npos) << out;
  }
};

TEST_F(ShiftReal, MissingAndUnusual) {
  load();
  const std::vector<std::string> miss = lines(cmd("missing"));
  ASSERT_FALSE(miss.empty());
  // "N missing chemical shifts, completeness X%." with X = 100 * 1503 / (1503 + N).
  const std::string& last = miss.back();
  const int n = std::atoi(last.c_str());
  const std::size_t c = last.find("completeness ");
  ASSERT_NE(c, std::string::npos) << last;
  const double pct = std::atof(last.c_str() + c + 13);
  EXPECT_NEAR(pct, 100.0 * 1503 / (1503 + n), 0.05) << last;
  EXPECT_GT(n, 0);
  std::printf("2K2E: %s\n", last.c_str());
  // Every shift that unusual lists lies more than 4 spreads from its mean.
  const std::vector<std::string> un = lines(cmd("unusual"));
  int listed = 0;
  for (std::size_t k = 1; k + 1 < un.size(); ++k) {
    ++listed;
    const double z = std::atof(un[k].substr(23, 8).c_str());
    EXPECT_GT(z, 4.0) << un[k];
  }
  EXPECT_EQ(std::atoi(un.back().c_str()), listed) << un.back();
  EXPECT_GT(listed, 0);
  std::printf("2K2E: %s\n", un.back().c_str());
}

// Every carbon shift raised by 2.0 ppm moves the carbons' offset by 2.0 within one step.
TEST_F(ShiftReal, CarbonOffset) {
  load();
  Array2<double> keep = shift;
  auto found = [](const Array2<double>& before) {
    const std::string out = cmd("offset selection=C* apply");
    EXPECT_NE(out.find("Most probable offset"), std::string::npos) << out;
    for (int a = 1; a <= na; ++a)
      if (iael(a) == 6 && iprot(a, 1) > 0 && ncstat(a) > 0) return before(a, 1) - shift(a, 1);
    return 0.0;
  };
  double s = 0.0;
  int m = 0;
  for (int a = 1; a <= na; ++a)
    if (iael(a) == 6 && iprot(a, 1) > 0 && ncstat(a) > 0) s += cstat(2, a), ++m;
  ASSERT_GT(m, 0);
  const double step = s / m / 100.0;
  const double o1 = found(keep);
  shift = keep;
  for (int a = 1; a <= na; ++a)
    if (iael(a) == 6 && iprot(a, 1) > 0) shift(a, 1) += 2.0;
  Array2<double> raised = shift;
  const double o2 = found(raised);
  EXPECT_NEAR(o2 - o1, 2.0, step);
  std::printf("2K2E carbons: offsets %.4f and %.4f ppm, step %.4f ppm\n", o1, o2, step);
}

}  // namespace
}  // namespace korva
