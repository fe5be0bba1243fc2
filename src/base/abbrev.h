// Abbreviation matching of a word against a table of names or a "|"-separated choice list.
// Both return the 1-based index of the item, 0 when none matches, -1 when ambiguous.
#pragma once

#include <string>
#include <string_view>

#include "base/array.h"

namespace korva {

// The first namelen characters of name against items list(1..n) (case significant).
int icoman(std::string_view name, const Array<std::string>& list, int n, int namelen);
int icoman(std::string_view name, const std::string_view* list, int n, int namelen);
// value against a list "a|b|c", optionally ending in "*": then value becomes the full item.
int inlist(std::string& value, std::string_view list);

}  // namespace korva
