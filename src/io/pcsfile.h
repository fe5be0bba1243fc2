// Pseudocontact shift files: tensor lines (sample number, magnitude, rhombicity and the
// residue that carries the frame atoms AX, AY, AZ, A0, the last the metal centre) and
// shift lines on single atoms (shift, tolerance, and optionally weight and sample number),
// a final "&" or "AND" joining the next line to one restraint.
#pragma once

namespace korva {

// Reads the file open on unit iu to its end, appending restraints behind the npcs present;
// a tensor line replaces the tensor of its sample number or adds one. mode is the read
// command's unknown setting. After an error npcs is what it was at the call; the tensors
// read before the failing line stay.
void getpcs(int iu, int mode);

// Writes the tensors and the selected restraints to unit iu; count is the number of shift
// lines.
void putpcs(int iu, int& count);

}  // namespace korva
