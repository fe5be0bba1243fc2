// The consistency of chemical shift lists: a pseudo atom with a shift whose own atoms, or a
// smaller pseudo atom among them, have shifts too.
#pragma once

#include <string_view>

namespace korva {

// Reports each pseudo atom of shift list `list` (below 1: every peak list) that has a shift
// together with one of its members or an intermediate pseudo atom, once per pseudo atom,
// through report. Changes nothing.
void chkcsl(int list, void (*report)(std::string_view));

}  // namespace korva
