// The memory a process may hold: the reader of the control groups' limits over fixture
// folders laid out as the version-1 and version-2 hierarchies, and the arithmetic of memsize
// and memfree over their inputs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "base/ossvc.h"

namespace korva {
namespace {

namespace fs = std::filesystem;

// A fixture file: a text, a link to another file, or a named pipe.
enum class fkind { text, link, fifo };
struct cgfile {
  std::string file, text;  // under the root; the text, or the target of the link
  fkind kind = fkind::text;
};

struct cgcase {
  const char* name;
  const char* self;  // the text of /proc/self/cgroup
  std::vector<cgfile> files;
  double phys;
  std::vector<const char*> dirs;  // the groups given, under the root, own group first
  double limit, left;
  const char* mroot = "/";  // the folder of the hierarchy that the root shows
};

// Writes the case's files under a fresh root folder of its own and returns the root.
std::string mkroot(const std::string& name, const std::vector<cgfile>& files) {
  const fs::path root = fs::current_path() / "cgroot" / name;
  fs::remove_all(root);
  fs::create_directories(root);
  for (const cgfile& c : files) {
    const fs::path f = root / c.file;
    fs::create_directories(f.parent_path());
    if (c.kind == fkind::link) {
      fs::create_symlink(c.text, f);
    } else if (c.kind == fkind::fifo) {
      EXPECT_EQ(::mkfifo(f.c_str(), 0600), 0) << f;
    } else {
      std::ofstream(f) << c.text << "\n";
    }
  }
  return root.string();
}

// A stat file of version 2 or 1 with the inactive file pages given.
std::string v2stat(const char* idle) {
  return std::string("anon 95\nfile 2900\nkernel 0\nactive_file 400\ninactive_file ") + idle +
         "\nshmem 0";
}

TEST(Cgroups, LimitsOfTheOwnGroupAndOfEveryGroupAbove) {
  const std::string digits100 = std::string(96, '0') + "3000";
  const std::string digits64 = std::string(60, '0') + "3000";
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
      // A usage beyond the limit leaves nothing.
      {"v1joint", "0::/\n5:cpu,memory,pids:/x\n",
       {{"memory/x/memory.limit_in_bytes", "800"}, {"memory/x/memory.usage_in_bytes", "900"},
        {"memory/memory.limit_in_bytes", "600"}, {"memory/memory.usage_in_bytes", "100"}},
       1.0e6, {"memory/x", "memory"}, 600.0, 0.0},
      // No text (no /proc): the root of a version-2 hierarchy.
      {"noself", "", {{"memory.max", "10"}}, 1.0e6, {""}, 10.0, 10.0},
      // The inactive file pages of memory.stat are room: the kernel drops them first.
      {"v2stat", "0::/job\n",
       {{"job/memory.max", "3000"}, {"job/memory.current", "2995"},
        {"job/memory.stat", v2stat("2500")}},
       1.0e6, {"job"}, 3000.0, 2505.0},
      {"v2statnone", "0::/job\n",
       {{"job/memory.max", "3000"}, {"job/memory.current", "2995"},
        {"job/memory.stat", v2stat("0")}},
       1.0e6, {"job"}, 3000.0, 5.0},
      // More inactive pages than the usage (figures read at different moments) reclaim no
      // more than the usage; a stat without the line, or whose figure is no number, or a
      // version-1 name in a version-2 stat, reclaims nothing.
      {"v2statover", "0::/a/b\n",
       {{"a/b/memory.max", "3000"}, {"a/b/memory.current", "1000"},
        {"a/b/memory.stat", "inactive_file 5000"}, {"a/memory.max", "4000"},
        {"a/memory.current", "3900"}, {"a/memory.stat", "anon 100\ninactive_file x"},
        {"memory.max", "5000"}, {"memory.current", "4950"},
        {"memory.stat", "total_inactive_file 4000\nfile 4000"}},
       1.0e6, {"a/b", "a", ""}, 3000.0, 50.0},
      // Version 1: the hierarchy's total of the group and the groups below it, else the
      // group's own figure.
      {"v1stat", "4:memory:/a/b\n",
       {{"memory/a/b/memory.limit_in_bytes", "3000"}, {"memory/a/b/memory.usage_in_bytes", "2000"},
        {"memory/a/b/memory.stat", "cache 900\ninactive_file 100\ntotal_inactive_file 700"},
        {"memory/a/memory.limit_in_bytes", "4000"}, {"memory/a/memory.usage_in_bytes", "3000"},
        {"memory/a/memory.stat", "cache 900\ninactive_file 400\n"}},
       1.0e6, {"memory/a/b", "memory/a"}, 3000.0, 1400.0},
      // Files that are no regular files, a figure longer than a line's number, a path that
      // is not absolute or leads upwards: no limit, no usage, nothing to reclaim, and never
      // a wait or a read without end.
      {"zero", "0::/j\n",
       {{"j/memory.max", "/dev/zero", fkind::link}, {"memory.max", "5000"},
        {"memory.current", "/dev/zero", fkind::link}, {"memory.stat", "/dev/zero", fkind::link}},
       1.0e6, {""}, 5000.0, 5000.0},
      {"fifo", "0::/j\n",
       {{"j/memory.max", "", fkind::fifo}, {"memory.max", "5000"}, {"memory.current", "4000"},
        {"memory.stat", "", fkind::fifo}},
       1.0e6, {""}, 5000.0, 1000.0},
      {"v1fifo", "4:memory:/j\n",
       {{"memory/j/memory.limit_in_bytes", "3000"},
        {"memory/j/memory.usage_in_bytes", "", fkind::fifo},
        {"memory/memory.limit_in_bytes", "", fkind::fifo}},
       1.0e6, {"memory/j"}, 3000.0, 3000.0},
      {"long", "0::/j\n", {{"j/memory.max", digits100}, {"memory.max", "5000"}}, 1.0e6, {""},
       5000.0, 5000.0},
      {"long64", "0::/j\n", {{"j/memory.max", digits64}, {"j/memory.current", digits100}},
       1.0e6, {"j"}, 3000.0, 3000.0},
      {"dotdot", "0::/a/../b\n", {{"b/memory.max", "700"}, {"memory.max", "900"}}, 1.0e6, {},
       nolimit, nolimit},
      {"relative", "0::a/b\n", {{"a/b/memory.max", "700"}, {"memory.max", "900"}}, 1.0e6, {},
       nolimit, nolimit},
      // A mount that shows the hierarchy from the folder /job on: the group /job/step is its
      // folder step, and the walk ends at the mount's root; a path not under the root is
      // taken as it stands.
      {"mountroot", "0::/job/step\n",
       {{"step/memory.max", "1000"}, {"memory.max", "2000"}, {"job/step/memory.max", "10"}},
       1.0e6, {"step", ""}, 1000.0, 1000.0, "/job"},
      {"mountother", "0::/other/x\n",
       {{"other/x/memory.max", "1000"}, {"other/memory.max", "800"}, {"memory.max", "2000"}},
       1.0e6, {"other/x", "other", ""}, 800.0, 800.0, "/job"},
      {"v1mountroot", "4:memory:/job\n",
       {{"memory/memory.limit_in_bytes", "1000"}, {"memory/job/memory.limit_in_bytes", "10"}},
       1.0e6, {"memory"}, 1000.0, 1000.0, "/job/"},
  };
  for (const cgcase& c : cases) {
    const std::string root = mkroot(c.name, c.files);
    Array<cgroup> g{"groups"};
    if (std::string(c.mroot) == "/") {
      g = cgroups(root + "/", c.self, c.phys);
    } else {
      cgmounts m;
      m.v2 = cgmount{root, c.mroot};
      m.v1 = cgmount{root + "/memory", c.mroot};
      g = cgroups(m, c.self, c.phys);
    }
    EXPECT_EQ(g.size(), static_cast<int>(c.dirs.size())) << c.name;
    for (int k = 1; k <= std::min(g.size(), static_cast<int>(c.dirs.size())); ++k) {
      const std::string want = *c.dirs[k - 1] ? root + "/" + c.dirs[k - 1] : root;
      EXPECT_EQ(g(k).dir, want) << c.name;
    }
    EXPECT_EQ(cglimit(g), c.limit) << c.name;
    EXPECT_EQ(cgleft(g), c.left) << c.name;
  }
}

TEST(Cgroups, MountsOfTheMemoryHierarchies) {
  struct row {
    const char* name;
    const char* text;  // /proc/self/mountinfo
    cgmount v2, v1;
  };
  const row rows[] = {
      {"hybrid",
       "32 23 0:29 / /sys/fs/cgroup rw,relatime - tmpfs tmpfs rw,mode=755\n"
       "33 32 0:30 / /sys/fs/cgroup/cpu,cpuacct rw,relatime shared:9 - cgroup cgroup "
       "rw,cpu,cpuacct\n"
       "36 32 0:33 / /sys/fs/cgroup/memory rw,relatime shared:12 - cgroup cgroup rw,memory\n"
       "42 32 0:39 / /sys/fs/cgroup/unified rw,relatime - cgroup2 cgroup2 rw,nsdelegate\n",
       {"/sys/fs/cgroup/unified", "/"}, {"/sys/fs/cgroup/memory", "/"}},
      // A container's view of the host's hierarchy: the mount shows it from the job's folder.
      {"container",
       "1 0 0:50 / / rw - overlay overlay rw\n"
       "9 1 0:27 /kubepods/pod1/c2 /sys/fs/cgroup ro,nosuid master:4 shared:7 - cgroup2 "
       "cgroup2 rw\n"
       "10 1 0:27 /kubepods /mnt/again ro - cgroup2 cgroup2 rw\n",
       {"/sys/fs/cgroup", "/kubepods/pod1/c2"}, {"", "/"}},
      // Blanks and backslashes of names are escaped; "memory" must be an option of its own.
      {"escaped",
       "5 1 0:31 / /mnt/cg\\040one rw - cgroup cgroup rw,memory_x,name=memory\n"
       "6 1 0:32 /a\\134b /mnt/cg\\040two rw - cgroup none rw,cpuset,memory\n",
       {"", "/"}, {"/mnt/cg two", "/a\\b"}},
      {"none", "20 1 8:1 / / rw - ext4 /dev/sda1 rw\nbroken line\n\n", {"", "/"}, {"", "/"}},
  };
  for (const row& r : rows) {
    const cgmounts m = cgmountinfo(r.text);
    EXPECT_EQ(m.v2.dir, r.v2.dir) << r.name;
    EXPECT_EQ(m.v2.root, r.v2.root) << r.name;
    EXPECT_EQ(m.v1.dir, r.v1.dir) << r.name;
    EXPECT_EQ(m.v1.root, r.v1.root) << r.name;
  }
}

// A group's limit and what it leaves are divided among the processes of the host in it; its
// folder's key is the same however the folder is named, and differs from another folder's
// at the same place under another root.
TEST(Cgroups, SharedAmongTheProcessesInTheGroup) {
  const std::vector<cgfile> files = {{"job/step/memory.max", "3000"},
                                     {"job/step/memory.current", "0"},
                                     {"job/memory.max", "4000"},
                                     {"job/memory.current", "1000"}};
  const std::string a = mkroot("sharea", files), b = mkroot("shareb", files);
  fs::remove(fs::current_path() / "cgroot" / "sharelink");
  fs::create_directory_symlink(a, fs::current_path() / "cgroot" / "sharelink");
  Array<cgroup> g = cgroups(a, "0::/job/step\n", 1.0e6);
  const Array<cgroup> h = cgroups(b, "0::/job/step\n", 1.0e6);
  const Array<cgroup> l = cgroups("cgroot/sharelink/./", "0::/job/step/\n", 1.0e6);
  ASSERT_EQ(g.size(), 2);
  ASSERT_EQ(h.size(), 2);
  ASSERT_EQ(l.size(), 2);
  EXPECT_NE(g(1).key, g(2).key);
  for (int k = 1; k <= 2; ++k) {
    EXPECT_EQ(l(k).key, g(k).key) << k;
    EXPECT_NE(h(k).key, g(k).key) << k;
  }
  EXPECT_EQ(cglimit(g), 3000.0);
  EXPECT_EQ(cgleft(g), 3000.0);
  // The own group alone, its parent shared with another process of the host.
  g(2).share = 2;
  EXPECT_EQ(cglimit(g), 2000.0);
  EXPECT_EQ(cgleft(g), 1500.0);
  g(1).share = 3;
  EXPECT_EQ(cglimit(g), 1000.0);
  EXPECT_EQ(cgleft(g), 1000.0);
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
      // The groups' limits come as the process's share of them already (cglimit).
      {16.0e9, 3.0e9, 4, nolimit, nolimit, 3.0e9},
      {16.0e9, 8.0e9, 4, nolimit, nolimit, 4.0e9},
      {16.0e9, 8.0e9, 1, 3.0e9, nolimit, 3.0e9},
      {16.0e9, nolimit, 2, 9.0e9, 5.0e9, 5.0e9},
      {0.0, nolimit, 2, nolimit, nolimit, nolimit},  // the machine's memory unknown
      {0.0, 6.0e9, 3, nolimit, nolimit, 6.0e9},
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
      // What the groups leave comes as the process's share already (cgleft).
      {st(8.0e9, 1.0e9, 2, nolimit, nolimit, 0.0, nolimit, 0.0), 1.0e9},
      {st(8.0e9, 5.0e9, 2, nolimit, nolimit, 0.0, nolimit, 0.0), 4.0e9},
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
