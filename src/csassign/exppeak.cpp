#include "csassign/exppeak.h"

#include "base/msg.h"

namespace korva::exppeak_class {
void init_exppeak(exppeak& e, int id, int specid, double p, int ndim, int givenpeak,
                  Array<atom_class::atom>* cohs) { notavl("the chemical-shift assignment problem"); }
void init_equivs(exppeak& e, int n) { notavl("the chemical-shift assignment problem"); }
void add_cohtopeak(exppeak& e, int c, int d) { notavl("the chemical-shift assignment problem"); }
void set_cohpointer(exppeak& e, Array<atom_class::atom>* cohs) { notavl("the chemical-shift assignment problem"); }
void set_bbdistance(exppeak& e, const Array<int>& classes) { notavl("the chemical-shift assignment problem"); }
void set_connectres(exppeak& e, const Array<atom_class::atom>& cohs) { notavl("the chemical-shift assignment problem"); }
void get_exppeakname(const exppeak& e, const Array<atom_class::atom>& cohs, std::string& text,
                     int len) { notavl("the chemical-shift assignment problem"); }
void cohs_match(const exppeak& e, const Array<atom_class::atom>& cohs, int& n) { notavl("the chemical-shift assignment problem"); }
void cohs_match2(const exppeak& e, int& n) { notavl("the chemical-shift assignment problem"); }
bool twin_peaks(const exppeak& e, const exppeak& other) { notavl("the chemical-shift assignment problem"); return false; }
void save_exppeakass(exppeak& e, int k) { notavl("the chemical-shift assignment problem"); }
void add_equiv(exppeak& e, exppeak& other) { notavl("the chemical-shift assignment problem"); }
void print_peak(const exppeak& e, const Array<atom_class::atom>& cohs,
                const Array<std::string>& resnames, bool noend) { notavl("the chemical-shift assignment problem"); }
void del_exppeak(exppeak& e) { notavl("the chemical-shift assignment problem"); }
}  // namespace korva::exppeak_class

namespace korva::allexppeaks_class {
void init_allexppeaks(allexppeaks& all, int n, int nspec) { notavl("the chemical-shift assignment problem"); }
void build_exppeaks(allexppeaks& all, allatoms_class::allatoms& atoms, bool freqonly,
                    bool& status, const allspectra_class::allspectra* spectra) { notavl("the chemical-shift assignment problem"); }
void make_equivpeaks(allexppeaks& all, const allatoms_class::allatoms& atoms) { notavl("the chemical-shift assignment problem"); }
void get_specpos(const allexppeaks& all, int s, int& first, int& last) { notavl("the chemical-shift assignment problem"); }
void get_nrspecpeaks(const allexppeaks& all, int s, int& n) { notavl("the chemical-shift assignment problem"); }
exppeak_class::exppeak& get_peak(allexppeaks& all, int i) { notavl("the chemical-shift assignment problem"); return all.exppeaks(i); }
void start_iteration(allexppeaks& all) { notavl("the chemical-shift assignment problem"); }
exppeak_class::exppeak* get_next(allexppeaks& all, int* pos) { notavl("the chemical-shift assignment problem"); return nullptr; }
void count_probs(allexppeaks& all, double& total, Array<double>& sums) { notavl("the chemical-shift assignment problem"); }
void set_allconnectres(allexppeaks& all, const Array<atom_class::atom>& cohs) { notavl("the chemical-shift assignment problem"); }
void get_nrdegen(const allexppeaks& all, const peaklist_class::peaklist& cands, int r, int& n) { notavl("the chemical-shift assignment problem"); }
void save_allexppeaksass(allexppeaks& all, int k) { notavl("the chemical-shift assignment problem"); }
void del_allexppeaks(allexppeaks& all) { notavl("the chemical-shift assignment problem"); }
void init_populationep(allexppeaks& all, int npop) { notavl("the chemical-shift assignment problem"); }
void calc_avgcohmutinf(allexppeaks& all, const Array<atom_class::atom>& cohs, Array<double>& v) { notavl("the chemical-shift assignment problem"); }
void reset_solinpop(allexppeaks& all) { notavl("the chemical-shift assignment problem"); }
void eval_solinpop(allexppeaks& all) { notavl("the chemical-shift assignment problem"); }
void count_solinpopperres(allexppeaks& all, Array<int>& counts) { notavl("the chemical-shift assignment problem"); }
void check_peakassspec(allexppeaks& all, Array2<int>& table) { notavl("the chemical-shift assignment problem"); }
void get_intersectionprojection(allexppeaks& all, const Array<int>& specs,
                                const Array2<int>& dims, int c, Array2<int>& r) { notavl("the chemical-shift assignment problem"); }
}  // namespace korva::allexppeaks_class

