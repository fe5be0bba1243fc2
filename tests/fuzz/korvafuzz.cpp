// Random-statement driver for the command language. It writes statement scripts (random
// ones from a seed, and the hand-made ones of the corpus directory), runs the program on
// each in a fresh directory, as one process and under mpirun, and flags what no script may
// cause: a sanitizer or bounds-check report, a crash or abort, a hang (a run past the
// timeout), and runaway output or disk use. Scripts never leave their directory: no system,
// cd or chdir statements, and file names are relative or devices.
//
//   korvafuzz --korva PATH --lib DIR [--corpus DIR] [--seed N] [--runs N] [--seconds S]
//             [--mpi-every N] [--np N] [--jobs N] [--timeout S] [--keep DIR] [--quiet]
//             [--dump DIR] [--damage N] [--damage-seconds S] [--table FILE] [--root DIR]
//             [--per N]
//
// --runs random scripts follow the corpus (or as many as --seconds allow); every
// --mpi-every-th runs under mpirun with --np processes; --jobs runs go at once. Exit status
// 0 when nothing was found, 1 otherwise.
//
// Damaged files: --damage N (or --damage-seconds S) makes N runs of the data-file readers.
// Each run takes a real file from the table --table (reader, file, the sequence or
// coordinate file read first, writer; paths relative to --root, lines whose files are
// missing are left out), damages a copy of it (truncation, bit flips, deleted and repeated
// lines, huge and malformed numbers, long lines, CRLF line ends, NUL bytes; now and then a
// device or a FIFO instead of the file, or /dev/full to write to), reads it with the
// reader, writes what was read with the writer, reads that back, evaluates the target
// function and runs a short md. --per runs share one program run (a statement script);
// every --mpi-every-th such script runs under mpirun with 2 processes. Besides the findings
// of the random scripts a fatal error counts, which no file may cause. The runs and
// findings are counted per reader. Findings are written to --keep (by default a
// directory under /tmp) with their script, macros and standard error. --dump writes the
// scripts into DIR instead of running them. A longer run by hand, for example:
//   build-test/tests/korvafuzz --korva build-test/korva --lib data --corpus tests/fuzz/corpus
//       --seed 7 --seconds 600 --jobs 8
// and of the damaged files, an hour of runs with one script in 20 under mpirun (a script
// costs about 0.8 s of CPU to start the checked build, a run some 0.4 s, so many runs share
// one script and several scripts run at once; the timeout allows for a loaded machine):
//   build-test/tests/korvafuzz --korva build-test/korva --lib data --runs 0 --seed 7
//       --table tests/fuzz/damage.txt --root . --damage-seconds 3600 --per 25
//       --mpi-every 20 --jobs 10 --timeout 600
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------------------------------
// Random numbers: splitmix64, so a seed gives the same scripts everywhere.

