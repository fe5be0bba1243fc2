// Speed of the secondary structure from backbone hydrogen bonds on a bundle read from a PDB
// file (default ubiquitin, tests/data/pdb/1d3z.pdb, 10 models) with the standard library:
// milliseconds for one consensus call over all models (bonds in half of them) and for one
// call per model, the best of ten runs each. Prints each model's agreement with the HELIX
// and SHEET records of the file, residue by residue in the three states helix (H, G, I),
// strand (E) and other. Run from the top of the source tree, or give the PDB file.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "analysis/dssp.h"
#include "base/msg.h"
#include "base/msgdata.h"
#include "base/numfmt.h"
#include "base/text.h"
#include "core/descr.h"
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

char state(char c) { return c == 'H' || c == 'G' || c == 'I' ? 'H' : c == 'E' ? 'E' : '-'; }

}  // namespace

int main(int argc, char** argv) {
  const std::string pdb = argc > 1 ? argv[1] : "tests/data/pdb/1d3z.pdb";
  regio();
  msgdata::infos = 1;
  read("lib " + deflib("") + "/lib/standard.lib");
  // The sequence of the file with the terminal residue types, and the records' states by
  // residue number.
  std::map<int, char> rec;
  {
    std::ifstream in(pdb);
    std::ofstream seq("/tmp/korva-dssp.seq");
    std::string line, last, num;
    int nres = 0;
    bool atoms = false;
    for (std::string l; std::getline(in, l);) {
      if (l.rfind("HELIX ", 0) == 0)
        for (int r = std::stoi(l.substr(21, 4)); r <= std::stoi(l.substr(33, 4)); ++r) rec[r] = 'H';
      if (l.rfind("SHEET ", 0) == 0)
        for (int r = std::stoi(l.substr(22, 4)); r <= std::stoi(l.substr(33, 4)); ++r) rec[r] = 'E';
      if (l.rfind("ENDMDL", 0) == 0) break;
      if (l.rfind("ATOM ", 0) != 0 || l.substr(22, 4) == last) continue;
      atoms = true;
      last = l.substr(22, 4);
      std::string name(rtrim(l.substr(17, 4)));
      if (!line.empty()) seq << line << (nres == 1 ? "N" : "") << " " << num << "\n";
      line = name;
      num = std::string(ltrim(last));
      ++nres;
    }
    if (atoms) seq << line << "C " << num << "\n";
  }
  read("seq /tmp/korva-dssp.seq");
  std::remove("/tmp/korva-dssp.seq");
  read("pdb " + pdb + " unknown=skip");
  using namespace korvadata;
  const int n0 = nsstr;
  std::vector<int> sel(isstr.data(), isstr.data() + n0);
  std::string sheet, bridges, chir, summary, turns;
  msgdata::infos = msgdata::infof = 1;
  double tcons = 1e30, tper = 1e30;
  for (int k = 0; k < 10; ++k) {
    auto t0 = std::chrono::steady_clock::now();
    dssp(std::max(1, n0 / 2), dsspmode::silent, sheet, bridges, chir, summary, turns);
    auto t1 = std::chrono::steady_clock::now();
    for (int s = 1; s <= n0; ++s) {
      nsstr = 1;
      isstr(1) = sel[s - 1];
      dssp(1, dsspmode::silent, sheet, bridges, chir, summary, turns);
    }
    auto t2 = std::chrono::steady_clock::now();
    nsstr = n0;
    for (int s = 1; s <= n0; ++s) isstr(s) = sel[s - 1];
    tcons = std::min(tcons, std::chrono::duration<double>(t1 - t0).count());
    tper = std::min(tper, std::chrono::duration<double>(t2 - t1).count());
  }
  putlin(11, fmtf(tcons * 1e3, 8, 2) + " ms for the consensus of " + fmti(n0, 0) +
                 " structures of " + fmti(nr, 0) + " residues, " + fmtf(tper * 1e3, 8, 2) +
                 " ms for all of them one by one");
  if (rec.empty()) return 0;
  for (int s = 1; s <= n0; ++s) {
    nsstr = 1;
    isstr(1) = sel[s - 1];
    dssp(1, dsspmode::silent, sheet, bridges, chir, summary, turns);
    int same = 0, all = 0;
    std::string got, want;
    for (int r = 1; r <= nr; ++r) {
      std::string pre, suf;
      int num = 0;
      rsplit(rnum(r), pre, num, suf, 0);
      const char w = rec.count(num) ? rec[num] : '-', g = state(summary[r - 1]);
      got += g;
      want += w;
      same += g == w;
      ++all;
    }
    if (s == 1) putlin(11, "records  " + want);
    putlin(11, "model " + fmti(s, 2) + " " + got + " " + fmti(same, 0) + " of " + fmti(all, 0) +
                   " (" + fmtf(100.0 * same / all, 0, 1) + " %%)");
  }
  return 0;
}
