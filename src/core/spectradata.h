// The part of spectradata that lies below its users: the spectrum types of the residue
// library, which the library allocator sizes and which survive the reset of the data store,
// and the per-atom data of expected peaks, which the molecule set-up makes. The
// spectrum-type code fills the records; a record owns its transfer paths, so resizing or
// clearing the array frees the paths of the records it drops.
#pragma once

#include <array>
#include <string>

#include "base/array.h"

namespace korva::spectradata {

// One magnetisation-transfer path of a spectrum type, positions 1..npa.
struct specpath {
  double weight = 0.0;              // transfer probability of the peaks made from the path
  int npa = 0;                      // path positions
  Array<std::string> atype{"atype"};  // atom-type pattern of each position (6 characters)
  Array2<int> paren{"paren"};       // (1:2, p): opening "(" of p, ")" closing after p
  int noefrom = 0, noeto = 0;       // positions of the through-space step; 0 none
  double maxdist = 6.0;             // distance limit of that step (Angstrom)
  Array<int> dimpos{"dimpos"};      // path position observed by each dimension
};

// One spectrum type.
struct spectype {
  std::string name;                  // at most maxfil characters
  int ndim = 0;                      // dimensions, 2 to 8
  std::array<std::string, 8> label;  // label of dimension d in label[d - 1] (6 characters)
  int npath = 0;
  Array<specpath> path{"path"};
  bool noe = false;  // a path has a through-space step
};

inline constinit int nspec = 0;
inline constinit Array<spectype> spec{"spec"};

// Per atom 1..na: probability that the atom is observed, and the atoms that expected peaks
// replace by their pseudo atom.
inline constinit Array<double> pobs{"pobs"};
inline constinit Array<bool> qasel{"qasel"};

}  // namespace korva::spectradata
