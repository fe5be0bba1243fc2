// Restraints written as X-PLOR "assign" statements: distance restraints (two selections,
// with "OR" statements adding assignments), torsion-angle restraints (four selections),
// residual dipolar couplings (six) and chemical shift anisotropies (seven), one file mixing
// them; every other statement is skipped. Each selection is resolved to one atom by iaxp.
#pragma once

namespace korva {

// Reads the file open on unit iu to its end. With append the restraints read follow those
// present; without it each class that receives at least one restraint is replaced by them
// (the RDC and CSA tensors with it), the others stay. mode is the read command's unknown
// setting (0 error, 1 warning, 2 skip). ndis, nang, nrdc, ncsa: the distance-restraint
// entries, angle, RDC and CSA restraints read. After an error every class is as it was.
void getxpl(int iu, bool append, int mode, int& ndis, int& nang, int& nrdc, int& ncsa);

}  // namespace korva
