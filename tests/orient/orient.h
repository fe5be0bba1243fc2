// Test support of the orientation folder: a peptide built from the standard library, a
// bundle of stored copies of the current structure, and the angles and angstat statements
// run through their commands with what they print.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../support/capture.h"
#include "../support/iocmd.h"
#include "../support/qwords.h"
#include "../support/stdlib.h"
#include "base/msgdata.h"
#include "base/text.h"
#include "core/korvadata.h"
#include "io/register.h"
#include "lang/params.h"
#include "molecule/gener.h"
#include "orient/acostt.h"
#include "orient/angles.h"

namespace korva::testsupport {

constexpr double degrad = 57.29577951308232;

// Runs "angles ..." or "angstat ..." (the command word first); returns what it printed.
// Words are separated by blanks; a word in double quotes may hold blanks.
inline std::string cmd(const std::string& stmt) {
  Array<std::string> w("words");
  int n = 0;
  qwords(stmt, w, n);
  const std::string word = n > 0 ? w(1) : std::string();
  for (int k = 1; k < n; ++k) w(k) = w(k + 1);
  n = std::max(n - 1, 0);
  msgdata::erflag = false;
  paramdata::prefix.clear();
  capture out;
  if (word == "angles")
    angles(word, w, n);
  else
    acostt(word, w, n);
  return out.stop();
}

// The torsion angle of residue r named name, 0 when there is none.
inline int angle(int r, const std::string& name) {
  using namespace korvadata;
  for (int d = 1; d <= nd; ++d)
    if (idr(d) == r && dnam(d) == name) return d;
  return 0;
}

// The atom of residue r named name, 0 when there is none.
inline int atom(int r, const std::string& name) {
  using namespace korvadata;
  for (int a = korvadata::ifira(r); a < korvadata::ifira(r + 1); ++a)
    if (anam(a) == name) return a;
  return 0;
}

// The bundle: n stored copies of the current structure, all selected, in order.
inline void bundle(int n) {
  using namespace korvadata;
  alostr(n, 0);
  for (int s = 1; s <= n; ++s) copstr(0, s);
  nsstr = n;
  for (int s = 1; s <= n; ++s) isstr(s) = s;
}

// Sets angle d of the current structure to deg degrees and regenerates its coordinates.
inline void setdeg(int d, double deg) {
  korvadata::dval(d) = deg / degrad;
  gener();
}

// A peptide of the residue names given, from the standard library, in a scratch directory;
// information level 3, no error.
class peptide : public testing::Test {
 protected:
  static void SetUpTestSuite() { regio(); }
  void build(const std::vector<std::string>& seq) {
    quiet();
    cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    ASSERT_EQ(stdlib(), "");
    {
      std::ofstream f("pep.seq");
      for (auto& r : seq) f << r << "\n";
    }
    const std::string out = run("read seq pep");
    ASSERT_EQ(out.find("ERROR"), std::string::npos) << out;
    ASSERT_GT(korvadata::nd, 0);
  }
  void TearDown() override {
    if (!cwd.empty()) std::filesystem::current_path(cwd);
    quiet();
  }
  tempdir dir;
  std::filesystem::path cwd;
};

}  // namespace korva::testsupport
