// The expected peaks of the chemical-shift assignment: one record per peak that the spectrum
// types predict for a measured spectrum, one coherence per dimension (exppeak_class), and
// their container with the per-spectrum ranges, the equivalence groups, the accessors and
// the statistics over the population of solutions (allexppeaks_class).
#pragma once

#include <memory>
#include <string>

#include "base/array.h"
#include "base/idlist.h"
#include "csassign/coherence.h"
#include "csassign/cohset.h"

namespace korva::allspectra_class {
struct allspectra;
}

namespace korva::exppeak_class {

// One expected peak. States: 1 placed, 2 waiting, 3 rejected, 4 excluded by freqonly.
struct exppeak {
  int id = 0;      // its number in the container
  int ndim = 0;
  int specid = 0;  // its expected-peak list, the slot of its spectrum
  double pexist = 0.0;   // given probability times pobs of the coherence of each dimension
  double pexist0 = 0.0;  // the given probability
  bool active = false;
  int asspeak = 0;  // measured peak of its spectrum; 0 none
  int asspos = 0;   // its position in that peak's assexp; 0 none
  // The measured peak of its spectrum it is fixed on (the peak number within the spectrum,
  // translated from the central row); 0 none.
  int givenpeak = 0;
  Array<int> cohs{"cohs"};        // (d): coherence
  Array<bool> diagdim{"diagdim"};  // (d): the coherence occurs in another dimension too
  // The group's equivalence list, shared by all members: (1) the next free slot, then the
  // members from the head on; absent for an ungrouped peak. The head owns it.
  std::shared_ptr<Array<int>> equivs;
  bool equivowner = false;
  int equivhead = 0;   // number of the group's head; the peak itself when not grouped
  int maxequivs = 0;   // capacity of a list this peak creates (the peaks of its spectrum)
  peaklist_class::peaklist grpcand, grpcount;
  Array<int> popass{"popass"};         // (slot): asspeak in that solution
  Array<double> popscore{"popscore"};  // (slot): score in that solution
  double score = 0.0, score2 = 0.0;
  Array<double> dimscore{"dimscore"};  // (d)
  int state = 2;
  bool correct = false, wascorrect = false;
  double pnew = 1.0;
  int bbdist = 0;
  bool multires = false;
  int resspan = 1;
  int firstres = 0;
  Array<atom_class::atom>* cohptr = nullptr;  // the coherence array; owns nothing
  bool optional = false;

  // Read by the scoring and the evaluation of the assigncs command.
  bool pflag = true;             // counts in the best achievable score
  double dist = 0.0;             // expected distance value; 0 none
  Array<bool> ambig{"ambig"};    // (d): an ambiguous dimension; absent: none is
  bool reffull = false;          // every coherence has a reference shift
  bool refpeak = false;          // a measured peak lies at the reference shifts
};

void init_exppeak(exppeak& e, int id, int specid, double p, int ndim, int givenpeak,
                  Array<atom_class::atom>* cohs);
void init_equivs(exppeak& e, int n);
// cohs(d) := c; diagdim true in d and in every earlier dimension holding c.
void add_cohtopeak(exppeak& e, int c, int d);
void set_cohpointer(exppeak& e, Array<atom_class::atom>* cohs);
void set_bbdistance(exppeak& e, const Array<int>& classes);  // the smallest int for none
void set_connectres(exppeak& e, const Array<atom_class::atom>& cohs);
// " HA(ALA 12)  N(ALA 12)": a piece of at most 16 characters per dimension, each followed
// by a blank, cut at len characters (without trailing blanks).
void get_exppeakname(const exppeak& e, const Array<atom_class::atom>& cohs, std::string& text,
                     int len);
void cohs_match(const exppeak& e, const Array<atom_class::atom>& cohs, int& n);
void cohs_match2(const exppeak& e, int& n);
bool twin_peaks(const exppeak& e, const exppeak& other);
void save_exppeakass(exppeak& e, int k);
// other joins e's group; "problem with equivalent peaks" when other is grouped and e is not.
void add_equiv(exppeak& e, exppeak& other);
// The peak as "HA (ALA  12) ..." (resnames by residue type): appended to line, which the
// caller goes on with, or without line printed as a line of its own.
void print_peak(const exppeak& e, const Array<atom_class::atom>& cohs,
                const Array<std::string>& resnames, std::string* line = nullptr);
inline void del_exppeak(exppeak& e) { e = exppeak{}; }

}  // namespace korva::exppeak_class

