#include <gtest/gtest.h>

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
    "h1 hola:interjection:hello\n";                       // 21

struct Expected {
  int line;
  bool error;
  const char* words;  // part of the message
};

bool contains(const std::vector<Diagnostic>& found, const Expected& e) {
  for (const Diagnostic& d : found)
    if (d.line == e.line && d.error == e.error && d.message.find(e.words) != std::string::npos) return true;
  return false;
}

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
      {3, false, "help label 'h9' has no help record"},
      {4, false, "translation of 'ci1' has 3 parts, the phrase has 2"},
      {5, false, "phonetic of 'ci1' has 1 part, the phrase has 2"},
      {6, false, "audio label 'a7' has no audio record"},
      {3, true, "response 'maria-u3' names no phrase"},  // u3 is malformed
      {7, true, "response 'maria-c9' names no phrase"},
      {8, true, "phrase record 'u3' lacks its audio label"},
      {10, false, "'maria-c3' cannot be reached from any initiator"},
      {11, true, "'zz' is no record keyword"},
      {12, true, "a comment must begin with '#' in the first column"},
      {13, true, "'ct2' is read as a translation record of 'c2'"},
      {14, true, "applies to 'c8', which no phrase record above it loads"},
      {15, false, "goal of 'u1' has no primary bitmap"},
      {17, true, "label 'maria-c12345678901234567890123456' has 33 characters, more than 31"},
      {18, true, "the text has 33 parts, more than 32"},
      {19, true, "11 responses, more than 10"},
  };
  for (const Expected& e : expected)
    EXPECT_TRUE(contains(result.diagnostics, e)) << e.words << "\n" << listing(result.diagnostics);
  EXPECT_EQ(result.errorCount(), 10) << listing(result.diagnostics);
  // Every report is on the line of its record, in line order.
  for (std::size_t i = 1; i < result.diagnostics.size(); ++i)
    EXPECT_LE(result.diagnostics[i - 1].line, result.diagnostics[i].line);
}

TEST(KivdialogCheck, NumbersTheRecordsOfAScrambledFileAndReportsOneThatBreaksOff) {
  writeFile("faults.dlg", kiv::test::scrambled(kFaults) + std::string("\x20\x00\x00\x00xx", 6));
  const kivdialog::CheckResult result = checkDialog("faults.dlg", "maria");
  ASSERT_TRUE(result.readable);
  EXPECT_TRUE(result.scrambled);
  EXPECT_TRUE(contains(result.diagnostics, {11, true, "'zz' is no record keyword"}))
      << listing(result.diagnostics);
  EXPECT_TRUE(contains(result.diagnostics, {22, true, "breaks off inside a record"}))
      << listing(result.diagnostics);
}

TEST(KivdialogCheck, ReportsLimitsOfTheFileAsAWhole) {
  std::string goals = "character maria\nci1 Hola:u1:none:a1\nu1 Si:end:none:a1\na1 x.wav\n";
  for (int i = 0; i < 101; ++i) goals += "ug1 Goal:a.bmp:b.bmp\n";
  writeFile("goals.txt", goals);
  EXPECT_TRUE(contains(checkDialog("goals.txt", "maria").diagnostics,
                       {105, true, "more than 100 goals in one file"}));

  writeFile("quiet.txt", "1.00.00.00\ncharacter maria\nc1 Hola:end:none:a1\na1 x.wav\n");
  EXPECT_TRUE(contains(checkDialog("quiet.txt", "maria").diagnostics, {0, true, "no initiator"}));

  writeFile("bad.txt", "# not a dialog\n");
  const kivdialog::CheckResult unreadable = checkDialog("bad.txt", "maria");
  EXPECT_FALSE(unreadable.readable);
  EXPECT_EQ(unreadable.errorCount(), 1);
  EXPECT_EQ(kivdialog::formatDiagnostic("bad.txt", unreadable.diagnostics[0]).rfind("bad.txt: error: ", 0),
            0U);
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
            "as):end:none:a1\n"       // 8 open in its first word
            "u6 <tres>:c1:none:a1\n"  // 9 a rule reference
            "a1 x.wav\n");
  const kivdialog::CheckResult result = checkDialog("words.txt", "maria");
  const Expected expected[] = {
      {2, true, "holds '(', which recognition grammars read as an operator, so its word is never matched"},
      {3, false, "the word '30' has no letter to pronounce, so the phrase can never be recognised"},
      {4, true, "holds '[', which recognition grammars read as an operator, so the phrase is never matched"},
      {5, true,
       "holds '//', which recognition grammars read as an operator: the character's grammar will not"},
      {7, true,
       "holds '(', which recognition grammars read as an operator: the character's grammar will not"},
      {8, true,
       "holds '(', which recognition grammars read as an operator: the classroom word list will not"},
      {9, true, "holds '<'"},
  };
  for (const Expected& e : expected)
    EXPECT_TRUE(contains(result.diagnostics, e)) << e.words << "\n" << listing(result.diagnostics);
  EXPECT_EQ(result.diagnostics.size(), std::size(expected)) << listing(result.diagnostics);
}

