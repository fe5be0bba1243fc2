/*
 * Keeps ids in two containers: a growable array that works as list, stack and queue, and a singly
 * linked chain of nodes. In the array, head and end bound the live ids: appends write at end, pop
 * lowers end, and dequeue raises head and at times shifts the live ids back to slot 1. Positions
 * count from slot 1 but live indices from head, so a position kept by a caller can go stale after
 * dequeue, a deletion or a sort.
 */
#include "base/idlist.h"

#include <algorithm>
#include <new>
#include <string>

#include "base/msg.h"
#include "base/qsortpos.h"

namespace korva::peaklist_class {

namespace {

constexpr int nfirst = 5;  // slots a list gets at its first add

// Fresh storage of n slots with empty counters.
void newslots(peaklist& list, int n, int threshold) {
  if (n < 0) n = 0;
  list.ids.release();
  ialo(list.ids, n, 0);
  list.capacity = n;
  list.threshold = threshold;
  list.end = 1;
  list.head = 0;
  list.cursor = 0;
}

// Grows the slots to n, keeping positions 1..capacity.
void growslots(peaklist& list, int n) {
  ialo(list.ids, n, 0);
  list.capacity = n;
}

// Makes room for one more id at position end.
void room1(peaklist& list) {
  // Storage is tested before capacity, because del_peaklist leaves capacity at 5 with no slots
  // behind it. A full list of 5 slots has end = 6 and grows to 10.
  if (!exist_list(list)) {
    newslots(list, nfirst, nfirst);
  } else if (list.end > list.capacity) {
    // A list made with 0 slots must still grow.
    growslots(list, list.capacity > 0 ? 2 * list.capacity : nfirst);
  }
}

void sortids(peaklist& list) {
  Array<int>& ids = list.ids;
  qsortpos<int>(
      list.head + 1, list.end - 1, [&](int p) { return ids(p); },
      [&](int a, int b) { std::swap(ids(a), ids(b)); });
}

}  // namespace

void init_peaklist(peaklist& list) {
  if (exist_list(list)) aloerr("idlist", __LINE__);
  newslots(list, nfirst, nfirst);
}

void init_peaklistlength(peaklist& list, int n) {
  if (exist_list(list)) aloerr("idlist", __LINE__);
  // newslots clamps the slot count but not the threshold, so a negative n must become 0 before n /
  // 2 is taken.
  if (n < 0) n = 0;
  newslots(list, n, n / 2);
}

void del_peaklist(peaklist& list) {
  list.ids.release();
  list.capacity = nfirst;
  list.end = 1;
  list.head = 0;
  list.cursor = 0;
  list.threshold = 0;
}

void del_allpeaks(peaklist& list) {
  list.end = 1;
  list.head = 0;
  list.cursor = 0;
}

void clone(peaklist& dest, const peaklist& src) {
  if (&dest == &src) return;
  if (exist_list(src)) {
    dest.ids = src.ids;
  } else {
    dest.ids.release();
  }
  dest.end = src.end;
  dest.head = src.head;
  dest.cursor = src.cursor;
  dest.capacity = src.capacity;
  dest.threshold = src.threshold;
}

bool exist_list(const peaklist& list) { return list.ids.allocated(); }

void add_peak(peaklist& list, int id) {
  room1(list);
  list.ids(list.end) = id;
  ++list.end;
}

void add_peakend(peaklist& list, int id, int& pos) {
  room1(list);
  pos = list.end;
  list.ids(list.end) = id;
  ++list.end;
}

void add_peaks(peaklist& list, const int* a, int n) {
  if (n <= 0) return;
  // The growth test below applies to a fresh list too: n = 4 gives 4 slots and threshold 2, and
  // since 4 < 1 + 4 the list grows at once to 4 + 4 + 2 = 10 slots.
  if (!exist_list(list)) newslots(list, n, n / 2);
  // One slot more than strictly needed; capacity >= end - 1 makes one growth enough.
  if (list.capacity < list.end + n) growslots(list, list.capacity + n + list.threshold);
  for (int k = 0; k < n; ++k) list.ids(list.end + k) = a[k];
  list.end += n;
}

int pop(peaklist& list) {
  if (get_size2(list) == 0) return 0;
  --list.end;
  return list.ids(list.end);
}

int dequeue(peaklist& list, int& id) {
  id = 0;
  if (!exist_list(list) || list.head + 1 >= list.end) return 0;
  ++list.head;
  id = list.ids(list.head);
  if (list.end <= list.head + 1) {
    list.end = 1;
    list.head = 0;
    list.cursor = 0;
  } else if (list.head >= std::max(list.end / 2, list.threshold)) {
    // With end = 13, head = 6 and threshold 5 the limit is max(6, 5) = 6, so the 6 ids in slots
    // 7..12 move to 1..6 and end becomes 7. Ascending order reads a slot before it is overwritten.
    const int n = list.end - list.head - 1;
    for (int k = 1; k <= n; ++k) list.ids(k) = list.ids(list.head + k);
    list.end -= list.head;
    list.head = 0;
  }
  return id;
}

// Takes constant time at the price of the order. pos is not checked here, so it must be a live
// position; moved lets a caller that records positions correct the one that changed.
void del_peak(peaklist& list, int pos, int* moved) {
  const int last = list.end - 1;
  int m = 0;
  if (pos != last) {
    m = list.ids(last);
    list.ids(pos) = m;
  }
  list.end = last;
  if (moved) *moved = m;
}

void del_id(peaklist& list, int id) {
  if (!exist_list(list)) return;
  for (int p = list.head + 1; p < list.end; ++p) {
    if (list.ids(p) == id) {
      list.ids(p) = list.ids(list.end - 1);
      --list.end;
      return;
    }
  }
}

int get_size2(const peaklist& list) {
  return exist_list(list) ? list.end - list.head - 1 : 0;
}

int see_id(const peaklist& list, int i) { return list.ids(list.head + i); }

int find_index(const peaklist& list, int id) {
  if (!exist_list(list)) return 0;
  for (int p = list.head + 1; p < list.end; ++p)
    if (list.ids(p) == id) return p - list.head;
  return 0;
}

bool in_list(const peaklist& list, int id) { return find_index(list, id) > 0; }

idview get_list_pointer(const peaklist& list) {
  const int n = get_size2(list);
  if (n <= 0) return idview();
  // data() addresses slot 1, so adding head reaches position head + 1, which the view shows as
  // index 1.
  return idview(list.ids.data() + list.head, n);
}

void tour(peaklist& list) {
  if (exist_list(list)) list.cursor = list.head;
}

int see_next(peaklist& list, int& id) {
  id = 0;
  if (!exist_list(list)) return 0;
  // Slots up to head were taken by dequeue: an iteration never starts among them.
  const int p = std::max(list.cursor, list.head) + 1;
  if (p >= list.end) {
    // With the cursor cleared, the next call starts over at the first live id. end is read anew on
    // every call, so ids appended during an iteration are visited too.
    list.cursor = 0;
    return 0;
  }
  list.cursor = p;
  id = list.ids(p);
  return id;
}

void print_list(const peaklist& list) {
  const int n = get_size2(list);
  if (n <= 0) return;
  std::string line;
  for (int i = 1; i <= n; ++i) {
    if (i > 1) line += ' ';
    line += std::to_string(see_id(list, i));
  }
  putlin(11, line);
}

peaklist intersection1(peaklist& a, const peaklist& b) {
  peaklist c;
  tour(a);
  int id;
  while (see_next(a, id) != 0)
    if (in_list(b, id)) add_peak(c, id);
  return c;
}

// Walks the slots directly instead of through see_next, so a can be const and its cursor stays
// put.
int intersection2(const peaklist& a, const peaklist& b) {
  if (!exist_list(a)) return 0;
  int n = 0;
  for (int p = a.head + 1; p < a.end; ++p)
    if (in_list(b, a.ids(p))) ++n;
  return n;
}

void remove_double(peaklist& list) {
  if (get_size2(list) < 2) return;
  sortids(list);
  // w is the next position to write and never passes r, so the comparison with r - 1 still sees
  // sorted values. Ids 3 1 3 1 sort to 1 1 3 3; only r = 3 differs from its neighbour, 3 goes to
  // slot 2 and end becomes 3.
  int w = list.head + 2;
  for (int r = list.head + 2; r < list.end; ++r)
    if (list.ids(r) != list.ids(r - 1)) list.ids(w++) = list.ids(r);
  list.end = w;
}

void count_repeated(peaklist& list, peaklist& counts) {
  if (get_size2(list) == 0) return;
  clone(counts, list);
  for (int p = list.head + 1; p < list.end; ++p) counts.ids(p) = 1;
  if (get_size2(list) < 2) return;
  sortids(list);
  int w = list.head + 2;
  for (int r = list.head + 2; r < list.end; ++r) {
    if (list.ids(r) != list.ids(r - 1)) {
      list.ids(w++) = list.ids(r);
    } else {
      // w - 1 is the position of the id kept last, so sorted ids 1 1 3 3 leave 1 3 in list and 2 2
      // in counts.
      ++counts.ids(w - 1);
    }
  }
  list.end = w;
  counts.end = w;
}

void sort_val(peaklist& list, Array<double>& values) {
  if (get_size2(list) < 2) return;
  Array<int>& ids = list.ids;
  qsortpos<double>(
      list.head + 1, list.end - 1, [&](int p) { return values(p); },
      [&](int a, int b) {
        std::swap(values(a), values(b));
        std::swap(ids(a), ids(b));
      });
}

}  // namespace korva::peaklist_class

