// Speed of plot scripts: a script of 100000 data rows of two columns followed by the
// sub-commands line and dot, run by plot file (read, autoscaled, evaluated in list mode and
// drawn into the plot file the script opens itself). The figure is the best of five runs.
// The files go to a temporary folder, removed at the end.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "base/array.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "lang/hooks.h"
#include "plot/grafdata.h"
#include "plot/plot.h"

using namespace korva;

#include "benchstore.h"
#include "best.h"

int main() {
  benchstore();
  ginit();
  char tmpl[] = "/tmp/korva-plotscript-XXXXXX";
  if (::mkdtemp(tmpl) == nullptr) return 1;
  const std::string dir = tmpl, script = dir + "/rows.grf";
  constexpr int n = 100000;
  {
    std::ofstream f(script);
    for (int i = 1; i <= n; ++i)
      f << fmtf(0.01 * i, 0, 2) << ' ' << fmtf(std::sin(0.001 * i) * 100.0, 0, 4) << '\n';
    f << "line\ndot\n";
  }
  Array<std::string> w{"w"};
  salo(w, 2, 0);
  w(1) = "file";
  w(2) = script;
  const double s = bench::best([&] {
    cmdplo(w, 2);
    if (!haverr()) getgrf(w, 2);
  });
  if (haverr()) putlin(11, "Failed: plot file");
  const auto size = std::filesystem::file_size(dir + "/rows.ps");
  putlin(11, fmtf(s, 8, 3) + " s: plot file of " + std::to_string(grafdata::grf.ndat) +
                 " data rows drawn with line and dot (" + std::to_string(size / 1000000) +
                 " MB written)");
  std::filesystem::remove_all(dir);
  return 0;
}
