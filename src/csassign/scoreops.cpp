// Operations of the score model that no command reaches.
#include "csassign/scoreops.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/msg.h"
#include "base/numfmt.h"
#include "base/printarg.h"
#include "base/text.h"
#include "base/units.h"
#include "io/datfil.h"

namespace korva::score_class {

namespace {

// The pairs of corr_score, kept for the run.
struct corrbuf {
  // Position of the next pair, counted from 1; 1001 says that both arrays are full.
  int n = 1;
  std::array<double, 1000> x{}, y{};
};
corrbuf corr;

std::string freeform(double v) { return std::string(ltrim(fmtf(v, 20, 3))); }

}  // namespace

// The bound on m keeps the weight of a just below 1, so b keeps a small share even for n = 0. With
// a = 0.8, b = 0.4 and n = 4 the result is 0.2 + 0.75 * 0.4 = 0.5.
double get_pall(double a, double b, double n) {
  const double m = std::max(n, 1.001);
  return a / m + (1.0 - 1.0 / m) * b;
}

void update_cohscoreweightsglobal(assigndata_class::assigndata& data, int i) {
  update_cohscore(data, i);
}

void corr_score(double x, double y) {
  if (corr.n <= 1000) {
    corr.x[static_cast<std::size_t>(corr.n - 1)] = x;
    corr.y[static_cast<std::size_t>(corr.n - 1)] = y;
    ++corr.n;
    return;
  }
  double mx = 0.0, my = 0.0;
  for (std::size_t k = 0; k < 1000; ++k) {
    mx += corr.x[k];
    my += corr.y[k];
  }
  mx /= 1000.0;
  my /= 1000.0;
  double sxy = 0.0, sxx = 0.0, syy = 0.0;
  for (std::size_t k = 0; k < 1000; ++k) {
    const double dx = corr.x[k] - mx, dy = corr.y[k] - my;
    sxy += dx * dy;
    sxx += dx * dx;
    syy += dy * dy;
  }
  // Covariance over the product of the standard deviations, each taken with the divisor 1000.
  const double r = (sxy / 1000.0) / (std::sqrt(sxx / 1000.0) * std::sqrt(syy / 1000.0));
  putstr(1, "CORR " + fmtf(r, 7, 3));
  corr.n = 1;
}

void write_plotdata(const std::array<int, 10>& devhist) {
  const std::string name = "plotdev.txt";
  chknam(name, fileuse::write);
  if (haverr()) return;
  int sum = 0;
  for (int v : devhist) sum += v;
  const int iu = units::freeunit(60, 99);
  // Without a free unit ok becomes false and control still reaches wrshared, which gets the
  // outcome on every path past the name check.
  if (iu == 0) errmsg("Output file " + strq(name) + " cannot be opened.");
  bool ok = iu != 0 && openout(iu, name, units::mode::write);
  if (ok) {
    for (int k = 1; k <= 10; ++k) {
      const int h = devhist[static_cast<std::size_t>(k - 1)];
      // Truncation can leave the column short of 100: three classes with one count each give 33,
      // 33 and 33.
      const int pct = sum > 0 ? static_cast<int>(static_cast<float>(h) / static_cast<float>(sum) *
                                                 100.0f)
                              : 0;
      (void)units::putline(iu, fmti(k, 5) + fmti(h, 5) + fmti(pct, 5), false);
    }
    ok = closeout(iu, false);
  }
  wrshared(ok);
}

void print_scoreperres(assigndata_class::assigndata& data) {
  const sequence_class::sequence& seq = data.sequence;
  const int nres = seq.nres;
  Array2<double> t{"print_scoreperres"};  // (r, 1..5): all, bb, match, inner, conn
  ralo2(t, std::max(nres, 1), 5, 0, 0);
  t.fill(0.0);
  for (int i = 1; i <= data.atoms.ncoh; ++i) {
    const atom_class::atom& c = data.atoms.cohs(i);
    // The residue number is the row index of t, so coherences outside 1..nres must be left out.
    if (c.res < 1 || c.res > nres) continue;
    t(c.res, 1) += c.score;
    if (c.bbclass == 0) {
      t(c.res, 2) += c.score;
      // Column 3 is a count, not a score sum: two matching backbone coherences give 2.00 whatever
      // they score.
      if (atom_class::match_freqc(c)) t(c.res, 3) += 1.0;
    }
  }
  for (int e = 1; e <= data.exppeaks.nexp; ++e) {
    const exppeak_class::exppeak& ep = data.exppeaks.exppeaks(e);
    if (ep.firstres < 1 || ep.firstres > nres) continue;
    // A connecting peak is credited to the row of its firstres alone, so the sums below count its
    // score2 once.
    t(ep.firstres, ep.multires ? 5 : 4) += ep.score2;
  }
  putstr(1, "allAtoms, BB atoms, peakinnerRes, connectingPeak");
  double conn = 0.0, inner = 0.0;
  for (int r = 1; r <= nres; ++r) {
    std::string line;
    sequence_class::print_res(seq, r, line);
    line += "  ";
    for (int k = 1; k <= 5; ++k) line += fmtf(t(r, k), 9, 2);
    putstr(1, line);
    inner += t(r, 4);
    conn += t(r, 5);
  }
  putstr(1, "Connect " + freeform(conn) + " Inner " + freeform(inner));
  // scoreparts: peak terms, frequency term, assterm, degenloss, connect, connecting peaks.
  const char* names[6] = {"Ass ", "Dev ", "Freq ", "Lost by degen ", "Connect ",
                          "Connect Peaks "};
  // The index into scoreparts for each label, as the print order differs from the storage order:
  // "Ass " reads entry 3 and "Dev " entry 1.
  const int part[6] = {3, 1, 2, 4, 5, 6};
  for (int k = 0; k < 6; ++k) {
    // Zeros are printed as long as scoreparts does not hold its six entries.
    const double v = data.scoreparts.size() >= 6 ? data.scoreparts(part[k]) : 0.0;
    putstr(1, std::string(names[k]) + fmtf(v, 8, 3));
  }
}

}  // namespace korva::score_class
