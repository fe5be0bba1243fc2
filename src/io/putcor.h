// The coordinate writer: atom lines of the current structure in the DG and PDB formats, the
// PDB header and trailer records. A PDB file is written as pdbhed, then per structure
// [MODEL] putcor [ENDMDL], then pdbend; a DG file has its three header lines written by the
// caller, then putcor per structure.
#pragma once

#include <string_view>

#include "base/array.h"

namespace korva {

// The options of the coordinate writer. old: hydrogen names with their number first (PDB);
// ter: a TER record after each chain, not only after the last atom (PDB); details: the full
// PDB header; swapped: the atoms of diastereotopic pairs named by the structure's
// stereospecific assignment (putcor writes each atom at the position that the structure's
// swap map gives it, pdbhed adds the REMARK 99 lines that announce it).
struct coropts {
  bool old = false;
  bool ter = false;
  bool details = false;
  bool swapped = false;
};

// Writes the atoms a of structure 0 with mask(a) true, in atom order, to unit iu. form: 1 DG
// lines, 2 DG lines with the bond partners, 3 PDB records with the B-factor bfac and the
// element, 4 PDB records with extra digits. Every atom is written at its own position under
// its library name unless opt.swapped. The PDB serial numbers are kept for the CONECT
// records of pdbend.
void putcor(int iu, int form, const Array<bool>& mask, double bfac, coropts opt = {});
// The header records of a PDB file of nstruct structures whose written atoms are mask.
// Form 4 (extra digits) and opt.swapped add their REMARK 99 lines; opt.details adds the full
// header.
void pdbhed(int iu, int nstruct, const Array<bool>& mask, std::string_view version, int form,
            coropts opt = {});
// With details the CONECT records of the disulfide bonds, then END.
void pdbend(int iu, bool details);

// The disulfide bonds: pairs of singly bonded sulfurs whose mean distance in the selected
// structures (in the current structure when none is selected) is below 2.5 Angstrom, each
// sulfur with its nearest such partner and in one pair at most. pairs(1:2, k), k = 1..np.
void sspair(Array2<int>& pairs, int& np);

}  // namespace korva
