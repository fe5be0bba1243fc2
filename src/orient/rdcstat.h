// RDC statistics over the selected structures of the bundle: per alignment tensor the
// correlation of observed and calculated couplings, the Q factor, the Q factor normalised by
// the tensor, and the tensor's magnitude and rhombicity, each over the bundle.
#pragma once

#include "base/array.h"

namespace korva {

// Evaluates the selected couplings (rdcsel) in every selected structure, with the stored
// tensors while useten is true (turned false, with a warning, when a frame is missing) or
// with a tensor fitted to each structure, and reports every tensor (rdcrep). savetensor
// places the orientation atoms of every tensor on the axes used for each structure and
// stores the structure back; adopt gives each tensor the magnitude and rhombicity of its
// best-correlated structure. The current structure is left as it was; useten keeps the
// value of the last structure. Does nothing without a selected structure.
void rdcsta(bool adopt, bool savetensor);

// The quality of m couplings in one structure: o and c the observed and calculated couplings
// divided by their scale factors, da and rho the magnitude and rhombicity of the tensor.
// cor is Pearson's coefficient of o and c, q = rms(o - c) / rms(o) and qn = rms(o - c) /
// sqrt(2 da^2 (3 rho^2 + 4) / 5). Couplings that agree (to rounding) are a perfect fit:
// cor 1, q and qn 0, whatever their number or spread. Otherwise a constant series or a single
// pair gives cor 0, two pairs cor 1 or -1, and a Q whose reference is 0 is not a number.
void rdcqal(const double* o, const double* c, int m, double da, double rho, double& cor,
            double& q, double& qn);

// Indices of the quantities in the results of rdcrep.
namespace rdcq {
constexpr int mag = 1, rho = 2, cor = 3, q = 4, qn = 5;
}

// The report of tensor t from res(1:5, s, t) for the selected structures s = 1..nsstr (a
// value that is not a number is not defined for that structure and shows as "-"): header
// (by SVD fit unless useten), the table, the summary lines with the named results "RDC
// correlation L" and the others (L the tensor's number), and with adopt the tensor set from
// the best structure. Means, deviations and extremes run over the structures that have the
// value; a quantity that no structure has sets no result, and a tensor that no structure has
// data for says so.
void rdcrep(int t, const Array3<double>& res, bool adopt);

}  // namespace korva
