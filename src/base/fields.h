// Field lists of the data groups. A group of a data store names each of its arrays and
// counts once, in a list beside their declarations; the group's routines (resizing, the
// empty entry, copying an entry, the reset) and its tests iterate that list, so a new field
// is written where it is declared and in its group's list, and nowhere else.
//
// A list is a constexpr std::tuple of field descriptions that hold the addresses of the
// store's variables:
//
//   inline constexpr auto dcofields = std::tuple{
//       fields::entry(idcoa, 2, noatom),  // rank 2: (1:2, i), empty entry noatom
//       fields::entry(dco, nobnd),        // rank 1, empty entry nobnd
//       fields::entry(dcosel, true),
//       fields::count(ndco, "ndco")};
//
// The loops over a list unroll at compile time, so a list costs nothing at run time, and
// every field keeps its own type. The kinds of field:
//
//   entry (a [, n1 [, n2]] [, empty])  an array whose last dimension runs over the group's
//       entries, its leading extents n1 (rank 2 and 3) and n2 (rank 3) fixed. It is resized
//       with the group, copied and emptied entry by entry; the reset leaves it allocated with
//       no entries. The empty entry holds empty in every element (the value-initialised
//       element when none is given).
//   held (a)   an array that other routines size (the building of a molecule, the target
//       function); the reset releases it.
//   kept (a), kept (x, "x")   a field of the group that survives the reset.
//   count (x, "x" [, r])   a count or flag that the reset sets to r (0, false by default).
//   setting<&x> ("x")   a setting, which the reset gives back the value it was declared
//       with: its default, written once where the store declares it.
//   setting (a, def)   an array setting whose default is the constant array def: the reset
//       sizes it to the elements of def and copies them; prepare does so once, when it is
//       not allocated.
//   released (f)   the entry or part field f, released by the reset instead of being left
//       without entries.
//   part (a, np [, empty]), part (a [, n1], used)   an array whose last two dimensions run
//       over the parts k of each entry t, (k, t) or (1:n1, k, t): the atoms of each peak
//       list, the atoms or angles of each residue type. The part extent is the variable np
//       of the store (the number of atoms), or, with used, the one resize is given; copying
//       entry i copies all its parts, or with used its parts 1..used(i) only and leaves
//       those beyond.
//   block (a [, n1], lo, b), slot (a, lo [, empty]), mark (a, lo [, empty])   an array over
//       the slots 0..m of a bundle, elements lo..hi(m) of its last dimension: slot s of a
//       block field holds the elements s*b + 1..s*b + b (b a variable of the store, the
//       elements lo..0 going with slot 0), slot s of a slot or mark field the element s.
//       fits and reslot below size them; a structure copied copies its block and slot
//       fields, not the marks (the selection of the slots). The reset leaves slot 0 only.
//
// The settings can also be written as numbers (put) and taken back (get): each as the count
// of its numbers followed by the numbers, in the order of the list. That is how a process
// hands its settings to the others.
#pragma once

#include <algorithm>
#include <climits>
#include <cstddef>
#include <tuple>
#include <type_traits>
#include <vector>

#include "base/array.h"

namespace korva::fields {

// What the reset does to a field.
enum class onreset { empty, release, keep, value, preset };

struct valinit {};  // the empty element is the value-initialised one

// The element type and rank of an array type.
template <class A>
struct arrayof;
template <class T>
struct arrayof<Array<T>> {
  using type = T;
  static constexpr int rank = 1;
};
template <class T, int R>
struct arrayof<ArrayN<T, R>> {
  using type = T;
  static constexpr int rank = R;
};

template <class A, class E>
struct entryfield {
  static constexpr onreset what = onreset::empty;
  A* a;
  int n1, n2;
  E empty;

