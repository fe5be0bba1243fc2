// The structures command: the bundle of stored structures managed (insert, sort, select, copy,
// clear, mean structure, radius of gyration) and handed to the analyses that run over it.
#pragma once

#include <string>
#include <string_view>

#include "base/array.h"

namespace korva {

class actlist;

// The actions of the structures command.
extern const actlist& stract;

// The statement structures with its parameter words(1..n).
void structs(std::string_view command, const Array<std::string>& words, int n);

}  // namespace korva
