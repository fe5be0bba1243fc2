// The writers that the write command reaches in a higher layer, one slot each: the folder
// that builds a writer fills its slot when it registers, with one assignment
// (wrhook.putcsa = csa_module::putcsa;). While a slot is empty the write command reports the
// format as not available, before it opens the file. The writers of io itself are called
// directly.
//
// Every writer writes to the open unit iu; the counts are what it wrote, for the report.
// Failures are reported through errmsg.
#pragma once

namespace korva {

struct wrhooks {
  // CSA restraint file of the selected restraints.
  void (*putcsa)(int iu, int& count) = nullptr;  // csa_module::putcsa
  // The secondary-structure records (HELIX, TURN, SHEET) of the selected structures, a
  // hydrogen bond counting when present in nstruct of them. Without it the full PDB header
  // has none and the option ssf is not available.
  void (*ssrecs)(int iu, int nstruct) = nullptr;
};
inline constinit wrhooks wrhook;

}  // namespace korva
