#include "base/ossvc.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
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
int grprank = -1;

// A figure of a control group is one short line; memory.stat, /proc/self/cgroup and
// /proc/meminfo are a few kilobytes, /proc/self/mountinfo grows with the mounts.
constexpr std::size_t figmax = 64;
constexpr std::size_t textmax = 64 * 1024;
constexpr std::size_t mountmax = 1024 * 1024;

// At most cap bytes of a regular file, opened without blocking, so that a named pipe or a
// device in a group's folder neither stops the process in its open nor feeds it without
// end; false when the file cannot be opened or read or is no regular file. more: the file
// holds more than cap bytes.
bool slurp(const std::string& file, std::string& text, std::size_t cap, bool& more) {
  text.clear();
  more = false;
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (ok) {
    text.resize(cap + 1);
    std::size_t n = 0;
    while (n <= cap) {
      const ssize_t r = ::read(fd, text.data() + n, cap + 1 - n);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) {
        ok = r == 0;
        break;
      }
      n += static_cast<std::size_t>(r);
    }
    more = n > cap;
    text.resize(std::min(n, cap));
  }
  ::close(fd);
  if (!ok) text.clear();
  return ok;
}

// The whole lines of the first cap bytes of a text file (a line cut by the bound is left
// out); false when it cannot be read.
bool slurplines(const std::string& file, std::string& text, std::size_t cap) {
  bool more = false;
  if (!slurp(file, text, cap, more)) return false;
  if (more) {
    const std::size_t e = text.rfind('\n');
    text.resize(e == std::string::npos ? 0 : e + 1);
  }
  return true;
}

// Calls f(line) for each line of a text.
template <class F>
void eachline(std::string_view text, F f) {
  std::size_t p = 0;
  while (p < text.size()) {
    std::size_t e = text.find('\n', p);
    if (e == std::string_view::npos) e = text.size();
    f(text.substr(p, e - p));
    p = e + 1;
  }
}

// Whether the list text of items separated by sep holds the item word.
bool hasitem(std::string_view text, char sep, std::string_view word) {
  for (std::size_t q = 0; q <= text.size();) {
    std::size_t r = text.find(sep, q);
    if (r == std::string_view::npos) r = text.size();
    if (text.substr(q, r - q) == word) return true;
    q = r + 1;
  }
  return false;
}

// A figure in bytes: nolimit for "max" or a text that is no number (also one longer than
// figmax characters).
double figure(std::string_view t) {
  const std::string_view v = ltrim(rtrim(t));
  if (v.empty() || v == "max" || v.size() > figmax) return nolimit;
  const std::string w(v);
  char* end = nullptr;
  const double x = std::strtod(w.c_str(), &end);
  if (end == w.c_str() || *end != '\0' || !(x >= 0.0)) return nolimit;
  return x;
}

// A figure in bytes from a control group's file: nolimit for "max", a text that is no number
// or a file that is missing, cannot be read or is no regular file.
double cgfig(const std::string& file) {
  std::string t;
  bool more = false;
  // A figure and its line end, and one more byte to tell a longer text.
  if (!slurp(file, t, figmax + 2, more) || more) return nolimit;
  return figure(t);
}

// The figure of the line "name FIGURE" of a group's memory.stat; negative when the file or
// the line is missing or the figure is no number.
double statfig(const std::string& text, std::string_view name) {
  double x = -1.0;
  eachline(text, [&](std::string_view line) {
    if (x >= 0.0 || line.size() <= name.size() || line.substr(0, name.size()) != name ||
        line[name.size()] != ' ')
      return;
    const double v = figure(line.substr(name.size() + 1));
    if (v < nolimit) x = v;
  });
  return x;
}

// The inactive file pages of a group, which the kernel reclaims before it would end a
// process for memory; 0 when memory.stat is missing or does not give them.
double cgidle(const cgroup& c) {
  std::string t;
  if (!slurplines(c.dir + "/memory.stat", t, textmax)) return 0.0;
  double x = statfig(t, c.v2 ? "inactive_file" : "total_inactive_file");
  if (x < 0.0 && !c.v2) x = statfig(t, "inactive_file");
  return std::max(x, 0.0);
}

// The key of a group's folder: its device and inode, the same for each path that names it
// (a path that cannot be examined: the path's text).
std::uint64_t dirkey(const std::string& dir) {
  std::uint64_t h = 14695981039346656037ull;
  auto mix = [&h](const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  };
  struct stat st;
  if (::stat(dir.c_str(), &st) == 0) {
    const std::uint64_t d = static_cast<std::uint64_t>(st.st_dev);
    const std::uint64_t i = static_cast<std::uint64_t>(st.st_ino);
    mix(&d, sizeof d);
    mix(&i, sizeof i);
  } else {
    mix(dir.data(), dir.size());
  }
  return h;
}

