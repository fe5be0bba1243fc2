// The central data store: the current structure (number 0) and the bundle of stored
// structures 1..nstr, nstr being the upper bound of target. Structure s holds the
// coordinates of atom a in column s*na + a of coo and torsion angle d in element s*nd + d of
// dval; coordinate column 0 and angle elements -6..0 precede block 0 and belong to the
// current structure (the position of atom 0; the translation in -6..-4 and the orientation
// quaternion in -3..0).
#pragma once

#include "base/array.h"

namespace korva::korvadata {

inline constinit Array2<double> coo{"coo"};    // (1:3, 0:na*(nstr+1)); x = undefx undefined
inline constinit Array<double> dval{"dval"};   // -6:nd*(nstr+1): torsion angles (radians)
inline constinit Array<int> ias{"ias"};        // 1:na*(nstr+1): atom standing for each atom
// 0:nstr: the swap map of the structure is its stereospecific assignment, found by trial
// swaps with swapping on or read from a file named by one; otherwise the map is only where
// the atoms stand and the structure has no assignment to write.
inline constinit Array<bool> iasdef{"iasdef"};
inline constinit Array<double> target{"target"};  // 0:nstr: target value; negative a free slot
inline constinit Array<int> istyp{"istyp"};    // 0:nstr: 1 defined by torsion angles, 2 rigid
inline constinit Array<bool> ssel{"ssel"};     // 1:nstr: slot selected for the next selection
inline constinit Array<int> isstr{"isstr"};    // 1:nstr: the selected structures, 1..nsstr
inline constinit int nsstr = 0;                // selected structures
inline constinit double tf = 0.0;              // target value of the current structure
inline constinit int i0styp = 1;               // type of the current structure

// The last dynamics run: step length, kinetic energy, mean and rms deviation of the total
// and of the kinetic energy, rms of the energy change between steps, and the rms and largest
// torsion-angle change per step (radians). They live as long as the program.
inline constinit double dt = 0.0;
inline constinit double ek = 0.0;
inline constinit double emean = 0.0, erms = 0.0, ekmean = 0.0, ekrms = 0.0, derms = 0.0;
inline constinit double stprms = 0.0, stpmax = 0.0;

}  // namespace korva::korvadata

namespace korva {

// Sizes the bundle for n stored structures plus spare, keeping the leading ones by the rule
// of the growable arrays. (0, 0) rebuilds it with the current structure only, sized for the
// current na and nd. New slots are free (target freestr), of type 1 and selected.
void alostr(int n, int spare);
// Copies structure i onto structure j (0 the current one), growing the bundle to exactly j
// slots when j lies beyond it. Nothing happens when i = j or i lies beyond the bundle.
void copstr(int i, int j);
// Exchanges the current structure (target, angles -6..nd, coordinates 0..na) with a private
// work copy; the first call, or the first after na or nd changed, only fills the copy.
void stswap();
// Rebuilds the bundle empty (alostr (0, 0)) and clears the selection of structures.
void delstr();
// Makes the swap map of the current structure (block 0 of ias) the identity: every atom
// stands at its own position, and the structure has no stereospecific assignment.
void idmap();
// Gives the current structure unit rigid-body parameters: no rotation (dval(0) = 1, the
// quaternion's scalar part) and no translation of the whole.
void unitrb();

// The whole current structure (coordinates 0..na, angles -6..nd, swap map and whether it is
// an assignment, target value, tf and type) taken aside when the guard is made and put back
// when it ends, for loops that copy stored structures into structure 0: copstr leaves there
// the last structure's target, type and swap map, which stswap does not exchange. A guard
// made before the molecule changes puts nothing back.
class keepcur {
 public:
  keepcur();
  ~keepcur();
  keepcur(const keepcur&) = delete;
  keepcur& operator=(const keepcur&) = delete;

 private:
  Array2<double> coo_{"keepcur_coo"};
  Array<double> dval_{"keepcur_dval"};
  Array<int> ias_{"keepcur_ias"};
  double target_ = 0.0, tf_ = 0.0;
  int istyp_ = 1, i0styp_ = 1, na_ = -1, nd_ = -1;
  bool iasdef_ = false;
};

}  // namespace korva
