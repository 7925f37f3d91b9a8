/*
 * Checks how a phrase turns label text into stored fields: speaker and type from a code, lowered
 * and cut labels, audio and help lists, and response codes joined to a prefix. Two helpers copy
 * the phrase's lists into vectors, so that a case can compare a whole list, its order and its
 * length in one step. The tests also pin one rule for null: a null argument leaves what the phrase
 * already holds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/phrase_type.h"
#include "kivApi/phrase.h"

namespace {

std::vector<std::string> responsesOf(const KivPhrase& phrase) {
  std::vector<std::string> responses;
  for (int i = 0; i < phrase.getResponseCount(); ++i) responses.emplace_back(phrase.getResponse(i));
  return responses;
}

// Kind 'a' reads the audio list and any other kind the help list. The loop runs to the shared part
// count, so a list may have no entry at an index; such a null is written as "<null>", because a
// std::string cannot be built from a null pointer.
std::vector<std::string> labelsOf(const KivPhrase& phrase, char kind) {
  std::vector<std::string> labels;
  for (int i = 0; i < phrase.getPartCount(); ++i) {
    const char* label = kind == 'a' ? phrase.getAudioPart(i) : phrase.getHelpLabel(i);
    labels.emplace_back(label ? label : "<null>");
  }
  return labels;
}

TEST(PhraseTypeOfLabel, ReadsTheSecondCharacter) {
  const struct {
    const char* code;
    KivPhraseType type;
  } cases[] = {
      {"ci1", KivPhraseType::Initiator}, {"ue3", KivPhraseType::ErrorResponse},
      {"c12", KivPhraseType::Normal},    {"u", KivPhraseType::Normal},
      {"", KivPhraseType::Normal},       {nullptr, KivPhraseType::Normal},
      {"cI1", KivPhraseType::Normal},
  };
  for (const auto& c : cases) EXPECT_EQ(phraseTypeOfLabel(c.code), c.type) << (c.code ? c.code : "null");
}

TEST(PhraseSpeakerType, FirstLetterIsTheSpeakerSecondTheType) {
  const struct {
    const char* code;
    KivPhrase::KivSpeaker speaker;
    KivPhraseType type;
  } cases[] = {
      {"ci1", KivPhrase::KivSpeaker::Character, KivPhraseType::Initiator},
      {"u4", KivPhrase::KivSpeaker::Player, KivPhraseType::Normal},
      {"se2", KivPhrase::KivSpeaker::Synonym, KivPhraseType::ErrorResponse},
      // Any other first letter keeps the speaker set before (Player here).
      {"xi", KivPhrase::KivSpeaker::Player, KivPhraseType::Initiator},
      {"", KivPhrase::KivSpeaker::Player, KivPhraseType::Normal},
  };
  for (const auto& c : cases) {
    KivPhrase phrase;
    // Both fields get a value first, so that a kept value can be told from a written one: "xi"
    // must leave Player but turn ErrorResponse into Initiator, and "" must turn the type into
    // Normal.
    phrase.setSpeaker(KivPhrase::KivSpeaker::Player);
    phrase.setType(KivPhraseType::ErrorResponse);
    std::string code = c.code;
    phrase.setSpeakerType(code.data());
    EXPECT_EQ(phrase.getSpeaker(), c.speaker) << c.code;
    EXPECT_EQ(phrase.getType(), c.type) << c.code;
  }
  KivPhrase phrase;
  phrase.setType(KivPhraseType::Initiator);
  // Null differs from an empty code here: the type stays Initiator, where "" would make it Normal.
  phrase.setSpeakerType(nullptr);
  EXPECT_EQ(phrase.getType(), KivPhraseType::Initiator);
}

TEST(PhraseLabel, IsLoweredAndCutAtThirtyOneCharacters) {
  KivPhrase phrase;
  std::string label = "Ana-CI1";
  phrase.setLabel(label.data());
  EXPECT_STREQ(phrase.getLabel(), "ana-ci1");
  std::string longLabel(100, 'X');
  phrase.setLabel(longLabel.data());
  EXPECT_EQ(std::string(phrase.getLabel()), std::string(31, 'x'));
  // Null does not clear the label; the 31 characters cut from the long one remain.
  phrase.setLabel(nullptr);
  EXPECT_EQ(std::string(phrase.getLabel()), std::string(31, 'x'));

  std::string audio = "A12";
  phrase.setAudio(audio.data());
  EXPECT_STREQ(phrase.getAudio(), "a12");
  std::string longAudio(40, 'B');
  phrase.setAudio(longAudio.data());
  EXPECT_EQ(std::string(phrase.getAudio()), std::string(31, 'b'));
}

TEST(PhraseAction, IsCutAtSixtyThreeCharacters) {
  KivPhrase phrase;
  // An action that was never set reads as empty text, not as null.
  EXPECT_STREQ(phrase.getAction(), "");
  phrase.setAction("root");
  EXPECT_STREQ(phrase.getAction(), "root");
  std::string longAction(200, 'z');
  phrase.setAction(longAction.c_str());
  EXPECT_EQ(std::string(phrase.getAction()), std::string(63, 'z'));
  phrase.setAction(nullptr);
  EXPECT_EQ(std::string(phrase.getAction()), std::string(63, 'z'));
}

// One input: reading text for labels of the given kind must yield exactly these labels, in this
// order.
struct LabelListCase {
  const char* text;
  char kind;
  std::vector<std::string> labels;
};

// A label is the kind letter followed by at least one digit, and needs no separator before the
// next, so "a1a2a3" gives three. The uppercase word NONE is kept for either kind: the same text
// read as 'h' loses its a labels and keeps only NONE.
TEST(PhraseLabels, ReadsKindLettersWithDigitsAndNone) {
  const LabelListCase cases[] = {
      {"a12 a13 NONE a14", 'a', {"a12", "a13", "NONE", "a14"}},
      {"a12 a13 NONE a14", 'h', {"NONE"}},
      {"h1 NONE h22", 'h', {"h1", "NONE", "h22"}},
      {"A1 a2", 'a', {"a2"}},  // the kind letter must be lowercase
      {"a1a2a3", 'a', {"a1", "a2", "a3"}},
      {"a a1 ax a", 'a', {"a1"}},  // a kind letter without digits is no label
      {"none NONE", 'a', {"NONE"}},
      {"", 'a', {}},
  };
  for (const auto& c : cases) {
    KivPhrase phrase;
    phrase.setLabels(c.text, c.kind);
    EXPECT_EQ(labelsOf(phrase, c.kind), c.labels) << c.text << " kind " << c.kind;
  }
}

TEST(PhraseLabels, OtherKindsAndNullTextChangeNothing) {
  KivPhrase phrase;
  phrase.setLabels("a1 a2", 'a');
  // The kind 'x' names neither list, so these three labels must not replace the two stored before.
  phrase.setLabels("a1 a2 a3", 'x');
  phrase.setLabels(nullptr, 'a');
  EXPECT_EQ(phrase.getPartCount(), 2);
  EXPECT_STREQ(phrase.getAudioPart(1), "a2");
}

TEST(PhraseLabels, ASecondListReplacesTheFirstWhole) {
  KivPhrase phrase;
  phrase.setLabels("a1 a2 a3", 'a');
  phrase.setLabels("a9", 'a');
  // Three text parts make index 1 lie inside the part count, so the null read there shows that the
  // old "a2" is gone, not merely that the index is out of range.
  phrase.set("x|y|z");
  EXPECT_STREQ(phrase.getAudioPart(0), "a9");
  EXPECT_EQ(phrase.getAudioPart(1), nullptr);
}

TEST(PhraseLabels, ListsAndLabelsAreCutAtTheirLimits) {
  std::string many;
  // Forty labels, a0 to a39, go in; the first 32 are kept, so a31 is the last.
  for (int i = 0; i < 40; ++i) many += "a" + std::to_string(i) + " ";
  KivPhrase phrase;
  phrase.setLabels(many.c_str(), 'a');
  ASSERT_EQ(phrase.getPartCount(), KivPhrase::maxParts);
  EXPECT_STREQ(phrase.getAudioPart(31), "a31");

  // The first label has 101 characters and keeps 31: the letter and 30 sevens. The digits cut off
  // must be skipped, so that a5 is still read as the second label.
  std::string longLabel = "a" + std::string(100, '7') + " a5";
  phrase.setLabels(longLabel.c_str(), 'a');
  ASSERT_EQ(phrase.getPartCount(), 2);
  EXPECT_EQ(std::string(phrase.getAudioPart(0)), "a" + std::string(30, '7'));
  EXPECT_STREQ(phrase.getAudioPart(1), "a5");
}

struct ResponseCase {
  const char* codes;
  std::vector<std::string> responses;
};

// The prefix is lowered and joined to each code with a hyphen, so "u2ci10" with "Ana" gives
// "ana-u2" and "ana-ci10". The end marker is found in any case, gets no prefix and keeps its
// spelling. Code letters must be lowercase: "U1 x9" gives nothing.
TEST(PhraseResponses, ReadsCodesWithThePrefixAndTheEndMarker) {
  const ResponseCase cases[] = {
      {"u2ci10", {"ana-u2", "ana-ci10"}},
      {"end", {"end"}},
      {"END", {"END"}},
      {"u1 end", {"ana-u1", "end"}},
      {"u1, u2: End\n", {"ana-u1", "ana-u2", "End"}},
      {"ui3 cx c ui", {"ana-ui3"}},  // a letter without digits is no code
      {"U1 x9", {}},
      {"", {}},
  };
  for (const auto& c : cases) {
    KivPhrase phrase;
    phrase.setResponseLabels(c.codes, "Ana");
    EXPECT_EQ(responsesOf(phrase), c.responses) << c.codes;
  }
}

TEST(PhraseResponses, NullArgumentsChangeNothing) {
  KivPhrase phrase;
  phrase.setResponseLabels("u1", "ana");
  // With either argument null the call does nothing; the list is not emptied first.
  phrase.setResponseLabels("u2 u3", nullptr);
  phrase.setResponseLabels(nullptr, "ana");
  EXPECT_EQ(responsesOf(phrase), std::vector<std::string>{"ana-u1"});
}

TEST(PhraseResponses, ListsBeyondTenAndLongLabelsAreCut) {
  std::string codes;
  for (int i = 0; i < 15; ++i) codes += "u" + std::to_string(i) + " ";
  KivPhrase phrase;
  phrase.setResponseLabels(codes.c_str(), "ana");
  ASSERT_EQ(phrase.getResponseCount(), KivPhrase::maxResponses);
  EXPECT_STREQ(phrase.getResponse(9), "ana-u9");
  EXPECT_EQ(phrase.getResponse(10), nullptr);
  EXPECT_EQ(phrase.getResponse(-1), nullptr);

  // The prefix and hyphen take 4 of the 31 characters, which leaves 27 for the code: the u and 26
  // ones. The remaining digits do not start a second response.
  std::string longCode = "u" + std::string(60, '1');
  phrase.setResponseLabels(longCode.c_str(), "ana");
  ASSERT_EQ(phrase.getResponseCount(), 1);
  EXPECT_EQ(std::string(phrase.getResponse(0)), ("ana-" + longCode).substr(0, 31));
  EXPECT_EQ(phrase.getResponse(1), nullptr);
}

TEST(PhraseResponses, SetResponseAppendsLoweredUntilFullAndClearEmpties) {
  KivPhrase phrase;
  phrase.setResponseLabels("u1", "ana");
  // Unlike setResponseLabels, which replaces the list, this appends one response and lowers the
  // whole text.
  phrase.setResponse("Ana-U7");
  EXPECT_EQ(responsesOf(phrase), (std::vector<std::string>{"ana-u1", "ana-u7"}));
  // Two responses are stored already, so eight of these twenty fit and the rest are dropped.
  for (int i = 0; i < 20; ++i) phrase.setResponse("x");
  EXPECT_EQ(phrase.getResponseCount(), KivPhrase::maxResponses);
  phrase.setResponse(nullptr);
  EXPECT_EQ(phrase.getResponseCount(), KivPhrase::maxResponses);
  phrase.clearResponse();
  EXPECT_EQ(phrase.getResponseCount(), 0);
  EXPECT_EQ(phrase.getResponse(0), nullptr);
  phrase.setResponse("end");
  EXPECT_EQ(responsesOf(phrase), std::vector<std::string>{"end"});
}

}  // namespace
