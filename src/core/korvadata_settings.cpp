// The settings: their reset to the defaults, the defaults of the array settings, and the
// settings as numbers for handing them to other processes.
#include "core/korvadata_settings.h"

#include "core/korvadata_fields.h"

namespace korva {

void aloset() { fields::prepare(korvadata::setfields); }

void defset() { fields::reset(korvadata::setfields); }

void putset(std::vector<double>& b) {
  aloset();
  b.clear();
  fields::put(korvadata::setfields, b);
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
}

}  // namespace korva
