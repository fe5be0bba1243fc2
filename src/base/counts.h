// The check of a count that a statement takes from its parameters (a population, a number of
// runs, the points of a grid, the offsets of a scan): the items must be a whole number that an
// int holds (item numbers are ints), their tables of `bytes` bytes an item must fit into the
// memory the process may use (memsize; outside a parallel loop the least over the process
// group, grpmem, so that every process decides alike), and their work of `steps` elementary
// steps an item must stay within maxwork (about a minute), so that no parameter value makes a
// statement that only killing the program ends.
#pragma once

#include <string_view>

namespace korva {

constexpr double maxwork = 1.0e11;

// A count beyond the bounds is refused for the parameter `name`, given as the text `value`:
// "Illegal value ... for parameter ...: " followed by the bound it breaks; returns false then.
bool cntok(std::string_view name, std::string_view value, double count, double bytes,
           double steps = 0.0);
// The bound a count of items of `bytes` bytes and `steps` steps each breaks ("more items than
// can be numbered", ...), nullptr when it breaks none; for checks with messages of their own.
const char* cntbound(double count, double bytes, double steps = 0.0);
// The same bounds for a count that the data give (the peaks of two lists, the atoms of a
// molecule): "Too many " followed by `what`, ": " and the bound it breaks.
bool sizeok(std::string_view what, double count, double bytes, double steps = 0.0);
// Tables of `bytes` bytes that the data give, against the bytes `avail` that the process
// may still take (memfree): "Too many " followed by `what` and ": the tables would not fit
// into memory." when they are more; returns false then.
bool roomok(std::string_view what, double bytes, double avail);

}  // namespace korva