struct rng {
  std::uint64_t s;
  std::uint64_t next() {
    std::uint64_t z = (s += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  int below(int n) { return n <= 1 ? 0 : static_cast<int>(next() % static_cast<unsigned>(n)); }
  int range(int lo, int hi) { return lo + below(hi - lo + 1); }
  bool chance(int pct) { return below(100) < pct; }
  template <class T>
  const T& pick(const std::vector<T>& v) {
    return v[static_cast<std::size_t>(below(static_cast<int>(v.size())))];
  }
};

// ---------------------------------------------------------------------------------------
// The generator. A script is the standard input and up to four macro files mac/m1.kor ..
// Control flow is kept finite: jumps go forward only, loops run a few times, a macro calls
// only macros after it (one of them may call itself), and endless loops count with a name
// that no other statement uses.

struct script {
  std::string input;
  std::map<std::string, std::string> files;  // relative name -> content
  std::map<std::string, std::string> links;  // relative name -> what the link points to
  int np = 0;                                // processes, 0 a singleton run
  std::string name;
  std::vector<std::string> fifos;            // FIFOs to make (relative names)
  std::vector<std::string> readers;          // damaged-file runs: the reader of each run
  std::vector<std::vector<std::string>> cmds;  // and the commands each run adds
};

class gen {
 public:
  gen(rng& r, bool mpi) : r_(r), mpi_(mpi) {}

  script make() {
    script s;
    nmac_ = r_.range(0, 4);
    self_ = nmac_ > 0 && r_.chance(30) ? r_.range(1, nmac_) : 0;
    for (int m = 1; m <= nmac_; ++m) {
      mac_ = m;
      labels_.clear();
      std::vector<std::string> out;
      block(out, r_.range(2, 14), 0);
      for (const auto& l : labels_) out.push_back(l + ": print " + l);
      s.files["mac/m" + std::to_string(m) + ".kor"] = join(out);
    }
    mac_ = 0;
    labels_.clear();
    std::vector<std::string> out;
    out.push_back("set path=mac");
    if (r_.chance(40)) out.push_back("set erract=" + erract());
    block(out, r_.range(3, 30), 0);
    for (int i = 0; i < 3; ++i) out.push_back("quit");
    s.input = join(out);
    s.files["f1.txt"] = "line one\nline two\n";
    s.files["f2.txt"] = "'quoted'\n\n$x\n";
    s.files["sub/f3.txt"] = "in sub\n";
    s.files["seq1.seq"] = "ALA 1\nGLY 2\nSER   3\n";
    return s;
  }

 private:
  rng& r_;
  bool mpi_;
  int nmac_ = 0, self_ = 0, mac_ = 0, nlab_ = 0, nsub_ = 0, nloop_ = 0;
  bool selfdone_ = false;
  std::vector<std::string> labels_;  // labels still to place after the current text

  static std::string join(const std::vector<std::string>& v) {
    std::string t;
    for (const auto& l : v) t += l + "\n";
    return t;
  }

  std::string name() {
    static const std::vector<std::string> n = {
        "a", "b", "i", "j", "k", "s", "t", "x", "y", "v", "p1", "p2", "nparam", "info", "echo",
        "timing", "prompt", "erract", "path", "nproc", "x(2)", "s(2:3)", "t(0)", "9lives", "a-b",
        "averyveryverylongvariablenamethatexceedsthirtytwo", "s(5:9)", "x(1001)", "_u"};
    return r_.pick(n);
  }
  std::string plain() {
    static const std::vector<std::string> n = {"a", "b", "i", "j", "k", "s", "t", "x", "y", "v"};
    return r_.pick(n);
  }
  std::string file() {
    static const std::vector<std::string> f = {
        "f1.txt", "f2.txt", "out.txt", "o2.txt", "sub/f3.txt", "nofile", "/dev/null", "/dev/full",
        "lib/macro/init.kor", "mac/m1.kor", "./f1.txt", "../f1.txt", "sub", "x$y", "a b",
        "grow.txt", "out$irank", std::string(40, 'n'), "f1.txt|", "."};
    return r_.pick(f);
  }
  std::string erract() {
    static const std::vector<std::string> e = {"NULL", "exit", "return", "\"print handled\"",
                                               "nosuchcmd", "\"print e;nosuch\"", "m1", "NULL"};
    return r_.pick(e);
  }
  std::string number() {
    static const std::vector<std::string> n = {
        "0", "1", "-1", "2", "3", "7", "2147483647", "-2147483647", "2147483648", "99999999999",
        "1.5", ".5", "1.", "1e308", "1e-400", "1e400", "-0", "0.1", "(1,2)", "maxint", "3**40"};
    return r_.pick(n);
  }
  std::string text() {
    static const std::vector<std::string> t = {"'abc'", "''", "'it''s'", "'a,b,c'", "'  '",
                                               "'x'", "'1000'", "'$x'", "'%'", "'@/'", "'\\'"};
    return r_.pick(t);
  }
  std::string atom() {
    switch (r_.below(6)) {
      case 0: return number();
      case 1: return text();
      case 2: return plain();
      case 3: return plain() + "(" + small() + ":" + small() + ")";
      case 4: return plain() + "(" + small() + ")";
      default: return r_.chance(50) ? "maxint" : small();
    }
  }
  std::string small() {
    static const std::vector<std::string> n = {"1", "2", "3", "5", "9", "0", "-1", "", "1000",
                                               "2147483647", "i"};
    return r_.pick(n);
  }
  // Loop bounds: a few iterations at most.
  std::string bound() {
    static const std::vector<std::string> n = {"1", "2", "3", "0", "-1", "1+1", "q", "''", "1.5"};
    return r_.pick(n);
  }
  std::string expr(int d) {
    if (d <= 0 || r_.chance(30)) return atom();
    static const std::vector<std::string> ops = {
        "+", "-", "*", "/", "**", "//", "==", "!=", "<", ">=", ".and.", ".or.", "&&", "||",
        ".eq.", ".lt.", "=", "&", "|", ".x.", "<>"};
    static const std::vector<std::string> f1 = {
        "abs", "sqrt", "int", "nint", "real", "exp", "log", "len", "char", "ichar", "sin",
        "aimag", "conjg", "len_trim", "lenstr", "existfile", "mtime", "exist", "def", "val",
        "length", "opened", "existmacro", "existcommand", "getenv", "result", "rand", "nosuch"};
    static const std::vector<std::string> f2 = {"mod", "min", "max", "index", "atan2", "sign",
                                                "dim", "cmplx", "match", "if", "indexr"};
    switch (r_.below(7)) {
      case 0:
      case 1: return expr(d - 1) + r_.pick(ops) + expr(d - 1);
      case 2: return "(" + expr(d - 1) + ")";
      case 3: return (r_.chance(50) ? "-" : "!") + expr(d - 1);
      case 4: {
        std::string f = r_.pick(f1);
        std::string a = r_.chance(50) ? "'" + r_.pick(std::vector<std::string>{"f1.txt", "x",
                                                                            "HOME", "m1", "a"}) +
                                            "'"
                                      : expr(d - 1);
        return f + "(" + a + ")";
      }
      case 5: return r_.pick(f2) + "(" + expr(d - 1) + "," + expr(d - 1) +
                     (r_.chance(20) ? "," + expr(d - 1) : "") + ")";
      default: return atom();
    }
  }
  std::string sel() {
    static const std::vector<std::string> s = {"(2)", "(5)", "(0)", "(5:)", "(9:3)", "(:2)",
                                               "(2:1000)", "(F6.2)", "(I3)", "(E12.4)", "(K)",
                                               "(1:2147483647)", "(-5:-1)", "('a')", "(I99)"};
    return r_.pick(s);
  }
  std::string subst() {
    switch (r_.below(9)) {
      case 0: return "$" + plain();
      case 1: return "%" + plain();
      case 2: return "${" + expr(2) + "}";
      case 3: return "$" + plain() + sel();
      case 4: return "{$" + plain() + "}z";
      case 5: return "$len('abc')";
      case 6: return "\\$" + plain();
      case 7: return "${" + plain() + sel() + "}";
      default: return "$";
    }
  }
  std::string junk() {
    static const std::string cs = "abc;#\\$%{}()<>=:*@'\"!?,.~^|& \t/";
    std::string w;
    int n = r_.range(1, 12);
    for (int i = 0; i < n; ++i) w += cs[static_cast<std::size_t>(r_.below(static_cast<int>(cs.size())))];
    if (r_.chance(5)) w += static_cast<char>(r_.range(1, 31));
    if (r_.chance(3)) w += static_cast<char>(0xe9);
    return w;
  }
  std::string word() {
    switch (r_.below(8)) {
      case 0: return subst();
      case 1: return junk();
      case 2: return number();
      case 3: return text();
      case 4: return "\"" + junk() + "\"";
      default: return plain();
    }
  }
  std::string words(int n) {
    std::string t;
    for (int i = 0; i < n; ++i) t += " " + word();
    return t;
  }
  std::string redirection() {
    static const std::vector<std::string> r = {">", ">>", "> ", ">> "};
    std::string f = file();
    if (f.find('/') != std::string::npos && f != "/dev/null" && f != "/dev/full" &&
        f.compare(0, 4, "lib/") != 0 && f.compare(0, 4, "sub/") != 0 && f.compare(0, 2, "./") != 0)
      f = "out.txt";
    return " " + r_.pick(r) + (r_.chance(10) ? "" : f) + (r_.chance(50) ? "." : "");
  }
  // A call of a later macro; the one macro that may call itself does so at one place only
  // and outside blocks (two calls, or one in a loop, would make the calls grow as a power of
  // the depth).
  std::string macro_call(int d) {
    int lo = mac_ + 1;
    if (self_ == mac_ && mac_ > 0 && d == 0 && !selfdone_ && r_.chance(30)) {
      selfdone_ = true;
      return "m" + std::to_string(mac_) + words(r_.below(3));
    }
    if (lo > nmac_) return "print nomacro";
    return "m" + std::to_string(r_.range(lo, nmac_)) + words(r_.below(3));
  }

  // One statement (or a block of lines) at nesting depth d.
  void stmt(std::vector<std::string>& out, int d) {
    int k = r_.below(100);
    std::string ind(static_cast<std::size_t>(2 * d), ' ');
    auto add = [&](const std::string& l) { out.push_back(ind + l); };
    if (k < 10) {
      add("set " + name() + "=" + (r_.chance(70) ? expr(2) : word()));
    } else if (k < 15) {
      add(plain() + "=" + expr(3));
    } else if (k < 18) {
      add(r_.pick(std::vector<std::string>{"eval ", "unset ", "show ", "set ", "external ",
                                            "global "}) +
          name() + (r_.chance(50) ? "=" + expr(1) : ""));
    } else if (k < 28) {
      add(r_.pick(std::vector<std::string>{"print", "print", "error"}) + words(r_.below(5)) +
          (r_.chance(15) ? " level=" + r_.pick(std::vector<std::string>{"full", "debug", "x"})
                         : "") +
          (r_.chance(25) ? redirection() : "") + (r_.chance(5) ? " info=debug" : ""));
    } else if (k < 31) {
      add("print file=" + file() + (r_.chance(40) ? redirection() : ""));
    } else if (k < 36 && d < 3) {
      add("if (" + expr(2) + ") then");
      block(out, r_.range(0, 3), d + 1);
      if (r_.chance(40)) {
        add("else if (" + expr(1) + ") then");
        block(out, r_.range(0, 2), d + 1);
      }
      if (r_.chance(40)) {
        add("else");
        block(out, r_.range(0, 2), d + 1);
      }
      if (r_.chance(95)) add("end if");
    } else if (k < 40) {
      std::vector<std::string> one;
      stmt(one, d);
      std::string t = one.empty() ? "print x" : one[0];
      add("if (" + expr(2) + ") " + t.substr(std::min(t.find_first_not_of(' '), t.size())));
    } else if (k < 46 && d < 3) {
      if (r_.chance(15)) {
        // An endless loop left by break, counted with a name of its own and with quoted
        // command words, which no alias replaces; the count starts inside, for a line
        // before the loop may take the next one as its continuation.
        std::string c = "zq" + std::to_string(++nloop_);
        add("\"set\" " + c + "=0");
        add("do");
        add("  \"if\" (def('" + c + "') == 0) \"set\" " + c + "=0");
        add("  \"set\" " + c + "=${" + c + "+1}");
        add("  \"if\" (" + c + " > 2) break");
        block(out, r_.range(0, 3), d + 1);
        add("end do");
      } else {
        add("do " + plain() + " " + bound() + " " + bound() +
            (r_.chance(30) ? " " + r_.pick(std::vector<std::string>{"1", "-1", "2", "0", "x"})
                           : "") +
            (mpi_ && r_.chance(50) ? " parallel" : ""));
        block(out, r_.range(0, 3), d + 1);
        if (r_.chance(30)) add("  break");
        if (r_.chance(95)) add("end do");
      }
    } else if (k < 50) {
      if (mac_ > 0 && r_.chance(80)) {
        std::string l = "L" + std::to_string(++nlab_);
        labels_.push_back(l);
        add("goto " + l);
      } else {
        add(r_.pick(std::vector<std::string>{"goto nowhere", "go to L0", "goto", "L9: print l9",
                                              ": print x", "end do", "end if", "else", "break"}));
      }
    } else if (k < 56) {
      add(macro_call(d) + (r_.chance(20) ? redirection() : ""));
    } else if (k < 59) {
      std::string c = r_.pick(std::vector<std::string>{"readline", "readline", "remove"});
      std::string l = c + " " + file();
      if (c == "readline") {
        if (r_.chance(80)) l += " " + plain();
        if (r_.chance(30)) l += r_.chance(80) ? " close" : " open";
      } else if (r_.chance(40)) {
        l += " " + file();
      }
      add(l);
    } else if (k < 62) {
      add("alias " + r_.pick(std::vector<std::string>{"dd", "ee", "pr", "print", "set", "end",
                                                      "m1", "x"}) +
          " \"" +
          r_.pick(std::vector<std::string>{"dd;dd", "print * done", "ee;print e", "pr x;pr",
                                           "print a;print b", "set x=1", "dd", "print \\* *"}) +
          "\"");
    } else if (k < 64) {
      add(r_.pick(std::vector<std::string>{"dd", "ee", "pr", "pr a b"}));
    } else if (k < 67 && mac_ > 0 && d == 0) {
      std::string s = "s" + std::to_string(++nsub_);
      add(r_.pick(std::vector<std::string>{"subroutine ", "command "}) + s +
          (r_.chance(50) ? " q1 q2" : ""));
      block(out, r_.range(0, 3), 1);
      if (r_.chance(95)) add("end");
      add(s + words(r_.below(3)));
    } else if (k < 69) {
      add(r_.pick(std::vector<std::string>{"return", "exit", "return x", "exit 1"}));
    } else if (k < 72) {
      add("set " +
          r_.pick(std::vector<std::string>{"echo=on", "echo=full", "echo=large", "echo=OFF",
                                           "echo=yes", "timing=0", "timing=x", "prompt=>",
                                           "prompt=q\\", "info=none", "info=debug", "info=FULL",
                                           "info=n", "protocol=prot.txt", "protocol=",
                                           "protocol=/dev/full", "protocol=f1.txt",
                                           "erract=" + erract()}));
    } else if (k < 74) {
      add(r_.pick(std::vector<std::string>{"type m1", "type s1", "type nosuch", "type mac/m1",
                                           "help", "help print", "help nosuch topic", "command",
                                           "type", "help readline >help.txt."}));
    } else if (k < 76) {
      add(r_.pick(std::vector<std::string>{"parameter a b", "var l1 l2", "parameter", "var"}));
    } else if (k < 78) {
      add(r_.pick(std::vector<std::string>{"sleep 0", "sleep 'a'", "sleep", "synchronize",
                                           "synchronize now", "plot", "read x", "atoms",
                                           "write", "nosuchcommand a", "@print quiet",
                                           "syntax a b", "syntax", "read seq seq1",
                                           "read seq f1.txt", "read lib lib/lib/standard.lib",
                                           "read lib f2.txt", "read pdb f1.txt", "read cor x",
                                           "read seq /dev/zero", "reinitialize", "read",
                                           "write seq out", "write seq /dev/full|",
                                           "write pdb lib/macro/init", "write upl o2",
                                           "write prot out append", "write"}));
    } else if (k < 80) {
      add("ask " + r_.pick(std::vector<std::string>{"q", "'what?'", "q\\"}) + " " + plain() +
          (r_.chance(50) ? " " + plain() : ""));
      out.push_back(words(r_.range(0, 3)));
    } else if (k < 84) {
      // Lines that test the preparation of statements.
      switch (r_.below(13)) {
        case 0: add("print " + std::string(static_cast<std::size_t>(r_.range(990, 1100)), 'w')); break;
        case 1: {
          std::string l = "print";
          for (int i = 0; i < r_.range(48, 53); ++i) l += " w";
          add(l);
          break;
        }
        case 2: add("print a \\"); add("  continued"); break;
        case 3: add("/* comment"); add("still */"); break;
        case 4: add("# comment $x"); break;
        case 5: add("print 'unbalanced"); break;
        case 6: add("print \"a;b\" ; print c"); break;
        case 7: add("exec nothing"); break;
        case 8: add(junk() + junk()); break;
        case 9: add("print " + subst() + subst() + subst()); break;
        case 10: add(";;;"); break;
        case 11:
          add(r_.pick(std::vector<std::string>{"!!", "!p", "!", "^a^b^", "^^x", "^print^error",
                                               "!!; !!", "!s", "^x^$x"}));
          break;
        default: add("print \\"); break;
      }
    } else if (k < 85) {
      add(r_.chance(50) ? "safe" : "print " + std::string(r_.chance(50) ? "$" : "%") + "{" +
                                       expr(4) + "}");
    } else if (k < 86 && r_.chance(20)) {
      add(r_.pick(std::vector<std::string>{"abort", "quit", "quit now"}));
    } else if (k < 89) {
      // Values at the limits of a value and of a statement.
      switch (r_.below(5)) {
        case 0: add("set " + plain() + "=" + std::string(static_cast<std::size_t>(r_.range(990, 1010)), 'v')); break;
        case 1: add("set " + plain() + "=$" + plain() + "$" + plain()); break;
        case 2: add("print $" + plain() + "$" + plain() + "$" + plain() + "$" + plain()); break;
        case 3: add(plain() + "=" + plain() + "//" + plain() + "//" + text()); break;
        default: add("set " + plain() + "='" + std::string(static_cast<std::size_t>(r_.range(990, 1000)), 'q') + "'"); break;
      }
    } else if (k < 92) {
      add("set " + plain() + "(" +
          r_.pick(std::vector<std::string>{"1", "3", "0", "1000", "1001", "2:3", "3:2", "0:1",
                                           "999:1000", "1:1000", "2147483647", "-1", ":", "5:"}) +
          ")=" + (r_.chance(70) ? word() : ""));
    } else if (k < 94) {
      add(r_.pick(std::vector<std::string>{"set path=", "set path=mac,lib/macro", "unset path",
                                           "set path=mac", "unset echo", "unset info",
                                           "unset protocol", "unset erract", "set info=full,none",
                                           "set echo=ON"}));
    } else if (k < 96) {
      add("@" + r_.pick(std::vector<std::string>{"print", "set", "m1", "dd", ""}) + words(2) +
          (r_.chance(30) ? " info=" + r_.pick(std::vector<std::string>{"none", "debug", "x", "NONE"}) : ""));
    } else {
      add("print" + words(r_.range(0, 4)));
    }
  }

  void block(std::vector<std::string>& out, int n, int d) {
    for (int i = 0; i < n; ++i) stmt(out, d);
  }
};

// ---------------------------------------------------------------------------------------
// Damaged files. A table line: reader, file, the file read before it ("-" none: a sequence
// file, or a PDB file whose first model gives sequence and coordinates), writer ("-" none).

struct entry {
  std::string reader, file, before, writer;
  std::string text;  // the file's content
  std::string btext;
};

std::vector<entry> table(const std::string& file, const fs::path& root) {
  std::vector<entry> v;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream w(line);
    entry e;
    if (!(w >> e.reader >> e.file >> e.before >> e.writer)) continue;
    auto slurpf = [&](const std::string& f, std::string& t) {
      std::ifstream i(root / f, std::ios::binary);
      if (!i) return false;
      std::ostringstream o;
      o << i.rdbuf();
      t = o.str();
      return true;
    };
    if (!slurpf(e.file, e.text)) continue;
    if (e.before != "-" && !slurpf(e.before, e.btext)) continue;
    v.push_back(e);
  }
  return v;
}

std::string ext(const std::string& f) {
  std::size_t p = f.rfind('.');
  return p == std::string::npos ? std::string() : f.substr(p + 1);
}

// The lines of a text with their line ends.
std::vector<std::string> lines(const std::string& t) {
  std::vector<std::string> v;
  std::size_t b = 0;
  while (b < t.size()) {
    std::size_t e = t.find('\n', b);
    e = e == std::string::npos ? t.size() : e + 1;
    v.push_back(t.substr(b, e - b));
    b = e;
  }
  return v;
}

std::string join(const std::vector<std::string>& v) {
  std::string t;
  for (const auto& l : v) t += l;
  return t;
}

// Positions of the numbers of a text (start, length).
std::vector<std::pair<std::size_t, std::size_t>> numbers(const std::string& t) {
  std::vector<std::pair<std::size_t, std::size_t>> v;
  for (std::size_t i = 0; i < t.size();) {
    bool start = std::isdigit(static_cast<unsigned char>(t[i])) &&
                 (i == 0 || !std::isalnum(static_cast<unsigned char>(t[i - 1])));
    if (!start) {
      ++i;
      continue;
    }
    std::size_t b = i > 0 && t[i - 1] == '-' ? i - 1 : i;
    while (i < t.size() && (std::isdigit(static_cast<unsigned char>(t[i])) || t[i] == '.' ||
                            t[i] == 'e' || t[i] == 'E'))
      ++i;
    v.push_back({b, i - b});
  }
  return v;
}

// One damage of a text.
void damage1(rng& r, std::string& t) {
  static const std::vector<std::string> huge = {
      "1e308", "-1e308", "1e400", "-1e400", "99999999999", "2147483648", "-2147483649",
      "2147483647", "nan", "inf", "-inf", "1e-320", "0", "-0", "9999999", "1e20", "0.001",
      "100000000000000000000000000000000000000000000"};
  static const std::vector<std::string> bad = {"1.2.3", "1e", "--5", "+", "1,5", "0x1F", "1d5",
                                               "", ".", "e5", "1e+", "5-", "1..2", "*"};
  switch (r.below(11)) {
    case 0:  // truncation
      if (!t.empty()) t.resize(static_cast<std::size_t>(r.below(static_cast<int>(t.size()))));
      break;
    case 1: {  // bit flips
      int n = r.range(1, 8);
      for (int k = 0; k < n && !t.empty(); ++k)
        t[static_cast<std::size_t>(r.below(static_cast<int>(t.size())))] ^=
            static_cast<char>(1 << r.below(8));
      break;
    }
    case 2: {  // deleted lines
      auto v = lines(t);
      int n = r.range(1, 5);
      for (int k = 0; k < n && !v.empty(); ++k)
        v.erase(v.begin() + r.below(static_cast<int>(v.size())));
      t = join(v);
      break;
    }
    case 3: {  // repeated lines or blocks
      auto v = lines(t);
      if (v.empty()) break;
      int a = r.below(static_cast<int>(v.size()));
      int b = std::min(static_cast<int>(v.size()), a + r.range(1, 12));
      std::vector<std::string> blk(v.begin() + a, v.begin() + b);
      int times = r.chance(10) ? r.range(20, 200) : r.range(1, 3);
      for (int k = 0; k < times; ++k) v.insert(v.begin() + b, blk.begin(), blk.end());
      t = join(v);
      break;
    }
    case 4:
    case 5: {  // huge or malformed numbers
      auto nums = numbers(t);
      int n = r.range(1, 4);
      for (int k = 0; k < n && !nums.empty(); ++k) {
        auto [b, l] = nums[static_cast<std::size_t>(r.below(static_cast<int>(nums.size())))];
        const std::string& w = r.chance(60) ? r.pick(huge) : r.pick(bad);
        t.replace(b, l, w);
        nums = numbers(t);
      }
      break;
    }
    case 6: {  // a long line: past a reader's capacity, or past a million characters
      auto v = lines(t);
      std::size_t n = r.chance(30) ? (1u << 20) + static_cast<std::size_t>(r.range(1, 5000))
                                   : static_cast<std::size_t>(r.range(201, 3000));
      std::string l(n, 'x');
      for (std::size_t k = 0; k < n; k += 7) l[k] = ' ';
      if (r.chance(50)) l += "   1.0 2.0 # comment";
      int at = v.empty() ? 0 : r.below(static_cast<int>(v.size()));
      if (!v.empty() && r.chance(50))
        v[static_cast<std::size_t>(at)].insert(0, l);
      else
        v.insert(v.begin() + at, l + "\n");
      t = join(v);
      break;
    }
    case 7: {  // CRLF line ends, all or some
      bool all = r.chance(50);
      std::string o;
      for (char c : t) {
        if (c == '\n' && (all || r.chance(30))) o += '\r';
        o += c;
      }
      t = o;
      break;
    }
    case 8: {  // NUL bytes
      int n = r.range(1, 6);
      for (int k = 0; k < n; ++k)
        t.insert(t.begin() + r.below(static_cast<int>(t.size()) + 1), '\0');
      break;
    }
    case 9: {  // a line of junk, or two lines swapped
      auto v = lines(t);
      if (v.size() >= 2 && r.chance(50)) {
        std::swap(v[static_cast<std::size_t>(r.below(static_cast<int>(v.size())))],
                  v[static_cast<std::size_t>(r.below(static_cast<int>(v.size())))]);
      } else {
        static const std::string cs = "abcXYZ019 .-+#&*'\"\t;:$%@";
        std::string l;
        int n = r.range(0, 80);
        for (int k = 0; k < n; ++k) l += cs[static_cast<std::size_t>(r.below(static_cast<int>(cs.size())))];
        v.insert(v.begin() + r.below(static_cast<int>(v.size()) + 1), l + "\n");
      }
      t = join(v);
      break;
    }
    default:  // no line end at the end
      while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
      break;
  }
}

// The commands that work on what a reader gave: the peak-list actions after a peak list,
// the shift actions and spectra after a shift list, the grid search, plots and the
// calibration after any file. A few of them follow each read (their command words are
// returned, for the counts). The NOE assignment only takes the small lists: on a real list
// it runs for minutes in the checked build.
std::vector<std::string> commands(rng& r, const entry& e, std::vector<std::string>& out) {
  static const std::vector<std::string> peaks = {
      "peaks count", "peaks select selection=index=1..3", "peaks set volume=volume*2",
      "peaks set upl=4.0 ppm1=ppm1+0.1", "peaks set selection=index=2..2 volume=1e308",
      "peaks delete selection=index=2..2", "peaks unassign", "peaks unassign dimension=2",
      "peaks unique", "peaks unique mode=maximal", "peaks deviations", "peaks backcal",
      "peaks simplecal", "peaks calibrate", "peaks calibrate append simple", "peaks distance",
      "peaks filter", "peaks purge", "peaks purge window=0.05,0.05 maxpeaks=1", "peaks fit",
      "peaks fit apply=1..2", "peaks split", "peaks split keep=0.05", "peaks overlap",
      "peaks overlap sim", "peaks protonize", "peaks align", "peaks link",
      "peaks match dimensions=H1+H2,H1+H2", "peaks offset dimensions=H1,H1 runs=0",
      "calibrate function=1.0E6/d**6", "shifts compare", "shifts consolidate",
      "shifts assign", "spectrum NOESY action=inquire", "peaks link plot=nodir/lk",
      "assigncs init population=2 seed=7;assigncs initdata;assigncs localopt localit=20;"
      "assigncs assignlist",
      "assigncs init eval population=2;assigncs initdata;assigncs eval;assigncs save",
      "assigncs init population=2;assigncs initdata freqonly;assigncs write outname=fz prot ass",
      "assigncs write outname=nodir/fz prot", "assigncs clean"};
  static const std::vector<std::string> shifts = {
      "shifts missing", "shifts incomplete", "shifts check", "shifts unusual",
      "shifts randomcoil", "shifts randomcoil add", "shifts renumber", "shifts collapse",
      "shifts offset", "shifts offset apply", "shifts d2o", "shifts initialize selection=H",
      "shifts converge hydrogen=0 hetero=0", "shifts adapt", "shifts consolidate",
      "assigncs init population=2;assigncs initdata shifts=fix;assigncs localopt localit=10",
      "spectrum HSQC action=copy list=sim shifts=prot", "spectrum NOESY action=copy list=sim",
      "spectrum sim file=sim", "peaks count"};
  static const std::vector<std::string> any = {
      "grid memory", "grid memory B=A", "grid fragment selection=\"PHI 2\"", "grid aco",
      "grid swap selection=\"HB2 2\"", "grid correlate", "calibrate function=d",
      "plot ps pl;plot frame;plot line 0 0 1 1;plot label x 2 @n cm;plot close",
      "plot layout rows=2 columns=2;plot frame panel=5;plot close", "plot scale x",
      "plot ps nodir/pl", "calibrate function=d plot=nodir/cv"};
  std::vector<std::string> used;
  auto add = [&](const std::string& c) {
    out.push_back(c);
    // "plot ps pl;plot frame": the words before the first blank, and the action after it.
    std::size_t a = c.find(' ');
    std::size_t b = a == std::string::npos ? a : c.find_first_of(" ;", a + 1);
    used.push_back(c.substr(0, b));
  };
  const bool pk = e.reader == "peaks" || e.reader == "xpk";
  const bool sh = e.reader == "prot" || e.reader == "bmrb" || e.reader == "nef" ||
                  e.reader == "nmrview";
  int n = r.range(0, 3);
  for (int k = 0; k < n; ++k) {
    if (pk && r.chance(70))
      add(r.pick(peaks));
    else if ((sh || pk) && r.chance(60))
      add(r.pick(shifts));
    else
      add(r.pick(any));
  }
  if (pk && e.text.size() < 20000 && r.chance(15))
    add(r.pick(std::vector<std::string>{"assign pathlength=0 nosafe", "assign pathlength=0",
                                        "assign violation=0.0 pathlength=0 changevol"}));
  return used;
}

// A statement script of n damaged-file runs, numbered from first.
script damaged(rng& r, const std::vector<entry>& tab, int n, long first) {
  script s;
  std::vector<std::string> out;
  const std::vector<std::string> modes = {"", " unknown=warning", " unknown=skip", ""};
  for (int k = 0; k < n; ++k) {
    const entry& e = r.pick(tab);
    const std::string id = std::to_string(first + k);
    s.readers.push_back(e.reader);
    out.push_back("print \"@@ run " + id + " " + e.reader + "\"");
    if (e.before != "-") {
      std::string b = "b" + id + "." + ext(e.before);
      s.files[b] = e.btext;
      out.push_back(ext(e.before) == "pdb" ? "read pdb " + b + " structure=1 unknown=skip"
                                           : "read seq " + b);
    }
    // The damaged copy, with the reader's own extension as its name's, or now and then
    // a device or a FIFO without a writer.
    std::string f = "d" + id + "." + ext(e.file);
    int dev = r.below(100);
    if (dev < 2) {
      f = r.chance(50) ? "/dev/zero" : "/dev/urandom";
    } else if (dev < 4) {
      s.fifos.push_back(f);
    } else {
      std::string t = e.text;
      int nd = r.range(1, 3);
      for (int j = 0; j < nd; ++j) damage1(r, t);
      s.files[f] = t;
    }
    // A coordinate file without a file before it brings its own sequence, which leaves
    // nothing of the runs before.
    const bool own = e.before == "-" && (e.reader == "pdb" || e.reader == "cor");
    out.push_back("read " + e.reader + " " + f + r.pick(modes) + (own ? " new" : ""));
    if (e.writer != "-") {
      std::string w = "w" + id + "." + e.writer;
      if (r.chance(3)) {
        out.push_back("write " + e.writer + " /dev/full");
      } else {
        out.push_back("write " + e.writer + " " + w + (r.chance(10) ? " append" : ""));
        if (e.writer != "sparky" && e.writer != "assign")
          out.push_back("read " + e.writer + " " + w + r.pick(modes));
      }
    }
    s.cmds.push_back(commands(r, e, out));
    out.push_back("print ${tfcalc}");
    out.push_back("md steps=10");
    out.push_back("randomize seed=" + std::to_string(r.range(1, 99999)));
    out.push_back("md steps=10");
    if (e.reader == "lib") out.push_back("read lib lib/lib/standard.lib info=none");
    // The run directory keeps only what the next runs need.
    if (f.compare(0, 5, "/dev/") != 0) out.push_back("remove " + f);
    if (e.writer != "-") out.push_back("remove w" + id + "." + e.writer);
  }
  for (int i = 0; i < 3; ++i) out.push_back("quit");
  for (const auto& l : out) s.input += l + "\n";
  return s;
}

// ---------------------------------------------------------------------------------------
// Hand-made scripts: a corpus file is the standard input; a line "##file NAME" starts a
// file of the run directory instead, "##link NAME TARGET" makes a symbolic link, and a first
// line "# processes: N" runs it under mpirun.

std::vector<script> corpus(const std::string& dir) {
  std::vector<script> v;
  if (dir.empty() || !fs::is_directory(dir)) return v;
  std::vector<fs::path> names;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".kor") names.push_back(e.path());
  std::sort(names.begin(), names.end());
  for (const auto& p : names) {
    script s;
    s.name = p.stem().string();
    std::ifstream in(p);
    std::string line, *cur = &s.input;
    bool first = true;
    while (std::getline(in, line)) {
      if (first && line.compare(0, 13, "# processes: ") == 0) {
        s.np = std::atoi(line.c_str() + 13);
        first = false;
        continue;
      }
      first = false;
      if (line.compare(0, 7, "##file ") == 0) {
        cur = &s.files[line.substr(7)];
        continue;
      }
      if (line.compare(0, 7, "##link ") == 0) {
        std::istringstream w(line.substr(7));
        std::string name, to;
        w >> name >> to;
        s.links[name] = to;
        continue;
      }
      *cur += line + "\n";
    }
    v.push_back(s);
  }
  return v;
}

