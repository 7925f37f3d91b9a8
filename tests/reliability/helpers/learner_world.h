#ifndef KIV_TESTS_RELIABILITY_LEARNER_WORLD_H
#define KIV_TESTS_RELIABILITY_LEARNER_WORLD_H

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "frame/copy_text.h"
#include "frame/kiv_state.h"
#include "kivApi/character.h"
#include "kivApi/learner.h"
#include "kivApi/phrase.h"
#include "kivApi/records.h"
#include "learner/phrase_stats_file.h"
#include "learner/profile_file.h"
#include "learner/profile_tree.h"
#include "learner/word_stats_file.h"

// The learner files that the rewrite child writes over and over, and every version of them
// it can write: the test that kills the child rebuilds the same versions to compare with.
namespace kiv::reliability {

inline constexpr int kVersions = 6;
inline constexpr int kPhrases = 120;  // enough for a file of several pages
inline constexpr int kWords = 150;
inline constexpr const char* kProfile = "anna";
inline constexpr const char* kMission = "m1";
inline const std::vector<std::string> kRewrittenProfiles = {"pablo", "pilar"};

inline std::string statisticsDirectory() {
  return std::string("Vorlant/data/profiles/") + kProfile + "/statistics/" + kMission + "/";
}
inline std::string profileFile(const std::string& name) {
  return "Vorlant/data/profiles/" + name + "/profile.dat";
}

// The game name that version v of a profile carries.
inline std::string gameNameOf(int version) { return "Juanito numero " + std::to_string(version); }

// The profile file's contents in version v.
inline std::string profileVersion(const std::string& name, int version) {
  const std::string game = gameNameOf(version);
  return learner::formatProfileFile(name.c_str(), version % 2 == 0 ? "male" : "female", game.c_str(),
                                    "Johnny", "juanito");
}

// A character with many player phrases and a word list with many words, whose scores are
// set to version v on request.
class LearnerWorld {
 public:
  LearnerWorld() {
    maria_.setName("maria");
    for (int k = 0; k < kPhrases; ++k) {
      phrases_.push_back(std::make_unique<KivPhrase>());
      KivPhrase* phrase = phrases_.back().get();
      std::string code = "u" + std::to_string(k + 1);
      phrase->setSpeakerType(code.data());
      std::string label = "maria-" + code;
      phrase->setLabel(label.data());
      const std::string text = "Frase numero " + std::to_string(k + 1) + " con algo de texto";
      phrase->set(text.c_str());
      maria_.addPhrase(phrase);
    }
    for (int k = 0; k < kWords; ++k) {
      words_.push_back(std::make_unique<KivWord>());
      char text[32];
      std::snprintf(text, sizeof text, "palabra%03d", k);
      words_.back()->set(text);
      wordTable_.Add(text, words_.back().get(), true);
    }
    keys_ = wordTable_.Keys();
  }

  ~LearnerWorld() {
    for (int i = 0; i < wordTable_.Count(); ++i) std::free(keys_[i]);
    std::free(keys_);
    wordTable_.Reset();
  }

  LearnerWorld(const LearnerWorld&) = delete;
  LearnerWorld& operator=(const LearnerWorld&) = delete;

  void setVersion(int version) {
    for (int k = 0; k < kPhrases; ++k) {
      KivPhrase* phrase = phrases_[static_cast<std::size_t>(k)].get();
      const int attempts = (version + k) % 4;
      phrase->setAttempts(attempts);
      phrase->setLowScore(attempts == 0 ? 10000 : 1000 + ((version * 13 + k) % 40) * 100);
      phrase->setHighScore(attempts == 0 ? 0 : 5000 + ((version * 7 + k) % 50) * 100);
      phrase->setTotalScore(attempts * (3000 + version * 100 + k));
    }
    for (int k = 0; k < kWords; ++k) {
      KivWord* word = words_[static_cast<std::size_t>(k)].get();
      word->setHighScore((version * 11 + k) % 100 * 100);
      word->setAttempts((version + k) % 3);
      for (int i = 0; i < 5; ++i) word->setPreviousScore(i, ((version + i) * 17 + k) % 100 * 100);
    }
  }

  KivCharacter& maria() { return maria_; }
  KivPhrase& phrase(int k) { return *phrases_[static_cast<std::size_t>(k)]; }
  KivWord& word(int k) { return *words_[static_cast<std::size_t>(k)]; }
  const KivWordTable& wordTable() const { return wordTable_; }
  char** keys() { return keys_; }

  std::string phraseStatisticsVersion(int version) {
    setVersion(version);
    return learner::formatPhraseStatistics(maria_);
  }
  std::string wordStatisticsVersion(int version) {
    setVersion(version);
    return learner::formatWordStatistics(wordTable_, keys_, wordTable_.Count());
  }

  // Puts the word list into the library's state, as the word list build leaves it. The
  // state's table takes pointer items of the same words.
  void installWordList() {
    KivState& s = state();
    s.wordTable.Reset();
    for (int k = 0; k < kWords; ++k)
      s.wordTable.Add(words_[static_cast<std::size_t>(k)]->get(), words_[static_cast<std::size_t>(k)].get(),
                      true);
    s.wordKeys = s.wordTable.Keys();
  }

  void uninstallWordList() {
    KivState& s = state();
    if (s.wordKeys != nullptr) {
      for (int i = 0; i < s.wordTable.Count(); ++i) std::free(s.wordKeys[i]);
      std::free(s.wordKeys);
      s.wordKeys = nullptr;
    }
    s.wordTable.Reset();
  }

 private:
  KivCharacter maria_;
  std::vector<std::unique_ptr<KivPhrase>> phrases_;
  std::vector<std::unique_ptr<KivWord>> words_;
  KivWordTable wordTable_;
  char** keys_ = nullptr;
};

}  // namespace kiv::reliability

#endif
