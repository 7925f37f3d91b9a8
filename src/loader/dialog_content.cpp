/*
 * Tears a character down in two steps: phrases are gathered from its six phrase tables and the
 * goal list into one set and deleted from there, while audio and help records are deleted straight
 * from their tables.
 */
#include "loader/dialog_content.h"

#include <unordered_set>

#include "kivApi/character.h"
#include "kivApi/phrase.h"
#include "kivApi/records.h"

namespace kiv::loader {
namespace {

void collect(KivPhraseTable* table, std::unordered_set<KivPhrase*>* phrases) {
  for (KivPhrasePItem* item = table->First(); item != nullptr; item = table->Next(item))
    if (item->record != nullptr) phrases->insert(item->record);
}

}  // namespace

void destroyDialogContent(KivCharacter* character, const std::vector<KivPhrase*>& goals) {
  // A goal can still stand in a table as well; the set holds it once, so it is deleted once.
  std::unordered_set<KivPhrase*> phrases(goals.begin(), goals.end());
  // With a null character the goals alone are destroyed.
  if (character != nullptr) {
    collect(character->getCharacterHash(), &phrases);
    collect(character->getCharacterInitiatorHash(), &phrases);
    collect(character->getCharacterErrorResponseHash(), &phrases);
    collect(character->getPlayerHash(), &phrases);
    collect(character->getPlayerInitiatorHash(), &phrases);
    collect(character->getSynonymHash(), &phrases);
    KivAudioTable* audio = character->getAudioHash();
    for (KivAudioPItem* item = audio->First(); item != nullptr; item = audio->Next(item)) delete item->record;
    KivHelpTable* help = character->getHelpHash();
    for (KivHelpPItem* item = help->First(); item != nullptr; item = help->Next(item)) delete item->record;
  }
  for (KivPhrase* phrase : phrases) delete phrase;
  // Last, since the tables walked above are reached through it.
  delete character;
}

}  // namespace kiv::loader
