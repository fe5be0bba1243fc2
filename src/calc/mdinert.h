// Reached by no command: the rotational inertia of the rigid units in the laboratory frame
// for atom-by-atom masses (mass mode 1), the rotated inertia tensors and mass moments that a
// dynamics with individual atom masses would use.
#pragma once

#include "base/array.h"
#include "calc/mdvel.h"

namespace korva::mddata {

// (1:3, 0:ndfree): first mass moment of each unit about its reference point, laboratory
// frame. The root body is a unit like the others, so it has its column 0.
inline constinit Array2<double> cm{"mdcm"};

}  // namespace korva::mddata

namespace korva {

// For every unit k = 0..ndfree with rotation R_k (rows 1..3 of g1, g2, g3): mddata::p(1..6, k)
// = the packed elements (1,1), (2,2), (3,3), (1,2), (1,3), (2,3) of R_k T_k R_k^T, T_k the
// unit's own inertia tensor tinert(2..7, k) (xx, yy, zz, xy, xz, yz), and mddata::cm(., k) =
// R_k com(., k). Sizes p and cm for the current tree when needed; the other rows of p stay.
void inert();

}  // namespace korva
