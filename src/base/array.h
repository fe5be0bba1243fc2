// Growable arrays of rank 1 to 3 and their resize rule.
//
// Array<T> has any lower bound (default 1); Array2<T> and Array3<T> are column-major with a
// lower bound per dimension (1 unless sized by a lower-bound routine). An array is either
// unallocated or allocated with an extent per dimension (possibly zero elements); the
// constructors are constexpr, so a data store of arrays is constant-initialised. Sizes are
// changed only by the resize routines below (ialo, ralo, ... as thin names over one template
// per rank), which follow one rule: (array, n, spare) gives n + max(spare, 0) elements when
// the array must change; a non-zero spare only grows; spare 0 sets exactly n. Storage is
// over-allocated geometrically underneath, so a list grown one entry at a time is not copied
// at every spare; the extents a caller sees are exactly the rule's. release() frees an array.
//
// Array2View<T> is a column-major view of an Array2 or of a block of one, the form in which
// the numerical routines take matrices.
//
// In the checked build (KORVA_BOUNDS_CHECK) an index out of range aborts with the array's
// name, the index and the bounds.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <utility>

namespace korva {

[[noreturn]] void aloerr(const std::string& file, int line);  // msg.cpp: fatal

namespace arraydetail {
[[noreturn]] void outofrange(const char* name, long long index, long long lo, long long hi,
                             int dim);
// Allocates n value-initialised elements, or reports through aloerr on overflow or failure.
template <class T>
std::unique_ptr<T[]> allocate(long long n, int line) {
  if (n < 0 || static_cast<unsigned long long>(n) >
                   std::numeric_limits<std::size_t>::max() / sizeof(T) / 2)
    aloerr("vntalo", line);
  try {
    return std::unique_ptr<T[]>(new T[static_cast<std::size_t>(n)]());
  } catch (const std::bad_alloc&) {
    aloerr("vntalo", line);
  }
  return nullptr;
}
// Capacity for a wanted element count: geometric growth over the current capacity.
inline long long growcap(long long want, long long cap) {
  if (want <= cap) return cap;
  long long g = cap + cap / 2;
  return std::max(want, g);
}
}  // namespace arraydetail

template <class T>
class Array {
 public:
  explicit constexpr Array(const char* name = "array") noexcept : name_(name) {}
  Array(const Array& o) : name_(o.name_) { copyfrom(o); }
  Array& operator=(const Array& o) {
    if (this != &o) copyfrom(o);
    return *this;
  }
  // A moved-from array is left unallocated, so that it can be sized again.
  Array(Array&& o) noexcept : name_(o.name_) { take(o); }
  Array& operator=(Array&& o) noexcept {
    if (this != &o) take(o);
    return *this;
  }

  T& operator()(int i) {
    check(i);
    return p_[static_cast<std::ptrdiff_t>(i) - lo_];
  }
  const T& operator()(int i) const {
    check(i);
    return p_[static_cast<std::ptrdiff_t>(i) - lo_];
  }
  bool allocated() const { return alloc_; }
  int lbound() const { return lo_; }
  int ubound() const { return lo_ + n_ - 1; }
  int size() const { return n_; }
  T* data() { return p_.get(); }
  const T* data() const { return p_.get(); }
  // Pointer to element i without a check, for handing a column to a routine.
  T* ptr(int i) { return p_.get() + (static_cast<std::ptrdiff_t>(i) - lo_); }
  const char* name() const { return name_; }
  void fill(const T& v) { std::fill(p_.get(), p_.get() + n_, v); }
  // Frees the elements; the array is unallocated again.
  void release() {
    p_.reset();
    cap_ = 0;
    lo_ = 1;
    n_ = 0;
    alloc_ = false;
  }

  // Resize to bounds lo..hi (extent >= 0), keeping elements lo..min(hi, old ubound) when
  // keep is true and the lower bound is unchanged. Used by the routines below.
  void reshape(int lo, long long hi, bool keep, int line) {
    long long ext = std::max<long long>(0, hi - lo + 1);
    if (ext > std::numeric_limits<int>::max()) aloerr("vntalo", line);
    if (!keep || lo != lo_) {
      if (ext > cap_ || ext < cap_ / 4) {
        p_ = arraydetail::allocate<T>(ext, line);
        cap_ = ext;
      } else {
        std::fill(p_.get(), p_.get() + ext, T());
      }
    } else if (ext > cap_ || ext < cap_ / 4) {
      long long nc = ext < cap_ ? ext : arraydetail::growcap(ext, cap_);
      auto q = arraydetail::allocate<T>(nc, line);
      long long nk = std::min<long long>(n_, ext);
      std::move(p_.get(), p_.get() + nk, q.get());
      p_ = std::move(q);
      cap_ = nc;
    } else if (ext > n_) {
      // Elements revealed again from spare capacity start out as new ones.
      std::fill(p_.get() + n_, p_.get() + ext, T());
    }
    lo_ = lo;
    n_ = static_cast<int>(ext);
    alloc_ = true;
  }

