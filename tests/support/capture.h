// Test support: what a call writes to standard output, and a way to see the
// standard output of a death-test child in its match text.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace korva::testsupport {

// Captures file descriptor 1 into an unlinked temporary file from construction to stop().
class capture {
 public:
  capture() {
    std::fflush(stdout);
    char path[] = "/tmp/korva-capture-XXXXXX";
    fd_ = ::mkstemp(path);
    if (fd_ < 0) std::abort();
    ::unlink(path);
    saved_ = ::dup(1);
    if (saved_ < 0 || ::dup2(fd_, 1) < 0) std::abort();
  }
  capture(const capture&) = delete;
  capture& operator=(const capture&) = delete;
  ~capture() {
    if (fd_ >= 0) stop();
  }

  // Restores standard output and returns everything written meanwhile.
  std::string stop() {
    std::string out;
    if (fd_ < 0) return out;
    std::fflush(stdout);
    ::dup2(saved_, 1);
    ::close(saved_);
    ::lseek(fd_, 0, SEEK_SET);
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd_, buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
    ::close(fd_);
    fd_ = -1;
    return out;
  }

 private:
  int fd_ = -1;
  int saved_ = -1;
};

// Inside a death-test statement: standard output joins standard error, which the death
// test matches against its pattern.
inline void stdout_to_stderr() {
  std::fflush(stdout);
  ::dup2(2, 1);
}

// The whole content of a file ("" when it cannot be read).
inline std::string slurp(const std::string& path) {
  std::string out;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return out;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  std::fclose(f);
  return out;
}

// A fresh temporary directory for the files a test writes; removed with its files at the end.
class tempdir {
 public:
  tempdir() {
    char tmpl[] = "/tmp/korva-test-XXXXXX";
    if (!::mkdtemp(tmpl)) std::abort();
    path_ = tmpl;
  }
  tempdir(const tempdir&) = delete;
  tempdir& operator=(const tempdir&) = delete;
  ~tempdir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace korva::testsupport
