// Stereospecific swapping: the diastereotopic pairs named by weighted restraints may take
// either assignment, recorded per structure in the atom map ias, never in the restraints.
#pragma once

namespace korva {

// The swap passes over the current structure. Nothing while "swap" is 0. n > 1 rebuilds the
// swap tables (naswap, iaswap, niacsw, iacsw, tfdiff), |n| > 1 starts from the identity map;
// then at most |n| passes, each trying every pair in turn with a trial evaluation
// (jaswap = pair) on the coordinates of the last full evaluation, and keeping an exchange
// that lowers the target by more than 0.01 %; a pass without an exchange ends them. Steric
// and torsion-angle terms take no part; nfcn and tf are as before. At information level
// debug each changed pair is listed.
void setswa(int n);
// The swap tables alone, as setswa(n > 1) builds them; nothing while "swap" is 0.
void iniswa();

}  // namespace korva
