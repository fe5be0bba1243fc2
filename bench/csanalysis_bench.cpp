// Speed of the analyses and of the atom permutation of the chemical-shift assignment on PDB
// entry 2K2E with the shifts of BMRB entry 15702: the expected peaks of N15HSQC, HNCO,
// HNCACB and CBCA(CO)NH each copied from the shifts into a peak list, assigncs init and
// initdata, every expected peak on its copied peak. Seconds of find_ambiguous (best of
// five) and of permute_atoms with 8 names on every residue of one type (one run; in all and
// per residue). Arguments: the residue type (default LEU), and "whole" for the permutation
// with a whole scoring at every step (the reference of the tracked scorings).
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "best.h"
#include "csa2k2e.h"
#include "base/asntools.h"
#include "base/msgdata.h"
#include "csassign/connect.h"
#include "csassign/fromfreq.h"

using namespace korva;

int main(int argc, char** argv) {
  std::filesystem::path dir;
  if (!bench::csa2k2e("csanalysis", dir)) return 1;
  assigndata_class::assigndata& d = assigncs::data;
  msgdata::infos = msgdata::infof = 0;
  const double tamb = bench::best([&] { assigndata_class::find_ambiguous(d); });
  std::printf("2K2E: %d residues, %d coherences, %d expected peaks\n", d.sequence.nres,
              d.atoms.ncoh, d.exppeaks.nexp);
  std::printf("find_ambiguous: %.4f s\n", tamb);
  // The permutation: the residue type given (default LEU) with 8 names, those its
  // coherences in these spectra carry first.
  const std::string type = argc > 1 ? argv[1] : "LEU";
  int restype = 0, nres = 0;
  for (int i = 1; i <= d.sequence.nres; ++i)
    if (d.sequence.resname(i) == type) {
      if (restype == 0) restype = d.sequence.restype(i);
      ++nres;
    }
  Array<std::string> names{"names"};
  string_class::split("N,H,CA,CB,C,HA,CG,CD1", ',', names, 5);
  assign_class::assign a;
  a.data = &d;
  const bool whole = argc > 2 && std::string(argv[2]) == "whole";
  const auto t0 = std::chrono::steady_clock::now();
  assign_class::permute_atoms(a, restype, names, 1, whole);
  const auto t1 = std::chrono::steady_clock::now();
  const double t = std::chrono::duration<double>(t1 - t0).count();
  std::printf("permute_atoms, 8 names on %d residues %s, %s scorings: %.3f s, %.4f s per residue\n",
              nres, type.c_str(), whole ? "whole" : "tracked", t, nres > 0 ? t / nres : 0.0);
  std::filesystem::current_path("/");
  std::filesystem::remove_all(dir);
  return 0;
}
