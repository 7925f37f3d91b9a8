/*
 * Loads dialog files through KivLoadDialog and checks what comes out: the character's tables of
 * phrases, synonyms, audio and help, the goal list in the shared state, and the grammar file
 * written beside the dialogs. Tests write their input to disk first, because the loader takes a
 * path. Loaded characters stay in the shared slots and their goals in one common list, so the
 * expected counts assume both are empty when a test begins. Refused loads must leave both as they
 * were.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "frame/kiv_state.h"
#include "kivApi/character.h"
#include "kivApi/frame.h"
#include "kivApi/learner.h"
#include "kivApi/loader.h"
#include "kivApi/phrase.h"
#include "kivApi/records.h"
#include "loader_test_support.h"
#include "support/test_support.h"

namespace {

using kiv::test::exists;
using kiv::test::readFile;
using kiv::test::writeFile;

// The conversation of the smallest useful dialog: one initiator, two answers, one reply.
const char* const kSmallDialog =
    "1.10.00.00\n"
    "character maria\n"
    "ci1 Hola:u1 u2:none:a1\n"
    "u1 Buenos dias:c2:none:a2\n"
    "u2 Hola:c2:none:a3\n"
    "c2 Que tal:end:wave:a4\n";

// The name given here, not the one in the character line, becomes the character's name and the
// prefix of its labels. The default path is overwritten by each call, so a test that needs two
// files at once passes its own paths. The result belongs to the shared character slots and is not
// for the test to delete.
KivCharacter* load(const char* name, const std::string& contents, const char* path = "dialog.txt") {
  writeFile(path, contents);
  return KivLoadDialog(name, path);
}

// The name keeps its capital while labels are lowercased. Keys beginning with ci go to a table of
// their own, so ci1 and c2 count as one initiator and one character phrase. The starting phrase is
// already the first history entry.
TEST(KivLoadDialog, FillsTheTablesAndStartsOnTheFirstInitiator) {
  KivCharacter* maria = load("Maria", kSmallDialog);
  ASSERT_NE(maria, nullptr);
  EXPECT_STREQ(maria->getName(), "Maria");
  EXPECT_EQ(maria->getCharacterInitiatorCount(), 1);
  EXPECT_EQ(maria->getCharacterPhraseCount(), 1);
  EXPECT_EQ(maria->getPlayerPhraseCount(), 2);
  // Labels are the name, a hyphen and the key, lowercased.
  EXPECT_STREQ(maria->getPhraseKey(), "maria-ci1");
  EXPECT_EQ(maria->getPhraseKeyHistoryCount(), 1);
  EXPECT_STREQ(maria->getPhraseKeyHistoryEntry(0), "maria-ci1");
  const KivPhrase* initiator = maria->getCharacterInitiator("maria-ci1");
  ASSERT_NE(initiator, nullptr);
  ASSERT_EQ(initiator->getResponseCount(), 2);
  EXPECT_STREQ(initiator->getResponse(0), "maria-u1");
  EXPECT_STREQ(initiator->getResponse(1), "maria-u2");
  EXPECT_STREQ(maria->getPlayerPhrase("maria-u1")->getResponse(0), "maria-c2");
  // The response end is kept bare, without the name prefix that other responses get.
  EXPECT_STREQ(maria->getCharacterPhrase("maria-c2")->getResponse(0), "end");
  EXPECT_EQ(KivGetCharacterCount(), 1);
  EXPECT_EQ(KivGetCharacter(0), maria);
  EXPECT_EQ(KivGetCharacter(), nullptr);  // loading selects nothing
}

// The bar splits the text into parts, which get() joins with one space. An action of NONE becomes
// root, while other actions keep their case; NONE among the audio parts stays as it is. The audio
// label A1 is lowercased, and the field after the help labels is ignored. PLAYER is a special word
// only when it follows the key after a single space: with two spaces it is ordinary text.
TEST(KivLoadDialog, ReadsEveryFieldOfAPhraseRecord) {
  KivCharacter* c = load("maria",
                         "character maria\n"
                         "ci1 Hola | [amigo]:u1 U2 end:NONE:A1:a2 NONE:h1 h2:ignored\n"
                         "ci2 PLAYER:u1:Point:a1\n"
                         "ci3  PLAYER:u1:point:a1\n"
                         "ci4 guidance only:u1:none:a1\n"
                         "u1 Si:c2:none:a5\n");
  ASSERT_NE(c, nullptr);
  const KivPhrase* p = c->getCharacterInitiator("maria-ci1");
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p->get(), "Hola [amigo]");
  ASSERT_EQ(p->getPartCount(), 2);
  EXPECT_STREQ(p->getPart(1), "[amigo]");
  ASSERT_EQ(p->getResponseCount(), 2);  // "U2" is no code: the speaker letter is lower case
  EXPECT_STREQ(p->getResponse(1), "end");
  EXPECT_STREQ(p->getAction(), "root");
  EXPECT_STREQ(p->getAudio(), "a1");
  EXPECT_STREQ(p->getAudioPart(0), "a2");
  EXPECT_STREQ(p->getAudioPart(1), "NONE");
  EXPECT_STREQ(p->getHelpLabel(1), "h2");
  EXPECT_STREQ(c->getCharacterInitiator("maria-ci2")->get(), "");
  EXPECT_STREQ(c->getCharacterInitiator("maria-ci2")->getAction(), "Point");
  EXPECT_STREQ(c->getCharacterInitiator("maria-ci3")->get(), "PLAYER");
  EXPECT_STREQ(c->getCharacterInitiator("maria-ci4")->get(), "");
}

// Synonym, audio and help entries are looked up by their bare key, without the character's name.
// Values are trimmed, and the help text, being the last field, keeps the colons inside it.
TEST(KivLoadDialog, ReadsSynonymAudioAndHelpRecords) {
  KivCharacter* c = load("maria",
                         "character maria\n"
                         "bitmap maria.bmp\n"
                         "s1 buenas:a9:more\n"
                         "a1   hola.wav  \n"
                         "A2 Dos.wav\n"
                         "h1  casa : noun :  house :A house: the place: where you live\n");
  ASSERT_NE(c, nullptr);
  EXPECT_STREQ(c->getBitmap(), "maria.bmp");
  const KivPhrase* synonym = c->getSynonym("s1");
  ASSERT_NE(synonym, nullptr);
  EXPECT_STREQ(synonym->get(), "buenas");
  EXPECT_STREQ(synonym->getAudio(), "a9");
  ASSERT_NE(c->getAudio("a1"), nullptr);
  EXPECT_STREQ(c->getAudio("a1")->get(), "hola.wav");
  ASSERT_NE(c->getAudio("A2"), nullptr);  // audio and help labels are kept as written
  const KivHelp* help = c->getHelp("h1");
  ASSERT_NE(help, nullptr);
  EXPECT_STREQ(help->getText(), "casa");
  EXPECT_STREQ(help->getPartOfSpeech(), "noun");
  EXPECT_STREQ(help->getTranslation(), "house");
  EXPECT_STREQ(help->getHelpText(), "A house: the place: where you live");
}

// Marked records change a phrase that is already loaded. The records ct3 and cg3 aim at c3, which
// this file never defines, so they have no effect, and neither does st1 without an s1. ci3 is
// reached by cit3, cip3 and cig3 instead. Text after a further colon is dropped.
TEST(KivLoadDialog, AppliesTranslationsPhoneticsAndGoalsToPhrasesLoadedBefore) {
  KivCharacter* c = load("maria",
                         "character maria\n"
                         "ct3 Too early:\n"
                         "ci3 Hola | amigo:u1:none:a1\n"
                         "cit3 Hello | friend:ignored\n"
                         "cip3 OH-lah ah-MEE-goh\n"
                         "u1 Si:end:none:a2\n"
                         "ut1 Yes\n"
                         "ug1 Say yes : yes.bmp : tick.bmp :x\n"
                         "cig3 Greet\n"
                         "cg3 Not c3\n"
                         "st1 nothing\n");
  ASSERT_NE(c, nullptr);
  const KivPhrase* greeting = c->getCharacterInitiator("maria-ci3");
  ASSERT_NE(greeting, nullptr);
  EXPECT_STREQ(greeting->getTranslation(), "Hello friend");
  EXPECT_STREQ(greeting->getTranslationPart(1), "friend");
  EXPECT_STREQ(greeting->getPhoneticPart(1), "ah-MEE-goh");
  EXPECT_STREQ(greeting->getGoal(), "Greet");
  // Greet has text but no bitmaps, so it is stored without making the phrase a goal.
  EXPECT_FALSE(greeting->getIsGoal());
  const KivPhrase* yes = c->getPlayerPhrase("maria-u1");
  EXPECT_STREQ(yes->getTranslation(), "Yes");
  EXPECT_STREQ(yes->getGoal(), "Say yes");
  EXPECT_STREQ(yes->getGoalPrimaryBitmap(), "yes.bmp");
  EXPECT_STREQ(yes->getGoalSecondaryBitmap(), "tick.bmp");
  EXPECT_TRUE(yes->getIsGoal());
  ASSERT_EQ(kiv::state().goalCount, 1);
  // The list holds the phrase object itself, not a copy.
  EXPECT_EQ(kiv::state().goals[0], yes);
}

// A goal record with too few fields is still applied as far as it goes: the text, and for u2 the
// first bitmap, are set. What stays off is the goal flag and the place in the list.
TEST(KivLoadDialog, GoalsWithoutBothBitmapsAreNoGoals) {
  KivCharacter* c = load("maria",
                         "character maria\n"
                         "u1 Si:end:none:a2\n"
                         "u2 No:end:none:a2\n"
                         "ug1 Say yes\n"
                         "ug2 Say no:no.bmp\n");
  ASSERT_NE(c, nullptr);
  EXPECT_STREQ(c->getPlayerPhrase("maria-u1")->getGoal(), "Say yes");
  EXPECT_FALSE(c->getPlayerPhrase("maria-u1")->getIsGoal());
  EXPECT_STREQ(c->getPlayerPhrase("maria-u2")->getGoalPrimaryBitmap(), "no.bmp");
  EXPECT_FALSE(c->getPlayerPhrase("maria-u2")->getIsGoal());
  EXPECT_EQ(kiv::state().goalCount, 0);
}

// The first file fills places 0 and 1, the second 2 to 4. Within a file the goal records set the
// order: u3 comes first because ug3 does, although u1 was loaded before it.
TEST(KivLoadDialog, AppendsEachFilesGoalsInFileOrder) {
  ASSERT_NE(load("ana", "character ana\nu1 a:end:none:a1\nu2 b:end:none:a1\nug1 A:x:y\nug2 B:x:y\n"),
            nullptr);
  KivCharacter* second = load("luis",
                              "character luis\nu1 a:end:none:a1\nu2 b:end:none:a1\nu3 c:end:none:a1\n"
                              "ug3 C:x:y\nug1 A:x:y\nug2 B:x:y\n");
  ASSERT_NE(second, nullptr);
  KivState& state = kiv::state();
  ASSERT_EQ(state.goalCount, 5);
  EXPECT_EQ(state.goals[2], second->getPlayerPhrase("luis-u3"));
  EXPECT_EQ(state.goals[3], second->getPlayerPhrase("luis-u1"));
  EXPECT_EQ(state.goals[4], second->getPlayerPhrase("luis-u2"));
}

// All 101 records name the same phrase, and each of the first hundred adds an entry, so repeats
// are not merged. The limit applies to the list alone: the last record, number 100 counted from
// zero, still changes the phrase's text.
TEST(KivLoadDialog, StopsCollectingGoalsAtAHundredAFile) {
  std::string text = "character maria\nu1 Si:end:none:a1\n";
  for (int i = 0; i < 101; ++i) text += "ug1 Goal " + std::to_string(i) + ":a.bmp:b.bmp\n";
  KivCharacter* c = load("maria", text);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(kiv::state().goalCount, 100);
  EXPECT_STREQ(c->getPlayerPhrase("maria-u1")->getGoal(), "Goal 100");
}

// The second c1 replaces the first without moving to the end, so the count stays at 2 and c2
// remains second.
TEST(KivLoadDialog, ALaterRecordOfTheSameKeyTakesTheEarliersPlace) {
  KivCharacter* c = load("maria",
                         "character maria\n"
                         "c1 first:end:none:a1\n"
                         "c2 second:end:none:a1\n"
                         "c1 again:end:none:a1\n"
                         "a1 one.wav\n"
                         "a1 uno.wav\n");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->getCharacterPhraseCount(), 2);
  // getCharacterPhrases is given no size, so the array needs room for getCharacterPhraseCount()
  // entries.
  KivPhrase* phrases[2] = {};
  c->getCharacterPhrases(phrases);
  EXPECT_STREQ(phrases[0]->get(), "again");
  EXPECT_STREQ(phrases[1]->get(), "second");
  EXPECT_STREQ(c->getAudio("a1")->get(), "uno.wav");
}

// The goal mark belongs to the phrase object, not to the key. The new u1 starts without it, and
// the old object must stay alive because the goal list still points to it.
TEST(KivLoadDialog, AGoalReplacedByALaterRecordStaysInTheGoalList) {
  KivCharacter* c = load("maria",
                         "character maria\n"
                         "u1 Si:end:none:a1\n"
                         "ug1 Say yes:a.bmp:b.bmp\n"
                         "u1 Claro:end:none:a1\n");
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(kiv::state().goalCount, 1);
  EXPECT_STREQ(kiv::state().goals[0]->get(), "Si");
  EXPECT_STREQ(kiv::state().goals[0]->getGoal(), "Say yes");
  EXPECT_FALSE(c->getPlayerPhrase("maria-u1")->getIsGoal());
}

// A number sign makes a comment in the first column alone: the indented one is read as an unknown
// keyword, and the one inside c2 is plain text. The ci1 record lacks audio, s1 lacks audio too,
// and h1 lacks a translation, so none of these three reaches its table.
TEST(KivLoadDialog, PassesOverMalformedRecordsAndKeepsReadingTheRest) {
  KivCharacter* c = load("maria",
                         "character maria  \n"
                         "  # not a comment\n"
                         "ci1 Hola:u1:none\n"
                         "x1 unknown\n"
                         "bitmap\n"
                         "character\n"
                         "c2 Text with # inside:end:none:a1\n"
                         "u1 Si:c2:none:a2\n"
                         "s1 lone\n"
                         "h1 only:noun\n"
                         "a1 kept.wav\n");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->getCharacterInitiatorCount(), 0);
  EXPECT_EQ(c->getSynonymCount(), 0);
  EXPECT_EQ(c->getHelpCount(), 0);
  EXPECT_EQ(c->getCharacterPhraseCount(), 1);  // "character" alone is a phrase key, malformed
  EXPECT_STREQ(c->getCharacterPhrase("maria-c2")->get(), "Text with # inside");
  EXPECT_EQ(c->getPlayerPhraseCount(), 1);
  EXPECT_EQ(c->getAudioCount(), 1);
  EXPECT_STREQ(c->getPhraseKey(), "");  // no initiator: no phrase key, no history
  EXPECT_EQ(c->getPhraseKeyHistoryCount(), 0);
}

// The whole word serves as the phrase key, hence the label maria-character.
TEST(KivLoadDialog, ASecondCharacterLineIsAPhraseRecord) {
  KivCharacter* c = load("maria", "character maria\ncharacter Hola:end:none:a1\n");
  ASSERT_NE(c, nullptr);
  ASSERT_NE(c->getCharacterPhrase("maria-character"), nullptr);
  EXPECT_STREQ(c->getCharacterPhrase("maria-character")->get(), "Hola");
}

// The same text is loaded plain and scrambled under two names, so both characters exist side by
// side and differ in their label prefix.
TEST(KivLoadDialog, ReadsAScrambledFileAsItsPlainText) {
  KivCharacter* plain = load("maria", kSmallDialog, "plain.txt");
  KivCharacter* scrambled = load("luis", kiv::test::scrambled(kSmallDialog), "scrambled.dlg");
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(scrambled, nullptr);
  EXPECT_EQ(scrambled->getPlayerPhraseCount(), 2);
  EXPECT_STREQ(scrambled->getPhraseKey(), "luis-ci1");
  EXPECT_STREQ(scrambled->getCharacterPhrase("luis-c2")->getAction(), "wave");
}

// A name keeps 63 characters and a label 31. With 80 letters in the name, the label is used up by
// the name alone: the hyphen and the key are cut off, and the lookup is for 31 times n.
TEST(KivLoadDialog, CutsOverlongNamesAndLabelsToTheirBuffers) {
  const std::string name(80, 'n');
  const std::string key = "c" + std::string(60, '1');
  KivCharacter* c =
      load(name.c_str(), "character x\nci1 Hola:" + key + " u1:none:a1\n" + key + " Long:end:none:a1\n");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(std::string(c->getName()), name.substr(0, 63));
  const std::string label = (name.substr(0, 63) + "-").substr(0, 31);
  ASSERT_NE(c->getCharacterInitiator((label).c_str()), nullptr);
}

TEST(KivLoadDialog, WritesTheCharactersGrammarWhenItHasPlayerPhrases) {
  // The content does not matter; the file is there so that its folder exists when the grammar is
  // written.
  writeFile("Vorlant/data/dialogs/readme", "");
  ASSERT_NE(load("maria", kSmallDialog), nullptr);
  const std::string grammar = readFile("Vorlant/data/dialogs/maria.bnf");
  ASSERT_FALSE(grammar.empty());
  // The grammar is UTF-16 with the low byte first, so a zero follows each of these two characters.
  // The explicit length keeps the zeros in the expected string.
  EXPECT_EQ(grammar.substr(0, 4), std::string("#\0B\0", 4));
  // This dialog has an initiator but no player phrase, so there is nothing to write a grammar for.
  ASSERT_NE(load("luis", "character luis\nci1 Hola:end:none:a1\n"), nullptr);
  EXPECT_FALSE(exists("Vorlant/data/dialogs/luis.bnf"));
}

// One load that must be refused. The name may be null as well, which is a case of its own.
struct RefusedCase {
  const char* why;
  const char* name;
  const char* contents;  // null: no file at all
};

// A character with one goal is loaded first, so that a refused load which cleared or added
// something would change a count from 1. Cases with a bad name use a valid dialog and the others a
// valid name, so each has a single reason to fail. Names matter because the grammar file is named
// after the character: a folder or drive in the name would move it elsewhere.
TEST(KivLoadDialog, RefusesWhatCannotBeReadAsADialogAndChangesNothing) {
  ASSERT_NE(load("first", "character first\nu1 a:end:none:a1\nug1 A:x:y\n"), nullptr);
  const RefusedCase cases[] = {
      {"no name", nullptr, kSmallDialog},
      {"empty name", "", kSmallDialog},
      {"a folder in the name", "../maria", kSmallDialog},
      {"a Windows folder in the name", "x\\maria", kSmallDialog},
      {"a drive in the name", "c:maria", kSmallDialog},
      {"a parent in the name", "a..b", kSmallDialog},
      {"a control character in the name", "ma\nria", kSmallDialog},
      {"the word list's name", "wordList", kSmallDialog},
      {"the word list's name in other case", "WORDLIST", kSmallDialog},
      {"no file", "maria", nullptr},
      {"an empty file", "maria", ""},
      {"neither encoding", "maria", "# a comment first\ncharacter maria\n"},
  };
  for (const RefusedCase& c : cases) {
    // Without this, the case with no file would find the one left by the case before it.
    std::remove("case.txt");
    if (c.contents != nullptr) writeFile("case.txt", c.contents);
    EXPECT_EQ(KivLoadDialog(c.name, "case.txt"), nullptr) << c.why;
    EXPECT_EQ(KivGetCharacterCount(), 1) << c.why;
    EXPECT_EQ(kiv::state().goalCount, 1) << c.why;
  }
  EXPECT_EQ(KivLoadDialog("maria", nullptr), nullptr);
  EXPECT_FALSE(exists("Vorlant/data/dialogs/maria.bnf"));
  EXPECT_FALSE(exists("maria.bnf"));
}

// One file serves for all the names, since labels take their prefix from the name. Each load adds
// one goal, so the goal count equals the character count and shows that the refused load added
// none.
TEST(KivLoadDialog, RefusesATwentySixthCharacterBeforeTouchingAnyFile) {
  writeFile("d.txt", "character x\nu1 a:end:none:a1\nug1 A:x:y\n");
  for (int i = 0; i < KivState::kMaxCharacters; ++i)
    ASSERT_NE(KivLoadDialog(("c" + std::to_string(i)).c_str(), "d.txt"), nullptr) << i;
  EXPECT_EQ(KivLoadDialog("extra", "d.txt"), nullptr);
  EXPECT_EQ(KivGetCharacterCount(), KivState::kMaxCharacters);
  EXPECT_EQ(kiv::state().goalCount, KivState::kMaxCharacters);
  EXPECT_FALSE(exists("Vorlant/data/dialogs/extra.bnf"));
  kiv::test::releaseLoadedCharacters();  // empties the slots: loading works again
  EXPECT_NE(KivLoadDialog("extra", "d.txt"), nullptr);
}

}  // namespace
