// Upper distance limits from peak volumes by volume = constant / distance^6: the per-atom
// calibration into distance restraints, and one constant per peak list from its peaks.
#pragma once

#include <string_view>

#include "base/array.h"

namespace korva {

// Whether the upper-limit values (system variable "upl_values") hold at least one value;
// otherwise the error is reported.
bool uplok();

// The sign in which the volumes of each peak list are calibrated, from the first rows of its
// selected peaks off the diagonal (ondiag; a zero volume counts for neither sign): the sign of
// most of them, positive where there are as many of either. A peak on the diagonal takes no
// part in simplecal's constant, and the diagonal often has the other sign from the cross peaks
// (small molecules, ROESY spectra). A list with no selected peak off the diagonal is decided by
// all its selected peaks, so that it keeps its sign. A list of mostly negative peaks (a
// spectrum that records its peaks with the opposite sign, as a simultaneous 13C/15N NOESY does
// for one kind, often with a few noise peaks of the other sign) is calibrated on the
// magnitudes. The peaks of the other sign are left out of the calibration; the warning
// (sgnwrn) tells a list that is at least 9 in 10 of one sign from one of truly mixed signs.
struct volsigns {
  Array<int> sgn{"volume_sign"};         // +1 or -1 per list; none allocated: +1 for all
  Array<int> nsgn{"signed_peaks"};       // voting peaks of the list's sign per list
  Array<int> nvout{"other_sign_voters"};  // voting peaks of the other sign per list
  // Peaks of the other sign per list that give no limit for their sign: the voting ones and,
  // on the diagonal, those between two different atoms.
  Array<int> nout{"other_sign_peaks"};
  Array<int> ncal{"calibrated_peaks"};   // peaks of the list's sign calibrated into a limit
  Array<int> nzero{"zero_volume_peaks"};  // peaks of volume 0 calibrated into a limit
};
volsigns volsign(const Array<bool>& mask);
// Whether the peak whose first row is i lies on the diagonal: its shifts in dimensions 1 and
// 2 no further apart than the larger of tolppm(1) and tolppm(2), raised to the tolerances of
// its list below 100.
bool ondiag(int i);
// Counts the selected peak whose first row is i, calibrated into a limit, in s.ncal when its
// volume has its list's sign, in s.nzero when it is 0: a peak on the diagonal that still gave
// a limit (two atoms of one position) counts too, so that the warning counts the limits made.
void sgncal(volsigns& s, int i);
// One warning for each list calibrated on the magnitudes or with peaks of the other sign
// (where a peak was calibrated or lost), naming the list, its peaks calibrated into a limit (ncal), those of volume 0 (nzero, with
// zfate, what they were given) and its peaks of the other sign; fate says what became of the
// latter ("gave no upper limit").
void sgnwrn(const volsigns& s, std::string_view fate,
            std::string_view zfate = "given the upper bound");
// Whether the row i has two different atoms assigned in dimensions 1 and 2.
bool atpair(int i);
// The warning that the selection of a calibration (mask over the peak rows, first rows
// deciding) holds no peak assigned to two different atoms, when it holds none; false then.
bool asgwrn(const Array<bool>& mask);
// The volume of row j in the sign of its list: negative for a peak of the other sign.
double svol(int j, const volsigns& s);

// One upper-limit restraint per selected peak (an ambiguous one over its rows) from the
// calibration constants of its atoms, or with simple from the peak's stored upper limit;
// the new restraints replace the distance restraints, or follow them with append. A peak of
// the other sign (volsign) or with an atom without a constant gives no restraint, and a
// warning names its list with the count.
void pikcal(double weight, bool append, bool simple, const Array<bool>& mask);
// The calibration constant of each peak list (dref^exponent times the median volume in the
// list's sign of its selected peaks off the diagonal, or constant when positive) for all its
// atoms, and the upper limits of its selected peaks from their volumes. A list whose selected
// peaks all lie on the diagonal gets no constant without constant.
void simcal(double dref, double constant, double exponent, const Array<bool>& mask);

}  // namespace korva
