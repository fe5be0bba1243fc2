// The readers that the read command reaches in a higher layer, one slot each: the folder
// that builds a reader fills its slot when it registers, with one assignment
// (rdhook.getcsa = csa_module::getcsa;). While a slot is empty the read command reports the
// format as not available, before it changes any data. The readers of io itself are called
// directly.
//
// Every reader reads from the open unit iu; mode is the read command's unknown setting
// (0 error, 1 warning, 2 skip). Failures are reported through errmsg.
#pragma once

namespace korva {

struct rdhooks {
  // CSA restraint file: appends behind the entries present.
  void (*getcsa)(int iu, int mode) = nullptr;  // csa_module::getcsa
};
inline constinit rdhooks rdhook;

}  // namespace korva
