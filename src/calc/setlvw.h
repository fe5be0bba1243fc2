// The dynamic steric pairs: steric atoms of residues at least two blocks apart and within
// the residue window irvdw that are close in space, appended to the interaction list as its
// entries nvdws+1..nvdw (ia1 the atom of the earlier steric position), and kept current
// while the structure moves.
#pragma once

namespace korva {

// The pairs close in the current structure (within vdwcut on each axis and in distance);
// counts the rebuild in nlvw and notes nfcn in nvfcn.
void setlvw();
// The pairs close in any selected structure (within the larger radius plus 0.01 Angstrom of
// one another's radius); atoms undefined in any selected structure take no part.
void alllvw();
// Rebuilds the dynamic pairs from the current torsion angles (saving them, regenerating the
// coordinates): always with mode 0, otherwise when due: nvrep evaluations since the last
// rebuild, or minrep of them and a free angle moved by more than ddev. Does nothing without
// steric atoms.
void updvdw(int mode);
// Saves the free torsion angles of the current structure as those of the last rebuild.
void savang();
// Whether the current coordinates are those that generating them afresh would give: the
// evaluation (nfcn) is the first after a rebuild of updvdw, whose coordinates came from
// exactly the present angles and rigid-body parameters, and the orientation quaternion
// keeps its bits in renormalisation. Answers true at most once per rebuild.
bool genkept();

// How setlvw makes the list: the quick way (the default: entries gathered in work room that
// keeps its size, then entered into arrays of exact size in the order the search found
// them), the plain way (entries appended to the list with the spare room of the growth rule,
// by earlier position and then later), or the quick way with every list compared against
// the plain one's as a set, entry by entry and bound by bound in the plain way's order.
enum class lvwmode { quick, plain, check };
// Sets the way, the counts of the comparisons back at 0.
void lvwset(lvwmode m);
// The rebuilds compared since lvwset, and those whose lists differed.
void lvwstat(long long& compared, long long& differed);

}  // namespace korva
