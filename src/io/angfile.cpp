#include "io/angfile.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>

#include "base/array.h"
#include "base/limits.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "base/printarg.h"
#include "base/text.h"
#include "base/units.h"
#include "core/korvadata_molecule.h"
#include "core/korvadata_structures.h"
#include "core/names.h"
#include "io/datfil.h"
#include "io/getcor.h"
#include "molecule/gener.h"

namespace korva {

namespace {

using namespace korvadata;

constexpr std::size_t lenang = 100;  // line capacity of the file
constexpr int maxwrd = 10;
constexpr double pi = std::numbers::pi;
constexpr double degrad = 57.29577951308232;

// Kept between the calls on one file: the header line that starts the next conformer and
// the lines counted so far.
std::string keep;
int nline = 0;

bool isnum(char c) { return std::string_view("0123456789+-.").find(c) != std::string_view::npos; }

}  // namespace

void getang(int iu, double& tf, int& line, int mode) {
  const int line0 = line;
  line = -1;
  tf = 0.0;
  if (line0 == 0) {
    nline = 0;
    keep.clear();
  }
  Array<std::string> w("w");
  salo(w, maxwrd, 0);
  int nset = 0;
  bool fixset = false;
  bool first = true;
  int ir = 0;  // residue of the last residue line; 0 none or not found
  std::string buf;
  for (;;) {
    if (first && line0 > 0) {
      buf = keep;
    } else {
      if (!units::getline(iu, buf)) break;
      ++nline;
      if (buf.size() > lenang) buf.resize(lenang);
    }
    notabs(buf);
    if (!buf.empty() && buf[0] == '#') {
      if (first) {
        tf = gettf(buf);
        first = false;
        continue;
      }
      keep = buf;
      line = nline;
      break;
    }
    first = false;
    uncomm(buf);
    buf.resize(rtrim(buf).size());
    if (buf.empty()) continue;
    int n = 0;
    split(buf, w, n, maxwrd, lenwrd);
    if (n % 2 != 0) return cantrd(nline, buf);
    int k0 = 1;
    if (isnum(w(2)[0])) {
      // A continuation line takes at most four pairs; one without a residue is passed over.
      if (n > 8) return cantrd(nline, buf);
      if (ir == 0) continue;
    } else {
      ir = iresid(w(1), w(2), mode);
      if (haverr()) return;
      if (ir == 0) continue;
      k0 = 3;
    }
    for (int k = k0; k < n; k += 2) {
      const int id = iangle(w(k), ir, mode);
      if (haverr()) return;
      if (id == 0) continue;
      double v = 0.0;
      if (!readnum(w(k + 1), v)) return cantrd(nline, buf);
      dval(id) = v / degrad;
      if (id > ndfree)
        fixset = true;
      else
        ++nset;
    }
  }
  if (nset < ndfree) wrnmsg(plural(ndfree - nset, " free angle") + " not defined.");
  if (fixset) {
    gencor(1);
    if (haverr()) return;
  }
  gener();
}

void putang(int iu, const std::string& header, bool fixed) {
  if (!rtrim(header).empty()) units::putline(iu, rtrim(header), false);
  const int wn = rnumw(0);
  for (int r = 1; r <= nr; ++r) {
    std::string out = fldr(rnum(r), wn) + " " + fldl(rnam(r), lennam);
    int k = 0;
    for (int p = ifird(r); p < ifird(r + 1); ++p) {
      const int id = idord(p);
      if (!fixed && id > ndfree) continue;
      if (k > 0 && k % 4 == 0) {
        units::putline(iu, out, false);
        out = std::string(static_cast<std::size_t>(wn + 6), ' ');
      }
      // In -180 to 180 degrees as written (three decimals), 180 written as -180: one written
      // value for the two ends of the range, so that a value read back is written the same.
      const double v = std::fmod(std::fmod(dval(id), 2.0 * pi) + 3.0 * pi, 2.0 * pi);
      double deg = std::round((v - pi) * degrad * 1000.0) / 1000.0;
      if (deg >= 180.0) deg -= 360.0;
      out += " " + fldl(dnam(id), lennam) + fmtf(deg, 9, 3);
      ++k;
    }
    units::putline(iu, rtrim(out), false);
  }
}

}  // namespace korva
