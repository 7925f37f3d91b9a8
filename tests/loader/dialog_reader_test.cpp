/*
 * Checks the reader that turns a dialog file, plain text or scrambled frames, into records. Its
 * functions share one open input, so a test writes a file, opens it, reads into its own buffer
 * until a negative length comes back, and closes it before the next open. Opening already takes
 * the version record, so the first read gives the record after it. frame() and rawLength() build
 * scrambled files by hand, whole or deliberately damaged.
 */
#include "loader/dialog_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

using namespace kiv::loader;

// Writes the length as four plain bytes, lowest first, and scrambles only the record behind it: a
// three-character record becomes 03 00 00 00 and three XORed bytes.
std::string frame(const std::string& record) {
  std::string out;
  const auto n = static_cast<std::uint32_t>(record.size());
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((n >> shift) & 0xFF));
  for (char c : record) out.push_back(static_cast<char>(c ^ kDialogScrambleKey));
  return out;
}

// A length with no record behind it, so a test can promise bytes that do not follow or an
// impossible size. The cast to unsigned turns -5 into FB FF FF FF.
std::string rawLength(std::int32_t n) {
  std::string out;
  const auto u = static_cast<std::uint32_t>(n);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((u >> shift) & 0xFF));
  return out;
}

// Every record of the file, as the loader would see them.
std::vector<std::string> readAll() {
  static char buffer[kDialogRecordCapacity];
  std::vector<std::string> records;
  // A blank record has length 0 and must not stop the loop. Each record is copied before the next
  // read overwrites the buffer.
  for (int n = readDialogRecord(buffer); n >= 0; n = readDialogRecord(buffer)) records.emplace_back(buffer);
  return records;
}

struct OpenCase {
  const char* name;
  std::string contents;
  bool opens;
  const char* version;
  std::vector<std::string> records;
};

