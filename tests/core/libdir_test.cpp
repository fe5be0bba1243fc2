// The library directory of a blank KORVALIB: the installed one beside the program, else the
// one of the build.
#include "core/libdir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/ossvc.h"

namespace korva {
namespace {

namespace fs = std::filesystem;

class LibDir : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string t = (fs::temp_directory_path() / "korvalibXXXXXX").string();
    ASSERT_NE(mkdtemp(t.data()), nullptr);
    top = t;
  }
  void TearDown() override { fs::remove_all(top); }
  fs::path top;
};

TEST_F(LibDir, AnInstalledProgramFindsTheLibraryBesideIt) {
  fs::create_directories(top / "bin");
  fs::create_directories(top / "share" / "korva");
  EXPECT_EQ(deflib((top / "bin").string()), (top / "share" / "korva").string());
  EXPECT_EQ(deflib((top / "bin").string() + "/"), (top / "share" / "korva").string());
}

// Without an installed library, with an unknown program directory, or with an installed
// one whose name does not fit the 200 characters, the build's directory is taken (the
// tests are built with the default one, this repository's data/).
TEST_F(LibDir, OtherwiseTheBuildsDirectory) {
  std::string build = deflib("");
  EXPECT_TRUE(fexist(build + "/macro/init.kor")) << build;
  EXPECT_LE(build.size(), 200u);
  fs::create_directories(top / "bin");
  EXPECT_EQ(deflib((top / "bin").string()), build);
  fs::path deep = top / std::string(200, 'd');
  fs::create_directories(deep / "bin");
  fs::create_directories(deep / "share" / "korva");
  EXPECT_EQ(deflib((deep / "bin").string()), build);
  // A file of that name is no library directory.
  fs::create_directories(top / "share");
  std::FILE* f = std::fopen((top / "share" / "korva").c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_EQ(deflib((top / "bin").string()), build);
}

TEST(ExeDir, IsTheDirectoryOfThisProgram) {
  std::string d = exedir();
  EXPECT_TRUE(dexist(d)) << d;
  EXPECT_TRUE(fexist(d + "/core_tests")) << d;
}

}  // namespace
}  // namespace korva
