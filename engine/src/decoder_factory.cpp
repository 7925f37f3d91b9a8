/*
 * Holds the replaceable function that makes decoders; while it is empty, makeDecoder falls back to
 * PocketSphinx.
 */
#include <mutex>

#include "recogniser_backend.h"

namespace kiv::engine {
namespace {

std::mutex& factoryLock() {
  static auto* lock = new std::mutex;
  return *lock;
}

DecoderFactory& factory() {
  static auto* f = new DecoderFactory;
  return *f;
}

}  // namespace

void setDecoderFactory(DecoderFactory replacement) {
  std::lock_guard<std::mutex> guard(factoryLock());
  factory() = std::move(replacement);
}

bool decoderFactoryReplaced() {
  std::lock_guard<std::mutex> guard(factoryLock());
  return static_cast<bool>(factory());
}

std::unique_ptr<UtteranceDecoder> makeDecoder(const DecoderSettings& settings, std::string* error) {
  DecoderFactory chosen;
  {
    // Only the copy is made under the lock: a slow model load then blocks no other caller, and the
    // factory may itself call setDecoderFactory.
    std::lock_guard<std::mutex> guard(factoryLock());
    chosen = factory();
  }
  return chosen ? chosen(settings, error) : makePocketSphinxDecoder(settings, error);
}

}  // namespace kiv::engine
