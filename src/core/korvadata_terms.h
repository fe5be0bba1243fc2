// The central data store: the term lists of the target function built from the molecule and
// its restraints. The steric atoms and pairs, the distance-type interaction list, the
// violation lists of the evaluation and the stereospecific swap lists. The target-function
// code fills them; the reset (dstroy) releases them with the molecule.
#pragma once

#include "base/array.h"

namespace korva::korvadata {

// Steric atoms 1..navdw and the static steric pairs 1..nsvw (1..nsvw0 inside one residue).
inline constinit int navdw = 0;
inline constinit Array<int> iavdw{"iavdw"};    // steric atoms by residue and rigid unit
inline constinit Array<int> javdw{"javdw"};    // 1..na: position in iavdw; 0 none
inline constinit Array<int> ifirav{"ifirav"};  // 1..nr+1: first position of each residue
inline constinit double vdwcut = -1.0;         // 1 + twice the largest steric radius
// The pair lower limits over the steric positions (Angstrom), read through vdwlol(i, j): a
// table by pairs of steric atom types (equal radius, van der Waals group and hydrogen-bond
// role), the rigid unit of each position (a pair within one unit has no limit), and the pairs
// whose limit the two do not give (covalent links, 1-4 pairs, pairs with an axis atom of the
// other's unit, limits set by the distances command), listed by their first position.
inline constinit int nvdwty = 0;                  // steric atom types
inline constinit Array<int> ivdwty{"ivdwty"};     // 1..navdw: type of each position
inline constinit Array<int> ivdwun{"ivdwun"};     // 1..navdw: rigid unit
inline constinit Array<double> vdwtyl{"vdwtyl"};  // (s - 1) nvdwty + t: limit of types s, t
inline constinit Array<int> ivdwsf{"ivdwsf"};     // 1..navdw+1: first listed pair of p
inline constinit Array<int> ivdwsq{"ivdwsq"};     // second position, increasing within p's
inline constinit Array<double> vdwspl{"vdwspl"};  // limit of the listed pair
inline constinit int nsvw0 = 0;
inline constinit int nsvw = 0;
inline constinit Array2<int> isvwa{"isvwa"};  // (1:2, p): the atoms, in sorta order
inline constinit Array<double> svw{"svw"};    // lower limit (Angstrom)

// The distance-type interaction list: 1..nupl pairs of upper limits, ..nlol of lower limits,
// ..nvdws static and ..nvdw dynamic steric pairs. Groups 1..mupl are upper limits (1..mupl1
// of one pair), mupl+1..mlol lower limits (..mlol1 of one pair).
inline constinit int nupl = 0, nlol = 0, nvdws = 0, nvdw = 0;
inline constinit int mupl1 = 0, mupl = 0, mlol1 = 0, mlol = 0;
inline constinit Array<int> ia1{"ia1"};
inline constinit Array<int> ia2{"ia2"};
inline constinit Array<double> bound{"bound"};    // bound (Angstrom) at a group's first pair
inline constinit Array<double> bound2{"bound2"};  // its square
inline constinit Array<double> weight{"weight"};  // weight of the restraint
inline constinit Array<int> inbd{"inbd"};         // grouping counter over the pairs
inline constinit Array<int> idco{"idco"};         // distance restraint of the pair
inline constinit Array<int> iac{"iac"};           // first entry of each group
inline constinit int irvdw = 0;  // residue window of the dynamic steric pairs
// The change stamp of the interaction list: raised by every change that rebuilds, moves or
// renumbers its entries (its building, the rebuilds of the steric pairs, a grid fragment's
// checks put in its place, the reset) and never lowered, not even by the reset, so that
// whoever keeps the list's state from one command to another can tell that it no longer
// fits.
inline constinit int ilstamp = 0;

// The evaluation period: evaluations since the set-up (nfcn), their count at the last
// rebuild of the dynamic steric pairs (nvfcn), rebuilds (nlvw) and swap passes (nswa) since
// it. A rebuild is due after nvrep evaluations, or after minrep once a free torsion angle
// has moved by more than ddev (radians); the optimisers set these three.
inline constinit int nfcn = 0, nvfcn = 0, nlvw = 0, nswa = 0;
inline constinit int nvrep = 100, minrep = 0;
inline constinit double ddev = 10.0 / 57.29577951308232;

// Violations of the distance-type terms: 1..jupl1 single-pair upper groups, ..jupl other
// upper groups, ..jlol1 and ..jlol lower groups, ..jvdw steric pairs. The arrays keep room
// for nvdw entries from one evaluation to the next; entries beyond jvdw have no meaning.
inline constinit int jupl1 = 0, jupl = 0, jlol1 = 0, jlol = 0, jvdw = 0;
inline constinit Array<double> dsq{"dsq"};    // squared (effective) distance per entry
inline constinit Array<double> dsq0{"dsq0"};  // a group's first pair's own squared distance
inline constinit Array<int> iviol{"iviol"};
inline constinit Array<double> viol{"viol"};
inline constinit Array<double> sviol{"sviol"};
inline constinit Array<double> qviol{"qviol"};
inline constinit Array<double> tviol{"tviol"};
// Violated terms of the other classes; their lists lie with the classes, those of the
// torsion-angle restraints and couplings here: the violated restraints (idviol, icviol),
// their violations (dviol, cviol) and the work values of the evaluation and gradient.
inline constinit int jaco = 0, jcco = 0, jrdc = 0, jcsa = 0, jpcs = 0, jide = 0, jsyd = 0;
inline constinit int jgyr = 0, jgyra = 0, jacs = 0, jacsa = 0;
inline constinit Array<int> idviol{"idviol"};
inline constinit Array<double> dviol{"dviol"};
inline constinit Array<double> dviopr{"dviopr"};
inline constinit Array<double> faco{"faco"};  // term of each violated group
inline constinit Array<double> gaco{"gaco"};
inline constinit Array<int> icviol{"icviol"};
inline constinit Array<double> cviol{"cviol"};
inline constinit Array<double> coscco{"coscco"};
inline constinit Array<double> sincco{"sincco"};

// Stereospecific swapping: pairs 1..naswap; entries of pair k in iacsw are
// niacsw(k)..niacsw(k+1)-1. jaswap is the pair under trial, 0 none.
inline constinit int naswap = 0;
inline constinit int jaswap = 0;
inline constinit Array<int> iaswap{"iaswap"};    // identifier (iap1) of each pair, ascending
inline constinit Array<int> niacsw{"niacsw"};    // 1..naswap+1
inline constinit Array<double> tfdiff{"tfdiff"};  // target-function gap; nolim not evaluated
inline constinit Array<int> iacsw{"iacsw"};      // first list entries of the groups involved

}  // namespace korva::korvadata

namespace korva {

// Releases the term lists, the violation lists and the swap lists, and zeroes their counts;
// the stamp of the interaction list is raised.
void deltrm();

// The routines of the target function that the molecule set-up, the atoms command and the
// system variables call, though the target function lies above them: its registration
// installs them here. An empty slot is skipped.
struct termhooks {
  void (*vdwatm)() = nullptr;  // the steric atoms and their lists from radii and groups
  void (*setlev)() = nullptr;  // the steric pairs and restraints of the current level
};
inline constinit termhooks tmhook;

}  // namespace korva
