// The dynamic steric pairs of ubiquitin (model 1 of 1D3Z with the standard library) against
// a plain loop over every pair of steric positions by the rules of the list: as sets, entry
// by entry in the loop's order with the table's lower limits, in the model, in random and in
// extended conformations, with a wide and a narrow residue window, with one atom thrown far
// off, and with pairs exactly at the cut-off on an axis and in distance (listed, as no test
// exceeds it); and the quick way of making the list against the plain one at every rebuild
// of a run of dynamics at high temperature and in cooling.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "ubqmol.h"
#include "../support/capture.h"
#include "base/msg.h"
#include "calc/fcn.h"
#include "calc/md.h"
#include "calc/setlvw.h"
#include "calc/vdwatm.h"
#include "core/korvadata.h"
#include "lang/params.h"
#include "molecule/gener.h"
#include "num/sort.h"

namespace korva {
namespace {

using namespace korvadata;

bool placed(int a) { return std::fabs(coo(1, a)) < undefmin; }

// a in steric position order, b in position order among the later residues of the window;
// both placed, within vdwcut on each axis and in distance, blocks two or more apart.
std::vector<std::pair<int, int>> reference() {
  std::vector<std::pair<int, int>> v;
  const double c = vdwcut;
  for (int p = 1; p < ifirav(nr); ++p) {
    const int a = iavdw(p), r = iar(a);
    if (!placed(a)) continue;
    for (int q = ifirav(r + 1); q < ifirav(std::min(r + irvdw, nr) + 1); ++q) {
      const int b = iavdw(q);
      if (!placed(b)) continue;
      const double dx = coo(1, b) - coo(1, a), dy = coo(2, b) - coo(2, a),
                   dz = coo(3, b) - coo(3, a);
      if (std::fabs(dx) > c || std::fabs(dy) > c || std::fabs(dz) > c) continue;
      if (std::abs(iarb(a) - iarb(b)) < 2 || dx * dx + dy * dy + dz * dz > c * c) continue;
      v.emplace_back(a, b);
    }
  }
  return v;
}

// The entries nvdws+1..nvdw by earlier and then later position, the order of the plain loop
// (the list itself is a set: its order is free).
std::vector<int> byposition() {
  std::vector<int> k;
  for (int i = nvdws + 1; i <= nvdw; ++i) k.push_back(i);
  std::sort(k.begin(), k.end(), [](int i, int j) {
    return std::pair{javdw(ia1(i)), javdw(ia2(i))} < std::pair{javdw(ia1(j)), javdw(ia2(j))};
  });
  return k;
}

TEST(Setlvw, SameEntriesAsThePlainLoop) {
  ASSERT_TRUE(testsupport::ubqmol());
  korvadata::level = 1000;
  wvdw = 2.0;
  inifcn(1);
  ASSERT_GT(navdw, 1000);
  const Array<double> model = dval;
  enum { folded, randomised, extended } const shapes[] = {folded, randomised, extended};
  struct {
    int window;
    bool faroff;  // one steric atom moved 1e7 A away
    bool tie;     // steric atoms at exactly the cut-off from one at the origin
  } const cases[] = {{1000, false, false}, {2, false, false}, {1000, true, false},
                     {1000, false, true}};
  int seed = -7;
  for (auto shape : shapes)
    for (const auto& c : cases) {
      SCOPED_TRACE("shape " + std::to_string(shape) + " window " + std::to_string(c.window) +
                   (c.faroff ? " far off" : "") + (c.tie ? " at the cut-off" : ""));
      for (int d = 1; d <= ndfree; ++d)
        dval(d) = shape == folded     ? model(d)
                  : shape == extended ? 3.141592653589793
                                      : 6.283185307179586 * ran1(seed) - 3.141592653589793;
      gener();
      if (c.faroff) coo(2, iavdw(navdw / 2)) += 1e7;
      // Atoms of residues far apart, each at exactly vdwcut from the first: on the x axis, on
      // the y axis, and at (0.6, 0.8, 0) times it (0.36 + 0.64 = 1 up to rounding only).
      const int at[4] = {iavdw(navdw / 5), iavdw(2 * navdw / 5), iavdw(3 * navdw / 5),
                         iavdw(4 * navdw / 5)};
      const double tie[4][3] = {
          {0, 0, 0}, {vdwcut, 0, 0}, {0, vdwcut, 0}, {0.6 * vdwcut, 0.8 * vdwcut, 0}};
      for (int t = 0; t < 4 && c.tie; ++t)
        for (int j = 0; j < 3; ++j) coo(j + 1, at[t]) = tie[t][j];
      irvdw = c.window;
      setlvw();
      const auto want = reference();
      ASSERT_GT(want.size(), c.window > 2 ? 2000u : 200u);
      if (c.tie) {
        ASSERT_NE(std::find(want.begin(), want.end(), std::pair{at[0], at[1]}), want.end());
        ASSERT_NE(std::find(want.begin(), want.end(), std::pair{at[0], at[2]}), want.end());
      }
      ASSERT_EQ(nvdw - nvdws, static_cast<int>(want.size()));
      const std::vector<int> order = byposition();
      for (std::size_t i = 0; i < order.size(); ++i) {
        const int k = order[i];
        ASSERT_EQ(ia1(k), want[i].first) << "entry " << k;
        ASSERT_EQ(ia2(k), want[i].second) << "entry " << k;
        const double b = vdwlol(javdw(ia1(k)), javdw(ia2(k)));
        ASSERT_EQ(bound(k), b) << "entry " << k;
        ASSERT_EQ(bound2(k), b * b) << "entry " << k;
      }
    }
}

void md(const std::string& args) {
  Array<std::string> w("words");
  salo(w, 50, 0);
  int n = 0;
  split(args, w, n, 50);
  msgdata::erflag = false;
  paramdata::prefix.clear();
  testsupport::capture out;
  moldyn(w, n, "3.97");
  out.stop();
  ASSERT_FALSE(haverr()) << args;
}

TEST(Setlvw, QuickListIsThePlainOneAtEveryRebuildOfADynamicsRun) {
  ASSERT_TRUE(testsupport::ubqmol());
  korvadata::level = 1000;
  wvdw = 0.1;
  lvwset(lvwmode::check);
  md("steps=150 temperature=4 tau=20 accuracy=0.005 dt=0.02");
  wvdw = 2.0;
  md("steps=100 temperature=2*(1-s) continue");
  long long compared = 0, differed = 0;
  lvwstat(compared, differed);
  lvwset(lvwmode::quick);
  EXPECT_GT(compared, 100);
  EXPECT_EQ(differed, 0);
}

// The evaluation right after a rebuild keeps the coordinates the rebuild generated only when
// generating them again would give the same bits: the coordinates fcn works with are those
// of generating twice from the same angles (the rebuild's, then its own), also for an
// orientation whose renormalised quaternion changes again in a second renormalisation.
TEST(Setlvw, EvaluationAfterARebuildSeesTheCoordinatesOfGeneratingTwice) {
  ASSERT_TRUE(testsupport::ubqmol());
  korvadata::level = 1000;
  wvdw = 2.0;
  inifcn(1);
  const double quats[][4] = {{1.0, 0.0, 0.0, 0.0},
                             {0.2697213165703769, 0.7360906142865935, 0.046362420766602686,
                              0.4825037124029805},
                             {0.5, 0.5, 0.5, 0.5}};
  int seed = -11;
  for (const auto& q : quats) {
    SCOPED_TRACE("quaternion " + std::to_string(q[0]));
    for (int i = 0; i < 4; ++i) dval(-i) = q[i];
    for (int d = 1; d <= ndfree; ++d) dval(d) = 6.283185307179586 * ran1(seed) - 3.141592653589793;
    const Array<double> start = dval;
    updvdw(0);
    double f = 0.0;
    fcn(f);
    const Array2<double> kept = coo;
    dval = start;
    gener();
    gener();
    for (int a = 1; a <= na; ++a)
      for (int c = 1; c <= 3; ++c) ASSERT_EQ(coo(c, a), kept(c, a)) << "atom " << a;
  }
}

}  // namespace
}  // namespace korva
