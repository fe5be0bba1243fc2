// Conformer files: structures as torsion-angle values in degrees, residue by residue. A
// header line ("#" in column 1) opens each conformer and may carry its target value
// ("f =" or "f="); a residue line names residue number and name and up to four angle-value
// pairs, a continuation line (second word a number) further pairs of the same residue.
#pragma once

#include <string>

namespace korva {

// Reads the next conformer of the file open on unit iu into the current structure and
// computes its coordinates. tf is the target value of its header (0 without). line is 0
// for the first call on a file, else what the previous call left; on return the line of
// the header that starts the next conformer, or -1 at the end of the file. mode is the
// read command's unknown setting. Angles the file does not name keep their values.
void getang(int iu, double& tf, int& line, int mode);

// Writes the current structure after the header text (when it is not blank): the free
// angles, and with fixed every angle, of each residue, in degrees in [-180, 180).
void putang(int iu, const std::string& header, bool fixed);

}  // namespace korva
