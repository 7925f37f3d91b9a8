// Which word was weak: how often the weakest word of a recognised answer (by the decoder's
// per-word margin over the phone loop) is the word that differs between what was said and
// the answer the grammar holds. Each answer is decoded three times with a grammar of that one
// answer: as said; with one word replaced by another word of the answers (the closest in
// length); and with one sound of one word changed (its first vowel, in every pronunciation).
// Changing the grammar's answer instead of the speech lets the same recordings serve: the
// decoder sees speech that differs from its answer in one word, as it would if the learner had
// said that word wrong. The word changed moves through the answer's positions from take to
// take. The material: the answers of the real-speech development set (both bands) and the
// espeak-ng answers of the fitted voices.
// A word is marked when it is weaker than every other word of the answer by at least a gap
// (score units per frame); for each gap the table gives how often a mark falls on the changed
// word, and how often an answer said as the grammar has it gets a mark at all (a false alarm).
// With one job every take is decoded in the set's order by one decoder.
// A plain program, not a timing:
//   build/bench/recognition/bench_recognition_weak_word [--dev|--espeak] [--jobs N]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "pocketsphinx_decoder.h"
#include "recognition_corpus.h"
#include "support/dev_set.h"
#include "support/recognition_context.h"

namespace {

using kiv::engine::ContextGraph;
using kiv::engine::Hypothesis;

// The gaps the marking rule is tried with (score units per frame).
constexpr double kGaps[] = {0.0, 1.0, 2.0, 3.0, 4.0, 6.0, 8.0};

std::vector<std::string> splitWords(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  std::string w;
  while (in >> w) words.push_back(w);
  return words;
}

std::string joinWords(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
  return text;
}

int phoneCount(const std::string& phones) {
  return static_cast<int>(std::count(phones.begin(), phones.end(), ' ') + 1);
}

bool isVowel(const std::string& phone) {
  static const char* const vowels[] = {"AA", "AE", "AH", "AO", "AW", "AY", "EH", "ER",
                                       "EY", "IH", "IY", "OW", "OY", "UH", "UW"};
  return std::any_of(std::begin(vowels), std::end(vowels), [&](const char* v) { return phone == v; });
}

// The vowel a changed sound becomes: one far from it in the mouth.
std::string otherVowel(const std::string& phone) {
  static const std::map<std::string, std::string> swaps = {
      {"AA", "IY"}, {"AE", "UW"}, {"AH", "IY"}, {"AO", "IY"}, {"EH", "UW"},
      {"EY", "UW"}, {"IH", "AA"}, {"IY", "AA"}, {"OW", "IY"}, {"UH", "AA"},
      {"UW", "AA"}, {"AW", "IY"}, {"AY", "UW"}, {"ER", "IY"}, {"OY", "UW"}};
  const auto found = swaps.find(phone);
  return found == swaps.end() ? "AA" : found->second;
}

// The pronunciation with its first vowel changed; unchanged when it has none.
std::string changeOneSound(const std::string& phones) {
  std::vector<std::string> p = splitWords(phones);
  for (std::string& phone : p) {
    if (isVowel(phone)) {
      phone = otherVowel(phone);
      break;
    }
  }
  return joinWords(p);
}

struct Take {
  std::string source;  // "dev narrow", "dev wide", "espeak-ng"
  std::string key;
  std::vector<std::int16_t> samples;
  std::vector<std::string> words;  // the answer said
  int changed = -1;                // the word position changed
  std::string replacement;         // the word put in its place
  // Per variant (as said, word replaced, sound changed): the word margins, empty when the
  // decoder found no path.
  std::vector<double> margins[3];
};

// The answers' words with their phone counts, to pick a replacement of about the same length.
struct Vocabulary {
  std::vector<std::string> words;
  std::vector<int> phones;
};

Vocabulary vocabularyOf(const std::vector<std::string>& answers) {
  const ContextGraph all = kiv::test::phraseContext(answers);
  Vocabulary v;
  for (const auto& w : all.words) {
    v.words.push_back(w.text);
    v.phones.push_back(phoneCount(w.pronunciations.front()));
  }
  return v;
}

std::string replacementFor(const Vocabulary& v, const std::vector<std::string>& sentence,
                           std::size_t position, std::size_t seed) {
  const ContextGraph own = kiv::test::phraseContext({sentence[position]});
  const int length = phoneCount(own.words.front().pronunciations.front());
  std::string best;
  int bestDistance = 1 << 20;
  for (std::size_t k = 0; k < v.words.size(); ++k) {
    const std::size_t i = (k + seed * 7) % v.words.size();
    if (std::find(sentence.begin(), sentence.end(), v.words[i]) != sentence.end()) continue;
    const int distance = std::abs(v.phones[i] - length);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = v.words[i];
    }
  }
  return best;
}

ContextGraph variantContext(const Take& t, int variant) {
  std::vector<std::string> words = t.words;
  if (variant == 1) words[static_cast<std::size_t>(t.changed)] = t.replacement;
  ContextGraph context = kiv::test::phraseContext({joinWords(words)});
  if (variant == 2) {
    for (auto& w : context.words) {
      if (w.text != t.words[static_cast<std::size_t>(t.changed)]) continue;
      for (std::string& p : w.pronunciations) p = changeOneSound(p);
    }
  }
  return context;
}