 private:
  void check(int i) const {
#ifdef KORVA_BOUNDS_CHECK
    if (!alloc_ || i < lo_ || static_cast<long long>(i) > static_cast<long long>(lo_) + n_ - 1)
      arraydetail::outofrange(name_, i, lo_, static_cast<long long>(lo_) + n_ - 1, 1);
#else
    (void)i;
#endif
  }
  void take(Array& o) {
    p_ = std::move(o.p_);
    cap_ = std::exchange(o.cap_, 0);
    lo_ = std::exchange(o.lo_, 1);
    n_ = std::exchange(o.n_, 0);
    alloc_ = std::exchange(o.alloc_, false);
  }
  void copyfrom(const Array& o) {
    alloc_ = o.alloc_;
    lo_ = o.lo_;
    n_ = o.n_;
    cap_ = o.n_;
    p_ = o.alloc_ ? arraydetail::allocate<T>(o.n_, __LINE__) : nullptr;
    if (o.alloc_) std::copy(o.p_.get(), o.p_.get() + o.n_, p_.get());
  }

  const char* name_;
  std::unique_ptr<T[]> p_;
  long long cap_ = 0;
  int lo_ = 1;
  int n_ = 0;
  bool alloc_ = false;
};

// Rank 2 and 3 share one column-major block with per-dimension bounds.
template <class T, int R>
class ArrayN {
 public:
  explicit constexpr ArrayN(const char* name = "array") noexcept : name_(name) {
    for (int d = 0; d < R; ++d) lo_[d] = 1;
  }
  ArrayN(const ArrayN& o) : name_(o.name_) { copyfrom(o); }
  ArrayN& operator=(const ArrayN& o) {
    if (this != &o) copyfrom(o);
    return *this;
  }
  ArrayN(ArrayN&& o) noexcept : name_(o.name_) { take(o); }
  ArrayN& operator=(ArrayN&& o) noexcept {
    if (this != &o) take(o);
    return *this;
  }

  T& operator()(int i, int j) requires(R == 2) {
    check(0, i);
    check(1, j);
    return p_[(i - lo_[0]) + static_cast<std::ptrdiff_t>(j - lo_[1]) * e_[0]];
  }
  const T& operator()(int i, int j) const requires(R == 2) {
    check(0, i);
    check(1, j);
    return p_[(i - lo_[0]) + static_cast<std::ptrdiff_t>(j - lo_[1]) * e_[0]];
  }
  T& operator()(int i, int j, int k) requires(R == 3) {
    check(0, i);
    check(1, j);
    check(2, k);
    return p_[(i - lo_[0]) + (static_cast<std::ptrdiff_t>(j - lo_[1]) +
                              static_cast<std::ptrdiff_t>(k - lo_[2]) * e_[1]) * e_[0]];
  }
  const T& operator()(int i, int j, int k) const requires(R == 3) {
    check(0, i);
    check(1, j);
    check(2, k);
    return p_[(i - lo_[0]) + (static_cast<std::ptrdiff_t>(j - lo_[1]) +
                              static_cast<std::ptrdiff_t>(k - lo_[2]) * e_[1]) * e_[0]];
  }
  bool allocated() const { return alloc_; }
  int extent(int d) const { return e_[d - 1]; }  // d = 1..R
  int lbound(int d) const { return lo_[d - 1]; }
  int ubound(int d) const { return lo_[d - 1] + e_[d - 1] - 1; }
  long long size() const {
    long long s = 1;
    for (int d = 0; d < R; ++d) s *= e_[d];
    return s;
  }
  T* data() { return p_.get(); }
  const T* data() const { return p_.get(); }
  // Pointer to the start of column j (rank 2), for routines taking a leading dimension.
  T* col(int j) requires(R == 2) {
    return p_.get() + static_cast<std::ptrdiff_t>(j - lo_[1]) * e_[0];
  }
  const char* name() const { return name_; }
  void fill(const T& v) { std::fill(p_.get(), p_.get() + size(), v); }
  // Frees the elements; the array is unallocated again.
  void release() {
    p_.reset();
    cap_ = 0;
    for (int d = 0; d < R; ++d) {
      lo_[d] = 1;
      e_[d] = 0;
    }
    alloc_ = false;
  }

