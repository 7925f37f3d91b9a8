/*
 * Checks that the record classes KivAudio and KivHelp keep their own copies of the texts given to
 * them, and what happens to null, overlong or oddly ended input. Each test sets fields on a local
 * record and reads them back through the getters. Fixed-size fields cut what does not fit, while
 * the help text and the synonym labels are reached through pointers that a copy must not share
 * with its source.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kivApi/records.h"

namespace {

// A single line feed is removed, and only from the end: two of them leave one, and a text that is
// nothing but a line feed becomes empty.
TEST(AudioRecord, FileNameLosesOneTrailingLineFeed) {
  const struct {
    const char* name;
    const char* stored;
  } cases[] = {
      {"hola.wav\n", "hola.wav"},
      {"hola.wav\n\n", "hola.wav\n"},
      {"hola.wav", "hola.wav"},
      {"\n", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    KivAudio audio;
    audio.set(c.name);
    // Streaming the input names the table row when the comparison fails.
    EXPECT_STREQ(audio.get(), c.stored) << c.name;
  }
}

TEST(AudioRecord, NullKeepsAndLongTextsAreCut) {
  KivAudio audio;
  audio.setLabel("A12");
  audio.set("clip.wav");
  // Null means "no change" here, not "clear": both fields must still hold their earlier values.
  audio.setLabel(nullptr);
  audio.set(nullptr);
  EXPECT_STREQ(audio.getLabel(), "A12");  // copied unchanged, not lowered
  EXPECT_STREQ(audio.get(), "clip.wav");

  std::string longName(300, 'n');
  // The line feed is character 301, far beyond the 255 that are kept, so removing it must not cost
  // one of the kept characters.
  audio.set((longName + "\n").c_str());
  EXPECT_EQ(std::string(audio.get()), std::string(255, 'n'));
  audio.setLabel(longName.c_str());
  EXPECT_EQ(std::string(audio.getLabel()), std::string(31, 'n'));
}

TEST(AudioRecord, AssignmentCopiesEveryField) {
  KivAudio source;
  source.setLabel("a1");
  source.set("one.wav");
  source.setIndex(7);
  KivAudio copy;
  copy = source;
  // Changing the source after the assignment exposes a copy that merely points at the source's
  // file name; it would read "two.wav".
  source.set("two.wav");
  EXPECT_STREQ(copy.getLabel(), "a1");
  EXPECT_STREQ(copy.get(), "one.wav");
  EXPECT_EQ(copy.getIndex(), 7);
}

TEST(HelpRecord, StartsEmpty) {
  KivHelp help;
  EXPECT_STREQ(help.getLabel(), "");
  EXPECT_STREQ(help.getText(), "");
  EXPECT_STREQ(help.getPartOfSpeech(), "");
  EXPECT_STREQ(help.getTranslation(), "");
  // The help text is null until it is set, unlike the other texts, which start as empty strings.
  // Callers have to test it before use.
  EXPECT_EQ(help.getHelpText(), nullptr);
  EXPECT_EQ(help.getSynonymCount(), 0);
  EXPECT_EQ(help.getSynonymLabel(0), nullptr);
  // Without any attempt, slot 0 answers 10000 rather than 0, so a caller cannot take it for a
  // recorded score.
  EXPECT_EQ(help.getScore(0), 10000);
  EXPECT_EQ(help.getAttempts(), 0);
}

TEST(HelpRecord, TextsAreCopiedAndCutToTheirBuffers) {
  KivHelp help;
  help.setText("perro\n");
  EXPECT_STREQ(help.getText(), "perro");
  help.setText(nullptr);
  EXPECT_STREQ(help.getText(), "perro");
  help.setPartOfSpeech("noun");
  help.setTranslation("dog");
  help.setAudioLabel("a3");
  help.setHelpText("a pet");
  help.setHelpText(nullptr);
  EXPECT_STREQ(help.getPartOfSpeech(), "noun");
  EXPECT_STREQ(help.getTranslation(), "dog");
  EXPECT_STREQ(help.getAudioLabel(), "a3");
  EXPECT_STREQ(help.getHelpText(), "a pet");

  // One text longer than each of the fixed fields is given to all six setters, so the differing
  // lengths read back are the limits of the fields themselves.
  std::string huge(1000, 'q');
  help.setText(huge.c_str());
  help.setPartOfSpeech(huge.c_str());
  help.setTranslation(huge.c_str());
  help.setLabel(huge.c_str());
  help.setAudioLabel(huge.c_str());
  help.setHelpText(huge.c_str());
  EXPECT_EQ(std::string(help.getText()).size(), 255u);
  EXPECT_EQ(std::string(help.getPartOfSpeech()).size(), 127u);
  EXPECT_EQ(std::string(help.getTranslation()).size(), 127u);
  EXPECT_EQ(std::string(help.getLabel()).size(), 31u);
  EXPECT_EQ(std::string(help.getAudioLabel()).size(), 31u);
  EXPECT_EQ(std::string(help.getHelpText()), huge);  // allocated, not cut
}

// A label is a lower-case s followed by at least one digit. "S1 s" therefore yields nothing, and
// "s4s5" yields two labels because the next s ends the first one without a space.
TEST(HelpRecord, SynonymLabelsAreEachSWithItsDigits) {
  const struct {
    const char* text;
    std::vector<std::string> labels;
  } cases[] = {
      {"s1 s22", {"s1", "s22"}},
      {"NONE s3", {"s3"}},  // NONE is no synonym
      {"S1 s", {}},
      {"s4s5", {"s4", "s5"}},
      {"", {}},
  };
  for (const auto& c : cases) {
    KivHelp help;
    help.setSynonymLabels(c.text);
    std::vector<std::string> labels;
    for (int i = 0; i < help.getSynonymCount(); ++i) labels.emplace_back(help.getSynonymLabel(i));
    EXPECT_EQ(labels, c.labels) << c.text;
    // The index just past the last label and a negative index both give null, also when the list
    // is empty.
    EXPECT_EQ(help.getSynonymLabel(help.getSynonymCount()), nullptr);
    EXPECT_EQ(help.getSynonymLabel(-1), nullptr);
  }
}

TEST(HelpRecord, SynonymListsStopAtThirtyTwoAndNullKeepsThem) {
  std::string many;
  // Builds "s0 s1 ... s39 ", eight labels more than the list takes. The first 32 are kept, so
  // index 31 holds "s31".
  for (int i = 0; i < 40; ++i) many += "s" + std::to_string(i) + " ";
  KivHelp help;
  help.setSynonymLabels(many.c_str());
  EXPECT_EQ(help.getSynonymCount(), KivHelp::maxSynonyms);
  EXPECT_STREQ(help.getSynonymLabel(31), "s31");
  help.setSynonymLabels(nullptr);
  EXPECT_EQ(help.getSynonymCount(), KivHelp::maxSynonyms);
  // Setting labels replaces the list instead of adding to it. Index 1 held "s1" before and must
  // now give null, not the stale label.
  help.setSynonymLabels("s7");
  EXPECT_EQ(help.getSynonymCount(), 1);
  EXPECT_EQ(help.getSynonymLabel(1), nullptr);
}

TEST(HelpRecord, ScoresAreRecordedAsForPhrases) {
  KivHelp help;
  help.setScore(30);
  help.setScore(70);
  // Scores stay in the order they were set, slot 0 being the first attempt.
  EXPECT_EQ(help.getScore(0), 30);
  EXPECT_EQ(help.getScore(1), 70);
  EXPECT_EQ(help.getScore(2), 100);
  EXPECT_EQ(help.getAttempts(), 2);
}

TEST(HelpRecord, CopiesAreDeepAndIndependentOfTheOriginal) {
  auto source = std::make_unique<KivHelp>();
  source->setLabel("h1");
  source->setText("gato");
  source->setHelpText("a cat");
  source->setSynonymLabels("s1 s2");
  source->setScore(55);
  KivHelp constructed(*source);
  KivHelp assigned;
  // The target starts with three labels and the source has two, so the count of 2 below shows that
  // assignment discards the old list first.
  assigned.setSynonymLabels("s9 s8 s7");
  assigned = *source;
  // Equal texts at different addresses: each copy has storage of its own for the help text and the
  // labels.
  EXPECT_NE(assigned.getHelpText(), source->getHelpText());
  EXPECT_NE(assigned.getSynonymLabel(0), source->getSynonymLabel(0));
  // Destroying the source before the copies are read makes a pointer shared with it show up, most
  // clearly under a memory checker.
  source.reset();
  for (const KivHelp* copy : {&constructed, &assigned}) {
    EXPECT_STREQ(copy->getLabel(), "h1");
    EXPECT_STREQ(copy->getText(), "gato");
    EXPECT_STREQ(copy->getHelpText(), "a cat");
    EXPECT_EQ(copy->getSynonymCount(), 2);
    EXPECT_STREQ(copy->getSynonymLabel(1), "s2");
    EXPECT_EQ(copy->getScore(0), 55);
  }
}

}  // namespace
