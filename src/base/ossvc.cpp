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
double grpcap = -1.0;  // setgrpmem's value, negative until it is set
int grprank = -1;      // and its process

// The text of a small file (a figure of /proc or of a control group); false when it cannot
// be read.
bool slurp(const std::string& file, std::string& text) {
  std::FILE* f = std::fopen(file.c_str(), "r");
  if (!f) return false;
  text.clear();
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

// A figure in bytes from a control group's file: nolimit for "max", a missing file or a
// text that is no number.
double cgfig(const std::string& file) {
  std::string t;
  if (!slurp(file, t)) return nolimit;
  const std::string_view v = ltrim(rtrim(t));
  if (v.empty() || v == "max") return nolimit;
  const std::string w(v);
  char* end = nullptr;
  const double x = std::strtod(w.c_str(), &end);
  if (end == w.c_str() || *end != '\0' || !(x >= 0.0)) return nolimit;
  return x;
}

double physmem() {
  const double m = static_cast<double>(::sysconf(_SC_PHYS_PAGES)) *
                   static_cast<double>(::sysconf(_SC_PAGESIZE));
  return m > 0.0 ? m : 0.0;
}

// The control groups of this process under the mount and under KORVA_CGROUP_ROOT, read at
// the first use: their limits stay, memfree reads their usage each time. The folder of the
// environment variable, which only the tests set, adds limits and never removes one.
const Array<cgroup>& owngroups() {
  static bool done = false;
  static Array<cgroup> g{"cgroups"};
  if (done) return g;
  done = true;
  std::string self;
  if (!slurp("/proc/self/cgroup", self)) self.clear();
  const double phys = physmem();
  int n = 0;
  auto add = [&](std::string_view root) {
    const Array<cgroup> h = cgroups(root, self, phys);
    for (int k = 1; k <= h.size(); ++k) {
      alo(g, ++n, 4);
      g(n) = h(k);
    }
  };
  add("/sys/fs/cgroup");
  if (const char* r = std::getenv("KORVA_CGROUP_ROOT"); r && *r) add(r);
  alo(g, n, 0);
  return g;
}

}  // namespace

Array<cgroup> cgroups(std::string_view root, std::string_view self, double phys) {
  // The group of the memory controller: a version-1 line "N:...,memory,...:PATH" before the
  // version-2 line "0::PATH" (a hybrid system has both; its version-2 hierarchy then holds
  // no memory controller).
  std::string path;
  bool v1 = false, found = false;
  std::size_t p = 0;
  while (p < self.size()) {
    std::size_t e = self.find('\n', p);
    if (e == std::string_view::npos) e = self.size();
    const std::string_view line = self.substr(p, e - p);
    p = e + 1;
    const std::size_t c1 = line.find(':');
    const std::size_t c2 = c1 == std::string_view::npos ? c1 : line.find(':', c1 + 1);
    if (c2 == std::string_view::npos) continue;
    const std::string_view id = line.substr(0, c1), ctl = line.substr(c1 + 1, c2 - c1 - 1);
    const std::string_view at = rtrim(line.substr(c2 + 1));
    bool mem = false;
    for (std::size_t q = 0; q <= ctl.size();) {
      std::size_t r = ctl.find(',', q);
      if (r == std::string_view::npos) r = ctl.size();
      mem = mem || ctl.substr(q, r - q) == "memory";
      q = r + 1;
    }
    if (mem && !v1) {
      path = at, v1 = true, found = true;
    } else if (!v1 && id == "0" && ctl.empty()) {
      path = at, found = true;
    }
  }
  // A text that names no group (no /proc) stands for the root of a version-2 hierarchy.
  if (!found) path = "/";
  const bool v2 = !v1;
  Array<cgroup> g{"cgroups"};
  alo(g, 0, 0);
  std::string base(rtrim(root));
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  if (!v2) base += "/memory";
  // The own group first, then each one above it; a path that is not absolute names none
  // below the root.
  if (path.empty() || path[0] != '/') path = "/";
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  int n = 0;
  for (;;) {
    const std::string dir = path == "/" ? base : base + path;
    const double lim = cgfig(dir + (v2 ? "/memory.max" : "/memory.limit_in_bytes"));
    if (lim < nolimit && (!(phys > 0.0) || lim <= phys)) {
      alo(g, ++n, 4);
      g(n) = cgroup{dir, lim, v2};
    }
    if (path == "/") break;
    const std::size_t s = path.rfind('/');
    path.resize(s == 0 ? 1 : s);
  }
  alo(g, n, 0);
  return g;
}

double cglimit(const Array<cgroup>& groups) {
  double m = nolimit;
  for (int k = 1; k <= groups.size(); ++k) m = std::min(m, groups(k).limit);
  return m;
}

double cgleft(const Array<cgroup>& groups) {
  double m = nolimit;
  for (int k = 1; k <= groups.size(); ++k) {
    const cgroup& c = groups(k);
    double used = cgfig(c.dir + (c.v2 ? "/memory.current" : "/memory.usage_in_bytes"));
    if (used == nolimit) used = 0.0;
    m = std::min(m, c.limit - used);
  }
  return m;
}

double memcap(double phys, double cglim, int share, double aslim, double datlim) {
  const double n = std::max(share, 1);
  double m = phys > 0.0 ? phys / n : nolimit;
  if (cglim < nolimit) m = std::min(m, cglim / n);
  return std::min({m, aslim, datlim});
}

double memleft(const memstate& s) {
  const double n = std::max(s.share, 1);
  double m = s.avail >= 0.0 ? s.avail / n : s.cap;
  if (s.cgleft < nolimit) m = std::min(m, s.cgleft / n);
  if (s.aslim < nolimit) m = std::min(m, s.aslim - s.size);
  if (s.datlim < nolimit) m = std::min(m, s.datlim - s.data);
  return std::max(m, 0.0);
}

void memshare(int n) { nshare = std::max(n, 1); }

namespace {

double rlim(int r) {
  struct rlimit rl;
  if (::getrlimit(r, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY)
    return static_cast<double>(rl.rlim_cur);
  return nolimit;
}

}  // namespace

double memsize() {
  return memcap(physmem(), cglimit(owngroups()), nshare, rlim(RLIMIT_AS), rlim(RLIMIT_DATA));
}

double memfree() {
  memstate s;
  s.share = nshare;
  // The available memory of the machine (kB).
  std::string t;
  if (slurp("/proc/meminfo", t)) {
    const std::size_t p = t.find("MemAvailable:");
    if (p != std::string::npos) s.avail = std::strtod(t.c_str() + p + 13, nullptr) * 1024.0;
  }
  if (s.avail < 0.0) s.cap = memsize();
  s.cgleft = cgleft(owngroups());
  // The pages of the address space and of the data that the process holds.
  const double page = static_cast<double>(::sysconf(_SC_PAGESIZE));
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    unsigned long v[6] = {0, 0, 0, 0, 0, 0};
    if (std::fscanf(f, "%lu %lu %lu %lu %lu %lu", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) == 6) {
      s.size = static_cast<double>(v[0]) * page;
      s.data = static_cast<double>(v[5]) * page;
    }
    std::fclose(f);
  }
  s.aslim = rlim(RLIMIT_AS);
  s.datlim = rlim(RLIMIT_DATA);
  return memleft(s);
}

void setgrpmem(double m, int rank) {
  grpcap = m;
  grprank = rank;
}

double grpmem() { return grpcap >= 0.0 ? grpcap : memsize(); }

int grpmemrank() { return grpcap >= 0.0 ? grprank : -1; }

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
