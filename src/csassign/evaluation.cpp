// The evaluation of a chemical-shift assignment against the reference shifts, the
// probability-class check, the peak deviations and the consensus frequencies.
#include "csassign/evaluation.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/asntools.h"
#include "base/msg.h"
#include "base/text.h"

namespace korva::eval_class {

using atom_class::atom;
using exppeak_class::exppeak;

namespace {

// a / b x 100 in single precision; 0 when b is 0.
double pct(int a, int b) {
  if (b == 0) return 0.0;
  // The division runs in float and is widened only afterwards, so the result carries
  // single-precision rounding; 1 of 3 gives about 33.3333, not the double value.
  return static_cast<double>(static_cast<float>(a) / static_cast<float>(b) * 100.0f);
}

// The coherence of dimension d of e, nullptr for a dimension left without one.
atom* cohof(assigndata_class::assigndata& data, const exppeak& e, int d) {
  // A dimension without a coherence holds 0, and the range test keeps that 0 from being used as an
  // index.
  const int c = e.cohs(d);
  return c >= 1 && c <= data.atoms.ncoh ? &data.atoms.cohs(c) : nullptr;
}

// Whether every coherence of placed peak e matches its reference.
bool peakcorrect(assigndata_class::assigndata& data, const exppeak& e) {
  // cohs_match skips dimensions without a coherence, so a peak with such a gap can't reach ndim
  // and counts as not correct.
  int m = 0;
  exppeak_class::cohs_match(e, data.atoms.cohs, m);
  return m == e.ndim;
}

}  // namespace

// The share is taken over all expected peaks, placed or not: with 200 peaks, 150 placed and 120 of
// them matching, pctmatch is 60. The refmatch classes are only raised here, so the caller has to
// reset them first.
void check_peakerror(assigndata_class::assigndata& data) {
  allexppeaks_class::allexppeaks& all = data.exppeaks;
  int good = 0, total = 0;
  for (int i = 1; i <= all.nexp; ++i) {
    exppeak& e = all.exppeaks(i);
    ++total;
    if (e.state != 1) continue;
    if (peakcorrect(data, e)) {
      ++good;
      continue;
    }
    if (e.specid < 1 || e.specid > data.spectra.nspec) continue;
    const spec_class::spec& s = data.spectra.spectra(e.specid);
    if (e.asspeak < 1 || !s.refexp.allocated() || e.asspeak > s.refexp.ubound()) continue;
    // refexp leads from the measured peak to the expected peak that owns it in the reference.
    // Without an owner there is nothing to compare with, and the classes stay as they are.
    const int e2 = s.refexp(e.asspeak);
    if (e2 == 0) continue;
    const exppeak& o = all.exppeaks(e2);
    const sequence_class::sequence& seq = data.sequence;
    int kind = 1;
    // The same residue is tested first because it also implies the same type. The type test needs
    // both residue numbers within 1..nres, since they index resname.
    if (e.firstres == o.firstres)
      kind = 4;
    else if (e.firstres >= 1 && o.firstres >= 1 && e.firstres <= seq.nres &&
             o.firstres <= seq.nres && seq.resname(e.firstres) == seq.resname(o.firstres))
      kind = 3;
    // A coherence can lie in several wrong peaks; keeping the maximum makes its class independent
    // of the order of the peaks.
    for (int d = 1; d <= e.ndim; ++d)
      if (atom* c = cohof(data, e, d); c && c->refmatch < kind) c->refmatch = kind;
  }
  all.pctmatch = pct(good, total);
}

void eval_assignment(assigndata_class::assigndata& data, const Array<bool>* selection,
                     bool consol, bool display, std::string_view label) {
  allatoms_class::allatoms& all = data.atoms;
  Array<bool> mask{"mask"};
  lalo(mask, std::max(all.ncoh, 1), 0);
  mask.fill(true);
  if (data.refgiven) {
    // The reset has to come before check_peakerror, which only raises classes; without it a class
    // of the previous evaluation would survive.
    for (int k = 1; k <= all.ncoh; ++k) all.cohs(k).refmatch = 0;
    check_peakerror(data);
    allatoms_class::check_matchassref(all);
    // The selection runs over atoms but the summary over coherences, so it is translated first,
    // and select_consol then works on the translated mask.
    if (selection) allatoms_class::translate_selection(all, *selection, mask);
    if (consol) allatoms_class::select_consol(all, mask);
    eval_assatoms(data, mask, label);
  }
  if ((data.refgiven || data.refasshifts) && display) display_ass(data);
}

// Reads the refmatch classes that eval_assignment has just set: -1 counts as T, 0 and above as F,
// 4 also as INNERRES, and -2 as ADDFREQ. Called alone, it would report the classes of an earlier
// evaluation.
void eval_assatoms(assigndata_class::assigndata& data, const Array<bool>& mask,
                   std::string_view label) {
  using namespace output_class;
  allatoms_class::allatoms& all = data.atoms;
  const bool ref = data.refgiven, useref = data.refasshifts;
  // A coherence beyond the end of the mask counts as not selected.
  auto sel = [&](int k) { return k <= mask.ubound() && mask(k); };
  auto count = [&](auto pred) {
    int n = 0;
    for (int k = 1; k <= all.ncoh; ++k)
      if (sel(k) && pred(all.cohs(k))) ++n;
    return n;
  };
  auto hasfreq = [](const atom& c) { return c.state == 1 || c.assfreq.isset; };
  print_outputint(3);
  const std::string lab(rtrim(label.substr(0, std::min<std::size_t>(label.size(), 10))));
  add_str2out1((lab.empty() ? std::string("ALL") : lab) + ":");
  // nevalatom is added whatever the mask selects, and it enters the denominator of pcorrect: 90
  // selected coherences with a reference, nevalatom 10 and 72 correct ones give 72 percent.
  const int nref = count([](const atom& c) { return c.reffreq.isset; }) + data.nevalatom;
  if (ref) {
    add_str2out1("REF");
    add_int2out1(nref);
    // The marks are set for every coherence, selected or not, so none keeps a mark of the last
    // evaluation; T and M replace them below for selected ones only.
    for (int k = 1; k <= all.ncoh; ++k)
      all.cohs(k).evalmark = all.cohs(k).reffreq.isset ? 'F' : 'N';
    if (data.nevalatom > 0) {
      add_str2out1("NOTEXP");
      add_int2out1(data.nevalatom);
    }
  }
  if (!useref) {
    add_str2out1("[FREQ");
    add_int2out1(count([&](const atom& c) { return c.reffreq.isset && hasfreq(c); }));
  }
  const int nasn = count([](const atom& c) { return c.reffreq.isset && c.state == 1; });
  if (nasn > 0) {
    add_str2out1("[ASN");
    add_int2out1(nasn);
  } else {
    // The bracket is opened even without assigned coherences, because the closing one below is
    // written in either case.
    add_str2out1("[");
  }
  if (ref && !useref) {
    int nt = 0;
    for (int k = 1; k <= all.ncoh; ++k) {
      if (!sel(k) || all.cohs(k).refmatch != -1) continue;
      all.cohs(k).evalmark = 'T';
      ++nt;
    }
    data.nrcorrect = nt;
    data.pcorrect = pct(nt, std::max(1, nref));
    add_str2out1("T");
    add_int2out1(nt);
    add_str2out1space("(" + realfield(data.pcorrect, 1) + "%%)", 0);
    add_str2out1("F");
    add_int2out1(count([&](const atom& c) { return hasfreq(c) && c.refmatch >= 0; }));
    int ni = 0;
    for (int k = 1; k <= all.ncoh; ++k) {
      atom& c = all.cohs(k);
      if (!sel(k) || !hasfreq(c) || c.refmatch != 4) continue;
      c.evalmark = 'M';
      ++ni;
    }
    add_str2out1("[INNERRES");
    add_int2out1(ni);
    add_str2out1space("]", 0);
  }
  add_str2out1space("]", 0);
  if (!useref) add_str2out1space("]", 0);
  if (ref && !useref) {
    add_str2out1("ADDFREQ");
    add_int2out1(count([&](const atom& c) { return hasfreq(c) && c.refmatch == -2; }));
    add_str2out1("[ASN");
    add_int2out1(count([](const atom& c) { return c.state == 1 && c.refmatch == -2; }));
    add_str2out1space("]", 0);
  }
  print_outputint(3);
}

int pexistclass(double pexist) {
  // 0.37 gives 3.7 and so class 3. The lower clamp puts everything below 0.2 into class 1, and the
  // upper one keeps larger values inside the histogram.
  return std::clamp(static_cast<int>(pexist * 10.0), 1, 10);
}

void test_newpexist(assigndata_class::assigndata& data) {
  allexppeaks_class::allexppeaks& all = data.exppeaks;
  // Row 0 counts the peaks without refpeak, row 1 the placed peaks with a mismatch and row 2 the
  // placed peaks that match; column 0 stays unused because the classes start at 1.
  int hist[3][11] = {};
  const int nres = data.sequence.nres;
  Array<int> cnt{"cnt"};
  Array<double> sum{"sum"};
  ialo(cnt, std::max(nres, 1), 0);
  ralo(sum, std::max(nres, 1), 0);
  cnt.fill(0);
  sum.fill(0.0);
  for (int i = 1; i <= all.nexp; ++i) {
    exppeak& e = all.exppeaks(i);
    const int k = pexistclass(e.pexist);
    if (!e.refpeak) ++hist[0][k];
    if (e.state == 1) ++hist[peakcorrect(data, e) ? 2 : 1][k];
    if (k == 1) {
      // Leaves the best achievable score; a placed peak stays where it is until the next
      // run unplaces every peak, and a peak excluded by freqonly stays excluded.
      e.pflag = false;
      if (e.state == 3) e.state = 2;
    }
    if (e.firstres >= 1 && e.firstres <= nres) {
      cnt(e.firstres) += 1;
      sum(e.firstres) += e.pexist;
    }
  }
  for (int k = 1; k <= 10; ++k)
    putlin(11, intstr(k) + " " + intstr(hist[0][k]) + " " + intstr(hist[1][k]) + " " +
                   intstr(hist[2][k]));
  // This is the mean pexist per residue; the divisor of at least 1 gives 0 for a residue without
  // peaks.
  for (int r = 1; r <= nres; ++r)
    putlin(11, intstr(r) + " " + numstr(sum(r) / std::max(1, cnt(r)), 7));
}

void calc_specdeviation(assigndata_class::assigndata& data) {
  using namespace output_class;
  if (!data.refasshifts) return;
  print_outputmes("", 1);
  print_outputmes("PEAKDEVIATION", 1);
  const int ns = data.spectra.nspec;
  Array<double> q{"q"};
  Array<int> n{"n"};
  ralo(q, std::max(ns, 1), 0);
  ialo(n, std::max(ns, 1), 0);
  q.fill(0.0);
  n.fill(0);
  allexppeaks_class::allexppeaks& all = data.exppeaks;
  for (int i = 1; i <= all.nexp; ++i) {
    const exppeak& e = all.exppeaks(i);
    if (e.asspeak == 0 || e.specid < 1 || e.specid > ns) continue;
    const spec_class::spec& s = data.spectra.spectra(e.specid);
    // n counts peaks, not dimensions, while q sums over the dimensions: one two-dimensional peak
    // that is off by half a tolerance in both gives sqrt(0.25 + 0.25), about 0.71.
    n(e.specid) += 1;
    for (int d = 1; d <= e.ndim; ++d)
      if (const atom* c = cohof(data, e, d)) {
        const double x = (c->assfreq.val - s.freq(d, e.asspeak)) / s.tol(d);
        q(e.specid) += x * x;
      }
  }
  double qs = 0.0;
  int nsum = 0;
  for (int s = 1; s <= ns; ++s) {
    qs += q(s);
    nsum += n(s);
  }
  // A list without assigned peaks has no deviation: 0 is shown.
  auto rms = [](double x, int m) { return m > 0 ? std::sqrt(x / m) : 0.0; };
  add_str2out1("All lists");
  add_real2out1(rms(qs, nsum));
  for (int s = 1; s <= ns; ++s) {
    add_str2out1(data.spectra.spectra(s).name);
    add_real2out1(rms(q(s), n(s)));
    print_outputint(3);
  }
  int cnt[5] = {}, natoms[5] = {}, nmulti[5] = {};
  double esum[5] = {};
  allatoms_class::allatoms& atoms = data.atoms;
  for (int k = 1; k <= atoms.ncoh; ++k) {
    atom& c = atoms.cohs(k);
    c.devsum = 0.0;
    // Element kinds outside 1..4 are gathered in slot 0, which the report below leaves out.
    const int ek = c.elemkind >= 1 && c.elemkind <= 4 ? c.elemkind : 0;
    ++natoms[ek];
    // With a single frequency there is no spread to measure, so such a coherence keeps devsum 0
    // and adds nothing to cnt.
    if (c.nrfreq > 1) {
      ++nmulti[ek];
      atom_class::forpeaks(c, [&](int id) {
        const exppeak& e = all.exppeaks(id);
        if (e.asspeak == 0 || !e.pflag) return;
        const spec_class::spec& s = data.spectra.spectra(e.specid);
        // Every dimension that holds the coherence counts, so a diagonal peak contributes twice.
        // Unlike the sums per list, these deviations aren't divided by the tolerance.
        for (int d = 1; d <= e.ndim; ++d) {
          if (e.cohs(d) != k) continue;
          ++cnt[ek];
          const double x = c.freq - s.freq(d, e.asspeak);
          c.devsum += x * x;
        }
      });
    }
    esum[ek] += c.devsum;
  }
  for (int ek = 1; ek <= 4; ++ek) {
    if (natoms[ek] == 0) continue;
    add_str2out1(std::string(1, parameter_class::element_letter(ek)));
    add_real2out1(rms(esum[ek], cnt[ek]));
    add_int2out1(nmulti[ek]);
    print_outputint(2);
  }
}

void count_goodexppeaks(assigndata_class::assigndata& data, Array2<int>& digits) {
  const int nres = data.sequence.nres;
  Array2<int> t{"t"};
  ialo2(t, std::max(nres, 1), 2, 0, 0);
  ialo2(digits, std::max(nres, 1), 2, 0, 0);
  t.fill(0);
  digits.fill(0);
  allexppeaks_class::allexppeaks& all = data.exppeaks;
  for (int i = 1; i <= all.nexp; ++i) {
    const exppeak& e = all.exppeaks(i);
    if (e.firstres < 1 || e.firstres > nres) continue;
    // Peaks with a backbone distance of 0 go to column 1 and all others to column 2.
    const int c = e.bbdist == 0 ? 1 : 2;
    t(e.firstres, c) += 1;
    if (e.state != 1 || e.asspeak == 0) continue;
    const spec_class::spec& s = data.spectra.spectra(e.specid);
    // nassexp is the number of expected peaks on the measured peak; 1 means that this peak is
    // alone there.
    if (s.nassexp(e.asspeak) == 1) digits(e.firstres, c) += 1;
  }
  // Up to here digits holds plain counts; they are turned into classes in place, and a residue
  // without peaks gets 0.
  for (int r = 1; r <= nres; ++r)
    for (int c = 1; c <= 2; ++c) digits(r, c) = shareclass(digits(r, c), t(r, c));
}

int shareclass(int u, int t) {
  // The share is rounded to tenths and capped: 7 of 9 gives 7.78 and so 8, while 20 of 20 gives 10
  // and is shown as 9. The divisor of at least 1 covers t = 0.
  const float q = static_cast<float>(u) / static_cast<float>(std::max(t, 1));
  return std::min(9, static_cast<int>(q * 10.0f + 0.5f));
}

void cluster_freqass(assigndata_class::assigndata& data, int stage) {
  const int n = data.npop / 2;
  const int lo = data.winlo, hi = data.winhi;
  Array<int> num{"num"};
  ialo(num, std::max(hi - lo + 1, 1), 0);
  for (int k = 1; k <= data.atoms.ncoh; ++k) {
    atom& c = data.atoms.cohs(k);
    // A coherence whose population doesn't cover the window keeps its nclust and fixweight.
    if (!c.popfreq.allocated() || lo < 1 || hi > c.popfreq.ubound() || hi < lo) continue;
    const int m = hi - lo + 1;
    for (int i = 1; i <= m; ++i) {
      num(i) = i;
      // An entry takes the number of the first earlier entry within 1.5 tolerances, so clusters
      // can chain: with tol 0.02, the values 8.10, 8.12 and 8.14 all get number 1, although the
      // outer two are 0.04 apart.
      for (int j = 1; j < i; ++j)
        if (std::abs(c.popfreq(lo + i - 1) - c.popfreq(lo + j - 1)) <= 1.5 * c.tol) {
          num(i) = num(j);
          break;
        }
    }
    int nclust = 0;
    // Distinct numbers are counted only among the first npop/2 entries of the window; each number
    // is counted at its first appearance.
    for (int i = 1; i <= std::min(n, m); ++i) {
      bool seen = false;
      for (int j = 1; j < i && !seen; ++j) seen = num(j) == num(i);
      if (!seen) ++nclust;
    }
    c.nclust = nclust;
    // One disagreement clears the weight, and a weight is given only when it is 0. A coherence
    // that agrees from stage 2 on therefore keeps 0.7, while one that splits later and agrees
    // again at stage 8 gets 0.2.
    if (nclust != 1) {
      c.fixweight = 0.0;
    } else if (c.fixweight == 0.0) {
      // The weights are float values widened to double, so 0.7f is slightly below 0.7 and a
      // comparison with the double constant 0.7 would miss it.
      if (stage == 2) c.fixweight = static_cast<double>(0.7f);
      if (stage == 8) c.fixweight = static_cast<double>(0.2f);
      if (stage == 10) c.fixweight = static_cast<double>(0.1f);
    }
  }
}

// Merges the closest pair of clusters again and again, a cluster's position being its mean. With
// tol 0.03, the values 8.10, 8.115 and 8.135 first join the lower two at 8.1075; the third is
// 0.0275 from that mean, but the span of 0.035 refuses it, and 8.1075 is returned.
double popcluster(const double* f, int n, double tol) {
  if (n < 1) return 999.0;
  auto none = [](double x) { return x == 999.0; };
  std::vector<double> sum(n + 1), mn(n + 1), mx(n + 1), dist((n + 1) * (n + 1), 999.0);
  std::vector<int> cnt(n + 1, 1);
  std::vector<bool> alive(n + 1, true);
  // Each distance is stored once under the ordered pair, so dd(a, b) and dd(b, a) are the same
  // cell; 999.0 marks a pair that can't merge.
  auto dd = [&](int a, int b) -> double& { return dist[std::min(a, b) * (n + 1) + std::max(a, b)]; };
  for (int i = 1; i <= n; ++i) {
    sum[i] = mn[i] = mx[i] = f[i - 1];
    for (int j = i + 1; j <= n; ++j)
      if (!none(f[i - 1]) && !none(f[j - 1])) dd(i, j) = std::abs(f[i - 1] - f[j - 1]);
  }
  for (;;) {
    double best = 999.0;
    int a = 0, b = 0;
    for (int j = 2; j <= n; ++j)
      for (int i = 1; i < j; ++i)
        if (dd(i, j) < best) {
          best = dd(i, j);
          a = i;
          b = j;
        }
    if (a == 0 || best >= 999.0 || best > tol) break;
    // The pair is retired before the span test. Otherwise a refused pair would stay the closest
    // one and the loop would never end.
    dd(a, b) = 999.0;
    if (std::max(mx[a], mx[b]) - std::min(mn[a], mn[b]) > tol) continue;
    sum[a] += sum[b];
    cnt[a] += cnt[b];
    mn[a] = std::min(mn[a], mn[b]);
    mx[a] = std::max(mx[a], mx[b]);
    alive[b] = false;
    for (int c = 1; c <= n; ++c)
      if (c != b) dd(b, c) = 999.0;
    // Only distances still open are recomputed from the new mean; a refused pair stays closed,
    // which is right because the span of a growing cluster can't shrink.
    for (int c = 1; c <= n; ++c)
      if (c != a && alive[c] && dd(a, c) != 999.0)
        dd(a, c) = std::abs(sum[a] / cnt[a] - sum[c] / cnt[c]);
  }
  int top = 0;
  // Equal sizes go to the lowest index, so when nothing merges the first entry is returned.
  for (int i = 1; i <= n; ++i)
    if (alive[i] && (top == 0 || cnt[i] > cnt[top])) top = i;
  return sum[top] / cnt[top];
}

void cluster_popfreq(assigndata_class::assigndata& data) {
  const int n = data.npop / 2;
  const int lo = data.winlo;
  allatoms_class::allatoms& all = data.atoms;
  Array<double> result{"result"};
  ralo(result, std::max(all.ncoh, 1), 0);
  for (int k = 1; k <= all.ncoh; ++k) {
    const atom& c = all.cohs(k);
    result(k) = c.freq;
    // A coherence without a usable window keeps its present freq, which was copied into result
    // above.
    if (!c.popfreq.allocated() || lo < 1 || n < 1 || lo + n - 1 > c.popfreq.ubound()) continue;
    result(k) = popcluster(&c.popfreq(lo), n, c.tol);
  }
  for (int k = 1; k <= all.ncoh; ++k) all.cohs(k).freq = result(k);
}

}  // namespace korva::eval_class
