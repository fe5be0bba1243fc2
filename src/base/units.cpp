#include "base/units.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace korva::units {

namespace {

struct unit {
  std::string name;
  int fd = -1;            // written files
  std::FILE* in = nullptr;  // read files
  std::string buf;        // pending output
};

unit tab[maxunit + 1];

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

}  // namespace

bool open(int iu, const std::string& name, mode m) {
  if (!valid(iu)) return false;
  close(iu);
  unit& u = tab[iu];
  if (m == mode::read) {
    u.in = std::fopen(name.c_str(), "r");
    if (!u.in) return false;
  } else {
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (m == mode::append ? O_APPEND : O_TRUNC);
    u.fd = ::open(name.c_str(), flags, 0644);
    if (u.fd < 0) return false;
  }
  u.name = name;
  return true;
}

void close(int iu) {
  if (!valid(iu)) return;
  unit& u = tab[iu];
  if (u.fd >= 0) {
    flush(iu);
    ::close(u.fd);
    u.fd = -1;
  }
  if (u.in) {
    std::fclose(u.in);
    u.in = nullptr;
  }
  u.name.clear();
  u.buf.clear();
}

bool isopen(int iu) { return valid(iu) && (tab[iu].fd >= 0 || tab[iu].in != nullptr); }

const std::string& name(int iu) {
  static const std::string none;
  return valid(iu) ? tab[iu].name : none;
}

bool putline(int iu, std::string_view line, bool flushnow) {
  if (!valid(iu) || tab[iu].fd < 0) return false;
  unit& u = tab[iu];
  u.buf.append(line);
  u.buf += '\n';
  if (flushnow || u.buf.size() >= 65536) {
    bool ok = writeall(u.fd, u.buf.data(), u.buf.size());
    u.buf.clear();
    return ok;
  }
  return true;
}

void flush(int iu) {
  if (!valid(iu) || tab[iu].fd < 0 || tab[iu].buf.empty()) return;
  writeall(tab[iu].fd, tab[iu].buf.data(), tab[iu].buf.size());
  tab[iu].buf.clear();
}

void rewind(int iu) {
  if (!valid(iu) || tab[iu].fd < 0) return;
  tab[iu].buf.clear();
  if (::ftruncate(tab[iu].fd, 0) == 0) ::lseek(tab[iu].fd, 0, SEEK_SET);
}

bool getline(int iu, std::string& line) {
  if (!valid(iu) || !tab[iu].in) return false;
  line.clear();
  std::FILE* f = tab[iu].in;
  int c;
  bool any = false;
  while ((c = std::getc(f)) != EOF) {
    any = true;
    if (c == '\n') break;
    line += static_cast<char>(c);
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
