// The answers a phrase expects, judged against result texts: a text is said when it begins
// an answer's normalised text, case ignored, however much the answers and the text have in
// common with the first answer.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "conversation/dialog_fixture.h"
#include "conversation/expected_answers.h"
#include "grammar/normalize_phrase_text.h"

namespace {

using kiv::conversation::ExpectedAnswers;

// The answer's text as a result meets it: normalised, then A to Z lowered.
std::string normalised(const std::string& text) {
  std::string copy = text;
  kiv::normalizePhraseText(copy.data());
  copy.resize(std::strlen(copy.c_str()));
  for (char& c : copy) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  return copy;
}

TEST(ExpectedAnswersAtRandom, BeginWhereTheNormalisedAnswerBeginsWithTheText) {
  kiv::test::Dialog dialog("pedro");
  std::mt19937 random(11);
  // Few letters, so that answers and texts share long beginnings and part anywhere.
  const std::string letters = "aab b.,A";
  const auto text = [&](std::size_t most) {
    std::string made(random() % (most + 1), ' ');
    for (char& c : made) c = letters[random() % letters.size()];
    return made;
  };
  int code = 0;
  for (int round = 0; round < 400; ++round) {
    std::vector<std::string> answers;
    std::string responses;
    for (int j = 0; j < KivPhrase::maxResponses; ++j) {
      const int kind = static_cast<int>(random() % 8);
      if (kind == 0) {
        responses += " end";
        answers.emplace_back();
      } else if (kind == 1) {
        responses += " u99999";  // a label without a player phrase
        answers.emplace_back();
      } else {
        const std::string answerCode = "u" + std::to_string(++code);
        answers.push_back(text(14));
        dialog.phrase(answerCode, answers.back());
        responses += " " + answerCode;
      }
    }
    KivPhrase* question = dialog.phrase("c" + std::to_string(round + 1), "?", responses);
    ExpectedAnswers expected;
    expected.prepare(dialog.character(), question);
    ASSERT_EQ(expected.count(), KivPhrase::maxResponses);
    for (int t = 0; t < 40; ++t) {
      // Some texts are beginnings of an answer, the others anything.
      std::string said = normalised(text(12));
      const std::string some = normalised(answers[random() % answers.size()]);
      if (t % 2 == 0 && !some.empty()) said = some.substr(0, 1 + random() % some.size());
      if (said.empty()) continue;
      const ExpectedAnswers::Said heard = expected.said(said.c_str(), said.size());
      for (int j = 0; j < expected.count(); ++j) {
        const bool answer = expected[j].answer != nullptr;
        const std::string whole = answer ? normalised(expected[j].answer->get()) : std::string();
        const bool begins = answer && whole.compare(0, said.size(), said) == 0 && whole.size() >= said.size();
        ASSERT_EQ(expected.begins(j, heard), begins)
            << "answer \"" << (answer ? expected[j].answer->get() : "(none)") << "\", said \"" << said << '"';
      }
    }
  }
}

}  // namespace
