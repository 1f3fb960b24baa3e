#include "engine/core/ComponentPool.h"

#include <cstdint>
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
  const std::size_t sizeClass = ClassOf(size);
  if (!free_[sizeClass]) Refill(sizeClass);
  FreeSlot* slot = free_[sizeClass];
  free_[sizeClass] = slot->next;
  ++liveSlots_;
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
  const std::size_t sizeClass = ClassOf(size);
  auto* slot = static_cast<FreeSlot*>(p);
  slot->next = pool.free_[sizeClass];
  pool.free_[sizeClass] = slot;
  --pool.liveSlots_;
}

void ComponentPool::Refill(std::size_t sizeClass) {
  blocks_.reserve(blocks_.size() + 1);
  void* block = ::operator new(kBlockSize, std::align_val_t(kBlockSize));
  blocks_.push_back(block);
  new (block) BlockHeader{this};
  const std::size_t slotSize = (sizeClass + 1) * kGranule;
  auto* bytes = static_cast<unsigned char*>(block);
  // Threaded back to front, so that the first slot is handed out first.
  for (std::size_t offset = kHeaderSize + (kBlockSize - kHeaderSize) / slotSize * slotSize;
       offset > kHeaderSize;) {
    offset -= slotSize;
    auto* slot = new (bytes + offset) FreeSlot{free_[sizeClass]};
    free_[sizeClass] = slot;
  }
}

}  // namespace engine
