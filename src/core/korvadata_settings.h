// The central data store: the settings that the system variables mirror (weights, form and
// cut-offs of the target function, seed, tolerances, upper-limit values). Commands read these
// fields; users change them only through the variables (sysvar.cpp keeps both in step). Each
// default is written here once: the reset defset gives it back (the field list setfields),
// and the variables are created from these values.
#pragma once

#include <string>
#include <vector>

#include "base/array.h"
#include "base/limits.h"

namespace korva::korvadata {

// Weights of the target-function terms.
inline constinit double wupl = 1.0;     // upper distance limits
inline constinit double wlol = 1.0;     // lower distance limits
inline constinit double wvdw = 2.0;     // steric overlap
inline constinit double waco = 5.0;     // torsion-angle restraints
inline constinit double wcco = 0.05;    // scalar couplings
inline constinit double wrdc = 0.01;    // residual dipolar couplings
inline constinit double wcsa = 0.0001;  // chemical shift anisotropy
inline constinit double wpcs = 0.01;    // pseudocontact shifts
inline constinit double wide = 0.1;     // identity
inline constinit double wsyd = 0.0025;  // distance symmetry
inline constinit double wgyr = 1.0;     // radius of gyration
inline constinit double wacs = 1.0;     // accessibility

inline constinit int nactyp = 1;       // highest torsion-angle restraint type counted
inline constinit double corr14 = 0.1;  // reduction of van der Waals radii for 1-4 pairs
inline constinit int level = 0;        // largest residue-level difference in the target function
inline constinit int modetf = 2;       // form of the distance and steric terms, 1 to 5
inline constinit int nvpowr = 2;       // exponent of steric violations
inline constinit double tfasym = 1.0;  // asymptote of the target-function forms 3 to 5
inline constinit double tfoffs = 5.0;  // offset of the asymptotic forms
inline constinit double viocap = nolim;  // cap per distance restraint; nolim means none
inline constinit int irsvd = 0;  // dipolar couplings: 0 from the tensor frames, else by SVD

// Violation cut-offs per restraint class, slots 1..12 in the order upl, lol, vdw, aco, cco,
// rdc, pcs, ide, sym, gyr, acs, csa.
constexpr int ncut = 12;
inline constexpr double cutdef[ncut] = {0.2, 0.2, 0.2, 5.0, 0.5, 5.0, 0.5, 30.0, 0.5, 0.5, 0.5, 5.0};
inline constinit Array<double> cut{"cut"};
inline constinit double cutloc = 0.2;  // cut-off of local target-function values

inline constinit int iseed = 3771;  // seed of the random numbers

// Upper-limit values of calibration and restraint splitting: uplval(1..nuv).
inline constexpr double upldef[] = {2.4, 5.5};
inline constinit int nuv = sizeof upldef / sizeof upldef[0];
inline constinit Array<double> uplval{"uplval"};

inline constinit int iswap = 0;   // stereospecific swapping in minimisation and dynamics
inline constinit int iexpnd = 1;  // pseudo-atom restraint expansion; 2 or more adds partners
inline constinit int ipseud = 0;  // pseudo-atom names in foreign formats, 0 the system's own

// Tolerances per peak dimension 1..8: chemical shifts (ppm) and peaks.
constexpr int ntol = 8;
inline constexpr double toldef[ntol] = {0.02, 0.02, 0.4, 0.4, 0.0, 0.0, 0.0, 0.0};
inline constinit Array<double> tolppm{"tolppm"};
inline constinit Array<double> tolpik{"tolpik"};

}  // namespace korva::korvadata

namespace korva {

// The arrays among the settings hold their defaults (cutdef, upldef, toldef) from the first
// call on; later calls change nothing. Called before any of them is read or set.
void aloset();
// Every setting back to its default, the arrays included.
void defset();

// The settings as numbers, for handing them to other processes: putset writes them in the
// order of their list, each as the count of its numbers followed by the numbers, and after
// them the grid search's settings (core/gridset.h), once it has registered; getset takes
// such numbers back and sets the system variables of the settings it changes; difset marks
// with 1 in d (sized as b) the numbers of b that differ from the settings held (every number
// of a setting whose count differs); setnames gives the system variables of the marked
// numbers, each once.
void putset(std::vector<double>& b);
void getset(const std::vector<double>& b);
// The settings taken from numbers that putset wrote, the variables left alone.
void takset(const std::vector<double>& b);
void difset(const std::vector<double>& b, std::vector<int>& d);
std::vector<std::string> setnames(const std::vector<double>& b, const std::vector<int>& d);

}  // namespace korva
