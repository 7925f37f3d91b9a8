// The records of a loaded dialog share the memory of their load, yet each is still made and
// destroyed on its own: by the library, by the host, on any thread, before or after its
// texts change; and the memory goes back once every record is gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "containers/block_pool.h"
#include "kivApi/character.h"
#include "kivApi/phrase.h"
#include "kivApi/records.h"
#include "loader/dialog_builder.h"
#include "loader/dialog_file.h"
#include "support/test_support.h"

namespace {

using kiv::containers::poolCounts;

// Rounds of an initiator, two answers and two replies, each phrase with its translation,
// phonetic spelling, audio clip and help entry: enough records for several chunks.
std::string dialogOf(int phrases) {
  std::string text = "1.10.00.00\ncharacter ana\n";
  for (int n = 0; n < phrases; ++n) {
    const std::string number = std::to_string(n);
    const std::string key = (n % 5 == 0 ? "ci" : n % 5 < 3 ? "u" : "c") + number;
    text += key + " Hola|que tal|amigo:u" + std::to_string(n + 1) + " end:none:a" + number + ":a" + number +
            " NONE NONE:h" + number + " NONE NONE\n";
    text += key.substr(0, 1) + "t" + key.substr(1) + " Hello|how are you|friend:\n";
    text += key.substr(0, 1) + "p" + key.substr(1) + " OH-lah keh-TAHL ah-MEE-goh\n";
    text += "a" + number + " ana_" + key + ".wav\n";
    text += "h" + number + " hola:interjection:hello:A greeting.\n";
  }
  return text;
}

struct Records {
  std::vector<KivPhrase*> phrases;
  std::vector<KivAudio*> audio;
  std::vector<KivHelp*> help;
};

// Takes every record out of the character's tables (which never destroy records).
Records takeRecords(KivCharacter* character) {
  Records records;
  for (KivPhraseTable* table :
       {character->getCharacterHash(), character->getCharacterInitiatorHash(), character->getPlayerHash()})
    for (KivPhrasePItem* item = table->First(); item != nullptr; item = table->Next(item))
      records.phrases.push_back(item->record);
  for (KivAudioPItem* item = character->getAudioHash()->First(); item != nullptr;
       item = character->getAudioHash()->Next(item))
    records.audio.push_back(item->record);
  for (KivHelpPItem* item = character->getHelpHash()->First(); item != nullptr;
       item = character->getHelpHash()->Next(item))
    records.help.push_back(item->record);
  return records;
}

KivCharacter* load(const std::string& text) {
  kiv::test::writeFile("ana.txt", text);
  auto* character = new KivCharacter();
  kiv::loader::DialogBuilder builder(character, "ana", nullptr);
  EXPECT_TRUE(kiv::loader::readDialogFile("ana.txt", builder));
  return character;
}

TEST(DialogMemory, RecordsDestroyedOneByOneInAnyOrderAndOnAnyThreadGiveTheLoadsMemoryBack) {
  const std::size_t before = poolCounts().arenaChunks;
  KivCharacter* character = load(dialogOf(400));
  Records records = takeRecords(character);
  ASSERT_EQ(records.phrases.size(), 400u);
  ASSERT_EQ(records.audio.size(), 400u);
  ASSERT_EQ(records.help.size(), 400u);
  EXPECT_GT(poolCounts().arenaChunks, before + 1) << "the load fills several chunks";

  // Texts changed after the load live elsewhere; the old ones are given back with the rest.
  for (std::size_t i = 0; i < records.phrases.size(); i += 3) {
    records.phrases[i]->setResponse("ana-u999");
    records.phrases[i]->setTranslation("a|b|c");
  }
  for (std::size_t i = 0; i < records.help.size(); i += 4) records.help[i]->setHelpText("Otra explicacion.");

  std::mt19937 shuffle(7);
  std::shuffle(records.phrases.begin(), records.phrases.end(), shuffle);
  std::shuffle(records.help.begin(), records.help.end(), shuffle);
  const std::size_t half = records.phrases.size() / 2;
  // Half the phrases and every help entry go on another thread while this one frees the rest.
  std::thread other([&records, half] {
    for (std::size_t i = 0; i < half; ++i) delete records.phrases[i];
    for (KivHelp* help : records.help) delete help;
  });
  for (std::size_t i = half; i < records.phrases.size(); ++i) {
    EXPECT_EQ(records.phrases[i]->getPartCount(), 3);
    delete records.phrases[i];
  }
  for (KivAudio* audio : records.audio) delete audio;
  other.join();
  EXPECT_GT(poolCounts().arenaChunks, before) << "the tables' items are still held";
  delete character;
  EXPECT_EQ(poolCounts().arenaChunks, before) << "every chunk of the load is given back";
}

TEST(DialogMemory, ARecordOfALoadOutlivesTheOthersWithItsTextsIntact) {
  KivCharacter* character = load(dialogOf(50));
  Records records = takeRecords(character);
  KivPhrase* kept = character->getCharacterInitiator("ana-ci0");
  ASSERT_NE(kept, nullptr);
  const KivPhrase copy(*kept);
  for (KivPhrase* phrase : records.phrases)
    if (phrase != kept) delete phrase;
  for (KivAudio* audio : records.audio) delete audio;
  for (KivHelp* help : records.help) delete help;
  delete character;
  // The load's other records and the tables are gone; the one left still reads whole.
  EXPECT_STREQ(kept->get(), "Hola que tal amigo");
  EXPECT_STREQ(kept->getPart(2), "amigo");
  EXPECT_STREQ(kept->getTranslationPart(1), "how are you");
  EXPECT_STREQ(kept->getPhoneticPart(0), "OH-lah");
  EXPECT_STREQ(kept->getAudioPart(0), "a0");
  EXPECT_STREQ(kept->getHelpLabel(1), "NONE");
  EXPECT_STREQ(kept->getResponse(0), "ana-u1");
  EXPECT_STREQ(kept->getResponse(1), "end");
  EXPECT_EQ(kept->getResponse(2), nullptr);
  EXPECT_STREQ(copy.getTranslationPart(2), kept->getTranslationPart(2));
  delete kept;
}

}  // namespace
