// What the layers below the grid search know of it. Its record lies above the data store:
// its registration points these at its settings, which system variables mirror ("nstep",
// "soft_upl" .. "soft_cco" in soft(1..5), "gridtime", "gridpoints"), at its fragment count
// and at the results of its last search, which system functions read; without it the grid
// variables are not created. frglst tells the target function's users and the fragment's
// own actions whether the interaction list holds the checks of the last fragment in
// fragment atom numbers, not the target function's terms: the fragment records the list's
// change stamp when it builds them there, and any later change of the list raises the stamp.
#pragma once

#include "base/array.h"
#include "core/korvadata_terms.h"

namespace korva {

struct gridset {
  int* ngstep = nullptr;
  Array<double>* soft = nullptr;
  double* gritim = nullptr;
  double* gripts = nullptr;
  int* nfd = nullptr;
  int* nconf = nullptr;  // allowed conformations of the last search; -1 not started, stopped
  double* ftfmin = nullptr;
  double* ftfmax = nullptr;
  // The k-th diastereotopic pair (k >= 1) that the fragment's checks name: its lower atom,
  // 0 beyond the last; errors through errmsg.
  int (*diast)(int k) = nullptr;
  const int* lststp = nullptr;  // the stamp of the list the last fragment built; -1 none
  bool frglst() const { return lststp != nullptr && *lststp == korvadata::ilstamp; }
};
inline constinit gridset grset;

// The grid search's settings as numbers, by the slots of their system variables: 0 nstep,
// 1 to 5 soft_upl .. soft_cco, 6 gridtime, 7 gridpoints. There are grnset() of them: 8 once
// the grid search has registered, 0 before.
inline int grnset() { return grset.ngstep != nullptr ? 8 : 0; }
inline double grsget(int slot) {
  if (slot == 0) return *grset.ngstep;
  if (slot <= 5) return (*grset.soft)(slot);
  return slot == 6 ? *grset.gritim : *grset.gripts;
}
inline void grsset(int slot, double v) {
  if (slot == 0)
    *grset.ngstep = static_cast<int>(v);
  else if (slot <= 5)
    (*grset.soft)(slot) = v;
  else
    *(slot == 6 ? grset.gritim : grset.gripts) = v;
}

}  // namespace korva
