// An append-only table of values held in blocks of a fixed size, for tables whose size is
// known only when they are complete and may be large: growing adds a block and never moves
// what is there, so the table holds its own size (to within one block) at every moment, not
// the copy and the spare of a grown array. Elements are numbered from 0; the blocks are the
// project's arrays.
#pragma once

#include <cstdint>

#include "base/array.h"

namespace korva {

template <class T>
class Chunks {
 public:
  static constexpr int shift = 20;
  static constexpr std::int64_t block = std::int64_t{1} << shift;  // elements of a block

  explicit constexpr Chunks(const char* name = "chunks") noexcept : b_(name) {}

  std::int64_t size() const { return n_; }
  // Elements the blocks held so far can take, and their bytes.
  std::int64_t capacity() const { return static_cast<std::int64_t>(nb_) * block; }
  static constexpr double blockbytes() { return static_cast<double>(block) * sizeof(T); }
  // The next push adds a block.
  bool full() const { return n_ == capacity(); }

  void push(const T& v) {
    if (full()) grow();
    b_(nb_)(static_cast<int>(n_ & (block - 1)) + 1) = v;
    ++n_;
  }
  T& operator[](std::int64_t k) {
    return b_(static_cast<int>(k >> shift) + 1)(static_cast<int>(k & (block - 1)) + 1);
  }
  const T& operator[](std::int64_t k) const {
    return b_(static_cast<int>(k >> shift) + 1)(static_cast<int>(k & (block - 1)) + 1);
  }
  // The elements k and on of the block that holds k, for a walk through the table: the
  // pointer to element k and the number of elements left in its block.
  const T* run(std::int64_t k, std::int64_t& left) const {
    const int off = static_cast<int>(k & (block - 1));
    left = block - off;
    return b_(static_cast<int>(k >> shift) + 1).data() + off;
  }
  void release() {
    b_.release();
    nb_ = 0;
    n_ = 0;
  }

 private:
  void grow() {
    alo(b_, nb_ + 1, 64);
    ++nb_;
    alo(b_(nb_), static_cast<int>(block), 0);
  }

  Array<Array<T>> b_;
  int nb_ = 0;
  std::int64_t n_ = 0;
};

// Walks a table of values from element k on, one value at a time.
template <class T>
class chunkrd {
 public:
  chunkrd(const Chunks<T>& c, std::int64_t k) : c_(&c), k_(k) {}
  T next() {
    if (left_ == 0) p_ = c_->run(k_, left_);
    --left_;
    ++k_;
    return *p_++;
  }

 private:
  const Chunks<T>* c_;
  std::int64_t k_;
  const T* p_ = nullptr;
  std::int64_t left_ = 0;
};

}  // namespace korva
