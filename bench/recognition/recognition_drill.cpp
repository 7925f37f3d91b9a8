// Classroom drill accuracy on synthesised speech: the sample game's word list as the library
// builds it (every word and phrase of its three dialogs, one rule each, all recognisable at
// once), each rule's words spoken by the four voices the confidence was fitted on and by four
// it never saw, decoded against the whole list. Reports, per voice set: how many come out
// right on top; right and trusted (confidence at or above the library's acceptance of 3500);
// wrong but trusted (a confident mistake, the worst a learner can get); and the decode time
// per utterance (the latency from the end of the trailing silence to the result), beside the
// same decoder's time on the twenty-answer conversation grammar as the baseline.
// A plain program, not a timing:
//   build/bench/recognition/bench_recognition_drill [--jobs N] [--words N] [--fitted|--held-out] [--quiet]
//   [--telephone]
// --telephone speaks everything at 8 kHz, as a telephone carries it, brought up to 16 kHz;
// --jobs N decodes on N threads at once (quicker, but the latencies then include the
// contention); --words N takes the first N rules of the list; --only WORDS (UTF-8, repeatable)
// takes just the rules with those words; --evidence FILE writes, for every utterance, whether
// its best entry was right, that path's confidence before the margin and the margin over the
// best other rule (what the word list's confidence weights are fitted on).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "confidence.h"
#include "pocketsphinx_decoder.h"
#include "recognition_corpus.h"
#include "support/recognition_context.h"
#include "support/speech.h"

namespace {

using kiv::engine::Hypothesis;
using Clock = std::chrono::steady_clock;

struct Options {
  int jobs = 1;
  std::size_t words = 0;  // 0: all
  bool fitted = true;
  bool heldOut = true;
  bool quiet = false;
  std::vector<std::string> only;  // ISO 8859-1 rule texts; empty: every rule
  std::FILE* evidence = nullptr;  // --evidence FILE
};

struct Outcome {
  int rule = -1;
  int runnerUp = -1;  // the second entry's rule, -1 without one
  unsigned confidence = 0;
  double seconds = 0;
  double rivalMargin = 0;
  unsigned runnerUpConfidence = 0;
  unsigned pathConfidence = 0;  // the best path's confidence before the margin is weighed
};

std::string utf8(const std::string& latin1) { return kiv::test::latin1ToUtf8(latin1); }

// A command-line word (UTF-8) as the grammar holds it: two-byte sequences of U+0080..U+00FF
// become their byte.
std::string latin1(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if ((c == 0xC2 || c == 0xC3) && i + 1 < text.size()) {
      out.push_back(static_cast<char>(((c & 0x03U) << 6U) | (static_cast<unsigned char>(text[++i]) & 0x3FU)));
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

std::string percent(int part, int whole) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f%%", whole == 0 ? 0.0 : 100.0 * part / whole);
  return text;
}

double quantile(std::vector<double> values, double q) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1,
                         static_cast<std::size_t>(q * static_cast<double>(values.size())))];
}

// Decodes every utterance, each job with a decoder of its own, in the order given.
std::vector<Outcome> decodeAll(const kiv::engine::ContextGraph& context,
                               const std::vector<kiv::bench::Utterance>& utterances, int jobs) {
  std::vector<Outcome> outcomes(utterances.size());
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> workers;
  for (int j = 0; j < std::max(1, jobs); ++j) {
    workers.emplace_back([&] {
      auto decoder = kiv::bench::makeDecoder(context);
      for (std::size_t i = next++; i < utterances.size(); i = next++) {
        const auto& u = utterances[i];
        const auto t0 = Clock::now();
        const std::vector<Hypothesis> entries = decoder->decode(u.samples.data(), u.samples.size(), 5);
        outcomes[i].seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        if (!entries.empty()) {
          outcomes[i].rule = entries[0].rule;
          outcomes[i].confidence = entries[0].confidence;
          if (entries.size() > 1) outcomes[i].runnerUp = entries[1].rule;
          if (entries.size() > 1) outcomes[i].runnerUpConfidence = entries[1].confidence;
          outcomes[i].rivalMargin = decoder->lastEvidence().rivalMarginPerFrame;
          outcomes[i].pathConfidence =
              kiv::engine::confidenceFromEvidence(decoder->lastEvidence().confidence);
        }
      }
    });
  }
  for (std::thread& t : workers) t.join();
  return outcomes;
}

std::vector<double> times(const std::vector<Outcome>& outcomes) {
  std::vector<double> t;
  for (const Outcome& o : outcomes) t.push_back(o.seconds * 1000);
  return t;
}