  // Resize to lower bounds lo and extents ext, keeping every element whose indices lie
  // within both the old and the new bounds.
  void reshape(const int* lo, const long long* ext, int line) {
    long long total = 1;
    for (int d = 0; d < R; ++d) {
      if (ext[d] > std::numeric_limits<int>::max()) aloerr("vntalo", line);
      if (ext[d] > 0 && total > std::numeric_limits<long long>::max() / ext[d])
        aloerr("vntalo", line);
      total *= ext[d];
    }
    bool samelead = alloc_;
    for (int d = 0; d < R; ++d) samelead = samelead && lo[d] == lo_[d];
    for (int d = 0; d < R - 1; ++d) samelead = samelead && ext[d] == e_[d];
    if (samelead && total <= cap_ && total >= cap_ / 4) {
      // Only the last dimension changes: the layout of the kept columns is unchanged.
      long long old = size();
      if (total > old) std::fill(p_.get() + old, p_.get() + total, T());
    } else {
      long long nc = total;
      if (samelead && total > cap_) nc = arraydetail::growcap(total, cap_);
      auto q = arraydetail::allocate<T>(nc, line);
      if (alloc_) movekept(q.get(), lo, ext);
      p_ = std::move(q);
      cap_ = nc;
    }
    for (int d = 0; d < R; ++d) {
      lo_[d] = lo[d];
      e_[d] = static_cast<int>(ext[d]);
    }
    alloc_ = true;
  }
  void reshape(const long long* ext, int line) {
    int lo[R];
    for (int d = 0; d < R; ++d) lo[d] = 1;
    reshape(lo, ext, line);
  }

 private:
  void check(int d, int i) const {
#ifdef KORVA_BOUNDS_CHECK
    long long hi = static_cast<long long>(lo_[d]) + e_[d] - 1;
    if (!alloc_ || i < lo_[d] || i > hi) arraydetail::outofrange(name_, i, lo_[d], hi, d + 1);
#else
    (void)d;
    (void)i;
#endif
  }
  // Moves the elements within both the old and the new bounds into the new block q.
  void movekept(T* q, const int* lo, const long long* ext) {
    long long klo[R], khi[R];
    for (int d = 0; d < R; ++d) {
      klo[d] = std::max<long long>(lo_[d], lo[d]);
      khi[d] = std::min<long long>(static_cast<long long>(lo_[d]) + e_[d],
                                   static_cast<long long>(lo[d]) + ext[d]) - 1;
      if (klo[d] > khi[d]) return;
    }
    long long run = khi[0] - klo[0] + 1;
    long long k0 = R == 3 ? klo[R - 1] : 0, k1 = R == 3 ? khi[R - 1] : 0;
    for (long long k = k0; k <= k1; ++k)
      for (long long j = klo[1]; j <= khi[1]; ++j) {
        long long from = klo[0] - lo_[0] + (j - lo_[1]) * e_[0];
        long long to = klo[0] - lo[0] + (j - lo[1]) * ext[0];
        if (R == 3) {
          from += (k - lo_[R - 1]) * e_[1] * e_[0];
          to += (k - lo[R - 1]) * ext[1] * ext[0];
        }
        std::move(p_.get() + from, p_.get() + from + run, q + to);
      }
  }
  void take(ArrayN& o) {
    p_ = std::move(o.p_);
    cap_ = std::exchange(o.cap_, 0);
    for (int d = 0; d < R; ++d) {
      lo_[d] = std::exchange(o.lo_[d], 1);
      e_[d] = std::exchange(o.e_[d], 0);
    }
    alloc_ = std::exchange(o.alloc_, false);
  }
  void copyfrom(const ArrayN& o) {
    alloc_ = o.alloc_;
    for (int d = 0; d < R; ++d) {
      lo_[d] = o.lo_[d];
      e_[d] = o.e_[d];
    }
    cap_ = o.size();
    p_ = o.alloc_ ? arraydetail::allocate<T>(cap_, __LINE__) : nullptr;
    if (o.alloc_) std::copy(o.p_.get(), o.p_.get() + cap_, p_.get());
  }

