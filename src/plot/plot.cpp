// The plot statement and plot state.
#include "base/msg.h"
#include "lang/hooks.h"
#include "plot/grafdata.h"

namespace korva {

void ginit() { grafdata::closed = true; }

void cmdplo(const Array<std::string>&, int) { notavl("Plotting"); }

bool grfval(std::string_view name, int k, double& v) {
  using namespace grafdata;
  if (k > 0) {
    if (k > mfit || (name != "fitpar" && name != "fiterr")) return false;
    v = name == "fitpar" ? afit(k) : dafit(k);
    return true;
  }
  static constexpr struct {
    const char* name;
    const double* value;
  } table[] = {{"fitchisq", &chisq}, {"fitprob", &prob}, {"plotx0", &xu0}, {"ploty0", &yu0},
               {"plotx1", &xu1},     {"ploty1", &yu1},   {"viewx0", &xd0}, {"viewy0", &yd0},
               {"viewx1", &xd1},     {"viewy1", &yd1}};
  for (const auto& e : table) {
    if (name == e.name) {
      v = *e.value;
      return true;
    }
  }
  return false;
}

void getgrf(const Array<std::string>&, int) {
  if (grafdata::iugrf <= 0) return;
}

}  // namespace korva
