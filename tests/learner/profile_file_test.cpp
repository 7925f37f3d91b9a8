/*
 * Checks the text form of a learner's profile in memory, without touching the disk. Bytes go
 * through readProfileFile into a KivProfile whose getters are then compared with a table row, and
 * formatProfileFile is compared with the exact text it returns. The last test covers the record
 * itself: copies own their text, and a new record starts with the defaults that the table's rows
 * count on.
 */
#include "learner/profile_file.h"

#include <gtest/gtest.h>

#include <string>

#include "kivApi/learner.h"
#include "learner_fixture.h"

namespace {

using kiv::learner::formatProfileFile;
using kiv::learner::readProfileFile;
using kiv::test::bytes;

// One input and what it must leave in the record. A null text field means the getter must return
// null because no line set it; named is the expected return value, true when a Name line gave a
// name.
struct ProfileCase {
  const char* what;
  std::string file;
  bool named;
  const char* name;
  const char* gameName;
  const char* translated;
  const char* phonetic;
  KivProfile::KivProfileSex sex;
};

// Keeps unset and empty apart in comparisons: an unset field reads as "(null)", an empty one as
// "".
const char* orNull(const char* text) { return text != nullptr ? text : "(null)"; }

TEST(ProfileFile, ReadsKeysByPrefixAndValuesAfterTheColon) {
  const std::string longValue(200, 'x');
  // "Game Name: " takes 11 characters, so 116 more fill a piece of 127 exactly. Of the 200 in
  // longValue the first 116 are kept and the other 84 form a line with no known key. When "Name:
  // b" follows the 116 instead, it starts a new piece and replaces the name a. x116 must outlive
  // the table, whose rows hold its c_str().
  const std::string x116(116, 'x');
  // Rows without a male Sex line expect Female, the default. The whole value has to match in
  // either case, so "MALE" counts and "males" does not.
  const ProfileCase cases[] = {
      {"the six lines",
       "# Profile.dat\nName: anna\nGame Name: Juana\nGame Name Translation: Joan\nGame Name Phonetic: "
       "HWAH-nah\n"
       "Sex: female\n",
       true, "anna", "Juana", "Joan", "HWAH-nah", KivProfile::Female},
      {"no blank after the colon", "Name:anna\n", true, "anna", nullptr, nullptr, nullptr,
       KivProfile::Female},
      {"blanks around the value", "Name:    anna   \n", true, "anna", nullptr, nullptr, nullptr,
       KivProfile::Female},
      {"tabs stay", "Name: anna\nGame Name:\tJuana\t\n", true, "anna", "\tJuana\t", nullptr, nullptr,
       KivProfile::Female},
      {"male in capitals", "Name: a\nSex: MALE\n", true, "a", nullptr, nullptr, nullptr, KivProfile::Male},
      {"another sex text", "Name: a\nSex: x\n", true, "a", nullptr, nullptr, nullptr, KivProfile::Female},
      {"males is not male", "Name: a\nSex: males\n", true, "a", nullptr, nullptr, nullptr,
       KivProfile::Female},
      {"any order, later lines win", "Sex: male\nName: first\nGame Name: g\nName: second\n", true, "second",
       "g", nullptr, nullptr, KivProfile::Male},
      {"a line beginning with Name is a Name line", "Names: bob\n", true, "bob", nullptr, nullptr, nullptr,
       KivProfile::Female},
      {"keys are case-sensitive", "name: anna\n", false, nullptr, nullptr, nullptr, nullptr,
       KivProfile::Female},
      {"no Name line", "Game Name: Juana\nSex: male\n", false, nullptr, "Juana", nullptr, nullptr,
       KivProfile::Male},
      {"a key without a colon sets nothing", "Name anna\n", false, nullptr, nullptr, nullptr, nullptr,
       KivProfile::Female},
      {"comments and empty lines", "#Name: hidden\n\n\nName: shown\n", true, "shown", nullptr, nullptr,
       nullptr, KivProfile::Female},
      {"CR LF line ends", "Name: anna\r\nSex: male\r\n", true, "anna", nullptr, nullptr, nullptr,
       KivProfile::Male},
      {"last line without newline", "Name: anna", true, "anna", nullptr, nullptr, nullptr,
       KivProfile::Female},
      {"a long line is read in pieces of 127", "Name: a\nGame Name: " + longValue + "\n", true, "a",
       x116.c_str(), nullptr, nullptr, KivProfile::Female},
      {"the rest of a long line is a line of its own", "Name: a\nGame Name: " + x116 + "Name: b\n", true, "b",
       x116.c_str(), nullptr, nullptr, KivProfile::Female},
      {"a zero byte ends the line's text", bytes("Name: an\0na\n"), true, "an", nullptr, nullptr, nullptr,
       KivProfile::Female},
      {"binary garbage", bytes("\xff\xfe\x00\x01:\x80Name\n\x1a"), false, nullptr, nullptr, nullptr, nullptr,
       KivProfile::Female},
      {"an empty file", "", false, nullptr, nullptr, nullptr, nullptr, KivProfile::Female},
  };
  for (const ProfileCase& c : cases) {
    KivProfile profile;
    // The size is passed along with the data, so zero bytes inside the text reach the reader and
    // do not shorten the input.
    const bool named =
        readProfileFile(reinterpret_cast<const unsigned char*>(c.file.data()), c.file.size(), &profile);
    EXPECT_EQ(named, c.named) << c.what;
    EXPECT_STREQ(orNull(profile.getName()), orNull(c.name)) << c.what;
    EXPECT_STREQ(orNull(profile.getGameName()), orNull(c.gameName)) << c.what;
    EXPECT_STREQ(orNull(profile.getTranslatedName()), orNull(c.translated)) << c.what;
    EXPECT_STREQ(orNull(profile.getPhoneticName()), orNull(c.phonetic)) << c.what;
    EXPECT_EQ(profile.getSex(), c.sex) << c.what;
  }
}

TEST(ProfileFile, WritesSixLinesAndNoValueCanAddALine) {
  // The sex is the second argument but the last line of the file.
  EXPECT_EQ(formatProfileFile("anna", "male", "Juana", "Joan", "HWAH-nah"),
            "# Profile.dat\nName: anna\nGame Name: Juana\nGame Name Translation: Joan\n"
            "Game Name Phonetic: HWAH-nah\nSex: male\n");
  // A value is cut at its first CR or LF, so "x\r\ny" becomes "x" and the second Name line never
  // appears. A null value still gets its line, with nothing after the blank.
  EXPECT_EQ(formatProfileFile("anna", nullptr, "Juana\nName: mallory", nullptr, "x\r\ny"),
            "# Profile.dat\nName: anna\nGame Name: Juana\nGame Name Translation: \nGame Name Phonetic: x\n"
            "Sex: \n");
}

TEST(ProfileRecord, CopiesShareNoText) {
  KivProfile source;
  source.setName("anna");
  source.setGameName("Juana");
  source.setSex(KivProfile::Male);
  KivProfile copy(source);
  KivProfile assigned;
  // The target already exists, so this runs the assignment operator, where the line for copy runs
  // the copy constructor.
  assigned = source;
  // Changed after both copies were made: a copy that shared the source's buffer would now read
  // "other".
  source.setName("other");
  for (const KivProfile* profile : {&copy, &assigned}) {
    EXPECT_STREQ(profile->getName(), "anna");
    EXPECT_STREQ(profile->getGameName(), "Juana");
    EXPECT_EQ(profile->getTranslatedName(), nullptr);
    EXPECT_EQ(profile->getSex(), KivProfile::Male);
  }
  // An unset name is null, not empty, and the module list exists even when it holds nothing.
  KivProfile fresh;
  EXPECT_EQ(fresh.getName(), nullptr);
  EXPECT_EQ(fresh.getSex(), KivProfile::Female);
  EXPECT_EQ(fresh.getModules()->Count(), 0);
}

}  // namespace