// Job j decodes takes j, j + jobs, ... in order: a decoder's results depend a little on what
// it decoded before, so that a run gives the same figures as the last with the same jobs.
void decodeAll(std::vector<Take>* takes, int jobs) {
  const std::size_t stride = static_cast<std::size_t>(std::max(1, jobs));
  std::vector<std::thread> workers;
  for (std::size_t j = 0; j < stride; ++j) {
    workers.emplace_back([&, j] {
      kiv::engine::PocketSphinxSettings settings;
      settings.modelDirectory = kiv::bench::acousticModelDirectory();
      settings.phoneModel = kiv::bench::phoneLanguageModel();
      std::string error;
      auto decoder = kiv::engine::PocketSphinxDecoder::create(settings, &error);
      if (!decoder) {
        std::fprintf(stderr, "decoder: %s\n", error.c_str());
        std::exit(1);
      }
      for (std::size_t i = j; i < takes->size(); i += stride) {
        Take& t = (*takes)[i];
        for (int variant = 0; variant < 3; ++variant) {
          if (!decoder->load(variantContext(t, variant), &error)) {
            std::fprintf(stderr, "decoder: %s\n", error.c_str());
            std::exit(1);
          }
          const std::vector<Hypothesis> entries = decoder->decode(t.samples.data(), t.samples.size(), 1);
          if (!entries.empty() && entries.front().wordMargins.size() == t.words.size())
            t.margins[variant] = entries.front().wordMargins;
        }
      }
    });
  }
  for (std::thread& w : workers) w.join();
}

// The word marked at a gap, -1 for none.
int marked(const std::vector<double>& margins, double gap) {
  if (margins.size() < 2) return -1;
  const auto weakest = std::min_element(margins.begin(), margins.end());
  double next = 1e300;
  for (auto m = margins.begin(); m != margins.end(); ++m) {
    if (m != weakest) next = std::min(next, *m);
  }
  return next - *weakest >= gap ? static_cast<int>(weakest - margins.begin()) : -1;
}

std::string percent(int part, int whole) {
  char text[32];
  std::snprintf(text, sizeof text, "%5.1f%%", whole == 0 ? 0.0 : 100.0 * part / whole);
  return text;
}

void report(const std::string& title, const std::vector<Take>& takes) {
  std::printf("%s: %zu answers\n", title.c_str(), takes.size());
  std::printf("  gap   replaced: marked  right     sound: marked  right     as said: marked\n");
  for (const double gap : kGaps) {
    int decoded[3] = {}, marks[3] = {}, right[3] = {};
    for (const Take& t : takes) {
      for (int v = 0; v < 3; ++v) {
        if (t.margins[v].empty()) continue;
        ++decoded[v];
        const int m = marked(t.margins[v], gap);
        if (m < 0) continue;
        ++marks[v];
        if (m == t.changed) ++right[v];
      }
    }
    std::printf("  %3.0f   %4d/%-4d %s %s   %4d/%-4d %s %s   %4d/%-4d %s\n", gap, marks[1], decoded[1],
                percent(marks[1], decoded[1]).c_str(), percent(right[1], marks[1]).c_str(), marks[2],
                decoded[2], percent(marks[2], decoded[2]).c_str(), percent(right[2], marks[2]).c_str(),
                marks[0], decoded[0], percent(marks[0], decoded[0]).c_str());
  }
}

// Chooses each take's changed position and replacement word.
void prepare(std::vector<Take>* takes, const Vocabulary& vocabulary) {
  for (std::size_t i = 0; i < takes->size(); ++i) {
    Take& t = (*takes)[i];
    t.changed = static_cast<int>(i % t.words.size());
    t.replacement = replacementFor(vocabulary, t.words, static_cast<std::size_t>(t.changed), i);
  }
}

}  // namespace

int main(int argc, char** argv) {
  bool dev = true;
  bool espeak = true;
  int jobs = 2;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--dev") == 0) {
      espeak = false;
    } else if (std::strcmp(argv[i], "--espeak") == 0) {
      dev = false;
    } else if (std::strcmp(argv[i], "--jobs") == 0 && i + 1 < argc) {
      jobs = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: %s [--dev|--espeak] [--jobs N]\n", argv[0]);
      return 2;
    }
  }
  std::printf(
      "right: of the marks, those on the changed word; as said: answers marked with nothing changed\n");
  if (dev) {
    std::vector<kiv::test::DevRecording> recordings;
    std::string error;
    if (!kiv::test::readDevSet(kiv::test::devSetDirectory(), &recordings, &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    const kiv::test::DevMaterial m = kiv::test::devMaterial(recordings);
    const Vocabulary vocabulary = vocabularyOf(m.answers);
    for (const bool narrow : {true, false}) {
      std::vector<Take> takes;
      for (const auto& r : m.answerTakes) {
        Take t;
        t.source = narrow ? "dev narrow" : "dev wide";
        t.key = r.key;
        t.words = splitWords(r.words);
        t.samples = kiv::test::readDevRecording(kiv::test::devSetDirectory(), r, narrow);
        if (t.words.size() >= 2 && !t.samples.empty()) takes.push_back(std::move(t));
      }
      prepare(&takes, vocabulary);
      decodeAll(&takes, jobs);
      report(narrow ? "Recorded speech, 8 kHz" : "Recorded speech, 16 kHz", takes);
    }
  }
  if (espeak) {
    kiv::bench::Corpus corpus;
    std::string error;
    if (!kiv::bench::buildCorpus(kiv::bench::fittedVoices(), {145}, &corpus, &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    const Vocabulary vocabulary = vocabularyOf(corpus.answers);
    std::vector<Take> takes;
    for (const auto& u : corpus.utterances) {
      if (u.answer < 0) continue;
      Take t;
      t.source = "espeak-ng";
      t.key = u.voice;
      t.words = splitWords(u.text);
      t.samples = u.samples;
      if (t.words.size() >= 2) takes.push_back(std::move(t));
    }
    prepare(&takes, vocabulary);
    decodeAll(&takes, jobs);
    report("espeak-ng, fitted voices", takes);
  }
  return 0;
}
