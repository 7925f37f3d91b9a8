#ifndef KIV_ENGINE_HANDLE_TABLE_H
#define KIV_ENGINE_HANDLE_TABLE_H

// Every engine object lives in one table, found through its handle: the first word holds the
// object's kind and slot, the second the slot's generation, which changes when the object is
// closed, so a closed handle no longer finds anything. The table and every object in it are
// guarded by engineLock(); each lhs_ call holds it for its whole work, and long work (the
// decoding of an utterance) runs outside it.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "lhs/lhs_engine.h"

namespace kiv::engine {

enum class Kind : std::uint8_t {
  Instance = 1,
  G2P,
  Lexicon,
  Grammar,
  Context,
  AudioSource,
  Fx,
  JumpBack,
  Recognizer,
  Result
};

struct Object {
  virtual ~Object() = default;
  LhsHandle instance{0, 0};  // the instance the object belongs to (none for an instance)
};

class HandleTable {
 public:
  LhsHandle add(Kind kind, std::unique_ptr<Object> object);
  Object* find(LhsHandle handle, Kind kind) const;
  template <class T>
  T* get(LhsHandle handle) const {
    return static_cast<T*>(find(handle, T::kKind));
  }
  // Removes and returns the object; null when the handle finds nothing.
  std::unique_ptr<Object> remove(LhsHandle handle, Kind kind);
  // Handles of every live object of an instance, of any kind but the instance itself.
  std::vector<std::pair<LhsHandle, Kind>> objectsOf(LhsHandle instance) const;

 private:
  struct Slot {
    Kind kind = Kind::Instance;
    std::uint32_t generation = 1;
    std::unique_ptr<Object> object;
  };
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;
};

std::mutex& engineLock();
HandleTable& handles();

inline bool sameHandle(LhsHandle a, LhsHandle b) { return a.word0 == b.word0 && a.word1 == b.word1; }
inline bool isNullHandle(LhsHandle h) { return h.word0 == 0 && h.word1 == 0; }

}  // namespace kiv::engine

#endif
