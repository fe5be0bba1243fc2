// The score of the chemical-shift assignment.
#include "csassign/score.h"
#include "csassign/scoreops.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "base/msg.h"
#include "base/printarg.h"
#include "csassign/asntools.h"
#include "num/specfun.h"

namespace korva::score_class {

namespace {

using assigndata_class::assigndata;
using atom_class::atom;
using exppeak_class::exppeak;

// ln(max(2 cdf(-a, sigma), pfloor)) for a deviation a >= 0, with rz = 1 / (sqrt(2) sigma),
// as the shared cdf gives it. cdf forms 2 cdf(-a) as 2 - (2 - erfcc(z)), which rounds the
// tail to a multiple of 2^-52 and to 0 below about 2^-53; at a = 0 exactly erfcc's sign test
// makes it 2 - erfcc(0), just below 1, where any a > 0 gives erfcc(z), just above. Where the
// rounding is negligible (lnerfcc above lnexact: at most 2^-37 in the log) the log comes
// straight from lnerfcc; where cdf gives 0 it is the floor; in between it is cdf's own.
const double lnexact = std::log(0x1p-16);
// The 1e-9 margin sends values right at the border, where rounding of l could tip the comparison,
// through cdf instead of straight to the floor.
const double lnzero = std::log(0x1p-53) - 1e-9;
const double lnfloor = std::log(pfloor);
const double lnnodev = std::log(2.0 * math_class::cdf(-0.0, 1.0));

double lntail(double a, double sigma, double rz) {
  // lnnodev holds for any positive sigma, since a zero deviation gives the same cdf whatever the
  // width. A sigma of 0 must not take this path, because a * rz is then not a number.
  if (a == 0.0 && sigma > 0.0) return lnnodev;
  const double l = lnerfcc(a * rz);
  // The thresholds are ln(2^-16) = -11.09 and ln(2^-53) = -36.74, so only logs between them pay
  // for cdf and std::log. This return skips the max with pfloor and agrees with the formula as
  // long as pfloor is not above 2^-16.
  if (l >= lnexact) return l;
  if (l < lnzero) return lnfloor;
  return std::log(std::max(2.0 * math_class::cdf(-a, sigma), pfloor));
}

// The log term of a deviation dev: ln(max(2 cdf(-|dev|, sigma), pfloor)) scaled so that 0
// deviation gives 1; rz = 1 / (sqrt(2) sigma).
double logterm(double dev, double sigma, double rz, double scale) {
  // Example: a deviation of one sigma has the two-sided tail 0.317 with log -1.15, so the term is
  // 1 - 1.15 * scale; two sigma give 1 - 3.09 * scale. The term turns negative once the log falls
  // below -1 / scale.
  return lntail(std::abs(dev), sigma, rz) * scale + 1.0;
}

double logterm(double dev, double sigma, double scale) {
  return logterm(dev, sigma, 1.0 / (std::sqrt(2.0) * sigma), scale);
}

// The term index of the coherences (assigndata::termfirst, termpeak, termdims) from their
// expected peaks, each coherence's in the order of its walk over them.
void index_terms(assigndata& data) {
  // The terms of coherence i are the entries termfirst(i) to termfirst(i + 1) - 1, which is why
  // termfirst has n + 1 entries. With 2, 0 and 3 expected peaks it becomes 1, 3, 3, 6, and the
  // equal neighbours mark coherence 2 as empty.
  const int n = data.atoms.ncoh;
  int m = 0;
  for (int i = 1; i <= n; ++i) m += data.atoms.cohs(i).nrexppeaks;
  ialo(data.termfirst, n + 1, 0);
  ialo(data.termpeak, m, 0);
  ialo(data.termdims, m, 0);
  int j = 0;
  for (int i = 1; i <= n; ++i) {
    atom& c = data.atoms.cohs(i);
    data.termfirst(i) = j + 1;
    atom_class::start_peakit(c);
    int e = 0;
    // The test j < m keeps the writes inside termpeak and termdims, which were sized from the
    // nrexppeaks counts and not from the walk itself.
    for (atom_class::get_nextpeak(c, e); e != 0 && j < m; atom_class::get_nextpeak(c, e)) {
      const exppeak& ep = data.exppeaks.exppeaks(e);
      // An expected peak with a spectrum number out of range keeps its entry but gets an empty
      // dimension mask, so that the entries still match the walk.
      const int nd = ep.specid >= 1 && ep.specid <= data.spectra.nspec
                         ? data.spectra.spectra(ep.specid).ndim
                         : 0;
      // Bit d - 1 is set when dimension d of the peak belongs to coherence i; dimensions 1 and 3
      // give the mask 5.
      int bits = 0;
      for (int d = 1; d <= nd; ++d)
        if (ep.cohs(d) == i) bits |= 1 << (d - 1);
      data.termpeak(++j) = e;
      data.termdims(j) = bits;
    }
  }
  data.termfirst(n + 1) = j + 1;
}

// The term index made anew when it does not hold coherence i with its present number of
// expected peaks.
void index_termsfor(assigndata& data, int i) {
  // The size is compared first because termfirst(i + 1) may be read only when the array has its n
  // + 1 entries. A mismatch for one coherence rebuilds the index of all of them.
  if (data.termfirst.size() != data.atoms.ncoh + 1 ||
      data.termfirst(i + 1) - data.termfirst(i) != data.atoms.cohs(i).nrexppeaks)
    index_terms(data);
}

// The score of coherence i: its peak terms (written into the expected peaks' score2 and
// dimscore as well) and its frequency term. The peaks come from the term index. The counts
// nass and ndegen are kept in the same pass (as count_asspeaks forms them), since this is the
// loop of the search.
void scoreatom(assigndata& data, int i) {
  atom& c = data.atoms.cohs(i);
  c.score = c.freqscore = c.peakscore = 0.0;
  // With freq at 999.0 the three scores stay 0 and the function leaves before nass and ndegen are
  // reset, so these counts keep their earlier values.
  if (c.freq == 999.0) return;
  index_termsfor(data, i);
  // The tolerance spans four standard deviations: tol 0.03 gives sigma 0.0075, and a peak exactly
  // tol away has the log tail -9.67, hence the term 1 - 9.67 * swpnorm.
  const double sigma = 0.25 * c.tol;
  const double rz = 1.0 / (std::sqrt(2.0) * sigma);
  const double pscale = data.swpnorm;
  c.nass = c.ndegen = 0;
  double pscore = 0.0;
  const int jend = data.termfirst(i + 1);
  for (int j = data.termfirst(i); j < jend; ++j) {
    exppeak& ep = data.exppeaks.exppeaks(data.termpeak(j));
    const int k = ep.asspeak;
    if (k == 0) continue;
    const spec_class::spec& s = data.spectra.spectra(ep.specid);
    // nk is the number of expected peaks assigned to the measured peak k. Dividing by it shares
    // the peak among them: at zero deviation a peak used by two gives each about 0.5 instead of 1.
    const int nk = s.nassexp(k);
    ++c.nass;
    if (nk > 1) ++c.ndegen;
    const double fm = atom_class::get_measfreq1(c, ep.specid);
    double t = 0.0;
    // The loop ends with the highest set bit, so trailing dimensions that do not belong to the
    // coherence cost nothing.
    for (int bits = data.termdims(j), d = 1; bits != 0; bits >>= 1, ++d) {
      if ((bits & 1) == 0) continue;
      t += logterm(s.freq(d, k) - fm, sigma, rz, pscale) / nk;
      ep.score2 += t;
      ep.score = ep.score2;
      ep.dimscore(d) = t;
    }
    pscore += t;
  }
  c.peakscore = pscore;
  // A fixed frequency takes precedence over the expected one and weighs sw squared instead of sw;
  // with sw = 4 a zero deviation gives about 16 against 4. Its dev counts as four sigma, while
  // expfreq.dev is used as sigma directly. With neither available the frequency term stays 0.
  if (c.fixfreq.isset && c.fixfreq.dev > 0.0)
    c.freqscore = logterm(c.freq - c.fixfreq.val, 0.25 * c.fixfreq.dev, data.swfnorm) * data.sw *
                  data.sw;
  else if (c.expfreq.dev > 0.0)
    c.freqscore = logterm(c.freq - c.expfreq.val, c.expfreq.dev, data.swfnorm) * data.sw;
  c.score = c.peakscore + c.freqscore;
}

// The total over the divisor of the score: the number of coherences for algo 10 to 12,
// else scorenorm; 0 without a divisor.
double normalised(const assigndata& data, double total) {
  const bool peratom = data.algo >= 10 && data.algo <= 12;
  const double n = peratom ? data.atoms.ncoh : data.scorenorm;
  return n != 0.0 ? total / n : 0.0;
}

// Needed before a full pass, because scoreatom adds to score2, where the coherences of a peak
// accumulate. The dimension scores are overwritten by scoreatom and are cleared only on request.
void clearpeaks(assigndata& data, bool dims) {
  for (int e = 1; e <= data.exppeaks.nexp; ++e) {
    exppeak& ep = data.exppeaks.exppeaks(e);
    ep.score2 = ep.score = 0.0;
    if (dims) ep.dimscore.fill(0.0);
  }
}

// The group of each spectrum (when groups were given) and the probability sum G of each
// group; false when a spectrum lies outside the groups (only after reporting it).
bool groupsums(assigndata& data, const Array<double>& psum, Array<double>& G, bool report) {
  alo(G, std::max(data.nspecgroups, 0), 0);
  G.fill(0.0);
  bool ok = true;
  for (int s = 1; s <= data.spectra.nspec; ++s) {
    spec_class::spec& sp = data.spectra.spectra(s);
    // Given groups are copied into the spectra as a side effect, where calc_cohexppeaksinspec and
    // update_localscore read them. Without them each spectrum keeps the group it has.
    if (data.specgroup.allocated()) {
      if (s > data.specgroup.size()) {
        if (report)
          errmsg("No spectrum group given for peak list " + strq(sp.name) + ": specgroup has " +
                 intp(data.specgroup.size()) +
                 (data.specgroup.size() == 1 ? " entry." : " entries."));
        ok = false;
        continue;
      }
      sp.specgroup = data.specgroup(s);
    }
    // The range is checked before G is indexed. A spectrum outside it adds to no group, and the
    // loop goes on so that one call can report every such spectrum.
    if (sp.specgroup < 1 || sp.specgroup > data.nspecgroups) {
      if (report)
        errmsg("Spectrum group " + intp(sp.specgroup) + " of peak list " + strq(sp.name) +
               " is not in 1.." + intp(data.nspecgroups) + ".");
      ok = false;
      continue;
    }
    G(sp.specgroup) += psum(s);
  }
  return ok;
}

}  // namespace

// Returns true only if every spectrum has a valid group, the weights do not add up to 0 and each
// group has a positive probability sum. A bad group number ends the check at once, since G is then
// incomplete; the later problems are all reported before returning.
bool check_groups(assigndata& data) {
  double total = 0.0;
  Array<double> psum{"psum"}, G{"G"};
  // Sized for the larger of the two spectrum counts, as psum is passed to count_probs for the
  // expected peaks and then read for every spectrum by groupsums.
  ralo(psum, std::max(data.spectra.nspec, data.exppeaks.nspec), 0);
  allexppeaks_class::count_probs(data.exppeaks, total, psum);
  if (!groupsums(data, psum, G, true)) return false;
  double W = 0.0;
  for (int g = 1; g <= data.nspecgroups; ++g) W += data.groupweight(g);
  bool ok = true;
  if (W == 0.0) {
    errmsg("The spectrum-group weights add up to 0.");
    ok = false;
  }
  for (int g = 1; g <= data.nspecgroups; ++g) {
    if (G(g) > 0.0) continue;
    bool any = false;
    for (int s = 1; s <= data.spectra.nspec; ++s) any = any || data.spectra.spectra(s).specgroup == g;
    errmsg("Spectrum group " + intp(g) + (any ? " has no expected peaks." : " has no spectra."));
    ok = false;
  }
  return ok;
}

// The order matters: calc_cohexppeaksinspec reads the pexistsum of each spectrum, so set_pexistsum
// has to come first. calc_bestass supplies the scorenorm by which normalised divides.
void init_score(assigndata& data) {
  allatoms_class::get_minmaxfreq(data.atoms, 4);
  double total = 0.0;
  Array<double> sums{"sums"};
  ralo(sums, std::max(data.spectra.nspec, data.exppeaks.nspec), 0);
  allexppeaks_class::count_probs(data.exppeaks, total, sums);
  allspectra_class::set_pexistsum(data.spectra, sums);
  count_atomsperdim(data);
  calc_cohexppeaksinspec(data);
  allspectra_class::calc_minmaxf(data.spectra);
  calc_bestass(data);
}

// Sets ncohs(d) of each spectrum to the number of different coherences that its expected peaks
// have in dimension d.
void count_atomsperdim(assigndata& data) {
  allspectra_class::allspectra& all = data.spectra;
  int maxdim = 0;
  Array<double> fmin{"fmin"}, fmax{"fmax"};
  for (int s = 1; s <= all.nspec; ++s) {
    spec_class::spec& sp = all.spectra(s);
    fmin.release();
    fmax.release();
    spec_class::get_minmaxfreq(sp, fmin, fmax);
    sp.ncohs.fill(0);
    maxdim = std::max(maxdim, sp.ndim);
  }
  // counted(d, s): the last coherence counted in dimension d of spectrum s.
  Array2<int> counted{"counted"};
  alo2(counted, std::max(maxdim, 1), std::max(all.nspec, 1), 0, 0);
  counted.fill(0);
  for (int i = 1; i <= data.atoms.ncoh; ++i) {
    atom& c = data.atoms.cohs(i);
    atom_class::start_peakit(c);
    int e = 0;
    for (atom_class::get_nextpeak(c, e); e != 0; atom_class::get_nextpeak(c, e)) {
      const exppeak& ep = data.exppeaks.exppeaks(e);
      spec_class::spec& sp = all.spectra(ep.specid);
      for (int d = 1; d <= std::min(ep.ndim, sp.ndim); ++d) {
        // Comparing with i is enough to avoid double counting, because the coherences are visited
        // one after the other and counted needs no clearing between them. A coherence in three
        // peaks of the same spectrum and dimension counts once.
        if (ep.cohs(d) != i || counted(d, ep.specid) == i) continue;
        counted(d, ep.specid) = i;
        ++sp.ncohs(d);
      }
    }
  }
}

// Scales the group shares of a coherence so that the sum of groupshare * pexist over its expected
// peaks is 1. Example: weights 1 and 1 with group sums 10 and 40 give r = 0.05 and 0.0125; a
// coherence with probabilities 2 and 4 in the two groups has A = 0.15, shares 1/3 and 1/12, and
// 2/3 + 1/3 = 1.
void calc_cohexppeaksinspec(assigndata& data) {
  const int ng = data.nspecgroups;
  Array<double> psum{"psum"}, G{"G"}, r{"r"};
  alo(psum, data.spectra.nspec, 0);
  for (int s = 1; s <= data.spectra.nspec; ++s) psum(s) = data.spectra.spectra(s).pexistsum;
  groupsums(data, psum, G, false);
  double W = 0.0;
  for (int g = 1; g <= ng; ++g) W += data.groupweight(g);
  alo(r, ng, 0);
  for (int i = 1; i <= data.atoms.ncoh; ++i) {
    atom& c = data.atoms.cohs(i);
    // Where weighted is false, r is 1 for each group, so A equals sumpexist and every expected
    // peak counts by its probability alone.
    const bool weighted = data.typeweight == 0 || c.bbclass == 0 || c.bbclass == 1 ||
                          (c.element == 6 && c.bbclass == 2);
    // Groups that check_groups refuses (no weight, no probability) count 0 here.
    for (int g = 1; g <= ng; ++g)
      r(g) = !weighted ? 1.0 : W != 0.0 && G(g) != 0.0 ? data.groupweight(g) / W / G(g) : 0.0;
    if (c.groupshare.size() != ng) ralo(c.groupshare, ng, 0);
    c.groupshare.fill(0.0);
    c.sumpexist = 0.0;
    if (c.specpexist.allocated()) c.specpexist.fill(0.0);
    double A = 0.0;
    atom_class::start_peakit(c);
    int e = 0;
    for (atom_class::get_nextpeak(c, e); e != 0; atom_class::get_nextpeak(c, e)) {
      const exppeak& ep = data.exppeaks.exppeaks(e);
      c.sumpexist += ep.pexist;
      if (c.specpexist.allocated()) c.specpexist(ep.specid) += ep.pexist;
      A += r(data.spectra.spectra(ep.specid).specgroup) * ep.pexist;
    }
    // A coherence without expected peaks keeps its shares 0: nothing reads them.
    if (A != 0.0)
      for (int g = 1; g <= ng; ++g) c.groupshare(g) = r(g) / A;
  }
}

void calc_bestass(assigndata& data) {
  data.scorenorm = 0.0;
  for (int i = 1; i <= data.atoms.ncoh; ++i) {
    atom& c = data.atoms.cohs(i);
    if (!c.hasexppeaks) continue;
    c.scoremean = 0.5;
    data.scorenorm += data.sw;
    atom_class::start_peakit(c);
    int e = 0;
    for (atom_class::get_nextpeak(c, e); e != 0; atom_class::get_nextpeak(c, e)) {
      const exppeak& ep = data.exppeaks.exppeaks(e);
      if (!ep.pflag) continue;
      for (int d = 1; d <= ep.ndim; ++d)
        if (ep.cohs(d) == i) data.scorenorm += 1.0;
    }
  }
}

// Scores every coherence that has expected peaks and carries its running statistics one step on.
// The local scores are taken as they stand, so they have to be brought up to date beforehand.
void score_all(assigndata& data, double& score) {
  clearpeaks(data, false);
  double total = 0.0;
  for (int i = 1; i <= data.atoms.ncoh; ++i) {
    atom& c = data.atoms.cohs(i);
    if (!c.hasexppeaks) continue;
    scoreatom(data, i);
    // f is the weight of the old value in all the running averages below. It depends on nrupdates,
    // which update_localscore advances, up to 10; from then on it is fkeep.
    const double f = c.nrupdates < 10 ? fstart + fstep * c.nrupdates : fkeep;
    c.scoremean = (1.0 - f) * c.localscore + f * c.scoremean;
    // The mean is updated first, so the variance is built from the distance to the new mean.
    const double dl = c.scoremean - c.localscore;
    c.scorevar = f * c.scorevar + (1.0 - f) * dl * dl;
    c.stability = atom_class::same_freq(c) ? f * c.stability + (1.0 - f) : f * c.stability;
    // Replaced only after same_freq has been asked, so that the frequency of the previous pass is
    // still there for that call.
    c.prevfreq = c.freq;
    c.avgresets = f * c.avgresets + (1.0 - f) * c.nrresets;
    c.nrresets = 0;
    total += c.score;
    // lowwarned lets the first low score through and silences further ones while it is set.
    if (c.score < lowscore && !lowwarned) {
      lowwarned = true;
      std::string name;
      atom_class::get_atomname(c, name);
      wrnmsg("Score " + realf(c.score, 0, 1) + " of" + name + " (frequency term " +
             realf(c.freqscore, 0, 1) + ", peak terms " + realf(c.peakscore, 0, 1) + ").");
    }
  }
  score = normalised(data, total);
  calc_scoreperres(data);
}

// Scores a finished assignment without touching the running statistics, and fills scoreparts with
// the peak, frequency, assterm, degenloss, connect and multires parts, in this order.
void score_ass(assigndata& data, double& score) {
  clearpeaks(data, true);
  double total = 0.0, F = 0.0, D = 0.0, A = 0.0, L = 0.0, C = 0.0;
  for (int i = 1; i <= data.atoms.ncoh; ++i) {
    atom& c = data.atoms.cohs(i);
    if (!c.hasexppeaks) continue;
    // At 10 update_localscore no longer changes the running mean and variance, and score_all uses
    // fkeep.
    c.nrupdates = 10;
    scoreatom(data, i);
    total += c.score;
    F += c.freqscore;
    D += c.peakscore;
    A += c.assterm;
    L += c.degenloss;
    C += c.connect;
  }
  // A separate loop after the scoring, because score2 of a peak is complete only when all its
  // coherences have been scored. This part is reported but not added to total.
  double CP = 0.0;
  for (int e = 1; e <= data.exppeaks.nexp; ++e) {
    const exppeak& ep = data.exppeaks.exppeaks(e);
    if (ep.pflag && ep.multires) CP += ep.score2;
  }
  const double n = data.atoms.ncoh;
  const double part[6] = {D, F, A, L, C, CP};
  if (data.scoreparts.size() < 6) ralo(data.scoreparts, 6, 0);
  // The parts are divided by the number of coherences whatever the algo, whereas score goes
  // through normalised; the two can therefore have different divisors.
  for (int k = 0; k < 6; ++k) data.scoreparts(k + 1) = n != 0.0 ? part[k] / n : 0.0;
  score = normalised(data, total);
  calc_scoreperres(data);
}

// Rescores the coherences ids(1..n) and renews the residue sums once at the end; no total is
// formed.
void score_cohs(assigndata& data, const Array<int>& ids, int n) {
  for (int k = 1; k <= n; ++k) {
    atom& c = data.atoms.cohs(ids(k));
    if (!c.hasexppeaks) continue;
    c.nrupdates = 10;
    scoreatom(data, ids(k));
  }
  calc_scoreperres(data);
}

// Example: five assigned expected peaks, two of them on measured peaks that other expected peaks
// share, give nass 5 and ndegen 2. scoreatom forms the same counts, so a change here belongs there
// too.
void count_asspeaks(assigndata& data, int i) {
  index_termsfor(data, i);
  atom& c = data.atoms.cohs(i);
  c.nass = c.ndegen = 0;
  const int jend = data.termfirst(i + 1);
  for (int j = data.termfirst(i); j < jend; ++j) {
    const exppeak& ep = data.exppeaks.exppeaks(data.termpeak(j));
    if (ep.asspeak == 0) continue;
    ++c.nass;
    if (data.spectra.spectra(ep.specid).nassexp(ep.asspeak) > 1) ++c.ndegen;
  }
}

// Sums over the assigned expected peaks their probability, divided by the number of expected peaks
// on the same measured peak and multiplied by the group share. As the shares are normalised, a
// coherence with one dimension per peak reaches 1 when all its peaks are assigned, unshared and
// within their distance limits.
void update_localscore(assigndata& data, int i) {
  atom& c = data.atoms.cohs(i);
  c.localvalid = true;
  c.localscore = 0.0;
  if (c.freq != 999.0) {
    atom_class::start_peakit(c);
    int e = 0;
    for (atom_class::get_nextpeak(c, e); e != 0; atom_class::get_nextpeak(c, e)) {
      const exppeak& ep = data.exppeaks.exppeaks(e);
      if (ep.asspeak == 0) continue;
      const int k = ep.asspeak;
      const spec_class::spec& s = data.spectra.spectra(ep.specid);
      const double share = c.groupshare(s.specgroup);
      double v = ep.pexist;
      for (int d = 1; d <= s.ndim; ++d) {
        if (ep.cohs(d) != i) continue;
        v /= s.nassexp(k);
        const double q = s.upl(k);
        // A limit of 0 means no damping. Beyond a positive limit the term falls off as a Gaussian
        // of width 0.8: dist 5.8 against a limit of 5.0 gives z = 1 and the factor 0.61.
        if (q > 0.0 && q < ep.dist) {
          const double z = (ep.dist - q) / 0.8;
          v *= std::exp(-0.5 * z * z);
        }
        if (ep.ambig.allocated() && ep.ambig(d)) {
          // An ambiguous dimension shares its term among all ambiguous dimensions of the peak;
          // dimension d is itself one of them, so namb is not 0.
          int namb = 0;
          for (int d2 = 1; d2 <= ep.ambig.size(); ++d2) namb += ep.ambig(d2);
          c.localscore += v / namb * share;
        } else {
          c.localscore += v * share;
        }
      }
    }
  }
  if (c.nrupdates < 10) {
    ++c.nrupdates;
    // The counter is raised first, so f runs from 0.82 to 1.0, and the tenth update leaves the
    // mean as it is. Example: mean 0.5 and local score 1 give 0.82 * 0.5 + 0.18 = 0.59 at the
    // first update.
    const double f = 0.8 + 0.02 * c.nrupdates;
    c.scoremean = f * c.scoremean + (1.0 - f) * c.localscore;
    const double dl = c.scoremean - c.localscore;
    c.scorevar = f * c.scorevar + (1.0 - f) * dl * dl;
  }
}

// Records the window first..last and, per residue, the highest score in it in resstat1 and the
// lowest in resstat2. An empty window leaves the starting values, with the lowest above the
// highest.
void score_population(assigndata& data, int first, int last) {
  data.winlo = first;
  data.winhi = last;
  const double huge = std::numeric_limits<double>::max();
  const int nres = data.sequence.nres;
  if (data.resstat1.size() < nres) ralo(data.resstat1, nres, 0);
  if (data.resstat2.size() < nres) ralo(data.resstat2, nres, 0);
  for (int r = 1; r <= nres; ++r) {
    double lo = huge, hi = -huge;
    for (int p = first; p <= last; ++p) {
      const double v = data.popresscore(r, p);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    data.resstat2(r) = lo;
    data.resstat1(r) = hi;
  }
}

// Collects the coherences tied to i through its assigned peaks: its partners in the same expected
// peak, and all coherences of other expected peaks on the same measured peak. Entries are appended
// without a check for duplicates, and i itself can enter through the second group.
void make_clashlist(assigndata& data, int i, peaklist_class::peaklist& list) {
  atom& c = data.atoms.cohs(i);
  atom_class::start_peakit(c);
  int e = 0;
  for (atom_class::get_nextpeak(c, e); e != 0; atom_class::get_nextpeak(c, e)) {
    const exppeak& ep = data.exppeaks.exppeaks(e);
    if (ep.asspeak == 0) continue;
    const int k = ep.asspeak;
    for (int d = 1; d <= ep.ndim; ++d)
      if (ep.cohs(d) != i && ep.cohs(d) >= 1) peaklist_class::add_peak(list, ep.cohs(d));
    const spec_class::spec& s = data.spectra.spectra(ep.specid);
    if (s.nassexp(k) <= 1) continue;
    const peaklist_class::idview others = peaklist_class::get_list_pointer(s.assexp(k));
    for (int m = 1; m <= others.size(); ++m) {
      if (others(m) == e) continue;
      const exppeak& o = data.exppeaks.exppeaks(others(m));
      for (int d = 1; d <= o.ndim; ++d)
        if (o.cohs(d) >= 1) peaklist_class::add_peak(list, o.cohs(d));
    }
  }
}

void make_clashlistres(assigndata& data, int r, peaklist_class::peaklist& list) {
  // These starting values make the loop empty if get_atomsres leaves them unchanged. The numbers
  // it returns serve directly as coherence indices.
  int first = 0, last = -1;
  sequence_class::get_atomsres(data.sequence, r, first, last);
  for (int a = first; a <= last; ++a) {
    if (a < 1) continue;
    peaklist_class::add_peak(list, a);
    make_clashlist(data, a, list);
  }
  // Done once after all atoms, since neighbouring atoms of a residue often name the same
  // coherences.
  peaklist_class::remove_double(list);
}

// Rebuilds the residue sums from the stored coherence scores, so it has to follow the scoring.
// Coherences with a residue outside 1..nres are left out, and the averages are formed only after
// the sums are complete.
void calc_scoreperres(assigndata& data) {
  sequence_class::sequence& seq = data.sequence;
  if (seq.nres < 1) return;
  seq.score.fill(0.0);
  if (seq.resconn.allocated()) seq.resconn.fill(0.0);
  for (int i = 1; i <= data.atoms.ncoh; ++i) {
    const atom& c = data.atoms.cohs(i);
    if (c.res < 1 || c.res > seq.nres) continue;
    seq.score(c.res) += c.score;
    if (seq.resconn.allocated()) seq.resconn(c.res) += c.connect;
  }
  sequence_class::update_avgscore(seq);
  sequence_class::calc_score3res(seq);
}

}  // namespace korva::score_class

namespace korva::score_class {

// Rescores the listed coherences only, then totals over all of them from their stored scores, so
// the others must have been scored before. List entries out of range or without expected peaks are
// skipped. The residue sums are not renewed, and the sixth part, which score_ass takes from the
// peaks, is set to 0.
void score_cohlist(assigndata& data, const peaklist_class::peaklist& list, double& score) {
  for (int k = 1; k <= peaklist_class::get_size2(list); ++k) {
    const int i = peaklist_class::see_id(list, k);
    if (i < 1 || i > data.atoms.ncoh || !data.atoms.cohs(i).hasexppeaks) continue;
    data.atoms.cohs(i).nrupdates = 10;
    scoreatom(data, i);
  }
  double total = 0.0, part[5] = {};
  for (int i = 1; i <= data.atoms.ncoh; ++i) {
    const atom& c = data.atoms.cohs(i);
    if (!c.hasexppeaks) continue;
    total += c.score;
    part[0] += c.peakscore;
    part[1] += c.freqscore;
    part[2] += c.assterm;
    part[3] += c.degenloss;
    part[4] += c.connect;
  }
  const double n = data.atoms.ncoh;
  if (data.scoreparts.size() < 6) ralo(data.scoreparts, 6, 0);
  for (int k = 0; k < 5; ++k) data.scoreparts(k + 1) = n != 0.0 ? part[k] / n : 0.0;
  data.scoreparts(6) = 0.0;
  score = normalised(data, total);
}

// Renews the scores and peak counts of coherence i alone; the total, the parts and the residue
// sums stay as they were.
void update_cohscore(assigndata& data, int i) { scoreatom(data, i); }

}  // namespace korva::score_class
