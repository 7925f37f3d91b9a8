#ifndef KIV_VOCABULARY_TEXT_INDEX_H
#define KIV_VOCABULARY_TEXT_INDEX_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace kiv::vocabulary {

// The texts a word list build has met, each with a value: a flat open-addressed table with
// the texts side by side in one buffer. A build asks for every phrase part it reads; the
// word table would answer through a chain of separately allocated items and then the word
// record, a cache miss or two a part, where this stays within a few small blocks.
// Texts are given padded: readable up to the next multiple of 8 bytes past their end, and
// zero there, so that they are hashed and compared eight bytes at a time (PaddedText makes
// such a copy). Lives for one build; value pointers hold until the next add.
template <typename Value>
class TextIndex {
 public:
  // The hash of a padded text, mixed so that the low bits, which pick the slot, depend on
  // every byte.
  static std::size_t hashOf(std::string_view text) {
    std::uint64_t hash = 0x9e3779b97f4a7c15U ^ text.size();
    for (std::size_t i = 0; i < text.size(); i += 8) {
      hash = (hash ^ chunk(text.data() + i)) * 0xbf58476d1ce4e5b9U;
      hash ^= hash >> 31;
    }
    hash *= 0x94d049bb133111ebU;
    hash ^= hash >> 32;
    return static_cast<std::size_t>(hash);
  }

  // The value stored for the text, or null.
  Value* find(std::string_view text, std::size_t hash) {
    if (slots_.empty()) return nullptr;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      Slot& slot = slots_[i];
      if (slot.length == kEmpty) return nullptr;
      if (slot.hash == static_cast<std::uint32_t>(hash) && slot.length == text.size() &&
          same(texts_.data() + slot.offset, text)) {
        return &slot.value;
      }
    }
  }

  // Stores the value for a text that find does not hold; returns where it is kept.
  Value& add(std::string_view text, std::size_t hash, const Value& value) {
    if (4 * (count_ + 1) > 3 * slots_.size()) grow();
    ++count_;
    Slot& slot = place(hash);
    slot.hash = static_cast<std::uint32_t>(hash);
    slot.offset = static_cast<std::uint32_t>(texts_.size());
    slot.length = static_cast<std::uint32_t>(text.size());
    slot.value = value;
    texts_.append(text);
    texts_.append(padding(text.size()), '\0');
    return slot.value;
  }

 private:
  static constexpr std::uint32_t kEmpty = UINT32_MAX;
  static constexpr std::size_t kFirstSize = 1024;

  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t offset = 0;
    std::uint32_t length = kEmpty;  // kEmpty: the slot is free
    Value value{};
  };

  static std::uint64_t chunk(const char* bytes) {
    std::uint64_t value = 0;
    std::memcpy(&value, bytes, sizeof value);
    return value;
  }

  static std::size_t padding(std::size_t size) { return (8 - size % 8) % 8; }

  // Both texts are padded with zeros.
  static bool same(const char* stored, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); i += 8) {
      if (chunk(stored + i) != chunk(text.data() + i)) return false;
    }
    return true;
  }

  // The free slot where a text of this hash goes.
  Slot& place(std::size_t hash) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hash & mask;
    while (slots_[i].length != kEmpty) i = (i + 1) & mask;
    return slots_[i];
  }

  // Doubles the slots, at most three quarters of which are used. Only the low 32 bits of
  // each hash are kept, which choose among up to 2^32 slots.
  void grow() {
    std::vector<Slot> old(slots_.empty() ? kFirstSize : 2 * slots_.size());
    old.swap(slots_);
    for (const Slot& slot : old) {
      if (slot.length != kEmpty) place(slot.hash) = slot;
    }
  }

  std::vector<Slot> slots_;
  std::string texts_;  // the texts, each padded
  std::size_t count_ = 0;
};

// A padded copy of a text for TextIndex, kept in a buffer that is reused.
class PaddedText {
 public:
  std::string_view of(std::string_view text) {
    buffer_.assign(text);
    buffer_.append(8, '\0');
    return {buffer_.data(), text.size()};
  }

 private:
  std::string buffer_;
};

}  // namespace kiv::vocabulary

#endif
