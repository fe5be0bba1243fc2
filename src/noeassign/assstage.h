// The later stages of the assign command on its working state: the reports of the
// possibilities with the fixed support peaks, the network of nearby atoms with the support
// paths, the probability iterations, the final choice with the assignment report and the
// rebuilt peak table, and the comparison of the peak lists' assignments.
#pragma once

#include "base/array.h"
#include "noeassign/asswork.h"

namespace korva {

// The shortest distance of the pair in the short-distance list, or -1 when it is not there.
double shortd(const asswork& w, int a, int b);
// Reports the possibilities and adds the unselected, fully assigned peaks as fixed support.
void asspre(asswork& w);
// Duplicate classes, near neighbours, edges and support paths (paths only for pathlength
// above 0). False, with the error set, when an edge end cannot be resolved.
bool assnet(asswork& w);
// The normalised weight of the row of every edge end (1 for a short distance), from pnorm:
// made at the start of each iteration's network factors.
void netpn(asswork& w);
// B times the factor 1 - s of every support group of probable row r, in ascending order of
// the groups, s the largest support of the group's paths: the path's weight times the
// normalised weights of its peak edges. With report, each group is recorded (supinf).
double netsup(const asswork& w, int r, double b, bool report);
// The damped probability iterations with the network factors, at most 15.
void assitr(asswork& w);
// The final choice of every peak's assignments, the report, and the rebuilt peak table with
// its statistics and colours.
void assfin(asswork& w);
// The assignment report (information level normal and above); fills rowviol and suppik.
void asinfo(asswork& w);
// Counts and colours the selected peaks by their assignment and its reference; rowviol per
// row: -1 a peak without possibility, else a violation in hundredths of Angstrom.
void pikcmp(const Array<int>& rowviol);

}  // namespace korva
