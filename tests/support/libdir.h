// Test support: a test that runs in a fresh directory of its own, with the io commands
// registered and the standard library of the source tree read, and the small helpers such
// tests share: a file written there, a sequence read from a text, the lines of a text.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../support/capture.h"
#include "../support/iocmd.h"
#include "base/msgdata.h"
#include "core/korvadata.h"
#include "io/register.h"

namespace korva::testsupport {

// The lines of a text, without their line ends.
inline std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

// A derived fixture that overrides SetUp calls libdir::SetUp first and returns when it
// failed (HasFatalFailure).
class libdir : public testing::Test {
 protected:
  static void SetUpTestSuite() { regio(); }
  void SetUp() override {
    msgdata::infos = msgdata::infof = 3;
    msgdata::erflag = false;
    cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    ASSERT_EQ(run("read lib " KORVA_SOURCE_DIR "/data/lib/standard.lib").find("ERROR"),
              std::string::npos);
    korvadata::ipseud = 0;
  }
  void TearDown() override {
    std::filesystem::current_path(cwd);
    msgdata::erflag = false;
    msgdata::infos = msgdata::infof = 3;
  }
  static void file(const std::string& name, const std::string& text) {
    std::ofstream(name) << text;
  }
  // Reads the sequence of the given text as t.seq.
  static void seq(const std::string& text) {
    file("t.seq", text);
    ASSERT_EQ(run("read seq t.seq").find("ERROR"), std::string::npos);
  }

  tempdir dir;
  std::filesystem::path cwd;
};

}  // namespace korva::testsupport