TEST(KivdialogEncoding, AnUnscrambledFileScramblesBackByteForByte) {
  const std::string scrambled = kiv::test::scrambled(std::string("1.10.00.00\n") + "character maria\n" +
                                                     "ci1 Hola:end:none:a1\n\nlast line without end");
  writeFile("in.dlg", scrambled);
  std::string message;
  ASSERT_TRUE(kivdialog::unscrambleDialog("in.dlg", "plain.txt", &message)) << message;
  EXPECT_EQ(readFile("plain.txt"),
            "1.10.00.00\ncharacter maria\nci1 Hola:end:none:a1\n\nlast line without end\n");
  ASSERT_TRUE(kivdialog::scrambleDialog("plain.txt", "again.dlg", &message)) << message;
  EXPECT_EQ(readFile("again.dlg"), scrambled);
}

TEST(KivdialogEncoding, RefusesWhatOneEncodingCannotCarry) {
  std::string message;
  // A frame with a line end of its own would come back as two records.
  writeFile("two.dlg", kiv::test::scrambled("1.10.00.00\n") + kiv::test::scrambled("x").substr(0, 0) +
                           std::string("\x03\x00\x00\x00", 4) + std::string(1, 'a' ^ 0x6B) +
                           std::string(1, '\n' ^ 0x6B) + std::string(1, 'b' ^ 0x6B));
  EXPECT_FALSE(kivdialog::unscrambleDialog("two.dlg", "two.txt", &message));
  EXPECT_NE(message.find("line end"), std::string::npos);
  EXPECT_FALSE(kiv::test::exists("two.txt"));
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
  EXPECT_EQ(text,
            "#BNF+EM V1.0;\n\n!grammar \"maria\";\n!language \"American English\";\n\n"
            "!start <phrase 1> <phrase 2>;\n\n"
            "<phrase 1>: !label(\"maria\", \"maria-u1\") S\xED;\n"
            "<phrase 2>: !label(\"maria\", \"maria-u2\") No gracias;\n");
  EXPECT_FALSE(kiv::test::exists("Vorlant"));  // written in a folder of its own, removed again
  writeFile("none.txt", "character maria\nci1 Hola:end:none:a1\n");
  EXPECT_FALSE(kivdialog::dialogGrammarText("none.txt", "maria", &text, &message));
}

TEST(KivdialogAudio, ListsEachClipWithTheTextThatNamesIt) {
  writeFile("maria.txt",
            "character maria\nci1 Hola|amigo:u1:none:a1:NONE a2\nu1 Si:end:none:A3\ns1 vale:a4\n"
            "a1 hola.wav\na2 amigo.wav\na3 si.wav\na4 vale.wav\na5 unused.wav\n");
  std::vector<kivdialog::AudioClip> clips;
  ASSERT_TRUE(kivdialog::listDialogAudio("maria.txt", "maria", &clips));
  ASSERT_EQ(clips.size(), 5U);
  EXPECT_EQ(clips[0].text, "Hola amigo");
  EXPECT_EQ(clips[1].text, "amigo");
  EXPECT_EQ(clips[2].text, "Si");  // phrases name labels in lower case
  EXPECT_EQ(clips[3].text, "vale");
  EXPECT_EQ(clips[4].file, "unused.wav");
  EXPECT_EQ(clips[4].text, "");
}

}  // namespace
