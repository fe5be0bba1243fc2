// The support record of one possibility: the four strongest supports that the network gives
// it, with the two edges of each supporting path, and the count of all supports of at least
// 0.01 since the record was cleared; written as a short text for the assignment report.
#pragma once

#include <array>
#include <string>

namespace korva {

namespace supdata {
inline constinit std::array<double, 5> psup{};  // 1..4: stored supports, strongest first
inline constinit std::array<std::array<int, 2>, 5> isup{};  // 1..4: the two edges of each
inline constinit int msup = 0;                  // stored supports (0..4)
inline constinit int nsup = 0;                  // supports of at least 0.01 recorded
}  // namespace supdata

// Records support p through the edges i and j: a peak number (> 0), minus a short distance
// in hundredths of Angstrom (< 0) or 0 for no edge. i = j = 0 clears the record. A support
// below 0.01 is ignored; one equal to a stored support goes behind it.
void supinf(int i, int j, double p);
// Writes the record into text, blank-padded to len characters: the stored supports as items
// such as 12/45=87, 3.2/17=45, ~88=12 or 45=90, separated by ", ", as many as fit with room
// for the ending "...(n)" that follows when fewer items than supports were written.
void supstr(std::string& text, int len);

}  // namespace korva
