#include "plot/gfile.h"

#include <algorithm>
#include <string>

#include "base/limits.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "base/printarg.h"
#include "base/text.h"
#include "base/units.h"
#include "lang/vantel.h"
#include "plot/grafdata.h"
#include "plot/plot.h"
#include "plot/psfile.h"

namespace korva {

namespace {

// The script being run: its current line, and whether a data block is being read.
constinit bool running = false;
constinit int nline = 0;
constinit bool pending = false;

std::string where() {
  return intp(nline) + " of plot file " + strq(units::name(iuscr)) + ".";
}

// The words of a script line whose comment is already cut: maximal runs of characters above
// the blank or quoted. A double quote switches quoting and is dropped; a backslash is dropped
// and makes the next character an ordinary one of the word. Returns the number of words,
// of which the first max are stored in w(1..max).
int lexgrf(std::string_view line, Array<std::string>& w, int max) {
  int n = 0;
  std::string cur;
  bool inword = false, quoted = false;
  auto store = [&] {
    if (++n <= max) w(n).assign(cur, 0, static_cast<std::size_t>(maxval));
    cur.clear();
    inword = false;
  };
  for (std::size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c == '"') {
      quoted = !quoted;
      continue;
    }
    bool lit = quoted;
    if (c == '\\') {
      if (++i == line.size()) break;
      c = line[i];
      lit = true;
    }
    if (lit || static_cast<unsigned char>(c) > ' ') {
      cur += c;
      inword = true;
    } else if (inword) {
      store();
    }
  }
  if (inword) store();
  return n;
}

// Ends the data block being read: trimmed to its rows, the curves counted and the user
// window rescaled from them where autoscaling is on.
void endblk() {
  using namespace grafdata;
  if (!pending) return;
  pending = false;
  const int c = grf.ncrv;
  ralo2(grf.ydat, grf.ndat, std::max(c, 2), 0, 0);
  grf.ncrv = std::max(c - 1, 1);
  if (grf.ndat < 1) return;
  double x0 = grf.xu0, x1 = grf.xu1, y0 = grf.yu0, y1 = grf.yu1;
  if (grf.autox) autos(grf.ydat.col(1), grf.ndat, grf.ndat, 1, x0, x1, false);
  if (grf.autoy) autos(grf.ydat.col(2), grf.ndat, grf.ndat, grf.ncrv, y0, y1, false);
  // Values near the largest number give a window no coordinate can be mapped through: the
  // window stays as it was.
  if (!winok(x0, x1) || !winok(y0, y1))
    return errmsg("Illegal window from the data block before line " + where());
  grf.xu0 = x0, grf.xu1 = x1, grf.yu0 = y0, grf.yu1 = y1;
}

// One data row of n words into the block; false after an error.
bool addrow(const Array<std::string>& w, int n) {
  using namespace grafdata;
  if (!pending) {
    pending = true;
    grf.ndat = 0;
    grf.ncrv = n;
  }
  if (n != grf.ncrv) {
    errmsg("Different number of columns in line " + where());
    return false;
  }
  double v[maxpar + 1];
  for (int k = 1; k <= n; ++k) {
    if (!readnum(std::string_view(w(k)).substr(0, 20), v[k])) {
      errmsg("Illegal number " + strq(w(k)) + " in line " + where());
      return false;
    }
  }
  const int r = grf.ndat + 1;
  ralo2(grf.ydat, r, std::max(n, 2), r, 0);
  grf.ndat = r;
  if (n == 1) {
    grf.ydat(r, 1) = r;
    grf.ydat(r, 2) = v[1];
  } else {
    for (int k = 1; k <= n; ++k) grf.ydat(r, k) = v[k];
  }
  grf.list = true;
  return true;
}

// The plot file that a script drawing without one gets: its name up to the last ".grf",
// then ".ps".
std::string psname(const std::string& script) {
  const std::size_t k = script.rfind(".grf");
  return (k == std::string::npos ? script : script.substr(0, k)) + ".ps";
}

}  // namespace

void gfile(std::string_view name) {
  const std::string nm(rtrim(name));
  chknam(nm, fileuse::read);
  if (haverr()) return;
  if (!units::open(iuscr, nm, units::mode::data)) {
    errmsg("Cannot open input plot file " + strq(nm) + ".");
    return;
  }
  grafdata::grf.iugrf = iuscr;
}

bool grfrun() { return running; }

void gnest() { errmsg("Illegal nested plot file in line " + where()); }

void getgrf(const Array<std::string>&, int) {
  if (grafdata::grf.iugrf < 1) return;
  const std::string script = units::name(iuscr);
  running = true;
  pending = false;
  nline = 0;
  bool seen = false;  // a command line has run
  std::string opened;  // the plot file the script opened itself
  Array<std::string> w{"grfwords"};
  salo(w, maxpar, 0);
  std::string line;
  while (units::getline(iuscr, line)) {
    ++nline;
    std::string_view l(line);
    l = l.substr(0, std::min(l.find('#'), static_cast<std::size_t>(maxval)));
    const int n = lexgrf(l, w, maxpar);
    if (n == 0) continue;
    // The word array holds maxpar words: a longer line is refused, not cut.
    if (n > maxpar) {
      errmsg("Too many words in line " + where());
      break;
    }
    const char c = w(1).empty() ? ' ' : w(1)[0];
    if ((c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-') {
      if (!addrow(w, n)) break;
      continue;
    }
    if (!seen && grafdata::grf.closed && w(1) != "ps" && w(1) != "postscript" && w(1) != "mif") {
      gopen(psname(script), "ps", "portrait");
      if (haverr()) break;
      opened = psname(script);
    }
    endblk();
    if (haverr()) break;
    if (w(1) == "file") {
      gnest();
      break;
    }
    cmdplo(w, n);
    if (haverr()) break;
    seen = true;
  }
  endblk();
  units::close(iuscr);
  grafdata::grf.iugrf = 0;
  running = false;
  // Completed only while it is still the open plot file (the script may have closed it or
  // opened another).
  if (!opened.empty() && !grafdata::grf.closed && units::name(iuplt) == opened) gclose();
}

void autos(const double* a, int ld, int nr, int nc, double& lo, double& hi, bool exact) {
  double mn = a[0], mx = a[0];
  for (int j = 0; j < nc; ++j) {
    for (int i = 0; i < nr; ++i) {
      const double v = a[i + static_cast<std::ptrdiff_t>(j) * ld];
      mn = std::min(mn, v);
      mx = std::max(mx, v);
    }
  }
  const double d = static_cast<double>(0.05f) * (mx - mn);
  if (exact) {
    lo = mn, hi = mx;
  } else if (mn == 0.0 && mx == 0.0) {
    lo = -1.0, hi = 1.0;
  } else if (mn == mx && mn > 0.0) {
    lo = 0.0, hi = 2.0 * mx;
  } else if (mn == mx) {
    lo = 2.0 * mn, hi = 0.0;
  } else if (mn == 0.0) {
    lo = 0.0, hi = mx + d;
  } else if (mx == 0.0) {
    lo = mn - d, hi = 0.0;
  } else if (mn > 0.0 && 3.0 * d > mn) {
    lo = 0.0, hi = mx + d;
  } else if (mx < 0.0 && 3.0 * d > -mx) {
    lo = mn - d, hi = 0.0;
  } else {
    lo = mn - d, hi = mx + d;
  }
}

}  // namespace korva
