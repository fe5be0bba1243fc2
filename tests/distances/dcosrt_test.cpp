// The canonical order of the distance restraints: pairs in canonical atom order, assignments
// sorted within each restraint, restraints by their pair lists with a shorter leading list
// first, every field travelling with its entry.
#include "distances/dcosrt.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "../support/handmol.h"
#include "core/dcogroup.h"
#include "core/korvadata.h"

namespace korva {
namespace {

using namespace korvadata;

using pairs = std::vector<std::pair<int, int>>;

struct restr {
  double bound;
  pairs pr;
};

// Sixty atoms in three residues; atom 30 lies in a lower rigid unit than the others.
void molecule() {
  std::vector<testsupport::handres> res;
  for (int r = 1; r <= 3; ++r) {
    testsupport::handres h{"ALA", std::to_string(r), {}, {}};
    for (int a = 1; a <= 20; ++a) h.atoms.push_back({"H" + std::to_string(a), 1, 0});
    res.push_back(h);
  }
  testsupport::handmol(res);
  for (int a = 1; a <= na; ++a) iaunit(a) = 2;
  iaunit(30) = 1;
}

void fill(const std::vector<restr>& rs) {
  ndco = 0;
  for (auto& r : rs) ndco += static_cast<int>(r.pr.size());
  alodco(ndco, 0);
  int i = 0;
  for (auto& r : rs)
    for (std::size_t m = 0; m < r.pr.size(); ++m) {
      inidco(++i);
      dco(i) = m == 0 ? r.bound : 0.0;
      idcoa(1, i) = r.pr[m].first;
      idcoa(2, i) = r.pr[m].second;
    }
  dcopoi();
}

std::vector<restr> list() {
  std::vector<restr> out;
  for (int i = 1; i <= ndco; ++i) {
    if (indco(i) > 0) out.push_back({dco(i), {}});
    else EXPECT_EQ(dco(i), 0.0) << i;
    out.back().pr.push_back({idcoa(1, i), idcoa(2, i)});
  }
  return out;
}

TEST(DcoSort, CanonicalOrder) {
  molecule();
  struct c {
    const char* what;
    std::vector<restr> in, out;
  } cases[] = {
      {"empty", {}, {}},
      {"pairs put in canonical order and sorted; bound on the new first entry",
       {{4.5, {{12, 5}, {3, 9}}}},
       {{4.5, {{3, 9}, {5, 12}}}}},
      {"the atom of the lower rigid unit first",
       {{2.0, {{4, 30}}}, {2.2, {{31, 29}}}},
       {{2.2, {{29, 31}}}, {2.0, {{30, 4}}}}},
      {"a leading list before the longer one; the lowest atom first",
       {{3.0, {{4, 7}, {3, 9}}}, {-2.5, {{2, 50}}}, {5.0, {{9, 3}}}},
       {{-2.5, {{2, 50}}}, {5.0, {{3, 9}}}, {3.0, {{3, 9}, {4, 7}}}}},
      {"equal lists become neighbours",
       {{3.0, {{3, 9}}}, {4.0, {{20, 40}}}, {3.0, {{3, 9}}}},
       {{3.0, {{3, 9}}}, {3.0, {{3, 9}}}, {4.0, {{20, 40}}}}},
  };
  for (auto& k : cases) {
    fill(k.in);
    dcosrt();
    auto got = list();
    ASSERT_EQ(got.size(), k.out.size()) << k.what;
    for (std::size_t r = 0; r < got.size(); ++r) {
      EXPECT_EQ(got[r].bound, k.out[r].bound) << k.what << " " << r;
      EXPECT_EQ(got[r].pr, k.out[r].pr) << k.what << " " << r;
    }
    // The counters stay those of the bounds, and the arrays hold exactly the list.
    std::vector<int> c;
    for (int i = 1; i <= ndco; ++i) c.push_back(indco(i));
    dcopoi();
    for (int i = 1; i <= ndco; ++i) EXPECT_EQ(indco(i), c[i - 1]) << k.what;
    if (ndco > 0) EXPECT_EQ(dco.size(), ndco) << k.what;
  }
}

TEST(DcoSort, FieldsTravelWithTheirEntries) {
  molecule();
  fill({{6.0, {{40, 41}}}, {3.0, {{8, 9}, {2, 5}}}});
  // The second entry of the restraint 3.0 sorts first; its own fields come along.
  weidco(3) = 2.0;
  qfdco(3) = 0.7;
  idcpk(3) = 17;
  supdco(2) = 0.4;
  dcosel(1) = false;
  dcocap(1) = 2.5;
  icombi(1) = 3;
  dcosrt();
  ASSERT_EQ(ndco, 3);
  EXPECT_EQ(std::make_pair(idcoa(1, 1), idcoa(2, 1)), std::make_pair(2, 5));
  EXPECT_EQ(dco(1), 3.0);
  EXPECT_EQ(weidco(1), 2.0);
  EXPECT_EQ(qfdco(1), 0.7);
  EXPECT_EQ(idcpk(1), 17);
  EXPECT_EQ(supdco(1), 0.0);
  EXPECT_EQ(dco(2), 0.0);
  EXPECT_EQ(supdco(2), 0.4);
  EXPECT_EQ(weidco(2), 1.0);
  EXPECT_EQ(std::make_pair(idcoa(1, 3), idcoa(2, 3)), std::make_pair(40, 41));
  EXPECT_FALSE(dcosel(3));
  EXPECT_EQ(dcocap(3), 2.5);
  EXPECT_EQ(icombi(3), 3);
  EXPECT_TRUE(dcosel(1));
}

}  // namespace
}  // namespace korva
