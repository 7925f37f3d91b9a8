/*
 * Stores objects in reusable slots and turns handles back into pointers. Adding takes a freed slot
 * before growing the table, and removing hands ownership to the caller and frees the slot under a
 * new generation. Nothing here takes the lock itself, so callers must hold it around each use.
 */
#include "handle_table.h"

namespace kiv::engine {
namespace {
// The low 24 bits hold the slot plus one, the kind sits above: a Lexicon (3) in slot 0 gives
// 0x03000001.
constexpr std::uint32_t kSlotMask = 0x00FFFFFFu;
}

LhsHandle HandleTable::add(Kind kind, std::unique_ptr<Object> object) {
  std::uint32_t slot = 0;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    // When the table is full the caller gets the null handle, and the object is destroyed with the
    // parameter.
    if (slots_.size() >= kSlotMask - 1) return LhsHandle{0, 0};
    slots_.emplace_back();
    slot = static_cast<std::uint32_t>(slots_.size() - 1);
  }
  Slot& s = slots_[slot];
  s.kind = kind;
  s.object = std::move(object);
  return LhsHandle{(static_cast<std::uint32_t>(kind) << 24) | (slot + 1), s.generation};
}

Object* HandleTable::find(LhsHandle handle, Kind kind) const {
  const std::uint32_t slotPlusOne = handle.word0 & kSlotMask;
  if (slotPlusOne == 0 || (handle.word0 >> 24) != static_cast<std::uint32_t>(kind)) return nullptr;
  const std::uint32_t slot = slotPlusOne - 1;
  if (slot >= slots_.size()) return nullptr;
  const Slot& s = slots_[slot];
  if (s.object == nullptr || s.kind != kind || s.generation != handle.word1) return nullptr;
  return s.object.get();
}

std::unique_ptr<Object> HandleTable::remove(LhsHandle handle, Kind kind) {
  if (find(handle, kind) == nullptr) return nullptr;
  const std::uint32_t slot = (handle.word0 & kSlotMask) - 1;
  Slot& s = slots_[slot];
  std::unique_ptr<Object> object = std::move(s.object);
  // Zero is skipped on wrap-around, so a live handle's second word is never 0.
  if (++s.generation == 0) s.generation = 1;
  free_.push_back(slot);
  return object;
}

std::vector<std::pair<LhsHandle, Kind>> HandleTable::objectsOf(LhsHandle instance) const {
  std::vector<std::pair<LhsHandle, Kind>> found;
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    const Slot& s = slots_[i];
    if (s.object == nullptr || s.kind == Kind::Instance || !sameHandle(s.object->instance, instance))
      continue;
    // Rebuilds the same handle that add() returned, since the generation only changes on removal.
    found.emplace_back(
        LhsHandle{(static_cast<std::uint32_t>(s.kind) << 24) | static_cast<std::uint32_t>(i + 1),
                  s.generation},
        s.kind);
  }
  return found;
}

// Both are left alive at exit: a recogniser's decoding thread may still hold them.
std::mutex& engineLock() {
  static auto* lock = new std::mutex;
  return *lock;
}

HandleTable& handles() {
  static auto* table = new HandleTable;
  return *table;
}

}  // namespace kiv::engine
