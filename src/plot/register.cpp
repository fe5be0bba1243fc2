// The plot statement and the evaluator's slot of the plot values.
#include "plot/register.h"

#include <string>
#include <string_view>

#include "base/array.h"
#include "base/msg.h"
#include "lang/hooks.h"
#include "lang/stmttab.h"
#include "plot/plot.h"

namespace korva {

namespace {

// The plot statement, then the plot-script file it opened, run to its end.
void cmdplot(std::string_view, const Array<std::string>& w, int n) {
  cmdplo(w, n);
  if (!haverr()) getgrf(w, n);
}

}  // namespace

void regplot() {
  static bool done = false;
  if (done) return;
  done = true;
  addbuilt({"plot", cmdplot});
  grfval = plotval;
  ginit();
}

}  // namespace korva
