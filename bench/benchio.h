// What the benchmarks that start from a PDB file share: read statements, and the molecule of
// the file's first model built from the standard library.
#pragma once

#include <cstdio>
#include <fstream>
#include <string>

#include "base/array.h"
#include "base/msg.h"
#include "base/text.h"
#include "core/libdir.h"
#include "io/read.h"
#include <unistd.h>

namespace korva::bench {

// Runs the read statement "read <stmt>"; a failure stops the benchmark.
inline void read(const std::string& stmt) {
  Array<std::string> w("words");
  salo(w, 20, 0);
  int n = 0;
  split(stmt, w, n, 20);
  readf(w, n);
  if (haverr()) fatmsg("The statement read " + stmt + " failed.");
}

// Reads the standard library and the sequence of the first model of pdb, with the N- and
// C-terminal residue types at its ends.
inline void pdbmol(const std::string& pdb) {
  read("lib " + deflib("") + "/lib/standard.lib");
  const std::string tmp = "/tmp/korva-bench-" + std::to_string(::getpid()) + ".seq";
  {
    std::ifstream in(pdb);
    std::ofstream seq(tmp);
    std::string line, last;
    int nres = 0;
    for (std::string l; std::getline(in, l);) {
      if (l.rfind("ENDMDL", 0) == 0) break;
      if (l.rfind("ATOM ", 0) != 0 || l.substr(22, 4) == last) continue;
      last = l.substr(22, 4);
      std::string name(rtrim(l.substr(17, 4)));
      if (!line.empty()) seq << line << (nres == 1 ? "N" : "") << "\n";
      line = name;
      ++nres;
    }
    seq << line << "C\n";
  }
  read("seq " + tmp);
  std::remove(tmp.c_str());
}

}  // namespace korva::bench
