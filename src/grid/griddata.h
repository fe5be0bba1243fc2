// The grid-search record: the allowed-value grid of every rotatable torsion angle and the
// current fragment (grd, which the reset griini renews with the molecule), and the search
// settings that system variables mirror, the swap flags, the results of the last search and
// the stamp of the interaction list the last fragment built (srch, which live for the whole
// run). Both are values with their defaults; a reset assigns a fresh one.
#pragma once

#include <string>

#include "base/array.h"
#include "base/limits.h"

namespace korva::griddata {

constexpr int ngrid = 180;  // grid values per angle, (k - 1) x 2 degrees
// Defaults of soft: upl, lol, vdw, aco, cco. The 0.1 tolerances are single-precision values.
constexpr double softdf[5] = {static_cast<double>(0.1f), static_cast<double>(0.1f),
                              static_cast<double>(0.1f), 5.0, 0.5};

// The grid and the fragment.
struct gridrec {
  // The allowed-value grid, memory "A": row k is the grid value (k - 1) x 2 degrees, column
  // i rotatable torsion angle i. Allocated by the grid command (all true) when it is not.
  Array2<bool> allow{"allow"};
  // The fragment: nfd torsion angles (0: none) ifd(1..nfd), ascending rotatable angles, and
  // nfa atoms ifa(1..nfa), ascending; the position of an atom in ifa is its fragment atom
  // number, 0 standing for an atom outside.
  int nfd = 0;
  Array<int> ifd{"ifd"};
  int nfa = 0;
  Array<int> ifa{"ifa"};
  Array2<int> ifda{"ifda"};  // (1:4, -1:nfd): defining atoms, fragment numbers
  Array<int> lfda{"lfda"};   // -1:nfd: last fragment atom moved, 0 none
  // Per entry of the fragment's interaction list: the fragment torsions (idcod(1..ndcod(i),
  // i), ascending) whose rotation changes the entry's distance.
  Array<int> ndcod{"ndcod"};
  Array2<int> idcod{"idcod"};   // (1:nfd, 1:nvdw)
  Array<int> ifdord{"ifdord"};  // loop order of the search
  // Dependence of each fragment torsion: 0 none, k > 0 follows fragment torsion k, -m leads
  // m others; cdf the expression in p that gives its values (blank: none).
  Array<int> idd{"idd"};
  Array<std::string> cdf{"cdf"};
  int nfl = 0;  // search loops
};
inline constinit gridrec grd;

// The settings, the swap flags and the results of the last search.
struct gridsrch {
  // Settings, mirrored by the system variables nstep, soft_upl .. soft_cco, gridtime and
  // gridpoints; the point limit is a single-precision value.
  int ngstep = 36;
  Array<double> soft{"soft"};  // 1..5: upl, lol, vdw, aco, cco; softdf from alosft on
  double gritim = 60.0;        // seconds per search
  double gripts = nolimf;      // largest number of grid points of a search
  // (1:2, 1:ncco): the atom of a coupling is replaced by its stereo partner in the search.
  Array2<bool> swcco{"swcco"};
  // Results of the last search.
  int nconf = 0;
  double ftfmin = 0.0, ftfmax = 0.0;
  // The change stamp of the interaction list (korvadata::ilstamp) when the last fragment
  // action built its checks there in fragment atom numbers; -1 never. The list holds those
  // checks, not the target function's terms, exactly while its stamp still has this value,
  // whether or not a reset has dropped the fragment since.
  int lststp = -1;
};
inline constinit gridsrch srch;

}  // namespace korva::griddata

namespace korva {

// soft holds its defaults from the first call on; later calls change nothing.
void alosft();
// Resets the record: a fresh grd (no grid, no fragment) and all memories cleared. The
// settings, the swap flags, the results and the stamp of the fragment's list stay.
void griini();

}  // namespace korva
