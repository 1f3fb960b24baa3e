#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace engine {

// The memory of one runtime's objects and components. The frame loop calls every component each
// frame; drawn from a few dense blocks instead of anywhere on the heap, they share cache lines and
// pages, and one made after another tends to lie after it, as the loop visits them. A scene being
// built writes thousands into memory the last scene left cold, so handing a slot out never reads it.
//
// Sizes up to kLargestSlot come from blocks of slots of one size (16-byte aligned), reused when
// freed; larger ones from the heap. Blocks go back to the heap only with the pool, which must
// outlive what it holds (the runtime destroys it all first). Main thread only. Builds with
// AddressSanitizer take everything from the heap, so that memory used after it was freed is still
// reported.
class ComponentPool {
 public:
  static constexpr std::size_t kLargestSlot = 512;

  ComponentPool() = default;
  ~ComponentPool();
  ComponentPool(const ComponentPool&) = delete;
  ComponentPool& operator=(const ComponentPool&) = delete;

  void* Allocate(std::size_t size);
  // With the size given to Allocate; the pool is found from the address.
  static void Free(void* p, std::size_t size) noexcept;

  // Puts each size's free slots in address order, lowest handed out first, once many have come back
  // since the last time: a scene made after another then fills its memory front to back.
  void Tidy();

  // Slots handed out and not freed (heap-sized components not counted).
  std::size_t liveSlots() const { return liveSlots_; }

 private:
  static constexpr std::size_t kGranule = 16;
  static constexpr std::size_t kClasses = kLargestSlot / kGranule;
  static constexpr std::size_t kBlockSize = 16384;  // also its alignment: the header is found by masking
  static constexpr std::size_t kHeaderSize = 64;
  static constexpr std::size_t kTidyAfter = 1024;

  struct BlockHeader {
    ComponentPool* pool;
  };

  static bool Pooled(std::size_t size);
  static std::size_t ClassOf(std::size_t size) { return (size + kGranule - 1) / kGranule - 1; }
  void Refill(std::size_t sizeClass);

  // Free slots per size class, kept apart from the slots themselves: handing one out need not read
  // its (often cold) memory.
  std::array<std::vector<void*>, kClasses> free_;
  std::array<std::size_t, kClasses> slotCount_{};
  std::vector<void*> blocks_;
  std::size_t liveSlots_ = 0;
  std::size_t freedSinceTidy_ = 0;
};

}  // namespace engine
