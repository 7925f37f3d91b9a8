// Judging a recognition result: which expected answer the learner gave, or whether the
// drill's word was said, and moving the conversation on.
#include <cstdlib>
#include <cstring>

#include "conversation/classroom_match.h"
#include "conversation/current_phrase.h"
#include "conversation/result_text.h"
#include "frame/kiv_state.h"
#include "grammar/normalize_phrase_text.h"
#include "kivApi/conversation.h"
#include "kivApi/learner.h"
#include "kivApi/voice.h"

namespace {

// What a confident miss stores as the character's confidence (reported as 0.1).
constexpr float kMissConfidence = 1000.0F;

// The normalised texts of the expected answers of one phrase, made once per evaluation
// however many results are compared with them.
class NormalisedAnswers {
 public:
  NormalisedAnswers() = default;
  ~NormalisedAnswers() { release(); }
  NormalisedAnswers(const NormalisedAnswers&) = delete;
  NormalisedAnswers& operator=(const NormalisedAnswers&) = delete;

  // The normalised text of answer j of phrase; null when memory ran out.
  const char* text(const KivPhrase* phrase, int j, const KivPhrase* answer) {
    if (phrase != phrase_) {
      release();
      phrase_ = phrase;
    }
    if (j < 0 || j >= KivPhrase::maxResponses) return nullptr;
    if (texts_[j] == nullptr) {
      const char* source = answer->get() != nullptr ? answer->get() : "";
      const std::size_t size = std::strlen(source) + 1;
      texts_[j] = static_cast<char*>(std::malloc(size));
      if (texts_[j] == nullptr) return nullptr;
      std::memcpy(texts_[j], source, size);
      kiv::normalizePhraseText(texts_[j]);
    }
    return texts_[j];
  }

 private:
  void release() {
    for (char*& text : texts_) {
      std::free(text);
      text = nullptr;
    }
  }

  const KivPhrase* phrase_ = nullptr;
  char* texts_[KivPhrase::maxResponses] = {};
};

enum class Verdict { Matched, Missed, Stop };

// A result below the threshold: with error responses on, the character answers with one of
// them and the conversation counts as moved.
bool answerLowConfidence(KivCharacter* character, KivVoiceRecognition* controller, int confidence) {
  if (!controller->isErrorResponseEnabled()) return false;
  character->setPhraseKey(character->determineCharacterErrorResponse());
  character->setConfidenceLevel(static_cast<float>(confidence));
  return true;
}

// A confident result against the answers the current phrase expects, in their order; the
// first match moves the conversation on to the character's reply.
Verdict judgeConversationResult(KivCharacter* character, const char* text, int confidence,
                                NormalisedAnswers* answers) {
  KivPhrase* phrase = kiv::conversation::currentPhrase();
  if (phrase == nullptr) return Verdict::Stop;
  if (phrase->getIsGoal()) phrase->setGoalComplete(true);
  // An empty text is no answer: it would otherwise begin every answer.
  const bool saidSomething = text[0] != '\0';
  for (int j = 0; j < phrase->getResponseCount(); ++j) {
    const char* label = phrase->getResponse(j);
    KivPhrase* answer = label != nullptr ? character->getPlayerPhrase(label) : nullptr;
    if (answer != nullptr) {
      const char* expected = answers->text(phrase, j, answer);
      if (saidSomething && expected != nullptr && kiv::conversation::startsWithIgnoringCase(expected, text)) {
        const char* next = answer->getResponse(0);
        answer->setScore(confidence);
        character->pushPhraseKeyHistory(next, false);
        character->setPhraseKey(next);
        if (answer->getIsGoal()) answer->setGoalComplete(true);
        character->setConfidenceLevel(static_cast<float>(confidence));
        KivSavePhraseStatistics();
        return Verdict::Matched;
      }
    } else if (label != nullptr && std::strcmp(label, KivCharacter::endKey) == 0) {
      // Whatever was said closes the branch here.
      character->setPhraseKey(label);
    }
  }
  character->setConfidenceLevel(kMissConfidence);
  return Verdict::Missed;
}

bool judgeResults(KivVoiceRecognition* controller, const KivVoiceResultSet& results) {
  const KivState& state = kiv::state();
  NormalisedAnswers answers;
  bool matched = false;
  for (int i = 0; i < results.count && i < kAsrMaxResults; ++i) {
    char text[kAsrResultTextSize];
    kiv::conversation::joinResultText(results.texts[i], text, sizeof text);
    const int confidence = results.confidences[i];
    if (state.classroomMode) {
      switch (kiv::conversation::judgeClassroomResult(text, confidence)) {
        case kiv::conversation::ClassroomVerdict::Matched:
          return true;
        case kiv::conversation::ClassroomVerdict::NoWord:
          return false;
        case kiv::conversation::ClassroomVerdict::Missed:
          continue;
      }
    }
    KivCharacter* character = state.currentCharacter;
    if (character == nullptr) break;
    if (confidence < controller->getConfidenceLevel()) {
      // Every further low-confidence result draws another error response.
      if (answerLowConfidence(character, controller, confidence)) matched = true;
      continue;
    }
    const Verdict verdict = judgeConversationResult(character, text, confidence, &answers);
    if (verdict == Verdict::Matched) return true;
    if (verdict == Verdict::Stop) break;
  }
  return matched;
}

}  // namespace

bool KivCheckVRResult() {
  KivVoiceRecognition* controller = kiv::state().voiceRecognition;
  if (controller == nullptr) return false;
  // One consistent copy taken under the result lock: the loop may store the next result at
  // any moment, and nothing here points into its texts.
  KivVoiceResultSet results{};
  if (!controller->copyResults(&results)) results.count = 0;
  const bool moved = judgeResults(controller, results);
  controller->clearResult();
  return moved;
}

float KivGetConfidenceLevelResult() {
  const KivCharacter* character = kiv::state().currentCharacter;
  return character != nullptr ? character->getConfidenceLevel() / 10000.0F : 0.0F;
}
