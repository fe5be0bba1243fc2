#include "csassign/assigndata.h"

#include "base/msg.h"

namespace korva::assigndata_class {
void init_assigndata(assigndata& data, const Array<double>& acc, int algo, double sw, double swf,
                     double swp) { notavl("the chemical-shift assignment problem"); }
void make_coh(assigndata& data) { notavl("the chemical-shift assignment problem"); }
void set_sequenceatoms(assigndata& data) { notavl("the chemical-shift assignment problem"); }
void load_exppeaks(assigndata& data, double threshold, bool freqonly, bool& ok) { notavl("the chemical-shift assignment problem"); }
void calc_degfactor(assigndata& data) { notavl("the chemical-shift assignment problem"); }
void count_reffreqs(assigndata& data) { notavl("the chemical-shift assignment problem"); }
void set_cohneighbours(assigndata& data) { notavl("the chemical-shift assignment problem"); }
void del_assigndata(assigndata& data) { notavl("the chemical-shift assignment problem"); }
int build(assigndata& data, const buildopts& opts) { notavl("the chemical-shift assignment problem"); return 0; }
void init_populationdata(assigndata& data, int n) { notavl("the chemical-shift assignment problem"); }
void save_assignment(assigndata& data, int k, double& score, double& avg) { notavl("the chemical-shift assignment problem"); }
void select_activeass(assigndata& data, int nsel, int first, int last, double p,
                      double (*uniform)()) { notavl("the chemical-shift assignment problem"); }
void save_best(assigndata& data) { notavl("the chemical-shift assignment problem"); }
void reset_korvashift() { notavl("the chemical-shift assignment problem"); }
void set_ipa(assigndata& data) { notavl("the chemical-shift assignment problem"); }
}  // namespace korva::assigndata_class

namespace korva::allatoms_class {
void copy_shiftstoppm(allatoms& atoms) { notavl("the chemical-shift assignment problem"); }
}  // namespace korva::allatoms_class

