// The central data store: the settings that the system variables mirror (weights, form and
// cut-offs of the target function, seed, tolerances, upper-limit values). Commands read these
// fields; users change them only through the variables (sysvar.cpp keeps both in step).
#pragma once

#include "base/array.h"

namespace korva::korvadata {

// Weights of the target-function terms.
inline double wupl = 1.0;     // upper distance limits
inline double wlol = 1.0;     // lower distance limits
inline double wvdw = 2.0;     // steric overlap
inline double waco = 5.0;     // torsion-angle restraints
inline double wcco = 0.05;    // scalar couplings
inline double wrdc = 0.01;    // residual dipolar couplings
inline double wcsa = 0.0001;  // chemical shift anisotropy
inline double wpcs = 0.01;    // pseudocontact shifts
inline double wide = 0.1;     // identity
inline double wsyd = 0.0025;  // distance symmetry
inline double wgyr = 1.0;     // radius of gyration
inline double wacs = 1.0;     // accessibility

inline int nactyp = 1;          // highest torsion-angle restraint type in the target function
inline double corr14 = 0.1;     // reduction of van der Waals radii for 1-4 pairs
inline int level = 0;           // largest residue-level difference (variable target function)
inline int modetf = 2;          // form of the distance and steric terms, 1 to 5
inline int nvpowr = 2;          // exponent of steric violations
inline double tfasym = 1.0;     // asymptote of the target-function forms 3 to 5
inline double tfoffs = 5.0;     // offset of the asymptotic forms
inline double viocap = 1.0e20;  // cap per distance restraint; 1.0E20 means none
inline int irsvd = 0;           // dipolar couplings: 0 from the tensor frames, else fitted by SVD

// Violation cut-offs per restraint class, slots 1..12 in the order upl, lol, vdw, aco, cco,
// rdc, pcs, ide, sym, gyr, acs, csa.
constexpr int ncut = 12;
inline Array<double> cut{"cut"};
inline double cutloc = 0.2;  // cut-off of local target-function values

inline int iseed = 3771;  // seed of the random numbers

// Upper-limit values of calibration and restraint splitting: uplval(1..nuv).
inline int nuv = 0;
inline Array<double> uplval{"uplval"};

inline int iswap = 0;   // stereospecific swapping in minimisation and dynamics, 0 off
inline int iexpnd = 1;  // pseudo-atom restraint expansion; 2 or more adds stereo partners
inline int ipseud = 0;  // pseudo-atom names in foreign formats, 0 the system's own

// Tolerances per peak dimension 1..8: chemical shifts (ppm) and peaks.
constexpr int ntol = 8;
inline Array<double> tolppm{"tolppm"};
inline Array<double> tolpik{"tolpik"};

}  // namespace korva::korvadata
