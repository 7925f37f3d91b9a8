// Every text operation of the dialog content records on arbitrary bytes: nothing may write
// past a buffer or a list, and every getter stays within its limits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kivApi/phrase.h"
#include "kivApi/records.h"

namespace {

// Calls abort rather than assert, so the checks also hold in builds with NDEBUG.
void check(bool condition) {
  if (!condition) std::abort();
}

// Null counts as length 0 and so passes the size checks. For any other pointer strlen reads up to
// the terminator, which lets a memory checker notice a missing one.
std::size_t lengthOf(const char* text) { return text ? std::strlen(text) : 0; }

void exercisePhrase(std::string& text, std::string& other) {
  KivPhrase phrase;
  phrase.setSpeakerType(text.data());
  phrase.setLabel(text.data());
  phrase.setResponseLabels(text.c_str(), other.c_str());
  phrase.setAction(text.c_str());
  phrase.setAudio(text.data());
  phrase.setLabels(text.c_str(), 'a');
  phrase.setLabels(other.c_str(), 'h');
  phrase.set(text.c_str());
  phrase.setTranslation(other.c_str());
  phrase.setPhonetic(text.c_str());
  phrase.setGoal(text.c_str());
  phrase.setGoalType(other.c_str());
  phrase.setResponse(other.c_str());

  // Counts may equal their maximum, but the text lengths below must stay under their size, which
  // leaves room for the terminator.
  check(phrase.getPartCount() >= 0 && phrase.getPartCount() <= KivPhrase::maxParts);
  check(phrase.getResponseCount() >= 0 && phrase.getResponseCount() <= KivPhrase::maxResponses);
  check(lengthOf(phrase.getLabel()) < KivPhrase::labelSize);
  check(lengthOf(phrase.getAudio()) < KivPhrase::labelSize);
  check(lengthOf(phrase.getAction()) < KivPhrase::actionSize);
  // Asks for one index before the first and one past the last slot, whatever getPartCount says.
  // The lengths are dropped: the point is to read each returned string to its end.
  for (int i = -1; i <= KivPhrase::maxParts; ++i) {
    lengthOf(phrase.getPart(i));
    lengthOf(phrase.getTranslationPart(i));
    lengthOf(phrase.getPhoneticPart(i));
    lengthOf(phrase.getAudioPart(i));
    lengthOf(phrase.getHelpLabel(i));
  }
  for (int i = -1; i <= KivPhrase::maxResponses; ++i) {
    check(lengthOf(phrase.getResponse(i)) < KivPhrase::labelSize);
  }
  // Covers both ways of copying, the second onto an object that already holds content. Both
  // objects are destroyed on return, so a buffer owned by both would be freed twice here.
  KivPhrase copy(phrase);
  copy = phrase;
  check(lengthOf(copy.get()) == lengthOf(phrase.get()));
}

void exerciseRecords(std::string& text, std::string& other) {
  KivAudio audio;
  audio.setLabel(text.c_str());
  audio.set(other.c_str());
  check(lengthOf(audio.getLabel()) < KivAudio::labelSize);
  check(lengthOf(audio.get()) < KivAudio::fileNameSize);

  KivHelp help;
  help.setLabel(text.c_str());
  help.setText(other.c_str());
  help.setPartOfSpeech(text.c_str());
  help.setTranslation(other.c_str());
  help.setAudioLabel(text.c_str());
  help.setHelpText(other.c_str());
  help.setSynonymLabels(text.c_str());
  check(help.getSynonymCount() >= 0 && help.getSynonymCount() <= KivHelp::maxSynonyms);
  check(lengthOf(help.getText()) < KivHelp::textSize);
  check(lengthOf(help.getPartOfSpeech()) < KivHelp::partOfSpeechSize);
  for (int i = -1; i <= KivHelp::maxSynonyms; ++i) lengthOf(help.getSynonymLabel(i));
  KivHelp helpCopy(help);

  KivWord word;
  word.set(text.c_str());
  word.setTranslation(other.c_str());
  word.setPhonetic(text.c_str());
  word.setPartOfSpeechType(other.c_str());
  // helpCopy and audio are declared before word and wordCopy, so they outlive both even if a word
  // keeps only the pointers.
  word.setHelp(&helpCopy);
  word.setAudio(&audio);
  int bit = word.getPartOfSpeechFilter();
  // Exactly one of six bits must be set, whatever text the type was set from; zero or a
  // combination aborts.
  check(bit == 1 || bit == 2 || bit == 4 || bit == 8 || bit == 16 || bit == 32);
  for (unsigned char c : text) {
    // Each byte drives three setters with values in and out of range. Byte 97 gives character
    // index 17, current score 97 and previous score slot 5; a multiple of 7 gives slot -1.
    word.setCharacterIndex(c % 40);
    word.setCurrentScore(c);
    word.setPreviousScore(c % 7 - 1, c);
  }
  check(word.getCharacterCount() <= KivWord::maxCharacters);
  check(word.getPreviousScoreCount() <= KivWord::scoreRingSize);
  for (int i = -1; i <= KivWord::scoreRingSize; ++i) word.getPreviousScore(i);
  KivWord wordCopy;
  wordCopy = word;

  KivModule module;
  module.setName(text.c_str());
  // The lesson is named before the module is copied, so the copy constructor meets a nested record
  // with content.
  module.getLesson(0)->setName(other.c_str());
  KivModule moduleCopy(module);
  check(lengthOf(moduleCopy.getName()) == lengthOf(module.getName()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The input is two texts, split at the first NUL byte.
  std::string input(reinterpret_cast<const char*>(data), size);
  // Without a NUL, cut is npos: substr then takes the whole input as text, and other stays empty.
  std::size_t cut = input.find('\0');
  std::string text = input.substr(0, cut);
  std::string other = cut == std::string::npos ? std::string() : input.substr(cut + 1);
  // Ends other at its own first NUL, so its size agrees with what C string functions see. The
  // bytes "ab", NUL, "cd", NUL, "ef" give "ab" and "cd"; the rest is dropped.
  other = other.substr(0, other.find('\0'));
  exercisePhrase(text, other);
  exerciseRecords(text, other);
  return 0;
}
