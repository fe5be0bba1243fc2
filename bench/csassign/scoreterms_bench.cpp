// The score of the chemical-shift assignment taken apart, term by term, on the simulated 2K2E
// lists (tests/data/csa/2k2e), for three assignments: the true one (every expected peak on
// the measured peak made from its atoms), the one a local search reaches when it starts from
// the true one, and the best of a localopt from nothing. For each: the normalised score, per
// element the peak terms and frequency terms summed over the coherences, the placed expected
// peaks and those on their own measured peak, the peak terms below 0, and the correctness
// against the shifts the lists were made from (the backbone summary line of eval).
//
//   scoreterms_bench [exact|measured] [accH accN accC] [population localit seed]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../../tests/csassign/csasearch.h"
#include "../../tests/support/store.h"
#include "csassign/score.h"
#include "io/register.h"

using namespace korva;

namespace {

// The line of eval's summary over the backbone atoms.
std::string backbone() {
  const std::string out = testsupport::asn({"eval", "atoms=N H CA CB C", "label=backbone"});
  const std::size_t p = out.find("backbone:");
  if (p == std::string::npos) return out;
  const std::size_t e = out.find('\n', p);
  return out.substr(p, e == std::string::npos ? std::string::npos : e - p);
}

void report(const char* what, assigndata_class::assigndata& d, const std::vector<int>& truth) {
  double score = 0.0;
  score_class::score_ass(d, score);
  // Per element class 1 H, 2 C, 3 N: coherences with a frequency, peak terms, frequency terms.
  double ps[4] = {0, 0, 0, 0}, fs[4] = {0, 0, 0, 0};
  int nf[4] = {0, 0, 0, 0};
  for (int i = 1; i <= d.atoms.ncoh; ++i) {
    const atom_class::atom& c = d.atoms.cohs(i);
    if (!c.hasexppeaks || c.freq == 999.0 || c.elemkind < 1 || c.elemkind > 3) continue;
    ++nf[c.elemkind];
    ps[c.elemkind] += c.peakscore;
    fs[c.elemkind] += c.freqscore;
  }
  int placed = 0, right = 0, negative = 0, terms = 0, shared = 0;
  for (int e = 1; e <= d.exppeaks.nexp; ++e) {
    const exppeak_class::exppeak& ep = d.exppeaks.exppeaks(e);
    if (ep.asspeak == 0) continue;
    ++placed;
    if (ep.asspeak == truth[static_cast<std::size_t>(e)]) ++right;
    const spec_class::spec& s = d.spectra.spectra(ep.specid);
    if (s.nassexp(ep.asspeak) > 1) ++shared;
    for (int k = 1; k <= ep.ndim; ++k) {
      ++terms;
      // dimscore holds the running sum over the dimensions of one coherence; a coherence
      // that occupies one dimension only has its own term there.
      if (ep.dimscore(k) < 0.0) ++negative;
    }
  }
  int ntruth = 0;
  for (std::size_t e = 1; e < truth.size(); ++e) ntruth += truth[e] != 0;
  std::printf("%s: score %.4f (raw %.1f of %.1f)\n", what, score, score * d.scorenorm,
              d.scorenorm);
  const char* el[4] = {"", "H", "C", "N"};
  for (int k = 1; k <= 3; ++k)
    std::printf("  %s: %4d with frequency, peak terms %9.2f, frequency terms %9.2f\n", el[k],
                nf[k], ps[k], fs[k]);
  std::printf("  placed %d of %d expected peaks (%d with a true peak), %d on their true peak, "
              "%d sharing a measured peak; %d of %d dimension terms below 0\n",
              placed, d.exppeaks.nexp, ntruth, right, shared, negative, terms);
  std::printf("  %s\n", backbone().c_str());
}

}  // namespace

int main(int argc, char** argv) {
  testsupport::store();
  regio();
  const bool exact = argc > 1 && std::string(argv[1]) == "exact";
  const std::string accH = argc > 4 ? argv[2] : "0.03", accN = argc > 4 ? argv[3] : "0.4",
                    accC = argc > 4 ? argv[4] : "0.4";
  const int pop = argc > 5 ? std::atoi(argv[5]) : 10;
  const int localit = argc > 6 ? std::atoi(argv[6]) : 15000;
  const std::string seed = argc > 7 ? argv[7] : "1";
  std::string why;
  // init eval clears the given shifts: the search starts from nothing.
  if (!testsupport::loadsim2k2e(why, exact,
                                {"init", "eval", "accH=" + accH, "accN=" + accN, "accC=" + accC,
                                 "accP=" + accC, "seed=" + seed, "population=" + std::to_string(pop)},
                                true)) {
    std::printf("set-up failed:\n%s\n", why.c_str());
    return 1;
  }
  assigndata_class::assigndata& d = assigncs::data;
  std::printf("%s lists, accH %s accN %s accC %s: %d expected peaks, %d coherences\n",
              exact ? "noise-free" : "measured", accH.c_str(), accN.c_str(), accC.c_str(),
              d.exppeaks.nexp, d.atoms.ncoh);
  const std::vector<int> truth = testsupport::copiedassignment(d);
  testsupport::assignall(d, truth);
  report("true assignment", d, truth);
  // A local search that starts from the true assignment (no reset of the placements).
  {
    assign_class::assign a;
    assign_class::init_assign(a, d);
    assign_class::run(a, localit);
    assign_class::del_assign(a);
  }
  report("local search from the true assignment", d, truth);
  // Evolutionary children of a population made of the true assignment only: whether the
  // evolutionary search keeps what its parents agree on, without and with improvement steps.
  for (const int it : {0, localit}) {
    testsupport::assignall(d, truth);
    double s = 0.0, avg = 0.0;
    score_class::score_all(d, s);
    d.score = s;
    for (int k = 1; k <= pop; ++k) assigndata_class::save_assignment(d, k, s, avg);
    score_class::score_population(d, 1, pop);
    assigndata_class::select_activeass(d, 30, 1, pop, 2.0);
    testsupport::searchrun(d, 2, it, 1.0);
    const std::string what =
        "evolutionary child of true parents, " + std::to_string(it) + " steps";
    report(what.c_str(), d, truth);
  }
  // localopt from nothing: the best of pop runs.
  double best = -1e300;
  std::vector<int> keep;
  for (int k = 1; k <= pop; ++k) {
    testsupport::searchrun(d, 1, localit);
    double s = 0.0;
    score_class::score_all(d, s);
    if (s > best) {
      best = s;
      keep = testsupport::placement(d);
    }
  }
  testsupport::assignall(d, keep);
  report("best localopt run", d, truth);
  return 0;
}
