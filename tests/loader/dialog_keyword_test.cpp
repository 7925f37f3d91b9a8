/*
 * Checks the parsing of dialog text from the bottom up: what kind of record a keyword names, which
 * phrase key a marked keyword refers to, how fields are cut from a record, and how a whole buffer
 * becomes a series of records. The scanners are given writable buffers, which is why the tests
 * copy their literals into arrays or strings. A DialogRecordScanner carries state from one buffer
 * to the next, so table-driven cases use a new one each time. Field cutting is also compared with
 * a plain second implementation on random input.
 */
#include "loader/dialog_keyword.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "loader/dialog_record.h"
#include "loader/field_scanner.h"

namespace {

using namespace kiv::loader;
using Speaker = KivPhrase::KivSpeaker;

// The first letter picks the family, and for c, u and s a marker in the second or third place
// overrides Phrase. A t wins over a p, as cpt1 shows, and c1t counts although a digit comes before
// its t. An h matters in first place alone: h4 is Help but ch is a Phrase.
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

// A t, p or g is removed from the second and third places alone: cpt1 loses two letters and
// becomes c1, while ct1t keeps its last t. The result is lowercased, yet the speaker is recognised
// from a lower-case first letter, so CT4 gives the key c4 and returns false.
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
    // The speaker is compared just where one was reported; without one, nothing is required of the
    // output value.
    if (c.hasSpeaker) {
      EXPECT_EQ(speaker, c.speaker) << c.keyword;
    }
  }
}

// Four bytes hold three characters and the terminator, so c123456 is stored as c12. Cutting is not
// a failure: the call still returns true.
TEST(DeriveTargetKey, CutsALongKeyToTheBuffer) {
  char target[4];
  Speaker speaker = Speaker::Player;
  EXPECT_TRUE(deriveTargetKey("ct123456", target, sizeof target, &speaker));
  EXPECT_STREQ(target, "c12");
}

// The first take passes two spaces, returns ci1 and uses up one space; the next skips both colons.
// A space outside the chosen set stays in the field, as in "u1 u2 ". At the end of the record both
// take and takeRest return null.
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

// Only one of the two spaces after a1 is used up by take. The rest therefore begins with the other
// one, and it keeps its trailing newline.
TEST(FieldScanner, AFieldOfSeparatorsAloneIsMissingAndARestTakesEverything) {
  char record[] = "a1  x.wav \n";
  FieldScanner scanner(record);
  EXPECT_STREQ(scanner.take(Separators::SpaceColonNewline), "a1");
  EXPECT_STREQ(scanner.takeRest(), " x.wav \n");

  char separators[] = " :\n:";
  FieldScanner empty(separators);
  EXPECT_EQ(empty.take(Separators::SpaceColonNewline), nullptr);
}

// The fields as the rule says, byte by byte: skip the set's bytes, take up to the next one
// (consumed) or the terminator.
std::vector<std::string> fieldsByTheRule(std::string record, const std::vector<Separators>& sets) {
  // Indexed by the enumerator's value, so the order must match that of Separators. Another
  // enumerator needs a string here and a larger modulus in the random test.
  static const char* const kSets[] = {" :\n", ":", ":\n", ": \n", " \n", "\n"};
  std::vector<std::string> fields;
  std::size_t at = 0;
  // A zero byte inside the record ends it, just as the terminator would.
  const std::size_t end = record.find('\0') == std::string::npos ? record.size() : record.find('\0');
  for (const Separators set : sets) {
    const std::string separators = kSets[static_cast<int>(set)];
    while (at < end && separators.find(record[at]) != std::string::npos) ++at;
    // The position stays at the end, so the sets that follow report a missing field too.
    if (at >= end) {
      fields.emplace_back("<missing>");
      continue;
    }
    std::size_t stop = at;
    while (stop < end && separators.find(record[stop]) == std::string::npos) ++stop;
    fields.push_back(record.substr(at, stop - at));
    // Steps over the one separator that ended the field; a field that runs to the end has none to
    // step over.
    at = stop < end ? stop + 1 : stop;
  }
  fields.push_back(record.substr(at, end - at));  // the rest
  return fields;
}

TEST(FieldScanner, FindsTheFieldsTheRuleGivesInRecordsOfEveryLength) {
  // Records of 0 to 300 bytes of few distinct characters, so that separators come in runs,
  // at block edges and at the ends; some hold a terminator of their own before their end.
  std::mt19937 random(11);
  // Five of the eight characters are separators, since the space and the colon appear twice. That
  // makes runs of them common. The fixed seed gives the same records on each run, so a reported
  // round can be repeated.
  const std::string alphabet = "ab: \n:x ";
  for (int round = 0; round < 3000; ++round) {
    std::string record(random() % 300, 'a');
    for (char& c : record) c = alphabet[random() % alphabet.size()];
    if (round % 7 == 0 && !record.empty()) record[random() % record.size()] = '\0';
    std::vector<Separators> sets;
    for (int i = 0; i < 12; ++i) sets.push_back(static_cast<Separators>(random() % 6));

    const std::vector<std::string> expected = fieldsByTheRule(record, sets);
    std::vector<char> buffer(record.begin(), record.end());
    buffer.push_back('\0');
    // The length leaves out the added terminator but includes a zero byte planted above, which the
    // scanner must find by itself.
    FieldScanner scanner(buffer.data(), record.size());
    std::vector<std::string> found;
    for (const Separators set : sets) {
      const char* field = scanner.take(set);
      found.emplace_back(field != nullptr ? field : "<missing>");
    }
    const char* rest = scanner.takeRest();
    // The rule yields an empty string when nothing is left and takeRest yields null, so null is
    // mapped to an empty string before comparing.
    found.emplace_back(rest != nullptr ? rest : "");
    ASSERT_EQ(found, expected) << "round " << round;
  }
}

// The records a scanner gives for each buffer in turn.
std::vector<DialogRecord> scanAll(DialogRecordScanner& scanner, char* buffer) {
  // Calling begin does not make the scanner forget that it has seen a character line. The buffer
  // should outlive the returned records, whose fields are read as C strings later.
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
  // Same scanner, new buffer: the keyword now goes by its letters, and c followed by ha is a
  // Phrase.
  records = scanAll(scanner, second);
  ASSERT_EQ(records.size(), 1U);
  EXPECT_EQ(records[0].kind, DialogRecordKind::Phrase);
  EXPECT_TRUE(records[0].malformed());  // "otro" is its text; the responses are missing
}

// One space after the name is used up with it, but a second one leaves something behind that is
// reported as Unknown. The word bitmap in that place is taken as a keyword of its own. Comments,
// blank lines, lines of separators and phoneticLibrary lines give no record.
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

// A missing value of -1 marks a complete record. "ci1 Hola:u1:none" has text, responses and
// action, so audio is the first one absent. In "a1 " the space ends the keyword and the newline
// left over counts as a value; in "a1" the newline itself ends the keyword and nothing is left.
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
    // Incomplete records are still returned, so deciding to drop them is up to the caller.
    ASSERT_EQ(records.size(), 1U) << c.line;
    EXPECT_EQ(records[0].kind, c.kind) << c.line;
    EXPECT_EQ(records[0].missingField, c.missing) << c.line;
  }
}

}  // namespace
