// Id lists: the small containers of positive integer ids.
//
// peaklist_class::peaklist is one growable array of slots used at the same time as an
// append-only list, a stack, a queue with a moving head, an iterable set and a sortable bag.
// The live ids are at positions head+1 .. end-1 (live index i is position head + i), in
// insertion order unless an operation reorders them; slots outside the live part hold stale
// values that no query returns. A list without storage answers every query as an empty list.
// 0 is never stored: it is the "none" that pop, dequeue and see_next return when nothing is
// left. Copying a list copies its slots (no list shares storage with another); clone is the
// design's explicit copy.
//
// linearlist_class::linearlist is a singly linked chain of ids whose owner holds the first
// node and a moving pointer to the last (appending costs one step).
#pragma once

#include <cmath>
#include <memory>

#include "base/array.h"

namespace korva::peaklist_class {

struct peaklist {
  Array<int> ids{"ids"};  // the slots 1..capacity
  int end = 1;            // next free position; empty when end = head + 1
  int head = 0;           // position of the last id taken by dequeue
  int cursor = 0;         // position last returned by see_next; 0 when no iteration runs
  int capacity = 0;       // slots of ids
  int threshold = 0;      // compaction threshold of dequeue
};

// A read-only view of the live part, indexed 1..size(); empty for a list without storage
// or without live ids. Valid while the list is not changed.
class idview {
 public:
  idview() = default;
  idview(const int* p, int n) : p_(p), n_(n) {}
  int operator()(int i) const {
#ifdef KORVA_BOUNDS_CHECK
    if (i < 1 || i > n_) arraydetail::outofrange("idview", i, 1, n_, 1);
#endif
    return p_[i - 1];
  }
  int size() const { return n_; }
  bool empty() const { return n_ == 0; }

 private:
  const int* p_ = nullptr;
  int n_ = 0;
};

// Storage. init_peaklist and init_peaklistlength expect a list without storage; on a list
// that has storage they are fatal (aloerr), as a failed allocation is.
void init_peaklist(peaklist& list);                // 5 slots, threshold 5
void init_peaklistlength(peaklist& list, int n);  // n slots, threshold n/2
// Frees the slots: the list has no storage again (capacity 5, counters reset), and the
// next add starts it afresh.
void del_peaklist(peaklist& list);
void del_allpeaks(peaklist& list);  // empties the list, keeping its slots
// dest becomes an independent copy of src, slots and counters; a src without storage leaves
// dest without storage.
void clone(peaklist& dest, const peaklist& src);
bool exist_list(const peaklist& list);

// Appending: a list without storage gets 5 slots, a full one twice as many.
void add_peak(peaklist& list, int id);
void add_peakend(peaklist& list, int id, int& pos);  // pos: where id was stored
// Appends a(1..n) in order. On a list without storage it first makes n slots (threshold
// n/2); it grows to capacity + n + threshold slots whenever capacity < end + n.
void add_peaks(peaklist& list, const int* a, int n);
inline void add_peaks(peaklist& list, const Array<int>& a) {
  add_peaks(list, a.data(), a.size());
}

int pop(peaklist& list);  // last live id, removed; 0 when empty
// First live id, removed (queue use); 0 when empty. Compacts the live part to the front once
// head reaches max(end/2, threshold); an emptied list restarts at position 1.
int dequeue(peaklist& list, int& id);
// Removes the id at position pos (head < pos < end) by moving the last live id into it;
// moved receives the id now at pos, 0 when pos was the last live position.
void del_peak(peaklist& list, int pos, int* moved = nullptr);
void del_id(peaklist& list, int id);  // first occurrence, filled by the last live id

int get_size2(const peaklist& list);
int see_id(const peaklist& list, int i);         // id at live index i
int find_index(const peaklist& list, int id);    // live index of id, 0 when absent
bool in_list(const peaklist& list, int id);
idview get_list_pointer(const peaklist& list);

// Iteration: tour starts it, see_next gives the following id, and 0 (resetting the cursor)
// after the last. A see_next without a tour starts at the first live id, never at a slot
// that dequeue has already taken.
void tour(peaklist& list);
int see_next(peaklist& list, int& id);

// The live ids as one line of blank-separated integers (diagnostics); nothing when empty.
void print_list(const peaklist& list);

// The live ids of a that occur in b, in a's order, duplicates of a included. Iterates a
// with tour and see_next, so a's cursor ends at 0.
peaklist intersection1(peaklist& a, const peaklist& b);
int intersection2(const peaklist& a, const peaklist& b);  // size of intersection1(a, b)

// Random reordering of positions first..last: for each position i in increasing order one
// uniform single-precision draw u in [0, 1) picks j = first + floor(u * n) over the whole
// range, and ids i and j are exchanged. uniform() is the engine's 32-bit uniform generator.
template <class Uniform>
void rand_positions(peaklist& list, int first, int last, Uniform&& uniform) {
  const int n = last - first + 1;
  if (n < 2) return;
  for (int i = first; i <= last; ++i) {
    const double u = static_cast<double>(uniform());
    int j = first + static_cast<int>(std::floor(u * n));
    if (j > last) j = last;  // u just below 1 must not leave the range
    std::swap(list.ids(i), list.ids(j));
  }
}
template <class Uniform>
void rand_peaksall(peaklist& list, Uniform&& uniform) {
  if (!exist_list(list)) return;
  rand_positions(list, list.head + 1, list.end - 1, uniform);
}
// The last k live ids (callers pass the number they have just appended); k < 2 draws nothing.
template <class Uniform>
void rand_peaksend(peaklist& list, int k, Uniform&& uniform) {
  if (k < 2 || !exist_list(list)) return;
  if (k > get_size2(list)) k = get_size2(list);
  rand_positions(list, list.end - k, list.end - 1, uniform);
}

// Sorting (one quicksort, not stable: the order of equal keys is the one it produces).
void remove_double(peaklist& list);  // ascending, one copy of each id
// As remove_double, and counts becomes a list aligned with it position by position holding
// how often each id occurred.
void count_repeated(peaklist& list, peaklist& counts);
// By ascending values(pos), values indexed by the list's positions and permuted with the ids.
void sort_val(peaklist& list, Array<double>& values);

}  // namespace korva::peaklist_class

namespace korva::linearlist_class {

// One node. The chain is freed node by node, so a long chain does not recurse.
struct linearlist {
  int id = 0;
  std::unique_ptr<linearlist> next;

  linearlist() = default;
  linearlist(const linearlist&) = delete;
  linearlist& operator=(const linearlist&) = delete;
  ~linearlist();
};

void init_linearlist(linearlist* node, int id);  // a node the owner allocated: id, no next
void add_id(linearlist* ptr, int id);            // appends a new node after the chain's last
// Moves ptr to the following node; id (when given) receives its id, or 0 at the end, where
// ptr becomes null.
void get_next(linearlist*& ptr, int* id = nullptr);
int get_id(const linearlist* ptr);  // 0 for a null pointer
void del_linearlist(std::unique_ptr<linearlist>& ptr);  // frees the chain, nulls ptr

}  // namespace korva::linearlist_class
