// Operating-system services: working directory, sleeping, shell commands, process and host
// identifiers, the memory a process may hold, file existence and modification times, the
// program's own directory.
#pragma once

#include <string>
#include <string_view>

#include "base/array.h"

namespace korva {

int ichdir(std::string_view dir);          // 0 when changed
bool ugtcwd(std::string& dir);             // false (dir unchanged) when it cannot be read
int uxslip(int seconds);                   // seconds not slept
int isystm(std::string_view command);      // the command's status
int igtpid();
// Bytes the process may hold: its share of the physical memory and of the limit of its
// control group (memshare), or a lower limit of its address space or data.
double memsize();
// The number of processes that share this machine's physical memory (the processes of the
// group on this host; 1 alone). The processes of a group on one host normally run in one
// job's control group, so its limit is shared among them alike.
void memshare(int n);
// Bytes the process may still take: its share of the physical memory available now and of
// what the limits of its control groups leave, and what the limits of its address space and
// data leave beside what it holds.
double memfree();
// The least memsize over the process group and the process that holds it, which the process
// group sets once at start-up: the bound of the size checks that every process of the group
// decides alike. grpmem is memsize and grpmemrank -1 until it is set (a lone process).
void setgrpmem(double m, int rank);
double grpmem();
int grpmemrank();

// What memsize and memfree compute from their inputs, in bytes; nolimit stands for an
// absent limit or figure. memcap: the physical memory phys (0 or less unknown) and the
// limit cglim of the control groups, each shared by share processes, and the limits aslim
// and datlim of the address space and data.
constexpr double nolimit = 1.0e300;
double memcap(double phys, double cglim, int share, double aslim, double datlim);
// memleft: the memory avail that the machine has available (negative when unknown, then cap,
// the memsize, stands for it) and cgleft that the control groups leave, each shared by
// share processes; the limits aslim and datlim less the address space size and the data
// that the process holds.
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
// above it, up to the root of the hierarchy, with the group's limit in bytes.
struct cgroup {
  std::string dir;
  double limit = nolimit;
  bool v2 = true;  // memory.max and memory.current, else memory.limit_in_bytes and usage_in_bytes
};
// The groups of the memory controller under the cgroup mount root (/sys/fs/cgroup) that
// self, the text of /proc/self/cgroup, names: a version-1 line whose controllers include
// "memory" (its files under root/memory), else the version-2 line "0::PATH" (a text without
// either: the version-2 root). Only groups with a limit are given: "max", a limit above
// phys (the machine's memory) or a file that is missing or cannot be read means none. The
// process reads its own groups under /sys/fs/cgroup and under the folder that the
// environment variable KORVA_CGROUP_ROOT names (set by tests only: it can only add limits).
Array<cgroup> cgroups(std::string_view root, std::string_view self, double phys);
// The least limit of the groups (nolimit for none), and the least of each group's limit
// less its present usage (a usage that cannot be read counts as none used).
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
