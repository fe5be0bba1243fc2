// The fixture of the peaks-command tests on real lists: one data store for a whole suite, with
// the file commands and the standard library, run in a directory of its own (one per suite:
// the fixture takes the suite's class as its parameter), and the peaks command.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>

#include "../support/capture.h"
#include "../support/iocmd.h"
#include "../support/library.h"
#include "../support/peakscmd.h"
#include "../support/store.h"
#include "base/msg.h"
#include "base/msgdata.h"
#include "io/register.h"

namespace korva::testsupport {

template <class Suite>
class peakscase : public ::testing::Test {
 protected:
  // Called from the suite's SetUpTestSuite: the store and the standard library, then each
  // statement, every one without error.
  static void setup(std::initializer_list<std::string> statements) {
    regio();
    store();
    msgdata::infos = msgdata::infof = 3;
    msgdata::erflag = false;
    cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    ASSERT_EQ(run("read lib " KORVA_SOURCE_DIR "/data/lib/standard.lib").find("ERROR"),
              std::string::npos);
    for (const std::string& s : statements) {
      run(s);
      ASSERT_FALSE(haverr()) << s;
    }
  }
  // The suite's molecule, bundle and peaks go with it.
  static void TearDownTestSuite() {
    testsupport::nomol();
    std::filesystem::current_path(cwd);
  }

  static std::string peakscmd(const std::string& stmt) { return testsupport::peakscmd(stmt); }

  static inline tempdir dir;
  static inline std::filesystem::path cwd;
};

}  // namespace korva::testsupport
