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
//
// The settings can also be written as numbers (put) and taken back (get): each as the count
// of its numbers followed by the numbers, in the order of the list. That is how a process
// hands its settings to the others.
#pragma once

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