// ---------------------------------------------------------------------------------------
// Running one script.

struct options {
  std::string korva, lib, corpus, keep, dump;
  std::uint64_t seed = 1;
  long runs = 50;
  double seconds = 0;
  int mpievery = 10, np = 3, jobs = 1;
  double timeout = 20;
  bool quiet = false;
  long damage = 0;
  double dseconds = 0;
  std::string table, root = ".";
  int per = 8;
};

constexpr long long maxout = 8LL << 20;   // bytes of standard output
constexpr long long maxdisk = 32LL << 20;  // bytes a run adds under its directory
constexpr rlim_t maxfile = 64ULL << 20;    // bytes of one file (the process is stopped)

long long dirsize(const fs::path& d) {
  long long n = 0;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(d, fs::directory_options::skip_permission_denied, ec),
       end;
       it != end; it.increment(ec)) {
    if (ec) break;
    struct stat st;
    if (::lstat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode)) n += st.st_size;
  }
  return n;
}

struct run {
  script s;
  fs::path dir;
  pid_t pid = -1;
  int out = -1;
  std::chrono::steady_clock::time_point start, lastcheck;
  long long nout = 0;
  long long base = 0;  // bytes of the run directory at the start (the script's own files)
  std::string head;  // the first part of standard output
  std::string all;   // standard output (up to maxout)
  std::string killed;
  int status = 0;
};

