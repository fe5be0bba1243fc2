// Test support of the grid-search tests: the grid command and the others run through their
// routines, and the peptide ALA LEU ALA of the standard library.
#pragma once

#include <string>
#include <string_view>

#include "../support/capture.h"
#include "../support/iocmd.h"
#include "../support/qwords.h"
#include "../support/stdlib.h"
#include "base/msg.h"
#include "calc/register.h"
#include "core/korvadata.h"
#include "core/names.h"
#include "eval/eval.h"
#include "grid/grid.h"
#include "grid/register.h"
#include "io/register.h"
#include "lang/params.h"

namespace korva::testsupport {

using cmdfn = void (*)(std::string_view, const Array<std::string>&, int);

// Runs a command routine on the words of args, as the interpreter hands them on (a text in
// double quotes one word, without its quotes); returns what it printed.
inline std::string cmd(cmdfn h, const std::string& args) {
  Array<std::string> w("words");
  int n = 0;
  qwords(args, w, n);
  msgdata::erflag = false;
  paramdata::prefix.clear();
  capture out;
  h("", w, n);
  return out.stop();
}
inline std::string grid(const std::string& args) { return cmd(korva::grid, args); }

inline bool has(const std::string& out, std::string_view text) {
  return out.find(text) != std::string::npos;
}

// ALA LEU ALA built from the standard library, with no grid and no restraints; false when
// the files cannot be read.
inline bool alaleu() {
  regio();
  regcalc();
  reggrid();
  quiet();
  if (has(run("read lib " KORVA_SOURCE_DIR "/data/lib/standard.lib"), "ERROR")) return false;
  if (has(run("read seq " KORVA_SOURCE_DIR "/tests/scripts/grid/ala"), "ERROR")) return false;
  return korvadata::nr == 3 && !haverr();
}

inline int atom(std::string_view name, int res) { return iatom(name, res, 0); }
inline int angle(std::string_view name, int res) { return iangle(name, res, 0); }

// Appends an angle restraint lo..hi (degrees) of angle d, weight 2, type 1; counter 1, or
// -m to join the group before it.
inline int addaco(int d, double lo, double hi, int counter = 1) {
  using namespace korvadata;
  constexpr double deg = 57.29577951308232;
  aloaco(naco + 1, 10);
  const int r = ++naco;
  iacod(r) = d;
  aco(1, r) = lo / deg;
  aco(2, r) = hi / deg;
  inaco(r) = counter;
  if (counter < 0) ++inaco(r + counter);
  acowid(r) = 1.0;
  weiaco(r) = 2.0;
  iactyp(r) = 1;
  return r;
}

// Appends a distance restraint of one assignment between atoms a and b: an upper limit d,
// or a lower limit -d for negative d; weight w.
inline void adddco(int a, int b, double d, double w = 1.0) {
  using namespace korvadata;
  alodco(ndco + 1, 10);
  inidco(++ndco);
  idcoa(1, ndco) = a;
  idcoa(2, ndco) = b;
  sorta(idcoa(1, ndco), idcoa(2, ndco));
  dco(ndco) = d;
  weidco(ndco) = w;
}

// The value of an expression as a real (integers widened), -999 when it has none.
inline double evr(std::string_view text) {
  int i = 0, type = 0;
  double r = 0.0;
  cplx c;
  std::string t;
  eva(text, i, r, c, t, type);
  return type == 1 ? i : type == 2 ? r : -999.0;
}

}  // namespace korva::testsupport
