// Spectrum specifications, dimension letter codes and the spectrum-type guess, over the
// spectrum types and a molecule of the standard library.
#include "io/pikspc.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "../support/capture.h"
#include "../support/stdlib.h"
#include "../support/store.h"
#include "base/msg.h"
#include "base/msgdata.h"
#include "base/printarg.h"
#include "base/units.h"
#include "core/korvadata.h"
#include "core/names.h"
#include "core/spectradata.h"
#include "io/getlib.h"
#include "io/getseq.h"
#include "molecule/iniseq.h"

namespace korva {
namespace {

using namespace korvadata;
using testsupport::capture;

constexpr int iu = 10;

// The library is read once for the whole suite and lives in global state, so a test that changes a
// spectrum type or the number of peak lists has to put it back for the tests after it.
class Spectra : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    testsupport::store();
    testsupport::quiet();
    ASSERT_EQ(testsupport::stdlib(iu), "");
    ASSERT_FALSE(haverr());
  }
  // The error flag is global and stays set once raised, so an expected failure in one test would
  // otherwise show up in the next.
  void SetUp() override { msgdata::erflag = false; }
  // Types are numbered from 1. The result 0 for an unknown name differs from the -1 that a failed
  // parse gives, so a misspelt name in a table cannot pass as an expected failure.
  static int spec(const char* name) {
    for (int k = 1; k <= spectradata::nspec; ++k)
      if (spectradata::spec(k).name == name) return k;
    return 0;
  }
  // Joins the first n entries with single blanks. A dimset is indexed from 0, unlike the library's
  // arrays.
  static std::string str(const dimset& v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += (i ? " " : "") + std::to_string(v[i]);
    return s;
  }
};

TEST_F(Spectra, Specifications) {
  // perm follows the order of the text and gives the type's dimension for each column, while el
  // follows the type's own dimensions with atomic numbers. For "N15NOESY N2 H1 H2" the nitrogen
  // column is dimension 3, hence perm "3 1 2", but el stays "1 1 7".
  struct {
    const char* text;
    const char* type;  // empty: failure
    const char* perm;
    const char* el;
  } cases[] = {
      {"NOESY H1 H2", "NOESY", "1 2", "1 1"},
      {"NOESY H2 H1", "NOESY", "2 1", "1 1"},
      {"  N15NOESY   N2 H1 H2 ", "N15NOESY", "3 1 2", "1 1 7"},
      {"CNNOESY C1 N2 H2 H1", "CNNOESY", "4 3 2 1", "1 1 7 6"},
      {"NOESY", "", "", ""},
      {"NOESY H1", "", "", ""},
      {"NOESY H1 H2 H3", "", "", ""},
      {"NOESY H1 H1", "", "", ""},
      {"NOESY H1 X", "", "", ""},
      {"noesy H1 H2", "", "", ""},
      {"", "", "", ""},
  };
  for (const auto& c : cases) {
    int is = 0;
    dimset el{}, perm{};
    msgdata::erflag = false;
    capture cap;
    pikspc(c.text, is, el, perm);
    std::string out = cap.stop();
    if (*c.type) {
      EXPECT_EQ(out, "") << c.text;
      EXPECT_EQ(is, spec(c.type)) << c.text;
      EXPECT_GT(is, 0) << c.text;
      const int n = spectradata::spec(is).ndim;
      EXPECT_EQ(str(perm, n), c.perm) << c.text;
      EXPECT_EQ(str(el, n), c.el) << c.text;
    } else {
      EXPECT_EQ(out, "*** ERROR: Illegal peak list format \"" + std::string(c.text) + "\".\n");
      EXPECT_EQ(is, -1) << c.text;
      EXPECT_TRUE(haverr());
    }
  }
}

// A type whose observed path atom matches no library atom type.
TEST_F(Spectra, SpecificationWithoutAtomType) {
  // A reference into the shared library, so the assignment below changes the type itself and not a
  // copy.
  spectradata::specpath& p = spectradata::spec(spec("NOESY")).path(1);
  const int pa = p.dimpos(2);
  const std::string keep = p.atype(pa);
  p.atype(pa) = "ZZ*";
  int is = 0;
  dimset el{}, perm{};
  capture cap;
  pikspc("NOESY H1 H2", is, el, perm);
  // Restored before the checks, because the following tests use the same NOESY path.
  p.atype(pa) = keep;
  EXPECT_EQ(cap.stop(), "*** ERROR: Illegal peak list format \"NOESY H1 H2\".\n");
  EXPECT_EQ(is, -1);
}