  const char* name() const { return a->name(); }
  void resize(int n, int spare) const {
    if constexpr (arrayof<A>::rank == 1)
      alo(*a, n, spare);
    else if constexpr (arrayof<A>::rank == 2)
      alo2(*a, n1, n, 0, spare);
    else
      alo3(*a, n1, n2, n, 0, 0, spare);
  }
  // Applies f to every element of entry i (with the matching one of entry j).
  template <class F>
  void column(int i, int j, F&& f) const {
    if constexpr (arrayof<A>::rank == 1) {
      f((*a)(i), (*a)(j));
    } else if constexpr (arrayof<A>::rank == 2) {
      for (int k = 1; k <= n1; ++k) f((*a)(k, i), (*a)(k, j));
    } else {
      for (int m = 1; m <= n2; ++m)
        for (int k = 1; k <= n1; ++k) f((*a)(k, m, i), (*a)(k, m, j));
    }
  }
  void copy(int i, int j) const {
    column(i, j, [](const auto& x, auto& y) { y = x; });
  }
  void init(int i) const {
    column(i, i, [this](auto& x, auto&) {
      if constexpr (std::is_same_v<E, valinit>)
        x = typename arrayof<A>::type{};
      else
        x = empty;
    });
  }
  void reset() const { resize(0, 0); }
};

template <class A>
struct heldfield {
  static constexpr onreset what = onreset::release;
  A* a;
  const char* name() const { return a->name(); }
  void resize(int, int) const {}
  void copy(int, int) const {}
  void init(int) const {}
  void reset() const { a->release(); }
};

template <class T>
struct keptfield {
  static constexpr onreset what = onreset::keep;
  T* a;
  const char* nm;  // the name of a field that is not an array
  const char* name() const {
    if constexpr (requires { a->name(); })
      return a->name();
    else
      return nm;
  }
  void resize(int, int) const {}
  void copy(int, int) const {}
  void init(int) const {}
  void reset() const {}
};

template <class T>
struct countfield {
  static constexpr onreset what = onreset::value;
  T* v;
  const char* nm;
  T r;
  const char* name() const { return nm; }
  void resize(int, int) const {}
  void copy(int, int) const {}
  void init(int) const {}
  void reset() const { *v = r; }
};

// The value a store variable was declared with. The variables are constant-initialised, and
// this copy is made during the dynamic initialisation, before any code can have changed them.
template <auto* P>
inline const std::remove_pointer_t<decltype(P)> initval = *P;

template <class T>
struct settingfield {
  static constexpr onreset what = onreset::preset;
  T* v;
  const T* def;
  const char* nm;
  const char* name() const { return nm; }
  const void* addr() const { return v; }
  void resize(int, int) const {}
  void copy(int, int) const {}
  void init(int) const {}
  void prepare() const {}
  void reset() const { *v = *def; }
  // The value as numbers: the count 1, then the value.
  int count() const { return 1; }
  double at(int) const { return static_cast<double>(*v); }
  void put(std::vector<double>& b) const {
    b.push_back(1.0);
    b.push_back(at(1));
  }
  void get(const double*& p) const {
    *v = static_cast<T>(p[1]);
    p += 2;
  }
};

template <class T>
struct arraysetfield {
  static constexpr onreset what = onreset::preset;
  Array<T>* a;
  const T* def;
  int n;
  const char* name() const { return a->name(); }
  const void* addr() const { return a; }
  void resize(int, int) const {}
  void copy(int, int) const {}
  void init(int) const {}
  void prepare() const {
    if (!a->allocated()) reset();
  }
  void reset() const {
    alo(*a, n, 0);
    for (int i = 1; i <= n; ++i) (*a)(i) = def[i - 1];
  }
  // The elements as numbers: their count, then the elements.
  int count() const { return a->allocated() ? a->size() : 0; }
  double at(int k) const { return static_cast<double>((*a)(k)); }
  void put(std::vector<double>& b) const {
    const int m = count();
    b.push_back(m);
    for (int k = 1; k <= m; ++k) b.push_back(at(k));
  }
  void get(const double*& p) const {
    const int m = static_cast<int>(p[0]);
    alo(*a, m, 0);
    for (int k = 1; k <= m; ++k) (*a)(k) = static_cast<T>(p[k]);
    p += m + 1;
  }
};

// Sets an element x of an array of element type T to the empty value e.
template <class T, class E>
void setempty(T& x, const E& e) {
  if constexpr (std::is_same_v<E, valinit>)
    x = T{};
  else
    x = e;
}

template <class F>
struct releasedfield : F {
  static constexpr onreset what = onreset::release;
  void reset() const { this->a->release(); }
};

template <class A, class E>
struct partfield {
  static constexpr onreset what = onreset::empty;
  static_assert(arrayof<A>::rank >= 2);
  A* a;
  int n1;
  const int* np;           // the part extent; nullptr: given to resize
  const Array<int>* used;  // the parts of entry i are 1..used(i); nullptr: all
  E empty;

