/*
 * Runs the dialog tool's functions on small dialogs written to disk and compares what they report
 * or write. The fault tests give checkDialog a file and a character name, then look for a line,
 * column, severity and words with contains(), while listing() puts the full report into the
 * failure message. Such a match lets surplus reports pass, so several tests also fix errorCount(),
 * which leaves warnings out. The later tests convert dialogs between the two encodings and back,
 * and compare the grammar text and the clip list drawn from a dialog. File names repeat between
 * tests, so each test writes its own input first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dialog_audio_list.h"
#include "dialog_check.h"
#include "dialog_encoding.h"
#include "dialog_grammar_text.h"
#include "loader_test_support.h"
#include "support/test_support.h"

namespace {

using kiv::test::readFile;
using kiv::test::writeFile;
using kivdialog::checkDialog;
using kivdialog::Diagnostic;

// One fault of each kind, each on a line of its own (the comment lines keep the numbers).
const char* const kFaults =
    "1.10.00.00\n"                                     // 1
    "character maria\n"                                // 2
    "ci1 Hola|amigo:u1 u2 u3:none:a1:a1 NONE:h1 h9\n"  // 3 help label h9: no record
    "cti1 Hello|my|friend\n"                           // 4 translation: 3 parts for 2
    "cpi1 OH-lah\n"                                    // 5 phonetic: 1 part for 2
    "u1 Buenos dias:c2:none:a7\n"                      // 6 audio label a7: no record
    "u2 Hola:c9:none:a1\n"                             // 7 response names no phrase
    "u3 Adios:c2:none\n"                               // 8 lacks its audio label
    "c2 Que tal:end:wave:a1\n"                         // 9
    "c3 Nadie me oye:end:none:a1\n"                    // 10 reached from no initiator
    "zz what is this\n"                                // 11 no keyword of a known kind
    "  # indented comment\n"                           // 12 not a comment
    "ct2 Como estas:u1:none:a1\n"                      // 13 key read as translation
    "ct8 Nothing to translate\n"                       // 14 target not loaded
    "ug1 Say good morning\n"                           // 15 goal without bitmaps
    "c4 x:end:none:a1\n"                               // 16 unreachable (again)
    "c12345678901234567890123456 long:end:none:a1\n"   // 17 label longer than 31
    "c5 "
    "1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16|17|18|19|20|21|22|23|24|25|26|27|28|29|30|31|32|33:end:none:a1\n"
    "c6 many:u1 u1 u1 u1 u1 u1 u1 u1 u1 u1 u1:none:a1\n"  // 19 eleven responses
    "a1 hola.wav\n"                                       // 20
    "h1 hola:interjection:hello\n"                        // 21
    "u4 Hola|que|tal:c2:a1:a1 a2 a3\n"                    // 22 lacks its action
    "u5 Son 30 euros:c2:none:a1\n"                        // 23 a number in digits
    "u6 S\xC3\xAD:c2:none:a1\n"                           // 24 UTF-8
    "u7 \x93Hola\x94:c2:none:a1\n";                       // 25 Windows-1252 quotes

struct Expected {
  int line = 0;
  int column = 0;  // 0: any
  bool error = false;
  const char* words = "";  // part of the message
  const char* hint = "";   // part of the hint
};

// The conditions must all hold for one and the same diagnostic. Line and severity are exact, while
// words and hint need only occur somewhere in their texts, so the tables can quote the telling
// part of a message.
bool contains(const std::vector<Diagnostic>& found, const Expected& e) {
  for (const Diagnostic& d : found)
    if (d.line == e.line && (e.column == 0 || d.column == e.column) && d.error == e.error &&
        d.message.find(e.words) != std::string::npos && d.hint.find(e.hint) != std::string::npos)
      return true;
  return false;
}

// Used in failure messages, where it shows what was reported instead of the expected fault; f
// stands in the place of the file name.
std::string listing(const std::vector<Diagnostic>& found) {
  std::string out;
  for (const Diagnostic& d : found) out += kivdialog::formatDiagnostic("f", d) + "\n";
  return out;
}

TEST(KivdialogCheck, ReportsEachKindOfFaultOnItsLine) {
  writeFile("faults.txt", kFaults);
  const kivdialog::CheckResult result = checkDialog("faults.txt", "maria");
  ASSERT_TRUE(result.readable);
  const Expected expected[] = {
      {3, 44, false, "help label 'h9' has no help record", "add a record: h9 word:"},
      {4, 6, false, "translation of 'ci1' has 3 parts, the phrase has 2", "separate the parts with '|'"},
      {5, 6, false, "phonetic of 'ci1' has 1 part, the phrase has 2"},
      {6, 1, false, "phrase 'u1' has no translation nor phonetic spelling", "add after it: ut1 "},
      {6, 24, false, "audio label 'a7' has no audio record"},
      {3, 22, true, "response 'maria-u3' names no phrase", "add a phrase record u3"},  // u3 is malformed
      {7, 9, true, "response 'maria-c9' names no phrase"},
      {8, 17, true, "phrase record 'u3' lacks its audio label", "KEY text:responses:action:audio"},
      {9, 1, false, "phrase 'c2' has no phonetic spelling", "add after it: cp2 "},
      {10, 1, false, "'maria-c3' cannot be reached from any initiator"},
      {11, 1, true, "'zz' is no record keyword"},
      {12, 3, true, "a comment must begin with '#' in the first column"},
      {13, 1, true, "'ct2' is read as a translation record of 'c2'"},
      {14, 1, true, "applies to 'c8', which no phrase record above it loads"},
      {15, 21, false, "goal of 'u1' has no primary bitmap"},
      {17, 1, true, "label 'maria-c12345678901234567890123456' has 33 characters, more than 31"},
      {18, 4, true, "the text has 33 parts, more than 32"},
      {19, 9, true, "11 responses, more than 10"},
      {22, 20, true, "phrase record 'u4' lacks its action: the audio label 'a1' stands where the action",
       "KEY text:responses:action:audio"},
      {23, 8, true, "the text holds the number '30' in digits", "write numbers as words"},
      {24, 5, true,
       "the file is UTF-8, not ISO 8859-1: '\xED' is written as 2 bytes, which the library shows "
       "as '\xC3\xAD'",
       "iconv -f UTF-8 -t ISO-8859-1 faults.txt > faults.txt.latin1"},
      {25, 4, true, "the byte 0x93 is a control character in ISO 8859-1", "iconv -f WINDOWS-1252"},
  };
  for (const Expected& e : expected)
    EXPECT_TRUE(contains(result.diagnostics, e)) << e.words << "\n" << listing(result.diagnostics);
  // Guards against surplus errors, which contains() cannot see. The table names fourteen errors
  // and the total is fifteen, so a change to either number has to be weighed against the printed
  // listing.
  EXPECT_EQ(result.errorCount(), 15) << listing(result.diagnostics);
  // Every report is on the line of its record, in line order.
  for (std::size_t i = 1; i < result.diagnostics.size(); ++i)
    EXPECT_LE(result.diagnostics[i - 1].line, result.diagnostics[i].line);
  // Pins the full layout once: place, severity and message, then the hint on an indented line. The
  // first report is the one at column 22, ahead of the warning at column 44 of the same line.
  EXPECT_EQ(kivdialog::formatDiagnostic("faults.txt", result.diagnostics.front()),
            "faults.txt:3:22: error: response 'maria-u3' names no phrase of the dialog\n"
            "  hint: add a phrase record u3, or correct the key");
}

TEST(KivdialogCheck, NumbersTheRecordsOfAScrambledFileAndReportsOneThatBreaksOff) {
  // The added tail promises a record of 0x20, or 32, bytes and holds two. The explicit size of 6
  // is needed because the tail contains zero bytes, at which a plain C string would end.
  writeFile("faults.dlg", kiv::test::scrambled(kFaults) + std::string("\x20\x00\x00\x00xx", 6));
  const kivdialog::CheckResult result = checkDialog("faults.dlg", "maria");
  ASSERT_TRUE(result.readable);
  EXPECT_TRUE(result.scrambled);
  // Each text line became one frame, so the line numbers of the plain file still hold: zz stays on
  // 11, and the cut record after the 25 whole ones is 26.
  EXPECT_TRUE(contains(result.diagnostics, {11, 1, true, "'zz' is no record keyword"}))
      << listing(result.diagnostics);
  EXPECT_TRUE(contains(result.diagnostics, {24, 5, true, "the file is UTF-8"}))
      << listing(result.diagnostics);
  EXPECT_TRUE(contains(result.diagnostics, {26, 1, true, "breaks off inside a record"}))
      << listing(result.diagnostics);
}

TEST(KivdialogCheck, ReportsLimitsOfTheFileAsAWhole) {
  std::string goals = "character maria\nci1 Hola:u1:none:a1\nu1 Si:end:none:a1\na1 x.wav\n";
  for (int i = 0; i < 101; ++i) goals += "ug1 Goal:a.bmp:b.bmp\n";
  writeFile("goals.txt", goals);
  EXPECT_TRUE(contains(checkDialog("goals.txt", "maria").diagnostics,
                       {105, 1, true, "more than 100 goals in one file"}));

  // The key c1, unlike ci1, makes no initiator. No single record is at fault, so the report points
  // at the character line.
  writeFile("quiet.txt", "1.00.00.00\ncharacter maria\nc1 Hola:end:none:a1\na1 x.wav\n");
  EXPECT_TRUE(contains(checkDialog("quiet.txt", "maria").diagnostics, {2, 1, true, "no initiator"}));

  writeFile("bad.txt", "# not a dialog\n");
  const kivdialog::CheckResult unreadable = checkDialog("bad.txt", "maria");
  EXPECT_FALSE(unreadable.readable);
  EXPECT_EQ(unreadable.errorCount(), 1);
  // Searching backwards from position 0 can match only at the start, so this tests the beginning
  // of the report and leaves the rest of its wording open.
  EXPECT_EQ(
      kivdialog::formatDiagnostic("bad.txt", unreadable.diagnostics[0]).rfind("bad.txt:1:1: error: ", 0), 0U);
  EXPECT_EQ(checkDialog("quiet.txt", "../maria").errorCount(), 1);
}

TEST(KivdialogCheck, ReportsTextsThatTheRecognitionGrammarsCannotTake) {
  writeFile("words.txt",
            "character maria\n"                                           // 1
            "ci1 Hola (amiga):u1 u2 u3 u4 u5 u6:none:a1\n"                // 2 word list: a group
            "u1 Son|30 euros:end:none:a1\n"                               // 3 a number in digits
            "u2 S\xED, [claro]:end:none:a1\n"                             // 4 optional word
            "u3 Mitad y/o todo // nada:end:none:a1\n"                     // 5 a comment opener
            "u4 \xBFY t\xFA, [name]? Voy a la estaci\xF3n:end:none:a1\n"  // 6 clean
            "u5 Uno (dos:end:none:a1\n"                                   // 7 left open
            "c1 (Buenos d\xED"
            "as):end:none:a1\n"                           // 8 open in its first word
            "u6 <tres>:c1:none:a1\n"                      // 9 a rule reference
            "u7 guidance say 2 (two) words:c1:none:a1\n"  // 10 no text: nothing to check
            "a1 x.wav\n");
  const kivdialog::CheckResult result = checkDialog("words.txt", "maria");
  const Expected expected[] = {
      {2, 10, true,
       "holds '(', which recognition grammars read as an operator, so its word is never matched"},
      {3, 8, true, "holds the number '30' in digits, so the phrase can never be recognised"},
      {4, 8, true,
       "holds '[', which recognition grammars read as an operator, so the phrase is never matched"},
      {5, 19, true,
       "holds '//', which recognition grammars read as an operator: the character's grammar will not"},
      {7, 8, true,
       "holds '(', which recognition grammars read as an operator: the character's grammar will not"},
      {8, 4, true,
       "holds '(', which recognition grammars read as an operator: the classroom word list will not"},
      {9, 4, true, "holds '<'"},
  };
  for (const Expected& e : expected)
    EXPECT_TRUE(contains(result.diagnostics, e)) << e.words << "\n" << listing(result.diagnostics);
  EXPECT_EQ(result.errorCount(), static_cast<int>(std::size(expected))) << listing(result.diagnostics);
}

// The first line decides whether the file is a dialog at all, and which version it claims.
TEST(KivdialogCheck, NamesTheVersionLineTheLibraryTakes) {
  const struct {
    const char* first;
    const char* words;  // null: no fault
    const char* hint;
  } cases[] = {
      {"1.10.00.00", nullptr, ""},
      {"1.00.00.00", nullptr, ""},
      {"2.00.00.00", "the version '2.00.00.00' is none the library knows", "write 1.10.00.00"},
      {"1.10.00.0x", "the version '1.10.00.0x' is none the library knows", "write 1.10.00.00"},
      {"1.9.00.00", "the version line '1.9.00.00' has 9 characters", "write 1.10.00.00"},
      {"1.10.00.00 ",
       "has 11 characters; the library takes only a first line of exactly 10 as the version "
       "(this one ends in a space)",
       "write 1.10.00.00"},
      {"bitmap a.b", "the first line 'bitmap a.b' has 10 characters, so it is read as the version line",
       "begin the file with the line 1.10.00.00"},
      {"# maria", "the file begins with a comment", "begin the file with the line 1.10.00.00"},
      {"\xEF\xBB\xBF"
       "1.10.00.00",
       "the file is UTF-8 with a byte order mark", "iconv -f UTF-8 -t ISO-8859-1//TRANSLIT"},
  };
  for (const auto& c : cases) {
    // The rest of the dialog is the same for each case and free of errors, as the two known
    // versions show with a count of 0, so an error here comes from the first line.
    writeFile("first.txt", std::string(c.first) + "\ncharacter maria\nci1 Hola:end:none:a1\na1 x.wav\n");
    const kivdialog::CheckResult result = checkDialog("first.txt", "maria");
    if (c.words == nullptr) {
      EXPECT_EQ(result.errorCount(), 0) << c.first << "\n" << listing(result.diagnostics);
      continue;
    }
    EXPECT_TRUE(contains(result.diagnostics, {1, 1, true, c.words, c.hint})) << c.first << "\n"
                                                                             << listing(result.diagnostics);
  }
}

// Clips are looked for where the host plays them from, pictures anywhere in the game folder.
TEST(KivdialogCheck, ReportsClipsAndBitmapsMissingFromTheGameFolder) {
  // The dialog lies in Vorlant/data/dialogs below the folder game, and that position is what makes
  // game the game folder. Sounds and pictures are then looked for relative to it.
  writeFile("game/Vorlant/data/dialogs/maria.txt",
            "1.10.00.00\n"                                     // 1
            "character maria\n"                                // 2
            "bitmap maria.bmp\n"                               // 3 in pictures/
            "ci1 Hola:u1:none:a1\n"                            // 4
            "u1 Adios:end:none:a2\n"                           // 5
            "ug1 Say goodbye:pictures/bye.bmp:bye_done.bmp\n"  // 6 the second one missing
            "a1 hola.wav\n"                                    // 7 in the sounds folder
            "a2 adios.wav\n");                                 // 8 missing
  // A few bytes are enough as contents, since the test is about files being present. The dialog
  // names maria.bmp without its folder and bye.bmp with it, and both must be found.
  writeFile("game/Vorlant/data/sounds/hola.wav", "RIFF");
  writeFile("game/pictures/maria.bmp", "BM");
  writeFile("game/pictures/bye.bmp", "BM");
  kivdialog::CheckResult result = checkDialog("game/Vorlant/data/dialogs/maria.txt", "maria");
  std::vector<Diagnostic> files;
  // Phrases here also lack translations and phonetic spellings, which brings warnings of their
  // own, so the reports about game files are picked out by their wording before they are counted.
  for (const Diagnostic& d : result.diagnostics)
    if (d.message.find("game folder") != std::string::npos) files.push_back(d);
  ASSERT_EQ(files.size(), 2U) << listing(result.diagnostics);
  EXPECT_TRUE(contains(files, {6, 34, false, "the bitmap 'bye_done.bmp' is not in the game folder"}))
      << listing(files);
  EXPECT_TRUE(contains(files, {8, 4, false, "the sound file 'adios.wav' is not in the game folder",
                               "put it in Vorlant/data/sounds"}))
      << listing(files);

  // Without a sounds folder that is said once; outside a game nothing is looked for.
  std::filesystem::remove_all("game/Vorlant/data/sounds");
  result = checkDialog("game/Vorlant/data/dialogs/maria.txt", "maria");
  EXPECT_TRUE(contains(result.diagnostics, {7, 4, false, "the game folder has no Vorlant/data/sounds"}))
      << listing(result.diagnostics);
  EXPECT_FALSE(contains(result.diagnostics, {8, 0, false, "adios.wav"})) << listing(result.diagnostics);
  // The same text now lies outside the Vorlant folders. Copying without an overwrite option throws
  // if maria.txt already exists, so the test needs a working folder in which no other test has
  // left that file.
  std::filesystem::copy_file("game/Vorlant/data/dialogs/maria.txt", "maria.txt");
  for (const Diagnostic& d : checkDialog("maria.txt", "maria").diagnostics)
    EXPECT_EQ(d.message.find("game folder"), std::string::npos) << d.message;
}

TEST(KivdialogEncoding, AnUnscrambledFileScramblesBackByteForByte) {
  // The input covers two awkward lines: the blank one becomes a frame of length 0, and the last
  // one is framed like the others although it lacks a newline.
  const std::string scrambled = kiv::test::scrambled(std::string("1.10.00.00\n") + "character maria\n" +
                                                     "ci1 Hola:end:none:a1\n\nlast line without end");
  writeFile("in.dlg", scrambled);
  std::string message;
  ASSERT_TRUE(kivdialog::unscrambleDialog("in.dlg", "plain.txt", &message)) << message;
  // Frames hold no line ends, so a newline is written after each record, the last included.
  // Scrambling drops them again, which is why the bytes can match below.
  EXPECT_EQ(readFile("plain.txt"),
            "1.10.00.00\ncharacter maria\nci1 Hola:end:none:a1\n\nlast line without end\n");
  ASSERT_TRUE(kivdialog::scrambleDialog("plain.txt", "again.dlg", &message)) << message;
  EXPECT_EQ(readFile("again.dlg"), scrambled);
}

TEST(KivdialogEncoding, RefusesWhatOneEncodingCannotCarry) {
  // The first frame to be refused is put together byte by byte, because scrambled() splits its
  // text at newlines and could not place one inside a record. Its length is 3, for a, the newline
  // and b.
  std::string message;
  // A frame with a line end of its own would come back as two records.
  writeFile("two.dlg", kiv::test::scrambled("1.10.00.00\n") + kiv::test::scrambled("x").substr(0, 0) +
                           std::string("\x03\x00\x00\x00", 4) + std::string(1, 'a' ^ 0x6B) +
                           std::string(1, '\n' ^ 0x6B) + std::string(1, 'b' ^ 0x6B));
  EXPECT_FALSE(kivdialog::unscrambleDialog("two.dlg", "two.txt", &message));
  EXPECT_NE(message.find("line end"), std::string::npos);
  // A refused conversion must leave no output behind that could pass for a finished dialog.
  EXPECT_FALSE(kiv::test::exists("two.txt"));
  // Each direction also refuses input that is already in the form it would produce: plain text
  // cannot be unscrambled, nor a scrambled file scrambled again.
  writeFile("plain.txt", "character maria\n");
  EXPECT_FALSE(kivdialog::unscrambleDialog("plain.txt", "x.txt", &message));
  writeFile("s.dlg", kiv::test::scrambled("1.10.00.00\n"));
  EXPECT_FALSE(kivdialog::scrambleDialog("s.dlg", "x.dlg", &message));
  // A text file that begins with its character record gets the version record in front.
  ASSERT_TRUE(kivdialog::scrambleDialog("plain.txt", "p.dlg", &message));
  EXPECT_EQ(readFile("p.dlg"), kiv::test::scrambled("0.00.00.00\ncharacter maria\n"));
}

TEST(KivdialogGrammar, IsTheGrammarTheLibraryWritesAsEightBitText) {
  writeFile(
      "maria.txt",
      "character maria\nci1 Hola:u1 u2:none:a1\nu1 \xA1S\xED!:end:none:a1\nu2 No, gracias:end:none:a1\n");
  std::string text;
  std::string message;
  ASSERT_TRUE(kivdialog::dialogGrammarText("maria.txt", "maria", &text, &message)) << message;
  // Punctuation is dropped and the accented letter stays a single byte: the exclamation marks
  // around the first answer and the comma in the second are gone. The rules are numbered in the
  // order of the answers, and the character's own phrase ci1 has no rule.
  EXPECT_EQ(text,
            "#BNF+EM V1.0;\n\n!grammar \"maria\";\n!language \"American English\";\n\n"
            "!start <phrase 1> <phrase 2>;\n\n"
            "<phrase 1>: !label(\"maria\", \"maria-u1\") S\xED;\n"
            "<phrase 2>: !label(\"maria\", \"maria-u2\") No gracias;\n");
  EXPECT_FALSE(kiv::test::exists("Vorlant"));  // written in a folder of its own, removed again
  // Without an answer for the player there is no phrase to put in a grammar, so the call fails
  // instead of giving an empty one.
  writeFile("none.txt", "character maria\nci1 Hola:end:none:a1\n");
  EXPECT_FALSE(kivdialog::dialogGrammarText("none.txt", "maria", &text, &message));
}

TEST(KivdialogAudio, ListsEachClipWithTheTextThatNamesIt) {
  // The label A3 differs in case from its record a3. In ci1 the clip a1 belongs to the whole
  // phrase, and the field after it names clips for the parts, none for the first and a2 for the
  // second.
  writeFile("maria.txt",
            "character maria\nci1 Hola|amigo:u1:none:a1:NONE a2\nu1 Si:end:none:A3\ns1 vale:a4\n"
            "a1 hola.wav\na2 amigo.wav\na3 si.wav\na4 vale.wav\na5 unused.wav\n");
  std::vector<kivdialog::AudioClip> clips;
  ASSERT_TRUE(kivdialog::listDialogAudio("maria.txt", "maria", &clips));
  // The clips come in the order of their audio records. The count is asserted first because the
  // lines below index into the list.
  ASSERT_EQ(clips.size(), 5U);
  // A whole-phrase clip gets the full text with its part separator turned into a space, while the
  // clip of a part gets that part's words.
  EXPECT_EQ(clips[0].text, "Hola amigo");
  EXPECT_EQ(clips[1].text, "amigo");
  EXPECT_EQ(clips[2].text, "Si");  // phrases name labels in lower case
  EXPECT_EQ(clips[3].text, "vale");
  // A clip that no phrase names is still listed, so unused files show up too.
  EXPECT_EQ(clips[4].file, "unused.wav");
  EXPECT_EQ(clips[4].text, "");
}

}  // namespace
