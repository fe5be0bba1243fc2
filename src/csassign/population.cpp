// The population of solutions of the assignment problem: its set-up, the storing of an
// assignment into a slot, the rank-biased choice of parents and the best solution.
#include <cmath>

#include "csassign/asntools.h"
#include "csassign/assigndata.h"
#include "csassign/spec.h"

namespace korva::assigndata_class {

void init_populationdata(assigndata& data, int n) {
  n = std::max(n, 0);
  const int nres = data.sequence.nres, nexp = data.exppeaks.nexp;
  data.npop = n;
  ralo(data.popscore, n, 0);
  ralo2(data.popresscore, nres, n, 0, 0);
  ralo2(data.popexpscore, nexp, n, 0, 0);
  ralo(data.expstat1, nexp, 0);
  ralo(data.expstat2, nexp, 0);
  ralo(data.resstat1, nres, 0);
  ralo(data.resstat2, nres, 0);
  // Every table starts at 0: until the population is scored, the evolutionary choice reads
  // equal residue statistics, which weigh every parent alike.
  for (Array<double>* a : {&data.popscore, &data.expstat1, &data.expstat2, &data.resstat1,
                           &data.resstat2})
    a->fill(0.0);
  data.popresscore.fill(0.0);
  data.popexpscore.fill(0.0);
  allexppeaks_class::init_populationep(data.exppeaks, n);
  allatoms_class::init_populationc(data.atoms, n);
}

void save_assignment(assigndata& data, int k, double& score, double& avg) {
  data.popscore(k) = data.score;
  allatoms_class::save_allcohsass(data.atoms, k);
  allexppeaks_class::save_allexppeaksass(data.exppeaks, k);
  double sum = 0.0;
  for (int i = 1; i <= data.npop; ++i) sum += data.popscore(i);
  data.popmean = data.npop > 0 ? sum / data.npop : 0.0;
  const sequence_class::sequence& seq = data.sequence;
  if (seq.score3.allocated())
    for (int r = 1; r <= seq.nres; ++r) data.popresscore(r, k) = seq.score3(r);
  const Array<atom_class::atom>& cohs = data.atoms.cohs;
  for (int e = 1; e <= data.exppeaks.nexp; ++e) {
    const exppeak_class::exppeak& p = data.exppeaks.exppeaks(e);
    double s = 0.0;
    if (p.active)
      for (int d = 1; d <= p.ndim; ++d)
        if (p.cohs(d) != 0) s += cohs(p.cohs(d)).score;
    data.popexpscore(e, k) = s;
  }
  score = data.popscore(k);
  avg = data.popmean;
}

void select_activeass(assigndata& data, int nsel, int first, int last, double p,
                      double (*uniform)()) {
  data.parents.release();
  const int n = last - first + 1;
  if (n < 1 || nsel < 1) return;
  Array<int> idx{"idx"};
  ialo(idx, n, 0);
  for (int i = 1; i <= n; ++i) idx(i) = i;
  // Ascending by score: position n holds the best slot.
  spec_class::quicksort2(&data.popscore(first), idx.data(), 1, n);
  ialo(data.parents, nsel, 0);
  for (int i = 1; i <= nsel; ++i) {
    const double r = uniform ? uniform() : math_class::uniform64();
    int s = r > 0.0 ? static_cast<int>(std::floor(n * std::pow(r, p))) + 1 : 1;
    s = std::min(std::max(s, 1), n);
    s = n + 1 - s;
    data.parents(i) = first - 1 + idx(s);
  }
}

void save_best(assigndata& data) {
  data.best.release();
  const int n = data.exppeaks.nexp;
  ialo2(data.best, n, 2, 0, 0);
  for (int e = 1; e <= n; ++e) {
    data.best(e, 1) = e;
    data.best(e, 2) = data.exppeaks.exppeaks(e).asspeak;
  }
}

}  // namespace korva::assigndata_class
