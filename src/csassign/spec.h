// One measured spectrum of the chemical-shift assignment (spec_class): the peaks of one peak
// list with their positions, a per-dimension sort order and a range tree over all positions,
// the peak queries of the search (box, random free peak in a drawn window, closest free
// peak, selection probability), the per-peak assignment state, the degeneracy count and the
// projection onto a subset of the dimensions.
#pragma once

#include <string>
#include <string_view>

#include "base/array.h"
#include "base/idlist.h"
#include "csassign/asntools.h"
#include "csassign/coherence.h"

namespace korva::spec_class {

// Score tables of the selection probability, index 0 first (single-precision values).
constexpr double expscore[9] = {1.0,        0.98f, 0.95f, 0.90f, 0.80f,
                                0.60f,      0.50f, 0.15f, 0.001f};
constexpr double assdistr[7] = {1.0, 0.99f, 0.98f, 0.97f, 0.96f, 0.50f, 0.001f};

struct spec {
  int specid = 0;  // the central peak list it was built from
  int slot = 0;    // its place in the spectrum set: the number of its expected-peak list
  std::string name;
  Array<int> atomtype{"atomtype"}, elemidx{"elemidx"}, perm{"perm"};
  int ndim = 0;
  int npeaks = 0;
  int nexppeaks = 0;
  double pexistsum = 0.0, peakperexp = 0.0, expfraction = 1.0, randprob = 0.0;
  Array2<double> minmax{"minmax"};  // (d, 1) smallest, (d, 2) largest
  Array<int> ncohs{"ncohs"};
  Array<double> tol{"tol"}, acc{"acc"};
  int specgroup = 1;
  rangetree_class::knot tree;
  int nextpeak = 1;
  Array<int> peaknr{"peaknr"};
  Array2<double> freq{"freq"};  // (d, k)
  Array<double> selfactor{"selfactor"}, upl{"upl"};
  Array<peaklist_class::peaklist> assexp{"assexp"};
  Array<int> nassexp{"nassexp"};
  Array2<int> sortidx{"sortidx"};  // (d, j): row d in ascending order of coordinate d
  Array<double> peakprob{"peakprob"};
  Array<int> ndegpeaks{"ndegpeaks"};
  Array<double> bgscore{"bgscore"};
  Array<int> refexp{"refexp"};
  // Scratch of the queries, npeaks + 1 entries each, made once with the arrays.
  Array<int> qbuf{"qbuf"}, qfree{"qfree"};
  Array2<double> qbox{"qbox"};  // ndim x 2
};

// The draws of search_pointtree: a standard normal deviate and a uniform in [0, 1); the
// engine's generator by default.
struct draws {
  double (*gauss)() = nullptr;
  double (*uniform)() = nullptr;
};

// acc4: the tolerances of H, N, C and P in this order.
void init_spec(spec& s, int specid, std::string_view name, const Array<int>& atomtype, int ndim,
               const Array<int>& perm, int npeaks, const Array<double>& acc4);
void add_specpeak(spec& s, const double* pos, int peaknr, const double* upl = nullptr);
void sort_peaks(spec& s);
void build_rangetree(spec& s);
void get_minmaxfreq(spec& s, Array<double>& fmin, Array<double>& fmax);
// box: ndim x 2, closed bounds. found comes back unallocated when the box holds no peak.
void search_rangetree(spec& s, const Array2<double>& box, Array<int>& found);
// The same into the spectrum's scratch, allocating nothing: the count of peaks found, their
// numbers qbuf(2 .. count + 1), in the order search_rangetree gives them.
int search_rangebox(spec& s, const Array2<double>& box);
void search_pointtree(spec& s, const Array<value_class::value>& expect,
                      const Array2<double>& limits, const Array<bool>& fixed, int& peak,
                      bool* hit = nullptr, const draws& rnd = {});
void search_closesttree(spec& s, const Array2<double>& box, const double* point, int& peak);
void calc_selprob(const spec& s, int k, const double* f, const Array<value_class::value>& expect,
                  const double* tol, double& p);
// Sorts idx(lo..hi) so that key(idx(.)) ascends.
void quicksort2(const double* key, int* idx, int lo, int hi);
void set_exppeaknr(spec& s, int n);
void print_spec(const spec& s);
inline void del_spec(spec& s) { s = spec(); }

// The degeneracy count: ndegpeaks(k) := the peaks inside the acc box around peak k.
void set_numdegpeaks(spec& s);
// Projects onto the dimensions dims (in that order), merging peaks within the widths tol
// (times factor); result is nkeep x (clusters), or ndim x npeaks when nothing is projected.
void make_projection(spec& s, const Array<int>& dims, Array2<double>& result,
                     const double* factor = nullptr);

}  // namespace korva::spec_class

namespace korva::atom_class {
// The forms taking the spectrum record: its slot, and its tol and acc of dimension d.
void get_freqrange(const atom& c, const spec_class::spec& s, int d, double& lo, double& hi,
                   const bool* assigned = nullptr);
void get_measfreq2(const atom& c, const spec_class::spec& s, int d, double& f, double& t);
}  // namespace korva::atom_class
