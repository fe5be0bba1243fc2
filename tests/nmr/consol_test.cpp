// Chemical shift consolidation: the cluster rules of one atom's values, the pair rules, the
// report's flag and neighbour rules, the assign mode's twin peaks, the markers of no shift,
// the refused tolerance, and the real shift list of 2LOJ consolidated from noisy copies.
#include "nmr/consol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../support/capture.h"
#include "../support/iocmd.h"
#include "../support/stdlib.h"
#include "../support/store.h"
#include "base/limits.h"
#include "base/msg.h"
#include "base/text.h"
#include "core/korvadata.h"
#include "core/register.h"
#include "io/register.h"
#include "lang/hooks.h"
#include "lang/params.h"
#include "molecule/expand.h"
#include "nmr/shifts.h"
#include "num/sort.h"
#include "shiftcase.h"

namespace korva {
namespace {

using namespace korvadata;

struct clus {
  std::vector<double> cen, con;
};

clus clusters(const std::vector<double>& v, double t, int amb,
              std::vector<double> w = {}) {
  if (w.empty()) w.assign(v.size(), 1.0);
  Array<double> cen("cen"), con("con");
  cnswork wk;
  const int k = cnsclu(v.data(), w.data(), static_cast<int>(v.size()), t, amb, cen, con, wk);
  clus c;
  for (int j = 1; j <= k; ++j) c.cen.push_back(cen(j)), c.con.push_back(con(j));
  return c;
}

TEST(ConsolClusters, Rules) {
  // One value: one cluster at it (the grid passes through it), concentration 1.
  for (double t : {0.02, 0.03, 0.4}) {
    const clus c = clusters({8.3004}, t, 3);
    ASSERT_EQ(c.cen.size(), 1u) << t;
    EXPECT_NEAR(c.cen[0], 8.3004, 1e-9) << t;
    EXPECT_NEAR(c.con[0], 1.0, 1e-12) << t;
  }
  // The grid runs from the smallest value less t / 2 in steps of max(0.001, t / 100): the
  // centre lies on it, and for these values between two points of any finer grid.
  struct gcase {
    double t, step;
  };
  for (const gcase g : {gcase{0.02, 0.001}, gcase{0.05, 0.001}, gcase{0.2, 0.002},
                        gcase{0.4, 0.004}}) {
    const std::vector<double> v = {50.0, 50.0 + 0.37 * g.t, 50.0 + 0.37 * g.t};
    const clus c = clusters(v, g.t, 1);
    ASSERT_EQ(c.cen.size(), 1u);
    const double k = (c.cen[0] - (50.0 - 0.5 * g.t)) / g.step;
    EXPECT_NEAR(k, std::round(k), 1e-6) << g.t;
    EXPECT_NEAR(c.cen[0], 50.0 + 0.2467 * g.t, g.t / 2) << g.t;
  }
  // The removal radius 2 t: two single values 2.1 t apart leave no accepted second
  // maximum, 2.2 t and 3 t apart give two clusters at least 2 t apart.
  const double t = 0.03;
  EXPECT_EQ(clusters({8.0, 8.0 + 2.1 * t}, t, 2).cen.size(), 1u);
  for (double d : {2.2, 3.0}) {
    const clus c = clusters({8.0, 8.0 + d * t}, t, 2);
    ASSERT_EQ(c.cen.size(), 2u) << d;
    EXPECT_GE(std::abs(c.cen[0] - c.cen[1]), 2 * t) << d;
  }
  // Two groups: the denser first, the other only with ambiguity 2 and a normalised density
  // of at least 0.04 (1 of 21 values is below it).
  const clus two = clusters({4.40, 4.50, 4.50}, t, 2);
  ASSERT_EQ(two.cen.size(), 2u);
  EXPECT_NEAR(two.cen[0], 4.50, t);
  EXPECT_NEAR(two.cen[1], 4.40, t);
  EXPECT_NEAR(two.con[1], 1.0 / 3.0, 0.01);
  EXPECT_EQ(clusters({4.40, 4.50, 4.50}, t, 1).cen.size(), 1u);
  std::vector<double> many(20, 4.50);
  many.insert(many.begin(), 4.40);
  EXPECT_EQ(clusters(many, t, 2).cen.size(), 1u);
  // The weights count as that many values.
  const clus wt = clusters({4.40, 4.50}, t, 2, {1.0, 2.0});
  ASSERT_EQ(wt.cen.size(), 2u);
  EXPECT_NEAR(wt.cen[0], 4.50, t);
  EXPECT_NEAR(wt.con[1], 1.0 / 3.0, 0.01);
}

// Runs "shifts words", the words split at blanks outside double quotes and the quotes
// dropped, as the interpreter hands them over; returns what it printed, the error flag
// cleared.
std::string cmd(const std::string& words) {
  Array<std::string> w("words");
  salo(w, 50, 0);
  int n = 0;
  bool quote = false, inword = false;
  for (char ch : words) {
    if (ch == '"') {
      quote = !quote;
      continue;
    }
    if (ch == ' ' && !quote) {
      inword = false;
      continue;
    }
    if (!inword) w(++n).clear();
    inword = true;
    w(n) += ch;
  }
  paramdata::prefix.clear();
  testsupport::capture out;
  shifts("shifts", w, n);
  std::string s = out.stop();
  clrerr();
  return s;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.emplace_back(rtrim(ltrim(l)));
  return v;
}

bool hasline(const std::string& text, const std::string& line) {
  for (const std::string& l : lines(text))
    if (l == line) return true;
  return false;
}

// The report line of an atom (its descriptor first), blank if none.
std::string atline(const std::string& text, const std::string& descr) {
  for (const std::string& l : lines(text))
    if (l.rfind(descr, 0) == 0) return l;
  return "";
}

int at(int r, const std::string& name) {
  for (int a = ifira(r); a < ifira(r + 1); ++a)
    if (anam(a) == name) return a;
  return 0;
}

class Consol : public testsupport::shiftcase {
 protected:

