// The assignment problem of the chemical-shift assignment (assigndata_class): the spectra,
// the spin library, the sequence, the coherences and the expected peaks of one problem with
// the options of the assignment, its construction, the build that turns the central data
// store into the problem, the population of solutions with the choice of parents and the
// best solution, and the write-back of shifts and peak assignments into the central store.
#pragma once

#include <functional>

#include "base/array.h"
#include "csassign/allspectra.h"
#include "csassign/cohset.h"
#include "csassign/exppeak.h"
#include "csassign/spinlib.h"

namespace korva::assigndata_class {

struct assigndata {
  allspectra_class::allspectra spectra;
  reslib_class::reslib reslib;
  sequence_class::sequence sequence;
  allatoms_class::allatoms atoms;
  allexppeaks_class::allexppeaks exppeaks;
  Array<double> acc{"acc"};  // tolerances H, N, C, P
  double score = 0.0;
  Array<double> scoreparts{"scoreparts"};  // (1..6), made by the constructor
  double sw = 0.0;
  double swfnorm = 0.0, swpnorm = 0.0;  // 1 / (-ln(2 Phi(-swf))), likewise swp
  double scorenorm = 0.0;
  // The peak terms in the order the scoring takes them, kept by the scoring (score.cpp):
  // entries termfirst(i) .. termfirst(i + 1) - 1 are the expected peaks termpeak of
  // coherence i in its walk order, each with termdims, the bits d - 1 of the dimensions d of
  // its spectrum that hold i.
  Array<int> termfirst{"termfirst"}, termpeak{"termpeak"}, termdims{"termdims"};

  // The population. The per-slot tables hold one slot per column, so that a slot is
  // stored in one piece: popresscore(r, k) and popexpscore(e, k) for slot k.
  Array<double> popscore{"popscore"};        // (k)
  Array2<double> popresscore{"popresscore"};  // (residue, k)
  Array2<double> popexpscore{"popexpscore"};  // (expected peak, k)
  Array<double> expstat1{"expstat1"}, expstat2{"expstat2"};  // (expected peak)
  Array<double> resstat1{"resstat1"}, resstat2{"resstat2"};  // (residue)
  int npop = 0;
  double popmean = 0.0;

  double switchlevel = 0.0;
  double evolscale = 1.0;
  double localscale = 1.0;
  Array<int> parents{"parents"};  // slots chosen by select_activeass
  int resfirst = 0, reslast = 0;
  Array2<int> best{"best"};  // (e, 1) = e, (e, 2) its measured peak; 0 none
  bool shiftsgiven = false;
  bool evalref = false;
  bool refgiven = false;
  bool refasshifts = false;
  int algo = 0;
  int nrcorrect = 0;
  double pcorrect = 0.0;
  double connclust = 0.0;
  int nspecgroups = 0;
  Array<int> specgroup{"specgroup"};
  Array<double> groupweight{"groupweight"};
  int typeweight = 0;

  int winlo = 0, winhi = 0;  // the population window last scored
  // Atoms of the central store selected by the last eval whose reference shift no coherence
  // took; 0 otherwise.
  int nevalatom = 0;
};

// Constructor; an object that holds arrays (a live problem) is destroyed first, so that a
// second init gives a fresh problem. acc: H, N, C, P.
void init_assigndata(assigndata& data, const Array<double>& acc, int algo, double sw, double swf,
                     double swp);
void make_coh(assigndata& data);
void set_sequenceatoms(assigndata& data);
void load_exppeaks(assigndata& data, double threshold, bool freqonly, bool& ok);
void calc_degfactor(assigndata& data);
void count_reffreqs(assigndata& data);
void set_cohneighbours(assigndata& data);
// The destructor: a fresh value (the arrays absent, the scalars at their defaults).
inline void del_assigndata(assigndata& data) { data = assigndata{}; }

// The options of the initdata build and the two steps it takes from the scoring and the
// evaluation of the assigncs command (init_score after the equivalence groups,
// set_expformeas when reference shifts exist); a step not given reports that it is not
// available.
struct buildopts {
  int shifts = 0;  // 0 ignore, 1 fix, 2 statistic
  double optionalpeaks = 0.0;
  bool freqonly = false;
  int population = 100;  // slots: twice the init option population
  std::function<void(assigndata&)> init_score;
  std::function<void(assigndata&)> set_expformeas;
};

// The initdata build of a constructed problem; returns the command state it leaves: 2 built
// with its population, 1 after "no reference shifts given" (the object stays as built so
// far), 0 after a failure (the object destroyed). Every step first frees what it builds,
// so a repeat in state 1 equals a fresh build; what init set (options, groups, spin
// library groups) is kept.
int build(assigndata& data, const buildopts& opts);

// The population.
void init_populationdata(assigndata& data, int n);
// Stores the current assignment in slot k; score := the stored score, avg := the new mean.
void save_assignment(assigndata& data, int k, double& score, double& avg);
// nsel parents from slots first..last by rank with bias p, drawing from uniform (the
// engine's generator when not given).
void select_activeass(assigndata& data, int nsel, int first, int last, double p,
                      double (*uniform)() = nullptr);
void save_best(assigndata& data);

// The write-back into the central data store.
void reset_korvashift();
// The peak rows rebuilt: every measured peak of every spectrum one row per expected peak
// assigned to it; rows of no spectrum follow unchanged. The spectra's peaknr and the row
// map follow the new rows, so that a repeat gives the same table.
void set_ipa(assigndata& data);

}  // namespace korva::assigndata_class

namespace korva::allatoms_class {
// Shift list 1 of the central store := the coherences' frequencies (999.0 elsewhere), with
// the shift-list marks of list 1 following them; the other lists are left alone.
void copy_shiftstoppm(allatoms& atoms);
}  // namespace korva::allatoms_class
