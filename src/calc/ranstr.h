// Random start structures: the randomize command and a random subset of given size.
#pragma once

#include <string>
#include <string_view>

#include "base/array.h"

namespace korva {

// The parameters of the randomize command.
constexpr const char* ranspec = "seed=@i=3771";

// The randomize command: the root of the tree to the origin with the identity orientation,
// every free torsion angle uniform in (-pi, pi) from the generator restarted at -|seed|
// (the parameter, else the variable "seed"), coordinates rebuilt, tf 0, a torsion-angle
// structure; "seed" then holds the generator's state, so a second call draws anew.
void ranstr(std::string_view command, const Array<std::string>& words, int n);
// select(1..n): k of the n entries (all for k >= n, none for k <= 0), each subset of that
// size equally likely, drawn from the stream of the variable "seed".
void ransel(Array<bool>& select, int n, int k);

}  // namespace korva
