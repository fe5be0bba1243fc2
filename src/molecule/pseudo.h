// Pseudo atoms: the groups of protons that a pseudo atom of the library stands for, and the
// per-atom tables derived from them once the molecule and its coordinates exist.
#pragma once

namespace korva {

// Fills, from the pointers iaq of the build and the current coordinates: the members of each
// pseudo atom (iqa, nqa; the real atoms of both levels, those of positive element first, nqa1
// of them), the pseudo-atom corrections pacorr (largest distance to a member), the proton
// counts numpro, the carrying heavy atoms iah, the stereo partners iap (the two protons of a
// methylene or of a fixed NH2 group, the two methyl groups of an isopropyl group), the swap
// partners iapg (the stereo partners, and the protons of partner methyl groups paired in member
// order), the pair identifiers iap1 (the smaller index of the pair, for methyl pairs that of
// the methyl groups; minus its own index for an atom without partner) and the identity swap
// map of the current structure. A pseudo atom that no atom of its residue points to is a fault
// of the library and fatal.
void pseudo();

}  // namespace korva
