#ifndef KIV_CONVERSATION_CURRENT_PHRASE_H
#define KIV_CONVERSATION_CURRENT_PHRASE_H

// The point of the conversation with the current character, as every conversation function
// reads it: the character, the phrase it says now and the answers that phrase expects.

#include "kivApi/character.h"
#include "kivApi/phrase.h"

class KivAudio;
class KivHelp;

namespace kiv::conversation {

// The current character, or null.
KivCharacter* character();

// The phrase under the current character's phrase key (phrases, initiators, error
// responses); null without a character or when the key names none, as after "end".
KivPhrase* currentPhrase();

// Response i of the current phrase as a player phrase; null for an index outside the
// responses, for "end" and for a label without a player phrase.
KivPhrase* expectedAnswer(int i);

// Part i of a phrase is there: phrase not null and 0 <= i < its part count.
bool hasPart(const KivPhrase* phrase, int i);

// A label looked up in the current character's audio or help table; null for a null label,
// one the table does not hold ("NONE" included) or without a character.
KivAudio* audioUnder(const char* label);
KivHelp* helpUnder(const char* label);

}  // namespace kiv::conversation

#endif
