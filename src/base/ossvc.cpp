#include "base/ossvc.h"

#include <algorithm>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/text.h"

namespace korva {

int ichdir(std::string_view dir) { return ::chdir(std::string(rtrim(dir)).c_str()); }

bool ugtcwd(std::string& dir) {
  char buf[4096];
  if (!::getcwd(buf, sizeof buf)) return false;
  dir = buf;
  return true;
}

int uxslip(int seconds) { return seconds > 0 ? static_cast<int>(::sleep(seconds)) : 0; }

int isystm(std::string_view command) { return std::system(std::string(rtrim(command)).c_str()); }

int igtpid() { return static_cast<int>(::getpid()); }

double memsize() {
  double m = static_cast<double>(::sysconf(_SC_PHYS_PAGES)) *
             static_cast<double>(::sysconf(_SC_PAGESIZE));
  if (!(m > 0.0)) m = 1.0e300;
  for (int r : {RLIMIT_AS, RLIMIT_DATA}) {
    struct rlimit rl;
    if (::getrlimit(r, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY)
      m = std::min(m, static_cast<double>(rl.rlim_cur));
  }
  return m;
}

long igthid() { return ::gethostid(); }

long long istamp(std::string_view file) {
  struct stat st;
  if (::stat(std::string(rtrim(file)).c_str(), &st) != 0) return -1;
  return static_cast<long long>(st.st_mtime);
}

bool fexist(std::string_view file) {
  struct stat st;
  return ::stat(std::string(rtrim(file)).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool dexist(std::string_view dir) {
  struct stat st;
  return ::stat(std::string(rtrim(dir)).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string exedir() {
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf);
  if (n <= 0 || n >= static_cast<ssize_t>(sizeof buf)) return {};
  std::string path(buf, static_cast<std::size_t>(n));
  std::size_t p = path.rfind('/');
  if (p == std::string::npos) return {};
  return p == 0 ? std::string("/") : path.substr(0, p);
}

namespace {

std::string real(const std::string& path) {
  char* r = ::realpath(path.c_str(), nullptr);
  if (!r) return "";
  std::string s(r);
  std::free(r);
  return s;
}

}  // namespace

std::string uresolve(std::string_view file, bool& exists) {
  std::string nm(rtrim(file));
  struct stat st;
  exists = !nm.empty() && ::lstat(nm.c_str(), &st) == 0;
  if (exists) return real(nm);
  std::size_t p = nm.rfind('/');
  std::string dir = p == std::string::npos ? "." : p == 0 ? "/" : nm.substr(0, p);
  std::string r = real(dir);
  if (r.empty()) return "";
  if (r.back() != '/') r += '/';
  return r + nm.substr(p == std::string::npos ? 0 : p + 1);
}

std::string ucwd() { return real("."); }

void nonull(std::string& text) {
  std::size_t p = text.find('\0');
  if (p != std::string::npos) text.resize(p);
}

int ifork() { return static_cast<int>(::fork()); }

int iwait(int& status) { return static_cast<int>(::wait(&status)); }

}  // namespace korva
