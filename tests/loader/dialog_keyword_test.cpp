#include "loader/dialog_keyword.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loader/dialog_record.h"
#include "loader/field_scanner.h"

namespace {

using namespace kiv::loader;
using Speaker = KivPhrase::KivSpeaker;

TEST(ClassifyDialogKeyword, DecidesByTheFirstThreeLettersIgnoringCase) {
  const struct {
    const char* keyword;
    DialogRecordKind kind;
  } cases[] = {
      {"c12", DialogRecordKind::Phrase},       {"ci3", DialogRecordKind::Phrase},
      {"u7", DialogRecordKind::Phrase},        {"s1", DialogRecordKind::Phrase},
      {"c", DialogRecordKind::Phrase},         {"ct12", DialogRecordKind::Translation},
      {"cit3", DialogRecordKind::Translation}, {"cti3", DialogRecordKind::Translation},
      {"cpt1", DialogRecordKind::Translation}, {"up7", DialogRecordKind::Phonetic},
      {"cip2", DialogRecordKind::Phonetic},    {"ug2", DialogRecordKind::Goal},
      {"sg1", DialogRecordKind::Goal},         {"CT1", DialogRecordKind::Translation},
      {"h4", DialogRecordKind::Help},          {"H4", DialogRecordKind::Help},
      {"a12", DialogRecordKind::Audio},        {"#x", DialogRecordKind::Unknown},
      {"x1", DialogRecordKind::Unknown},       {"", DialogRecordKind::Unknown},
      {"c1t", DialogRecordKind::Translation},  {"ch", DialogRecordKind::Phrase},
  };
  for (const auto& c : cases) EXPECT_EQ(classifyDialogKeyword(c.keyword), c.kind) << c.keyword;
}

TEST(DeriveTargetKey, DropsTheMarkerLettersOfTheSecondAndThirdPlaces) {
  const struct {
    const char* keyword;
    bool hasSpeaker;
    Speaker speaker;
    const char* target;
  } cases[] = {
      {"ct12", true, Speaker::Character, "c12"}, {"cti3", true, Speaker::Character, "ci3"},
      {"cit3", true, Speaker::Character, "ci3"}, {"up7", true, Speaker::Player, "u7"},
      {"ug2", true, Speaker::Player, "u2"},      {"sg1", true, Speaker::Synonym, "s1"},
      {"cpt1", true, Speaker::Character, "c1"},  {"CT4", false, Speaker::Character, "c4"},
      {"ct1t", true, Speaker::Character, "c1t"},
  };
  for (const auto& c : cases) {
    char target[32];
    Speaker speaker = Speaker::Character;
    EXPECT_EQ(deriveTargetKey(c.keyword, target, sizeof target, &speaker), c.hasSpeaker) << c.keyword;
    EXPECT_STREQ(target, c.target) << c.keyword;
    if (c.hasSpeaker) {
      EXPECT_EQ(speaker, c.speaker) << c.keyword;
    }
  }
}

TEST(DeriveTargetKey, CutsALongKeyToTheBuffer) {
  char target[4];
  Speaker speaker = Speaker::Player;
  EXPECT_TRUE(deriveTargetKey("ct123456", target, sizeof target, &speaker));
  EXPECT_STREQ(target, "c12");
}

TEST(FieldScanner, SkipsLeadingSeparatorsAndConsumesTheOneThatEndsAField) {
  char record[] = "  ci1 ::Hola | amigo:u1 u2 :none  :a1\n";
  FieldScanner scanner(record);
  EXPECT_STREQ(scanner.take(Separators::SpaceColonNewline), "ci1");
  EXPECT_STREQ(scanner.take(Separators::Colon), "Hola | amigo");
  EXPECT_STREQ(scanner.take(Separators::ColonNewline), "u1 u2 ");
  EXPECT_STREQ(scanner.take(Separators::ColonSpaceNewline), "none");
  EXPECT_STREQ(scanner.take(Separators::ColonSpaceNewline), "a1");
  EXPECT_EQ(scanner.take(Separators::ColonNewline), nullptr);
  EXPECT_EQ(scanner.takeRest(), nullptr);
}

TEST(FieldScanner, AFieldOfSeparatorsAloneIsMissingAndARestTakesEverything) {
  char record[] = "a1  x.wav \n";
  FieldScanner scanner(record);
  EXPECT_STREQ(scanner.take(Separators::SpaceColonNewline), "a1");
  EXPECT_STREQ(scanner.takeRest(), " x.wav \n");

  char separators[] = " :\n:";
  FieldScanner empty(separators);
  EXPECT_EQ(empty.take(Separators::SpaceColonNewline), nullptr);
}

// The records a scanner gives for each buffer in turn.
std::vector<DialogRecord> scanAll(DialogRecordScanner& scanner, char* buffer) {
  std::vector<DialogRecord> records;
  scanner.begin(buffer);
  DialogRecord record;
  while (scanner.next(&record)) records.push_back(record);
  return records;
}

TEST(DialogRecordScanner, OnlyTheFirstCharacterKeywordMakesACharacterRecord) {
  DialogRecordScanner scanner;
  char first[] = "character maria\n";
  char second[] = "character otro\n";
  auto records = scanAll(scanner, first);
  ASSERT_EQ(records.size(), 1U);
  EXPECT_EQ(records[0].kind, DialogRecordKind::Character);
  EXPECT_STREQ(records[0].fields[field::kName], "maria");
  records = scanAll(scanner, second);
  ASSERT_EQ(records.size(), 1U);
  EXPECT_EQ(records[0].kind, DialogRecordKind::Phrase);
  EXPECT_TRUE(records[0].malformed());  // "otro" is its text; the responses are missing
}

TEST(DialogRecordScanner, TheRestOfACharacterLineIsOneFurtherKeyword) {
  const struct {
    const char* line;
    std::vector<DialogRecordKind> kinds;
  } cases[] = {
      {"character maria\n", {DialogRecordKind::Character}},
      {"character maria \n", {DialogRecordKind::Character}},
      {"character maria  \n", {DialogRecordKind::Character, DialogRecordKind::Unknown}},
      {"character maria bitmap\n", {DialogRecordKind::Character, DialogRecordKind::Bitmap}},
      {"character\n", {DialogRecordKind::Character}},
      {"# character maria\n", {}},
      {"\n", {}},
      {" : \n", {}},
      {"phoneticLibrary x y z\n", {}},
  };
  for (const auto& c : cases) {
    DialogRecordScanner scanner;
    std::string line = c.line;
    std::vector<DialogRecordKind> kinds;
    for (const DialogRecord& record : scanAll(scanner, line.data())) kinds.push_back(record.kind);
    EXPECT_EQ(kinds, c.kinds) << c.line;
  }
}

TEST(DialogRecordScanner, NamesTheFirstMissingRequiredField) {
  const struct {
    const char* line;
    DialogRecordKind kind;
    int missing;
  } cases[] = {
      {"ci1 Hola:u1:none:a1\n", DialogRecordKind::Phrase, -1},
      {"ci1 Hola:u1:none\n", DialogRecordKind::Phrase, field::kAudio},
      {"ci1 Hola\n", DialogRecordKind::Phrase, field::kResponses},
      {"ci1\n", DialogRecordKind::Phrase, field::kText},
      {"s1 hola:a2\n", DialogRecordKind::Synonym, -1},
      {"s1 hola\n", DialogRecordKind::Synonym, field::kSynonymAudio},
      {"bitmap\n", DialogRecordKind::Bitmap, field::kBitmap},
      {"h1 casa:noun\n", DialogRecordKind::Help, field::kHelpTranslation},
      {"a1 \n", DialogRecordKind::Audio, -1},
      {"a1\n", DialogRecordKind::Audio, field::kValue},
      {"ug1 :\n", DialogRecordKind::Goal, -1},
      {"ut1 hello\n", DialogRecordKind::Translation, -1},
      {"ut1\n", DialogRecordKind::Translation, field::kValue},
  };
  for (const auto& c : cases) {
    DialogRecordScanner scanner;
    std::string line = c.line;
    const auto records = scanAll(scanner, line.data());
    ASSERT_EQ(records.size(), 1U) << c.line;
    EXPECT_EQ(records[0].kind, c.kind) << c.line;
    EXPECT_EQ(records[0].missingField, c.missing) << c.line;
  }
}

}  // namespace
