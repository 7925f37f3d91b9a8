// Building the word list: which parts become words, what a new word receives, how words met
// again merge, and which dialogs are walked.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "frame/copy_text.h"
#include "frame/kiv_state.h"
#include "frame/trim_text.h"
#include "grammar/normalize_phrase_text.h"
#include "kivApi/frame.h"
#include "kivApi/vocabulary.h"
#include "support/test_support.h"
#include "vocabulary/dialog_fixture.h"
#include "vocabulary/phrase_words.h"

namespace {

using kiv::test::Dialogs;
using kiv::test::PhraseData;
using kiv::test::word;
using kiv::test::wordKeys;
using testing::ElementsAre;
using WordType = KivWord::KivWordType;

// A null word and an empty word are different outcomes: null means the part is rejected, while ""
// means a word without characters comes back.
struct PartCase {
  const char* part;
  // Only the value 1 switches the dropping of short words on. The row with mode 2 keeps its
  // two-letter word just as mode 0 does.
  int gameMode;
  const char* word;  // null: the part gives no word
};

class PartWords : public testing::TestWithParam<PartCase> {};

TEST_P(PartWords, BecomeLowerCaseNormalisedTrimmedWords) {
  const PartCase& c = GetParam();
  kiv::vocabulary::PartWord part{};
  // The mode reaches partWord as a plain flag, so the game mode held in the library state plays no
  // part in this table.
  const char* result = kiv::vocabulary::partWord(c.part, c.gameMode == 1, &part);
  if (c.word == nullptr) {
    EXPECT_EQ(result, nullptr) << c.part;
  } else {
    ASSERT_NE(result, nullptr) << c.part;
    EXPECT_STREQ(result, c.word);
  }
}

// The rows pin the order of the steps. In mode 1 "yo_" becomes "yo " with three characters, passes
// the length check and is trimmed to "yo", while "\xA1yo!" is already down to two characters when
// it is measured and is dropped. The long part has 26 + 26 + 11 = 63 letters before the capitals
// that are cut off. Literals are split after an escape when the next letter is a hex digit, since
// \xEDa would be read as one escape.
INSTANTIATE_TEST_SUITE_P(
    Table, PartWords,
    testing::Values(PartCase{"Hola", 0, "hola"},
                    // Only A to Z are lowered; "_" is a blank.
                    PartCase{"Se\xF1or_Garc\xED"
                             "a",
                             0,
                             "se\xF1or garc\xED"
                             "a"},
                    PartCase{"\xC1NGEL", 0, "\xC1ngel"}, PartCase{"3", 0, nullptr},
                    PartCase{"3a", 0, nullptr}, PartCase{"", 0, nullptr}, PartCase{"End", 0, nullptr},
                    PartCase{"\xA1"
                             "END!",
                             0, nullptr},
                    PartCase{"endless", 0, "endless"}, PartCase{"\xBFQu\xE9?", 0, "qu\xE9"},
                    PartCase{"?!", 0, nullptr},
                    // Short words go in game mode 1 only, counted before trimming.
                    PartCase{"yo", 0, "yo"}, PartCase{"a", 0, "a"}, PartCase{"yo", 1, nullptr},
                    PartCase{"a", 1, nullptr}, PartCase{"\xA1yo!", 1, nullptr}, PartCase{"yo_", 1, "yo"},
                    PartCase{"t\xFA", 2, "t\xFA"},
                    // A lone "_" passes every emptiness check and trims to the empty word.
                    PartCase{"_", 0, ""},
                    // Parts are cut to the 63 characters of a word.
                    PartCase{"abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijkLMNOP", 0,
                             "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijk"}));

// The reference: the part cut to 63 characters, lowered with blanks for "_", normalised,
// measured for game mode 1, trimmed, and compared with "end", one step after the other.
const char* referenceWord(const char* part, bool dropShortWords, std::string* out) {
  // The first byte of the raw part decides, so "3a" is rejected as a whole and not only the bare
  // number "3".
  if (part[0] == '\0' || (part[0] >= '0' && part[0] <= '9')) return nullptr;
  // Room for 63 characters and the terminator. The cut comes before normalising, so characters
  // that normalising later removes still use up the limit.
  char text[64];
  kiv::copyText(text, part);
  // The lowering is limited to A to Z by hand, so a byte such as \xC1 stays as it is and
  // "\xC1NGEL" gives "\xC1ngel".
  for (char* c = text; *c != '\0'; ++c) *c = *c == '_' ? ' ' : (*c >= 'A' && *c <= 'Z' ? *c - 'A' + 'a' : *c);
  kiv::normalizePhraseText(text);
  // The length is taken after normalising but before trimming, so blanks made from "_" still
  // count. A lone "_" is one blank here, is not empty, and only becomes the empty word in the trim
  // below.
  if (text[0] == '\0' || (dropShortWords && std::strlen(text) <= 2)) return nullptr;
  *out = kiv::trimText(text);
  // The comparison with "end" works on a copy, so the word handed back is not changed by it.
  std::string lowered = *out;
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes from 0x80 up have where char is signed.
  for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The pointer leads into the caller's string and holds only until that string is changed or
  // destroyed.
  return lowered == "end" ? nullptr : out->c_str();
}

// The table above fixes chosen cases; this test looks for combinations nobody listed by comparing
// partWord with the step-by-step reference on 20000 parts.
TEST(PartWordsAtRandom, AgreeWithLoweringNormalisingAndTrimmingOneAfterTheOther) {
  // Bytes that every step treats in its own way, in parts up to beyond the word limit.
  const std::string bytes = std::string("AZaz_ \n\r09.,!?-\"':;`eEnNdDxX") + "\xA1\xBF\x92\xC1\xE9\xFF\x80";
  // The fixed seed gives the same parts on every run, so a failure can be repeated.
  std::mt19937 random(7);
  for (int n = 0; n < 20000; ++n) {
    // Lengths run from 0 to 69, which covers the empty part and parts longer than 63 characters.
    std::string part(random() % 70, ' ');
    for (char& c : part) c = bytes[random() % bytes.size()];
    // Random bytes would seldom spell "end", so every fifth part that is long enough gets it at
    // index 1. Three characters replace three, so the length stays, and a part of five bytes keeps
    // its first and last byte around the word.
    if (n % 5 == 0 && part.size() > 4) part.replace(1, 3, n % 2 == 0 ? "End" : "end");
    // A third of the parts are measured for length. Since 3 and 5 share no factor, parts with a
    // planted "end" occur both with and without the check.
    const bool dropShortWords = n % 3 == 0;
    std::string expected;
    const char* reference = referenceWord(part.c_str(), dropShortWords, &expected);
    kiv::vocabulary::PartWord word{};
    const char* result = kiv::vocabulary::partWord(part.c_str(), dropShortWords, &word);
    // Whether there is a word is compared first, because building a std::string from a null result
    // below would be undefined.
    ASSERT_EQ(result == nullptr, reference == nullptr) << '"' << part << '"';
    if (result != nullptr) {
      ASSERT_EQ(std::string(result), expected) << '"' << part << '"';
      // The stored length must be that of the trimmed word, which is 0 when only blanks were left.
      ASSERT_EQ(word.length, expected.size());
    }
  }
}

// Of the five parts, "3" starts with a digit, "End" is the end marker and the last "hola" is the
// first word again, which leaves two words.
TEST(WordListBuild, APhraseGivesItsWordsInOrderAndSkipsDigitsAndEnd) {
  Dialogs dialogs;
  KivCharacter* pedro = dialogs.character("pedro");
  dialogs.phrase(pedro, "c1",
                 "Hola|Se\xF1or_Garc\xED"
                 "a|3|End|hola");
  EXPECT_EQ(KivCreateWordList(), 2);
  EXPECT_THAT(wordKeys(), ElementsAre("hola",
                                      "se\xF1or garc\xED"
                                      "a"));
  ASSERT_NE(word("hola"), nullptr);
  EXPECT_STREQ(word("hola")->get(), "hola");
}

// The second phrase has three parts, but "dos" is known and "Uno" is lowered to the known "uno",
// so only "tres" counts.
TEST(WordListBuild, AddPhraseWordsCountsTheNewWordsOnly) {
  Dialogs dialogs;
  KivCharacter* pedro = dialogs.character("pedro");
  KivPhrase* first = dialogs.phrase(pedro, "c1", "uno|dos");
  KivPhrase* second = dialogs.phrase(pedro, "c2", "dos|tres|Uno");
  EXPECT_EQ(kiv::vocabulary::addPhraseWords(pedro, 0, first), 2);
  EXPECT_EQ(kiv::vocabulary::addPhraseWords(pedro, 0, second), 1);
  // A null phrase is accepted and adds nothing.
  EXPECT_EQ(kiv::vocabulary::addPhraseWords(pedro, 0, nullptr), 0);
  // The table holds 2 + 1 words, so the calls add to one list instead of each starting a new one.
  EXPECT_EQ(kiv::state().wordTable.Count(), 3);
}

TEST(WordListBuild, AWordOfAnEarlierPhraseGainsTheSlotAndKindOfALaterOne) {
  Dialogs dialogs;
  KivCharacter* pedro = dialogs.character("pedro");
  // luis has no phrases; he only fills slot 1, so that ana stands in slot 2, the slot passed with
  // her phrase.
  dialogs.character("luis");
  KivCharacter* ana = dialogs.character("ana");
  kiv::vocabulary::addPhraseWords(pedro, 0, dialogs.phrase(pedro, "c1", "uno|dos"));
  // The result is 0 because both words exist already, yet the call still changes them. "uno" comes
  // twice in this phrase and must gain slot 2 only once.
  EXPECT_EQ(kiv::vocabulary::addPhraseWords(ana, 2, dialogs.phrase(ana, "ci1", "dos|uno|uno")), 0);
  for (const char* text : {"uno", "dos"}) {
    ASSERT_NE(word(text), nullptr);
    // The c1 phrase makes a normal word, and meeting it again in the initiator phrase ci1 turns it
    // into BothWord.
    EXPECT_EQ(word(text)->getType(), WordType::BothWord) << text;
    ASSERT_EQ(word(text)->getCharacterCount(), 2) << text;
    EXPECT_EQ(word(text)->getCharacterIndex(0), 0);
    EXPECT_EQ(word(text)->getCharacterIndex(1), 2);
  }
}

// Seven slots are passed and six are kept: the second 5 is recognised although 1, 40 and 7 came in
// between, and the slots are not sorted.
TEST(WordListBuild, SlotsMetOutOfOrderInOneBuildStayInTheOrderMet) {
  Dialogs dialogs;
  KivCharacter* pedro = dialogs.character("pedro");
  KivPhrase* phrase = dialogs.phrase(pedro, "c1", "hola");
  {
    // One build object serves all the calls, and its scope ends before the word is looked up.
    kiv::vocabulary::WordListBuild build;
    // The slot is recorded as passed and not looked up from the character, so even 40 is kept
    // although pedro stands in slot 0.
    for (const int slot : {3, 5, 1, 40, 7, 5, 0}) kiv::vocabulary::addPhraseWords(pedro, slot, phrase, build);
  }
  KivWord* hola = word("hola");
  ASSERT_NE(hola, nullptr);
  std::vector<int> slots;
  for (int i = 0; i < hola->getCharacterCount(); ++i) slots.push_back(hola->getCharacterIndex(i));
  EXPECT_THAT(slots, ElementsAre(3, 5, 1, 40, 7, 0));
}

// The label lists are matched to the parts by position: "Hola" takes OH-lah, a1 and h1, "casa"
// takes KAH-sah, a2 and h2. The second phrase offers "hola" another phonetic text and another help
// entry, and neither may replace the first.
TEST(WordListBuild, ANewWordTakesTheDataOfItsFirstOccurrence) {
  kiv::test::writeFile("sounds/hola.wav", "RIFF");
  Dialogs dialogs;
  KivCharacter* pedro = dialogs.character("pedro");
  // The blanks and the line break around the text check that the translation comes back trimmed,
  // as "hello".
  KivHelp* holaHelp = dialogs.help(pedro, "h1", "interjection", " hello \n");
  KivHelp* casaHelp = dialogs.help(pedro, "h2", "Noun, feminine", "house");
  KivAudio* holaClip = dialogs.audio(pedro, "a1", "sounds/hola.wav");
  PhraseData first;
  // Labels are separated by blanks here, while the parts of the phrase text are separated by "|".
  first.phonetic = "OH-lah KAH-sah";
  first.audio = "a1 a2";
  first.help = "h1 h2";
  first.goalType = "greet";
  first.goal = "Say hello";
  dialogs.phrase(pedro, "c1", "Hola|casa", first);
  PhraseData later;
  later.phonetic = "other";
  later.help = "h2";
  dialogs.phrase(pedro, "c2", "hola", later);

  EXPECT_EQ(KivCreateWordList(), 2);
  KivWord* hola = word("hola");
  ASSERT_NE(hola, nullptr);
  EXPECT_STREQ(hola->getPhonetic(), "OH-lah");
  EXPECT_EQ(hola->getAudio(), holaClip);
  EXPECT_EQ(hola->getHelp(), holaHelp);
  EXPECT_STREQ(hola->getTranslation(), "hello");
  // A part of speech such as "interjection", which has no filter of its own here, falls under
  // Other, so the word can still be filtered.
  EXPECT_EQ(hola->getPartOfSpeechFilter(), static_cast<int>(KivPartOfSpeechFilter::Other));
  EXPECT_STREQ(hola->getGoalType(), "greet");
  EXPECT_STREQ(hola->getGoalText(), "Say hello");
  EXPECT_EQ(hola->getType(), WordType::NormalWord);
  // Both phrases belong to pedro, so meeting the word a second time adds no second slot.
  EXPECT_EQ(hola->getCharacterCount(), 1);

  KivWord* casa = word("casa");
  ASSERT_NE(casa, nullptr);
  EXPECT_EQ(casa->getHelp(), casaHelp);
  // The entry says "Noun, feminine", so neither the capital letter nor the text after the comma
  // may prevent the match.
  EXPECT_EQ(casa->getPartOfSpeechFilter(), static_cast<int>(KivPartOfSpeechFilter::Noun));
  // Part a2 names no clip: the word gets none.
  EXPECT_EQ(casa->getAudio(), nullptr);
}

// Absent texts come back as null and not as empty strings, so a caller has to check before
// printing them. The part of speech has no such absent value and falls back to Other.
TEST(WordListBuild, AWordWithoutHelpLabelOrAudioLabelGetsNeither) {
  Dialogs dialogs;
  KivCharacter* pedro = dialogs.character("pedro");
  dialogs.phrase(pedro, "c1", "nada");
  KivCreateWordList();
  KivWord* nada = word("nada");
  ASSERT_NE(nada, nullptr);
  EXPECT_EQ(nada->getHelp(), nullptr);
  EXPECT_EQ(nada->getAudio(), nullptr);
  EXPECT_EQ(nada->getTranslation(), nullptr);
  EXPECT_EQ(nada->getPhonetic(), nullptr);
  EXPECT_EQ(nada->getGoalType(), nullptr);
  EXPECT_EQ(nada->getPartOfSpeechFilter(), static_cast<int>(KivPartOfSpeechFilter::Other));
}

// The order of the two codes matters, which is why some pairs are listed both ways round.
struct TypeCase {
  const char* first;  // codes of the phrases that hold the word, in the order met
  const char* second;
  WordType expected;
};

class WordTypes : public testing::TestWithParam<TypeCase> {};

TEST_P(WordTypes, MergeByTheKindsOfPhraseTheWordIsMetIn) {
  const TypeCase& c = GetParam();
  Dialogs dialogs;
  KivCharacter* pedro = dialogs.character("pedro");
  KivPhrase* first = dialogs.phrase(pedro, c.first, "palabra");
  KivPhrase* second = dialogs.phrase(pedro, c.second, "palabra");
  // The phrases are added directly because a full build walks the initiators first, so it could
  // not meet c1 before ci1 within one character.
  kiv::vocabulary::addPhraseWords(pedro, 0, first);
  kiv::vocabulary::addPhraseWords(pedro, 0, second);
  ASSERT_NE(word("palabra"), nullptr);
  EXPECT_EQ(word("palabra")->getType(), c.expected) << c.first << " then " << c.second;
}

// The ue codes act differently by position. Met first, ue1 works like an initiator phrase, so c1
// after it gives BothWord and ci1 after it InitiatorWord. Met second, it leaves the kind alone: c1
// then ue1 stays NormalWord, and ci1 then ue1 stays InitiatorWord.
INSTANTIATE_TEST_SUITE_P(Table, WordTypes,
                         testing::Values(TypeCase{"c1", "c2", WordType::NormalWord},
                                         TypeCase{"c1", "ci1", WordType::BothWord},
                                         TypeCase{"ci1", "c1", WordType::BothWord},
                                         TypeCase{"ci1", "ci2", WordType::InitiatorWord},
                                         TypeCase{"ci1", "ue1", WordType::InitiatorWord},
                                         TypeCase{"c1", "ue1", WordType::NormalWord},
                                         TypeCase{"ue1", "c1", WordType::BothWord},
                                         TypeCase{"ue1", "ci1", WordType::InitiatorWord},
                                         TypeCase{"u1", "ui1", WordType::BothWord}));

// ana, luis and pedro take slots 0, 1 and 2 in the order they are made. "hola" is met three times
// with ana and once with pedro, so it holds slots 0 and 2, and luis's slot 1 does not appear.
TEST(WordListBuild, AWordKeepsTheSlotsOfItsCharactersInTheOrderMet) {
  Dialogs dialogs;
  KivCharacter* ana = dialogs.character("ana");
  KivCharacter* luis = dialogs.character("luis");
  KivCharacter* pedro = dialogs.character("pedro");
  dialogs.phrase(ana, "c1", "hola|hola");
  dialogs.phrase(ana, "c2", "hola");
  dialogs.phrase(luis, "c1", "adios");
  dialogs.phrase(pedro, "c1", "Hola");
  EXPECT_EQ(KivCreateWordList(), 2);
  KivWord* hola = word("hola");
  ASSERT_NE(hola, nullptr);
  ASSERT_EQ(hola->getCharacterCount(), 2);
  EXPECT_EQ(hola->getCharacterIndex(0), 0);
  EXPECT_EQ(hola->getCharacterIndex(1), 2);
  EXPECT_EQ(word("adios")->getCharacterIndex(0), 1);
}

// The walk goes ci1, its answer u1, then c1, its answer ui1, which gives the four words in that
// order. Answer phrases are reached only through the responses of another phrase.
TEST(WordListBuild, WalksInitiatorsThenPhrasesEachFollowedByItsAnswers) {
  Dialogs dialogs;
  KivCharacter* pedro = dialogs.character("pedro");
  PhraseData greeting;
  // Only the first response leads to a phrase. "end" and "pedro-u9", for which no phrase is
  // loaded, must be passed over without ending the walk.
  greeting.responses = {"pedro-u1", "end", "pedro-u9"};
  PhraseData question;
  question.responses = {"pedro-ui1"};
  // c1 is loaded before ci1 but walked after it, so the order follows the kind of phrase and not
  // the order of loading.
  dialogs.phrase(pedro, "c1", "pregunta", question);
  dialogs.phrase(pedro, "ci1", "saludo", greeting);
  dialogs.phrase(pedro, "u1", "respuesta");
  dialogs.phrase(pedro, "ui1", "iniciativa");
  dialogs.phrase(pedro, "u2", "nunca");       // no phrase leads to it
  dialogs.phrase(pedro, "ce1", "perd\xF3n");  // the character's own error response
  // A phrase with an s code is no starting point of the walk either, so its word stays out.
  dialogs.phrase(pedro, "s1", "sin\xF3nimo");

  EXPECT_EQ(KivCreateWordList(), 4);
  EXPECT_THAT(wordKeys(), ElementsAre("saludo", "respuesta", "pregunta", "iniciativa"));
  EXPECT_EQ(word("saludo")->getType(), WordType::InitiatorWord);
  EXPECT_EQ(word("iniciativa")->getType(), WordType::InitiatorWord);
  EXPECT_EQ(word("respuesta")->getType(), WordType::NormalWord);
}

TEST(WordListBuild, CharactersAreTakenSlotBySlotPassingEmptySlots) {
  Dialogs dialogs;
  KivCharacter* ana = dialogs.character("ana");
  KivCharacter* luis = dialogs.character("luis");
  KivCharacter* pedro = dialogs.character("pedro");
  dialogs.phrase(ana, "c1", "uno");
  dialogs.phrase(luis, "c1", "dos");
  dialogs.phrase(pedro, "c1", "tres");
  // The slot is emptied without moving the others up, so pedro keeps slot 2 and his word must
  // record 2, not 1.
  kiv::state().characters[1] = nullptr;
  EXPECT_EQ(KivCreateWordList(), 2);
  EXPECT_THAT(wordKeys(), ElementsAre("uno", "tres"));
  EXPECT_EQ(word("tres")->getCharacterIndex(0), 2);
}

// "yo" and "a" have at most two characters and go in mode 1; "soy" has three and stays.
TEST(WordListBuild, GameModeOneLeavesOutShortWords) {
  Dialogs dialogs;
  KivCharacter* pedro = dialogs.character("pedro");
  dialogs.phrase(pedro, "c1", "yo|a|soy");
  KivSetGameMode(1);
  EXPECT_EQ(KivCreateWordList(), 1);
  // The mode takes effect when words are built. Without this clear the next call would return the
  // existing list with its single word.
  KivClearWordList();
  KivSetGameMode(0);
  EXPECT_EQ(KivCreateWordList(), 3);
}

TEST(WordListBuild, ABuiltListIsNotBuiltAgainUntilCleared) {
  Dialogs dialogs;
  KivCharacter* pedro = dialogs.character("pedro");
  dialogs.phrase(pedro, "c1", "uno|dos");
  EXPECT_EQ(KivCreateWordList(), 2);
  // This pointer is kept across the clear and the second build, to see whether the word behind it
  // lives on.
  KivWord* uno = word("uno");

  KivCharacter* ana = dialogs.character("ana");
  dialogs.phrase(ana, "c1", "tres");
  EXPECT_EQ(KivCreateWordList(), 2) << "a built list does not follow later loads";
  // The same address shows that the second call left the words alone instead of making equal ones.
  EXPECT_EQ(word("uno"), uno);
  EXPECT_EQ(word("tres"), nullptr);

  KivClearWordList();
  EXPECT_EQ(kiv::state().wordTable.Count(), 0);
  EXPECT_EQ(KivCurrentWord(), nullptr);
  // The host may still hold a word of the cleared list.
  EXPECT_STREQ(uno->get(), "uno");
  // Only now does ana's phrase, loaded after the first build, come into the list.
  EXPECT_EQ(KivCreateWordList(), 3);
  EXPECT_THAT(wordKeys(), ElementsAre("uno", "dos", "tres"));
  // The old word is still alive, so a newly made one cannot share its address and the comparison
  // is reliable.
  EXPECT_NE(word("uno"), uno) << "the words are made anew";
  EXPECT_STREQ(uno->get(), "uno");
}

// With 'c' = 99, 'a' = 97, 'd' = 100 and '@' = 64, both texts come to the same sum: 33 * 99 + 97 =
// 3364 and 33 * 100 + 64 = 3364.
TEST(WordListBuild, TwoWordsWhoseHashesMeetAreTwoWords) {
  // The table's hash takes 33 times the hash so far plus each byte: "ca" and "d@" meet, and
  // the table tells them apart by their texts.
  Dialogs dialogs;
  KivCharacter* pedro = dialogs.character("pedro");
  dialogs.help(pedro, "h1", "noun", "house");
  PhraseData data;
  data.help = "h1 h1";
  dialogs.phrase(pedro, "c1", "ca|d@", data);
  KivCharacter* ana = dialogs.character("ana");
  // Meeting both words again in another order checks the lookup as well as the insertion: a mix-up
  // would give one word the slot or the kind meant for the other.
  dialogs.phrase(ana, "ci1", "d@|ca|d@");
  EXPECT_EQ(KivCreateWordList(), 2);
  EXPECT_THAT(wordKeys(), ElementsAre("ca", "d@"));
  for (const char* text : {"ca", "d@"}) {
    ASSERT_NE(word(text), nullptr) << text;
    EXPECT_STREQ(word(text)->get(), text);
    EXPECT_EQ(word(text)->getCharacterCount(), 2) << text;
    EXPECT_EQ(word(text)->getType(), WordType::BothWord) << text;
    EXPECT_STREQ(word(text)->getTranslation(), "house") << text;
  }
}

// No dialogs are loaded at all. The key array is then null and not an array of length zero, and
// stepping has to cope with that.
TEST(WordListBuild, WithoutCharactersTheListIsEmpty) {
  EXPECT_EQ(KivCreateWordList(), 0);
  EXPECT_EQ(kiv::state().wordKeys, nullptr);
  EXPECT_EQ(KivNextWord(), nullptr);
  EXPECT_EQ(KivCurrentWord(), nullptr);
}

// In alphabetical order "bueno" would come first, yet both the keys and the word the list stands
// on follow the phrase.
TEST(WordListBuild, TheWordsAreTakenInTheOrderMetWhateverTheSortOrderSays) {
  Dialogs dialogs;
  KivCharacter* pedro = dialogs.character("pedro");
  dialogs.phrase(pedro, "c1", "zapato|casa|bueno");
  KivSetSortOrder(KivSortOrder::Alphabetical);
  EXPECT_EQ(KivCreateWordList(), 3);
  EXPECT_THAT(wordKeys(), ElementsAre("zapato", "casa", "bueno"));
  EXPECT_STREQ(KivCurrentWord()->get(), "zapato");
}

}  // namespace