  const char* name_;
  std::unique_ptr<T[]> p_;
  long long cap_ = 0;
  int lo_[R] = {};
  int e_[R] = {};
  bool alloc_ = false;
};

template <class T>
using Array2 = ArrayN<T, 2>;
template <class T>
using Array3 = ArrayN<T, 3>;

// A column-major view of an Array2, or of the block of one that starts at element (i0, j0):
// what the numerical routines take for a matrix. Element (i, j) of the view is element
// (i0 + i - 1, j0 + j - 1) of the array, counted from its first element whatever its lower
// bounds; the column length (leading dimension) is the array's. An Array2 converts to its view implicitly, so a routine taking a view is called
// with the array itself. The view owns nothing and is only valid while the array keeps its
// size. In the checked build its index checks cover the viewed block and name the array.
template <class T>
class Array2View {
  using V = std::remove_const_t<T>;

 public:
  Array2View(Array2<V>& a) requires(!std::is_const_v<T>)
      : p_(a.data()), ld_(a.extent(1)), r_(a.extent(1)), c_(a.extent(2)), name_(a.name()) {}
  Array2View(const Array2<V>& a) requires(std::is_const_v<T>)
      : p_(a.data()), ld_(a.extent(1)), r_(a.extent(1)), c_(a.extent(2)), name_(a.name()) {}
  // A view for writing serves where one for reading is asked for.
  template <class U>
    requires(std::is_const_v<T> && std::is_same_v<U, V>)
  Array2View(const Array2View<U>& o)
      : p_(o.data()), ld_(o.ld()), r_(o.rows()), c_(o.cols()), name_(o.name()) {}
  // rows by cols elements at p with column length ld, for a block of storage that an array
  // owns (work space handed out of an Array, say).
  Array2View(T* p, int ld, int rows, int cols, const char* name)
      : p_(p), ld_(ld), r_(rows), c_(cols), name_(name) {}

  T& operator()(int i, int j) const {
    check(i, r_, 1);
    check(j, c_, 2);
    return p_[(i - 1) + static_cast<std::ptrdiff_t>(j - 1) * ld_];
  }
  // The part of this view from element (i0, j0) on.
  Array2View block(int i0, int j0) const {
    check(i0, r_ + 1, 1);
    check(j0, c_ + 1, 2);
    return Array2View(p_ + (i0 - 1) + static_cast<std::ptrdiff_t>(j0 - 1) * ld_, ld_,
                      r_ - i0 + 1, c_ - j0 + 1, name_);
  }
  int rows() const { return r_; }
  int cols() const { return c_; }
  int ld() const { return ld_; }
  T* data() const { return p_; }
  const char* name() const { return name_; }

 private:
  void check(int i, int hi, int dim) const {
#ifdef KORVA_BOUNDS_CHECK
    if (i < 1 || i > hi) arraydetail::outofrange(name_, i, 1, hi, dim);
#else
    (void)i;
    (void)hi;
    (void)dim;
#endif
  }

