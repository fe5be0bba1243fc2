// Test support: polyalanines of the standard library whose backbone atoms are placed by hand
// on a flat grid (or built from backbone angles), so that every hydrogen bond of a case is
// one the case intends.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../support/capture.h"
#include "../support/library.h"
#include "../support/selmol.h"
#include "base/msg.h"
#include "base/msgdata.h"
#include "base/units.h"
#include "core/korvadata.h"
#include "io/getlib.h"
#include "io/getseq.h"
#include "molecule/gener.h"
#include "molecule/iniseq.h"

namespace korva::testsupport {

class BackboneGrid : public ::testing::Test {
 protected:
  static constexpr int iu = 10;
  static constexpr double deg = 3.14159265358979323846 / 180.0;
  // Strands on the grid: residues 3.4 A apart along x; the N-H and C=O of a residue point
  // the same way along y (side), alternating along a strand. Two strands dy apart face each
  // other with N-H...O=C collinear, r(O,N) 2.9 A.
  static constexpr double rise = 3.4, half = 0.6, dy = 4.13;

  void SetUp() override {
    using namespace korvadata;
    msgdata::erflag = false;
    msgdata::icrank = 0;
    msgdata::infos = msgdata::infof = 3;
    testsupport::nomol();
    naa = nattyp = maxdih = maxat = 0;
    spectradata::nspec = 0;
  }
  void TearDown() override { clrerr(); }

  // A polyalanine of n residues in its library geometry as structures 0 .. nstr, the
  // first nsel of them selected.
  void peptide(int n, int nstr = 1, int nsel = 1) {
    peptide(std::vector<std::string>(n, "ALA"), nstr, nsel);
  }
  // With quiet false the building may warn (of linkers next to each other).
  void peptide(const std::vector<std::string>& names, int nstr = 1, int nsel = 1,
               bool quiet = true) {
    using namespace korvadata;
    const int n = static_cast<int>(names.size());
    capture cap;
    ASSERT_TRUE(units::open(iu, KORVA_SOURCE_DIR "/data/lib/standard.lib", units::mode::read));
    getlib(iu, 0);
    units::close(iu);
    std::string path = dir.file("p.seq"), seq;
    for (auto& r : names) seq += r + "\n";
    std::FILE* f = std::fopen(path.c_str(), "w");
    std::fputs(seq.c_str(), f);
    std::fclose(f);
    ASSERT_TRUE(units::open(iu, path, units::mode::read));
    getseq(iu, 0);
    units::close(iu);
    iniseq();
    const std::string out = cap.stop();
    if (quiet) ASSERT_EQ(out, "");
    ASSERT_FALSE(haverr());
    ASSERT_EQ(nr, n);
    for (int s = 1; s <= nstr; ++s) copstr(0, s);
    nsstr = nsel;
    for (int s = 1; s <= nsel; ++s) isstr(s) = s;
  }
  // Sets the backbone angles of every residue and stores the coordinates in structures
  // 0 .. last.
  void angles(double phi, double psi, int last) {
    using namespace korvadata;
    for (int d = 1; d <= nd; ++d) {
      if (dnam(d) == "PHI") dval(d) = phi * deg;
      if (dnam(d) == "PSI") dval(d) = psi * deg;
    }
    gener();
    for (int s = 1; s <= last; ++s) copstr(0, s);
  }
  static void put(int a, int s, double x, double y, double z) {
    using namespace korvadata;
    coo(1, a + na * s) = x;
    coo(2, a + na * s) = y;
    coo(3, a + na * s) = z;
  }
  // Residue r on the grid in structure s at (x, y, z): chain direction dx (+1, -1) along
  // x, N-H and C=O towards side (+1, -1) along y.
  static void grid(int r, int s, double x, double y, double z, int dx, int side) {
    put(at("N", r), s, x - half * dx, y, z);
    put(at("H", r), s, x - half * dx, y + side * 1.0, z);
    put(at("CA", r), s, x, y - 0.5 * side, z + 0.3);
    put(at("C", r), s, x + half * dx, y, z);
    put(at("O", r), s, x + half * dx, y + side * 1.23, z);
  }
  // Residue r out of reach of every other one.
  static void park(int r, int s) { grid(r, s, 0.0, -40.0, 12.0 * r, 1, 1); }
  // Strand of residues first..last running along dx from x0 at height y (depth z); the
  // first residue faces side.
  static void strand(int first, int last, int s, double x0, double y, double z, int dx,
                     int side) {
    for (int r = first; r <= last; ++r, side = -side)
      grid(r, s, x0 + dx * rise * (r - first), y, z, dx, side);
  }

  testsupport::tempdir dir;
};

}  // namespace korva::testsupport
