// The spectrum store: fresh paths, the releases of spectrum types and expected peaks, and the
// mask of the atoms that expected peaks observe.
#include "core/spectradata.h"

#include <gtest/gtest.h>

#include "core/korvadata_molecule.h"

namespace korva {
namespace {

using namespace spectradata;
namespace pl = peaklist_class;

class SpectraData : public testing::Test {
 protected:
  void SetUp() override { clear(); }
  void TearDown() override { clear(); }
  static void clear() {
    for (int k = 1; k <= spec.size(); ++k) del_spec(k);
    spec = Array<spectype>("spec");
    nspec = 0;
    del_exppeakdata();
    korvadata::na = 0;
  }
  // Expected peak i of list 1 over the given atoms.
  static void peak(int i, std::initializer_list<int> atoms) {
    alo(expik, i, 0);
    expikrec& e = expik(i);
    int d = 0;
    for (int a : atoms) e.atom[d++] = a;
    e.ndim = d;
    e.list = 1;
    nexp = i;
  }
};

TEST_F(SpectraData, NewPathIsFreshAndKeepsWeightAndDistance) {
  specpath p;
  EXPECT_EQ(p.weight, 0.0);
  EXPECT_EQ(p.maxdist, 6.0);
  p.weight = 0.5;
  p.maxdist = 4.0;
  new_path(p, 3, 2);
  // A used path made fresh again loses its successors, marks and dimensions.
  pl::add_peak(p.next(1), 2);
  p.paren(1, 2) = 1;
  p.dimpos(1) = 3;
  p.noefrom = 1;
  p.noeto = 2;
  p.atype(1) = "H*";
  new_path(p, 4, 3);
  EXPECT_EQ(p.npa, 4);
  EXPECT_EQ(p.weight, 0.5);
  EXPECT_EQ(p.maxdist, 4.0);
  EXPECT_EQ(p.noefrom, 0);
  EXPECT_EQ(p.noeto, 0);
  ASSERT_EQ(p.atype.size(), 4);
  ASSERT_EQ(p.next.size(), 4);
  ASSERT_EQ(p.dimpos.size(), 3);
  ASSERT_EQ(p.paren.extent(1), 2);
  ASSERT_EQ(p.paren.extent(2), 4);
  for (int j = 1; j <= 4; ++j) {
    EXPECT_EQ(p.atype(j), "");
    EXPECT_EQ(pl::get_size2(p.next(j)), 0);
    EXPECT_EQ(p.paren(1, j), 0);
    EXPECT_EQ(p.paren(2, j), 0);
  }
  for (int d = 1; d <= 3; ++d) EXPECT_EQ(p.dimpos(d), 0);

  del_path(p);
  EXPECT_EQ(p.npa, 0);
  EXPECT_FALSE(p.next.allocated());
}

TEST_F(SpectraData, DelSpecFreesPathsOnly) {
  alo(spec, 2, 0);
  nspec = 2;
  for (int k = 1; k <= 2; ++k) {
    spec(k).name = k == 1 ? "NOESY" : "HSQC";
    spec(k).npath = 1;
    alo(spec(k).path, 1, 0);
    new_path(spec(k).path(1), 2, 2);
  }
  del_spec(1);
  EXPECT_EQ(spec(1).npath, 0);
  EXPECT_FALSE(spec(1).path.allocated());
  EXPECT_EQ(spec(1).name, "NOESY");
  EXPECT_EQ(spec(2).path(1).npa, 2);
}

TEST_F(SpectraData, ExpectedPeakResets) {
  korvadata::na = 3;
  ralo(pobs, 3, 0);
  lalo(qasel, 3, 0);
  peak(1, {1, 2});
  alo(explists, 1, 0);
  explists(1).last = 1;
  nplists = 1;
  alo(spec, 1, 0);
  nspec = 1;

  del_exppeaks();  // a fresh make: the per-atom data stays
  EXPECT_EQ(nexp, 0);
  EXPECT_EQ(nplists, 0);
  EXPECT_FALSE(expik.allocated());
  EXPECT_FALSE(explists.allocated());
  EXPECT_TRUE(pobs.allocated());

  peak(1, {3, 1});
  del_exppeakdata();  // the reset: everything of the expected peaks, not the spectrum types
  EXPECT_EQ(nexp, 0);
  EXPECT_FALSE(pobs.allocated());
  EXPECT_FALSE(qasel.allocated());
  EXPECT_FALSE(expik.allocated());
  EXPECT_EQ(nspec, 1);

  alo(noes, 3, 0);
  pl::add_peak(noes(2), 3);
  del_noes();
  EXPECT_FALSE(noes.allocated());
}

TEST_F(SpectraData, CohListMarksObservedAtoms) {
  korvadata::na = 6;
  Array<bool> mask("mask");
  make_cohlist(mask);
  ASSERT_EQ(mask.size(), 6);
  for (int a = 1; a <= 6; ++a) EXPECT_FALSE(mask(a));

  peak(1, {2, 5});
  peak(2, {5, 1, 3});
  expik(1).atom[2] = 6;  // beyond the peak's dimensions: not observed
  peak(3, {4, 4});
  nexp = 2;  // only the peaks in use count
  make_cohlist(mask);
  const bool want[] = {true, true, true, false, true, false};
  for (int a = 1; a <= 6; ++a) EXPECT_EQ(mask(a), want[a - 1]) << a;
}

}  // namespace
}  // namespace korva
