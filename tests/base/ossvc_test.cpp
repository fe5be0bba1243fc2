// The memory a process may hold: the reader of the control groups' limits over fixture
// folders laid out as the version-1 and version-2 hierarchies, and the arithmetic of memsize
// and memfree over their inputs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "base/ossvc.h"

namespace korva {
namespace {

namespace fs = std::filesystem;

struct cgcase {
  const char* name;
  const char* self;                                      // the text of /proc/self/cgroup
  std::vector<std::pair<const char*, const char*>> files;  // file under the root, text
  double phys;
  std::vector<const char*> dirs;  // the groups given, under the root, own group first
  double limit, left;
};

// Writes the case's files under a fresh root folder of its own and returns the root.
std::string mkroot(const cgcase& c) {
  const fs::path root = fs::current_path() / "cgroot" / c.name;
  fs::remove_all(root);
  fs::create_directories(root);
  for (const auto& [file, text] : c.files) {
    const fs::path f = root / file;
    fs::create_directories(f.parent_path());
    std::ofstream(f) << text << "\n";
  }
  return root.string();
}

TEST(Cgroups, LimitsOfTheOwnGroupAndOfEveryGroupAbove) {
  const std::vector<cgcase> cases = {
      {"v2own", "0::/job/step\n",
       {{"job/step/memory.max", "1000"}, {"job/step/memory.current", "300"},
        {"job/memory.max", "5000"}, {"job/memory.current", "1000"}},
       1.0e6, {"job/step", "job"}, 1000.0, 700.0},
      // A parent lower than its child decides; the child's "max" is no limit, but what the
      // parent's other children use counts.
      {"v2parent", "0::/job/step\n",
       {{"job/step/memory.max", "max"}, {"job/step/memory.current", "100"},
        {"job/memory.max", "2000"}, {"job/memory.current", "1500"}},
       1.0e6, {"job"}, 2000.0, 500.0},
      {"v2max", "0::/job\n",
       {{"job/memory.max", "max"}, {"job/memory.current", "10"}}, 1.0e6, {}, nolimit, nolimit},
      // The group's folder is missing: no limit below the root, whose own file counts.
      {"v2missing", "0::/gone/deeper\n", {{"memory.max", "4000"}}, 1.0e6, {""}, 4000.0, 4000.0},
      {"v2nofiles", "0::/\n", {{"cgroup.procs", "1"}}, 1.0e6, {}, nolimit, nolimit},
      // A limit above the machine's memory and a text that is no number are none; a usage
      // that cannot be read is none used.
      {"v2beyond", "0::/a/b\n",
       {{"a/b/memory.max", "2000000"}, {"a/memory.max", "12 34"}, {"memory.max", "3000"}},
       1.0e6, {""}, 3000.0, 3000.0},
      // Version 1: the memory controller's line, its files under root/memory; its "no limit"
      // is a number beyond the machine. The version-2 line and files of a hybrid system are
      // not its memory controller.
      {"v1", "9:name=systemd:/\n4:memory:/a/b\n0::/\n",
       {{"memory/a/b/memory.limit_in_bytes", "3000"}, {"memory/a/b/memory.usage_in_bytes", "1000"},
        {"memory/a/memory.limit_in_bytes", "9223372036854771712"},
        {"memory/memory.limit_in_bytes", "9223372036854771712"}, {"memory.max", "10"}},
       1.0e6, {"memory/a/b"}, 3000.0, 2000.0},
      {"v1joint", "0::/\n5:cpu,memory,pids:/x\n",
       {{"memory/x/memory.limit_in_bytes", "800"}, {"memory/x/memory.usage_in_bytes", "900"},
        {"memory/memory.limit_in_bytes", "600"}, {"memory/memory.usage_in_bytes", "100"}},
       1.0e6, {"memory/x", "memory"}, 600.0, -100.0},
      // No text (no /proc): the root of a version-2 hierarchy.
      {"noself", "", {{"memory.max", "10"}}, 1.0e6, {""}, 10.0, 10.0},
  };
  for (const cgcase& c : cases) {
    const std::string root = mkroot(c);
    const Array<cgroup> g = cgroups(root + "/", c.self, c.phys);
    ASSERT_EQ(g.size(), static_cast<int>(c.dirs.size())) << c.name;
    for (int k = 1; k <= g.size(); ++k) {
      const std::string want = *c.dirs[k - 1] ? root + "/" + c.dirs[k - 1] : root;
      EXPECT_EQ(g(k).dir, want) << c.name;
    }
    EXPECT_EQ(cglimit(g), c.limit) << c.name;
    EXPECT_EQ(cgleft(g), c.left) << c.name;
  }
}

TEST(Grpmem, LeastOfTheGroupAndItsProcess) {
  EXPECT_EQ(grpmemrank(), -1);
  EXPECT_EQ(grpmem(), memsize());
  setgrpmem(5.0e8, 3);
  EXPECT_EQ(grpmem(), 5.0e8);
  EXPECT_EQ(grpmemrank(), 3);
  setgrpmem(-1.0, 3);
  EXPECT_EQ(grpmem(), memsize());
  EXPECT_EQ(grpmemrank(), -1);
}

TEST(Memsize, LeastOfTheSharesAndTheLimits) {
  struct row {
    double phys, cglim;
    int share;
    double aslim, datlim, want;
  };
  const row rows[] = {
      {16.0e9, nolimit, 4, nolimit, nolimit, 4.0e9},
      {16.0e9, 8.0e9, 4, nolimit, nolimit, 2.0e9},   // the group's limit is shared alike
      {16.0e9, 8.0e9, 1, 3.0e9, nolimit, 3.0e9},
      {16.0e9, nolimit, 2, 9.0e9, 5.0e9, 5.0e9},
      {0.0, nolimit, 2, nolimit, nolimit, nolimit},  // the machine's memory unknown
      {0.0, 6.0e9, 3, nolimit, nolimit, 2.0e9},
  };
  for (const row& r : rows)
    EXPECT_EQ(memcap(r.phys, r.cglim, r.share, r.aslim, r.datlim), r.want)
        << r.phys << " " << r.cglim << " " << r.share;
}

TEST(Memfree, WhatTheLimitsLeaveBesideWhatTheProcessHolds) {
  struct row {
    memstate s;
    double want;
  };
  auto st = [](double avail, double cgleft, int share, double cap, double aslim, double size,
               double datlim, double data) {
    memstate s;
    s.avail = avail, s.cgleft = cgleft, s.share = share, s.cap = cap;
    s.aslim = aslim, s.size = size, s.datlim = datlim, s.data = data;
    return s;
  };
  const row rows[] = {
      {st(8.0e9, nolimit, 2, nolimit, nolimit, 1.0e9, nolimit, 5.0e8), 4.0e9},
      // The available memory unknown: the memsize stands for it.
      {st(-1.0, nolimit, 2, 3.0e9, nolimit, 0.0, nolimit, 0.0), 3.0e9},
      {st(8.0e9, 1.0e9, 2, nolimit, nolimit, 0.0, nolimit, 0.0), 5.0e8},
      // The address space: the limit less the size of what the process holds, not its data.
      {st(8.0e9, nolimit, 1, nolimit, 1.0e9, 6.0e8, nolimit, 1.0e8), 4.0e8},
      // The data: the limit less the data segment, not the address space.
      {st(8.0e9, nolimit, 1, nolimit, nolimit, 9.0e8, 5.0e8, 4.5e8), 5.0e7},
      {st(8.0e9, 2.0e9, 4, nolimit, 3.0e9, 2.7e9, 1.0e9, 8.0e8), 2.0e8},
      // Beyond a limit already: nothing.
      {st(8.0e9, nolimit, 1, nolimit, 1.0e9, 1.2e9, nolimit, 0.0), 0.0},
      {st(8.0e9, -5.0e8, 1, nolimit, nolimit, 0.0, nolimit, 0.0), 0.0},
  };
  int k = 0;
  for (const row& r : rows) EXPECT_DOUBLE_EQ(memleft(r.s), r.want) << "row " << ++k;
}

}  // namespace
}  // namespace korva
