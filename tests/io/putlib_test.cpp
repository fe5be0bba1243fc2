// The library writer: the standard library written in the numbers form gives back the data
// lines of its file, and either form read back gives the same library, field by field.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "../support/capture.h"
#include "../support/store.h"
#include "base/msgdata.h"
#include "base/printarg.h"
#include "base/units.h"
#include "core/korvadata.h"
#include "core/korvadata_settings.h"
#include "core/spectradata.h"
#include "io/getlib.h"
#include "io/putlib.h"

namespace korva {
namespace {

using namespace korvadata;

// Every field of the library that the file carries, as read.
struct libcopy {
  int nattyp = 0, naa = 0, nspec = 0;
  double corr14 = 0.0;
  std::vector<std::string> attyp, aanam, dihnam, atnam, spec;
  std::vector<double> atrad, coord, cstab;
  // Integers of atom types, residues, torsion angles and atoms share this one list. The counts of
  // a residue go in before its entries, so a changed count is itself a difference.
  std::vector<int> ints;
};

// Copies values out of the global arrays, so the result stays valid after the next read() replaces
// the library. Entries are taken from 1 up to the current counts only.
libcopy snapshot() {
  libcopy c;
  c.nattyp = korvadata::nattyp;
  c.naa = korvadata::naa;
  c.corr14 = korva::corr14;
  for (int i = 1; i <= nattyp; ++i) {
    c.attyp.push_back(attyp(i));
    c.atrad.push_back(atrad(i));
    c.ints.insert(c.ints.end(), {iathb(i), iatel(i)});
  }
  for (int t = 1; t <= naa; ++t) {
    c.aanam.push_back(aanam(t));
    c.ints.insert(c.ints.end(), {ndih(t), nat(t), ifirat(t), lasat(t)});
    for (int k = 1; k <= ndih(t); ++k) {
      c.dihnam.push_back(dihnam(k, t));
      for (int j = 1; j <= 4; ++j) c.ints.push_back(idihat(j, k, t));
      c.ints.push_back(ldihat(k, t));
    }
    for (int k = 1; k <= nat(t); ++k) {
      c.atnam.push_back(atnam(k, t));
      c.ints.insert(c.ints.end(), {iattyp(k, t), ipatom(k, t), ncstab(k, t)});
      // Empty slots are stored as well, so a pointer that moves to another of the four slots
      // counts as a difference.
      for (int j = 1; j <= 4; ++j) c.ints.push_back(icon(j, k, t));
      for (int j = 1; j <= 3; ++j) c.coord.push_back(coord(j, k, t));
      for (int j = 1; j <= 4; ++j) c.cstab.push_back(cstab(j, k, t));
    }
  }
  c.nspec = spectradata::nspec;
  for (int s = 1; s <= spectradata::nspec; ++s) {
    const auto& st = spectradata::spec(s);
    // Flattens a spectrum type into one string, with separators before labels, paths and dimension
    // positions, so that a single comparison covers it. Here label counts from 0, but path, atype,
    // paren and dimpos count from 1.
    std::string d = st.name + "|" + std::to_string(st.ndim);
    for (int i = 0; i < st.ndim; ++i) d += "|" + st.label[i];
    for (int p = 1; p <= st.npath; ++p) {
      const auto& pa = st.path(p);
      d += "/" + std::to_string(pa.weight) + " " + std::to_string(pa.maxdist) + " " +
           std::to_string(pa.noefrom) + " " + std::to_string(pa.noeto);
      for (int j = 1; j <= pa.npa; ++j)
        d += " " + pa.atype(j) + std::to_string(pa.paren(1, j)) + std::to_string(pa.paren(2, j));
      for (int i = 1; i <= st.ndim; ++i) d += " @" + std::to_string(pa.dimpos(i));
    }
    c.spec.push_back(d);
  }
  return c;
}

// std::getline drops the newline but keeps trailing blanks, so these take part in the comparisons.
// A file that cannot be opened gives an empty list.
std::vector<std::string> lines(const std::string& path) {
  std::vector<std::string> v;
  std::ifstream f(path);
  for (std::string l; std::getline(f, l);) v.push_back(l);
  return v;
}

class Writer : public testing::Test {
 protected:
  // The message settings are globals; without this, values left by an earlier test in the same
  // process would carry over.
  void SetUp() override {
    testsupport::store();
    msgdata::infos = msgdata::infof = 3;
    msgdata::erflag = false;
    msgdata::icrank = msgdata::iploop = 0;
    msgdata::iured = msgdata::iured0 = 0;
    printdata::narg = 0;
  }
  // Replaces the library by the file at path; what the reader printed.
  static std::string read(const std::string& path) {
    // Emptying the counts and arrays first means that a later comparison cannot succeed on data
    // left from the previous library.
    naa = nattyp = maxdih = maxat = 0;
    spectradata::nspec = 0;
    alolib(0, 0, 0, 0, 0);
    // Cleared before the reader runs, so that a flag found set afterwards stems from this reading.
    msgdata::erflag = false;
    EXPECT_TRUE(units::open(1, path, units::mode::read)) << path;
    testsupport::capture cap;
    getlib(1, 0);
    units::close(1);
    return cap.stop();
  }
  // A full of 1 selects the numbers form, 0 the names form. Whatever the writer prints makes the
  // test fail.
  void write(const std::string& path, int full) {
    EXPECT_TRUE(units::open(2, path, units::mode::write)) << path;
    testsupport::capture cap;
    putlib(2, full);
    units::close(2);
    EXPECT_EQ(cap.stop(), "");
  }
  testsupport::tempdir dir;
};

const char* const stdlib = KORVA_SOURCE_DIR "/data/lib/standard.lib";

TEST_F(Writer, NumbersFormGivesBackTheDataLinesOfTheStandardLibrary) {
  ASSERT_EQ(read(stdlib), "");
  const std::string out = dir.file("w.lib");
  write(out, 1);
  std::vector<std::string> want = lines(stdlib);
  // Skips everything above the ATOMTYPES line, which the writer does not reproduce. If no line
  // starts with that word, want ends up empty and the size check below catches it.
  std::size_t first = 0;
  while (first < want.size() && want[first].rfind("ATOMTYPES", 0) != 0) ++first;
  want.erase(want.begin(), want.begin() + static_cast<long>(first));
  const std::vector<std::string> got = lines(out);
  // Must be fatal, because the loop indexes got by the size of want. The line numbers reported
  // count from the ATOMTYPES line, not from the top of the standard library.
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << "line " << i + 1;
}

TEST_F(Writer, EitherFormReadsBackIntoTheSameLibrary) {
  ASSERT_EQ(read(stdlib), "");
  const libcopy before = snapshot();
  // Without residues and spectrum types the comparisons below would hold trivially.
  ASSERT_GT(before.naa, 0);
  ASSERT_GT(before.nspec, 0);
  for (int full : {1, 0}) {
    SCOPED_TRACE(full);
    // The previous pass ended with the library read from its own output; reading the original
    // again makes each form start from the same data.
    ASSERT_EQ(read(stdlib), "");
    const std::string out = dir.file("f" + std::to_string(full) + ".lib");
    write(out, full);
    EXPECT_EQ(read(out), "");
    EXPECT_FALSE(msgdata::erflag);
    const libcopy after = snapshot();
    EXPECT_EQ(after.nattyp, before.nattyp);
    EXPECT_EQ(after.naa, before.naa);
    EXPECT_EQ(after.corr14, before.corr14);
    EXPECT_EQ(after.attyp, before.attyp);
    EXPECT_EQ(after.aanam, before.aanam);
    EXPECT_EQ(after.dihnam, before.dihnam);
    EXPECT_EQ(after.atnam, before.atnam);
    EXPECT_EQ(after.ints, before.ints);
    EXPECT_EQ(after.spec, before.spec);
    // The standard library's numbers have no more decimals than their columns.
    EXPECT_EQ(after.atrad, before.atrad);
    EXPECT_EQ(after.cstab, before.cstab);
    // Coordinates are the only values compared with a tolerance here; the other fields must agree
    // exactly.
    ASSERT_EQ(after.coord.size(), before.coord.size());
    for (std::size_t i = 0; i < before.coord.size(); ++i)
      EXPECT_NEAR(after.coord[i], before.coord[i], 1e-9) << i;
  }
}

// A small library with renamed parts, a pseudo atom over two neighbours and a torsion angle
// without last moved atom, in the names form.
TEST_F(Writer, NamesFormKeepsPointerPositions) {
  const std::string in = dir.file("s.lib");
  {
    // The inner block destroys the stream, which flushes and closes the file before read() opens
    // it.
    std::ofstream f(in);
    // Each atom line gives its neighbours by number in four slots, and H1 and H2 have atom 5, the
    // pseudo atom QH, in a fifth. QH itself has no pointers, and CHI names four atoms with nothing
    // after them.
    f << "ATOMTYPES 3 0.25\n"
         "   1 PSEUD 0.0 0 0\n"
         "   2 C_ALI 1.5 0 6\n"
         "   3 H_ALI 0.95 0 1\n"
         "RESIDUE   XX 1 5 1 5\n"
         "   1 CHI  0 0 0.0  H1 C1 C2 H2\n"
         "   1 C1   C_ALI 0 0.0  0.0 0.0 0.0  2 3 0 0\n"
         "   2 H1   H_ALI 0 0.0  1.0 0.0 0.0  1 0 0 0 5\n"
         "   3 C2   C_ALI 0 0.0  0.0 1.5 0.0  1 4 0 0\n"
         "   4 H2   H_ALI 0 0.0  0.0 2.5 0.0  3 0 0 0 5\n"
         "   5 QH   PSEUD 0 0.0  0.5 1.0 0.0\n";
  }
  ASSERT_EQ(read(in), "");
  const libcopy before = snapshot();
  const std::string out = dir.file("n.lib");
  write(out, 0);
  const std::vector<std::string> got = lines(out);
  // The reader puts the type into the standard frame, so the coordinates are not compared.
  auto has = [&got](const std::string& head, const std::string& tail) {
    // Matches the start and the end of a line and leaves out the coordinates between them. The
    // size test comes first because the unsigned subtraction would wrap on a line shorter than
    // tail.
    for (const std::string& g : got)
      if (g.rfind(head, 0) == 0 && g.size() >= tail.size() &&
          g.compare(g.size() - tail.size(), tail.size(), tail) == 0)
        return true;
    return false;
  };
  // The tail H2 shows that the absent last atom leaves neither a dash nor a blank behind.
  EXPECT_TRUE(has("   1 CHI      0    0    0.0000  H1   C1   C2   H2", "H2"));
  // The input pointers 1 0 0 0 5 become C1, three dashes and QH. The dashes hold the empty slots;
  // without them QH would move into the second one.
  EXPECT_TRUE(has("   2 H1   H_ALI    0    0.0000", "0000  C1   -    -    -    QH"));
  // An atom without pointers ends after its coordinates, without trailing blanks.
  bool bare = false;
  // The part up to the 0.0000 checked for H1 takes 30 columns, and the three coordinates fill the
  // other 30. If no QH line is found, bare stays false.
  for (const std::string& g : got)
    if (g.rfind("   5 QH   PSEUD", 0) == 0) bare = g.size() == 60 && g.back() != ' ';
  EXPECT_TRUE(bare);
  EXPECT_EQ(read(out), "");
  const libcopy after = snapshot();
  // This includes the pointers, so names and dashes must turn back into the same numbers in the
  // same slots.
  EXPECT_EQ(after.ints, before.ints);
  ASSERT_EQ(after.coord.size(), before.coord.size());
  // The framed coordinates are rounded when written, so the tolerance is far wider than the 1e-9
  // used for the standard library.
  for (std::size_t i = 0; i < before.coord.size(); ++i)
    EXPECT_NEAR(after.coord[i], before.coord[i], 2e-4) << i;
  EXPECT_EQ(after.atnam, before.atnam);
}

}  // namespace
}  // namespace korva
