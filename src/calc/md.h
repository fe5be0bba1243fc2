// The md command: torsion-angle dynamics of the current structure with the target function
// as potential energy, a leap-frog integration over the free torsion angles and the root
// body, weak coupling to a temperature schedule, control of the step length by an energy
// accuracy schedule, an optional PDB trajectory and run statistics in the data store.
#pragma once

#include <string>
#include <string_view>

#include "base/array.h"

namespace korva {

// md with the command's words; version goes into a new trajectory file's header.
void moldyn(const Array<std::string>& words, int n, std::string_view version);
// The parameters of the md command, and those of its second step (none with continue).
constexpr const char* mdspec =
    "steps=@i dt=@r=0.05 level=@i=0 temperature=*=0.1 accuracy=*=0.0 tau=@r=0.0 nprint=@i=0 "
    "** angdev=0.0<@r=10.0 vdwupdate=0<@i=100 trajectory=@f.pdb= exact continue";
constexpr const char* mdmore = "tinit=@r=0.0 estart=@r=0.01";

// The same as a command routine.
void mdcmd(std::string_view command, const Array<std::string>& words, int n);

}  // namespace korva
