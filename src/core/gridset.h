// What the layers below the grid search know of it. Its record lies above the data store:
// its registration points these at its settings, which system variables mirror ("nstep",
// "soft_upl" .. "soft_cco" in soft(1..5), "gridtime", "gridpoints"), at its fragment count
// and at the results of its last search, which system functions read; without it the grid
// variables are not created. The flag frglst tells the target
// function's users that the interaction list holds a fragment's checks in fragment atom
// numbers, not the target function's terms: the fragment action sets it, the building of
// the list clears it.
#pragma once

#include "base/array.h"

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
  bool frglst = false;
};
inline constinit gridset grset;

}  // namespace korva
