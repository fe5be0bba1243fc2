#include "base/ossvc.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

namespace {
int nshare = 1;
}  // namespace

void memshare(int n) { nshare = std::max(n, 1); }

double memsize() {
  double m = static_cast<double>(::sysconf(_SC_PHYS_PAGES)) *
             static_cast<double>(::sysconf(_SC_PAGESIZE));
  if (!(m > 0.0)) m = 1.0e300;
  m /= nshare;
  for (int r : {RLIMIT_AS, RLIMIT_DATA}) {
    struct rlimit rl;
    if (::getrlimit(r, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY)
      m = std::min(m, static_cast<double>(rl.rlim_cur));
  }
  return m;
}

double memfree() {
  const double page = static_cast<double>(::sysconf(_SC_PAGESIZE));
  // The available memory of the machine (kB), shared by the processes on it.
  double m = 1.0e300;
  if (std::FILE* f = std::fopen("/proc/meminfo", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f))
      if (std::strncmp(line, "MemAvailable:", 13) == 0) {
        m = std::strtod(line + 13, nullptr) * 1024.0 / nshare;
        break;
      }
    std::fclose(f);
  }
  if (m == 1.0e300) m = memsize();
  // The pages of the address space and of the data that the process holds.
  double size = 0.0, data = 0.0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    unsigned long v[6] = {0, 0, 0, 0, 0, 0};
    if (std::fscanf(f, "%lu %lu %lu %lu %lu %lu", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) == 6) {
      size = static_cast<double>(v[0]) * page;
      data = static_cast<double>(v[5]) * page;
    }
    std::fclose(f);
  }
  struct rlimit rl;
  if (::getrlimit(RLIMIT_AS, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY)
    m = std::min(m, static_cast<double>(rl.rlim_cur) - size);
  if (::getrlimit(RLIMIT_DATA, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY)
    m = std::min(m, static_cast<double>(rl.rlim_cur) - data);
  return std::max(m, 0.0);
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
