// The central data store, one instance for the whole run: a namespace of variables over one
// header per group, and the reset of the molecular data.
#pragma once

#include "base/limits.h"
#include "core/korvadata_library.h"
#include "core/korvadata_molecule.h"
#include "core/korvadata_peaks.h"
#include "core/korvadata_restraints.h"
#include "core/korvadata_settings.h"
#include "core/korvadata_structures.h"
#include "core/korvadata_terms.h"
#include "core/spectradata.h"

namespace korva {

// Resets of the molecule-dependent state that modules above the data store own, run by
// dstroy at their places: the CSA restraints with the other restraint classes, the rest
// last (the expected peaks, which lie in core, between the grid search and the assignment
// problem). Each owner installs its routine when it registers; an empty slot is skipped.
// Each routine empties its state and zeroes its counts.
struct dstroyhooks {
  void (*alocsa)() = nullptr;    // the CSA restraint arrays, emptied to size 0
  void (*griini)() = nullptr;    // the grid search
  void (*asncln)() = nullptr;    // the chemical-shift assignment problem
};
inline constinit dstroyhooks dshook;

// Deletes the molecular data: the molecule's arrays, term lists, restraints, peaks and peak
// lists with their shifts, the structure bundle (rebuilt with the current structure only,
// for the current na and nd), the expected peaks with the per-atom data they are made
// with, and through the hooks the state of the modules above. Every count whose arrays it
// empties becomes 0 with them. The library (spectrum types included), the sequence (nr, na
// and nd included), the settings and the named selections survive.
void dstroy();

}  // namespace korva
