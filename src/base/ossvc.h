// Operating-system services: working directory, sleeping, shell commands, process and host
// identifiers, the memory a process may hold, file existence and modification times, the
// program's own directory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/array.h"

namespace korva {

int ichdir(std::string_view dir);          // 0 when changed
bool ugtcwd(std::string& dir);             // false (dir unchanged) when it cannot be read
int uxslip(int seconds);                   // seconds not slept
int isystm(std::string_view command);      // the command's status
int igtpid();
// Bytes the process may hold: its share of the physical memory (memshare) and of the limit
// of each of its control groups (cgshare), or a lower limit of its address space or data.
double memsize();
// The number of processes that share this machine's physical memory (the processes of the
// group on this host; 1 alone).
void memshare(int n);
// The keys of the process's own control groups that have a limit (cgroups), own group
// first: one folder has one key for every process of the host, however its path is
// written. The number of processes of the host in each of these groups (in the order of
// cgkeys, 1 or more) is given to cgshare: each group's limit, and what it leaves, is divided
// among the processes in it. Until cgshare is called, every process of the host (memshare)
// is taken to be in each group.
Array<std::uint64_t> cgkeys();
void cgshare(const Array<int>& n);
// Bytes the process may still take: its share of the physical memory available now and of
// what the limits of its control groups leave, and what the limits of its address space and
// data leave beside what it holds.
double memfree();
// The least memsize over the process group and the rank of the process that has it, which
// the process group sets once at start-up: the bound of the size checks that every process
// of the group decides alike. grpmem is memsize until it is set (or set negative);
// grpmemrank is -1 until it is set, and for a process alone.
void setgrpmem(double m, int rank);
double grpmem();
int grpmemrank();

// What memsize and memfree compute from their inputs, in bytes; nolimit stands for an
// absent limit or figure. memcap: the physical memory phys (0 or less unknown), shared by
// share processes, the process's share cglim of its control groups' limits (cglimit), and
// the limits aslim and datlim of the address space and data.
constexpr double nolimit = 1.0e300;
double memcap(double phys, double cglim, int share, double aslim, double datlim);
// memleft: the memory avail that the machine has available (negative when unknown, then cap,
// the memsize, stands for it), shared by share processes, the process's share cgleft of what
// its control groups leave (cgleft); the limits aslim and datlim less the address space size
// and the data that the process holds.
struct memstate {
  double avail = -1.0;
  double cgleft = nolimit;
  int share = 1;
  double cap = nolimit;
  double aslim = nolimit, size = 0.0;
  double datlim = nolimit, data = 0.0;
};
double memleft(const memstate& s);

// The memory control groups of a process: the folder of its own group and of each group
// above it, up to the root of the hierarchy, with the group's limit in bytes, the key of the
// folder (cgkeys) and the number of processes of the host among which the limit is divided.
struct cgroup {
  std::string dir;
  double limit = nolimit;
  bool v2 = true;  // memory.max, memory.current and memory.stat, else memory.limit_in_bytes,
                   // memory.usage_in_bytes and memory.stat of version 1
  std::uint64_t key = 0;
  int share = 1;
};
// Where the memory hierarchies are mounted: the folder of the mount and the folder of the
// hierarchy that it shows (the mount's root, "/" for the whole hierarchy); dir empty where
// none is mounted.
struct cgmount {
  std::string dir, root = "/";
};
struct cgmounts {
  cgmount v2, v1;  // the version-2 hierarchy, and the version-1 one of the memory controller
};
// The mounts of the text of /proc/self/mountinfo: the first of type cgroup2, and the first of
// type cgroup whose super options hold "memory".
cgmounts cgmountinfo(std::string_view text);
// The groups of the memory controller that self, the text of /proc/self/cgroup, names: a
// version-1 line whose controllers include "memory" (its folders under m.v1), else the
// version-2 line "0::PATH" (under m.v2; a text without either: the version-2 root). A path
// that lies under the mount's root is taken from there, and the walk up ends at it. A path
// that is not absolute or holds a ".." names no group. Only groups with a limit are given:
// "max", a limit above phys (the machine's memory), a figure longer than 64 characters, or
// a file that is missing, cannot be read or is not a regular file means none. The process
// reads its own groups under the mounts and under the folder that the environment variable
// KORVA_CGROUP_ROOT names (set by tests only: it can only add limits).
Array<cgroup> cgroups(const cgmounts& m, std::string_view self, double phys);
// The same for a folder root laid out as the hierarchies' mounts: version 2 at root, the
// memory controller of version 1 at root/memory, each showing the whole hierarchy.
Array<cgroup> cgroups(std::string_view root, std::string_view self, double phys);
// The least limit of the groups, each divided among its share of processes (nolimit for
// none), and the least of what each group leaves, likewise divided: its limit less the
// memory that the kernel cannot reclaim, the usage less the inactive file pages of
// memory.stat (a usage that cannot be read counts as none used, a missing memory.stat as
// nothing to reclaim); never below 0 nor above the limit.
double cglimit(const Array<cgroup>& groups);
double cgleft(const Array<cgroup>& groups);

long igthid();
long long istamp(std::string_view file);   // modification time, -1 when it cannot be examined
bool fexist(std::string_view file);        // an existing file (not a directory)
bool dexist(std::string_view dir);         // an existing directory
std::string exedir();                      // directory of the running program, "" if unknown
// The absolute path a file name stands for, every symbolic link resolved; for a name that
// does not exist, its resolved directory followed by its last part. Empty when it cannot be
// resolved; `exists` tells whether anything (also a dangling link) stands under the name.
std::string uresolve(std::string_view file, bool& exists);
std::string ucwd();                        // the resolved working directory
void nonull(std::string& text);
int ifork();
int iwait(int& status);

}  // namespace korva
