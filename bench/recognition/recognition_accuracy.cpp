// Recognition accuracy on synthesised speech: twenty learner answers as one grammar, spoken
// by the four voices the confidence was fitted on and by four voices it never saw, and
// twenty sentences outside the grammar by the same voices. Reports, per voice set: how many
// answers come out right on top; how many right answers keep a confidence at or above the
// library's acceptance of 3500; how many strangers fall below it (or find no path at all).
// A plain program, not a timing: run build/bench/recognition/bench_recognition_accuracy [--no-loop]
// [--evidence FILE] [--telephone]; --telephone speaks everything at 8 kHz, as a telephone carries
// it, brought up to 16 kHz; FILE gets the confidence's evidence of every utterance's best path, one line
// each (kind, right, speech frames, frames under fillers, path phones, loop margin per frame), the
// material the confidence's weights are fitted on.
#include <cstdio>
#include <cstring>
#include <string>

#include "confidence.h"
#include "pocketsphinx_decoder.h"
#include "recognition_corpus.h"
#include "support/speech.h"

namespace {

using kiv::engine::Hypothesis;

// Texts are ISO 8859-1; the report is read on a UTF-8 terminal.
std::string utf8(const std::string& latin1) { return kiv::test::latin1ToUtf8(latin1); }

int percentOf(int part, int whole) { return whole == 0 ? 0 : part * 1000 / whole; }

void report(const char* title, const std::vector<std::string>& voices, bool withLoop, std::FILE* evidence) {
  kiv::bench::Corpus corpus;
  std::string error;
  if (!kiv::bench::buildCorpus(voices, {130, 145, 160}, &corpus, &error)) {
    std::printf("%s: %s\n", title, error.c_str());
    return;
  }
  kiv::engine::PocketSphinxSettings settings;
  settings.modelDirectory = kiv::bench::acousticModelDirectory();
  if (withLoop) settings.phoneModel = kiv::bench::phoneLanguageModel();
  auto decoder = kiv::engine::PocketSphinxDecoder::create(settings, &error);
  if (!decoder || !decoder->load(corpus.context, &error)) {
    std::printf("%s: %s\n", title, error.c_str());
    return;
  }
  int answers = 0, right = 0, wrong = 0, none = 0, trusted = 0;
  int strangers = 0, strangerNone = 0, strangerLow = 0;
  std::string misses;
  for (const kiv::bench::Utterance& u : corpus.utterances) {
    const std::vector<Hypothesis> entries = decoder->decode(u.samples.data(), u.samples.size(), 5);
    const int top = entries.empty() ? -1 : entries[0].rule;
    const unsigned confidence = entries.empty() ? 0 : entries[0].confidence;
    if (evidence != nullptr && decoder->lastEvidence().found) {
      const kiv::engine::ConfidenceEvidence& e = decoder->lastEvidence().confidence;
      std::fprintf(evidence, "%s %d %d %d %d %.4f\n", u.answer >= 0 ? "answer" : "stranger",
                   top == u.answer ? 1 : 0, e.speechFrames, e.speechUnderFiller, e.pathPhones,
                   e.loopMarginPerFrame);
    }
    char line[256];
    if (u.answer >= 0) {
      ++answers;
      if (top == u.answer) {
        ++right;
        if (confidence >= kiv::engine::kTrustedConfidence) {
          ++trusted;
        } else {
          std::snprintf(line, sizeof line, "  right, low   %5u  %-30s %s %d\n", confidence,
                        utf8(u.text).c_str(), u.voice.c_str(), u.wordsPerMinute);
          misses += line;
        }
      } else {
        top < 0 ? ++none : ++wrong;
        std::snprintf(line, sizeof line, "  %s %5u  %-30s %s %d\n", top < 0 ? "no entry    " : "wrong answer",
                      confidence, utf8(u.text).c_str(), u.voice.c_str(), u.wordsPerMinute);
        misses += line;
      }
    } else {
      ++strangers;
      if (top < 0) {
        ++strangerNone;
      } else if (confidence < kiv::engine::kTrustedConfidence) {
        ++strangerLow;
      } else {
        std::snprintf(line, sizeof line, "  stranger     %5u  %-30s %s %d -> %s\n", confidence,
                      utf8(u.text).c_str(), u.voice.c_str(), u.wordsPerMinute,
                      utf8(corpus.answers[static_cast<std::size_t>(top)]).c_str());
        misses += line;
      }
    }
  }
  const int rejected = strangerNone + strangerLow;
  std::printf(
      "%s (%s; phone loop %s)\n", title,
      [&] {
        static std::string names;
        names.clear();
        for (const std::string& v : voices) names += (names.empty() ? "" : ", ") + v;
        return names.c_str();
      }(),
      withLoop ? "on" : "off");
  std::printf("  answers: %d, right on top %d (%d.%d%%), wrong %d, no entry %d\n", answers, right,
              percentOf(right, answers) / 10, percentOf(right, answers) % 10, wrong, none);
  std::printf("  right answers trusted (confidence >= %u): %d of %d (%d.%d%%)\n",
              kiv::engine::kTrustedConfidence, trusted, right, percentOf(trusted, right) / 10,
              percentOf(trusted, right) % 10);
  std::printf("  strangers: %d, rejected %d (%d.%d%%): no entry %d, confidence below %u %d\n", strangers,
              rejected, percentOf(rejected, strangers) / 10, percentOf(rejected, strangers) % 10,
              strangerNone, kiv::engine::kTrustedConfidence, strangerLow);
  std::printf("%s\n", misses.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  bool withLoop = true;
  std::FILE* evidence = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--no-loop") == 0) {
      withLoop = false;
    } else if (std::strcmp(argv[i], "--evidence") == 0 && i + 1 < argc) {
      evidence = std::fopen(argv[++i], "w");
    } else if (std::strcmp(argv[i], "--telephone") == 0) {
      kiv::bench::setTelephoneBand(true);
    } else {
      std::fprintf(stderr, "usage: %s [--no-loop] [--evidence FILE] [--telephone]\n", argv[0]);
      return 2;
    }
  }
  report("Fitted voices", kiv::bench::fittedVoices(), withLoop, evidence);
  report("Held-out voices", kiv::bench::heldOutVoices(), withLoop, nullptr);
  if (evidence != nullptr) std::fclose(evidence);
  return 0;
}
