// Tools of the chemical-shift assignment: the engine's one seeded uniform generator with its
// normal deviates, the normal distribution function, the text histogram and the permutation
// enumerator (math_class), and the static range tree over peak positions (rangetree_class).
#pragma once

#include <cstdint>

#include "base/array.h"

namespace korva::math_class {

// The seed words: as many 32-bit words as the generator's state has (624), made from the
// decimal digits of the seed from the units digit upwards, starting over when they are used
// up (3771 gives 1, 7, 7, 3, 1, 7, ...; 0 gives all 0; a negative seed's digits are negative).
constexpr int nseedwords = 624;
void make_seedwords(int seed, Array<std::uint32_t>& words);

// Seeds the generator from the seed words and clears the stored deviate. The state is
// derived from the words through a scrambling seed sequence, never copied raw, so that even
// all-zero words (seed 0) give a working generator.
void set_randseed(int seed);
// Uniform draws, each one step of the one shared state: a 64-bit real in [0, 1) from 53
// bits, and a 32-bit real in [0, 1) from 24 bits (strictly below 1 in single precision).
double uniform64();
float uniform32();

// True while gasdev holds the second deviate of its last pair.
inline bool gaus_stored = false;
// x := a normal deviate of mean 0 and standard deviation 1 (polar method; the second
// deviate of each pair is returned by the next call).
void gasdev(double& x);
// The probability that a normal variable of mean 0 and standard deviation s is at most x.
double cdf(double x, double s);
// A text histogram of counts on the message output (information level 1, no indentation):
// vertical for up to 80 bins, horizontal beyond.
void plot_hist(const Array<int>& counts, int height = 10);
// Steps a(1..n) through the permutations of 1..n in lexicographic order: restart true sets
// a = (1, ..., n) and clears restart; after the last permutation restart is set again.
void get_permutation(Array<int>& a, bool& restart);
int factorial(int n);  // n! for n >= 1 (1 below), exact up to 12

}  // namespace korva::math_class

namespace korva::rangetree_class {

constexpr int maxtreedim = 8;

// A layered range tree over n points of D dimensions with closed bounds, held in flat
// arrays: one set per level (dimension k = first .. D), where every tree of that level (the
// root, or the associated tree of an implicit node of the level above) is one contiguous
// segment of npoints positions sorted by coordinate k. Positions lo..hi of a segment form
// the implicit balanced tree of the design (root [1, n], middle (lo + hi)/2, children
// [lo, m] and [m + 1, hi]); sub gives for the middle m of each implicit node with two or
// more points the offset of its associated segment on the next level. A single point is
// checked over the remaining dimensions from the copy of its coordinates.
struct knot {
  int ndim = 0;     // D, the rows of the coordinates
  int first = 1;    // dimension of the root level
  int npoints = 0;  // points of the root
  Array2<double> coords{"coords"};  // D x n, in the root's order
  Array<int> ids{"ids"};            // point ids, in the root's order
  Array<double> keys[maxtreedim];   // per level: the coordinate of each position
  Array<int> pts[maxtreedim];       // per level: the point (root order) of each position
  Array<int> sub[maxtreedim];       // per level below D: offset of the associated segment
};

// Builds the tree over the last d of the D = rows(coords) dimensions of the n = columns
// points (ids(1..n)); coords and ids are sorted in place by the root's dimension D - d + 1.
void init_knot(knot& tree, Array2<double>& coords, Array<int>& ids, int d);
// Sorts points lo..hi by coordinate k, exchanging whole columns and the matching ids (the
// quicksort whose order of equal keys the queries show).
void quicksortrt(Array2<double>& coords, Array<int>& ids, int k, int lo, int hi);
// Appends the ids of all points with box(j, 1) <= coordinate j <= box(j, 2) for j = k .. D
// (k the root's dimension, 1 for a full tree) to found(found(1)), found(1) + 1, ..., and
// advances the fill pointer found(1); the caller sets found(1) = 2 and provides room for
// the points (an array that would be passed is grown).
void get_range(const knot& tree, const Array2<double>& box, int k, Array<int>& found);
inline void del_rangetree(knot& tree) { tree = knot(); }
// The bytes the tree holds.
long long tree_bytes(const knot& tree);

}  // namespace korva::rangetree_class
