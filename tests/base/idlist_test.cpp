// Id lists: growth, the queue with deferred compaction, removal, iteration, set operations,
// the random reordering and the sorts; the linked list of ids.
#include "base/idlist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "../support/capture.h"
#include "base/msgdata.h"

namespace korva {
namespace {

using namespace peaklist_class;

std::vector<int> live(const peaklist& l) {
  std::vector<int> v;
  for (int i = 1; i <= get_size2(l); ++i) v.push_back(see_id(l, i));
  return v;
}

peaklist make(std::initializer_list<int> ids) {
  peaklist l;
  for (int id : ids) add_peak(l, id);
  return l;
}

// A generator handing out a fixed sequence of draws, counting them.
struct draws {
  std::vector<float> u;
  int n = 0;
  float operator()() { return u.at(n++); }
};

TEST(IdList, GrowthKeepsPositions) {
  peaklist l;
  EXPECT_FALSE(exist_list(l));
  EXPECT_EQ(get_size2(l), 0);
  add_peak(l, 7);  // the first add on a list without storage makes 5 slots
  EXPECT_EQ(l.capacity, 5);
  EXPECT_EQ(l.threshold, 5);

  peaklist a;
  init_peaklist(a);
  for (int id = 1; id <= 6; ++id) add_peak(a, id);
  EXPECT_EQ(a.capacity, 10);
  EXPECT_EQ(a.threshold, 5);
  for (int p = 1; p <= 6; ++p) EXPECT_EQ(a.ids(p), p);
  int pos = 0;
  add_peakend(a, 42, pos);
  EXPECT_EQ(pos, 7);

  // A first add_peaks of 10 ids: 10 slots, threshold 5, then 10 + 10 + 5.
  peaklist b;
  std::vector<int> ten{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  add_peaks(b, ten.data(), 10);
  EXPECT_EQ(b.capacity, 25);
  EXPECT_EQ(b.threshold, 5);
  EXPECT_EQ(b.end, 11);
  EXPECT_EQ(live(b), ten);

  // A list made with no slots still grows.
  peaklist z;
  init_peaklistlength(z, 0);
  add_peak(z, 3);
  add_peak(z, 4);
  EXPECT_EQ(live(z), (std::vector<int>{3, 4}));
}

TEST(IdList, QueueCompactsOnlyPastThreshold) {
  peaklist q;
  init_peaklist(q);
  for (int id = 1; id <= 20; ++id) add_peak(q, id);
  EXPECT_EQ(q.capacity, 20);
  int id = 0;
  for (int k = 1; k <= 9; ++k) {
    EXPECT_EQ(dequeue(q, id), k);
    EXPECT_EQ(q.head, k);
    EXPECT_EQ(q.ids(k + 1), k + 1);  // nothing moved
  }
  EXPECT_EQ(dequeue(q, id), 10);  // head 10 >= max(21/2, 5): ids 11..20 move to the front
  EXPECT_EQ(q.head, 0);
  EXPECT_EQ(q.end, 11);
  for (int p = 1; p <= 10; ++p) EXPECT_EQ(q.ids(p), p + 10);

  // Taking the last live id restarts the list at position 1, keeping its slots.
  peaklist r = make({4, 5});
  dequeue(r, id);
  EXPECT_EQ(dequeue(r, id), 5);
  EXPECT_EQ(r.end, 1);
  EXPECT_EQ(r.head, 0);
  EXPECT_TRUE(exist_list(r));
  EXPECT_EQ(dequeue(r, id), 0);
  EXPECT_EQ(id, 0);
  add_peak(r, 9);
  EXPECT_EQ(r.ids(1), 9);

  peaklist none;
  EXPECT_EQ(dequeue(none, id), 0);
  EXPECT_EQ(pop(none), 0);
}

TEST(IdList, RemovalFillsHoleWithLast) {
  peaklist l = make({10, 20, 30, 40});
  int moved = -1;
  del_peak(l, 4, &moved);
  EXPECT_EQ(moved, 0);
  del_peak(l, 1, &moved);
  EXPECT_EQ(moved, 30);
  EXPECT_EQ(live(l), (std::vector<int>{30, 20}));
  del_id(l, 99);
  EXPECT_EQ(live(l), (std::vector<int>{30, 20}));
  del_id(l, 30);
  EXPECT_EQ(live(l), (std::vector<int>{20}));
  EXPECT_EQ(pop(l), 20);
  EXPECT_EQ(pop(l), 0);

  // Queries see only the live part after dequeues.
  peaklist q = make({1, 2, 3, 2});
  int id;
  dequeue(q, id);
  EXPECT_EQ(find_index(q, 2), 1);
  EXPECT_FALSE(in_list(q, 1));
  idview v = get_list_pointer(q);
  ASSERT_EQ(v.size(), 3);
  EXPECT_EQ(v(1), 2);
  EXPECT_EQ(v(3), 2);
  EXPECT_TRUE(get_list_pointer(peaklist()).empty());

  del_peaklist(q);
  EXPECT_FALSE(exist_list(q));
  EXPECT_EQ(q.capacity, 5);
  EXPECT_EQ(get_size2(q), 0);
  add_peak(q, 8);
  EXPECT_EQ(live(q), (std::vector<int>{8}));
}

TEST(IdList, IterationNeverReturnsTakenSlots) {
  peaklist l = make({3, 5, 7});
  int id;
  tour(l);
  std::vector<int> seen;
  while (see_next(l, id) != 0) seen.push_back(id);
  EXPECT_EQ(seen, (std::vector<int>{3, 5, 7}));
  EXPECT_EQ(l.cursor, 0);
  EXPECT_EQ(see_next(l, id), 3);  // without a tour: from the start again

  // After a dequeue, position 1 holds the taken id: a see_next without a tour starts
  // behind it.
  dequeue(l, id);
  l.cursor = 0;
  EXPECT_EQ(see_next(l, id), 5);
  EXPECT_EQ(see_next(l, id), 7);
  EXPECT_EQ(see_next(l, id), 0);
  peaklist none;
  tour(none);
  EXPECT_EQ(see_next(none, id), 0);
}

TEST(IdList, Intersections) {
  peaklist a = make({3, 5, 3, 7}), b = make({7, 3});
  peaklist c = intersection1(a, b);
  EXPECT_EQ(live(c), (std::vector<int>{3, 3, 7}));
  EXPECT_EQ(a.cursor, 0);
  EXPECT_EQ(intersection2(a, b), 3);
  peaklist none;
  EXPECT_EQ(intersection2(none, b), 0);
  EXPECT_FALSE(exist_list(intersection1(none, b)));
}

TEST(IdList, Clone) {
  peaklist src = make({1, 2, 3}), dst = make({9});
  int id;
  dequeue(src, id);
  clone(dst, src);
  EXPECT_EQ(live(dst), (std::vector<int>{2, 3}));
  EXPECT_EQ(dst.capacity, src.capacity);
  EXPECT_EQ(dst.head, 1);
  add_peak(dst, 4);
  EXPECT_EQ(get_size2(src), 2);  // independent slots

  // A source without storage leaves none behind, never stale slots read as live.
  peaklist empty;
  clone(dst, empty);
  EXPECT_FALSE(exist_list(dst));
  EXPECT_EQ(get_size2(dst), 0);
}

TEST(IdList, SortsAndCounts) {
  struct {
    std::vector<int> in, unique, counts;
  } cases[] = {
      {{5, 2, 5, 1, 2}, {1, 2, 5}, {1, 2, 2}},
      {{4}, {4}, {1}},
      {{6, 6, 6}, {6}, {3}},
      {{3, 1, 2}, {1, 2, 3}, {1, 1, 1}},
  };
  for (auto& c : cases) {
    peaklist l, k, cnt;
    for (int id : c.in) add_peak(l, id);
    clone(k, l);
    remove_double(l);
    EXPECT_EQ(live(l), c.unique);
    count_repeated(k, cnt);
    EXPECT_EQ(live(k), c.unique);
    EXPECT_EQ(live(cnt), c.counts);
  }

  // Sorting works on the live part only.
  peaklist q = make({9, 5, 2, 5});
  int id;
  dequeue(q, id);
  remove_double(q);
  EXPECT_EQ(live(q), (std::vector<int>{2, 5}));
}

TEST(IdList, SortByValues) {
  // The order of equal values is the quicksort's: middle pivot, exchanges from both ends.
  peaklist l = make({1, 2, 3});
  Array<double> v("v");
  ralo(v, 3, 0);
  v(1) = 2.0, v(2) = 1.0, v(3) = 2.0;
  sort_val(l, v);
  EXPECT_EQ(live(l), (std::vector<int>{2, 3, 1}));
  EXPECT_EQ(v(1), 1.0);
  EXPECT_EQ(v(3), 2.0);

  peaklist one = make({4});
  v(1) = 7.0;
  sort_val(one, v);
  EXPECT_EQ(live(one), (std::vector<int>{4}));

  // Long inputs, reversed and scrambled, come out ordered with each id keeping its value.
  for (int reversed = 0; reversed <= 1; ++reversed) {
    const int n = 200000;
    peaklist big;
    Array<double> w("w");
    ralo(w, n, 0);
    for (int i = 1; i <= n; ++i) {
      add_peak(big, i);
      w(i) = reversed ? n - i : (i * 7919) % 1000;
    }
    sort_val(big, w);
    for (int i = 2; i <= n; ++i) ASSERT_LE(w(i - 1), w(i));
    for (int i = 1; i <= n; ++i) {
      const int id = see_id(big, i);
      ASSERT_EQ(reversed ? n - id : (id * 7919) % 1000, w(i));
    }
  }
}

TEST(IdList, RandomOrderDrawsOverWholeRange) {
  peaklist l = make({1, 2, 3, 4});
  draws g{{0.0f, 0.5f, 0.99f, 0.25f}};
  rand_peaksall(l, g);
  // i=1: j=1; i=2: j=3; i=3: j=4; i=4: j=2.
  EXPECT_EQ(live(l), (std::vector<int>{1, 2, 4, 3}));
  EXPECT_EQ(g.n, 4);

  draws none{{}};
  rand_peaksend(l, 1, none);
  EXPECT_EQ(g.n, 4);
  EXPECT_EQ(live(l), (std::vector<int>{1, 2, 4, 3}));

  // The last two only; a draw just below 1 stays within them.
  // Positions 3 and 4: i=3 with u just below 1 gives j=4, i=4 with 0.9 gives j=4.
  draws h{{std::nextafter(1.0f, 0.0f), 0.9f}};
  rand_peaksend(l, 2, h);
  EXPECT_EQ(h.n, 2);
  EXPECT_EQ(live(l), (std::vector<int>{1, 2, 3, 4}));
}

TEST(IdList, PrintList) {
  msgdata::infos = 3;
  testsupport::capture cap;
  print_list(make({3, 15, 7}));
  print_list(peaklist());
  EXPECT_EQ(cap.stop(), "3 15 7\n");
}

TEST(LinearList, OwnerPattern) {
  using namespace linearlist_class;
  std::unique_ptr<linearlist> first(new linearlist);
  init_linearlist(first.get(), 11);
  linearlist* mov = first.get();
  for (int id : {12, 13}) {
    add_id(mov, id);
    get_next(mov);
  }
  EXPECT_EQ(get_id(mov), 13);
  std::vector<int> seen;
  mov = first.get();
  for (int id = get_id(mov); id != 0; get_next(mov, &id)) seen.push_back(id);
  EXPECT_EQ(seen, (std::vector<int>{11, 12, 13}));
  EXPECT_EQ(mov, nullptr);
  EXPECT_EQ(get_id(mov), 0);
  del_linearlist(first);
  EXPECT_EQ(first, nullptr);

  // A long chain is freed without one destructor frame per node.
  std::unique_ptr<linearlist> chain(new linearlist);
  init_linearlist(chain.get(), 1);
  linearlist* last = chain.get();
  for (int id = 2; id <= 1000000; ++id) {
    add_id(last, id);
    get_next(last);
  }
  del_linearlist(chain);
  EXPECT_EQ(chain, nullptr);
}

}  // namespace
}  // namespace korva
