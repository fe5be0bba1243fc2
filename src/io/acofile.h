// Torsion-angle restraint files: allowed ranges of torsion angles, one restraint per line.
//
// A line names residue number, residue name and angle, then the lower and upper limit in
// degrees; after them, in any order, "type=" words (the last one wins), the weight, and a
// final "OR" that makes the next restraint an alternative of this one. The stored limits
// are radians in [0, 2 pi); the allowed range runs upwards from the lower limit and wraps
// through 0 when the upper limit is the smaller one.
#pragma once

namespace korva {

// Reads the file open on unit iu to its end and appends its restraints behind the naco
// present. mode is the read command's unknown setting (0 error, 1 warning, 2 skip); type
// is the type of every restraint without a "type=" word. After an error naco is what it
// was at the call.
void getaco(int iu, int mode, int type);

// Writes the restraints to unit iu: the plain list, or with xplor the X-PLOR dihedral
// statements (only for restraints outside OR groups); structures 0 or more writes instead
// restraints derived from the angle statistics, with structures the smallest population
// and maxwidth (degrees) the widest interval for an angle without a restraint. count is
// the number of restraints (lines, for the statistics) written.
void putaco(int iu, bool xplor, int structures, double maxwidth, int& count);

// Turns stored limits lo, hi (radians in [0, 2 pi)) into an ordered pair lo < hi whose
// midpoint lies in (-pi, pi], up to a tolerance of 0.001.
void aconor(double& lo, double& hi);

// Whether a writer skips the restraint on torsion angle d: one of its four atoms lies
// outside the molecule. It then warns "Restraint on ... skipped.".
bool acoskp(int d);

// The generation from the angle statistics (redac.cpp).
void redac(int iu, int structures, double maxwidth, int& count);

}  // namespace korva
