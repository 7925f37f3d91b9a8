// Recognition on real recorded Spanish: the development set (one speaker, scripts/make-dev-set.sh
// writes it into the build tree) decoded as the library decodes it, at 8 kHz as recorded for
// the telephone and at 16 kHz wideband.
// - Conversation: 40 sentences as the answers of 4 character phrases (10 each) in one
//   grammar, and every other sentence as a stranger to them. Listening for all the
//   character's answers at once (the library's default) and for the current phrase's only.
//   An entry counts as the library judges it: at or above the acceptance of 3500 it must be
//   one of the current phrase's answers, below it the character asks again.
// - Drill: the single words of the set as a word list, and every sixth of them as a small
//   list. The drill takes the asked word when it is any entry of the result (no acceptance
//   applies there). Each recording is also played as the wrong word while the drill asks the
//   word before it and the word after it in the list (neighbours in the set's order are often
//   alike: numbers, ordinals, months): taken then, a wrong word was taken as the asked one.
// A plain program, not a timing:
//   build/bench/recognition/bench_recognition_human [--narrow|--wide] [--drill|--conversation] [--jobs N]
//   [--twice] [--pad N] [--quiet]
// --twice decodes everything a second time in the same decoders and counts changed verdicts.
// --pad N makes the single words' list N words long with made-up words after the set's own
// (a classroom drill over a large vocabulary); the wrong words asked stay the set's neighbours.
#include <algorithm>
#include <atomic>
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
#include "support/dev_set.h"
#include "support/recognition_context.h"
#include "support/speech.h"

namespace {

using kiv::engine::Hypothesis;
using kiv::test::DevRecording;

struct Options {
  bool narrow = true;
  bool wide = true;
  int jobs = 2;
  bool twice = false;
  bool quiet = false;
  bool conversation = true;
  bool drill = true;
  std::size_t pad = 0;  // --pad N: the single words' list made N words long
};

struct Take {
  const DevRecording* recording = nullptr;
  int rule = -1;             // the rule it is, -1 for a stranger
  int phrase = -1;           // conversation: the phrase whose answers are expected
  std::vector<bool> active;  // the rules listened for
  std::vector<std::int16_t> samples;
  std::vector<Hypothesis> entries;
  std::vector<Hypothesis> again;  // --twice
  double rivalMargin = 0;         // word lists: the best entry's margin over the best other rule
};

std::string percent(int part, int whole) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f%%", whole == 0 ? 0.0 : 100.0 * part / whole);
  return text;
}

// Each job decodes with a decoder of its own; 5 entries at most, as the library asks.
void decodeAll(const kiv::engine::ContextGraph& context, std::vector<Take>* takes, const Options& options) {
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> workers;
  for (int j = 0; j < std::max(1, options.jobs); ++j) {
    workers.emplace_back([&] {
      auto decoder = kiv::bench::makeDecoder(context);
      std::vector<std::size_t> mine;
      for (std::size_t i = next++; i < takes->size(); i = next++) {
        Take& t = (*takes)[i];
        decoder->setActiveRules(t.active);
        t.entries = decoder->decode(t.samples.data(), t.samples.size(), 5);
        t.rivalMargin = decoder->lastEvidence().rivalMarginPerFrame;
        mine.push_back(i);
      }
      if (!options.twice) return;
      for (const std::size_t i : mine) {
        Take& t = (*takes)[i];
        decoder->setActiveRules(t.active);
        t.again = decoder->decode(t.samples.data(), t.samples.size(), 5);
      }
    });
  }
  for (std::thread& w : workers) w.join();
}

bool load(Take* t, bool narrow) {
  t->samples = kiv::test::readDevRecording(kiv::test::devSetDirectory(), *t->recording, narrow);
  if (t->samples.empty()) std::fprintf(stderr, "cannot read %s\n", t->recording->key.c_str());
  return !t->samples.empty();
}

// The library's adapter counts every entry of a doubtful result below 2000 as confidence 0.
unsigned shownConfidence(const std::vector<Hypothesis>& entries, std::size_t i) {
  const bool doubtful = entries.front().doubtful;
  return doubtful && entries[i].confidence < 2000 ? 0 : entries[i].confidence;
}

// A conversation verdict: the answer rule the library takes (an entry at or above the
// acceptance that is one of the phrase's answers), -1 when the character asks again, and
// whether a confident entry belonged to another phrase.
struct Verdict {
  int taken = -1;
  bool otherPhrase = false;
};

Verdict judge(const std::vector<Hypothesis>& entries, int phrase) {
  Verdict v;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (shownConfidence(entries, i) < kiv::engine::kTrustedConfidence) continue;
    if (entries[i].rule % kiv::test::kDevPhrases == phrase) {
      v.taken = entries[i].rule;
      return v;
    }
    v.otherPhrase = true;
  }
  return v;
}