// A field of /proc/self/mountinfo with its octal escapes (\040 for a blank) undone.
std::string unescape(std::string_view f) {
  std::string s;
  for (std::size_t i = 0; i < f.size(); ++i) {
    auto oct = [&](std::size_t k) { return f[k] >= '0' && f[k] <= '7'; };
    if (f[i] == '\\' && i + 3 < f.size() && oct(i + 1) && oct(i + 2) && oct(i + 3)) {
      s += static_cast<char>((f[i + 1] - '0') * 64 + (f[i + 2] - '0') * 8 + (f[i + 3] - '0'));
      i += 3;
    } else {
      s += f[i];
    }
  }
  return s;
}

double physmem() {
  const double m = static_cast<double>(::sysconf(_SC_PHYS_PAGES)) *
                   static_cast<double>(::sysconf(_SC_PAGESIZE));
  return m > 0.0 ? m : 0.0;
}

// The control groups of this process under the mounts and under KORVA_CGROUP_ROOT, read at
// the first use: their limits stay, memfree reads their usage each time. The folder of the
// environment variable, which only the tests set, adds limits and never removes one.
constinit Array<cgroup> owng{"cgroups"};
bool owndone = false;
bool counted = false;  // cgshare has given each group's processes

Array<cgroup>& owngroups() {
  if (owndone) return owng;
  owndone = true;
  std::string self, mi;
  if (!slurplines("/proc/self/cgroup", self, textmax)) self.clear();
  cgmounts m;
  if (slurplines("/proc/self/mountinfo", mi, mountmax)) m = cgmountinfo(mi);
  if (m.v2.dir.empty()) m.v2 = cgmount{"/sys/fs/cgroup", "/"};
  if (m.v1.dir.empty()) m.v1 = cgmount{"/sys/fs/cgroup/memory", "/"};
  const double phys = physmem();
  int n = 0;
  auto add = [&](const Array<cgroup>& h) {
    for (int k = 1; k <= h.size(); ++k) {
      alo(owng, ++n, 4);
      owng(n) = h(k);
      owng(n).share = nshare;
    }
  };
  alo(owng, 0, 0);
  add(cgroups(m, self, phys));
  if (const char* r = std::getenv("KORVA_CGROUP_ROOT"); r && *r) add(cgroups(r, self, phys));
  alo(owng, n, 0);
  return owng;
}

}  // namespace

cgmounts cgmountinfo(std::string_view text) {
  // ID PARENT MAJOR:MINOR ROOT MOUNTPOINT OPTIONS [OPTIONAL...] - TYPE SOURCE SUPEROPTIONS
  cgmounts m;
  eachline(text, [&](std::string_view line) {
    std::string_view f[64];
    int n = 0;
    for (std::size_t p = 0; p < line.size() && n < 64;) {
      std::size_t e = line.find(' ', p);
      if (e == std::string_view::npos) e = line.size();
      if (e > p) f[n++] = line.substr(p, e - p);
      p = e + 1;
    }
    int sep = 6;
    while (sep < n && f[sep] != "-") ++sep;
    if (sep + 1 >= n) return;
    const std::string_view type = f[sep + 1];
    const std::string_view opts = sep + 3 < n ? f[sep + 3] : std::string_view();
    const bool mem = hasitem(opts, ',', "memory");
    cgmount* to = nullptr;
    if (type == "cgroup2" && m.v2.dir.empty()) to = &m.v2;
    if (type == "cgroup" && mem && m.v1.dir.empty()) to = &m.v1;
    if (to) *to = cgmount{unescape(f[4]), unescape(f[3])};
  });
  return m;
}

