#ifndef KIV_TESTS_ASR_SCRIPTED_SESSION_H
#define KIV_TESTS_ASR_SCRIPTED_SESSION_H

// Helpers for tests that run the adapter, the loop and the controller against the scripted
// engine backend and the scripted audio source: the acoustic data descriptor, grammar files
// in the engine's notation, language map entries, and waits with a deadline.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "kivApi/asr.h"
#include "lhs/kiv_audioin_script.h"
#include "lhs/kiv_engine_script.h"
#include "support/test_support.h"

namespace kiv::test {

inline constexpr const char* kScriptedAcousticData = "data/scripted.dat";

// A library text widened unit for unit, as the library widens its 8-bit texts.
inline std::u16string widen(const std::string& text) {
  std::u16string wide;
  for (const char c : text) wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
  return wide;
}

inline char16_t* mallocWide(const std::string& text) {
  const std::u16string wide = widen(text);
  auto* copy = static_cast<char16_t*>(std::malloc((wide.size() + 1) * sizeof(char16_t)));
  for (std::size_t i = 0; i < wide.size(); ++i) copy[i] = wide[i];
  copy[wide.size()] = 0;
  return copy;
}

// One rule of a grammar: its label and its words.
struct Rule {
  std::string label;
  std::string words;
};

// A grammar file as the grammar writers make it: UTF-16LE, no byte-order mark, LF only.
inline void writeGrammar(const std::string& path, const std::string& name, const std::vector<Rule>& rules) {
  std::string text = "#BNF+EM V1.0;\n\n!grammar \"" + name + "\";\n!language \"American English\";\n\n!start";
  for (std::size_t n = 1; n <= rules.size(); ++n) text += " <phrase " + std::to_string(n) + ">";
  text += ";\n\n";
  for (std::size_t n = 1; n <= rules.size(); ++n) {
    text += "<phrase " + std::to_string(n) + ">: !label(\"" + name + "\", \"" + rules[n - 1].label + "\") " +
            rules[n - 1].words + ";\n";
  }
  std::string bytes;
  for (const char c : text) {
    bytes.push_back(c);
    bytes.push_back('\0');
  }
  writeFile(path, bytes);
}

inline void writeScriptedAcousticData(const std::string& path = kScriptedAcousticData) {
  writeFile(path, "# scripted engine for tests\nbackend = scripted\n");
}

// Language map entries whose texts the holder releases.
class LanguageMap {
 public:
  LanguageMap() = default;
  LanguageMap(const LanguageMap&) = delete;
  LanguageMap& operator=(const LanguageMap&) = delete;
  ~LanguageMap() {
    for (LanguageMapEntry& entry : entries_) {
      std::free(entry.language);
      std::free(entry.acousticDataPath);
      std::free(entry.grammarPath);
    }
  }
  void add(const std::string& grammarPath, const std::string& acousticDataPath = kScriptedAcousticData) {
    entries_.push_back(LanguageMapEntry{mallocWide("Spanish Compact"), mallocWide(acousticDataPath),
                                        mallocWide(grammarPath), 0});
  }
  int count() const { return static_cast<int>(entries_.size()); }
  const LanguageMapEntry* entries() const { return entries_.data(); }

 private:
  std::vector<LanguageMapEntry> entries_;
};

// Polls until the condition holds; false (and a test failure) after the deadline, so that a
// broken loop fails the test instead of hanging it.
template <typename Condition>
bool waitFor(Condition condition, const char* what, int seconds = 20) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << "timed out waiting for " << what;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

inline std::uint32_t engineCalls(const char* function) { return kivEngineScriptCallCount(function); }

// The parameter lists sent since the last reset, as (function, pairs).
inline std::vector<std::pair<std::string, std::vector<std::pair<int, int>>>> sentParameterLists() {
  std::vector<std::pair<std::string, std::vector<std::pair<int, int>>>> lists;
  for (std::uint32_t i = 0; i < kivEngineScriptParamListCount(); ++i) {
    const char* function = nullptr;
    LhsParam pairs[16] = {};
    std::uint32_t count = 0;
    kivEngineScriptGetParamList(i, &function, pairs, 16, &count);
    std::vector<std::pair<int, int>> list;
    for (std::uint32_t p = 0; p < count && p < 16; ++p) list.emplace_back(pairs[p].id, pairs[p].value);
    lists.emplace_back(function != nullptr ? function : "", list);
  }
  return lists;
}

// The engine calls made since the last reset whose names are in `names`, in order.
inline std::vector<std::string> callsAmong(const std::vector<std::string>& names) {
  std::vector<std::string> calls;
  for (std::uint32_t i = 0; i < kivEngineScriptCallLogSize(); ++i) {
    const std::string call = kivEngineScriptCallLogEntry(i);
    for (const std::string& name : names) {
      if (call == name) calls.push_back(call);
    }
  }
  return calls;
}

// The flags and texts of label activation number `index`.
inline std::vector<std::pair<int, std::string>> activation(std::uint32_t index) {
  std::vector<std::pair<int, std::string>> entries;
  for (std::uint32_t e = 0; e < kivEngineScriptActivationSize(index); ++e) {
    std::int32_t flag = -1;
    char text[128] = {};
    kivEngineScriptGetActivationEntry(index, e, &flag, text, sizeof text);
    entries.emplace_back(flag, text);
  }
  return entries;
}

// Scripted engine and audio, reset, with audio idle silence delivered quickly.
inline void useScriptedBackends() {
  kivEngineScriptReset();
  kivAudioInScriptReset();
  ::setenv("KIV_AUDIO_IN", "script:", 1);
  ::setenv("KIV_AUDIO_SPEED", "20", 1);
  writeScriptedAcousticData();
}

}  // namespace kiv::test

#endif
