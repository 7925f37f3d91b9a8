#ifndef KIV_TESTS_CONVERSATION_DIALOG_FIXTURE_H
#define KIV_TESTS_CONVERSATION_DIALOG_FIXTURE_H

// Small dialogs built record by record, as the loader files them: phrases under labels
// "name-code" with their responses, audio clips and help entries, and the character entered
// in the library's slots.

#include <gtest/gtest.h>

#include <deque>
#include <sstream>
#include <string>
#include <vector>

#include "frame/kiv_state.h"
#include "kivApi/character.h"
#include "kivApi/conversation.h"
#include "kivApi/phrase.h"
#include "kivApi/records.h"

namespace kiv::test {

class Dialog {
 public:
  explicit Dialog(const std::string& name) : name_(name) {
    character_.setName(name.c_str());
    KivState& state = kiv::state();
    state.characters[state.characterCount++] = &character_;
  }
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;

  // A phrase under name-code; its speaker and type come from the code (c, u; i, e). The
  // responses are codes separated by spaces ("u1 u2 end"), as in a dialog file.
  KivPhrase* phrase(const std::string& code, const std::string& text, const std::string& responses = "") {
    KivPhrase& phrase = phrases_.emplace_back();
    std::string label = name_ + "-" + code;
    phrase.setLabel(label.data());
    std::string speakerType = code;
    phrase.setSpeakerType(speakerType.data());
    phrase.set(text.c_str());
    phrase.setResponseLabels(responses.c_str(), name_.c_str());
    character_.addPhrase(&phrase);
    return &phrase;
  }

  // A goal: the phrase, marked so and entered in the library's goal list.
  KivPhrase* goal(const std::string& code, const std::string& text, const std::string& responses = "") {
    KivPhrase* goal = phrase(code, text, responses);
    goal->setIsGoal(true);
    goalList().push_back(goal);
    KivState& state = kiv::state();
    state.goals = goalList().data();
    state.goalCount = static_cast<int>(goalList().size());
    return goal;
  }

  KivAudio* audio(const std::string& label, const std::string& file) {
    KivAudio& audio = audios_.emplace_back();
    audio.setLabel(label.c_str());
    audio.set(file.c_str());
    character_.addAudio(label.c_str(), &audio);
    return &audio;
  }

  KivHelp* help(const std::string& label) {
    KivHelp& help = helps_.emplace_back();
    help.setLabel(label.c_str());
    character_.addHelp(label.c_str(), &help);
    return &help;
  }

  // Puts the character on its first initiator with that key as its history, as a load does.
  void startAtFirstInitiator() {
    const char* key = character_.determineCharacterInitiator(false);
    character_.pushPhraseKeyHistory(key, false);
    character_.setPhraseKey(key);
  }

  std::string label(const std::string& code) const { return name_ + "-" + code; }
  KivCharacter* character() { return &character_; }

  // The goal list that the library state points to; the goals outlive every test's state.
  static std::vector<KivPhrase*>& goalList() {
    static std::vector<KivPhrase*> list;
    return list;
  }

 private:
  std::string name_;
  KivCharacter character_;
  std::deque<KivPhrase> phrases_;
  std::deque<KivAudio> audios_;
  std::deque<KivHelp> helps_;
};

// The history entries in order.
inline std::vector<std::string> historyOf(const KivCharacter* character) {
  std::vector<std::string> entries;
  for (int i = 0; i < character->getPhraseKeyHistoryCount(); ++i)
    entries.emplace_back(character->getPhraseKeyHistoryEntry(i));
  return entries;
}

// A greeting dialog with three topics. Topic 1: the character greets (ci1), the learner
// answers u1 or u2 or ends; u1 leads to c1 (a goal, answered by u3 leading to c2) and u2 to
// c3, which only ends. Two error responses.
class Greeting : public Dialog {
 public:
  Greeting() : Dialog("pedro") {
    phrase("ci1", "\xA1Hola! \xBFQu\xE9 tal?", "u1 u2 end");
    phrase("ci2", "\xBFQuieres caf\xE9?", "u4");
    phrase("ci3", "Adi\xF3s.", "end");
    phrase("u1", "Hola, amigo.", "c1");
    phrase("u2", "Muy bien, gracias.", "c3");
    phrase("u3", "Me llamo Ana.", "c2");
    phrase("u4", "S\xED, por favor.", "end");
    goal("c1",
         "\xBF"
         "C\xF3mo te llamas?",
         "u3");
    phrase("c2", "Encantado.", "end");
    phrase("c3", "Me alegro.", "end");
    phrase("ce1",
           "\xBF"
           "C\xF3mo?",
           "");
    phrase("ce2", "No te entiendo.", "");
    startAtFirstInitiator();
  }
};

}  // namespace kiv::test

#endif