namespace korva::allexppeaks_class {

// Rows of choicestat (choices, hits).
enum choicekind { evol = 1, evolbad, unused3, sel1, selbad, bad1, equ, equ1, equbad };

struct allexppeaks {
  Array<exppeak_class::exppeak> exppeaks{"exppeaks"};  // 1..nexp, ordered by spectrum
  int nexp = 0;
  int itpos = 0;
  int nspec = 0;                             // extent of specend and listname
  Array<int> specend{"specend"};             // (s): last expected peak of spectrum s
  Array<std::string> listname{"listname"};   // (s): name of expected-peak list s
  Array2<int> choicestat{"choicestat"};      // (kind, 1) choices, (kind, 2) hits; 9 x 2
  double matchsum = 0.0, mutsum = 0.0;
  int nrchecks = 0;
  double pctmatch = 0.0;  // placed peaks that match the reference, percent of all
};

void init_allexppeaks(allexppeaks& all, int n, int nspec);
// Builds the container from the expected peaks of the spectrum command; status is set false
// on an error. The given peak of an expected peak names a central peak row, translated into
// the measured peak of its spectrum through the row map of spectra (when given).
void build_exppeaks(allexppeaks& all, allatoms_class::allatoms& atoms, bool freqonly,
                    bool& status, const allspectra_class::allspectra* spectra = nullptr);
void make_equivpeaks(allexppeaks& all, const allatoms_class::allatoms& atoms);
void get_specpos(const allexppeaks& all, int s, int& first, int& last);
void get_nrspecpeaks(const allexppeaks& all, int s, int& n);
exppeak_class::exppeak& get_peak(allexppeaks& all, int i);
void start_iteration(allexppeaks& all);
// The next peak (nullptr at the end): with pos, the peak at pos, then pos + 1; without it
// through the built-in position.
exppeak_class::exppeak* get_next(allexppeaks& all, int* pos = nullptr);
void count_probs(allexppeaks& all, double& total, Array<double>& sums);
void set_allconnectres(allexppeaks& all, const Array<atom_class::atom>& cohs);
void get_nrdegen(const allexppeaks& all, const peaklist_class::peaklist& cands, int r, int& n);
void save_allexppeaksass(allexppeaks& all, int k);
inline void del_allexppeaks(allexppeaks& all) { all = allexppeaks{}; }

// Statistics over the population of solutions.
void init_populationep(allexppeaks& all, int npop);
void calc_avgcohmutinf(allexppeaks& all, const Array<atom_class::atom>& cohs, Array<double>& v);
void reset_solinpop(allexppeaks& all);
// The three report lines on standard output and one line appended to "inpop.txt" (in
// the current directory); with no check made the averages are 0.
void eval_solinpop(allexppeaks& all);
void count_solinpopperres(allexppeaks& all, Array<int>& counts);
void check_peakassspec(allexppeaks& all, Array2<int>& table);  // nspec x 4
// r(i, j), i < j: keys common to the projections of spectra specs(i) and specs(j) onto
// dims(i, 1..m); r(1, 1): keys common to all. c, the coherence count, is kept for callers;
// the keys are the tuples of coherence numbers themselves.
void get_intersectionprojection(allexppeaks& all, const Array<int>& specs,
                                const Array2<int>& dims, int c, Array2<int>& r);

}  // namespace korva::allexppeaks_class