  // The sequence (one residue name per residue, numbered from 1) with nl empty shift lists,
  // no reference, no peaks, and the proton and heavy-atom tolerances tp and th.
  void mol(const std::vector<std::string>& res, int nl, double tp = 0.03, double th = 0.4) {
    {
      std::ofstream f("m.seq");
      for (std::size_t k = 0; k < res.size(); ++k) f << res[k] << " " << k + 1 << "\n";
    }
    const std::string out = testsupport::run("read seq m");
    ASSERT_EQ(out.find("ERROR"), std::string::npos) << out;
    npkl = nl;
    alopkl();
    for (int l = 1; l <= nl; ++l) {
      ndim(l) = 2;
      for (int a = 1; a <= na; ++a) {
        iprot(a, l) = iprotr(a, l) = noprot;
        shift(a, l) = shiftr(a, l) = noshft;
        dshift(a, l) = 0.0;
      }
    }
    npeaks = 0;
    tolppm(1) = tolppm(2) = tp;
    tolppm(3) = tolppm(4) = th;
  }
  static void put(int l, int r, const std::string& name, double v) {
    const int a = at(r, name);
    ASSERT_GT(a, 0) << name;
    iprot(a, l) = a;
    shift(a, l) = v;
  }
  static void ref(int r, const std::string& name, double v) {
    const int a = at(r, name);
    ASSERT_GT(a, 0) << name;
    iprotr(a, 1) = a;
    shiftr(a, 1) = v;
  }

};

const std::vector<std::string> agaa = {"ALA", "GLY", "ALA", "ALA"};

// Of the two shifts of a pair in a list, the lower-numbered atom gets the smaller; one shift
// of a pair alone goes to the lower-numbered atom when the pair has no other value; the
// protons of a methyl group are no pair.
TEST_F(Consol, PairRules) {
  mol(agaa, 2);
  const int ha2 = at(2, "HA2"), ha3 = at(2, "HA3");
  ASSERT_LT(ha2, ha3);
  for (int l = 1; l <= 2; ++l) {
    put(l, 2, "HA2", 3.90);
    put(l, 2, "HA3", 3.80);
    put(l, 1, "HB1", 1.40);
    put(l, 1, "HB2", 1.30);
  }
  const std::string out = cmd("consolidate selection=\"HA* 2 + HB* 1\" apply");
  EXPECT_TRUE(hasline(out, "Total number of shift values: 8")) << out;
  EXPECT_NEAR(shift(ha2, 1), 3.80, 0.002) << out;
  EXPECT_NEAR(shift(ha3, 1), 3.90, 0.002) << out;
  EXPECT_NEAR(shift(at(1, "HB1"), 1), 1.40, 0.002) << out;
  EXPECT_NEAR(shift(at(1, "HB2"), 1), 1.30, 0.002) << out;

  mol(agaa, 2);
  put(1, 2, "HA3", 3.80);
  put(2, 2, "HA3", 3.81);
  const std::string one = cmd("consolidate selection=\"HA* 2\" apply");
  EXPECT_TRUE(hasline(one, "Total number of shift values: 2")) << one;
  EXPECT_NEAR(shift(ha2, 1), 3.805, 0.003) << one;
  EXPECT_EQ(iprot(ha3, 1), noprot) << one;
  // The values came from the partner's entries: the atom takes its own index as entry.
  EXPECT_EQ(iprot(ha2, 1), ha2);
}

// The flag is "=" up to the tolerance and "!" beyond; only "!" starts the neighbour search,
// which near limits to the residues that many away (none for a negative near). A
// deviation that rounds to zero is printed without its sign.
TEST_F(Consol, FlagAndNeighbours) {
  struct tcase {
    const char* what;
    double r3;         // reference of H 3 (its shifts: 8.300 in both lists)
    bool ha3;          // HA 3 has the reference 8.310
    const char* words;
    const char* tail;  // the end of the line of H 3
    int nonnb;         // strong non-neighbouring
  };
  // H 2 has the reference 8.305, nearer the centre than that of HA 3, but one residue away.
  const tcase cases[] = {
      {"within the tolerance: no search", 8.3299, true, "", "100.0  strong=", 0},
      {"beyond it: the own residue first", 8.3301, true, "", "0.0  strong! (HA)", 0},
      {"then the next residues", 8.3301, false, "", "0.0  strong! (H 2)", 0},
      {"near 0: residue 3 only", 8.3301, false, " near=0", "0.0  strong!", 1},
      {"negative near: no search", 8.3301, true, " near=-1", "0.0  strong!", 1},
      {"no sign on zero", 8.2999999, false, "",
       "8.300   8.300   0.000     2.0   100.0   100.0  strong=", 0},
  };
  for (const tcase& c : cases) {
    mol({"ALA", "ALA", "ALA", "ALA"}, 2);
    put(1, 3, "H", 8.300);
    put(2, 3, "H", 8.300);
    ref(3, "H", c.r3);
    ref(2, "H", 8.305);
    if (c.ha3) ref(3, "HA", 8.310);
    const std::string out = cmd(std::string("consolidate selection=\"H 3\"") + c.words);
    const std::string l = atline(out, "H     ALA    3");
    EXPECT_TRUE(l.size() >= std::string(c.tail).size() &&
                l.compare(l.size() - std::string(c.tail).size(), std::string::npos, c.tail) == 0)
        << c.what << ":\n" << out;
    EXPECT_TRUE(hasline(out, "Non-neighboring:" + std::string(7, ' ') + std::to_string(c.nonnb) +
                                 std::string(7, ' ') + std::to_string(c.nonnb)))
        << c.what << ":\n" << out;
  }
}

// An entry without a shift (999.0 with a positive entry number, as initialize leaves one)
// is no value: a third list holding one for H 3 changes nothing.
TEST_F(Consol, NoShiftMarkerIsNoValue) {
  auto run = [&](int nl) {
    mol({"ALA", "ALA", "ALA", "ALA"}, nl);
    put(1, 3, "H", 8.300);
    put(2, 3, "H", 8.310);
    if (nl == 3) put(3, 3, "H", noshft);
    ref(3, "H", 8.305);
    const std::string out = cmd("consolidate selection=\"H 3\" apply");
    EXPECT_NEAR(shift(at(3, "H"), 1), 8.305, 1e-9) << out;
    EXPECT_EQ(dshift(at(3, "H"), 1), 0.0);
    return out;
  };
  const std::string two = run(2);
  EXPECT_TRUE(hasline(two, "Total number of shift values: 2")) << two;
  EXPECT_TRUE(hasline(two, "H     ALA    3   8.305   8.305   0.000     2.0    98.6   100.0  "
                           "strong="))
      << two;
  EXPECT_EQ(run(3), two);
}

// A tolerance of 0 is refused, naming the kind of atom, before anything changes.
TEST_F(Consol, ZeroToleranceRefused) {
  struct tcase {
    double tp, th;
    const char* sel;
    const char* msg;
  };
  const tcase cases[] = {
      {0.0, 0.4, "H 3", "*** ERROR: Tolerance for proton shift consolidation too small."},
      {0.03, 0.0, "CA 3", "*** ERROR: Tolerance for heavy atom shift consolidation too small."},
      {-0.1, 0.4, "H 3", "*** ERROR: Tolerance for proton shift consolidation too small."},
  };
  for (const tcase& c : cases) {
    mol({"ALA", "ALA", "ALA", "ALA"}, 2, c.tp, c.th);
    for (int l = 1; l <= 2; ++l) {
      put(l, 3, "H", 8.30 + 0.01 * l);
      put(l, 3, "CA", 52.0 + 0.1 * l);
    }
    put(1, 2, "HA", 4.4);
    ncu = 0;
    const std::string out = cmd(std::string("consolidate apply selection=\"") + c.sel + "\"");
    EXPECT_TRUE(hasline(out, c.msg)) << out;
    EXPECT_EQ(out.find("Cutoff"), std::string::npos) << out;
    EXPECT_NEAR(shift(at(3, "H"), 1), 8.31, 1e-12);
    EXPECT_NEAR(shift(at(2, "HA"), 1), 4.4, 1e-12);
    EXPECT_EQ(ncu, 0);
  }
  // Atoms without values do not need a tolerance.
  mol({"ALA", "ALA", "ALA", "ALA"}, 2, 0.03, 0.0);
  put(1, 3, "H", 8.3);
  EXPECT_TRUE(hasline(cmd("consolidate"), "Cutoff for extent           : 1.00"));
}

// Direct calls: the ambiguity is checked, and a negative extent comes back as the cut-off
// (0 when no atom passes the concentration test).
TEST_F(Consol, DirectCall) {
  mol({"ALA", "ALA", "ALA", "ALA"}, 2);
  put(1, 3, "H", 8.30);
  put(2, 3, "H", 8.31);
  put(1, 2, "H", 8.10);
  Array<bool> sel("sel");
  lalo(sel, na, 0);
  sel.fill(true);
  double e = 1.0;
  {
    testsupport::capture out;
    consol(sel, 0, e, 0.8, 0, 0, 0, 1, true, false, false, false);
    EXPECT_EQ(lines(out.stop()).at(0), "*** ERROR: Ambiguity for shift consolidation too small.");
  }
  EXPECT_TRUE(haverr());
  clrerr();
  EXPECT_NEAR(shift(at(3, "H"), 1), 8.30, 1e-12);
  e = -1.0;
  {
    testsupport::capture out;
    consol(sel, 0, e, 0.8, 1, 0, 0, 1, false, false, false, false);
    out.stop();
  }
  EXPECT_NEAR(e, 1.5, 1e-12);  // the mean of the extents 2 (H 3) and 1 (H 2)
  e = -1.0;
  std::string s;
  {
    testsupport::capture out;
    consol(sel, 0, e, 1.1, 1, 0, 0, 1, false, false, false, false);
    s = out.stop();
  }
  EXPECT_EQ(e, 0.0);
  EXPECT_TRUE(hasline(s, "Cutoff for extent           : 0.00")) << s;
  EXPECT_TRUE(hasline(s, "*** WARNING: No atom passes the concentration test for the extent "
                         "cutoff."))
      << s;
  EXPECT_FALSE(haverr());
}

// applyall writes the weak atoms too, with deviation 0.01, the strong ones with 0; the
// shift-entry list holds every cluster of a weak atom and the first of a strong one.
TEST_F(Consol, ApplyallAndEntryList) {
  mol({"ALA", "ALA", "ALA", "ALA"}, 3);
  put(1, 3, "H", 8.30);
  put(2, 3, "H", 8.30);
  put(3, 3, "H", 8.30);
  put(1, 2, "HA", 4.40);
  put(2, 2, "HA", 4.50);
  put(3, 2, "HA", 4.50);
  const std::string out = cmd("consolidate ambiguity=2 applyall");
  const int h3 = at(3, "H"), ha2 = at(2, "HA");
  EXPECT_NEAR(shift(h3, 1), 8.30, 1e-9);
  EXPECT_EQ(dshift(h3, 1), 0.0);
  EXPECT_NEAR(shift(ha2, 1), 4.50, 0.03);
  EXPECT_EQ(dshift(ha2, 1), 0.01);
  ASSERT_EQ(ncu, 3) << out;
  EXPECT_EQ(iacu(1), ha2);
  EXPECT_NEAR(cu(1), 4.50, 0.03);
  EXPECT_EQ(iacu(2), ha2);
  EXPECT_NEAR(cu(2), 4.40, 0.03);
  EXPECT_EQ(iacu(3), h3);
  EXPECT_EQ(dcu(3), 0.0);
}

// The assign mode: every selected peak row with all dimensions assigned to two different
// protons gives its positions, weighted by its quality. Of a pair, the position goes to the
// one atom as the smaller or larger of its position and that of the last twin row (the
// partner in the same dimension, the same other proton).
TEST_F(Consol, AssignTwins) {
  mol(agaa, 1);
  struct pk {
    const char* a2;
    double x1, x2, q;
  };
  const std::vector<pk> rows = {
      {"HA2", 8.20, 3.95, 1.0},
      {"HA3", 8.21, 3.85, 0.5},
      {"HA3", 8.22, 3.80, 0.5},
  };
  alopik(static_cast<int>(rows.size()) + 1, 0);
  for (const pk& p : rows) {
    inipik(++npeaks);
    ipkl(npeaks) = 1;
    ipa(1, npeaks) = at(2, "H");
    ipa(2, npeaks) = at(2, p.a2);
    ppm(1, npeaks) = p.x1;
    ppm(2, npeaks) = p.x2;
    qf(npeaks) = p.q;
  }
  // Not qualifying: one atom in both dimensions.
  inipik(++npeaks);
  ipkl(npeaks) = 1;
  ipa(1, npeaks) = ipa(2, npeaks) = at(2, "H");
  ppm(1, npeaks) = ppm(2, npeaks) = 9.0;
  const std::string out = cmd("assign selection=\"H HA* 2\" concentration=0.5 apply");
  EXPECT_TRUE(hasline(out, "Total number of shift values: 6")) << out;
  // HA2 (lower-numbered): min(3.95, 3.80) from its row and the last twin.
  EXPECT_NEAR(shift(at(2, "HA2"), 1), 3.80, 0.002) << out;
  // HA3: max(3.85, 3.95) and max(3.80, 3.95), weight 0.5 each.
  EXPECT_NEAR(shift(at(2, "HA3"), 1), 3.95, 0.002) << out;
  EXPECT_NE(atline(out, "HA3   GLY    2").find("  3.950   "), std::string::npos) << out;
  EXPECT_NE(atline(out, "HA3   GLY    2").find("     1.0   "), std::string::npos) << out;
  // H 2: 8.20 (weight 1), 8.21 and 8.22 (0.5 each): extent 2.
  EXPECT_NE(atline(out, "H     GLY    2").find("     2.0   "), std::string::npos) << out;
  EXPECT_NEAR(shift(at(2, "H"), 1), 8.21, 0.01) << out;
}

// Strong atoms: option heavy makes a heavy atom and its protons agree; group asks for that
// many strong atoms in the residue and neighbors in the residues on either side (at most
// as many as are selected there).
TEST_F(Consol, StrongRules) {
  struct tcase {
    const char* words;
    bool h3;  // H 3 stays strong
  };
  // H 3: two close values (strong); N 3: two groups 1.5 ppm apart (weak).
  const tcase cases[] = {
      {"selection=\"H N 3\"", true},
      {"selection=\"H N 3\" heavy", false},
      {"selection=\"H N 3\" group=1", true},
      {"selection=\"H N 3\" group=2", false},
      {"selection=\"H 3\" group=2", true},
      {"selection=\"H 2..4\" neighbors=1", false},
      {"selection=\"H 3\" neighbors=1", true},
  };
  for (const tcase& c : cases) {
    mol({"ALA", "ALA", "ALA", "ALA"}, 2);
    put(1, 3, "H", 8.30);
    put(2, 3, "H", 8.31);
    put(1, 3, "N", 120.0);
    put(2, 3, "N", 121.5);
    const std::string out = cmd(std::string("consolidate ") + c.words);
    const std::string l = atline(out, "H     ALA    3");
    ASSERT_FALSE(l.empty()) << c.words << "\n" << out;
    EXPECT_EQ(l.find("strong") != std::string::npos, c.h3) << c.words << "\n" << out;
  }
}

// References: those of a pair are exchanged when they fit the clusters the other way round;
// a member takes its pseudo atom's reference, which it then accounts for; a reference
// without a shift (999.0) is none; an atom whose every cluster deviates is incompatible.
TEST_F(Consol, ReferenceRules) {
  mol(agaa, 2);
  for (int l = 1; l <= 2; ++l) put(l, 2, "HA2", 3.80), put(l, 2, "HA3", 3.90);
  ref(2, "HA2", 3.90);
  ref(2, "HA3", 3.80);
  std::string out = cmd("consolidate selection=\"HA* 2\"");
  EXPECT_TRUE(hasline(out, "HA2   GLY    2   3.800   3.800   0.000     2.0   100.0   100.0  "
                           "strong="))
      << out;
  EXPECT_TRUE(hasline(out, "HA3   GLY    2   3.900   3.900   0.000     2.0   100.0   100.0  "
                           "strong="))
      << out;

  mol(agaa, 1);
  put(1, 1, "HB1", 1.36);
  put(1, 1, "H", 8.20);
  ref(1, "QB", 1.37);
  out = cmd("consolidate selection=\"HB1 QB 1\"");
  EXPECT_TRUE(hasline(out, "HB1   ALA    1   1.370   1.360   0.010     1.0   100.0   100.0  "
                           "strong="))
      << out;
  EXPECT_TRUE(hasline(out, "Reference only :               0")) << out;
  out = cmd("consolidate selection=\"H QB 1\"");
  EXPECT_TRUE(hasline(out, "QB    ALA    1   1.370")) << out;
  EXPECT_TRUE(hasline(out, "Reference only :               1")) << out;

  mol(agaa, 1);
  put(1, 1, "H", 8.20);
  ref(1, "H", noshft);
  out = cmd("consolidate selection=\"H 1\"");
  EXPECT_TRUE(hasline(out, "H     ALA    1           8.200             1.0   100.0     0.0  "
                           "strong"))
      << out;
  EXPECT_TRUE(hasline(out, "Additional     :       1       1")) << out;

  for (const double r : {4.60, 4.40}) {
    mol(agaa, 3);
    put(1, 1, "HA", 4.40);
    put(2, 1, "HA", 4.50);
    put(3, 1, "HA", 4.50);
    ref(1, "HA", r);
    out = cmd("consolidate selection=\"HA 1\" ambiguity=2");
    EXPECT_TRUE(hasline(out, "Different      :       0       1")) << r << "\n" << out;
    EXPECT_TRUE(hasline(out, std::string("Incompatible   :       0       ") +
                                 (r > 4.5 ? "1" : "0")))
        << r << "\n" << out;
  }
}

// The shift list of 2LOJ (its NEF file) as the shift list of three peak lists, two of the
// copies with Gaussian noise of 0.3 tolerances: consolidation recovers every shift within
// its tolerance (applyall writes the weak atoms too, with a deviation of 0.01).
TEST_F(Consol, Real2LOJ) {
  const std::string d = KORVA_SOURCE_DIR "/tests/data/2loj/";
  std::string out = testsupport::run("read seq " + d + "2loj.seq");
  out += testsupport::run("read nef " + d + "2loj_docr.nef");
  ASSERT_EQ(out.find("ERROR"), std::string::npos) << out;
  npkl = 3;
  alopkl();
  int seed = -3771;
  int nshift = 0;
  for (int a = 1; a <= na; ++a) {
    const bool has = iprot(a, 1) > 0 && std::abs(shift(a, 1)) <= shfmax;
    iprotr(a, 1) = has ? iprot(a, 1) : noprot;
    shiftr(a, 1) = has ? shift(a, 1) : noshft;
    nshift += has ? 1 : 0;
    const double sd = 0.3 * (iael(a) > 1 ? tolppm(3) : tolppm(1));
    for (int l = 2; l <= 3; ++l) {
      iprot(a, l) = iprot(a, 1);
      shift(a, l) = has ? shift(a, 1) + sd * gasdev(seed) : shift(a, 1);
      dshift(a, l) = 0.0;
    }
  }
  ASSERT_GT(nshift, 600);
  out = cmd("consolidate applyall");
  Array<int> part("part");
  stereo(part);
  int nstrong = 0, within = 0, nref = 0, moved = 0;
  double worst = 0.0;
  for (int a = 1; a <= na; ++a) {
    if (iprotr(a, 1) <= 0) continue;
    ++nref;
    const double t = iael(a) > 1 ? tolppm(3) : tolppm(1);
    // A pair's shifts are ordered by size, so either reference of the pair may be its own;
    // the one shift of a pair goes to its lower-numbered atom (the symmetric ring carbons
    // of TYR 49, of which the list names CD2 and CE2 only).
    const int p = part(a);
    double dv = 1e30;
    if (iprot(a, 1) > 0) {
      dv = std::abs(shift(a, 1) - shiftr(a, 1));
      if (p > 0 && iprotr(p, 1) > 0) dv = std::min(dv, std::abs(shift(a, 1) - shiftr(p, 1)));
    } else if (p > 0 && p < a && iprot(p, 1) > 0 && iprotr(p, 1) <= 0) {
      dv = std::abs(shift(p, 1) - shiftr(a, 1));
      ++moved;
    }
    worst = std::max(worst, dv / t);
    within += dv <= t ? 1 : 0;
    nstrong += iprot(a, 1) > 0 && dshift(a, 1) == 0.0 ? 1 : 0;
  }
  EXPECT_EQ(within, nref) << out;
  EXPECT_TRUE(hasline(out, "Different      :       0       0")) << out;
  EXPECT_EQ(moved, 2);
  std::printf("2LOJ: %d shifts, %d strong (%.1f%%), largest deviation %.3f tolerances, %d on "
              "the pair partner\n",
              nref, nstrong, 100.0 * nstrong / nref, worst, moved);
}

}  // namespace
}  // namespace korva