void writefiles(const run& r, const std::string& lib) {
  fs::remove_all(r.dir);
  fs::create_directories(r.dir / "tmp");
  fs::create_directories(r.dir / "mac");
  fs::create_directories(r.dir / "sub");
  fs::copy(lib, r.dir / "lib", fs::copy_options::recursive);
  std::ofstream(r.dir / "input.txt") << r.s.input;
  for (const auto& [name, text] : r.s.files) {
    fs::create_directories((r.dir / name).parent_path());
    std::ofstream(r.dir / name, std::ios::binary) << text;
  }
  for (const auto& [name, to] : r.s.links) fs::create_symlink(to, r.dir / name);
  for (const auto& f : r.s.fifos) ::mkfifo((r.dir / f).c_str(), 0644);
}

void start(run& r, const options& o) {
  writefiles(r, o.lib);
  r.base = dirsize(r.dir);
  int p[2];
  if (::pipe(p) != 0) std::exit(2);
  r.pid = ::fork();
  if (r.pid == 0) {
    ::setpgid(0, 0);
    if (::chdir(r.dir.c_str()) != 0) std::_Exit(2);
    int in = ::open("input.txt", O_RDONLY);
    int err = ::open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(in, 0);
    ::dup2(p[1], 1);
    ::dup2(err, 2);
    ::close(p[0]);
    ::close(p[1]);
    rlimit fl{maxfile, maxfile};
    ::setrlimit(RLIMIT_FSIZE, &fl);
    rlimit core{0, 0};
    ::setrlimit(RLIMIT_CORE, &core);
    std::string tmp = (r.dir / "tmp").string();
    ::setenv("KORVALIB", "lib", 1);
    ::unsetenv("KORVAINIT");
    ::setenv("TMPDIR", tmp.c_str(), 1);
    ::setenv("OMPI_MCA_pml", "ob1", 1);
    ::setenv("OMPI_MCA_btl", "self,vader", 1);
    ::setenv("OMPI_MCA_ess_singleton_isolated", "1", 1);
    ::setenv("OMPI_MCA_btl_vader_single_copy_mechanism", "none", 1);
    ::setenv("OMPI_ALLOW_RUN_AS_ROOT", "1", 1);
    ::setenv("OMPI_ALLOW_RUN_AS_ROOT_CONFIRM", "1", 1);
    ::setenv("OMPI_MCA_rmaps_base_oversubscribe", "1", 1);
    ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    if (r.s.np > 0) {
      std::string n = std::to_string(r.s.np);
      ::execlp("mpirun", "mpirun", "-np", n.c_str(), o.korva.c_str(), static_cast<char*>(nullptr));
    } else {
      ::execl(o.korva.c_str(), o.korva.c_str(), static_cast<char*>(nullptr));
    }
    std::_Exit(127);
  }
  ::close(p[1]);
  r.out = p[0];
  ::fcntl(r.out, F_SETFL, O_NONBLOCK);
  r.start = r.lastcheck = std::chrono::steady_clock::now();
}

