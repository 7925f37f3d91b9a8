#ifndef KIV_TEST_DEV_SET_H
#define KIV_TEST_DEV_SET_H

// The real-speech development set (scripts/make-dev-set.sh writes it into the build tree):
// recordings of one speaker of Mexican Spanish, each at 8 kHz (narrow) and 16 kHz (wide),
// with their transcripts. Tests and benchmarks take from it the sentences a learner could
// answer with, sentences to serve as strangers, and single words for drills.

#include <cstdint>
#include <string>
#include <vector>

namespace kiv::test {

struct DevRecording {
  std::string key;    // the recording's path below narrow/ or wide/, without ".wav"
  std::string text;   // the transcript as the set gives it (UTF-8)
  std::string words;  // the transcript as a grammar holds it: ISO 8859-1, lower case, without
                      // punctuation, single spaces; empty when a token holds no letter
};

// The directory the build wrote the set into.
std::string devSetDirectory();

// Every recording of the set's list, in its order. False with a message when the list cannot
// be read (the set was not written).
bool readDevSet(const std::string& directory, std::vector<DevRecording>* recordings, std::string* error);

// A recording's samples in a band (narrow: the 8 kHz telephone recording, wide: the 16 kHz
// one), resampled to `rate` as the audio input does, with the lead-in and trailing silence
// that the engine's front end leaves around an utterance. Empty when the file cannot be read.
std::vector<std::int16_t> readDevRecording(const std::string& directory, const DevRecording& recording,
                                           bool narrow, int rate = 16000);

// The path of a recording's file in a band: "narrow" or "wide".
std::string devRecordingPath(const std::string& directory, const DevRecording& recording, bool narrow);

// The material drawn from the set, in the set's order, the same for every caller:
struct DevMaterial {
  // Sentences of 3 to 12 words, distinct texts; the first 40 are answers (answer i belongs to
  // phrase i % 4), the rest strangers, with every sentence of the set that is longer.
  std::vector<std::string> answers;       // distinct word texts
  std::vector<DevRecording> answerTakes;  // recordings of the answers (repeated texts included)
  std::vector<DevRecording> strangers;
  // Single words of letters alone (no letter names, no foreign product names), none the
  // beginning of another, distinct texts; each with its recordings.
  std::vector<std::string> drillWords;
  std::vector<DevRecording> drillTakes;
};
inline constexpr int kDevPhrases = 4;
inline constexpr int kDevAnswersPerPhrase = 10;
DevMaterial devMaterial(const std::vector<DevRecording>& recordings);

}  // namespace kiv::test

#endif
