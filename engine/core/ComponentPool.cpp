#include "engine/core/ComponentPool.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <new>

namespace engine {

namespace {
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUseHeap = true;
#else
constexpr bool kUseHeap = false;
#endif
}  // namespace

ComponentPool::~ComponentPool() {
  for (void* block : blocks_)
    ::operator delete(block, std::align_val_t(kBlockSize));
}

bool ComponentPool::Pooled(std::size_t size) {
  return !kUseHeap && size > 0 && size <= kLargestSlot;
}

void* ComponentPool::Allocate(std::size_t size) {
  if (!Pooled(size)) return ::operator new(size);
  std::vector<void*>& free = free_[ClassOf(size)];
  if (free.empty()) Refill(ClassOf(size));
  void* slot = free.back();
  free.pop_back();
  ++liveSlots_;
  // The next slot of this size is most likely the next thing made of this type, and its memory is
  // often cold (the last scene's): have it on its way while this one is filled in.
  if (!free.empty()) {
    const auto* next = static_cast<const char*>(free.back());
    for (std::size_t offset = 0; offset < size; offset += 64)
      __builtin_prefetch(next + offset, 1);
  }
  return slot;
}

void ComponentPool::Free(void* p, std::size_t size) noexcept {
  if (!p) return;
  if (!Pooled(size)) {
    ::operator delete(p);
    return;
  }
  auto address = reinterpret_cast<std::uintptr_t>(p);
  auto* header = reinterpret_cast<BlockHeader*>(address & ~(kBlockSize - 1));
  ComponentPool& pool = *header->pool;
  // Never grows: Refill reserved room for every slot of the class.
  pool.free_[ClassOf(size)].push_back(p);
  --pool.liveSlots_;
  ++pool.freedSinceTidy_;
}

void ComponentPool::Tidy() {
  if (freedSinceTidy_ < kTidyAfter) return;
  freedSinceTidy_ = 0;
  for (std::vector<void*>& free : free_)
    std::sort(free.begin(), free.end(), std::greater<>());
}

void ComponentPool::Refill(std::size_t sizeClass) {
  const std::size_t slotSize = (sizeClass + 1) * kGranule;
  const std::size_t slotsPerBlock = (kBlockSize - kHeaderSize) / slotSize;
  std::vector<void*>& free = free_[sizeClass];
  slotCount_[sizeClass] += slotsPerBlock;
  free.reserve(slotCount_[sizeClass]);
  blocks_.reserve(blocks_.size() + 1);
  void* block = ::operator new(kBlockSize, std::align_val_t(kBlockSize));
  blocks_.push_back(block);
  new (block) BlockHeader{this};
  auto* bytes = static_cast<unsigned char*>(block);
  // Back to front, so that the first slot is handed out first.
  for (std::size_t i = slotsPerBlock; i-- > 0;)
    free.push_back(bytes + kHeaderSize + i * slotSize);
}

}  // namespace engine
