// Judging a recognition result: which expected answer the learner gave, or whether the
// drill's word was said, and moving the conversation on.
#include <algorithm>
#include <cstring>

#include "conversation/classroom_match.h"
#include "conversation/current_phrase.h"
#include "conversation/expected_answers.h"
#include "conversation/result_text.h"
#include "frame/kiv_state.h"
#include "kivApi/conversation.h"
#include "kivApi/learner.h"
#include "kivApi/voice.h"

namespace {

// What a confident miss stores as the character's confidence (reported as 0.1).
constexpr float kMissConfidence = 1000.0F;

using kiv::conversation::ExpectedAnswers;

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
// first match moves the conversation on to the character's reply. keyChanged is set when the
// phrase key may name another phrase afterwards.
Verdict judgeConversationResult(KivCharacter* character, KivPhrase* phrase, const char* folded,
                                std::size_t length, int confidence, ExpectedAnswers* answers,
                                bool* keyChanged) {
  if (phrase == nullptr) return Verdict::Stop;
  if (phrase->getIsGoal()) phrase->setGoalComplete(true);
  answers->prepare(character, phrase);
  // An empty text is no answer: it would otherwise begin every answer.
  const bool saidSomething = length > 0;
  const ExpectedAnswers::Said said = answers->said(folded, length);
  // An answer the result equals wins over one that the result only begins: "No gracias"
  // is that answer, not the beginning of "No gracias señor" before it.
  int exact = -1;
  for (int j = 0; saidSomething && j < answers->count() && exact < 0; ++j) {
    if ((*answers)[j].length == length && answers->begins(j, said)) exact = j;
  }
  for (int j = 0; j < answers->count(); ++j) {
    const ExpectedAnswers::Entry& entry = (*answers)[j];
    KivPhrase* answer = entry.answer;
    const char* label = entry.label;
    if (answer != nullptr) {
      if (saidSomething && (exact < 0 || exact == j) && answers->begins(j, said)) {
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
      *keyChanged = true;
    }
  }
  character->setConfidenceLevel(kMissConfidence);
  return Verdict::Missed;
}

// The word scores of the entry last judged (host thread only).
struct JudgedWords {
  int count = 0;
  int scores[kAsrMaxWordScores] = {};
};
JudgedWords judgedWords;

// Keeps entry i's word scores as those of the result judged; none for no entry.
void keepWordScores(const KivVoiceResultSet& results, int i) {
  judgedWords = JudgedWords{};
  if (i < 0 || i >= results.count || i >= kAsrMaxResults) return;
  judgedWords.count = std::clamp(results.wordCounts[i], 0, kAsrMaxWordScores);
  std::copy(results.wordScores[i], results.wordScores[i] + judgedWords.count, judgedWords.scores);
}

// *judged: the entry that decided the verdict (matched, or drew the last error response), the
// best one when none did.
bool judgeResults(KivVoiceRecognition* controller, const KivVoiceResultSet& results, int* judged) {
  *judged = results.count > 0 ? 0 : -1;
  const KivState& state = kiv::state();
  ExpectedAnswers answers;
  // The phrase under the key, looked up again only after the key was changed here.
  KivPhrase* phrase = nullptr;
  bool phraseKnown = false;
  bool matched = false;
  for (int i = 0; i < results.count && i < kAsrMaxResults; ++i) {
    // The text joined like a phrase and folded to lower case: every comparison ignores the
    // case of A to Z.
    char folded[kAsrResultTextSize];
    const std::size_t length = kiv::conversation::joinResultText(results.texts[i], folded, sizeof folded);
    kiv::conversation::foldAsciiCase(folded, length);
    const int confidence = results.confidences[i];
    if (state.classroomMode) {
      switch (kiv::conversation::judgeClassroomResult(folded, confidence)) {
        case kiv::conversation::ClassroomVerdict::Matched:
          *judged = i;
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
      if (answerLowConfidence(character, controller, confidence)) {
        *judged = i;
        matched = true;
        phraseKnown = false;
      }
      continue;
    }
    if (!phraseKnown) {
      phrase = kiv::conversation::currentPhrase();
      phraseKnown = true;
    }
    bool keyChanged = false;
    const Verdict verdict =
        judgeConversationResult(character, phrase, folded, length, confidence, &answers, &keyChanged);
    if (keyChanged) phraseKnown = false;
    if (verdict == Verdict::Matched) {
      *judged = i;
      return true;
    }
    if (verdict == Verdict::Stop) break;
  }
  return matched;
}

}  // namespace

bool KivCheckVRResult() {
  KivVoiceRecognition* controller = kiv::state().voiceRecognition;
  if (controller == nullptr) return false;
  // One consistent copy, taken and cleared under one hold of the result lock: the loop may
  // store the next result at any moment, and that one then waits for the next call instead
  // of being cleared unjudged. Nothing here points into the record's texts.
  // Not zeroed first: takeResults writes every field of it.
  KivVoiceResultSet results;  // NOLINT(cppcoreguidelines-pro-type-member-init)
  if (!controller->takeResults(&results)) results.count = 0;
  int judged = -1;
  const bool moved = judgeResults(controller, results, &judged);
  keepWordScores(results, judged);
  return moved;
}

int KivGetVRWordScores(int* scores, int capacity) {
  if (scores != nullptr) {
    for (int w = 0; w < capacity && w < judgedWords.count; ++w) scores[w] = judgedWords.scores[w];
  }
  return judgedWords.count;
}

float KivGetConfidenceLevelResult() {
  const KivCharacter* character = kiv::state().currentCharacter;
  return character != nullptr ? character->getConfidenceLevel() / 10000.0F : 0.0F;
}
