// Covalent links: the bonds that the torsion-angle tree does not hold fixed (links read with
// the sequence, such as disulfide bridges, and ring bonds whose length changes when angles
// turn), with the per-atom label layers by which the steric term recognises pairs joined
// across a link.
#pragma once

namespace korva {

// Appends the variable-length bonds to the link list (lower atom first, in atom order),
// enters the two atoms of every link as each other's bond partners, assigns each link a
// layer above every layer that already involves its atoms or their bonded neighbours, and
// fills the layers of isbond and icntct: the link number for the two link atoms, minus it
// for their other neighbours in icntct, the own label elsewhere. Free thiol sulfurs share
// the label nlink + 1 in layer 1. Needs the tree and nalik 0 for every atom. A link that
// would give an atom a fifth partner is reported as an error and left out of the partner
// lists; the remaining links are still processed.
void links();

}  // namespace korva