void stop(run& r, const std::string& why) {
  if (r.killed.empty()) r.killed = why;
  ::kill(-r.pid, SIGTERM);  // mpirun takes its processes down with it
  ::usleep(300000);
  ::kill(-r.pid, SIGKILL);
}

// Reads what is there; false once the run has ended.
bool poll1(run& r, const options& o) {
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(r.out, buf, sizeof buf);
    if (n > 0) {
      r.nout += n;
      if (r.head.size() < 4096) r.head.append(buf, static_cast<std::size_t>(std::min<ssize_t>(n, 4096)));
      if (r.all.size() < static_cast<std::size_t>(maxout)) r.all.append(buf, static_cast<std::size_t>(n));
      if (r.nout > maxout && r.killed.empty()) stop(r, "output");
      continue;
    }
    if (n == 0) {
      ::close(r.out);
      r.out = -1;
      // mpirun may end its output before its processes are gone: they are waited for.
      auto t0 = std::chrono::steady_clock::now();
      for (;;) {
        pid_t w = ::waitpid(r.pid, &r.status, WNOHANG);
        if (w == r.pid) break;
        double el = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (el > o.timeout) {
          stop(r, "hang");
          ::waitpid(r.pid, &r.status, 0);
          break;
        }
        ::usleep(20000);
      }
      ::kill(-r.pid, SIGKILL);  // nothing of the group stays behind
      return false;
    }
    break;
  }
  auto now = std::chrono::steady_clock::now();
  double el = std::chrono::duration<double>(now - r.start).count();
  if (el > o.timeout && r.killed.empty()) stop(r, "hang");
  if (std::chrono::duration<double>(now - r.lastcheck).count() > 0.5) {
    r.lastcheck = now;
    if (r.killed.empty() && dirsize(r.dir) - r.base > maxdisk) stop(r, "disk");
  }
  return true;
}

