// Editing and checking actions of the peaks command over the selected peak rows: merging
// peaks of equal assignments, filtering 3D and 4D peaks against 2D peaks, purging crowded
// regions, deviations of positions from the chemical shifts, distances in the structures,
// protons for a heavy-atom dimension 1 and positions set to the shifts. Each takes the
// command's peak mask and reads its own parameters from the command's parse.
#pragma once

#include <string_view>

#include "base/array.h"

namespace korva {

// unique: peaks whose assignments agree (pikeq) are merged into the first of them that has
// atoms in dimensions 1 and 2; its volume becomes the average of the positive volumes
// ("mode" average) or the largest; peaks of negative number go as well.
void punique(const Array<bool>& mask);
// filter: a selected 3D or 4D row stays when a selected 2D peak lies on it within the
// tolerances.
void pfilter(const Array<bool>& mask);
// purge: peaks with more than "maxpeaks" rows of their list in a region around them go;
// "window" gives the regions (star, star1D, star2D or a list of widths per dimension).
void ppurge(const Array<bool>& mask);
// Parses the window text of purge: mode 1 box (widths w(1..8), -1 not given, 1.0E10 no
// limit), 2 star, 3 plane; 0 for a text that is no window.
int purwin(std::string_view text, double* w);
// fit: statistics per dimension of the positions minus the shifts of their atoms, and the
// median taken off the positions of the dimensions in "apply".
void pfit(const Array<bool>& mask);
// deviations: the positions that lie further from the shift of their atom than the
// tolerance.
void pdevia(const Array<bool>& mask);
// distance: the distance of each assigned peak in the selected structures.
void pdistc(const Array<bool>& mask);
// protonize: the heavy atom of dimension 1 of 3D rows replaced by its proton.
void pproton(const Array<bool>& mask);
// align: positions set to the shifts of their atoms.
void palign(const Array<bool>& mask);

}  // namespace korva