  T* p_;
  int ld_, r_, c_;
  const char* name_;
};

// ---- The resize rule -------------------------------------------------------------------

// Rank 1: bounds 1..n + max(spare, 0).
template <class T>
void alo(Array<T>& a, int n, int spare) {
  long long nn = static_cast<long long>(n) + (spare > 0 ? spare : 0);
  if (a.allocated()) {
    int cur = a.lbound() == 1 ? a.size() : -1;
    if (cur >= 0) {
      if (spare != 0 && cur >= n) return;
      if (spare == 0 && cur == n) return;
    }
  }
  a.reshape(1, nn, true, __LINE__);
}

// Rank 1 with a lower bound: bounds lo..hi + max(spare, 0); a changed lower bound loses the
// contents.
template <class T>
void alol(Array<T>& a, int lo, int hi, int spare) {
  long long nh = static_cast<long long>(hi) + (spare > 0 ? spare : 0);
  if (a.allocated()) {
    // An allocated array with no elements counts as bounds 1..0.
    int alo_ = a.size() == 0 ? 1 : a.lbound();
    long long ahi = a.size() == 0 ? 0 : a.ubound();
    if (alo_ == lo) {
      if (spare != 0 && ahi >= hi) return;
      if (spare == 0 && ahi == hi) return;
      if (a.lbound() != lo) {  // empty array held with another lower bound
        a.reshape(lo, nh, false, __LINE__);
        return;
      }
      a.reshape(lo, nh, true, __LINE__);
      return;
    }
    a.reshape(lo, nh, false, __LINE__);
    return;
  }
  a.reshape(lo, nh, false, __LINE__);
}

// Rank 2 and 3: the rule per dimension; any non-zero spare means grow only.
template <class T, int R>
void aloN(ArrayN<T, R>& a, const int* n, const int* spare) {
  long long ext[R];
  bool anyspare = false;
  for (int d = 0; d < R; ++d) {
    ext[d] = static_cast<long long>(n[d]) + (spare[d] > 0 ? spare[d] : 0);
    if (ext[d] < 0) ext[d] = 0;
    anyspare = anyspare || spare[d] != 0;
  }
  if (a.allocated()) {
    bool keep = true;
    for (int d = 0; d < R; ++d) {
      int cur = a.extent(d + 1);
      keep = keep && a.lbound(d + 1) == 1 && (anyspare ? cur >= n[d] : cur == n[d]);
    }
    if (keep) return;
  }
  a.reshape(ext, __LINE__);
}

// Rank 2 and 3 with a lower bound in the last dimension: bounds 1..n in the leading
// dimensions and lo..hi in the last, each grown by its spare as in aloN. Elements keep their
// indices; an array held with other lower bounds is resized.
template <class T, int R>
void alolN(ArrayN<T, R>& a, const int* n, int lo, int hi, const int* spare) {
  long long ext[R];
  int lb[R];
  bool anyspare = false;
  for (int d = 0; d < R; ++d) {
    long long nd = d < R - 1 ? n[d] : static_cast<long long>(hi) - lo + 1;
    ext[d] = std::max<long long>(0, nd + (spare[d] > 0 ? spare[d] : 0));
    lb[d] = d < R - 1 ? 1 : lo;
    anyspare = anyspare || spare[d] != 0;
  }
  if (a.allocated()) {
    bool keep = true;
    for (int d = 0; d < R; ++d) {
      long long want = d < R - 1 ? n[d] : static_cast<long long>(hi) - lo + 1;
      int cur = a.extent(d + 1);
      keep = keep && a.lbound(d + 1) == lb[d] && (anyspare ? cur >= want : cur == want);
    }
    if (keep) return;
  }
  a.reshape(lb, ext, __LINE__);
}

template <class T>
void alo2(Array2<T>& a, int n1, int n2, int spare1, int spare2) {
  const int n[2] = {n1, n2}, s[2] = {spare1, spare2};
  aloN(a, n, s);
}
template <class T>
void alo3(Array3<T>& a, int n1, int n2, int n3, int spare1, int spare2, int spare3) {
  const int n[3] = {n1, n2, n3}, s[3] = {spare1, spare2, spare3};
  aloN(a, n, s);
}
template <class T>
void alo2l(Array2<T>& a, int n1, int lo2, int hi2, int spare1, int spare2) {
  const int n[2] = {n1, 0}, s[2] = {spare1, spare2};
  alolN(a, n, lo2, hi2, s);
}

// The design's names of the typed twins. Logical arrays are Array<bool> over a plain buffer.
inline void ialo(Array<int>& a, int n, int spare) { alo(a, n, spare); }
inline void ralo(Array<double>& a, int n, int spare) { alo(a, n, spare); }
inline void lalo(Array<bool>& a, int n, int spare) { alo(a, n, spare); }
inline void salo(Array<std::string>& a, int n, int spare) { alo(a, n, spare); }
inline void ialol(Array<int>& a, int lo, int hi, int spare) { alol(a, lo, hi, spare); }
inline void ralol(Array<double>& a, int lo, int hi, int spare) { alol(a, lo, hi, spare); }
inline void ialo2(Array2<int>& a, int n1, int n2, int s1, int s2) { alo2(a, n1, n2, s1, s2); }
inline void lalo2(Array2<bool>& a, int n1, int n2, int s1, int s2) { alo2(a, n1, n2, s1, s2); }
inline void ralo2(Array2<double>& a, int n1, int n2, int s1, int s2) { alo2(a, n1, n2, s1, s2); }
inline void salo2(Array2<std::string>& a, int n1, int n2, int s1, int s2) {
  alo2(a, n1, n2, s1, s2);
}
inline void ialo2l(Array2<int>& a, int n1, int lo2, int hi2, int s1, int s2) {
  alo2l(a, n1, lo2, hi2, s1, s2);
}
inline void ralo2l(Array2<double>& a, int n1, int lo2, int hi2, int s1, int s2) {
  alo2l(a, n1, lo2, hi2, s1, s2);
}
inline void ialo3(Array3<int>& a, int n1, int n2, int n3, int s1, int s2, int s3) {
  alo3(a, n1, n2, n3, s1, s2, s3);
}
inline void ralo3(Array3<double>& a, int n1, int n2, int n3, int s1, int s2, int s3) {
  alo3(a, n1, n2, n3, s1, s2, s3);
}

}  // namespace korva
