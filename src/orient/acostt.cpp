// The angstat command.
#include "orient/acostt.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/msg.h"
#include "base/numfmt.h"
#include "base/printarg.h"
#include "calc/fcn.h"
#include "core/gridset.h"
#include "core/korvadata.h"
#include "lang/acttab.h"
#include "lang/params.h"

namespace korva {

namespace {

using namespace korvadata;

constexpr double degrad = 57.29577951308232;  // degrees per radian

// Angles the statistics hold: those counted at the clear, as far as they still exist.
int nheld() { return std::min(ndfree, iallow.ubound(2)); }

void clear() {
  iallow.release();
  ialo2(iallow, 36, ndfree, 0, 0);
  iallow.fill(0);
  putlin(2, "Angle statistics cleared.");
}

void make() {
  if (havpar("threshold")) cutloc = rparam("threshold");
  if (!iallow.allocated()) {
    errmsg("Angle statistics not initialized.");
    return;
  }
  // The shares are those of the lists of the last set-up; a list that a grid fragment has
  // taken over holds fragment atom numbers and is set up again first.
  if (grset.frglst()) {
    inifcn(1);
    if (haverr()) return;
  }
  Array<double> tres{"tres"};
  ralo(tres, std::max(nr, 1), 0);
  tres.fill(0.0);
  gettfr(tres);
  if (haverr()) return;
  if (inflev() >= 5) {
    double sum = 0.0;
    for (int r = 1; r <= nr; ++r) sum += tres(r);
    putlin(5, "Sum(tres)=" + fmtf(sum, 8, 3) + " Tf=" + fmtf(tf, 8, 3));
  }
  const int taken = acoadd(tres);
  putlin(2, intp(taken) + " out of " + intp(ndfree) + " angles taken into the statistics.");
}

void list() {
  if (!iallow.allocated()) {
    wrnmsg("Angle statistics not initialized.");
    return;
  }
  putlin(2, "                  -180      -90        0       90     170");
  putlin(2, "                     |        |        |        |       |");
  for (int i = 1; i <= nheld(); ++i) {
    std::string hist(36, '.');
    for (int b = 1; b <= 36; ++b) {
      const int c = iallow(b, i);
      if (c >= 10)
        hist[static_cast<std::size_t>(b - 1)] = '*';
      else if (c >= 1)
        hist[static_cast<std::size_t>(b - 1)] = static_cast<char>('0' + c);
    }
    const int r = idr(i);
    putlin(2, strn(rnum(r), 5) + "  " + strn(rnam(r), -5) + "  " + strn(dnam(i), -5) + "  " +
                  hist);
  }
}

}  // namespace

int acobin(double v) {
  // In degrees, so that a value set as a whole number of degrees on a bin boundary falls into
  // the bin that begins there, as the bins are defined.
  if (!std::isfinite(v)) return 1;
  double d = std::fmod(v * degrad, 360.0);
  if (d < -180.0) d += 360.0;
  if (d >= 180.0) d -= 360.0;
  return std::clamp(static_cast<int>(std::floor((d + 180.0) / 10.0)) + 1, 1, 36);
}

int acoadd(const Array<double>& tres) {
  int taken = 0;
  for (int i = 1; i <= nheld(); ++i) {
    const int r = idr(i);
    if (r < 1 || r > nr) continue;
    if (!(tres(r) < cutloc) || (r > 1 && !(tres(r - 1) < cutloc)) ||
        (r < nr && !(tres(r + 1) < cutloc)))
      continue;
    ++iallow(acobin(dval(i)), i);
    ++taken;
  }
  return taken;
}

namespace {

constexpr action<void (*)()> actions[] = {
    {"clear", "", clear},
    {"make", "threshold=@r=0.2", make},
    {"list", "", list},
};
constexpr acttab tab{"action=list **", actions};

}  // namespace

const actlist& astact = tab;

void acostt(std::string_view, const Array<std::string>& in, int nin) {
  Array<std::string> words = in;
  int n = nin;
  const int k = actsel("angstat", tab, words, n);
  if (k == 0) return;
  params(words, n, tab[k].spec);
  if (!haverr()) tab[k].run();
}

}  // namespace korva
