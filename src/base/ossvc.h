// Operating-system services: working directory, sleeping, shell commands, process and host
// identifiers, file existence and modification times, the program's own directory.
#pragma once

#include <string>
#include <string_view>

namespace korva {

int ichdir(std::string_view dir);          // 0 when changed
bool ugtcwd(std::string& dir);             // false (dir unchanged) when it cannot be read
int uxslip(int seconds);                   // seconds not slept
int isystm(std::string_view command);      // the command's status
int igtpid();
// Bytes the process may hold: its share of the physical memory (memshare), or a lower limit
// of its address space or data.
double memsize();
// The number of processes that share this machine's physical memory (the processes of the
// group on this host; 1 alone).
void memshare(int n);
// Bytes the process may still take: its share of the physical memory available now, and
// what the limits of its address space and data leave beside what it holds.
double memfree();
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
