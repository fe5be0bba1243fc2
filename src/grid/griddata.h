// The grid-search record: the allowed-value grid of every rotatable torsion angle, the
// current fragment, the search settings that system variables mirror and the results of the
// last search. One record for the whole run; griini resets it with the molecule.
#pragma once

#include <string>

#include "base/array.h"
#include "base/limits.h"

namespace korva::griddata {

// The allowed-value grid, memory "A": row k is the grid value (k - 1) x 2 degrees, column i
// rotatable torsion angle i. Allocated by the grid command (all true) when it is not.
constexpr int ngrid = 180;
inline constinit Array2<bool> allow{"allow"};

// The fragment: nfd torsion angles (0: none) ifd(1..nfd), ascending rotatable angles, and
// nfa atoms ifa(1..nfa), ascending; the position of an atom in ifa is its fragment atom
// number, 0 standing for an atom outside.
inline constinit int nfd = 0;
inline constinit Array<int> ifd{"ifd"};
inline constinit int nfa = 0;
inline constinit Array<int> ifa{"ifa"};
inline constinit Array2<int> ifda{"ifda"};  // (1:4, -1:nfd): defining atoms, fragment numbers
inline constinit Array<int> lfda{"lfda"};   // -1:nfd: last fragment atom moved, 0 none
// Per entry of the fragment's interaction list: the fragment torsions (idcod(1..ndcod(i), i),
// ascending) whose rotation changes the entry's distance.
inline constinit Array<int> ndcod{"ndcod"};
inline constinit Array2<int> idcod{"idcod"};  // (1:nfd, 1:nvdw)
inline constinit Array<int> ifdord{"ifdord"};  // loop order of the search
// Dependence of each fragment torsion: 0 none, k > 0 follows fragment torsion k, -m leads
// m others; cdf the expression in p that gives its values (blank: none).
inline constinit Array<int> idd{"idd"};
inline constinit Array<std::string> cdf{"cdf"};
// (1:2, 1:ncco): the atom of a coupling is replaced by its stereo partner in the search.
inline constinit Array2<bool> swcco{"swcco"};
inline constinit int nfl = 0;  // search loops

// Settings, mirrored by the system variables nstep, soft_upl .. soft_cco, gridtime and
// gridpoints. The 0.1 tolerances and the point limit are single-precision values.
inline constinit int ngstep = 36;
constexpr double softdf[5] = {static_cast<double>(0.1f), static_cast<double>(0.1f),
                              static_cast<double>(0.1f), 5.0, 0.5};
inline constinit Array<double> soft{"soft"};  // 1..5: upl, lol, vdw, aco, cco
inline constinit double gritim = 60.0;        // seconds per search
inline constinit double gripts = nolimf;      // largest number of grid points of a search

// Results of the last search.
inline constinit int nconf = 0;
inline constinit double ftfmin = 0.0, ftfmax = 0.0;

}  // namespace korva::griddata

namespace korva {

// soft holds its defaults from the first call on; later calls change nothing.
void alosft();
// Resets the record: frees the grid and the fragment arrays, no fragment, all memories
// cleared. The settings and swcco stay.
void griini();

}  // namespace korva
