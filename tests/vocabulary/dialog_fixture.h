#ifndef KIV_TESTS_VOCABULARY_DIALOG_FIXTURE_H
#define KIV_TESTS_VOCABULARY_DIALOG_FIXTURE_H

// Small dialogs built record by record and loaded into the library's character slots. The
// fixture owns every record; the library's tables only point to them.

#include <memory>
#include <string>
#include <vector>

#include "frame/kiv_state.h"
#include "kivApi/character.h"
#include "kivApi/phrase.h"
#include "kivApi/records.h"

namespace kiv::test {

// What a phrase holds beside its text ("|" between parts). Lists are space-separated.
struct PhraseData {
  std::string phonetic;                // one spelling a part; empty: none
  std::string audio;                   // audio labels "a1 a2"; empty: none
  std::string help;                    // help labels "h1 h2"; empty: none
  std::vector<std::string> responses;  // labels of the answers, as stored ("pedro-u1")
  const char* goalType = nullptr;
  const char* goal = nullptr;
};

class Dialogs {
 public:
  Dialogs() = default;
  Dialogs(const Dialogs&) = delete;
  Dialogs& operator=(const Dialogs&) = delete;
  ~Dialogs() {
    KivState& state = kiv::state();
    for (KivCharacter*& slot : state.characters) slot = nullptr;
    state.characterCount = 0;
  }

  // A new character in the next slot.
  KivCharacter* character(const char* name) {
    characters_.push_back(std::make_unique<KivCharacter>());
    KivCharacter* character = characters_.back().get();
    character->setName(name);
    KivState& state = kiv::state();
    state.characters[state.characterCount++] = character;
    return character;
  }

  // A phrase of the character, filed by its speaker and type: the code's first letter is the
  // speaker (c the character, u the player), an i or e after it an initiator or an error
  // response. Its label is "name-code".
  KivPhrase* phrase(KivCharacter* character, const std::string& code, const char* text,
                    const PhraseData& data = {}) {
    phrases_.push_back(std::make_unique<KivPhrase>());
    KivPhrase* phrase = phrases_.back().get();
    std::string label = std::string(character->getName()) + "-" + code;
    phrase->setLabel(label.data());
    std::string speakerType = code;
    phrase->setSpeakerType(speakerType.data());
    phrase->set(text);
    if (!data.phonetic.empty()) phrase->setPhonetic(data.phonetic.c_str());
    if (!data.audio.empty()) phrase->setLabels(data.audio.c_str(), 'a');
    if (!data.help.empty()) phrase->setLabels(data.help.c_str(), 'h');
    for (const std::string& response : data.responses) phrase->setResponse(response.c_str());
    if (data.goalType != nullptr) phrase->setGoalType(data.goalType);
    if (data.goal != nullptr) phrase->setGoal(data.goal);
    character->addPhrase(phrase);
    return phrase;
  }

  KivHelp* help(KivCharacter* character, const char* label, const char* partOfSpeech,
                const char* translation) {
    helps_.push_back(std::make_unique<KivHelp>());
    KivHelp* help = helps_.back().get();
    help->setLabel(label);
    help->setPartOfSpeech(partOfSpeech);
    help->setTranslation(translation);
    character->addHelp(label, help);
    return help;
  }

  KivAudio* audio(KivCharacter* character, const char* label, const char* fileName) {
    audios_.push_back(std::make_unique<KivAudio>());
    KivAudio* audio = audios_.back().get();
    audio->setLabel(label);
    audio->set(fileName);
    character->addAudio(label, audio);
    return audio;
  }

 private:
  std::vector<std::unique_ptr<KivCharacter>> characters_;
  std::vector<std::unique_ptr<KivPhrase>> phrases_;
  std::vector<std::unique_ptr<KivHelp>> helps_;
  std::vector<std::unique_ptr<KivAudio>> audios_;
};

// The word list's words in stepping order, as texts.
inline std::vector<std::string> wordKeys() {
  const KivState& state = kiv::state();
  std::vector<std::string> keys;
  for (int i = 0; state.wordKeys != nullptr && i < state.wordTable.Count(); ++i)
    keys.emplace_back(state.wordKeys[i]);
  return keys;
}

inline KivWord* word(const char* text) { return kiv::state().wordTable.Lookup(text); }

}  // namespace kiv::test

#endif