int changed(const std::vector<Take>& takes, bool twice) {
  if (!twice) return 0;
  int n = 0;
  for (const Take& t : takes) {
    auto key = [](const std::vector<Hypothesis>& e) {
      std::vector<int> rules;
      for (const Hypothesis& h : e) rules.push_back(h.rule);
      return rules;
    };
    if (key(t.entries) != key(t.again)) ++n;
  }
  return n;
}

void conversation(const kiv::test::DevMaterial& m, bool narrow, bool allAnswers, const Options& options) {
  const kiv::engine::ContextGraph context = kiv::test::phraseContext(m.answers);
  const std::size_t rules = m.answers.size();
  auto activeFor = [&](int phrase) {
    std::vector<bool> active(rules, allAnswers);
    for (std::size_t r = 0; r < rules; ++r) {
      if (static_cast<int>(r) % kiv::test::kDevPhrases == phrase) active[r] = true;
    }
    return active;
  };
  std::vector<Take> takes;
  for (const DevRecording& r : m.answerTakes) {
    Take t;
    t.recording = &r;
    t.rule = static_cast<int>(std::find(m.answers.begin(), m.answers.end(), r.words) - m.answers.begin());
    t.phrase = t.rule % kiv::test::kDevPhrases;
    t.active = activeFor(t.phrase);
    if (load(&t, narrow)) takes.push_back(std::move(t));
  }
  for (std::size_t s = 0; s < m.strangers.size(); ++s) {
    Take t;
    t.recording = &m.strangers[s];
    t.phrase = static_cast<int>(s) % kiv::test::kDevPhrases;
    t.active = activeFor(t.phrase);
    if (load(&t, narrow)) takes.push_back(std::move(t));
  }
  decodeAll(context, &takes, options);
  int answers = 0, rightTop = 0, right = 0, wrong = 0, rejected = 0;
  int strangers = 0, strangersRejected = 0, otherPhrase = 0;
  std::string misses;
  for (const Take& t : takes) {
    const Verdict v = judge(t.entries, t.phrase);
    const int top = t.entries.empty() ? -1 : t.entries.front().rule;
    const unsigned confidence = t.entries.empty() ? 0 : t.entries.front().confidence;
    char line[400];
    if (t.rule >= 0) {
      ++answers;
      if (top == t.rule) ++rightTop;
      if (v.taken == t.rule) {
        ++right;
        continue;
      }
      v.taken >= 0 ? ++wrong : ++rejected;
      std::snprintf(line, sizeof line, "  %s %5u  %s -> %s\n", v.taken >= 0 ? "wrong answer" : "asked again ",
                    confidence, t.recording->key.c_str(),
                    top < 0 ? "(none)" : m.answers[static_cast<std::size_t>(top)].c_str());
    } else {
      ++strangers;
      if (v.taken < 0) {
        ++strangersRejected;
        if (v.otherPhrase) ++otherPhrase;
        continue;
      }
      std::snprintf(line, sizeof line, "  stranger     %5u  %s -> %s\n", confidence, t.recording->key.c_str(),
                    m.answers[static_cast<std::size_t>(v.taken)].c_str());
    }
    misses += kiv::test::latin1ToUtf8(line);
  }
  std::printf("Conversation, %s band, %s: %d answers of %zu phrases x %d, %d strangers\n",
              narrow ? "narrow (8 kHz)" : "wide (16 kHz)",
              allAnswers ? "all the character's answers listened for" : "the current phrase's answers only",
              answers, static_cast<std::size_t>(kiv::test::kDevPhrases), kiv::test::kDevAnswersPerPhrase,
              strangers);
  std::printf(
      "  right on top %d (%s); right and taken (confidence >= %u) %d (%s); wrong %d; asked again %d\n",
      rightTop, percent(rightTop, answers).c_str(), kiv::engine::kTrustedConfidence, right,
      percent(right, answers).c_str(), wrong, rejected);
  std::printf("  strangers rejected %d (%s), %d of them only because the answer belonged to another phrase\n",
              strangersRejected, percent(strangersRejected, strangers).c_str(), otherPhrase);
  if (options.twice) std::printf("  verdicts changed on a second decode: %d\n", changed(takes, true));
  if (!options.quiet) std::printf("%s", misses.c_str());
}

// The set's words, then made-up words that are none of them until the list holds `size`.
std::vector<std::string> padded(std::vector<std::string> words, std::size_t size) {
  if (words.size() >= size) return words;
  for (const std::string& w : kiv::bench::madeUpWords(size + words.size())) {
    if (words.size() == size) break;
    if (std::find(words.begin(), words.end(), w) == words.end()) words.push_back(w);
  }
  return words;
}

