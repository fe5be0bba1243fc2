// The search record of the chemical-shift assignment: construction, the unplacing of an
// expected peak and of all of them, the retry pick of a rejected one, and the run.
#include "csassign/assign.h"

#include "base/msg.h"

namespace korva::assign_class {

void init_assign(assign&, assigndata_class::assigndata&) { notavl("The assignment search"); }
void init_assignevol(assign&, assigndata_class::assigndata&, double) {
  notavl("The assignment search");
}
void del_assign(assign&) {}
void reset_peakass(assign&, int) {}
void reset_allpeakass(assign&) {}
int get_rejexppeak(assign&) { return 0; }
void select(const double*, int, double*, int& k) { k = 0; }
void select(const Array<double>&, int& k) { k = 0; }
void sel_peak(assign&, spec_class::spec&, const Array<bool>&, int& peak) { peak = 0; }
void get_peak(assign&, int, int& peak) { peak = 0; }
void get_evolpeak(assign&, int, int& peak) { peak = 0; }
double calc_selprobres(const assign&, int, int) { return 0.0; }
void sel_evolpeak(assign&, spec_class::spec&, int, const Array<bool>&, const Array<bool>&,
                  int& peak) {
  peak = 0;
}
void sel_equivpeak(assign&, spec_class::spec&, int, const Array<bool>&, int& peak) { peak = 0; }
void assign_peak(assign&, int, int, const Array<bool>*) {}
void improve_assign(assign&) {}
int switch_coh(assign&, int, Array<bool>&) { return 0; }
void get_evolbadpeak(assign&, int, int& peak) { peak = 0; }
void get_badpeak(assign&, int, int& peak) { peak = 0; }
int get_degexppeak(assign&) { return 0; }
void check_coh(assign&, int, int, Array<bool>&) {}
void reset_peaks(assign&, int, const Array<bool>&) {}
void run(assign&, int) { notavl("The assignment search"); }
void init_peaklists(assign&) {}
void init_evolass(assign&) {}
void complete_assign(assign&) {}
void requeue_rejected(assign&) {}

}  // namespace korva::assign_class
