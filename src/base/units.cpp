#include "base/units.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/ossvc.h"

namespace korva::units {

namespace {

struct unit {
  std::string name;
  int fd = -1;              // written files
  std::FILE* in = nullptr;  // read files
  long long left = -1;      // characters a snapshot may still read, -1 no limit
  std::string buf;          // pending output
  std::string tmp;          // temporary name until the file takes the place of `dest`
  std::string dest;         // the file it replaces (links resolved)
  bool app = false;         // opened to append
  std::string made;         // a file that did not exist before it was opened here
  long long start = -1;     // the length of an appended file when it was opened
  bool reg = false;         // a read file that is a regular file
  bool bad = false;         // a write failed
  bool told = false;        // and that has been reported
};

unit tab[maxunit + 1];
why lastwhy = why::other;

// What a snapshot of a file without a length (a device, a pipe) reads at most.
constexpr long long maxsnap = 1 << 20;

bool valid(int iu) { return iu >= 0 && iu <= maxunit; }

bool writeall(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

// Writes the buffer; false when the unit is bad. A failed write marks the unit bad and
// takes back what it wrote of the buffer, so an appended file keeps only whole lines. A file
// written anew goes on at its own offset, never at the end: processes of a group that write
// one new file each write the same lines at the same places, and leave one copy of them.
bool drain(unit& u) {
  if (u.buf.empty() || u.bad) {
    u.buf.clear();
    return !u.bad;
  }
  off_t at = ::lseek(u.fd, 0, u.app ? SEEK_END : SEEK_CUR);
  bool ok = writeall(u.fd, u.buf.data(), u.buf.size());
  u.buf.clear();
  if (!ok) {
    u.bad = true;
    if (at >= 0) (void)::ftruncate(u.fd, at);
  }
  return ok;
}

// Opens a file for writing. A regular file (behind its links) is replaced through a
// temporary file beside it with the same permissions, and not opened when none can be made
// there; anything else (a new file, a device) is opened as it is named.
bool openw(unit& u, const std::string& name, mode m) {
  struct stat st;
  if (m == mode::write && ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    bool exists = false;
    std::string dest = uresolve(name, exists);
    lastwhy = why::notemp;
    if (dest.empty()) return false;
    // A name of its own, never one that exists.
    std::string tmp;
    int fd = -1;
    for (int k = 0; k < 100 && fd < 0; ++k) {
      tmp = dest + ".korva" + std::to_string(::getpid()) + "-" + std::to_string(k) + "~";
      fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return false;
    (void)::fchmod(fd, st.st_mode & 07777);
    u.fd = fd;
    u.tmp = tmp;
    u.dest = dest;
    return true;
  }
  // A FIFO without a reader is refused rather than waited for.
  u.app = m == mode::append;
  const bool existed = ::lstat(name.c_str(), &st) == 0;
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | (u.app ? O_APPEND : O_TRUNC);
  u.fd = ::open(name.c_str(), flags, 0644);
  if (u.fd < 0) return false;
  if (!existed) u.made = name;
  (void)::fcntl(u.fd, F_SETFL, ::fcntl(u.fd, F_GETFL) & ~O_NONBLOCK);
  if (u.app) u.start = ::lseek(u.fd, 0, SEEK_END);
  return true;
}

// Opens a data file: a regular file, opened without waiting should it be a FIFO.
std::FILE* opend(const std::string& name) {
  int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    lastwhy = why::notregular;
    ::close(fd);
    return nullptr;
  }
  (void)::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* f = ::fdopen(fd, "r");
  if (!f) ::close(fd);
  return f;
}

}  // namespace

bool open(int iu, const std::string& name, mode m) {
  lastwhy = why::other;
  if (!valid(iu)) return false;
  close(iu);
  unit& u = tab[iu];
  if (m == mode::data) {
    u.in = opend(name);
    if (!u.in) return false;
    u.reg = true;
  } else if (m == mode::read || m == mode::snapshot) {
    u.in = std::fopen(name.c_str(), "r");
    if (!u.in) return false;
    struct stat st;
    u.reg = ::fstat(::fileno(u.in), &st) == 0 && S_ISREG(st.st_mode);
    if (m == mode::snapshot) u.left = u.reg ? st.st_size : maxsnap;
  } else if (m == mode::discard) {
    u.fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (u.fd < 0) return false;
  } else if (!openw(u, name, m)) {
    return false;
  }
  u.name = name;
  return true;
}

bool close(int iu) {
  if (!valid(iu)) return true;
  unit& u = tab[iu];
  bool ok = true;
  if (u.fd >= 0) {
    ok = commit(iu);
    if (::close(u.fd) != 0) ok = false;
    if (!u.tmp.empty()) ::unlink(u.tmp.c_str());  // a replacing file that failed
    u.fd = -1;
  }
  if (u.in) {
    std::fclose(u.in);
    u.in = nullptr;
  }
  u.left = -1;
  u.start = -1;
  u.reg = false;
  u.name.clear();
  u.buf.clear();
  u.tmp.clear();
  u.dest.clear();
  u.made.clear();
  u.app = false;
  u.bad = false;
  u.told = false;
  return ok;
}

void abandon(int iu) {
  if (!valid(iu) || tab[iu].fd < 0) return;
  unit& u = tab[iu];
  u.buf.clear();
  if (u.app && u.start >= 0) (void)::ftruncate(u.fd, u.start);
  u.bad = true;
  const std::string made = u.made;  // a file this write created goes again
  close(iu);
  if (!made.empty()) ::unlink(made.c_str());
}

why failure() { return lastwhy; }

bool isopen(int iu) { return valid(iu) && (tab[iu].fd >= 0 || tab[iu].in != nullptr); }

const std::string& name(int iu) {
  static const std::string none;
  return valid(iu) ? tab[iu].name : none;
}

bool putline(int iu, std::string_view line, bool flushnow) {
  if (!valid(iu) || tab[iu].fd < 0) return false;
  unit& u = tab[iu];
  if (u.bad) return false;
  u.buf.append(line);
  u.buf += '\n';
  if (flushnow || u.buf.size() >= 65536) return drain(u);
  return true;
}

bool flush(int iu) {
  if (!valid(iu) || tab[iu].fd < 0) return true;
  return drain(tab[iu]);
}

bool commit(int iu) {
  if (!valid(iu) || tab[iu].fd < 0) return true;
  unit& u = tab[iu];
  if (!drain(u)) return false;
  if (u.tmp.empty()) return true;
  if (::fsync(u.fd) != 0 || ::rename(u.tmp.c_str(), u.dest.c_str()) != 0) {
    u.bad = true;
    return false;
  }
  u.tmp.clear();
  return true;
}

bool bad(int iu) { return valid(iu) && tab[iu].bad; }

bool told(int iu) { return valid(iu) && tab[iu].told; }

void settold(int iu) {
  if (valid(iu)) tab[iu].told = true;
}

bool writes(int iu, std::string_view file) {
  if (!valid(iu) || tab[iu].fd < 0) return false;
  struct stat a, b;
  if (::fstat(tab[iu].fd, &a) != 0 || ::stat(std::string(file).c_str(), &b) != 0) return false;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool getline(int iu, std::string& line) {
  if (!valid(iu) || !tab[iu].in) return false;
  line.clear();
  unit& u = tab[iu];
  int c;
  bool any = false;
  while (u.left != 0 && (c = std::getc(u.in)) != EOF) {
    if (u.left > 0) --u.left;
    any = true;
    if (c == '\n') break;
    if (line.size() < maxline)
      line += static_cast<char>(c);
    else if (!u.reg)
      break;  // a device or a pipe may never bring a line end: the rest comes as lines
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return any;
}

int freeunit(int lo, int hi) {
  for (int iu = lo; iu <= hi; ++iu)
    if (!isopen(iu)) return iu;
  return 0;
}

void closeall() {
  for (int iu = 0; iu <= maxunit; ++iu) close(iu);
}

}  // namespace korva::units
