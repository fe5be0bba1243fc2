#include "core/sysfun.h"

#include "base/text.h"
#include "core/korvadata_library.h"

namespace korva {

void sysfun(std::string_view name, const Array<int>& slots, int n, Array<int>& ivalues,
            Array<double>& rvalues, Array<std::complex<float>>& cvalues,
            Array<std::string>& tvalues, Array<int>& types) {
  int k = slots(1);
  types(k) = 0;
  if (n == 0 && (name == "korvadir" || name == "libdir")) {
    tvalues(k).assign(rtrim(korvadata::libdir));
    ivalues(k) = static_cast<int>(tvalues(k).size());
    types(k) = 4;
  }
}

}  // namespace korva
