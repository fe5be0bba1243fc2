// Speed of the coordinate reader: the read statement on the PDB file of ubiquitin (10 models
// of 1231 atoms, all hydrogens, tests/data/pdb/1d3z.pdb) with the standard library, the
// sequence taken from a sequence file with the terminal residue types. Milliseconds for the
// whole statement (open, ten structures read with their torsion angles and flexibility test,
// stored in the bundle); the best of ten runs. Run from the top of the source tree, or give
// the PDB file as the argument.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "base/msg.h"
#include "base/msgdata.h"
#include "base/numfmt.h"
#include "base/text.h"
#include "core/korvadata.h"
#include "core/libdir.h"
#include "io/read.h"
#include "io/register.h"

using namespace korva;

namespace {

void read(const std::string& stmt) {
  Array<std::string> w("words");
  salo(w, 20, 0);
  int n = 0;
  split(stmt, w, n, 20);
  readf(w, n);
  if (haverr()) fatmsg("The statement read " + stmt + " failed.");
}

}  // namespace

int main(int argc, char** argv) {
  const std::string pdb = argc > 1 ? argv[1] : "tests/data/pdb/1d3z.pdb";
  regio();
  msgdata::infos = 1;
  read("lib " + deflib("") + "/lib/standard.lib");
  // The sequence of the file, with the N- and C-terminal residue types at its ends.
  {
    std::ifstream in(pdb);
    std::ofstream seq("/tmp/korva-ubq.seq");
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
  read("seq /tmp/korva-ubq.seq");
  double best = 1e30;
  for (int r = 0; r < 10; ++r) {
    auto t0 = std::chrono::steady_clock::now();
    read("pdb " + pdb + " unknown=skip");
    auto t1 = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
  }
  std::remove("/tmp/korva-ubq.seq");
  putlin(11, fmtf(best * 1e3, 8, 2) + " ms to read " + pdb + ": " +
                 fmti(korvadata::nsstr, 0) + " structures of " + fmti(korvadata::na, 0) +
                 " atoms");
  return 0;
}
