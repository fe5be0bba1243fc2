// The coherence set of the chemical-shift assignment, built as the assignment problem builds
// it (spin library, sequence, coherences, tolerances, stereo exchange) on fixture T and on
// PDB entry 2K2E: the reports, the given and reference shifts and their sources, the links
// to heavy atoms and stereo partners, the shift-list marks left alone, and the operations
// over all coherences.
#include "csassign/cohset.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../support/libdir.h"
#include "base/asntools.h"
#include "base/limits.h"
#include "csafix.h"

namespace korva {
namespace {

using namespace allatoms_class;
using korvadata::na;

// The parts of the problem that the coherences are built from and into.
struct problem {
  reslib_class::reslib lib;
  sequence_class::sequence seq;
  allatoms all;
  bool ref = false, shifts = false;
  ~problem() {
    del_allcohs(all);
    sequence_class::del_sequence(seq);
    reslib_class::del_reslib(lib);
  }
};

// The build of the coherences in the order of the assignment problem, with the default
// tolerances (H 0.03, N 0.4, C 0.4, P 0.4); returns what it printed.
std::string build(problem& p, const std::vector<std::string>& groups = {}) {
  testsupport::capture c;
  reslib_class::init_reslib(p.lib);
  for (const std::string& g : groups) {
    Array<std::string> m{"m"};
    string_class::split(g, ',', m, 5);
    bool ok = true;
    reslib_class::add_group(p.lib, m, ok);
  }
  reslib_class::make_groupid(p.lib);
  sequence_class::init_sequence(p.seq, p.lib);
  build_cohs(p.all, p.lib, p.ref, p.shifts, 1, p.seq.resnum);
  Array<double> acc{"acc"};
  ralo(acc, 4, 0);
  acc(1) = 0.03;
  acc(2) = acc(3) = acc(4) = 0.4;
  set_acc(p.all, acc);
  if (p.ref && p.shifts) switch_twincoh(p.all);
  return c.stop();
}

// The atom of residue r named name; 0 when there is none.
int atomof(int r, const std::string& name) {
  using namespace korvadata;
  for (int a = 1; a <= na; ++a)
    if (iar(a) == r && anam(a) == name) return a;
  return 0;
}

// Expected peaks made by hand: one two-dimensional peak per pair of atoms.
void exppeaks(const std::vector<std::pair<int, int>>& pairs) {
  using namespace spectradata;
  del_exppeaks();
  alo(expik, static_cast<int>(pairs.size()), 0);
  nexp = static_cast<int>(pairs.size());
  for (int k = 1; k <= nexp; ++k) {
    expik(k).list = 1;
    expik(k).ndim = 2;
    expik(k).atom[0] = pairs[k - 1].first;
    expik(k).atom[1] = pairs[k - 1].second;
  }
}

class CohsetT : public testsupport::csafix {
 protected:
  void read(const std::string& s) {
    const std::string out = testsupport::run(s);
    ASSERT_EQ(out.find("ERROR"), std::string::npos) << s << "\n" << out;
  }
};

TEST_F(CohsetT, ReportWithGivenShifts) {
  preamble();
  read("read prot tiny");
  problem p;
  EXPECT_EQ(build(p),
            " \n    Sequence: 3 residues\n    1 ALA GLY LEU\n \n"
            "    Read information for 6 atoms (out of 42 )\n    6 assigned frequencies found\n");
  EXPECT_TRUE(p.shifts);
  EXPECT_FALSE(p.ref);
  ASSERT_EQ(p.all.ncoh, 6);
  // In atom order: H and N of each residue, with the statistics and tolerances by element.
  const char* names[] = {"N", "H", "N", "H", "N", "H"};
  const double given[] = {100.0, 8.2, 115.0, 8.2, 130.0, 8.2};
  for (int k = 1; k <= 6; ++k) {
    const atom_class::atom& c = get_coh(p.all, k);
    EXPECT_EQ(c.name, names[k - 1]) << k;
    EXPECT_EQ(c.res, (k + 1) / 2) << k;
    EXPECT_EQ(p.all.cohidx(c.atom_), k);
    EXPECT_EQ(c.assfreq.val, given[k - 1]) << k;
    EXPECT_TRUE(c.hasshift);
    EXPECT_EQ(c.expfreq.val, given[k - 1]) << k;  // the statistics match the shifts
    EXPECT_DOUBLE_EQ(c.expfreq.dev, 0.3);
    EXPECT_EQ(c.tol, c.element == 1 ? 0.03 : 0.4) << k;
    EXPECT_EQ(c.spintype, c.res);
    EXPECT_EQ(c.resname, p.seq.resname(c.res));
  }
  // The amide proton hangs on its nitrogen.
  EXPECT_EQ(get_coh(p.all, 2).heavycoh, 1);
  EXPECT_EQ(get_coh(p.all, 1).hcohs(1), 2);
  EXPECT_EQ(get_coh(p.all, 1).hcohs(2), 0);
  msgdata::infos = 1;
  problem q;
  EXPECT_EQ(build(q), "");  // every line is of level 2 or above
}

TEST_F(CohsetT, ShiftMarksLeftAlone) {
  preamble();
  read("read prot tiny");
  msgdata::infos = 3;
  const std::string sel = "    6 out of 42 atoms selected.\n";
  EXPECT_EQ(testsupport::atomsdo({"select", "ASSIGNED"}), sel);
  EXPECT_EQ(testsupport::ieval("nshifts"), 6);
  problem p;
  build(p);
  EXPECT_EQ(testsupport::atomsdo({"select", "ASSIGNED"}), sel);
  EXPECT_EQ(testsupport::ieval("nshifts"), 6);
  EXPECT_EQ(korvadata::iprot(atomof(1, "CA"), 1), noprot);
}

TEST_F(CohsetT, ReferenceShifts) {
  preamble();
  read("read prot ref reference");
  read("read prot tiny");
  problem p;
  const std::string out = build(p);
  EXPECT_NE(out.find("\n    6 assigned frequencies found\n"
                     "    6 reference frequencies could be related to 6 atoms\n"
                     "    Switch 0 frequencies\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("No peaks for:"), std::string::npos);
  EXPECT_TRUE(p.ref);
  EXPECT_EQ(p.all.nrefunrel, 0);
  for (int k = 1; k <= p.all.ncoh; ++k) {
    const atom_class::atom& c = get_coh(p.all, k);
    EXPECT_TRUE(c.reffreq.isset);
    EXPECT_EQ(c.reffreq.val, c.assfreq.val);
    EXPECT_EQ(c.reffreq.dev, 0.0);  // set before the tolerances
    EXPECT_TRUE(p.all.refused(c.atom_));
  }
  check_matchassref(p.all);
  for (int k = 1; k <= p.all.ncoh; ++k) EXPECT_EQ(get_coh(p.all, k).refmatch, -1);
}

TEST_F(CohsetT, ReferenceOutsideThePeaks) {
  // Only the first residue's peak: the reference shifts of the other four atoms are taken
  // by no coherence.
  preamble();
  read("read prot ref reference");
  exppeaks({{atomof(1, "H"), atomof(1, "N")}});
  problem p;
  const std::string out = build(p);
  EXPECT_NE(out.find("    Read information for 2 atoms (out of 42 )\n"
                     "    2 assigned frequencies found\n"
                     "    2 reference frequencies could be related to 2 atoms\n"
                     "    No peaks for: 4 reference frequencies\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(p.all.nrefunrel, 4);
  // Without the mark of a reference list, no reference shift is taken.
  korvadata::refcsl = false;
  problem q;
  const std::string out2 = build(q);
  EXPECT_EQ(out2.find("reference"), std::string::npos) << out2;
  EXPECT_FALSE(q.ref);
  EXPECT_FALSE(get_coh(q.all, 1).reffreq.isset);
}

TEST_F(CohsetT, StereoPairExchanged) {
  preamble("gly", "hca", "HCA");
  read("read prot glyref reference");
  read("read prot gly");
  problem p;
  const std::string out = build(p);
  EXPECT_EQ(out,
            " \n    Sequence: 1 residues\n    1 GLY\n \n"
            "    Read information for 3 atoms (out of 8 )\n    3 assigned frequencies found\n"
            "    3 reference frequencies could be related to 3 atoms\n"
            "    Switch 1 frequencies\n");
  ASSERT_EQ(p.all.ncoh, 3);
  const atom_class::atom& ca = get_coh(p.all, 1);
  const atom_class::atom& ha2 = get_coh(p.all, 2);
  const atom_class::atom& ha3 = get_coh(p.all, 3);
  EXPECT_EQ(ca.name, "CA");
  EXPECT_EQ(ha2.name, "HA2");
  EXPECT_EQ(ha2.twinid, 3);
  EXPECT_EQ(ha2.twinid0, 3);
  EXPECT_EQ(ha2.twin, &ha3);
  EXPECT_EQ(ha3.twin, &ha2);
  EXPECT_EQ(ca.twin, nullptr);
  EXPECT_EQ(ca.hcohs(1), 2);
  EXPECT_EQ(ca.hcohs(2), 3);
  EXPECT_EQ(ha3.heavycoh, 1);
  // Exchanged once: each given shift now fits its own reference.
  EXPECT_EQ(ha2.assfreq.val, 0.80);
  EXPECT_EQ(ha3.assfreq.val, 1.20);
  testsupport::capture again;
  switch_twincoh(p.all);
  EXPECT_EQ(again.stop(), "    Switch 0 frequencies\n");
  EXPECT_EQ(ha2.assfreq.val, 0.80);
}

TEST_F(CohsetT, GivenShiftSources) {
  preamble();
  read("read prot tiny");
  using korvadata::shift;
  using korvadata::dshift;
  const int cb = atomof(1, "CB"), qb = atomof(1, "QB");
  const int hb[] = {atomof(1, "HB1"), atomof(1, "HB2"), atomof(1, "HB3")};
  ASSERT_GT(qb, 0);
  ASSERT_EQ(korvadata::iaq(hb[0]), qb);
  ASSERT_EQ(korvadata::nqa(qb), 3);
  for (int a = 1; a <= na; ++a) shift(a, 1) = noshft;
  struct {
    const char* what;
    std::vector<double> hb;  // shifts of HB1, HB2, HB3
    double qb;               // shift of QB
    int coh;                 // the atom of the peak with CB
    double given;            // its coherence's given shift (999 none)
    int count;               // the count of given shifts
  } cases[] = {
      {"own", {1.1, noshft, noshft}, 1.5, hb[0], 1.1, 1},
      {"methyl pseudo atom", {noshft, 1.2, noshft}, 1.5, hb[0], 1.5, 1},
      {"last member", {1.1, 1.2, 1.3}, noshft, qb, 1.3, 3},
      {"members after the own", {1.1, 1.2, 1.3}, 1.5, qb, 1.5, 1},
      {"none", {noshft, 1.2, 1.3}, noshft, hb[0], noshft, 0},
  };
  for (const auto& k : cases) {
    for (int m = 0; m < 3; ++m) {
      shift(hb[m], 1) = k.hb[m];
      dshift(hb[m], 1) = 0.01 * (m + 1);
    }
    shift(qb, 1) = k.qb;
    dshift(qb, 1) = 0.05;
    exppeaks({{k.coh, cb}});
    problem p;
    const std::string out = build(p);
    ASSERT_EQ(p.all.ncoh, 2);
    const atom_class::atom& c = get_coh(p.all, p.all.cohidx(k.coh));
    EXPECT_EQ(c.assfreq.isset, k.given != noshft) << k.what;
    if (k.given != noshft) EXPECT_EQ(c.assfreq.val, k.given) << k.what;
    EXPECT_EQ(p.shifts, k.count > 0) << k.what;
    const std::string line = std::to_string(k.count) + " assigned frequencies found";
    EXPECT_EQ(out.find(line) != std::string::npos, k.count > 0) << k.what << "\n" << out;
  }
  // The deviation comes with the shift of its source.
  shift(qb, 1) = noshft;
  exppeaks({{qb, cb}});
  problem p;
  build(p);
  EXPECT_DOUBLE_EQ(get_coh(p.all, p.all.cohidx(qb)).assfreq.dev, 0.03);
}

TEST_F(CohsetT, HeavyAtomKeepsThreeHydrogens) {
  preamble();
  const int cb = atomof(1, "CB");
  const int h[] = {atomof(1, "HB1"), atomof(1, "HB2"), atomof(1, "HB3"), atomof(1, "QB")};
  exppeaks({{h[0], cb}, {h[1], cb}, {h[2], cb}, {h[3], cb}});
  problem p;
  build(p);
  ASSERT_EQ(p.all.ncoh, 5);
  const atom_class::atom& c = get_coh(p.all, p.all.cohidx(cb));
  EXPECT_EQ(c.hcohs(1), p.all.cohidx(h[0]));
  EXPECT_EQ(c.hcohs(2), p.all.cohidx(h[1]));
  EXPECT_EQ(c.hcohs(3), p.all.cohidx(h[3]));
  for (int a : h) EXPECT_EQ(get_coh(p.all, p.all.cohidx(a)).heavycoh, p.all.cohidx(cb));
}

TEST_F(CohsetT, EquivalentCoherences) {
  preamble();
  const int hb2 = atomof(1, "HB2"), hb3 = atomof(3, "HB3"), ha = atomof(1, "HA");
  const int ghn = atomof(2, "H"), lhn = atomof(3, "H");
  exppeaks({{hb2, hb3}, {ha, ghn}, {lhn, lhn}});
  problem p;
  build(p, {"ALA,LEU"});
  const auto k = [&p](int a) { return p.all.cohidx(a); };
  EXPECT_TRUE(test_equivcoh(p.all, k(hb2), k(hb3)));   // same spin group, class 3
  EXPECT_FALSE(test_equivcoh(p.all, k(hb2), k(ha)));   // classes 3 and 2
  EXPECT_FALSE(test_equivcoh(p.all, k(ghn), k(lhn)));  // GLY is a spin group of its own
  EXPECT_TRUE(test_equivcoh(p.all, k(hb2), k(hb2)));
  const int list[] = {k(hb2), k(hb3), k(ghn)};
  EXPECT_EQ(get_seqrange(p.all.cohs, list), 2);
  EXPECT_EQ(get_seqrange(p.all.cohs, std::span<const int>()), 0);
}

TEST_F(CohsetT, OperationsOverAll) {
  preamble();
  read("read prot tiny");
  problem p;
  build(p);
  for (int k = 1; k <= p.all.ncoh; ++k) get_coh(p.all, k).hasexppeaks = true;
  get_minmaxfreq(p.all, 4);
  EXPECT_EQ(p.all.fmin(1), 8.2);
  EXPECT_EQ(p.all.fmax(1), 8.2);
  EXPECT_EQ(p.all.fmin(2), 999.0);  // no carbon
  EXPECT_EQ(p.all.fmax(2), -999.0);
  EXPECT_EQ(p.all.fmin(3), 100.0);
  EXPECT_EQ(p.all.fmax(3), 130.0);
  // Selections: the amide protons of residues 1 and 3, then those with a given deviation 0.
  Array<bool> amask{"amask"}, cmask{"cmask"};
  lalo(amask, na, 0);
  amask.fill(false);
  amask(atomof(1, "H")) = amask(atomof(3, "H")) = true;
  translate_selection(p.all, amask, cmask);
  EXPECT_EQ(cmask.size(), 6);
  EXPECT_TRUE(cmask(2));
  EXPECT_TRUE(cmask(6));
  EXPECT_FALSE(cmask(4));
  get_coh(p.all, 6).assfreq.dev = 0.01;
  select_consol(p.all, cmask);
  EXPECT_TRUE(cmask(2));
  EXPECT_FALSE(cmask(6));
  // Copies: the given shifts become fixed ranges of half-width at least the tolerance.
  copy_shiftstofixfreq(p.all);
  EXPECT_EQ(get_coh(p.all, 1).fixfreq.val, 100.0);
  EXPECT_EQ(get_coh(p.all, 1).fixfreq.dev, 0.4);
  EXPECT_FALSE(get_coh(p.all, 1).assfreq.isset);
  check_matchassref(p.all);
  EXPECT_EQ(get_coh(p.all, 1).refmatch, -2);  // no reference shift
  // Population copies once the per-spectrum arrays exist.
  for (int k = 1; k <= p.all.ncoh; ++k) atom_class::init_measfspec(get_coh(p.all, k), 1);
  init_populationc(p.all, 4);
  atom_class::add_freq(get_coh(p.all, 2), 8.25, 1);
  save_allcohsass(p.all, 3);
  EXPECT_EQ(get_coh(p.all, 2).popfreq(3), 8.25);
  EXPECT_EQ(get_coh(p.all, 1).popfreq(3), 999.0);
}

TEST_F(CohsetT, NoAtomInAnyPeak) {
  preamble();
  read("read prot tiny");
  spectradata::del_exppeaks();
  problem p;
  const std::string out = build(p);
  EXPECT_NE(out.find(" \n    Read information for 0 atoms (out of 42 )\n"), std::string::npos);
  EXPECT_EQ(out.substr(out.find("Read information")), "Read information for 0 atoms (out of 42 )\n");
  EXPECT_EQ(p.all.ncoh, 0);
  EXPECT_FALSE(p.shifts);
}

// PDB entry 2K2E with the shifts of BMRB entry 15702, given and as the reference: the
// expected peaks of four standard types, each copied into a peak list of its name.
class Cohset2k2e : public testsupport::libdir {
 protected:
  void TearDown() override {
    spectradata::del_exppeaks();
    korvadata::refcsl = false;
    libdir::TearDown();
  }
};

TEST_F(Cohset2k2e, CountsAgreeWithThePeakLists) {
  using namespace korvadata;
  for (const std::string s :
       {"read pdb " KORVA_SOURCE_DIR "/tests/data/pdb/2k2e.pdb unknown=skip",
        "read bmrb " KORVA_SOURCE_DIR "/tests/data/bmrb/bmr15702.str reference",
        "read bmrb " KORVA_SOURCE_DIR "/tests/data/bmrb/bmr15702.str"}) {
    const std::string out = testsupport::run(s);
    ASSERT_EQ(out.find("ERROR"), std::string::npos) << s << "\n" << out;
  }
  const char* types[] = {"N15HSQC", "HNCO", "HNCACB", "CBCA(CO)NH"};
  bool first = true;
  for (const char* t : types) {
    if (first)
      testsupport::spectrum({t});
    else
      testsupport::spectrum({t, "append"});
    ASSERT_FALSE(haverr()) << t;
    testsupport::spectrum({t, "action=copy", std::string("list=") + t, "shifts=prot"});
    ASSERT_FALSE(haverr()) << t;
    first = false;
  }
  // The atoms of the copied peaks, and those of them that have a shift of their own, of
  // their pseudo atom or of the members.
  std::set<int> atoms;
  for (int r = 1; r <= npeaks; ++r)
    for (int d = 1; d <= ndim(ipkl(r)); ++d)
      if (ipa(d, r) > 0) atoms.insert(ipa(d, r));
  int withshift = 0;
  for (int a : atoms) {
    if (!unkppm(shift(a, 1))) {
      ++withshift;
      continue;
    }
    if (iaq(a) > 0 && !unkppm(shift(iaq(a), 1))) ++withshift;
    for (int k = 1; k <= nqa(a); ++k)
      if (!unkppm(shift(iqa(k, a), 1))) ++withshift;
  }
  ASSERT_GT(withshift, 300);
  problem p;
  msgdata::infos = 3;
  const std::string out = build(p);
  EXPECT_NE(out.find("Read information for " + std::to_string(atoms.size()) + " atoms (out of " +
                     std::to_string(na) + " )"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("    " + std::to_string(withshift) + " assigned frequencies found"),
            std::string::npos)
      << out;
  EXPECT_EQ(p.all.ncoh, static_cast<int>(atoms.size()));
  // Given and reference shifts are the same list, so no stereo pair is exchanged.
  EXPECT_NE(out.find("    Switch 0 frequencies\n"), std::string::npos) << out;
  int pairs = 0;
  for (int k = 1; k <= p.all.ncoh; ++k) pairs += get_coh(p.all, k).twinid > k;
  std::printf("2K2E: %d coherences of %d atoms, %d given shifts, %d stereo pairs\n", p.all.ncoh,
              na, withshift, pairs);
}

}  // namespace
}  // namespace korva
