#include "core/sysfun.h"

namespace korva {

void sysfun(std::string_view name, const Array<int>& slots, int n, Array<int>& ivalues,
            Array<double>& rvalues, Array<std::complex<float>>& cvalues,
            Array<std::string>& tvalues, Array<int>& types) {
  // No system function is known yet: every call is declined.
  types(slots(1)) = 0;
}

}  // namespace korva
