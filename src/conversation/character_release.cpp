/*
 * Destroys a character's dialog content, but only once the program state no longer refers to it.
 * The request is refused, with nothing changed, for a null character, for the current one, for one
 * still held in a loaded slot, and for one whose audio or help records the word list uses. The
 * cheap pointer checks run first, and the table walk comes last.
 */
#include <unordered_set>

#include "frame/kiv_state.h"
#include "kivApi/character.h"
#include "kivApi/loader.h"
#include "kivApi/records.h"
#include "loader/dialog_content.h"

namespace {

// Whether a word of the classroom list points at one of the character's audio clips or
// help entries (words do not own them).
bool wordListUses(KivCharacter* character) {
  KivWordTable& words = kiv::state().wordTable;
  if (words.Count() == 0) return false;
  // Audio and help records share one set of untyped addresses, since only identity matters; each
  // word then costs two lookups instead of a walk through both tables.
  std::unordered_set<const void*> records;
  KivAudioTable* audio = character->getAudioHash();
  for (KivAudioPItem* item = audio->First(); item != nullptr; item = audio->Next(item))
    records.insert(item->record);
  KivHelpTable* help = character->getHelpHash();
  for (KivHelpPItem* item = help->First(); item != nullptr; item = help->Next(item))
    records.insert(item->record);
  for (KivWordPItem* item = words.First(); item != nullptr; item = words.Next(item)) {
    const KivWord* word = item->record;
    if (word != nullptr && (records.count(word->getAudio()) != 0 || records.count(word->getHelp()) != 0))
      return true;
  }
  return false;
}

}  // namespace

bool KivDestroyCharacter(KivCharacter* character) {
  if (character == nullptr) return false;
  const KivState& state = kiv::state();
  if (state.currentCharacter == character) return false;
  for (int slot = 0; slot < state.characterCount; ++slot)
    if (state.characters[slot] == character) return false;
  if (wordListUses(character)) return false;
  kiv::loader::destroyDialogContent(character, {});
  return true;
}
