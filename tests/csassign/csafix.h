// Test support of the chemical-shift assignment: fixture T of tests/data/csa (read in that
// directory: the library tiny.lib, the sequences, peak lists and shift lists), statements of
// the read, spectrum and atoms commands run in-process with what they printed, and the
// system functions evaluated.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>

#include "../support/capture.h"
#include "../support/iocmd.h"
#include "../support/libdir.h"
#include "../support/stdlib.h"
#include "../support/store.h"
#include "base/array.h"
#include "base/msg.h"
#include "base/msgdata.h"
#include "core/korvadata.h"
#include "core/register.h"
#include "core/spectradata.h"
#include "csaprob.h"
#include "csassign/assigncs.h"
#include "csassign/register.h"
#include "eval/eval.h"
#include "io/register.h"
#include "lang/hooks.h"
#include "molecule/atoms.h"
#include "molecule/register.h"
#include "nmr/genpik.h"

namespace korva::testsupport {

inline Array<std::string> wordsof(std::initializer_list<std::string> words) {
  Array<std::string> w{"w"};
  salo(w, static_cast<int>(words.size()), 0);
  int n = 0;
  for (const std::string& s : words) w(++n) = s;
  return w;
}

// "spectrum words..." with what it printed; the error flag as the command left it.
inline std::string spectrum(std::initializer_list<std::string> words) {
  const Array<std::string> w = wordsof(words);
  msgdata::erflag = false;
  capture c;
  spectradata::genpik("spectrum", w, w.size());
  return c.stop();
}

// "atoms words..." with what it printed.
inline std::string atomsdo(std::initializer_list<std::string> words) {
  const Array<std::string> w = wordsof(words);
  msgdata::erflag = false;
  capture c;
  atoms("atoms", w, w.size());
  return c.stop();
}

// An integer expression (a system function) evaluated.
inline int ieval(std::string_view text) {
  int i = 0, type = 0;
  double r = 0.0;
  cplx c;
  std::string t;
  eva(text, i, r, c, t, type);
  return i;
}

// Runs in tests/data/csa with the commands registered and the information level 4.
class csafix : public testing::Test {
 protected:
  static void SetUpTestSuite() { regio(); }
  void SetUp() override {
    quiet();
    store();
    inivar();
    regcore();
    regmol();
    msgdata::infos = msgdata::infof = 4;
    cwd = std::filesystem::current_path();
    std::filesystem::current_path(KORVA_SOURCE_DIR "/tests/data/csa");
  }
  void TearDown() override {
    std::filesystem::current_path(cwd);
    spectradata::del_exppeaks();
    korvadata::refcsl = false;
    quiet();
  }
  // The preamble: library, sequence, a peak list and its expected peaks of a type; no shift
  // list and no reference list.
  void preamble(const std::string& seq = "tiny", const std::string& peaks = "hsqc",
                const std::string& type = "HSQC") {
    for (const std::string& s : {std::string("read lib tiny"), "read seq " + seq, "read peaks " + peaks}) {
      const std::string out = run(s);
      ASSERT_EQ(out.find("ERROR"), std::string::npos) << s << "\n" << out;
    }
    const std::string out = spectrum({peaks, "type=" + type});
    ASSERT_FALSE(haverr()) << out;
    korvadata::refcsl = false;
  }
  std::filesystem::path cwd;
  tempdir dir;  // for the files a test writes
};

// Fixture T with the assignment commands registered and the information level 3; the
// assignment is cleared after each test.
class csacmd : public csafix {
 protected:
  void SetUp() override {
    csafix::SetUp();
    regcsa();
    msgdata::infos = msgdata::infof = 3;
  }
  void TearDown() override {
    assigncs::asn_clean();
    assigncs::cmd = assigncs::cmdstate{};
    csafix::TearDown();
  }
  // init, read prot tiny, initdata: the given shifts of the three peaks, nothing placed.
  void tinyproblem() {
    preamble();
    asn({"init"});
    ASSERT_EQ(run("read prot tiny").find("ERROR"), std::string::npos);
    asn({"initdata"});
    ASSERT_EQ(assigncs::cmd.callstatus, 2);
  }
  // The preamble with the list peaks of the type, init, the reference list ref and the given
  // list given read, initdata: reference shifts given, nothing placed.
  void refproblem(const std::string& peaks, const std::string& type, const std::string& ref,
                  const std::string& given) {
    preamble("tiny", peaks, type);
    if (HasFatalFailure()) return;
    asn({"init"});
    for (const std::string& s : {"read prot " + ref + " reference", "read prot " + given})
      ASSERT_EQ(run(s).find("ERROR"), std::string::npos) << s;
    asn({"initdata"});
    ASSERT_EQ(assigncs::cmd.callstatus, 2);
    ASSERT_TRUE(assigncs::data.refgiven);
  }
};

// The standard library directory; the assignment, the expected peaks and the reference flag
// are cleared after each test.
class csa2k2e : public libdir {
 protected:
  void TearDown() override {
    assigncs::asn_clean();
    assigncs::cmd = assigncs::cmdstate{};
    spectradata::del_exppeaks();
    korvadata::refcsl = false;
    libdir::TearDown();
  }
};

}  // namespace korva::testsupport
