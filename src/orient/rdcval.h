// Residual dipolar couplings of the current structure: from the alignment-tensor frames that
// the orientation atoms of the tensor residues carry, or with tensors fitted to the observed
// couplings by singular value decomposition; and couplings simulated from the frames.
//
// A coupling is rdcsca * Da * ((3 cz^2 - 1) + 1.5 R (cx^2 - cy^2)), with cx, cy, cz the
// direction cosines of the unit internuclear vector with the tensor axes, Da the magnitude
// (Hz on the N-H scale) and R the rhombicity.
#pragma once

#include <string_view>

#include "base/array.h"
#include "core/korvadata_restraints.h"

namespace korva {

// Calculated couplings into calc (room for nrdc), the magnitude and rhombicity of every
// tensor into mag and rho (room for nrten). With useten true the frames come from the
// orientation atoms; a tensor without any placed orientation atom turns useten false with a
// warning, and the tensors are then fitted. A group head receives the mean over its group;
// further members keep what the fit gave them. In tensor-frame mode rtene, rdce and rdcf are
// left for the gradient. A restraint that takes part in no fit (not selected, or its tensor
// index names no tensor) counts its observed value, so alone it is never violated; in
// tensor-frame mode such a restraint also has zero direction cosines.
void rdcval(Array<double>& mag, Array<double>& rho, Array<double>& calc);

// The fit alone, for every tensor with selected restraints: magnitude, rhombicity, axes into
// rtene, and each member's own fitted coupling in calc. Tensors without members and
// restraints outside every fit are left unwritten; useten is not changed. tfit, when given
// (room for nrten), tells which tensors were fitted.
void rdcsvd(Array<double>& mag, Array<double>& rho, Array<double>& calc,
            Array<bool>* tfit = nullptr);

// The histogram fit of the tensor parameters is not built: warns so and lists the tensors
// that have orientation atoms.
void rdcten(std::string_view method);

// Replaces the observed couplings of the group heads selected in mask by the couplings of
// the current structure in the stored tensor frames: a selected head receives the sum over
// its group's selected members divided by the group's size. A tensor without any placed
// orientation atom is an error and nothing changes. The evaluation's work arrays are made
// for the current counts and left so.
void rdcsim(const Array<bool>& mask);

// The RDC part of the violation routine: jrdc = 0; when nrdc > 0 and wrdc > 0, useten from
// the variable usesvd, rdcval, and every group head whose calculated coupling lies more than
// its tolerance from the observed one is listed in irviol with the signed excess in rviol.
// calc, when given (room for nrdc), receives the calculated couplings.
void rdcvio(Array<double>* calc = nullptr);

// Adds the gradient of the RDC term (wrdc times the sum of weirdc v^2 over the listed
// violations) to g(1..ndfree), from rdce, rdcf and rtene of the last rdcval. Violations of
// fitted couplings have no gradient: fatal.
void gradrdc(Array<double>& g);

// The torsion-angle gradient from torques per rigid unit: acc(1:3, -1:ndfree) is summed from
// the leaves to the root over iprev, and g(k) += acc(k) . e / |e| with e = r(ida(2, k)) -
// r(ida(3, k)) in the current coordinates. acc is left summed.
void unitgrad(Array2<double>& acc, Array<double>& g);

// The system function rdcval: the calculated coupling of group head i of the current
// structure, in the mode that the variable usesvd asks for.
double rdcone(int i);

// Makes the RDC work arrays of an evaluation for the current counts: irviol, rviol (nrdc),
// rdce, rdcf (3 x nrdc), rtene (3 x 3 x nrten).
void rdcwrk();

// Whether tensor index t names a tensor (1..nrten).
inline bool rdctok(int t) { return t >= 1 && t <= korvadata::nrten; }

}  // namespace korva