namespace korva::linearlist_class {

namespace {
std::unique_ptr<linearlist> newnode(int id) {
  // The nothrow form yields null on failure, so the error is reported by aloerr instead of leaving
  // as an exception.
  std::unique_ptr<linearlist> p(new (std::nothrow) linearlist);
  if (!p) aloerr("idlist", __LINE__);
  p->id = id;
  return p;
}
}  // namespace

linearlist::~linearlist() {
  // Each node is detached from its successor before it goes, so no destructor recurses.
  std::unique_ptr<linearlist> p = std::move(next);
  while (p) p = std::move(p->next);
}

void init_linearlist(linearlist* node, int id) {
  node->id = id;
  node->next.reset();
}

void add_id(linearlist* ptr, int id) {
  while (ptr->next) ptr = ptr->next.get();
  ptr->next = newnode(id);
}

void get_next(linearlist*& ptr, int* id) {
  // A null ptr stays null, so stepping on after the end keeps giving id 0.
  if (ptr) ptr = ptr->next.get();
  if (id) *id = ptr ? ptr->id : 0;
}

int get_id(const linearlist* ptr) { return ptr ? ptr->id : 0; }

void del_linearlist(std::unique_ptr<linearlist>& ptr) { ptr.reset(); }

}  // namespace korva::linearlist_class
