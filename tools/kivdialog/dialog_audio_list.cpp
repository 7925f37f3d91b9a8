/*
 * Lists a dialog's audio clips with the words they speak. The loader fills a temporary character
 * from the file; the texts of its phrase tables are gathered by audio label, and each clip then
 * looks up its own. The clips hold copies, so the character can be destroyed before returning.
 */
#include "dialog_audio_list.h"

#include <unordered_map>

#include "kivApi/character.h"
#include "kivApi/phrase.h"
#include "kivApi/records.h"
#include "loader/dialog_builder.h"
#include "loader/dialog_content.h"
#include "loader/dialog_file.h"

namespace kivdialog {
namespace {

// emplace keeps the first text for a label, so the order of calls decides which wins. A phrase
// without text still claims its label, with an empty string.
void collectTexts(KivPhraseTable* table, std::unordered_map<std::string, std::string>* texts) {
  for (KivPhrasePItem* item = table->First(); item != nullptr; item = table->Next(item)) {
    const KivPhrase* phrase = item->record;
    if (phrase == nullptr) continue;
    texts->emplace(phrase->getAudio(), phrase->get() != nullptr ? phrase->get() : "");
    for (int i = 0; i < phrase->getPartCount(); ++i) {
      const char* label = phrase->getAudioPart(i);
      if (label != nullptr) texts->emplace(label, phrase->getPart(i));
    }
  }
}

}  // namespace

bool listDialogAudio(const std::string& path, const std::string& name, std::vector<AudioClip>* clips) {
  auto* character = new KivCharacter();
  std::vector<KivPhrase*> goals;
  bool read = false;
  {
    kiv::loader::DialogBuilder builder(character, name.c_str(), nullptr);
    read = kiv::loader::readDialogFile(path.c_str(), builder);
    // Taken before the builder goes, since destroyDialogContent needs them afterwards.
    goals = builder.goals();
  }
  if (read) {
    // Phrases refer to audio labels in lower case.
    std::unordered_map<std::string, std::string> texts;
    for (KivPhraseTable* table :
         {character->getCharacterInitiatorHash(), character->getCharacterHash(),
          character->getCharacterErrorResponseHash(), character->getPlayerInitiatorHash(),
          character->getPlayerHash(), character->getSynonymHash()})
      collectTexts(table, &texts);
    clips->clear();
    KivAudioTable* audio = character->getAudioHash();
    for (KivAudioPItem* item = audio->First(); item != nullptr; item = audio->Next(item)) {
      const auto text = texts.find(item->record->getLabel());
      clips->push_back(
          {item->record->getLabel(), item->record->get(), text != texts.end() ? text->second : ""});
    }
  }
  // Runs after a failed read too; clips is then left untouched.
  kiv::loader::destroyDialogContent(character, goals);
  return read;
}

}  // namespace kivdialog
