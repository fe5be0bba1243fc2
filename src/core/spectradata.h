// The spectrum store: the spectrum types of the residue library with their magnetisation-
// transfer paths, the expected peaks and their lists, and the per-atom observation data the
// expected peaks are made with. All indices are 1-based. It lies in core, below its users:
// the library reader fills spec (one record per SPECTRUM section, appended behind those
// present) and the library allocator sizes it; the spectrum types survive the reset of the
// data store. A record owns its transfer paths, so a record that is dropped or replaced
// frees them. The molecule set-up allocates pobs and qasel, the spectrum command makes the
// expected peaks, and the reset of the data store releases both (del_exppeakdata).
#pragma once

#include <array>
#include <string>

#include "base/array.h"
#include "base/idlist.h"

namespace korva::spectradata {

constexpr int maxdim = 8;  // dimensions of a spectrum type
constexpr int lenlab = 6;  // characters of a dimension label and of an atom-type pattern

// One transfer path: a chain (or small tree) of path positions 1..npa, each an atom-type
// pattern matched against the library atom-type names; one step at most goes through space.
struct specpath {
  double weight = 0.0;                // transfer probability of the peaks made from it
  int npa = 0;                        // path positions
  Array<std::string> atype{"atype"};  // (p): atom-type pattern, at most lenlab characters
  // (p): the positions that directly follow p, in the order of the path line.
  Array<peaklist_class::peaklist> next{"next"};
  // (1, p): 1 when the word of p opened a parenthesis; (2, p): parentheses closed after p.
  // Only the writer uses them, to write the path back as it was read.
  Array2<int> paren{"paren"};
  int noefrom = 0, noeto = 0;   // the positions joined through space; 0 when none
  double maxdist = 6.0;         // distance limit of the through-space step (Angstrom)
  Array<int> dimpos{"dimpos"};  // (d): the position observed by dimension d
};

// One spectrum type.
struct spectype {
  std::string name;                        // at most maxfil; 20 characters from a file
  int ndim = 0;                            // dimensions, 2 to maxdim
  std::array<std::string, maxdim> label;   // label of dimension d in label[d - 1], unique
  int npath = 0;                           // transfer paths
  Array<specpath> path{"path"};            // (1..npath)
  bool noe = false;                        // a path has a through-space step
};

// One expected-peak list; its peaks are the block of expik after the previous list's last.
struct explistrec {
  int last = 0;       // index in expik of the list's last peak
  std::string name;   // compared with measured peak-list names cut at their first "."
  int spectype = 0;   // the spectrum type it was made from (index into spec)
};

// One expected peak. Its existence probability is ptrans * pobserve.
struct expikrec {
  int list = 0;                    // its list (index into explists)
  std::array<int, maxdim> atom{};  // atom of dimension d in atom[d - 1]; 0 beyond ndim
  int ndim = 0;
  double ptrans = 0.0;    // transfer probability
  double pobserve = 0.0;  // product of pobs over its atoms
  double imp = 1.0;       // importance
  double aux = -1.0;      // passed on to the chemical-shift assignment
  int path = 0;           // transfer path that made it
  int call = 0;           // filing run that made it
  int peak = 0;           // measured peak row it was taken from, else 0
  int pkstamp = 0;        // the change stamp of the peak rows when peak was taken
};

inline constinit int nspec = 0;                 // spectrum types in use
inline constinit Array<spectype> spec{"spec"};  // (1..nspec and beyond while reading)

inline constinit int nplists = 0;
inline constinit Array<explistrec> explists{"explists"};
inline constinit int nexp = 0;
inline constinit Array<expikrec> expik{"expik"};

inline constinit Array<double> pobs{"pobs"};  // (atom): probability that it is observed
inline constinit Array<bool> qasel{"qasel"};  // (atom): replaced by its pseudo atom in peaks
// (atom): the atoms reachable through space, during one expected-peak generation only.
inline constinit Array<peaklist_class::peaklist> noes{"noes"};
inline constinit bool dia = true;  // diagonal peaks wanted (no "skipdiagonal")

// Gives a path n positions for a type of ndim dimensions: npa n, blank patterns, empty
// successor lists, paren and dimpos zero, no through-space step; weight and maxdist stay.
void new_path(specpath& path, int n, int ndim);
void del_path(specpath& path);  // frees the position arrays; npa 0
void del_spec(int k);           // frees the paths of spectrum type k; npath 0
// The reset of the expected-peak data: expected peaks, their lists, pobs and qasel.
void del_exppeakdata();
void del_exppeaks();  // expected peaks and lists only (a fresh make of the spectrum command)
void del_noes();
// mask(1..na): true for every atom in a dimension of one of the nexp expected peaks.
void make_cohlist(Array<bool>& mask);

}  // namespace korva::spectradata

namespace korva::spectradataperm {
// The order in which the first four dimensions are compared when expected peaks are sorted:
// permc[k - 1] is the dimension compared k-th.
inline constexpr std::array<int, 4> permc{3, 4, 2, 1};
}  // namespace korva::spectradataperm
