// The check of a count that a statement takes from its parameters (a population, a number of
// runs, the points of a grid, the offsets of a scan): the items must be a whole number that an
// int holds (item numbers are ints), their tables of `bytes` bytes an item must fit into the
// memory the process may use (memsize; outside a parallel loop the least over the process
// group, grpmem, so that every process decides alike), and their work of `steps` elementary
// steps an item must stay within maxwork (about a minute), so that no parameter value makes a
// statement that only killing the program ends.
#pragma once

#include <string>
#include <string_view>

namespace korva {

constexpr double maxwork = 1.0e11;

// A count beyond the bounds is refused for the parameter `name`, given as the text `value`:
// "Illegal value ... for parameter ...: " followed by the bound it breaks; returns false then.
// The memory bound gives its figures: "the tables would need 1234 MB, the process may hold
// 567 MB." ("process 2 may hold" in a group, naming the process of the least memory).
bool cntok(std::string_view name, std::string_view value, double count, double bytes,
           double steps = 0.0);
// The bound a count of items of `bytes` bytes and `steps` steps each breaks ("more items than
// can be numbered", "the tables would not fit into memory", ...), nullptr when it breaks none;
// for checks with messages of their own.
const char* cntbound(double count, double bytes, double steps = 0.0);
// The same bounds for a count that the data give (the peaks of two lists, the atoms of a
// molecule): "Too many " followed by `what`, ": " and the bound it breaks, with the figures
// as cntok gives them.
bool sizeok(std::string_view what, double count, double bytes, double steps = 0.0);
// Tables of at least `bytes` bytes that the data give (those held so far and the next part),
// against the bytes `avail` that the process may still take for them (memfree), on process
// `rank` (-1: a lone process): when they are more, the error "Too many " what ": the tables
// would need at least 1234 MB, 567 MB are free." (" on process 2" before the stop in a group),
// and `hint`, when given, on a second line; returns false then.
bool roomok(std::string_view what, double bytes, double avail, int rank = -1,
            std::string_view hint = {});
// Bytes as whole megabytes (MB of 2^20 bytes, as ulimit's kilobytes are 2^10), rounded up
// for what is needed (up) and down for what there is: "1234 MB".
std::string mbytes(double b, bool up);

}  // namespace korva