std::string slurp(const fs::path& p, std::size_t max = 1 << 20) {
  std::ifstream in(p, std::ios::binary);
  std::string s(max, '\0');
  in.read(s.data(), static_cast<std::streamsize>(max));
  s.resize(static_cast<std::size_t>(in.gcount()));
  return s;
}

// The finding of an ended run ("" when none): its kind and a signature for telling
// findings apart.
std::string judge(const run& r, std::string& sig) {
  std::string err = slurp(r.dir / "stderr.txt");
  static const char* marks[] = {"runtime error:", "AddressSanitizer", "LeakSanitizer",
                                "outside the bounds", "Assertion", "terminate called",
                                "Segmentation fault", "exited on signal", "stack smashing"};
  for (const char* m : marks) {
    std::size_t p = err.find(m);
    if (p == std::string::npos) continue;
    std::size_t b = err.rfind('\n', p);
    b = b == std::string::npos ? 0 : b + 1;
    std::size_t e = err.find('\n', p);
    std::string line = err.substr(b, e == std::string::npos ? std::string::npos : e - b);
    // Process numbers and addresses differ between runs.
    std::string clean;
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line.compare(i, 2, "0x") == 0) {
        clean += "0x?";
        i += 2;
        while (i < line.size() && std::isxdigit(static_cast<unsigned char>(line[i]))) ++i;
        --i;
      } else if (std::isdigit(static_cast<unsigned char>(line[i])) && !clean.empty() &&
                 (clean.back() == '=' || clean.back() == '[')) {
        while (i + 1 < line.size() && std::isdigit(static_cast<unsigned char>(line[i + 1]))) ++i;
        clean += '#';
      } else {
        clean += line[i];
      }
    }
    sig = clean;
    return "report";
  }
  if (!r.killed.empty()) {
    sig = r.killed + (r.s.np > 0 ? " (mpirun)" : "");
    return r.killed;
  }
  // A process group whose processes went different ways through the same statements.
  if (std::size_t p = r.all.find("The processes are out of step"); p != std::string::npos) {
    std::size_t e = r.all.find('\n', p);
    sig = r.all.substr(p, e == std::string::npos ? std::string::npos : e - p);
    return "outofstep";
  }
  // A damaged file may be refused, never end the program.
  if (!r.s.readers.empty()) {
    std::size_t p = r.all.find("FATAL ERROR");
    if (p != std::string::npos) {
      std::size_t e = r.all.find('\n', p);
      sig = r.all.substr(p, e == std::string::npos ? std::string::npos : e - p);
      return "fatal";
    }
  }
  if (WIFSIGNALED(r.status)) {
    int s = WTERMSIG(r.status);
    sig = "signal " + std::to_string(s);
    return s == SIGXFSZ ? "disk" : "crash";
  }
  int rc = WIFEXITED(r.status) ? WEXITSTATUS(r.status) : -1;
  // 0 a normal end, 1 a fatal error (also the end of the input); anything else is a crash.
  if (rc != 0 && rc != 1) {
    sig = "exit status " + std::to_string(rc);
    return "crash";
  }
  return "";
}