// The first `ownWords` words of the list are the set's own; the rest only compete.
void drill(const char* title, const std::vector<std::string>& words, std::size_t ownWords,
           const std::vector<DevRecording>& all, bool narrow, const Options& options) {
  const kiv::engine::ContextGraph context = kiv::test::wordListContext(words);
  std::vector<Take> takes;
  for (const DevRecording& r : all) {
    const auto found = std::find(words.begin(), words.end(), r.words);
    if (found == words.end()) continue;
    Take t;
    t.recording = &r;
    t.rule = static_cast<int>(found - words.begin());
    t.active.assign(words.size(), true);
    if (load(&t, narrow)) takes.push_back(std::move(t));
  }
  decodeAll(context, &takes, options);
  int taken = 0, top = 0, wrongTaken = 0, wrongTrusted = 0, none = 0, pairs = 0;
  const int size = static_cast<int>(ownWords);
  std::string misses;
  for (const Take& t : takes) {
    const bool said = std::any_of(t.entries.begin(), t.entries.end(),
                                  [&](const Hypothesis& h) { return h.rule == t.rule; });
    bool other = false;
    for (const int asked : {(t.rule + size - 1) % size, (t.rule + 1) % size}) {
      if (asked == t.rule) continue;
      ++pairs;
      if (std::any_of(t.entries.begin(), t.entries.end(),
                      [&](const Hypothesis& h) { return h.rule == asked; })) {
        ++wrongTaken;
        other = true;
      }
    }
    if (said) ++taken;
    if (t.entries.empty()) {
      ++none;
    } else if (t.entries.front().rule == t.rule) {
      ++top;
    } else if (t.entries.front().confidence >= kiv::engine::kTrustedConfidence) {
      ++wrongTrusted;
    }
    if (said && !other && t.entries.size() == 1) continue;
    std::string line = "  " + t.recording->key + " (" + words[static_cast<std::size_t>(t.rule)] + "):";
    for (std::size_t i = 0; i < t.entries.size(); ++i)
      line += " " + words[static_cast<std::size_t>(t.entries[i].rule)] + " " +
              std::to_string(t.entries[i].confidence);
    if (t.entries.empty()) line += " (none)";
    if (!t.entries.empty()) line += "  [margin " + std::to_string(t.rivalMargin) + "]";
    misses += kiv::test::latin1ToUtf8(line) + "\n";
  }
  const int n = static_cast<int>(takes.size());
  std::printf("Drill, %s band, %s: %zu words, %d recordings\n", narrow ? "narrow (8 kHz)" : "wide (16 kHz)",
              title, words.size(), n);
  std::printf("  asked word taken %d (%s); right on top %d (%s); no entry %d\n", taken,
              percent(taken, n).c_str(), top, percent(top, n).c_str(), none);
  std::printf(
      "  a wrong word taken as the asked one %d of %d (%s); a wrong word on top at or above %u %d (%s)\n",
      wrongTaken, pairs, percent(wrongTaken, pairs).c_str(), kiv::engine::kTrustedConfidence, wrongTrusted,
      percent(wrongTrusted, n).c_str());
  if (options.twice) std::printf("  verdicts changed on a second decode: %d\n", changed(takes, true));
  if (!options.quiet) std::printf("%s", misses.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--narrow") == 0) {
      options.wide = false;
    } else if (std::strcmp(argv[i], "--wide") == 0) {
      options.narrow = false;
    } else if (std::strcmp(argv[i], "--jobs") == 0 && i + 1 < argc) {
      options.jobs = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--twice") == 0) {
      options.twice = true;
    } else if (std::strcmp(argv[i], "--drill") == 0) {
      options.conversation = false;
    } else if (std::strcmp(argv[i], "--conversation") == 0) {
      options.drill = false;
    } else if (std::strcmp(argv[i], "--pad") == 0 && i + 1 < argc) {
      options.pad = static_cast<std::size_t>(std::atol(argv[++i]));
    } else if (std::strcmp(argv[i], "--quiet") == 0) {
      options.quiet = true;
    } else {
      std::fprintf(
          stderr,
          "usage: %s [--narrow|--wide] [--drill|--conversation] [--jobs N] [--twice] [--pad N] [--quiet]\n",
          argv[0]);
      return 2;
    }
  }
  std::vector<DevRecording> recordings;
  std::string error;
  if (!kiv::test::readDevSet(kiv::test::devSetDirectory(), &recordings, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  const kiv::test::DevMaterial m = kiv::test::devMaterial(recordings);
  std::vector<std::string> small;
  for (std::size_t i = 0; i < m.drillWords.size(); i += 6) small.push_back(m.drillWords[i]);
  for (const bool narrow : {true, false}) {
    if ((narrow && !options.narrow) || (!narrow && !options.wide)) continue;
    if (options.conversation) {
      conversation(m, narrow, true, options);
      conversation(m, narrow, false, options);
    }
    if (options.drill) {
      if (options.pad > m.drillWords.size()) {
        drill("the set's single words and made-up ones", padded(m.drillWords, options.pad),
              m.drillWords.size(), m.drillTakes, narrow, options);
      } else {
        drill("the set's single words", m.drillWords, m.drillWords.size(), m.drillTakes, narrow, options);
      }
      drill("every sixth of them", small, small.size(), m.drillTakes, narrow, options);
    }
    std::printf("\n");
  }
  return 0;
}
