// The assignment problem on fixture T, built in the order of the initdata action: the
// construction and the cleared shift table, the reports of the build, the reference check
// with a retried build, a failed build, the residue ranges, partners, reference counts and
// optional peaks, and the neighbours of the coherences.
#include "csassign/assigndata.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "problemfix.h"

namespace korva {
namespace {

using testsupport::atomof;
using testsupport::handpeak;

class ProblemT : public testsupport::problemfix {
 protected:
  // The callers here ask only for atoms that stand in an expected peak, because coherences are
  // made for those atoms alone.
  int coh(int r, const std::string& name) { return data.atoms.cohidx(atomof(r, name)); }
};

// The list is read before init here so that the 115.0 can be seen turning into 999.0, the value
// for no shift. For the same reason the other tests read their lists only after init, since a list
// read earlier would be wiped.
TEST_F(ProblemT, InitClearsTheShiftLists) {
  preamble();
  read("read prot tiny");
  EXPECT_EQ(testsupport::reval("shift(iatom('N 2'),1)"), 115.0);
  init();
  EXPECT_EQ(testsupport::reval("shift(iatom('N 2'),1)"), 999.0);
  // The score normalisations of swf = swp = 1.
  EXPECT_NEAR(data.swfnorm, 0.871175, 5e-7);
  EXPECT_NEAR(data.swpnorm, 0.871175, 5e-7);
  EXPECT_EQ(data.evolscale, 1.0);
  EXPECT_EQ(data.localscale, 1.0);
  EXPECT_FALSE(data.parents.allocated());
  EXPECT_FALSE(data.best.allocated());
}

// Runs three builds on one object, with an init before each. That init clears the shift table, so
// the list has to be read again every time.
TEST_F(ProblemT, InitdataReportsAndBuilds) {
  preamble();
  init();
  read("read prot tiny");
  // Starts at a value that no build returns, so the check also proves that initdata wrote the
  // state. 2 means built, 1 means the reference is missing but the object is kept, and 0 means the
  // build failed and the object is gone.
  int state = -1;
  std::string out = initdata(state);
  EXPECT_EQ(state, 2);
  EXPECT_FALSE(haverr()) << out;
  EXPECT_NE(out.find(" \n    Number of exp Peaks: 3\n    3 expected Peaks for list hsqc\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(data.exppeaks.nexp, 3);
  EXPECT_EQ(data.atoms.ncoh, 6);
  EXPECT_EQ(data.npop, 100);
  EXPECT_EQ(data.popscore.size(), 100);
  // The first dimension runs over the expected peaks and the second over the members of the
  // population.
  EXPECT_EQ(data.popexpscore.extent(1), 3);
  EXPECT_EQ(data.popexpscore.extent(2), 100);
  // Coherences are numbered in atom order, with N and H for each residue, so residue 2 owns
  // numbers 3 and 4.
  for (int r = 1; r <= 3; ++r) {
    EXPECT_EQ(data.sequence.firstcoh(r), 2 * r - 1) << r;
    EXPECT_EQ(data.sequence.lastcoh(r), 2 * r) << r;
  }
  // An init over the built problem starts afresh; freqonly adds its line.
  init();
  read("read prot tiny");
  assigndata_class::buildopts o = options();
  o.freqonly = true;
  out = initdata(state, o);
  EXPECT_EQ(state, 2);
  EXPECT_NE(out.find(" \n    Number of exp Peaks: 3\n    Just use peaks with fixed frequency\n"
                     "    3 expected Peaks for list hsqc\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(data.atoms.ncoh, 6);
  EXPECT_EQ(data.atoms.cohs(1).nrexppeaks, 1);
  // Without the scoring of the assigncs command the build says so and goes on.
  init();
  read("read prot tiny");
  // Default-constructed options lack the scoring that options() supplies. The message is not
  // fatal, and the state is still 2.
  out = initdata(state, assigndata_class::buildopts());
  EXPECT_NE(out.find("*** ERROR: The scoring of the chemical-shift assignment is not available.\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(state, 2);
}

// State 1 must leave the object usable: the same data is built again once the reference list is
// read, with no init in between.
TEST_F(ProblemT, NoReferenceThenRetry) {
  preamble();
  init(true);
  int state = -1;
  std::string out = initdata(state);
  EXPECT_EQ(state, 1);
  EXPECT_NE(out.find("*** ERROR: no reference shifts given\n"), std::string::npos) << out;
  // The reference check comes before the peaks are counted, so the refused build leaves no peaks
  // behind for the retry to add to.
  EXPECT_EQ(out.find("Number of exp Peaks"), std::string::npos) << out;
  EXPECT_EQ(data.exppeaks.nexp, 0);
  read("read prot ref reference");
  out = initdata(state);
  EXPECT_EQ(state, 2);
  EXPECT_NE(out.find("\n    Compare to reference\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\n    Number of exp Peaks: 3\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
  // The retried build equals a fresh one.
  assigndata_class::assigndata fresh;
  // The comparison only holds if this object has the settings that init(true) gave data: the same
  // tolerances, evalref and one spectrum group.
  assigndata_class::init_assigndata(fresh, data.acc, 0, 1.0, 1.0, 1.0);
  fresh.evalref = true;
  fresh.nspecgroups = 1;
  {
    testsupport::capture quiet;
    EXPECT_EQ(assigndata_class::build(fresh, options()), 2);
  }
  ASSERT_EQ(data.atoms.ncoh, fresh.atoms.ncoh);
  // Leftovers of the first attempt would show here as longer lists or higher peak counts than in
  // the fresh object.
  for (int k = 1; k <= fresh.atoms.ncoh; ++k) {
    const atom_class::atom &a = data.atoms.cohs(k), &b = fresh.atoms.cohs(k);
    EXPECT_EQ(a.atom_, b.atom_) << k;
    EXPECT_EQ(a.reffreq.val, b.reffreq.val) << k;
    EXPECT_EQ(a.assfreq.val, b.assfreq.val) << k;
    EXPECT_EQ(a.nrexppeaks, b.nrexppeaks) << k;
    EXPECT_EQ(a.specfreq.size(), b.specfreq.size()) << k;
    EXPECT_EQ(a.popfreq.size(), b.popfreq.size()) << k;
    EXPECT_EQ(peaklist_class::get_size2(a.neighbours), peaklist_class::get_size2(b.neighbours));
  }
  ASSERT_EQ(data.exppeaks.nexp, fresh.exppeaks.nexp);
  for (int e = 1; e <= fresh.exppeaks.nexp; ++e)
    for (int d = 1; d <= 2; ++d)
      EXPECT_EQ(data.exppeaks.exppeaks(e).cohs(d), fresh.exppeaks.exppeaks(e).cohs(d));
  ASSERT_EQ(data.spectra.nspec, fresh.spectra.nspec);
  EXPECT_EQ(data.spectra.spectra(1).npeaks, fresh.spectra.spectra(1).npeaks);
  EXPECT_EQ(data.spectra.spectra(1).nexppeaks, fresh.spectra.spectra(1).nexppeaks);
  EXPECT_EQ(data.sequence.nrefbb(2), fresh.sequence.nrefbb(2));
  EXPECT_EQ(data.sequence.nrefbb(2), 2);
  assigndata_class::del_assigndata(fresh);
}

TEST_F(ProblemT, FailedBuildDestroysTheObject) {
  preamble();
  spectradata::del_exppeaks();
  init();
  int state = -1;
  const std::string out = initdata(state);
  EXPECT_EQ(state, 0);
  EXPECT_NE(out.find("*** ERROR: No expected peaks\n"), std::string::npos) << out;
  // Even the tolerances set by init are released, unlike after state 1, where the object stays.
  EXPECT_FALSE(data.acc.allocated());
  EXPECT_FALSE(data.sequence.restype.allocated());
  EXPECT_EQ(data.spectra.nspec, 0);
}

TEST_F(ProblemT, ResidueRangesPartnersReferencesAndOptionalPeaks) {
  preamble();
  init();
  read("read prot ref reference");
  const int h1 = atomof(1, "H"), n1 = atomof(1, "N"), h3 = atomof(3, "H"), n3 = atomof(3, "N"),
            cd1 = atomof(3, "CD1"), cd2 = atomof(3, "CD2");
  ASSERT_NE(cd1, 0);
  ASSERT_NE(cd2, 0);
  // The reference list covers only the amide H and N, so this entry set by hand gives the leucine
  // its single side-chain reference. CD2 stays without one, which is why nrefsc(3) is 1 and not 2.
  korvadata::shiftr(cd1, 1) = 25.0;
  testsupport::exppeaks({{1, {h1, n1}, 0.4}, {1, {h3, n3}, 0.5}, {1, {cd1, cd2}, 0.6}});
  assigndata_class::buildopts o = options();
  o.optionalpeaks = 0.5;
  int state = -1;
  const std::string out = initdata(state, o);
  ASSERT_EQ(state, 2) << out;
  const sequence_class::sequence& seq = data.sequence;
  // Residue 2 has no coherences.
  EXPECT_EQ((std::vector<int>{seq.firstcoh(1), seq.lastcoh(1), seq.firstcoh(2), seq.lastcoh(2),
                              seq.firstcoh(3), seq.lastcoh(3)}),
            (std::vector<int>{1, 2, 0, -1, 3, 6}));
  EXPECT_EQ(data.atoms.cohs(coh(3, "CD1")).partner, coh(3, "CD2"));
  EXPECT_EQ(data.atoms.cohs(coh(3, "CD2")).partner, coh(3, "CD1"));
  EXPECT_EQ(data.atoms.cohs(coh(3, "H")).partner, 0);
  // Only coherences count: glycine has H and N in the reference list but stands in no expected
  // peak here, so its count is 0.
  EXPECT_EQ((std::vector<int>{seq.nrefbb(1), seq.nrefbb(2), seq.nrefbb(3)}),
            (std::vector<int>{2, 0, 2}));
  EXPECT_EQ((std::vector<int>{seq.nrefsc(1), seq.nrefsc(2), seq.nrefsc(3)}),
            (std::vector<int>{0, 0, 1}));
  // The limit of 0.5 is strict: the peak with 0.4 is optional, while those with 0.5 and 0.6 are
  // not.
  EXPECT_TRUE(data.exppeaks.exppeaks(1).optional);
  EXPECT_FALSE(data.exppeaks.exppeaks(2).optional);
  EXPECT_FALSE(data.exppeaks.exppeaks(3).optional);
  // A leucine with CD1 alone gets no partner.
  init();
  read("read prot ref reference");
  testsupport::exppeaks({{1, {h3, cd1}}});
  initdata(state);
  ASSERT_EQ(state, 2);
  EXPECT_EQ(data.atoms.cohs(coh(3, "CD1")).partner, 0);
}

TEST_F(ProblemT, NeighboursShareTheirPeaks) {
  preamble();
  init();
  const int h1 = atomof(1, "H"), n1 = atomof(1, "N");
  // Two expected peaks join the same pair of atoms, so N must appear once as a neighbour of H,
  // with the values of both peaks combined.
  testsupport::exppeaks({{1, {h1, n1}, 0.5}, {1, {h1, n1}, 0.4}});
  int state = -1;
  initdata(state);
  ASSERT_EQ(state, 2);
  const atom_class::atom& h = data.atoms.cohs(coh(1, "H"));
  ASSERT_EQ(peaklist_class::get_size2(h.neighbours), 1);
  EXPECT_EQ(peaklist_class::see_id(h.neighbours, 1), coh(1, "N"));
  EXPECT_EQ(peaklist_class::get_size2(h.allneighbours), 1);
  // Each peak adds half its probability: 0.5/2 + 0.4/2 = 0.45. It is not a mean, as the single
  // peak of 0.5 in the next test gives 0.25.
  EXPECT_NEAR(h.neighsum(1), 0.45, 1e-15);
  // The chance that at least one of the two peaks exists: 1 - (1 - 0.5) * (1 - 0.4) = 0.7.
  EXPECT_NEAR(h.neighprod(1), 0.7, 1e-15);
  EXPECT_EQ(h.neighcnt(1), 0.0);
  EXPECT_EQ(h.neighw(1), 0.0);
}

TEST_F(ProblemT, NeighboursKeepOneOfAStereoPair) {
  preamble("gly", "hca", "HCA");
  init();
  const int ca = atomof(1, "CA"), ha2 = atomof(1, "HA2"), ha3 = atomof(1, "HA3");
  // HA3 comes first in the peaks although HA2 comes first in atom order, so the test can tell
  // which of the two orders decides the neighbour that is kept.
  testsupport::exppeaks({{1, {ha3, ca}, 0.5}, {1, {ha2, ca}, 0.5}});
  int state = -1;
  initdata(state);
  ASSERT_EQ(state, 2);
  const atom_class::atom& c = data.atoms.cohs(coh(1, "CA"));
  ASSERT_EQ(data.atoms.cohs(coh(1, "HA2")).twinid, coh(1, "HA3"));
  // Both partners stay in allneighbours, and only neighbours is reduced to one of the pair.
  EXPECT_EQ(peaklist_class::get_size2(c.allneighbours), 2);
  ASSERT_EQ(peaklist_class::get_size2(c.neighbours), 1);
  EXPECT_EQ(peaklist_class::see_id(c.neighbours, 1), coh(1, "HA3"));  // the one met first
  // Half of HA3's own 0.5. The peak of the dropped HA2 is not added to it, which would have given
  // 0.5.
  EXPECT_EQ(c.neighsum(1), 0.25);
}

}  // namespace
}  // namespace korva
