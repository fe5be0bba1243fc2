// The settings: their reset to the defaults, the defaults of the array settings, and the
// settings as numbers for handing them to other processes, the grid search's included.
#include "core/korvadata_settings.h"

#include "core/gridset.h"
#include "core/korvadata_fields.h"

namespace korva {

void aloset() { fields::prepare(korvadata::setfields); }

void defset() { fields::reset(korvadata::setfields); }

namespace {

// Where the grid search's settings begin in b: behind the list's settings.
std::size_t grdpos(const std::vector<double>& b) {
  std::size_t p = 0;
  fields::each(korvadata::setfields, [&](const auto&) { p += static_cast<std::size_t>(b[p]) + 1; });
  return p;
}

}  // namespace

// The grid search's settings follow those of the list, each as the count 1 and its value.
void putset(std::vector<double>& b) {
  aloset();
  b.clear();
  fields::put(korvadata::setfields, b);
  for (int s = 0; s < grnset(); ++s) {
    b.push_back(1.0);
    b.push_back(grsget(s));
  }
}

void takset(const std::vector<double>& b) {
  fields::get(korvadata::setfields, b);
  std::size_t p = grdpos(b);
  for (int s = 0; s < grnset() && p + 1 < b.size(); ++s, p += 2) grsset(s, b[p + 1]);
}

void difset(const std::vector<double>& b, std::vector<int>& d) {
  aloset();
  d.assign(b.size(), 0);
  std::size_t p = 0;
  fields::each(korvadata::setfields, [&](const auto& f) {
    const int n = static_cast<int>(b[p]);
    const bool same = n == f.count();
    for (int k = 1; k <= n; ++k) d[p + k] = !same || b[p + k] != f.at(k);
    p += n + 1;
  });
  for (int s = 0; s < grnset() && p + 1 < b.size(); ++s, p += 2) d[p + 1] = b[p + 1] != grsget(s);
}

}  // namespace korva
