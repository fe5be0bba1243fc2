// The coherence of the chemical-shift assignment: its value records, the bookkeeping of the
// assigned peak frequencies, the frequency window, the expected-peak cursor and the
// comparisons with the reference and the stereo partner.
#include "csassign/coherence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/capture.h"
#include "base/msg.h"
#include "base/msgdata.h"
#include "csassign/asntools.h"

namespace korva {
namespace {

using namespace atom_class;

// A hydrogen coherence with statistics (8.2, 0.3) and nspec spectra.
atom made(int id, const char* name, double tol, int nspec = 2) {
  atom c;
  Array<double> st{"st"};
  ralo(st, 2, 0);
  st(1) = 8.2;
  st(2) = 0.3;
  init_atom(c, id, 10 + id, 1, name, "GLY", 1, 2, "12", st, 0, 2);
  c.tol = tol;
  init_measfspec(c, nspec);
  return c;
}

TEST(Value, Operations) {
  value_class::value a, b;
  EXPECT_EQ(a.val, 999.0);
  EXPECT_FALSE(value_class::isset(a));
  value_class::init_value(a, 1.0, 0.1);
  value_class::set_val(b, 2.0);
  EXPECT_EQ(b.dev, 999.0);
  EXPECT_TRUE(b.isset);
  value_class::switch_(a, b);
  EXPECT_EQ(a.val, 2.0);
  EXPECT_EQ(a.dev, 999.0);
  EXPECT_EQ(b.val, 1.0);
  EXPECT_EQ(b.dev, 0.1);
  value_class::init_novalue(b);
  EXPECT_FALSE(b.isset);
  EXPECT_EQ(b.val, 1.0);
  value_class::reset(b);
  EXPECT_EQ(b.dev, 999.0);
  // The deviates: the same seed gives the same draws; a deviation 0 gives the value.
  value_class::init_value(a, 5.0, 0.0);
  EXPECT_EQ(value_class::get_randvaldev(a), 5.0);
  EXPECT_EQ(value_class::get_randdev(a), 0.0);
  value_class::set_dev(a, 2.0);
  math_class::set_randseed(7);
  const double d1 = value_class::get_randdev(a);
  math_class::set_randseed(7);
  EXPECT_EQ(value_class::get_randdev(a), d1);
  EXPECT_GE(d1, 0.0);
}

TEST(Coherence, Constructor) {
  atom c = made(3, "HA", 0.03);
  EXPECT_EQ(c.element, 1);
  EXPECT_EQ(c.elemkind, 1);
  EXPECT_EQ(c.bbclass, 0);
  EXPECT_EQ(c.state, 2);
  EXPECT_EQ(c.expfreq.val, 8.2);
  EXPECT_TRUE(c.expfreq.isset);
  EXPECT_FALSE(c.fixfreq.isset);
  EXPECT_EQ(c.hcohs.size(), 3);
  EXPECT_EQ(c.groupshare.size(), 2);
  EXPECT_EQ(c.scorevar, static_cast<double>(0.2f));
  EXPECT_EQ(c.stability, 1.0);
  std::string t;
  get_atomname(c, t);
  EXPECT_EQ(t, " HA(GLY 12)");
  // Elements: carbon, an element beyond the table, a pseudo atom.
  Array<double> st{"st"};
  ralo(st, 2, 0);
  struct {
    int iael, element, kind;
  } el[] = {{6, 6, 2}, {7, 7, 3}, {15, 15, 4}, {8, 8, 0}, {16, 16, 0}, {0, 1, 1}};
  for (const auto& e : el) {
    atom x;
    init_atom(x, 1, 1, e.iael, "CB", "ALA", 1, 1, "1", st, 1, 1);
    EXPECT_EQ(x.element, e.element) << e.iael;
    EXPECT_EQ(x.elemkind, e.kind) << e.iael;
  }
}

TEST(Coherence, AddAndRemoveFrequencies) {
  atom c = made(1, "H", 0.03);
  const int r0 = c.nrresets;
  add_freq(c, 1.0, 1);
  add_freq(c, 3.0, 2);
  EXPECT_EQ(c.freq, 2.0);
  EXPECT_EQ(c.specfreq(1), 1.0);
  EXPECT_EQ(c.specfreq(2), 3.0);
  EXPECT_EQ(c.state, 1);
  EXPECT_EQ(get_measfreq1(c, 2), 3.0);
  rem_freq(c, 3.0, 2);
  EXPECT_EQ(c.freq, 1.0);
  EXPECT_EQ(c.specfreq(2), 999.0);
  EXPECT_EQ(c.specsum(2), 0.0);
  EXPECT_EQ(get_measfreq1(c, 2), 1.0);  // the overall frequency where the spectrum has none
  rem_freq(c, 1.0, 1);
  EXPECT_EQ(c.freq, 999.0);
  EXPECT_EQ(c.specfreq(1), 999.0);
  EXPECT_EQ(c.nrfreq, 0);
  EXPECT_EQ(c.state, 2);
  EXPECT_EQ(c.nrresets, r0 + 1);
  add_freq(c, 1.0, 1);
  add_freq(c, 1.2, 1);
  EXPECT_DOUBLE_EQ(c.specfreq(1), 1.1);
  double f = 0, t = 0;
  get_measfreq2(c, 1, 0.02, 0.05, f, t);
  EXPECT_DOUBLE_EQ(f, 1.1);
  EXPECT_EQ(t, 0.02);
  get_measfreq2(c, 2, 0.02, 0.05, f, t);
  EXPECT_DOUBLE_EQ(f, 1.1);
  EXPECT_EQ(t, 0.05);
  reset_measfreq(c);
  get_measfreq2(c, 2, 0.02, 0.05, f, t);
  EXPECT_EQ(f, 999.0);
  EXPECT_EQ(t, 0.0);
}

TEST(Coherence, FrequencyWindowClampedByFixedRange) {
  struct {
    double specfreq;  // with tol 0.1 the window before the clamp is specfreq -+ 0.1
    double lo, hi;
  } cases[] = {{7.6, 7.9, 7.93}, {8.15, 8.07, 8.1}, {8.0, 7.9, 8.1}};
  for (const auto& k : cases) {
    atom c = made(1, "H", 0.03);
    value_class::init_value(c.fixfreq, 8.0, 0.1);
    add_freq(c, k.specfreq, 1);
    double lo = 0, hi = 0;
    get_freqrange(c, 1, 0.1, 0.03, lo, hi);
    EXPECT_NEAR(lo, k.lo, 1e-12) << k.specfreq;
    EXPECT_NEAR(hi, k.hi, 1e-12) << k.specfreq;
  }
  // Not assigned: the fixed range itself, or, without it, the statistics widened by at
  // least three spreads; assigned as the argument says.
  atom c = made(1, "H", 0.03);
  double lo = 0, hi = 0;
  get_freqrange(c, 1, 0.1, 0.03, lo, hi);
  EXPECT_LE(lo, 8.2 - 0.9 + 1e-12);
  EXPECT_GE(hi, 8.2 + 0.9 - 1e-12);
  EXPECT_NEAR(8.2 - lo, hi - 8.2, 1e-12);
  value_class::init_value(c.fixfreq, 8.0, 0.1);
  get_freqrange(c, 1, 0.1, 0.03, lo, hi);
  EXPECT_DOUBLE_EQ(lo, 7.9);
  EXPECT_DOUBLE_EQ(hi, 8.1);
  c.freq = 8.05;
  const bool yes = true;
  get_freqrange(c, 1, 0.1, 0.03, lo, hi, &yes);  // no frequency in spectrum 1: freq -+ acc
  EXPECT_DOUBLE_EQ(lo, 8.02);
  EXPECT_DOUBLE_EQ(hi, 8.08);
}

TEST(Coherence, ContradictingFrequencies) {
  struct {
    bool assigned;
    double f;
    bool error;
  } cases[] = {{true, 1.5, true}, {true, 1.4999, false}, {true, 0.5, true}, {false, 9.0, false}};
  for (const auto& k : cases) {
    atom c = made(1, "H", 0.25);
    if (k.assigned) add_freq(c, 1.0, 1);
    msgdata::erflag = false;
    testsupport::capture cap;
    check_freq(c, k.f);
    const std::string out = cap.stop();
    EXPECT_EQ(haverr(), k.error) << k.f;
    EXPECT_EQ(out.find("Contradicting peak assignments") != std::string::npos, k.error);
    EXPECT_EQ(c.freq, k.assigned ? 1.0 : 999.0);
  }
  msgdata::erflag = false;
}

TEST(Coherence, ShiftCopies) {
  atom c = made(1, "H", 0.4);
  set_assfreq(c, 7.5, 0.01);
  copy_shifttoexpfreq(c);
  EXPECT_EQ(c.expfreq.val, 7.5);
  EXPECT_DOUBLE_EQ(c.expfreq.dev, 0.1);
  EXPECT_FALSE(c.assfreq.isset);
  EXPECT_EQ(c.assfreq.val, 999.0);
  set_assfreq(c, 7.5, 0.01);
  copy_shifttofixfreq(c);
  EXPECT_EQ(c.fixfreq.val, 7.5);
  EXPECT_EQ(c.fixfreq.dev, 0.4);
  EXPECT_FALSE(c.assfreq.isset);
  EXPECT_EQ(&get_expfreq(c), &c.fixfreq);
  copy_shifttofixfreq(c);  // nothing given: the fixed range stays
  EXPECT_EQ(c.fixfreq.val, 7.5);
  set_reffreq(c, 8.5);
  EXPECT_EQ(c.reffreq.dev, 0.4);
  copy_shifttoassfreq(c);
  EXPECT_EQ(c.assfreq.val, 8.5);
  EXPECT_TRUE(c.assfreq.isset);
  value_class::reset(c.reffreq);
  copy_shifttoassfreq(c);
  EXPECT_FALSE(c.assfreq.isset);
}

TEST(Coherence, ExpectedPeakCursor) {
  atom c = made(1, "H", 0.03);
  int e = -1;
  get_nextpeak(c, e);
  EXPECT_EQ(e, 0);
  for (int id : {4, 9, 2}) add_exppeak(c, id);
  EXPECT_EQ(c.nrexppeaks, 3);
  EXPECT_TRUE(c.hasexppeaks);
  get_nextpeak(c, e);  // the cursor stands on the last one added
  EXPECT_EQ(e, 0);
  start_peakit(c);
  std::vector<int> got;
  for (int k = 0; k < 5; ++k) {
    get_nextpeak(c, e);
    got.push_back(e);
  }
  EXPECT_EQ(got, (std::vector<int>{4, 9, 2, 0, 4}));
  get_nextpeak(c, e, true);
  EXPECT_EQ(e, 4);
  // A copy has the same ids and a cursor of its own.
  atom d;
  d.exppeaks = c.exppeaks;
  d.nrexppeaks = 3;
  get_nextpeak(d, e);
  EXPECT_EQ(e, 4);
  get_nextpeak(d, e);
  EXPECT_EQ(e, 9);
  get_nextpeak(c, e);
  EXPECT_EQ(e, 9);
  del_coh(c);
  get_nextpeak(c, e);
  EXPECT_EQ(e, 0);
}

TEST(Coherence, ReferenceAndPartner) {
  // match_freqass on a pair c, t (tolerance 0.03) with references and given shifts.
  struct {
    double cref, tref;  // 999 = none
    double cgiven, tgiven;
    bool c, t;  // match_freqass of c and of t
  } cases[] = {
      {1.20, 0.80, 0.80, 1.20, true, true},   // crosswise: each fits the other's reference
      {1.20, 0.80, 1.20, 0.80, true, true},   // each its own
      {1.20, 0.80, 0.80, 0.80, false, true},  // t fits its own and not c's: c does not count
      {1.20, 999.0, 1.21, 999.0, true, false},
      {999.0, 999.0, 1.0, 1.0, false, false},
  };
  for (const auto& k : cases) {
    atom c = made(1, "HA2", 0.03), t = made(2, "HA3", 0.03);
    c.twin = &t;
    c.twinid = 2;
    t.twin = &c;
    t.twinid = 1;
    if (k.cref != 999.0) set_reffreq(c, k.cref);
    if (k.tref != 999.0) set_reffreq(t, k.tref);
    set_assfreq(c, k.cgiven, 0.0);
    set_assfreq(t, k.tgiven, 0.0);
    EXPECT_EQ(match_freqass(c), k.c) << k.cref << " " << k.cgiven << " " << k.tgiven;
    EXPECT_EQ(match_freqass(t), k.t) << k.cref << " " << k.cgiven << " " << k.tgiven;
  }
  // A given shift at tol + eps5 from the reference still agrees, a little further not.
  atom c = made(1, "H", 0.25);
  set_assfreq(c, 0.0, 0.0);
  set_reffreq(c, 0.25 + 9.999999747378752e-06);
  EXPECT_TRUE(match_freqass(c));
  set_reffreq(c, 0.25 + 2e-05);
  EXPECT_FALSE(match_freqass(c));
  // By frequency the tolerance itself is inclusive.
  atom x = made(1, "H", 0.25), y = made(2, "H", 0.25);
  add_freq(x, 1.0, 1);
  set_reffreq(x, 1.25);
  EXPECT_TRUE(match_freqc(x));
  bool ok = false;
  int tw = -1;
  match_givetwin(x, ok, tw);
  EXPECT_TRUE(ok);
  EXPECT_EQ(tw, 0);
  // Through the partner's reference when the partner does not fit its own.
  set_reffreq(x, 3.0);
  x.twin = &y;
  x.twinid = 2;
  set_reffreq(y, 1.1);
  add_freq(y, 2.0, 1);
  EXPECT_TRUE(match_freqc(x));
  match_givetwin(x, ok, tw);
  EXPECT_TRUE(ok);
  EXPECT_EQ(tw, 2);
  add_freq(y, 0.2, 1);  // y at 1.1 fits its own reference now
  EXPECT_FALSE(match_freqc(x));
  EXPECT_TRUE(match_freqcc(x, x));
  EXPECT_TRUE(twin_cohs(x, y));
  EXPECT_TRUE(twin_cohs(x, x));
  EXPECT_FALSE(twin_cohs(y, x));
  EXPECT_TRUE(match_type(made(1, "HD21", 0.1), "D2"));
  EXPECT_TRUE(match_name(made(1, "HD21", 0.1), "HD21 "));
  EXPECT_FALSE(match_name(made(1, "HD21", 0.1), "HD2"));
}

TEST(Coherence, StereoExchangeTest) {
  struct {
    double cgiven, cref, tgiven, tref;
    bool want;
  } cases[] = {
      {1.20, 0.80, 0.80, 1.20, true},
      {1.20, 999.0, 0.80, 1.20, true},              // c without a reference
      {1.20, 1.20, 0.80, 1.20, false},              // c fits its own
      {1.20, 0.80, 1.20, 1.20, false},              // t fits its own
      {1.20 + 0.03 + 0.00009, 0.80, 0.80, 1.20, true},  // within tol + eps4
      {1.20 + 0.03 + 0.00011, 0.80, 0.80, 1.20, false},
  };
  for (const auto& k : cases) {
    atom c = made(1, "HA2", 0.03), t = made(2, "HA3", 0.03);
    c.twin = &t;
    set_assfreq(c, k.cgiven, 0.0);
    set_assfreq(t, k.tgiven, 0.0);
    if (k.cref != 999.0) set_reffreq(c, k.cref);
    if (k.tref != 999.0) set_reffreq(t, k.tref);
    EXPECT_EQ(switch_assfreq(c), k.want) << k.cgiven << " " << k.cref << " " << k.tgiven;
  }
  atom c = made(1, "HA2", 0.03);
  set_assfreq(c, 1.2, 0.0);
  EXPECT_FALSE(switch_assfreq(c));  // no partner
}

}  // namespace
}  // namespace korva
