// Building the molecule from the sequence and the residue library: atoms, bonds, torsion
// angles and the map from library positions to molecule atoms, consecutive residues joined
// through their overlap atoms.
#pragma once

#include <string_view>

namespace korva {

// The first library entry of keyword "RESID" named name (current names); 0 when none.
int iresty(std::string_view name);
// Builds the molecule from korvadata::nr, rnam, rnum and the library, after releasing every
// group that depends on the previous molecule. On an error no molecule exists (na = nd = 0).
// Computes no coordinates: the molecule set-up follows.
void build();

}  // namespace korva