Array<cgroup> cgroups(const cgmounts& m, std::string_view self, double phys) {
  // The group of the memory controller: a version-1 line "N:...,memory,...:PATH" before the
  // version-2 line "0::PATH" (a hybrid system has both; its version-2 hierarchy then holds
  // no memory controller).
  std::string path;
  bool v1 = false, found = false;
  eachline(self, [&](std::string_view line) {
    const std::size_t c1 = line.find(':');
    const std::size_t c2 = c1 == std::string_view::npos ? c1 : line.find(':', c1 + 1);
    if (c2 == std::string_view::npos) return;
    const std::string_view id = line.substr(0, c1), ctl = line.substr(c1 + 1, c2 - c1 - 1);
    const std::string_view at = rtrim(line.substr(c2 + 1));
    const bool mem = hasitem(ctl, ',', "memory");
    if (mem && !v1) {
      path = at, v1 = true, found = true;
    } else if (!v1 && id == "0" && ctl.empty()) {
      path = at, found = true;
    }
  });
  // A text that names no group (no /proc) stands for the root of a version-2 hierarchy.
  if (!found) path = "/";
  const bool v2 = !v1;
  Array<cgroup> g{"cgroups"};
  alo(g, 0, 0);
  const cgmount& mt = v2 ? m.v2 : m.v1;
  if (mt.dir.empty()) return g;
  // A path that is not absolute or leads up out of its folder names no group of ours.
  if (path.empty() || path[0] != '/' || hasitem(path, '/', "..")) return g;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  std::string base = mt.dir;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  // The mount shows the hierarchy from its root on: a path under it is taken from there,
  // and the groups above the root are not seen.
  std::string root = mt.root;
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  if (root != "/" && path.compare(0, root.size(), root) == 0 &&
      (path.size() == root.size() || path[root.size()] == '/')) {
    path.erase(0, root.size());
    if (path.empty()) path = "/";
  }
  // The own group first, then each one above it.
  int n = 0;
  for (;;) {
    const std::string dir = path == "/" ? base : base + path;
    const double lim = cgfig(dir + (v2 ? "/memory.max" : "/memory.limit_in_bytes"));
    if (lim < nolimit && (!(phys > 0.0) || lim <= phys)) {
      alo(g, ++n, 4);
      g(n) = cgroup{dir, lim, v2, dirkey(dir), 1};
    }
    if (path == "/") break;
    const std::size_t s = path.rfind('/');
    path.resize(s == 0 ? 1 : s);
  }
  alo(g, n, 0);
  return g;
}

Array<cgroup> cgroups(std::string_view root, std::string_view self, double phys) {
  std::string base(rtrim(root));
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  cgmounts m;
  m.v2 = cgmount{base, "/"};
  m.v1 = cgmount{base + "/memory", "/"};
  return cgroups(m, self, phys);
}

double cglimit(const Array<cgroup>& groups) {
  double m = nolimit;
  for (int k = 1; k <= groups.size(); ++k)
    m = std::min(m, groups(k).limit / std::max(groups(k).share, 1));
  return m;
}

double cgleft(const Array<cgroup>& groups) {
  double m = nolimit;
  for (int k = 1; k <= groups.size(); ++k) {
    const cgroup& c = groups(k);
    double used = cgfig(c.dir + (c.v2 ? "/memory.current" : "/memory.usage_in_bytes"));
    if (used == nolimit) used = 0.0;
    // What the kernel cannot reclaim: the usage less its inactive file pages.
    const double taken = used - std::clamp(cgidle(c), 0.0, used);
    const double left = std::clamp(c.limit - taken, 0.0, c.limit);
    m = std::min(m, left / std::max(c.share, 1));
  }
  return m;
}

double memcap(double phys, double cglim, int share, double aslim, double datlim) {
  const double n = std::max(share, 1);
  double m = phys > 0.0 ? phys / n : nolimit;
  return std::min({m, cglim, aslim, datlim});
}

double memleft(const memstate& s) {
  const double n = std::max(s.share, 1);
  double m = s.avail >= 0.0 ? s.avail / n : s.cap;
  m = std::min(m, s.cgleft);
  if (s.aslim < nolimit) m = std::min(m, s.aslim - s.size);
  if (s.datlim < nolimit) m = std::min(m, s.datlim - s.data);
  return std::max(m, 0.0);
}

void memshare(int n) {
  nshare = std::max(n, 1);
  if (counted) return;
  for (int k = 1; k <= owng.size(); ++k) owng(k).share = nshare;
}

Array<std::uint64_t> cgkeys() {
  const Array<cgroup>& g = owngroups();
  Array<std::uint64_t> key{"cgkeys"};
  alo(key, g.size(), 0);
  for (int k = 1; k <= g.size(); ++k) key(k) = g(k).key;
  return key;
}

void cgshare(const Array<int>& n) {
  Array<cgroup>& g = owngroups();
  for (int k = 1; k <= std::min(n.size(), g.size()); ++k) g(k).share = std::max(n(k), 1);
  counted = true;
}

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
  if (slurplines("/proc/meminfo", t, textmax)) {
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
  grprank = m >= 0.0 ? rank : -1;
}

double grpmem() { return grpcap >= 0.0 ? grpcap : memsize(); }

int grpmemrank() { return grprank; }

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
