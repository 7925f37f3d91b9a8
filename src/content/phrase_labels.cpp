// The phrase's labels: its own key, speaker and type, audio and help labels, responses.
#include "content/label_list.h"
#include "content/phrase_type.h"
#include "content/record_text.h"
#include "content/text_block.h"
#include "kivApi/phrase.h"

using kiv::content::copyBoundedLowered;
using kiv::content::viewOf;

// Only the second character decides. The empty check comes first because code[1] would otherwise
// lie past the terminator; a code of one character reads its terminator there and falls to Normal.
KivPhraseType phraseTypeOfLabel(const char* code) {
  if (!code || code[0] == '\0') return KivPhraseType::Normal;
  switch (code[1]) {
    case 'i':
      return KivPhraseType::Initiator;
    case 'e':
      return KivPhraseType::ErrorResponse;
    default:
      return KivPhraseType::Normal;
  }
}

// A null value keeps the label already set, and the copy is limited to the fixed buffer.
void KivPhrase::setLabel(char* value) {
  if (!value) return;
  copyBoundedLowered(label, sizeof label, value);
}

const char* KivPhrase::getLabel() const { return label; }

// One code sets two fields: the first character picks the speaker and the second the type, so "ui"
// gives Player and Initiator. An unknown first character keeps the speaker as it was, but the type
// is still set anew.
void KivPhrase::setSpeakerType(char* code) {
  if (!code) return;
  switch (code[0]) {
    case 'c':
      speaker = KivSpeaker::Character;
      break;
    case 'u':
      speaker = KivSpeaker::Player;
      break;
    case 's':
      speaker = KivSpeaker::Synonym;
      break;
    default:
      break;
  }
  type = phraseTypeOfLabel(code);
}

void KivPhrase::setAudio(char* value) {
  if (!value) return;
  copyBoundedLowered(audio, sizeof audio, value);
}

char* KivPhrase::getAudio() { return audio; }
const char* KivPhrase::getAudio() const { return audio; }

// The kind selects which list is filled, and any other kind returns before partCount is touched.
// That count is shared with the phrase's text, translation and phonetic parts, so a call here
// changes the range their getters accept too.
void KivPhrase::setLabels(const char* value, char kind) {
  if (!value) return;
  char** labels = nullptr;
  if (kind == 'a') {
    labels = audioParts;
  } else if (kind == 'h') {
    labels = helpLabels;
  } else {
    return;
  }
  partCount = kiv::content::readLabelBlock(value, kind, true, labels, maxParts, labelSize - 1);
}

// Both limits matter: partCount may have been set by another list, while usedSlots tells how many
// slots this one filled. A slot past its own count may never have been written.
char* KivPhrase::getAudioPart(int i) const {
  return i >= 0 && i < partCount && i < kiv::content::usedSlots(audioParts, maxParts) ? audioParts[i]
                                                                                      : nullptr;
}
char* KivPhrase::getHelpLabel(int i) const {
  return i >= 0 && i < partCount && i < kiv::content::usedSlots(helpLabels, maxParts) ? helpLabels[i]
                                                                                      : nullptr;
}

void KivPhrase::setResponseLabels(const char* codes, const char* prefix) {
  if (!codes || !prefix) return;
  responseCount = kiv::content::readResponseBlock(codes, prefix, responses, maxResponses, labelSize - 1);
}

// The responses live in one block: an appended response makes a new one with it.
void KivPhrase::setResponse(const char* value) {
  // A null value or a full list changes nothing.
  if (!value || responseCount >= maxResponses) return;
  std::string_view response = viewOf(value);
  if (response.size() > labelSize - 1) response = response.substr(0, labelSize - 1);
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init): filled up to the count
  kiv::content::BlockEntry entries[maxResponses];
  // Fewer than maxResponses entries can come back, since responseCount is below it here and caps
  // the read, so entries[kept] stays inside the array. The entries are views into the present
  // block, which storeBlock frees only after copying them.
  const int kept = kiv::content::blockEntries(responses, responseCount, entries);
  // Only the new response is lowercased; the kept ones are copied as they stand.
  entries[kept] = kiv::content::BlockEntry::of(response, true);
  if (kiv::content::storeBlock(entries, kept + 1, responses, maxResponses)) {
    responseCount = kept + 1;
  } else {
    // On failure storeBlock has already released the old block and cleared the first slot, so the
    // earlier responses are gone too and the count must say so.
    responseCount = 0;
  }
}

void KivPhrase::clearResponse() {
  kiv::content::releaseBlock(responses, maxResponses);
  responseCount = 0;
}

const char* KivPhrase::getResponse(int i) const {
  return i >= 0 && i < responseCount && i < kiv::content::usedSlots(responses, maxResponses) ? responses[i]
                                                                                             : nullptr;
}

int KivPhrase::getResponseCount() const { return responseCount; }
