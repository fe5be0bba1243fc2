// The gradient contributions of the pseudocontact shifts, the distance symmetry, the radius
// of gyration and the accessibility: Cartesian gradients on atoms from the violated terms
// and the quantities their evaluation stored, collected by grad's rules (grad.h) and valid
// only while grad runs.
#pragma once

namespace korva {

// Each member of a violated group with its own weight, against every tensor of its sample:
// the atom's gradient relative to the tensor frame, carried by the unit of its first atom.
void gradpcs();
void gradsyd();
// The derivative of the radius over the sampled pairs without the factor (n - 1) / n of the
// radius itself (n atoms): n / (n - 1) times the exact derivative of the term.
void gradgyr();
void gradacs();

}  // namespace korva