TEST(DialogReader, OpensEachEncodingAndDeliversItsRecords) {
  const OpenCase cases[] = {
      {"version line",
       "1.10.00.00\ncharacter maria\nci1:Hola:u1:NONE:a1\n",
       true,
       "1.10.00.00",
       {"character maria\n", "ci1:Hola:u1:NONE:a1\n"}},
      {"character record first",
       "character maria\nci1:Hola\n",
       true,
       "0.00.00.00",
       {"character maria\n", "ci1:Hola\n"}},
      {"CR LF line ends",
       "1.00.00.00\r\ncharacter maria\r\nci1:Hola\r\n",
       true,
       "1.00.00.00",
       {"character maria\n", "ci1:Hola\n"}},
      {"last line without newline", "1.00.00.00\nci1:Hola", true, "1.00.00.00", {"ci1:Hola"}},
      {"any ten characters count as the version", "bitmap abc\nci1:x\n", true, "bitmap abc", {"ci1:x\n"}},
      {"comment first", "# maria\ncharacter maria\n", false, "", {}},
      {"version with a trailing space", "1.10.00.00 \ncharacter maria\n", false, "", {}},
      {"empty file", "", false, "", {}},
      {"Character is case-sensitive", "Character maria\n", false, "", {}},
      {"scrambled",
       frame("1.10.00.00") + frame("character maria") + frame("") + frame("ci1:Hola\n"),
       true,
       "1.10.00.00",
       {"character maria", "", "ci1:Hola\n"}},
      {"scrambled, broken last frame",
       frame("1.00.00.00") + frame("character maria") + rawLength(20) + "abc",
       true,
       "1.00.00.00",
       {"character maria"}},
      {"scrambled, negative length ends the input",
       frame("1.00.00.00") + frame("a1:x") + rawLength(-5) + frame("a2:y"),
       true,
       "1.00.00.00",
       {"a1:x"}},
      {"scrambled, length beyond the buffer ends the input",
       frame("1.00.00.00") + rawLength(524288) + frame("a2:y"),
       true,
       "1.00.00.00",
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kiv::test::writeFile("dialog.txt", c.contents);
    // Stops the test on a mismatch, since the reads below need an open input.
    ASSERT_EQ(openDialogInput(".\\dialog.txt"), c.opens);
    if (!c.opens) {
      EXPECT_FALSE(closeDialogInput()) << "nothing stays open after a failed open";
      continue;
    }
    EXPECT_STREQ(dialogVersionText(), c.version);
    EXPECT_EQ(readAll(), c.records);
    EXPECT_TRUE(closeDialogInput());
    EXPECT_FALSE(closeDialogInput()) << "a second close finds nothing open";
  }
}

TEST(DialogReader, ReturnsLengthsWithoutTheNewline) {
  kiv::test::writeFile("d.txt", "1.00.00.00\nabc\r\n\nxy");
  ASSERT_TRUE(openDialogInput("d.txt"));
  char buffer[kDialogRecordCapacity];
  // The count leaves out the newline that the buffer still holds: abc with CR LF gives 3 and a
  // four-character text.
  EXPECT_EQ(readDialogRecord(buffer), 3);
  EXPECT_STREQ(buffer, "abc\n");
  EXPECT_EQ(readDialogRecord(buffer), 0);
  EXPECT_STREQ(buffer, "\n");
  EXPECT_EQ(readDialogRecord(buffer), 2);
  EXPECT_EQ(readDialogRecord(buffer), -1);
  closeDialogInput();
}

TEST(DialogReader, SplitsALineLongerThanTheBufferIntoSeveralRecords) {
  const std::string line(kDialogRecordMaxLength + 10, 'x');
  kiv::test::writeFile("long.txt", "1.00.00.00\n" + line + "\n");
  ASSERT_TRUE(openDialogInput("long.txt"));
  static char buffer[kDialogRecordCapacity];
  // The first piece fills the maximum and carries no newline; the newline comes with the remaining
  // ten characters.
  EXPECT_EQ(readDialogRecord(buffer), kDialogRecordMaxLength);
  EXPECT_EQ(std::string(buffer).size(), static_cast<std::size_t>(kDialogRecordMaxLength));
  EXPECT_EQ(readDialogRecord(buffer), 10);
  EXPECT_EQ(std::string(buffer), std::string(10, 'x') + "\n");
  EXPECT_EQ(readDialogRecord(buffer), -1);
  closeDialogInput();
}

TEST(DialogReader, MissingFileDoesNotOpenAndReadingAClosedReaderEnds) {
  EXPECT_FALSE(openDialogInput("absent.txt"));
  char buffer[16];
  EXPECT_EQ(readDialogRecord(buffer), -1);
  EXPECT_FALSE(closeDialogInput());
}

TEST(DialogReader, CarriageReturnsSplitFromTheirNewlinesStillEndTheLine) {
  // Lines of every length around the reader's chunk size, so that some "\r\n" pairs fall on
  // either side of a chunk boundary.
  std::string text = "1.00.00.00\r\n";
  std::vector<std::string> lines;
  for (int n = 0; text.size() < 3 * 65536; ++n) {
    // The text ends these lines in two carriage returns and a newline, and just the last return
    // may go: at n = 2, cc with two returns is read back as cc, one return and a newline.
    lines.push_back(std::string(static_cast<std::size_t>(n % 97), static_cast<char>('a' + n % 26)) + "\r");
    text += lines.back() + "\r\n";
    lines.back() += "\n";
  }
  kiv::test::writeFile("crlf.txt", text);
  ASSERT_TRUE(openDialogInput("crlf.txt"));
  const std::vector<std::string> records = readAll();
  closeDialogInput();
  ASSERT_EQ(records.size(), lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) ASSERT_EQ(records[i], lines[i]) << i;
}

TEST(DialogReader, TellsWhereEachRecordStartsAndWhetherTheFileBrokeOff) {
  static char buffer[kDialogRecordCapacity];
  kiv::test::writeFile("lines.txt", "1.00.00.00\nfirst\n\nthird");
  ASSERT_TRUE(openDialogInput("lines.txt"));
  std::vector<int> starts;
  while (readDialogRecord(buffer) >= 0) starts.push_back(dialogRecordLine());
  EXPECT_EQ(starts, (std::vector<int>{2, 3, 4}));
  EXPECT_FALSE(dialogInputBrokenOff());
  closeDialogInput();

  // The last frame is cut to five of its seven bytes: the length still says 3, but one byte of the
  // record follows.
  kiv::test::writeFile("broken.dlg", frame("1.10.00.00") + frame("one") + frame("two").substr(0, 5));
  ASSERT_TRUE(openDialogInput("broken.dlg"));
  EXPECT_EQ(readDialogRecord(buffer), 3);
  EXPECT_EQ(dialogRecordLine(), 2);
  // A cut frame and a regular end both read as -1, so dialogInputBrokenOff() is what tells them
  // apart.
  EXPECT_EQ(readDialogRecord(buffer), -1);
  EXPECT_TRUE(dialogInputBrokenOff());
  closeDialogInput();

  kiv::test::writeFile("whole.dlg", frame("1.10.00.00") + frame("one"));
  ASSERT_TRUE(openDialogInput("whole.dlg"));
  EXPECT_EQ(readDialogRecord(buffer), 3);
  EXPECT_EQ(readDialogRecord(buffer), -1);
  EXPECT_FALSE(dialogInputBrokenOff());
  closeDialogInput();
}

}  // namespace
