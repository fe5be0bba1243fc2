// The coherence of the chemical-shift assignment: one atom whose frequency the engine seeks,
// with what is known of it in advance (expected, fixed, given and reference frequencies),
// the frequencies of the peaks assigned to it, its expected peaks and neighbours, and the
// values the search and the scoring keep for it (atom_class); and the small value record
// with its deviation and set flag (value_class). A frequency of 999.0 means none.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/array.h"
#include "base/idlist.h"

namespace korva::value_class {

struct value {
  double val = 999.0;
  double dev = 999.0;
  bool isset = false;
};

void init_value(value& v, double x, double d);  // (x, d, set)
void init_novalue(value& v);                    // not set, val and dev kept
void reset(value& v);                           // (999.0, 999.0, not set)
void set_val(value& v, double x);               // val := x, set; dev kept
void set_dev(value& v, double d);
bool isset(const value& v);
void switch_(value& a, value& b);  // exchanges the two as wholes
double get_randdev(const value& v);     // abs(dev * g), g a fresh normal deviate
double get_randvaldev(const value& v);  // val + dev * g

}  // namespace korva::value_class

namespace korva::atom_class {

// The tolerance margins of comparisons with given shifts (the single-precision 1e-5) and of
// the stereo exchange of given shifts (the single-precision 1e-4).
constexpr double eps5 = static_cast<double>(1e-5f);
constexpr double eps4 = static_cast<double>(1e-4f);

// The expected-peak ids of a coherence: a chain of ids in the order they were added, its
// last node (for appending) and the one cursor peakit of the walks over it (none = not
// started). A copy copies the ids, with its cursor not started.
struct peakchain {
  std::unique_ptr<linearlist_class::linearlist> first;
  linearlist_class::linearlist* last = nullptr;
  linearlist_class::linearlist* peakit = nullptr;
  bool busy = false;  // a walk of forpeaks runs over the chain

  peakchain() = default;
  peakchain(const peakchain& o) { copy(o); }
  peakchain& operator=(const peakchain& o) {
    if (this != &o) copy(o);
    return *this;
  }
  peakchain(peakchain&&) noexcept = default;
  peakchain& operator=(peakchain&&) noexcept = default;
  ~peakchain() = default;

  void clear() {
    first.reset();
    last = peakit = nullptr;
  }
  void append(int id);

 private:
  void copy(const peakchain& o);
};

// One coherence. It belongs to one coherence set, which owns it; twin points into the
// same set and owns nothing. Per-spectrum arrays run over the spectrum numbers 1..nspec.
struct atom {
  // Identity and links.
  int id = 0;    // position 1..ncoh in the set
  // The atom of the central data store (written atom_: a member cannot bear its class's name).
  int atom_ = 0;
  int res = 0;   // residue position in the sequence
  std::string resnum;
  int restype = 0;
  std::string resname;
  int spintype = 0;
  std::string name;
  int element = 0;   // atomic number; a pseudo atom counts as hydrogen
  int elemkind = 0;  // 1 H, 2 C, 3 N, 4 P, 0 other
  int bbclass = 0;   // backbone distance class of name
  int heavycoh = 0;  // for a hydrogen: the coherence of its heavy atom; 0 none
  Array<int> hcohs{"hcohs"};  // (1..3) for a heavy atom: attached hydrogens; 0 free
  int partner = 0;            // coupled coherence (LEU CD1 and CD2); 0 none
  int twinid = 0;             // stereo partner; 0 none
  atom* twin = nullptr;       // the stereo partner itself
  int twinid0 = 0;            // stereo partner as first found

  // Frequencies.
  value_class::value expfreq;  // shift statistics: mean and spread
  value_class::value fixfreq;  // fixed range: centre and half-width
  value_class::value reffreq;  // reference shift and the tolerance when it was set
  value_class::value assfreq;  // given frequency
  bool hasshift = false;       // the shift list held a shift for it
  double tol = 0.0;
  Array<double> specfreq{"specfreq"};  // mean assigned frequency per spectrum; 999.0 none
  Array<double> specsum{"specsum"};
  Array<int> specnr{"specnr"};
  double freqsum = 0.0;
  int nrfreq = 0;
  double freq = 999.0;  // mean of all assigned peak frequencies
  int state = 2;        // 1 has assigned peak frequencies, 2 has none
  int nrresets = 0;     // times it lost all of them since the last score update
  bool localvalid = false;

  // Expected peaks (in the order added) with their one cursor, and neighbours.
  peakchain exppeaks;
  int nrexppeaks = 0;
  bool hasexppeaks = false;
  peaklist_class::peaklist neighbours, allneighbours;
  Array<double> neighsum{"neighsum"}, neighcnt{"neighcnt"}, neighprod{"neighprod"},
      neighw{"neighw"};