  const char* name() const { return a->name(); }
  // The part extent the array holds.
  int parts() const { return a->extent(arrayof<A>::rank - 1); }
  void resize(int n, int spare, int k) const {
    if (np) k = *np;
    if constexpr (arrayof<A>::rank == 2)
      alo2(*a, k, n, 0, spare);
    else
      alo3(*a, n1, k, n, 0, 0, spare);
  }
  void resize(int n, int spare) const { resize(n, spare, a->allocated() ? parts() : 0); }
  // Applies f to every element of the first np parts of entry i (with the matching one of
  // entry j).
  template <class F>
  void column(int i, int j, int np, F&& f) const {
    for (int k = 1; k <= np; ++k) {
      if constexpr (arrayof<A>::rank == 2)
        f((*a)(k, i), (*a)(k, j));
      else
        for (int m = 1; m <= n1; ++m) f((*a)(m, k, i), (*a)(m, k, j));
    }
  }
  void copy(int i, int j) const {
    column(i, j, used ? (*used)(i) : parts(), [](const auto& x, auto& y) { y = x; });
  }
  void init(int i) const {
    column(i, i, parts(), [this](auto& x, auto&) { setempty(x, empty); });
  }
  void reset() const { resize(0, 0); }
};

template <class A, class E>
struct slotfield {
  static constexpr onreset what = onreset::empty;
  A* a;
  int n1;         // rank 2: the leading extent
  int lo;         // the lower bound of the last dimension
  const int* b;   // the elements of a slot; nullptr: one, element s
  bool copied;    // copied with the structure (not a mark)
  E empty;

