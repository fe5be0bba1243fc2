// The library check: each kind of finding, every finding reported, nothing changed.
#include "molecule/libchk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/capture.h"
#include "base/msgdata.h"
#include "base/printarg.h"
#include "core/korvadata_library.h"

namespace korva {
namespace {

using namespace korvadata;

// A residue type: name, atom names (own atoms ifirat..lasat) and torsion angles given by
// name, their four atoms and the last atom they move.
struct rtype {
  std::string name;
  std::vector<std::string> atoms;
  int ifirat, lasat;
  struct angle {
    std::string name;
    int a[4];
    int last;
  };
  std::vector<angle> angles;
};

void library(const std::vector<rtype>& types) {
  int ma = 0, md = 0;
  for (const rtype& r : types) {
    ma = std::max(ma, static_cast<int>(r.atoms.size()));
    md = std::max(md, static_cast<int>(r.angles.size()));
  }
  naa = static_cast<int>(types.size());
  maxat = ma;
  maxdih = md;
  alolib(0, naa, md, ma, 0);
  for (int t = 1; t <= naa; ++t) {
    const rtype& r = types[t - 1];
    aanam(t) = r.name;
    nat(t) = static_cast<int>(r.atoms.size());
    ndih(t) = static_cast<int>(r.angles.size());
    ifirat(t) = r.ifirat;
    lasat(t) = r.lasat;
    for (int k = 1; k <= nat(t); ++k) atnam(k, t) = r.atoms[k - 1];
    for (int k = 1; k <= ndih(t); ++k) {
      dihnam(k, t) = r.angles[k - 1].name;
      for (int m = 1; m <= 4; ++m) idihat(m, k, t) = r.angles[k - 1].a[m - 1];
      ldihat(k, t) = r.angles[k - 1].last;
    }
  }
}

std::string check() {
  msgdata::erflag = false;
  msgdata::infos = msgdata::infof = 3;
  msgdata::icrank = msgdata::iploop = 0;
  msgdata::iured = 0;
  printdata::narg = 0;
  testsupport::capture cap;
  libchk();
  return cap.stop();
}

// Atoms 1..2 overlap the preceding residue, 3..7 are own atoms, 8 the following residue's.
const std::vector<std::string> atoms = {"C", "O", "N", "H", "CA", "C", "O", "N"};

TEST(Libchk, Findings) {
  const rtype ok{"GLY", atoms, 3, 7, {{"PHI", {1, 3, 5, 6}, 0}, {"PSI", {3, 5, 6, 8}, 0}}};
  rtype dupatom = ok;
  dupatom.name = "DUPA";
  dupatom.atoms[3] = "CA";
  rtype dupang = ok;
  dupang.name = "DUPD";
  dupang.angles[1].name = "PHI";
  // Angle 2 turns about 3-5, so it moves 6..8 when its last atom is 0 (the last atom of the
  // type, overlap atoms included) and angle 1 is defined by 6; given as 5, it moves nothing.
  rtype order = ok;
  order.name = "ORD";
  order.angles = {{"PHI", {1, 3, 5, 8}, 0}, {"CHI", {1, 3, 5, 6}, 0}, {"PSI", {3, 5, 6, 7}, 0}};
  rtype quiet = order;
  quiet.name = "QUIET";
  quiet.angles[1].last = 5;
  quiet.angles[2].a[2] = 7;
  quiet.angles[2].last = 7;
  struct {
    const char* what;
    std::vector<rtype> lib;
    const char* out;
  } cases[] = {
      {"empty library", {}, ""},
      // The overlap atoms C, O and N repeat own names without a finding.
      {"consistent", {ok}, ""},
      {"two of one name", {ok, ok}, "*** ERROR: Duplicate residue name \"GLY\".\n"},
      {"three of one name",
       {ok, ok, ok},
       "*** ERROR: Duplicate residue name \"GLY\".\n"
       "*** ERROR: Duplicate residue name \"GLY\".\n"
       "*** ERROR: Duplicate residue name \"GLY\".\n"},
      {"own atoms of one name", {dupatom},
       "*** ERROR: Duplicate atom name \"CA\" in residue \"DUPA\".\n"},
      {"angles of one name", {dupang},
       "*** ERROR: Duplicate angle name \"PHI\" in residue \"DUPD\".\n"},
      // CHI moves the fourth atom (8) of PHI; PSI moves atoms 7..8, again PHI's 8 (and
      // CHI's nothing): one message per offending angle.
      {"angles that move earlier angles", {order},
       "*** ERROR: Angle \"CHI\" in residue \"ORD\" affects preceding angle(s).\n"
       "*** ERROR: Angle \"PSI\" in residue \"ORD\" affects preceding angle(s).\n"},
      {"angles whose last atoms keep clear", {quiet}, ""},
      {"every finding of the library",
       {dupatom, ok, dupang, ok},
       "*** ERROR: Duplicate atom name \"CA\" in residue \"DUPA\".\n"
       "*** ERROR: Duplicate residue name \"GLY\".\n"
       "*** ERROR: Duplicate angle name \"PHI\" in residue \"DUPD\".\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    library(c.lib);
    EXPECT_EQ(check(), c.out);
    EXPECT_EQ(msgdata::erflag, *c.out != '\0');
    EXPECT_EQ(naa, static_cast<int>(c.lib.size()));
  }
}

}  // namespace
}  // namespace korva