TEST_F(Spectra, LetterCodes) {
  // mindim and maxdim bound the number of letters: "hH" is good with 2 to 8 but fails with 3 to 4,
  // and "hHN" fails with 2 to 2. As above, perm runs over the letters and el over the type's
  // dimensions, so "cNHh" gives "4 3 2 1" and "1 1 7 6".
  struct {
    const char* code;
    int mindim, maxdim;
    const char* type;  // empty: failure
    const char* perm;
    const char* el;
  } cases[] = {
      {"hH", 2, 8, "NOESY", "1 2", "1 1"},
      {"Hh", 2, 8, "NOESY", "2 1", "1 1"},
      {"HH", 2, 8, "NOESY", "1 2", "1 1"},
      {"HN", 2, 8, "NOESY", "1 2", "1 7"},
      {"hHN", 2, 8, "N15NOESY", "1 2 3", "1 1 7"},
      {"HhN", 2, 8, "N15NOESY", "2 1 3", "1 1 7"},
      {"hHC", 3, 3, "C13NOESY", "1 2 3", "1 1 6"},
      {"hHCc", 2, 8, "CCNOESY", "1 2 3 4", "1 1 6 6"},
      {"hHNc", 2, 8, "CNNOESY", "1 2 3 4", "1 1 7 6"},
      {"cNHh", 2, 8, "CNNOESY", "4 3 2 1", "1 1 7 6"},
      {"hHWw", 2, 8, "", "", ""},  // four protons: no such type
      {"hHNnc", 2, 8, "", "", ""},
      {"hH", 3, 4, "", "", ""},
      {"hHN", 2, 2, "", "", ""},
      {"hHX", 2, 8, "", "", ""},
      {"hHH", 2, 8, "", "", ""},
      {"", 0, 8, "", "", ""},
  };
  for (const auto& c : cases) {
    // Both start at 0, so the -1 expected after a failure must have been set by pikfmt.
    int is = 0, nd = 0;
    dimset el{}, perm{};
    msgdata::erflag = false;
    capture cap;
    pikfmt(c.code, c.mindim, c.maxdim, nd, is, el, perm);
    std::string out = cap.stop();
    if (*c.type) {
      EXPECT_EQ(out, "") << c.code;
      EXPECT_EQ(is, spec(c.type)) << c.code;
      EXPECT_EQ(nd, static_cast<int>(std::string(c.code).size()));
      EXPECT_EQ(str(perm, nd), c.perm) << c.code;
      EXPECT_EQ(str(el, nd), c.el) << c.code;
    } else {
      EXPECT_EQ(out, "*** ERROR: Illegal peak list format \"" + std::string(c.code) + "\".\n");
      EXPECT_EQ(is, -1) << c.code;
      EXPECT_EQ(nd, -1) << c.code;
    }
  }
}

TEST_F(Spectra, GuessFromOnePeak) {
  testsupport::tempdir dir;
  std::ofstream(dir.file("t.seq")) << "ALA 5 GLY 9\n";
  ASSERT_TRUE(units::open(iu, dir.file("t.seq"), units::mode::read));
  {
    capture cap;
    getseq(iu, 0);
    iniseq();
  }
  units::close(iu);
  ASSERT_FALSE(haverr());
  // The pseudo atom QB has the carbon CB as its heavy atom; the case with it below shows that it
  // counts as a proton, with element 1.
  const int qb = iatom("QB", 1, 2);
  ASSERT_EQ(iah(qb), iatom("CB", 1, 2));
  // The count is set first because alopkl sizes the peak list arrays by it; the loop below reads
  // and writes their entries for list 1.
  npkl = 1;
  alopkl();
  // r is the position in the sequence, not the residue number: 1 is ALA 5 and 2 is GLY 9.
  auto at = [](const char* name, int r) { return iatom(name, r, 2); };
  // The peak's atoms are given by column, and perm maps each column to a dimension. For CA 1, HA2
  // 2, CA 2, HA 1 the carbons take dimensions 3 and 4 and the protons 1 and 2, each carbon paired
  // with its own proton, which gives "3 1 4 2".
  struct {
    dimset a;
    int nd;
    const char* type;  // empty: no guess
    const char* perm;
    const char* el;
  } cases[] = {
      {{at("H", 1), at("N", 1), at("HA2", 2)}, 3, "N15NOESY", "2 3 1", "1 1 7"},
      {{at("HA2", 2), at("H", 1), at("N", 1)}, 3, "N15NOESY", "1 2 3", "1 1 7"},
      {{at("HA", 1), at("H", 2), at("N", 2), at("CA", 1)}, 4, "CNNOESY", "1 2 3 4", "1 1 7 6"},
      {{at("CA", 1), at("HA2", 2), at("CA", 2), at("HA", 1)}, 4, "CCNOESY", "3 1 4 2",
       "1 1 6 6"},
      {{at("CA", 1), at("HA", 1)}, 2, "NOESY", "2 1", "1 6"},
      {{qb, at("HA", 1)}, 2, "NOESY", "1 2", "1 1"},
      // Two protons on one carbon, the carbon once.
      {{at("HA2", 2), at("HA3", 2), at("CA", 2), at("HA", 1)}, 4, "", "", ""},
      {{at("HA", 1), at("HA2", 2), at("H", 2)}, 3, "", "", ""},
      {{at("H", 1), at("N", 1), 0}, 3, "", "", ""},
      {{at("H", 1), at("H", 1)}, 2, "", "", ""},
  };
  for (const auto& c : cases) {
    // Cleared for each case, so that a type left by the previous guess is not taken for the result
    // of a failed one.
    ipspec(1) = 0;
    capture cap;
    const bool ok = pikgss(c.nd, c.a, 1);
    // A failed guess is reported by the return value alone, without a message.
    EXPECT_EQ(cap.stop(), "");
    EXPECT_EQ(ok, *c.type != 0) << c.perm;
    if (!ok) {
      EXPECT_EQ(ipspec(1), 0);
      continue;
    }
    EXPECT_EQ(ipspec(1), spec(c.type));
    dimset p{}, e{};
    for (int i = 0; i < c.nd; ++i) {
      // The list arrays count dimensions from 1 and take the list number second, whereas the
      // dimset counts from 0.
      p[i] = iperm(i + 1, 1);
      e[i] = ipel(i + 1, 1);
    }
    EXPECT_EQ(str(p, c.nd), c.perm);
    EXPECT_EQ(str(e, c.nd), c.el);
  }
  // Sizes the arrays for no peak lists again, since the count is global.
  npkl = 0;
  alopkl();
}

TEST(Naked, BlanksTheGivenCharacters) {
  // Each brace becomes one blank and the length is kept, so the brace, blank and brace between the
  // names leave three blanks.
  std::string t = "{1.HA} {2.HB}";
  naked(t, "{}");
  EXPECT_EQ(t, " 1.HA   2.HB ");
}

}  // namespace
}  // namespace korva