  const char* name() const { return a->name(); }
  // The upper bound for slots 0..m, refused (fatal) beyond the range of an index.
  int hi(int m) const {
    if (!b) return m;
    const long long e = static_cast<long long>(*b) * (static_cast<long long>(m) + 1);
    if (e >= INT_MAX) aloerr("copy", __LINE__);
    return static_cast<int>(e);
  }
  int first(int s) const { return b ? s * *b + 1 : s; }
  int last(int s) const { return b ? s * *b + *b : s; }
  bool fits(int m) const {
    if constexpr (arrayof<A>::rank == 1)
      return a->lbound() == lo && a->ubound() == hi(m);
    else
      return a->lbound(2) == lo && a->ubound(2) == hi(m);
  }
  // Sizes the array for slots 0..m with every element new, then puts back the elements of
  // the old array from lo through the end of slot k (none when k < 0).
  void reslot(int m, int k) const {
    A old = std::move(*a);
    if constexpr (arrayof<A>::rank == 1)
      alol(*a, lo, hi(m), 0);
    else
      alo2l(*a, n1, lo, hi(m), 0, 0);
    if constexpr (!std::is_same_v<E, valinit>) a->fill(empty);
    if (k < 0) return;
    if constexpr (arrayof<A>::rank == 1) {
      for (int e = std::max(lo, old.lbound()); e <= std::min(hi(k), old.ubound()); ++e)
        (*a)(e) = old(e);
    } else {
      for (int e = std::max(lo, old.lbound(2)); e <= std::min(hi(k), old.ubound(2)); ++e)
        for (int x = 1; x <= n1; ++x) (*a)(x, e) = old(x, e);
    }
  }
  template <class F>
  void column(int i, int j, F&& f) const {
    for (int e = first(i), d = first(j) - e; e <= last(i); ++e) {
      if constexpr (arrayof<A>::rank == 1)
        f((*a)(e), (*a)(e + d));
      else
        for (int x = 1; x <= n1; ++x) f((*a)(x, e), (*a)(x, e + d));
    }
  }
  void copy(int i, int j) const {
    if (copied) column(i, j, [](const auto& x, auto& y) { y = x; });
  }
  void init(int i) const {
    column(i, i, [this](auto& x, auto&) { setempty(x, empty); });
  }
  void reset() const { reslot(0, -1); }
};

// ---- Making the fields of a list -------------------------------------------------------
// ---- Making the fields of a list -------------------------------------------------------

template <class T>
constexpr entryfield<Array<T>, valinit> entry(Array<T>& a) {
  return {&a, 0, 0, {}};
}
template <class T, class E>
constexpr entryfield<Array<T>, E> entry(Array<T>& a, E empty) {
  return {&a, 0, 0, empty};
}
template <class T>
constexpr entryfield<Array2<T>, valinit> entry(Array2<T>& a, int n1) {
  return {&a, n1, 0, {}};
}
template <class T, class E>
constexpr entryfield<Array2<T>, E> entry(Array2<T>& a, int n1, E empty) {
  return {&a, n1, 0, empty};
}
template <class T>
constexpr entryfield<Array3<T>, valinit> entry(Array3<T>& a, int n1, int n2) {
  return {&a, n1, n2, {}};
}
template <class T, class E>
constexpr entryfield<Array3<T>, E> entry(Array3<T>& a, int n1, int n2, E empty) {
  return {&a, n1, n2, empty};
}

template <class A>
constexpr heldfield<A> held(A& a) {
  return {&a};
}

template <class A>
constexpr keptfield<A> kept(A& a) {
  return {&a, nullptr};
}
template <class T>
constexpr keptfield<T> kept(T& x, const char* name) {
  return {&x, name};
}

template <class T>
constexpr countfield<T> count(T& x, const char* name, std::type_identity_t<T> r = T{}) {
  return {&x, name, r};
}

template <auto* P>
constexpr settingfield<std::remove_pointer_t<decltype(P)>> setting(const char* name) {
  return {P, &initval<P>, name};
}
template <class T, std::size_t N>
constexpr arraysetfield<T> setting(Array<T>& a, const T (&def)[N]) {
  return {&a, def, static_cast<int>(N)};
}

template <class F>
constexpr releasedfield<F> released(F f) {
  return {f};
}

template <class T>
constexpr partfield<Array2<T>, valinit> part(Array2<T>& a, const int& np) {
  return {&a, 0, &np, nullptr, {}};
}
template <class T, class E>
constexpr partfield<Array2<T>, E> part(Array2<T>& a, const int& np, E empty) {
  return {&a, 0, &np, nullptr, empty};
}
template <class T>
constexpr partfield<Array2<T>, valinit> part(Array2<T>& a, const Array<int>& used) {
  return {&a, 0, nullptr, &used, {}};
}
template <class T>
constexpr partfield<Array3<T>, valinit> part(Array3<T>& a, int n1, const Array<int>& used) {
  return {&a, n1, nullptr, &used, {}};
}

template <class T>
constexpr slotfield<Array<T>, valinit> block(Array<T>& a, int lo, const int& b) {
  return {&a, 0, lo, &b, true, {}};
}
template <class T>
constexpr slotfield<Array2<T>, valinit> block(Array2<T>& a, int n1, int lo, const int& b) {
  return {&a, n1, lo, &b, true, {}};
}
template <class T, class E = valinit>
constexpr slotfield<Array<T>, E> slot(Array<T>& a, int lo, E empty = {}) {
  return {&a, 0, lo, nullptr, true, empty};
}
template <class T, class E = valinit>
constexpr slotfield<Array<T>, E> mark(Array<T>& a, int lo, E empty = {}) {
  slotfield<Array<T>, E> f = slot(a, lo, empty);
  f.copied = false;
  return f;
}

// ---- The routines over a list ----------------------------------------------------------

// Applies f to every field of the list, in the list's order.
template <class L, class F>
void each(const L& list, F&& f) {
  std::apply([&f](const auto&... x) { (f(x), ...); }, list);
}

// Resizes the entry arrays for n entries by the rule of the growable arrays.
template <class L>
void resize(const L& list, int n, int spare) {
  each(list, [=](const auto& f) { f.resize(n, spare); });
}
// As resize, the part fields without a part extent of their own sized for k parts.
template <class L>
void resize(const L& list, int n, int spare, int k) {
  each(list, [=](const auto& f) {
    if constexpr (requires { f.resize(n, spare, k); })
      f.resize(n, spare, k);
    else
      f.resize(n, spare);
  });
}
// True when every slot field of the list holds exactly the slots 0..m.
template <class L>
bool fits(const L& list, int m) {
  bool ok = true;
  each(list, [&](const auto& f) {
    if constexpr (requires { f.fits(m); }) ok = ok && f.fits(m);
  });
  return ok;
}
// Sizes the slot fields of the list for slots 0..m, new slots empty, keeping slots 0..k of
// the old arrays (none when k < 0).
template <class L>
void reslot(const L& list, int m, int k) {
  each(list, [=](const auto& f) {
    if constexpr (requires { f.reslot(m, k); }) f.reslot(m, k);
  });
}
// Copies every element of entry i of the entry arrays to entry j; nothing when i = j.
template <class L>
void copy(const L& list, int i, int j) {
  if (i == j) return;
  each(list, [=](const auto& f) { f.copy(i, j); });
}
// Makes entry i the empty entry.
template <class L>
void init(const L& list, int i) {
  each(list, [=](const auto& f) { f.init(i); });
}
// The reset of every list given: entry arrays emptied, held arrays released, counts set.
template <class... L>
void reset(const L&... lists) {
  (each(lists, [](const auto& f) { f.reset(); }), ...);
}
// The array settings of the list given their defaults where they are not allocated.
template <class L>
void prepare(const L& list) {
  each(list, [](const auto& f) {
    if constexpr (std::decay_t<decltype(f)>::what == onreset::preset) f.prepare();
  });
}
// The settings of a list of settings appended to b as numbers, and taken back from such
// numbers (as many as put wrote).
template <class L>
void put(const L& list, std::vector<double>& b) {
  each(list, [&b](const auto& f) { f.put(b); });
}
template <class L>
void get(const L& list, const std::vector<double>& b) {
  const double* p = b.data();
  each(list, [&p](const auto& f) { f.get(p); });
}
// The counts of the list only.
template <class L>
void resetcounts(const L& list) {
  each(list, [](const auto& f) {
    if constexpr (std::decay_t<decltype(f)>::what == onreset::value) f.reset();
  });
}

}  // namespace korva::fields
