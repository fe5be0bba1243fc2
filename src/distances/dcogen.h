// Actions of the distances command that create restraints or rewrite the atoms and bounds of
// existing ones. Each reads the parameters of the caller's last params call; the actions over
// selected entries take the restraint mask sel(1..ndco).
#pragma once

#include "base/array.h"

namespace korva {

// make: restraints for the candidate pairs of "first" and "second" ("levels", "distance"),
// an upper limit from "upl" and a lower one from "lol", one restraint per kind with
// "ambiguous".
void dcomak();
// vdw: steric lower limits of the steric pairs of "first" and "second" set to "limit" or
// raised by "increment"; the steric and distance-type term lists are rebuilt.
void dcovdw();
// hbond: hydrogen-bond restraints found in the selected structures, in place of the list or
// with "append" behind it.
void dcohbo();
// short: an upper limit of weight 0 for each short pair of "atoms".
void dcosho();
// expand: every entry expanded into the atom pairs its pseudo atoms stand for.
void dcoexp();
// stereoexpand: stereo-partner atoms replaced by their pseudo atom, with "shrink" the bound
// of single upper limits tightened for it.
void dcostx(const Array<bool>& sel);
// correct: pseudo atom corrections added to the selected upper limits.
void dcocor(const Array<bool>& sel);
// falsify: atoms of random selected entries replaced by nearby atoms of similar shift.
void dcofal(const Array<bool>& sel);

}  // namespace korva
