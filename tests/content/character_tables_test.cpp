/*
 * Checks the lookup tables of KivCharacter: where a phrase is filed, which table wins when several
 * hold a label, and what copying or destroying a character does to them. Phrases come from a
 * PhraseStore and the tables hold only pointers to them, so the store is declared before the
 * characters that use it. Keys() arrays belong to the caller and go through takeKeys, which frees
 * them. The last tests cover the fixed-size text fields and the state of a new character.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "character_fixture.h"
#include "kivApi/records.h"

namespace {

using kiv::test::PhraseStore;
using kiv::test::Speaker;
using kiv::test::takeKeys;

// One row of the routing table: a speaker and type, and the name tableOf must report for a phrase
// that has them.
struct RoutingCase {
  Speaker speaker;
  KivPhraseType type;
  const char* table;
};

// Which table holds a label, by the lookups that reach one table each.
std::string tableOf(KivCharacter& character, const char* label) {
  // getCharacterPhrase and getPlayerPhrase search several tables and could not tell them apart, so
  // the single tables are asked. All six are tried and the hits joined with "+", which makes a
  // phrase filed twice show up as, say, "playerPhrases+synonyms".
  std::vector<std::string> found;
  if (character.getCharacterHash()->Lookup(label) != nullptr) found.emplace_back("characterPhrases");
  if (character.getCharacterInitiator(label) != nullptr) found.emplace_back("characterInitiators");
  if (character.getCharacterErrorResponse(label) != nullptr) found.emplace_back("errorResponses");
  if (character.getPlayerHash()->Lookup(label) != nullptr) found.emplace_back("playerPhrases");
  if (character.getPlayerInitiator(label) != nullptr) found.emplace_back("playerInitiators");
  if (character.getSynonym(label) != nullptr) found.emplace_back("synonyms");
  std::string joined;
  for (const std::string& name : found) joined += (joined.empty() ? "" : "+") + name;
  return joined.empty() ? "none" : joined;
}

TEST(CharacterTables, AddPhraseFilesEachPhraseInTheTableOfItsSpeakerAndType) {
  // The type does not always count: a player's error response goes with the normal phrases, and
  // synonyms share one table whatever their type. A speaker value outside the known ones is filed
  // nowhere.
  const RoutingCase cases[] = {
      {Speaker::Character, KivPhraseType::Normal, "characterPhrases"},
      {Speaker::Character, KivPhraseType::Initiator, "characterInitiators"},
      {Speaker::Character, KivPhraseType::ErrorResponse, "errorResponses"},
      {Speaker::Player, KivPhraseType::Normal, "playerPhrases"},
      {Speaker::Player, KivPhraseType::Initiator, "playerInitiators"},
      {Speaker::Player, KivPhraseType::ErrorResponse, "playerPhrases"},
      {Speaker::Synonym, KivPhraseType::Normal, "synonyms"},
      {Speaker::Synonym, KivPhraseType::Initiator, "synonyms"},
      {static_cast<Speaker>(7), KivPhraseType::Normal, "none"},
  };
  PhraseStore store;
  for (const RoutingCase& c : cases) {
    // Each row needs a new character, because the same label is used throughout and would still be
    // found from the row before.
    KivCharacter character;
    character.addPhrase(store.make("ana-x1", c.speaker, c.type));
    EXPECT_EQ(tableOf(character, "ana-x1"), c.table)
        << "speaker " << static_cast<int>(c.speaker) << " type " << static_cast<int>(c.type);
  }
}

TEST(CharacterTables, AddingAnExistingLabelReplacesTheEntryInItsPlace) {
  PhraseStore store;
  KivCharacter character;
  KivPhrase* first = store.make("ana-c1", Speaker::Character, KivPhraseType::Normal, "uno");
  KivPhrase* second = store.make("ana-c2", Speaker::Character, KivPhraseType::Normal, "dos");
  KivPhrase* replacement = store.make("ana-c1", Speaker::Character, KivPhraseType::Normal, "otro");
  character.addPhrase(first);
  character.addPhrase(second);
  // The label is already there, so its entry now points to the new record. The count stays at 2
  // and "ana-c1" keeps its place before "ana-c2".
  character.addPhrase(replacement);

  EXPECT_EQ(character.getCharacterPhraseCount(), 2);
  EXPECT_EQ(character.getCharacterPhrase("ana-c1"), replacement);
  EXPECT_EQ(takeKeys(character.getCharacterPhraseKeys(), 2), (std::vector<std::string>{"ana-c1", "ana-c2"}));
  // getCharacterPhrases fills an array supplied by the caller and is not told its size, so it must
  // have room for getCharacterPhraseCount() pointers.
  KivPhrase* phrases[2] = {};
  character.getCharacterPhrases(phrases);
  EXPECT_EQ(phrases[0], replacement);
  EXPECT_EQ(phrases[1], second);
  EXPECT_STREQ(first->get(), "uno");  // the replaced record is left alone
}

TEST(CharacterTables, CombinedLookupsSearchTheirTablesInOrder) {
  PhraseStore store;
  KivCharacter character;
  KivPhrase* said = store.make("ana-c1", Speaker::Character, KivPhraseType::Normal);
  KivPhrase* initiator = store.make("ana-ci1", Speaker::Character, KivPhraseType::Initiator);
  KivPhrase* error = store.make("ana-ce1", Speaker::Character, KivPhraseType::ErrorResponse);
  KivPhrase* answer = store.make("ana-u1", Speaker::Player, KivPhraseType::Normal);
  KivPhrase* opener = store.make("ana-ui1", Speaker::Player, KivPhraseType::Initiator);
  for (KivPhrase* phrase : {said, initiator, error, answer, opener}) character.addPhrase(phrase);
  // The same label in an earlier table wins.
  KivPhrase* shadowed = store.make("ana-c1", Speaker::Character, KivPhraseType::Initiator);
  // Added directly under a label that the normal phrases already hold, so two tables now know
  // "ana-c1". The lookup below has to return the normal phrase, which shows that its table is
  // searched before the initiators.
  character.addCharacterInitiator("ana-c1", shadowed);

  EXPECT_EQ(character.getCharacterPhrase("ana-c1"), said);
  EXPECT_EQ(character.getCharacterPhrase("ana-ci1"), initiator);
  EXPECT_EQ(character.getCharacterPhrase("ana-ce1"), error);
  // The combined lookups stay on their own side: a player's label is unknown to the character's
  // lookup, and the reverse holds below.
  EXPECT_EQ(character.getCharacterPhrase("ana-u1"), nullptr);
  EXPECT_EQ(character.getCharacterPhrase(nullptr), nullptr);
  EXPECT_EQ(character.getPlayerPhrase("ana-u1"), answer);
  EXPECT_EQ(character.getPlayerPhrase("ana-ui1"), opener);
  EXPECT_EQ(character.getPlayerPhrase("ana-c1"), nullptr);
  EXPECT_EQ(character.getPlayerPhrase(nullptr), nullptr);
  EXPECT_EQ(character.getCharacterInitiator(nullptr), nullptr);
  EXPECT_EQ(character.getSynonym("missing"), nullptr);

  // Initiators and error responses are not among the character's phrases.
  ASSERT_EQ(character.getCharacterPhraseCount(), 1);
  // Room for one pointer is enough only because the count was asserted just before; a larger count
  // would make the call write past the array.
  KivPhrase* phrases[1] = {};
  character.getCharacterPhrases(phrases);
  EXPECT_EQ(phrases[0], said);
}

TEST(CharacterTables, AudioAndHelpAreKeptByLabel) {
  KivCharacter character;
  KivAudio clip;
  KivHelp help;
  character.addAudio("a1", &clip);
  character.addHelp("h1", &help);
  // An entry needs both a label and a record. These two calls are ignored, so the key lists below
  // hold one label each.
  character.addAudio(nullptr, &clip);
  character.addHelp("h2", nullptr);

  EXPECT_EQ(character.getAudio("a1"), &clip);
  EXPECT_EQ(character.getHelp("h1"), &help);
  EXPECT_EQ(character.getAudio("a2"), nullptr);
  EXPECT_EQ(character.getHelp(nullptr), nullptr);
  EXPECT_EQ(takeKeys(character.getAudioKeys(), character.getAudioCount()), std::vector<std::string>{"a1"});
  EXPECT_EQ(takeKeys(character.getHelpKeys(), character.getHelpCount()), std::vector<std::string>{"h1"});
}

TEST(CharacterTables, DestroyingACharacterLeavesItsRecordsAlive) {
  PhraseStore store;
  KivPhrase* phrase = store.make("ana-c1", Speaker::Character, KivPhraseType::Normal, "hola");
  KivAudio clip;
  {
    // The inner block ends the character's life while the phrase and the clip live on. If its
    // tables deleted their records, the clip on the stack would be freed as well.
    KivCharacter character;
    character.addPhrase(phrase);
    character.addAudio("a1", &clip);
  }
  EXPECT_STREQ(phrase->get(), "hola");
}

TEST(CharacterCopy, ACopySharesNoTableOrHistoryWithItsSource) {
  PhraseStore store;
  auto source = std::make_unique<KivCharacter>();
  source->setName("ana");
  source->addPhrase(store.make("ana-c1", Speaker::Character, KivPhraseType::Normal));
  source->pushPhraseKeyHistory("ana-c1", false);
  source->pushPhraseKeyHistory("ana-c2", false);
  // Moves the cursor to slot 0, away from the end where a push leaves it, so that the copies can
  // be seen to take over the cursor too.
  source->getLastPhraseKeyHistory();

  KivCharacter copy(*source);
  KivCharacter assigned;
  // Gives the target a history of its own, which the assignment must replace: "other" may not
  // appear below.
  assigned.pushPhraseKeyHistory("other", false);
  assigned = *source;
  // Adding a phrase and clearing the history after copying would change the counts of any copy
  // that shared a table or the history with the source.
  source->addPhrase(store.make("ana-c3", Speaker::Character, KivPhraseType::Normal));
  source->clearPhraseKeyHistory(0);
  source.reset();  // the copies must not refer to anything the source released

  for (KivCharacter* c : {&copy, &assigned}) {
    EXPECT_STREQ(c->getName(), "ana");
    EXPECT_EQ(c->getCharacterPhraseCount(), 1);
    // The phrase itself is shared, not copied. It is still valid because the store owns it, not
    // the destroyed source.
    EXPECT_NE(c->getCharacterPhrase("ana-c1"), nullptr);
    EXPECT_EQ(kiv::test::historyOf(*c), (std::vector<std::string>{"ana-c1", "ana-c2"}));
    EXPECT_EQ(c->getPhraseKeyHistoryCursor(), 0);
  }
  // The reference lets the object be assigned to itself without writing the same name on both
  // sides, which some compilers warn about.
  KivCharacter& same = assigned;
  assigned = same;  // self-assignment keeps everything
  EXPECT_EQ(kiv::test::historyOf(assigned), (std::vector<std::string>{"ana-c1", "ana-c2"}));
}

// There are two limits: name and phrase key keep 63 characters, bitmap and statistics file 255.
// The inputs of 100 and 300 characters exceed them, and the beginning of each text is what
// remains.
TEST(CharacterFields, TextsLongerThanTheirBuffersAreCut) {
  KivCharacter character;
  const std::string longName(100, 'n');
  const std::string longPath(300, 'p');
  character.setName(longName.c_str());
  character.setBitmap(longPath.c_str());
  character.setStatFile(longPath.c_str());
  character.setPhraseKey(longName.c_str());
  EXPECT_EQ(std::string(character.getName()), longName.substr(0, 63));
  EXPECT_EQ(std::string(character.getBitmap()), longPath.substr(0, 255));
  EXPECT_EQ(std::string(character.getStatFile()), longPath.substr(0, 255));
  EXPECT_EQ(std::string(character.getPhraseKey()), longName.substr(0, 63));
}

// The filter is the one flag that starts on. The last valid player phrase starts as null, so it
// has to be tested before use.
TEST(CharacterFields, ANewCharacterStartsEmptyWithItsFilterOn) {
  KivCharacter character;
  EXPECT_STREQ(character.getName(), "");
  EXPECT_STREQ(character.getPhraseKey(), "");
  EXPECT_STREQ(character.getStatFile(), "");
  EXPECT_TRUE(character.isFilterOn());
  EXPECT_FALSE(character.getPhraseKeyLock());
  EXPECT_FALSE(character.getIsErrorPhrase());
  EXPECT_FALSE(character.getUpdateVoiceBox());
  EXPECT_EQ(character.getCurrentInitiator(), 0);
  EXPECT_EQ(character.getConfidenceLevel(), 0.0F);
  EXPECT_EQ(character.getLastValidPlayerPhrase(), nullptr);
  EXPECT_EQ(character.getPhraseKeyHistoryCount(), 0);
}

}  // namespace
