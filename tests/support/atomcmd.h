// Test support: an action of the atoms command run over the hand-filled molecule of
// selmol.h, with what it printed.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "../support/capture.h"
#include "../support/selmol.h"
#include "../support/store.h"
#include "base/msg.h"
#include "base/msgdata.h"
#include "core/register.h"
#include "lang/hooks.h"
#include "molecule/atoms.h"
#include "molecule/register.h"

namespace korva::testsupport {

// Runs "atoms action words..." and returns what it printed; the error flag is cleared.
inline std::string atomcmd(const char* action, std::initializer_list<const char*> words) {
  Array<std::string> w{"w"};
  salo(w, static_cast<int>(words.size()) + 2, 0);
  int n = 0;
  w(++n) = action;
  for (const char* s : words) w(++n) = s;
  capture c;
  atoms("atoms", w, n);
  std::string out = c.stop();
  clrerr();
  return out;
}

// A fixture over the hand-filled molecule: an empty variable store, the core and molecule
// commands registered, normal information levels, no error.
class atomtest : public testing::Test {
 protected:
  void SetUp() override {
    store();
    inivar();
    clrerr();
    msgdata::infos = msgdata::infof = 3;
    regcore();
    regmol();
    selmol();
  }
  void TearDown() override { clrerr(); }
};

}  // namespace korva::testsupport