void report(const char* title, const std::vector<std::string>& voices, const kiv::test::GrammarContext& list,
            const Options& options) {
  const std::size_t rules =
      options.words == 0 ? list.ruleTexts.size() : std::min(options.words, list.ruleTexts.size());
  const std::vector<int> paces = {130, 145, 160};
  std::vector<kiv::bench::Utterance> utterances;
  for (std::size_t r = 0; r < rules; ++r) {
    if (!options.only.empty() &&
        std::find(options.only.begin(), options.only.end(), list.ruleTexts[r]) == options.only.end())
      continue;
    for (std::size_t v = 0; v < voices.size(); ++v) {
      kiv::bench::Utterance u;
      u.text = list.ruleTexts[r];
      u.answer = static_cast<int>(r);
      u.voice = voices[v];
      u.wordsPerMinute = paces[(r + v) % paces.size()];
      utterances.push_back(std::move(u));
    }
  }
  kiv::bench::Corpus conversation;
  std::string error;
  if (!kiv::bench::speakUtterances(&utterances, &error) ||
      !kiv::bench::buildCorpus(voices, paces, &conversation, &error)) {
    std::printf("%s: %s\n", title, error.c_str());
    return;
  }
  const std::vector<Outcome> outcomes = decodeAll(list.graph, utterances, options.jobs);
  if (options.evidence != nullptr) {
    for (std::size_t i = 0; i < utterances.size(); ++i) {
      const Outcome& o = outcomes[i];
      std::fprintf(options.evidence, "%s %d %u %.4f\n", title, o.rule == utterances[i].answer ? 1 : 0,
                   o.pathConfidence, o.rivalMargin);
    }
  }
  std::vector<kiv::bench::Utterance> answers;
  for (const auto& u : conversation.utterances) {
    if (u.answer >= 0) answers.push_back(u);
  }
  const std::vector<Outcome> baseline = decodeAll(conversation.context, answers, options.jobs);

  int right = 0, rightTrusted = 0, wrongTrusted = 0, none = 0, second = 0;
  std::string misses;
  for (std::size_t i = 0; i < utterances.size(); ++i) {
    const auto& u = utterances[i];
    const Outcome& o = outcomes[i];
    const bool trusted = o.confidence >= kiv::engine::kTrustedConfidence;
    char line[320];
    if (o.rule == u.answer) {
      ++right;
      if (trusted) ++rightTrusted;
      continue;
    }
    if (o.runnerUp == u.answer) ++second;
    if (o.rule < 0) {
      ++none;
      std::snprintf(line, sizeof line, "  no entry            %-24s %s %d\n", utf8(u.text).c_str(),
                    u.voice.c_str(), u.wordsPerMinute);
    } else {
      if (trusted) ++wrongTrusted;
      std::snprintf(line, sizeof line, "  %s %5u  %-24s %s %d -> %s\n",
                    trusted ? "WRONG, trusted" : "wrong, doubtful", o.confidence, utf8(u.text).c_str(),
                    u.voice.c_str(), u.wordsPerMinute,
                    utf8(list.ruleTexts[static_cast<std::size_t>(o.rule)]).c_str());
    }
    misses += line;
  }
  const int n = static_cast<int>(utterances.size());
  std::string names;
  for (const std::string& v : voices) names += (names.empty() ? "" : ", ") + v;
  std::printf("%s (%s): %zu rules of %zu, %d utterances, %d decoding at once\n", title, names.c_str(), rules,
              list.ruleTexts.size(), n, std::max(1, options.jobs));
  std::printf("  right on top %d (%s), no entry %d; right as the runner-up of a doubtful entry %d (%s)\n",
              right, percent(right, n).c_str(), none, second, percent(second, n).c_str());
  std::printf("  right and trusted (confidence >= %u): %d (%s of all)\n", kiv::engine::kTrustedConfidence,
              rightTrusted, percent(rightTrusted, n).c_str());
  std::printf("  wrong but trusted: %d (%s of all)\n", wrongTrusted, percent(wrongTrusted, n).c_str());
  const std::vector<double> drill = times(outcomes);
  const std::vector<double> talk = times(baseline);
  const double talk50 = quantile(talk, 0.5);
  const double talk95 = quantile(talk, 0.95);
  std::printf(
      "  decode ms: word list p50 %.1f p95 %.1f max %.1f; conversation grammar (baseline) p50 %.1f p95 %.1f;"
      " ratio p50 %.2f p95 %.2f\n",
      quantile(drill, 0.5), quantile(drill, 0.95), quantile(drill, 1.0), talk50, talk95,
      talk50 > 0 ? quantile(drill, 0.5) / talk50 : 0, talk95 > 0 ? quantile(drill, 0.95) / talk95 : 0);
  if (!options.quiet) std::printf("%s", misses.c_str());
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--jobs") == 0 && i + 1 < argc) {
      options.jobs = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--words") == 0 && i + 1 < argc) {
      options.words = static_cast<std::size_t>(std::atol(argv[++i]));
    } else if (std::strcmp(argv[i], "--fitted") == 0) {
      options.heldOut = false;
    } else if (std::strcmp(argv[i], "--held-out") == 0) {
      options.fitted = false;
    } else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) {
      options.only.push_back(latin1(argv[++i]));
    } else if (std::strcmp(argv[i], "--evidence") == 0 && i + 1 < argc) {
      options.evidence = std::fopen(argv[++i], "w");
    } else if (std::strcmp(argv[i], "--quiet") == 0) {
      options.quiet = true;
    } else if (std::strcmp(argv[i], "--telephone") == 0) {
      kiv::bench::setTelephoneBand(true);
    } else {
      std::fprintf(stderr,
                   "usage: %s [--jobs N] [--words N] [--fitted|--held-out] [--quiet] [--only WORDS]... "
                   "[--evidence FILE] [--telephone]\n",
                   argv[0]);
      return 2;
    }
  }
  kiv::test::GrammarContext list;
  std::string error;
  if (!kiv::test::grammarContextFromFile(kiv::test::sampleWordListPath(), &list, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  if (options.fitted) report("Fitted voices", kiv::bench::fittedVoices(), list, options);
  if (options.heldOut) report("Held-out voices", kiv::bench::heldOutVoices(), list, options);
  return 0;
}
