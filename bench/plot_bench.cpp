// Speed of the plot file: a polyline of a million points written through gline, 1000 plot
// line statements of 24 points each next to 1000 plot comment statements of the same words
// (the difference is the cost of evaluating and writing the points), and 1000 plot text
// statements with embedded commands next to 1000 comments of their words. Each figure is
// the best of five runs. The files go to a temporary folder, removed at the end.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <unistd.h>

#include "base/array.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "lang/hooks.h"
#include "plot/gprim.h"
#include "plot/grafdata.h"
#include "plot/plot.h"
#include "plot/psfile.h"

using namespace korva;

#include "benchstore.h"

namespace {

using clk = std::chrono::steady_clock;

double secs(clk::time_point t0) { return std::chrono::duration<double>(clk::now() - t0).count(); }

// Seconds of 1000 plot statements of the sub-command with the words.
double statements(const std::string& file, const char* sub, const Array<std::string>& coords,
                  int nc) {
  Array<std::string> w{"w"};
  salo(w, nc + 1, 0);
  w(1) = sub;
  for (int i = 1; i <= nc; ++i) w(i + 1) = coords(i);
  gopen(file, "ps", "portrait");
  const auto t0 = clk::now();
  for (int k = 0; k < 1000; ++k) cmdplo(w, nc + 1);
  const double s = secs(t0);
  gclose();
  if (haverr()) putlin(11, std::string("Failed: plot ") + sub);
  return s;
}

}  // namespace

int main() {
  benchstore();
  ginit();
  char tmpl[] = "/tmp/korva-plotbench-XXXXXX";
  if (::mkdtemp(tmpl) == nullptr) return 1;
  const std::string dir = tmpl, file = dir + "/bench.ps";

  // A million points of a damped wave across the page.
  constexpr int n = 1000000;
  Array<double> x{"x"}, y{"y"};
  alo(x, n, 0);
  alo(y, n, 0);
  for (int i = 1; i <= n; ++i) {
    x(i) = -250.0 + 500.0 * (i - 1) / (n - 1);
    y(i) = 200.0 * std::exp(-0.004 * (x(i) + 250.0)) * std::sin(0.37 * i);
  }
  double best = 1e30;
  for (int r = 0; r < 5; ++r) {
    gopen(file, "ps", "portrait");
    const auto t0 = clk::now();
    gline(x, y, n, 0);
    gclose();
    best = std::min(best, secs(t0));
  }
  const auto size = std::filesystem::file_size(file);
  putlin(11, fmtf(best, 8, 3) + " s: gline of " + std::to_string(n) + " points (" +
                 std::to_string(size / 1000000) + " MB written, closing included)");

  // 24 points as words: x and y with one or two decimals.
  Array<std::string> coords{"coords"};
  salo(coords, 48, 0);
  for (int k = 1; k <= 24; ++k) {
    coords(2 * k - 1) = fmtf(-240.0 + 20.5 * k, 0, 1);
    coords(2 * k) = fmtf(100.0 * std::sin(0.3 * k), 0, 2);
  }
  double sline = 1e30, scomm = 1e30;
  for (int r = 0; r < 5; ++r) {
    sline = std::min(sline, statements(file, "line", coords, 48));
    scomm = std::min(scomm, statements(file, "comment", coords, 48));
  }
  putlin(11, fmtf(sline, 8, 3) + " s: 1000 plot line statements of 24 points");
  putlin(11, fmtf(scomm, 8, 3) + " s: 1000 plot comment statements of the same words");
  putlin(11, fmtf(sline - scomm, 8, 3) + " s: the difference");

  // A text with font, style, subscript and superscript changes and escaped parentheses.
  const char* words[] = {"0",        "0",          "H@v2@NO", "(@bwater@N)", "and",
                         "@Tx@^2@N", "@Sa@N@ib@N", "in",      "@Cmono"};
  constexpr int nw = static_cast<int>(std::size(words));
  Array<std::string> tw{"textwords"};
  salo(tw, nw, 0);
  for (int k = 1; k <= nw; ++k) tw(k) = words[k - 1];
  double stext = 1e30;
  scomm = 1e30;
  for (int r = 0; r < 5; ++r) {
    stext = std::min(stext, statements(file, "text", tw, nw));
    scomm = std::min(scomm, statements(file, "comment", tw, nw));
  }
  putlin(11, fmtf(stext, 8, 3) + " s: 1000 plot text statements with embedded commands");
  putlin(11, fmtf(scomm, 8, 3) + " s: 1000 plot comment statements of the same words");
  putlin(11, fmtf(stext - scomm, 8, 3) + " s: the difference");
  std::filesystem::remove_all(dir);
  return 0;
}
