// Limits of texts and the marker values that mark an empty or undefined entry, shared by the
// whole system. A text longer than its limit is cut or refused where it enters, as the
// routine that takes it says.
#pragma once

namespace korva {

// Text limits, in characters.
constexpr int maxval = 1000;  // values, statement lines, words, message texts
constexpr int maxfil = 200;   // file and directory names
constexpr int maxnam = 32;    // names of variables, parameters and results
constexpr int lennam = 5;     // names of atoms, residues, torsion angles and atom types
constexpr int lenrnm = 6;     // residue number texts

// Coordinates: an x of exactly undefx marks an undefined position; a magnitude of undefmin
// or more counts as undefined.
constexpr double undefx = 1.0e10;
constexpr double undefmin = 1.0e8;

// Chemical shifts: noshft marks an absent shift; readers take a magnitude above shfmax as
// missing. noprot marks an atom without an entry in a shift list.
constexpr double noshft = 999.0;
constexpr double shfmax = 900.0;
constexpr int noprot = -999999;
// The one test for an unknown shift or peak position (noshft, nopos and the like).
constexpr bool unkppm(double x) { return x > shfmax || x < -shfmax; }

// The empty peak: positions nopos, peak number nopeak, upper limit noupl. The position is a
// single-precision constant held in a 64-bit real (999.9000244140625).
constexpr double nopos = static_cast<double>(999.9f);
constexpr int nopeak = 999999;
constexpr double noupl = 1.0e10;

// The empty distance restraint: atoms noatom, bound nobnd and cap nocap (below); bound and
// cap are single-precision constants held in 64-bit reals (99999.8984375 and
// 100000002004087734272).
constexpr int noatom = 9999999;
constexpr double nobnd = static_cast<double>(99999.9f);

// No cap, no limit (violation cap, timing, grid points), exact in 64 bits; nolimf is the
// single-precision value, for ranges and statistics whose open end is 32-bit by design.
constexpr double nolim = 1.0e20;
constexpr double nolimf = static_cast<double>(1.0e20f);
constexpr double nocap = nolimf;
constexpr double capset = 1.0e10;  // a violation cap below this counts as set

// Target value of a free structure slot (any negative value marks one).
constexpr double freestr = -1.0;

}  // namespace korva
