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
double memsize();                          // bytes the process may hold: physical memory or a lower limit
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
