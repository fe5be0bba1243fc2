// The selection language of atoms and torsion angles: a text such as CA CB 1..10 + @GLY
// evaluated into one logical per atom (mode 1) or per torsion angle (mode 2).
//
// Words separated by the operator words "=", "+", "-", "/" and "!" form terms, folded into
// the result from left to right without precedence. Within a term, name words (names,
// patterns, keywords, named selections) are joined by "or", residue words by "or", the
// filters shift= and tolerance= by "and", and the three groups by "and". A last word
// random=f keeps a random fraction f of the final result.
#pragma once

#include <string_view>

#include "base/array.h"

namespace korva {

// Selection texts count to this many characters after their leading blanks.
constexpr int lensel = 200;

// Evaluates sel into mask(1..n), n being na (mode 1) or nd (mode 2); mask is made n long when
// it is shorter. err is set when an expression of a random=, shift= or tolerance= word cannot
// be evaluated: the mask is then unfinished, and seed and iseed are unchanged. Prints nothing.
// The working state belongs to the call, so an expression inside the text may evaluate
// another selection.
void select(std::string_view sel, Array<bool>& mask, int mode, bool& err);

// Copies the named atom (mode 1) or angle (mode 2) selection into mask(1..n) and clears err;
// err is set and mask left alone when there is no such name or the named selections have not
// been set up. Another mode is fatal.
void recsel(std::string_view name, Array<bool>& mask, int mode, bool& err);

// The keyword rule for a word: when word is one of the class keywords that apply to the
// mode, sets name(i) true for its items and returns true; result is the fold of the terms
// before the current one (read by SELBOUND). Other words return false and change nothing.
bool selkey(std::string_view word, int mode, Array<bool>& name, const Array<bool>& result);

}  // namespace korva
