/*
 * Packs the flags into 64-bit words, flag i being bit i % 64 of word i / 64. The size alone
 * decides whether words() hands out the inline word or the heap array, so the size and the storage
 * must change together, as assign and the move do. Element reads and writes go through words(),
 * writes by way of a small proxy because a single bit has no address.
 */
#pragma once

// One flag per place of a seat, used as a std::vector<bool> is (and equal to one with the same
// flags). A seat has a handful of places and a big save thousands of seats, so up to 64 flags are
// kept in the object itself; only a longer list takes memory from the heap.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

class SeatFlags {
 public:
  // Points straight at a word of the list, so it must not outlive the list or an assign or move
  // that replaces its storage.
  class reference {
   public:
    operator bool() const { return (*word_ & mask_) != 0; }
    reference& operator=(bool value) {
      *word_ = value ? *word_ | mask_ : *word_ & ~mask_;
      return *this;
    }
    // Copies the flag's value, as in flags[0] = flags[1]; the default would rebind the proxy
    // instead.
    reference& operator=(const reference& other) { return *this = static_cast<bool>(other); }

   private:
    friend class SeatFlags;
    reference(std::uint64_t* word, std::uint64_t mask) : word_(word), mask_(mask) {}
    std::uint64_t* word_;
    std::uint64_t mask_;
  };

  template <bool Const>
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = bool;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::conditional_t<Const, bool, SeatFlags::reference>;
    using Owner = std::conditional_t<Const, const SeatFlags, SeatFlags>;

    Iterator() = default;
    Iterator(Owner* flags, std::size_t index) : flags_(flags), index_(index) {}
    reference operator*() const { return (*flags_)[index_]; }
    Iterator& operator++() {
      ++index_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++index_;
      return before;
    }
    // Compares positions alone, so both iterators must belong to the same list.
    bool operator==(const Iterator& other) const { return index_ == other.index_; }

   private:
    Owner* flags_ = nullptr;
    std::size_t index_ = 0;
  };
  using iterator = Iterator<false>;
  using const_iterator = Iterator<true>;
  using value_type = bool;
  using size_type = std::size_t;

  SeatFlags() = default;
  SeatFlags(std::size_t count, bool value) { assign(count, value); }
  SeatFlags(std::initializer_list<bool> values) {
    assign(values.size(), false);
    std::size_t i = 0;
    for (bool value : values)
      (*this)[i++] = value;
  }
  SeatFlags(const SeatFlags& other) { *this = other; }
  SeatFlags& operator=(const SeatFlags& other) {
    // Without this check, assign would wipe the flags before they are copied.
    if (this == &other) return *this;
    assign(other.size_, false);
    std::copy(other.words(), other.words() + Words(size_), words());
    return *this;
  }
  // The flags moved from are left empty.
  SeatFlags(SeatFlags&& other) noexcept { *this = std::move(other); }
  SeatFlags& operator=(SeatFlags&& other) noexcept {
    if (this == &other) return *this;
    size_ = other.size_;
    inline_ = other.inline_;
    spill_ = std::move(other.spill_);
    // Size 0 sends words() back to the inline word, since the heap array now belongs to the
    // target.
    other.size_ = 0;
    return *this;
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  void assign(std::size_t count, bool value) {
    const std::uint64_t fill = value ? ~std::uint64_t{0} : 0;
    if (count <= kInline) {
      spill_.reset();
      inline_ = fill;
    } else {
      // Going from 70 to 100 flags keeps the array, as both take two words.
      if (Words(count) != Words(size_) || !spill_) spill_ = std::make_unique<std::uint64_t[]>(Words(count));
      std::fill(spill_.get(), spill_.get() + Words(count), fill);
    }
    // Set last, because the comparison above needs the old size.
    size_ = count;
  }

  // There is no range check: i must be below size(). Flag 70 is bit 6 of word 1.
  bool operator[](std::size_t i) const { return (words()[i / kInline] >> (i % kInline) & 1) != 0; }
  reference operator[](std::size_t i) { return {&words()[i / kInline], std::uint64_t{1} << (i % kInline)}; }

  iterator begin() { return {this, 0}; }
  iterator end() { return {this, size_}; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size_}; }

  // Compared flag by flag, since bits past the size may differ: SeatFlags(3, true) fills the whole
  // word, while {true, true, true} sets just three bits.
  friend bool operator==(const SeatFlags& a, const SeatFlags& b) {
    if (a.size_ != b.size_) return false;
    for (std::size_t i = 0; i < a.size_; ++i) {
      if (a[i] != b[i]) return false;
    }
    return true;
  }
  friend bool operator==(const SeatFlags& a, const std::vector<bool>& b) {
    if (a.size_ != b.size()) return false;
    for (std::size_t i = 0; i < a.size_; ++i) {
      if (a[i] != b[i]) return false;
    }
    return true;
  }

 private:
  static constexpr std::size_t kInline = 64;
  // Rounds up: 0 flags need 0 words, 64 need one, 65 need two.
  static std::size_t Words(std::size_t count) { return (count + kInline - 1) / kInline; }
  const std::uint64_t* words() const { return size_ <= kInline ? &inline_ : spill_.get(); }
  std::uint64_t* words() { return size_ <= kInline ? &inline_ : spill_.get(); }

  std::size_t size_ = 0;
  std::uint64_t inline_ = 0;
  // The words of a list longer than kInline; none otherwise.
  std::unique_ptr<std::uint64_t[]> spill_;
};