// The damaged-file runs a script made before it ended: the markers in its output; the
// reader of the last one (where a finding belongs) into last.
int markers(const run& r, std::string& last, long& id) {
  int n = 0;
  std::size_t p = 0, at = std::string::npos;
  while ((p = r.all.find("@@ run ", p)) != std::string::npos) {
    ++n;
    at = p;
    p += 7;
  }
  if (at != std::string::npos) {
    std::istringstream w(r.all.substr(at + 7, 200));
    w >> id >> last;
  }
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto val = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "korvafuzz: %s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--korva") o.korva = val();
    else if (a == "--lib") o.lib = val();
    else if (a == "--corpus") o.corpus = val();
    else if (a == "--keep") o.keep = val();
    else if (a == "--seed") o.seed = std::strtoull(val().c_str(), nullptr, 10);
    else if (a == "--runs") o.runs = std::atol(val().c_str());
    else if (a == "--seconds") o.seconds = std::atof(val().c_str());
    else if (a == "--mpi-every") o.mpievery = std::atoi(val().c_str());
    else if (a == "--np") o.np = std::atoi(val().c_str());
    else if (a == "--jobs") o.jobs = std::max(1, std::atoi(val().c_str()));
    else if (a == "--timeout") o.timeout = std::atof(val().c_str());
    else if (a == "--quiet") o.quiet = true;
    else if (a == "--dump") o.dump = val();
    else if (a == "--damage") o.damage = std::atol(val().c_str());
    else if (a == "--damage-seconds") o.dseconds = std::atof(val().c_str());
    else if (a == "--table") o.table = val();
    else if (a == "--root") o.root = val();
    else if (a == "--per") o.per = std::max(1, std::atoi(val().c_str()));
    else {
      std::fprintf(stderr, "korvafuzz: unknown option %s\n", a.c_str());
      return 2;
    }
  }
  if (!o.dump.empty() && o.damage > 0) {
    rng rd{o.seed ^ 0x5eed5eedULL};
    auto tab = table(o.table, o.root);
    for (long i = 1; !tab.empty() && i <= o.damage; i += o.per) {
      script s = damaged(rd, tab, static_cast<int>(std::min<long>(o.per, o.damage - i + 1)), i);
      fs::path d = fs::path(o.dump) / ("damaged-" + std::to_string(o.seed) + "-" + std::to_string(i));
      fs::create_directories(d);
      std::ofstream(d / "input.txt") << s.input;
      for (const auto& [name, text] : s.files) std::ofstream(d / name, std::ios::binary) << text;
      for (const auto& f : s.fifos) ::mkfifo((d / f).c_str(), 0644);
    }
    return 0;
  }
  if (!o.dump.empty()) {
    rng r{o.seed};
    for (long i = 1; i <= o.runs; ++i) {
      bool mpi = o.mpievery > 0 && i % o.mpievery == 0;
      gen g(r, mpi);
      script s = g.make();
      fs::path d = fs::path(o.dump) / ("random-" + std::to_string(o.seed) + "-" + std::to_string(i));
      fs::create_directories(d);
      std::ofstream(d / "input.txt") << s.input;
      for (const auto& [name, text] : s.files) {
        fs::create_directories((d / name).parent_path());
        std::ofstream(d / name) << text;
      }
    }
    return 0;
  }
  if (o.korva.empty() || o.lib.empty()) {
    std::fprintf(stderr, "korvafuzz: --korva and --lib are needed\n");
    return 2;
  }
  o.korva = fs::absolute(o.korva).string();
  o.lib = fs::absolute(o.lib).string();
  char tmpl[] = "/tmp/korvafuzz-XXXXXX";
  if (!::mkdtemp(tmpl)) return 2;
  fs::path work = tmpl;
  fs::path keep = o.keep.empty() ? work / "findings" : fs::path(o.keep);
  // The program is copied, so that a build during a long run does not change it.
  fs::copy_file(o.korva, work / "korva");
  o.korva = (work / "korva").string();
  fs::create_directories(keep);
  ::signal(SIGPIPE, SIG_IGN);

  auto t0 = std::chrono::steady_clock::now();
  std::vector<script> todo = corpus(o.corpus);
  std::vector<entry> tab;
  if (o.damage > 0 || o.dseconds > 0) {
    tab = table(o.table, o.root);
    if (tab.empty()) {
      std::fprintf(stderr, "korvafuzz: no files in the table %s\n", o.table.c_str());
      return 2;
    }
  }
  rng r{o.seed};
  rng rd{o.seed ^ 0x5eed5eedULL};
  long dmade = 0, nscripts = 0;
  auto dmore = [&]() {
    if (tab.empty()) return false;
    if (o.dseconds > 0)
      return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() <
             o.seconds + o.dseconds;
    return dmade < o.damage;
  };
  // Per reader: runs as one process, runs under mpirun, findings.
  std::map<std::string, std::array<long, 3>> per;
  std::map<std::string, std::array<long, 2>> percmd;
  long made = 0;
  auto more = [&]() {
    if (o.seconds > 0)
      return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() <
             o.seconds;
    return made < o.runs;
  };
  std::size_t next = 0;
  long nruns = 0, nmpi = 0, nfound = 0;
  std::map<std::string, int> distinct;
  std::vector<run> active(static_cast<std::size_t>(o.jobs));
  std::vector<bool> busy(active.size(), false);
  for (;;) {
    for (std::size_t j = 0; j < active.size(); ++j) {
      if (busy[j]) continue;
      script s;
      if (next < todo.size()) {
        s = todo[next++];
      } else if (more()) {
        bool mpi = o.mpievery > 0 && (made + 1) % o.mpievery == 0;
        gen g(r, mpi);
        s = g.make();
        s.np = mpi ? o.np : 0;
        s.name = "random-" + std::to_string(o.seed) + "-" + std::to_string(++made);
      } else if (dmore()) {
        int n = o.dseconds > 0 ? o.per : static_cast<int>(std::min<long>(o.per, o.damage - dmade));
        s = damaged(rd, tab, n, dmade + 1);
        ++nscripts;
        s.np = o.mpievery > 0 && nscripts % o.mpievery == 0 ? 2 : 0;
        s.name = "damaged-" + std::to_string(o.seed) + "-" + std::to_string(dmade + 1);
        dmade += n;
      } else {
        continue;
      }
      active[j] = run();
      active[j].s = s;
      active[j].dir = work / ("job" + std::to_string(j));
      start(active[j], o);
      busy[j] = true;
      ++nruns;
      if (s.np > 0) ++nmpi;
    }
    bool any = false;
    std::vector<pollfd> fds;
    for (std::size_t j = 0; j < active.size(); ++j)
      if (busy[j]) fds.push_back({active[j].out, POLLIN, 0});
    if (fds.empty()) break;
    ::poll(fds.data(), fds.size(), 100);
    for (std::size_t j = 0; j < active.size(); ++j) {
      if (!busy[j]) continue;
      any = true;
      run& a = active[j];
      if (poll1(a, o)) continue;
      busy[j] = false;
      std::string sig, kind = judge(a, sig);
      std::string last;
      long lastid = 0;
      if (!a.s.readers.empty()) {
        int ran = markers(a, last, lastid);
        for (int k = 0; k < ran && k < static_cast<int>(a.s.readers.size()); ++k) {
          ++per[a.s.readers[static_cast<std::size_t>(k)]][a.s.np > 0 ? 1 : 0];
          for (const auto& c : a.s.cmds[static_cast<std::size_t>(k)]) ++percmd[c][a.s.np > 0 ? 1 : 0];
        }
        if (!kind.empty() && !last.empty()) {
          ++per[last][2];
          sig = "read " + last + ": " + sig;
        }
      }
      if (kind.empty()) continue;
      ++nfound;
      bool fresh = distinct[sig]++ == 0;
      fs::path f = keep / (std::to_string(nfound) + "-" + kind + "-" + a.s.name);
      fs::create_directories(f);
      std::ofstream(f / "input.txt") << a.s.input;
      for (const auto& [name, text] : a.s.files) {
        fs::create_directories((f / name).parent_path());
        std::ofstream(f / name) << text;
      }
      std::ofstream(f / "stderr.txt") << slurp(a.dir / "stderr.txt", 65536);
      std::ofstream(f / "stdout-head.txt") << a.head;
      std::ofstream(f / "how.txt") << (a.s.np > 0 ? "mpirun -np " + std::to_string(a.s.np) + " "
                                                  : std::string())
                                   << "korva < input.txt (KORVALIB=lib, a copy of data/)\n"
                                   << kind << ": " << sig << "\n"
                                   << (lastid > 0 ? "in damaged-file run " + std::to_string(lastid) + "\n"
                                                  : std::string());
      for (const auto& q : a.s.fifos) std::ofstream(f / ("fifo-" + q)) << "";
      if (!o.quiet || fresh)
        std::printf("korvafuzz: %s %s: %s%s\n", kind.c_str(), a.s.name.c_str(), sig.c_str(),
                    fresh ? "" : " (seen before)");
      std::fflush(stdout);
    }
    if (!any && next >= todo.size() && !more() && !dmore()) break;
  }
  fs::remove_all(work / "job0");
  for (std::size_t j = 1; j < active.size(); ++j) fs::remove_all(work / ("job" + std::to_string(j)));
  std::printf("korvafuzz: %ld runs (%ld under mpirun, %zu hand-made), %ld findings, %zu distinct",
              nruns, nmpi, todo.size(), nfound, distinct.size());
  std::printf("%s%s\n", nfound ? "; kept in " : "", nfound ? keep.c_str() : "");
  if (!per.empty()) {
    long t1 = 0, t2 = 0;
    std::printf("korvafuzz: damaged-file runs per reader (one process, two processes, findings):\n");
    for (const auto& [rd1, c] : per) {
      std::printf("  %-8s %7ld %7ld %5ld\n", rd1.c_str(), c[0], c[1], c[2]);
      t1 += c[0];
      t2 += c[1];
    }
    std::printf("  %-8s %7ld %7ld\n", "all", t1, t2);
    std::printf("korvafuzz: commands after the reads (one process, two processes):\n");
    for (const auto& [c1, c] : percmd) std::printf("  %-22s %7ld %7ld\n", c1.c_str(), c[0], c[1]);
  }
  if (nfound == 0 && o.keep.empty()) fs::remove_all(work);
  return nfound == 0 ? 0 : 1;
}