  // Population and scoring.
  Array<double> popfreq{"popfreq"}, popscore{"popscore"};
  double score = 0.0, freqscore = 0.0, peakscore = 0.0;
  double localscore = 0.0, localscoreref = 0.0;
  double scoremean = 0.5, scorevar = 0.2, scoredrift = 1.0;
  int nrupdates = 0;
  double prevfreq = 0.0;
  double stability = 1.0;
  double avgresets = 0.0;
  int nrscoredpeaks = 0;
  Array<double> groupshare{"groupshare"};  // per spectrum group
  Array<double> specpexist{"specpexist"};  // per spectrum
  double sumpexist = 0.0;
  double connect = 0.0;
  double pobs = 1.0;
  int refmatch = 0;
  Array<double> specval{"specval"};
  double specdev = 0.0, evalval = 0.0, clusterval = 0.0;

  // Kept by the scoring and the evaluation of the assigncs command.
  int nass = 0;       // assigned expected peaks
  int ndegen = 0;     // of them, those whose measured peak carries more than one
  int clsize = 0;     // connection-cluster size
  char evalmark = ' ';
  int nclust = 0;     // frequency clusters over the population window
  double fixweight = 0.0;
  double devsum = 0.0;
  double degenloss = 0.0, assterm = 0.0;
};

// Constructor: iael the atomic number (0 for a pseudo atom, which counts as hydrogen),
// stats(1..2) mean and spread of the shift statistics, ngroups the spectrum groups.
void init_atom(atom& c, int id, int atomno, int iael, std::string_view name,
               std::string_view resname, int res, int restype, std::string_view resnum,
               const Array<double>& stats, int spintype, int ngroups);
void init_measfspec(atom& c, int nspec);  // per-spectrum arrays; frequencies emptied
void init_asspopc(atom& c, int npop);     // population arrays, once the spectra exist
inline void del_coh(atom& c) { c = atom{}; }

void set_reffreq(atom& c, double x);  // (x, tol, set)
void set_assfreq(atom& c, double x, double d);
void copy_shifttoassfreq(atom& c);  // the reference becomes the given frequency
void copy_shifttofixfreq(atom& c);  // the given frequency becomes the fixed range
void copy_shifttoexpfreq(atom& c);  // the given frequency becomes the expected one
const value_class::value& get_expfreq(const atom& c);
// The frequency window of c in a dimension of spectrum k whose tolerance and accuracy in
// that dimension are tol and acc. c counts as assigned when assigned is given and true,
// or, without it, in state 1. Unassigned and without a fixed range, the window is widened
// by a fresh random deviate of the spread.
void get_freqrange(const atom& c, int k, double tol, double acc, double& lo, double& hi,
                   const bool* assigned = nullptr);
double get_measfreq1(const atom& c, int k);
void get_measfreq2(const atom& c, int k, double tol, double acc, double& f, double& t);
void add_freq(atom& c, double f, int k);
// f must have been added from spectrum k: a removal from a spectrum without frequency is a
// fault, caught in the checked build.
void rem_freq(atom& c, double f, int k);
void reset_measfreq(atom& c);
void check_freq(const atom& c, double f);  // "Contradicting peak assignments"

void add_exppeak(atom& c, int e);
// In the checked build, starting a walk (start_peakit, or get_nextpeak from the first id)
// while forpeaks walks the same coherence is a fault: the coherence has one cursor.
void start_peakit(atom& c);
// e := the next expected peak of c: the first after start_peakit or with restart, 0 after
// the last (the call after that starts again).
void get_nextpeak(atom& c, int& e, bool restart = false);

// Calls f(e) for every expected peak e of c in list order, marking the walk, so that a walk
// over c nested in f is caught in the checked build.
template <class F>
void forpeaks(atom& c, F&& f) {
  start_peakit(c);
  int e = 0;
  get_nextpeak(c, e);
  c.exppeaks.busy = true;
  for (; e != 0; get_nextpeak(c, e)) f(e);
  c.exppeaks.busy = false;
}

bool match_freqc(const atom& c);
bool match_freqass(const atom& c);
void match_givetwin(const atom& c, bool& ok, int& tw);
bool match_freqcc(const atom& a, const atom& b);
bool same_freq(const atom& c);
bool switch_assfreq(const atom& c);
bool twin_cohs(const atom& c, const atom& x);
bool comp_element(const atom& a, const atom& b);
bool match_name(const atom& c, std::string_view text);
bool match_type(const atom& c, std::string_view text);

void save_cohass(atom& c, int k);
void get_atomname(const atom& c, std::string& text);  // " HA(GLY 12)"

}  // namespace korva::atom_class
