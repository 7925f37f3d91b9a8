#ifndef KIVAPI_ASR_H
#define KIVAPI_ASR_H

#include <atomic>
#include <cstdint>
#include <mutex>

#include "kivApi/export.h"
#include "lhs/lhs_engine.h"

// The engine session record and the language map entry, as KivVoiceRecognition::getUserData
// and the language map hand them out. The speech engine adapter (inside the library) works
// on them; a host only reads them.

// Slots of the last result's n-best list.
inline constexpr int kAsrMaxResults = 50;
// Bytes of one stored result text, its terminator included (longer texts are cut).
inline constexpr int kAsrResultTextSize = 256;
// Word scores kept per result entry (the words of a longer entry beyond these are not scored).
inline constexpr int kAsrMaxWordScores = 32;

// One label of the recognition context: flag 0 requests the label, 1 leaves it inactive.
// The list is handed to the engine as it is, so it is the engine's own label entry.
using LabelEntry = LhsLabel;

// The engine session record. Created by the controller with every field zero or null,
// `loopEnded` 1 and the five tuning values at their defaults; the adapter owns what its
// pointers refer to.
//
// Two threads share it. The flags `listening`, `running`, `loopEnded` and `breakRequested`
// are single 32-bit words, each read and written whole by either thread. The result set
// (`resultTexts`, `resultConfidences`, `resultCount`) is replaced by the recognition loop
// under `resultLock`; a reader on another thread takes `resultLock` for as long as it looks
// at a text, or copies what it needs with the adapter's copy functions (KivVoiceRecognition's
// copyResult and copyResults do that). `resultCount` may be read without the lock to learn
// whether a result is there.
struct _ASRUserData {
  LhsHandle instance;
  LhsHandle* grammars;  // one slot per language map entry
  LhsHandle context;
  LhsHandle audioSource;
  LhsHandle fx;
  LhsHandle jumpBackBuffer;
  LhsHandle recognizer;
  LhsHandle result;  // open only while one result event is handled
  std::int32_t grammarCount;
  unsigned char* acousticData;  // kept while the instance exists
  std::int32_t acousticDataSize;
  std::int32_t frequency;
  std::atomic<std::int32_t> listening;       // 1: results are accepted
  std::atomic<std::int32_t> running;         // the loop goes on while 1
  std::atomic<std::int32_t> loopEnded;       // nonzero while no loop runs on the record
  std::atomic<std::int32_t> breakRequested;  // the label activation changed: end the pass
  char* resultTexts[kAsrMaxResults];         // best first; guarded by resultLock
  std::int32_t resultConfidences[kAsrMaxResults];
  std::atomic<std::int32_t> resultCount;  // written under resultLock
  std::int32_t trailingSilence;           // milliseconds; default 300
  std::int32_t sensitivity;               // default 30
  std::int32_t accuracy;                  // default 10000
  std::int32_t absoluteThreshold;         // engine energy units; default -6000
  std::int32_t confidenceLevel;           // default 3500; never sent to the engine
  LabelEntry* labels;
  std::int32_t labelCount;
  std::mutex resultLock;  // guards the result set between the loop and its readers
  // Per entry of the result set, the engine's score of each of its words in the order spoken
  // (hundredths of a score unit per frame over a free phone loop; higher is better) and how
  // many there are (0: not scored). Guarded by resultLock with the rest of the set.
  std::int32_t resultWordCounts[kAsrMaxResults];
  std::int32_t resultWordScores[kAsrMaxResults][kAsrMaxWordScores];
};

// One grammar file of the session with its language data set. The texts are UTF-16, one
// code unit a character; the entry owns them (allocated with std::malloc, released with
// std::free by the controller's destructor).
struct LanguageMapEntry {
  char16_t* language;
  char16_t* acousticDataPath;
  char16_t* grammarPath;
  std::int32_t grammarForm;  // 0: a text grammar, compiled when loaded
};

// One consistent copy of the result set, taken under the result lock: count, texts and
// confidences come from one result event.
struct KivVoiceResultSet {
  int count;  // valid entries, 0 to kAsrMaxResults
  int confidences[kAsrMaxResults];
  char texts[kAsrMaxResults][kAsrResultTextSize];  // terminated; entries past count are empty
  int wordCounts[kAsrMaxResults];                  // scored words per entry, 0 past count
  int wordScores[kAsrMaxResults][kAsrMaxWordScores];
};

#endif
