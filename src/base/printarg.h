// Print arguments: each routine stores a value in the next slot of the message being built
// and returns the placeholder that names it; the writers of msg.h expand the placeholders.
// Slots 1 to 26 are named A to Z, slots 27 to 29 by the three characters after Z ("[", "\", "]").
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace korva {

namespace printdata {
constexpr int maxarg = 29;
inline constinit int narg = 0;
inline constinit int iarg[maxarg + 1];
inline constinit double rarg[maxarg + 1];
// A std::array: g++ 12 gives a constinit built-in array of strings null data.
inline constinit std::array<std::string, maxarg + 1> sarg;
}  // namespace printdata

std::string intp(int value);
std::string intn(int value, int width);
std::string realp(double value, int digits);
std::string realf(double value, int width, int decimals);
std::string reale(double value, int width, int decimals);
std::string strp(std::string_view text);
std::string strn(std::string_view text, int width);
std::string strq(std::string_view text);
std::string plural(int count, std::string_view noun);
// A message built and then not printed (skipped by its mode or its condition) gives its
// slots back, as printing it would.
inline void dropmsg() { printdata::narg = 0; }

// Expands the placeholders of text with the slot values; the result is cut at 1000 characters.
std::string fmtstr(std::string_view text);

}  // namespace korva
