/*
 * Keeps a ranked list of the strongest supports in the shared variables of supdata and renders it
 * as text. There is a single record, so it has to be cleared, filled through supinf and written by
 * supstr for one possibility before the next one starts.
 */
#include "noeassign/supdata.h"

#include <cmath>

#include "base/numfmt.h"
#include "base/text.h"

namespace korva {

void supinf(int i, int j, double p) {
  using namespace supdata;
  if (i == 0 && j == 0) {
    msup = nsup = 0;
    return;
  }
  if (p < 0.01) return;
  int k = 1;
  while (k <= msup && !(psup[k] < p)) ++k;
  // Counted even when it is too weak to be stored: with four stronger ones present k is 5, nothing
  // shifts and only nsup grows.
  ++nsup;
  msup = nsup < 4 ? nsup : 4;
  for (int m = msup; m > k; --m) {
    psup[m] = psup[m - 1];
    isup[m] = isup[m - 1];
  }
  if (k <= msup) {
    psup[k] = p;
    isup[k] = {i, j};
  }
}

namespace {

// A number written in its field, then left-adjusted.
std::string left(const std::string& field) {
  const std::size_t k = field.find_first_not_of(' ');
  return k == std::string::npos ? std::string() : field.substr(k);
}

// An identifier as written in an item: a peak number, or a short distance with one decimal.
std::string idtext(int i) {
  if (i > 0) return left(fmti(i, 8));
  // The label is in hundredths, so -320 becomes 3.2.
  const float d = static_cast<float>(-i) / 100.0f;
  return left(fmtf(static_cast<double>(d), 8, 1));
}

}  // namespace

void supstr(std::string& text, int len) {
  using namespace supdata;
  text.assign(len, ' ');
  if (nsup == 0) return;
  std::string out;
  int written = 0;
  for (int k = 1; k <= msup; ++k) {
    const int i = isup[k][0], j = isup[k][1];
    std::string item = i != 0 ? idtext(i) : std::string();
    if (j != 0) item += (i != 0 ? "/" : "~") + idtext(j);
    item += "=" + left(fmti(std::lround(100.0 * psup[k]), 4));
    if (item.size() > 20) item.resize(20);
    // Two characters go to the separator and eight to the ending, unless this item is the last
    // support of all; with nsup = 6 even the fourth item keeps them back.
    const int need = static_cast<int>(out.size() + item.size()) + (k > 1 ? 2 : 0) +
                     (k < nsup ? 8 : 0);
    if (need > len) break;
    if (k > 1) out += ", ";
    out += item;
    ++written;
  }
  if (written < nsup) out += "...(" + intstr(nsup) + ")";
  if (static_cast<int>(out.size()) > len) out.resize(len);
  text.replace(0, out.size(), out);
}

}  // namespace korva
