// The plot statement and plot state.
#include "lang/hooks.h"
#include "lang/msg.h"
#include "plot/grafdata.h"

namespace korva {

void ginit() { grafdata::closed = true; }

void cmdplo(const Array<std::string>&, int) { notavl("Plotting"); }

void getgrf(const Array<std::string>&, int) {
  if (grafdata::iugrf <= 0) return;
}

}  // namespace korva
