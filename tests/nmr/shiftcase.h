// The fixture of the shift-command tests: a fresh data store with the system variables, the
// core and file commands and the standard library, run in a directory of its own.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "../support/capture.h"
#include "../support/iocmd.h"
#include "../support/stdlib.h"
#include "../support/store.h"
#include "core/register.h"
#include "io/register.h"
#include "lang/hooks.h"

namespace korva::testsupport {

class shiftcase : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { regio(); }
  void SetUp() override {
    quiet();
    store();
    inivar();
    regcore();
    cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    ASSERT_EQ(stdlib(), "");
  }
  void TearDown() override {
    std::filesystem::current_path(cwd);
    quiet();
  }
  tempdir dir;
  std::filesystem::path cwd;
};

}  // namespace korva::testsupport
