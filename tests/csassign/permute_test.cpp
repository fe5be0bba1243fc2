// The atom permutation: the choice with reference counts on fixture T's leucine, and the
// scorings that rescore only the coherences the moved expected peaks reach against whole
// scorings (same line, same choice, same state to the last bit), on that leucine and on the
// tyrosines of 2K2E.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <tuple>
#include <vector>

#include "base/asntools.h"
#include "base/msgdata.h"
#include "csafix.h"
#include "csaprob.h"
#include "csassign/assigncs.h"
#include "csassign/fromfreq.h"

namespace korva {
namespace {

using testsupport::asn;

// What a permutation leaves behind: every field it writes or the scorings write, of every
// coherence, expected peak, measured peak and residue.
struct snapshot {
  std::vector<double> cohs, peaks, spectra, residues;
};

snapshot snap(const assigndata_class::assigndata& d) {
  snapshot s;
  for (int i = 1; i <= d.atoms.ncoh; ++i) {
    const atom_class::atom& c = d.atoms.cohs(i);
    for (double v : {c.freq, c.freqsum, double(c.nrfreq), double(c.state), c.assfreq.val,
                     c.assfreq.dev, double(c.assfreq.isset), c.score, c.freqscore, c.peakscore,
                     double(c.nass), double(c.ndegen), double(c.nrupdates)})
      s.cohs.push_back(v);
    if (c.specfreq.allocated())
      for (int k = c.specfreq.lbound(); k <= c.specfreq.ubound(); ++k) s.cohs.push_back(c.specfreq(k));
  }
  for (int e = 1; e <= d.exppeaks.nexp; ++e) {
    const exppeak_class::exppeak& x = d.exppeaks.exppeaks(e);
    for (double v : {double(x.asspeak), double(x.asspos), double(x.state), x.score2, x.score})
      s.peaks.push_back(v);
    if (x.dimscore.allocated())
      for (int k = 1; k <= x.dimscore.size(); ++k) s.peaks.push_back(x.dimscore(k));
  }
  for (int sp = 1; sp <= d.spectra.nspec; ++sp) {
    const spec_class::spec& m = d.spectra.spectra(sp);
    for (int k = 1; k <= m.npeaks; ++k) {
      s.spectra.push_back(m.nassexp(k));
      const peaklist_class::idview on = peaklist_class::get_list_pointer(m.assexp(k));
      for (int j = 1; j <= on.size(); ++j) s.spectra.push_back(on(j));
    }
  }
  const sequence_class::sequence& q = d.sequence;
  for (int r = 1; r <= q.nres; ++r)
    for (double v : {q.score(r), q.score3(r), q.avgscore(r), q.varscore(r)}) s.residues.push_back(v);
  for (int k = 1; k <= d.scoreparts.size(); ++k) s.residues.push_back(d.scoreparts(k));
  return s;
}

// Equal to the last bit; the first difference of each group is named.
void expectsame(const snapshot& a, const snapshot& b) {
  const auto group = [](const char* what, const std::vector<double>& x, const std::vector<double>& y) {
    ASSERT_EQ(x.size(), y.size()) << what;
    for (std::size_t k = 0; k < x.size(); ++k)
      if (x[k] != y[k]) {
        ADD_FAILURE() << what << " entry " << k << ": " << x[k] << " against " << y[k];
        return;
      }
  };
  group("coherences", a.cohs, b.cohs);
  group("expected peaks", a.peaks, b.peaks);
  group("measured peaks", a.spectra, b.spectra);
  group("residues", a.residues, b.residues);
}

// The permutation with what it printed.
std::string permute(int restype, const std::string& names, bool whole) {
  assign_class::assign a;
  assign_class::init_assign(a, assigncs::data);
  Array<std::string> w{"w"};
  string_class::split(names, ',', w, 5);
  msgdata::erflag = false;
  testsupport::capture c;
  assign_class::permute_atoms(a, restype, w, 1, whole);
  const std::string out = c.stop();
  assign_class::del_assign(a);
  return out;
}

int cohof(const assigndata_class::assigndata& d, int r, const std::string& name) {
  for (int c = d.sequence.firstcoh(r); c <= d.sequence.lastcoh(r); ++c)
    if (d.atoms.cohs(c).name == name) return c;
  return 0;
}

// Tiny's LEU 3 with the peaks of hcl (HA-CA at 4.30, 55.0; HG-CG at 1.60, 27.0), the
// reference of leuref and the given shifts of leu, which pair them the other way round;
// freqassign places the two expected peaks on those given shifts. The shift statistics of the
// four atoms are set to the reference values (H spread 0.1, C spread 1.0), so the frequency
// score prefers the exchange of the two pairs. The HB2-CB peak is put on the HG-CG peak.
class PermuteT : public testsupport::csacmd {
 protected:
  void leuproblem() {
    refproblem("hcl", "HCA", "leuref", "leu");
    if (HasFatalFailure()) return;
    assigndata_class::assigndata& d = assigncs::data;
    for (const auto& [name, val, dev] : {std::tuple{"HA", 4.3, 0.1}, std::tuple{"CA", 55.0, 1.0},
                                          std::tuple{"HG", 1.6, 0.1}, std::tuple{"CG", 27.0, 1.0}}) {
      const int c = cohof(d, 3, name);
      ASSERT_NE(c, 0) << name;
      value_class::init_value(d.atoms.cohs(c).expfreq, val, dev);
      d.atoms.cohs(c).fixfreq.isset = false;
    }
    asn({"freqassign"});
    ASSERT_EQ(assigncs::cmd.callstatus, 3);
    ASSERT_DOUBLE_EQ(d.atoms.cohs(cohof(d, 3, "CA")).freq, 27.0);
    // The HB2-CB peak shares the measured peak of HG-CG, so that the permutation changes the
    // count of an occupied measured peak.
    std::vector<int> target(static_cast<std::size_t>(d.exppeaks.nexp) + 1, 0);
    int stacked = 0;
    for (int e = 1; e <= d.exppeaks.nexp; ++e) {
      const exppeak_class::exppeak& x = d.exppeaks.exppeaks(e);
      target[static_cast<std::size_t>(e)] = x.asspeak;
      if (x.ndim == 2 && x.cohs(1) == cohof(d, 3, "HB2") && x.cohs(2) == cohof(d, 3, "CB")) stacked = e;
    }
    ASSERT_NE(stacked, 0);
    target[static_cast<std::size_t>(stacked)] = 1;
    testsupport::assignall(d, target);
    ASSERT_EQ(d.spectra.spectra(1).nassexp(1), 2);
  }
};

// Two orders of the rows CA (with HA) and CG (with HG): the identity matches none of the four
// reference shifts, the exchange all four; both place the two expected peaks. The tracked
// scorings and the whole ones print the same line and leave the same state.
TEST_F(PermuteT, ExchangeWithReferenceCountsAsTheWholeScoringsGive) {
  std::string out[2];
  snapshot state[2];
  for (int whole = 0; whole <= 1; ++whole) {
    if (whole == 1) {
      TearDown();
      SetUp();
    }
    leuproblem();
    if (HasFatalFailure()) return;
    assigndata_class::assigndata& d = assigncs::data;
    out[whole] = permute(d.sequence.restype(3), "CA,CG", whole == 1);
    EXPECT_FALSE(haverr()) << out[whole];
    state[whole] = snap(d);
    const struct {
      const char* name;
      double freq;
    } after[] = {{"HA", 4.3}, {"CA", 55.0}, {"HG", 1.6}, {"CG", 27.0}};
    for (const auto& x : after) {
      const atom_class::atom& c = d.atoms.cohs(cohof(d, 3, x.name));
      EXPECT_TRUE(c.assfreq.isset) << x.name;
      EXPECT_DOUBLE_EQ(c.assfreq.val, x.freq) << x.name;
      EXPECT_DOUBLE_EQ(c.freq, x.freq) << x.name;
    }
  }
  EXPECT_NE(out[0].find("    LEU 3 permute 0 -> 4 2.000 -> 2.000\n"), std::string::npos) << out[0];
  EXPECT_EQ(out[0], out[1]);
  expectsame(state[0], state[1]);
}

// 2K2E, every expected peak on its copied peak, the CA and CB frequencies of the first
// tyrosine exchanged; then H, CA, CB and C permuted on the three tyrosines, tracked and whole.
// The measured lists carry neighbours and shared peaks, so the tracked scorings meet moved
// peaks on occupied measured peaks.
class Permute2k2e : public testsupport::csa2k2e {};

TEST_F(Permute2k2e, TrackedScoringsChooseAsTheWholeOnes) {
  std::string out[2];
  snapshot state[2];
  int tyr = 0;
  for (int whole = 0; whole <= 1; ++whole) {
    if (whole == 1) {
      TearDown();
      SetUp();
      if (HasFatalFailure()) return;
    }
    std::string why;
    ASSERT_TRUE(testsupport::load2k2e(why)) << why;
    assigndata_class::assigndata& d = assigncs::data;
    testsupport::assignall(d, testsupport::copiedassignment(d));
    tyr = 0;
    for (int r = 1; r <= d.sequence.nres && tyr == 0; ++r)
      if (d.sequence.resname(r) == "TYR") tyr = r;
    ASSERT_NE(tyr, 0);
    const int ca = cohof(d, tyr, "CA"), cb = cohof(d, tyr, "CB");
    ASSERT_TRUE(ca != 0 && cb != 0);
    const double fca = d.atoms.cohs(ca).freq, fcb = d.atoms.cohs(cb).freq;
    ASSERT_TRUE(fca != 999.0 && fcb != 999.0);
    {
      Array2<int> cohtab{"cohtab"};
      Array2<double> freqtab{"freqtab"};
      Array<int> perm{"perm"};
      ialo2(cohtab, 2, 3, 0, 0);
      ralo2(freqtab, 2, 3, 0, 0);
      ialo(perm, 2, 0);
      cohtab.fill(0);
      freqtab.fill(0.0);
      cohtab(1, 1) = ca;
      cohtab(2, 1) = cb;
      freqtab(1, 1) = fca;
      freqtab(2, 1) = fcb;
      perm(1) = 2;
      perm(2) = 1;
      assign_class::assign a;
      assign_class::init_assign(a, d);
      assign_class::set_permutation(a, cohtab, freqtab, perm);
      assign_class::del_assign(a);
    }
    ASSERT_DOUBLE_EQ(d.atoms.cohs(ca).assfreq.val, fcb);
    out[whole] = permute(d.sequence.restype(tyr), "H,CA,CB,C", whole == 1);
    state[whole] = snap(d);
    // The exchange is undone (to the means of the peaks found around the exchanged ones).
    EXPECT_NEAR(d.atoms.cohs(ca).assfreq.val, fca, d.atoms.cohs(ca).tol);
    EXPECT_NEAR(d.atoms.cohs(cb).assfreq.val, fcb, d.atoms.cohs(cb).tol);
  }
  EXPECT_NE(out[0].find("    TYR " + std::to_string(tyr) + " permute "), std::string::npos) << out[0];
  EXPECT_EQ(out[0], out[1]);
  expectsame(state[0], state[1]);
}

}  // namespace
}  // namespace korva
