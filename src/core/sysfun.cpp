#include "core/sysfun.h"

#include "base/text.h"
#include "core/korvadata_library.h"
#include "core/korvadata_molecule.h"
#include "core/select.h"

namespace korva {

namespace {

// matchatom(i, sel), matchangle(d, sel): 1 when the atom or angle lies in the selection
// text, else 0; an index out of range or a selection that does not evaluate declines.
bool matchsel(std::string_view name, const Array<int>& slots, int n, Array<int>& ivalues,
              const Array<std::string>& tvalues, Array<int>& types) {
  if (n != 2 || (name != "matchatom" && name != "matchangle")) return false;
  const int a = slots(1), b = slots(2);
  if (types(a) != 1 || types(b) != 4) return false;
  const int mode = name == "matchatom" ? 1 : 2;
  const int i = ivalues(a);
  if (i < 1 || i > (mode == 1 ? korvadata::na : korvadata::nd)) return false;
  Array<bool> mask{"mask"};
  bool err = false;
  select(std::string_view(tvalues(b)).substr(0, ivalues(b)), mask, mode, err);
  if (err) return false;
  ivalues(a) = mask(i) ? 1 : 0;
  types(a) = 1;
  return true;
}

}  // namespace

void sysfun(std::string_view name, const Array<int>& slots, int n, Array<int>& ivalues,
            Array<double>& rvalues, Array<std::complex<float>>& cvalues,
            Array<std::string>& tvalues, Array<int>& types) {
  int k = slots(1);
  if (matchsel(name, slots, n, ivalues, tvalues, types)) return;
  types(k) = 0;
  if (n == 0 && (name == "korvadir" || name == "libdir")) {
    tvalues(k).assign(rtrim(korvadata::libdir));
    ivalues(k) = static_cast<int>(tvalues(k).size());
    types(k) = 4;
  }
}

}  // namespace korva
