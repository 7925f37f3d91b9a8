/*
 * Moves the language map between controllers, so that it survives while none exists. Destroying a
 * controller takes its entries into a static store, and creating the next one empties that store
 * into it. The strings are handed over by pointer, so each side clears its entry after passing it
 * on; otherwise two owners would free the same string.
 */
#include "voice/controller_lifetime.h"

#include <cstdlib>
#include <new>

#include "frame/kiv_state.h"

namespace {

// The language map of the last destroyed controller, waiting for the next one. Host's thread
// only, as every controller call.
struct KeptMap {
  LanguageMapEntry entries[kKivLanguageMapSize] = {};
  int count = 0;
};

KeptMap& kept() {
  // Allocated once and not deleted, so no static destructor ends the map at exit.
  static auto* map = new KeptMap;
  return *map;
}

void release(LanguageMapEntry* entry) {
  std::free(entry->language);
  std::free(entry->acousticDataPath);
  std::free(entry->grammarPath);
  *entry = LanguageMapEntry{};
}

}  // namespace

KivVoiceRecognition* kiv::voice::newController() {
  auto* controller = new (std::nothrow) KivVoiceRecognition();
  if (controller == nullptr) return nullptr;
  KeptMap& map = kept();
  for (int i = 0; i < map.count; ++i) {
    controller->languageMap[i] = map.entries[i];
    map.entries[i] = LanguageMapEntry{};
  }
  controller->languageMapCount = map.count;
  map.count = 0;
  return controller;
}

void kiv::voice::destroyController() {
  KivState& state = kiv::state();
  KivVoiceRecognition* controller = state.voiceRecognition;
  if (controller == nullptr) return;
  KeptMap& map = kept();
  for (int i = 0; i < map.count; ++i) release(&map.entries[i]);
  map.count = 0;
  const int count =
      controller->languageMapCount < kKivLanguageMapSize ? controller->languageMapCount : kKivLanguageMapSize;
  for (int i = 0; i < count && count > 0; ++i) {
    map.entries[i] = controller->languageMap[i];
    controller->languageMap[i] = LanguageMapEntry{};
  }
  map.count = count > 0 ? count : 0;
  // With the count at 0 the destructor leaves the moved strings alone.
  controller->languageMapCount = 0;
  delete controller;
  state.voiceRecognition = nullptr;
}
