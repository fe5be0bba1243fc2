// Chemical shift anisotropy (CSA) restraints: their store and file, and their term of the
// target function with its gradient.
//
// A restraint names the nucleus and its two bonded neighbours, which fix the principal axes
// of the nucleus's CSA tensor; the predicted value is that tensor seen in an alignment tensor
// (csamag, csarho, axes from the orientation atoms AX, AY, AZ, A0 of a tensor residue). When
// a tensor has no frame (orientation atoms missing or without coordinates, or the restraints
// name a tensor that was never defined) the alignment tensor is fitted to the residual
// dipolar couplings instead: the fitted mode.
#pragma once

#include <string>
#include <string_view>

#include "base/array.h"
#include "core/korvadata_restraints.h"

namespace korva {
class actlist;
}

namespace korva::csa_module {

// The group routines of the CSA restraints (resize, copy) belong to the data store.
using korva::alocsa;
using korva::copcsa;

// Reads a CSA restraint file from unit iu and appends its restraints behind ncsa (mode: the
// read command's unknown setting, 0 error, 1 warning, 2 skip). The tensors of the file
// replace the tensors. A line that cannot be read (a number, its shape, a tensor number
// outside 1..100, a tensor residue without its orientation atoms) is an error that stores
// nothing of the file; other errors keep the restraints read before them.
void getcsa(int iu, int mode);
// Writes the tensors that have an origin atom and the selected restraints to unit iu;
// count is the number of restraint lines.
void putcsa(int iu, int& count);
// The error "Cannot read line N:" followed by the line.
void readerror(int nline, const std::string& line);

// The predicted values of the restraints (into calc when given, room for ncsa), the frames
// (tennormals, csae, csaf) and the violations appended to iaviol and aviol behind jcsa, which
// the caller sets to 0. Errors through errmsg.
void violcsa(Array<double>* calc = nullptr);
// Adds the gradient of the CSA term of the last violcsa to g(1..ndfree).
void gradcsa(Array<double>& g);
// The scaled CSA-tensor axes of atoms a1 (nucleus), a2, a3 into frame(3, 3), from their own
// current coordinates.
void calculatedelta(int a1, int a2, int a3, Array2<double>& frame);

// Tensor arrays (csamag, csarho, tenatoms) for at least n tensors, the leading ones kept; new
// tensors have no orientation atoms.
void tensize(int n);

// The actions of the csa command.
extern const actlist& csaact;

// The csa command: make (its parameters checked), rdcparam (the CSA tensors from the RDC
// tensors: copied while the couplings are evaluated in tensor frames, else fitted to them as
// tensor 1), test. The statement's parameter words and their number.
void csa_cmd(std::string_view cmd, const Array<std::string>& words, int count);

// The N-H dipolar constant that turns a fitted RDC magnitude into a CSA magnitude.
constexpr double dnh = 10.79669715619127;

}  // namespace korva::csa_module
