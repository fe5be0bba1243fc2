// Benchmarks of the chemical-shift assignment on PDB entry 2K2E with the shifts of BMRB entry
// 15702, each in a working folder of its own.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "../tests/support/stdlib.h"
#include "../tests/support/store.h"
#include "../tests/csassign/csaprob.h"
#include "io/register.h"

namespace korva::bench {

// The store and library set up, the working folder dir (korva-NAME-PID in the temporary
// folder) made and entered, 2K2E loaded and every expected peak on its copied peak. False, with the reason
// printed, when the set-up fails.
inline bool csa2k2e(const std::string& name, std::filesystem::path& dir) {
  testsupport::store();
  testsupport::quiet();
  regio();
  testsupport::stdlib();
  dir = std::filesystem::temp_directory_path() /
        ("korva-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  std::string why;
  if (!testsupport::load2k2e(why)) {
    std::printf("2K2E set-up failed:\n%s\n", why.c_str());
    return false;
  }
  assigndata_class::assigndata& d = assigncs::data;
  testsupport::assignall(d, testsupport::copiedassignment(d));
  return true;
}

}  // namespace korva::bench
