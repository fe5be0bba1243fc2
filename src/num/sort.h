// Sorting, bisection look-ups and random numbers of the support library.
//
// Arrays are passed as pointers to their first element: element k (1-based) of a is a[k - 1],
// so a caller hands over a.data() of an Array, or a.ptr(k) to work on a part of one. Records
// of isort2 and isortm are stored by columns: key l of record i is a[(i - 1) * m + l - 1].
//
// The sorts are one quicksort with an explicit stack; its pivot choice and exchange order
// fix the order that equal keys end up in, which shows in listings, so it is not to be
// replaced by a library sort. The sort is not stable. With keep false the index array is
// first set to 1..n; with keep true its contents are permuted alike. n below 1 leaves both
// arrays untouched.
#pragma once

#include <string>
#include <string_view>

namespace korva {

void isort(int* a, int* index, int n, bool keep);
// Pairs a(2, n), by the first and then the second integer.
void isort2(int* a, int* index, int n, bool keep);
// Records a(m, n) of m keys each, compared key by key from the first.
void isortm(int* a, int* index, int m, int n, bool keep);
void rsort(double* a, int* index, int n, bool keep);

// Position of x in table(1..n), sorted ascending or descending (the table counts as
// ascending when its last entry is higher than its first). With bracket true the result
// lo (0..n) brackets x: for an ascending table table(lo) <= x < table(lo + 1), for a
// descending one table(lo) > x >= table(lo + 1). With bracket false it is the position of an
// entry equal to x (the last of equal entries of an ascending table, the first of a
// descending one), or 0.
int lookr(double x, const double* table, int n, bool bracket);
// As lookr for texts, compared by character code with trailing blanks insignificant.
int looks(std::string_view name, const std::string* table, int n, bool bracket);

// Uniform deviate in (0, 1) from two combined congruential generators with a shuffle table.
// seed holds the first generator's value and is advanced in place; a seed of 0 or below
// restarts the stream from its absolute value (0 counts as 1). ran1, gasdev and the
// intrinsic functions share one stream.
double ran1(int& seed);
// The same generator on a separate stream, returning the raw integer 1..2147483562.
int iran1(int& seed);
// Normal deviate (mean 0, standard deviation 1) on the stream of ran1, by the polar method:
// every second call returns the spare deviate of the pair drawn before; a negative seed
// discards a held spare and restarts the stream.
double gasdev(int& seed);

}  // namespace korva
