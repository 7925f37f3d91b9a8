#include "text_answers.h"

#include <array>

#include "app.h"
#include "kivApi/kivApi.h"
#include "text.h"

namespace kivtalk {
namespace {

// The punctuation that the library leaves out of a phrase's text where it meets what was
// heard; a typed answer is read the same way.
constexpr std::array<unsigned char, 13> kPunctuation = {0x27, 0x2E, 0x2C, 0x60, 0x22, 0x3A, 0x3B,
                                                        0x2D, 0x21, 0xA1, 0x3F, 0xBF, 0x92};

bool isPunctuation(unsigned char byte) {
  for (unsigned char p : kPunctuation) {
    if (p == byte) return true;
  }
  return false;
}

// Lower case (ISO 8859-1 letters included), without punctuation, words one space apart.
std::string comparable(const std::string& latin1) {
  std::string out;
  bool gap = false;
  for (const char c : latin1) {
    auto byte = static_cast<unsigned char>(c);
    if (isPunctuation(byte)) continue;
    if (byte == ' ' || byte == '\t') {
      gap = !out.empty();
      continue;
    }
    if (gap) out.push_back(' ');
    gap = false;
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7)) byte += 0x20;
    out.push_back(static_cast<char>(byte));
  }
  return out;
}

// The message of the first error line the library wrote: "Error(call): 'message'".
std::string loggedReason(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    if (line.rfind("Error(", 0) != 0 && line.rfind("Fatal(", 0) != 0) continue;
    const std::size_t colon = line.find("): ");
    if (colon == std::string::npos) return line;
    std::string message = line.substr(colon + 3);
    if (message.size() >= 2 && message.front() == '\'' && message.back() == '\'')
      message = message.substr(1, message.size() - 2);
    return message;
  }
  return "";
}

}  // namespace

bool startSpeech(App& app, std::string* reason) {
  std::string error;
  bool started = false;
  const std::vector<std::string> lines =
      app.output.captureLines([&] { started = app.session.startVoice(&error); });
  app.textAnswers = !started;
  if (started) return true;
  const std::string logged = loggedReason(lines);
  *reason = logged.empty() ? error : "the speech engine did not start: " + toUtf8(logged);
  return false;
}

std::vector<std::string> textAnswersNotice(const std::string& reason) {
  return {"kivtalk: " + reason,
          "kivtalk: going on with typed answers: pick an answer by its number or type it. It is "
          "matched as text and moves the conversation on, but answers are not scored by voice, "
          "and the drill needs the speech engine."};
}

int matchTypedAnswer(const std::string& typed, const std::vector<AnswerView>& answers) {
  const std::string wanted = comparable(typed);
  if (wanted.empty()) return -1;
  for (std::size_t i = 0; i < answers.size(); ++i) {
    if (comparable(answers[i].text) == wanted) return static_cast<int>(i);
  }
  return -1;
}

Outcome Session::answerAsText(int answer) {
  Outcome outcome;
  outcome.asText = true;
  outcome.verdict = Verdict::NotExpected;
  KivPhrase* asked = KivGetCharacterPhrase();
  KivPhrase* given = KivGetPlayerPhrase(answer);
  if (asked == nullptr || given == nullptr) return outcome;
  outcome.verdict = Verdict::Matched;
  outcome.answer = answer;
  outcome.answerText = orEmpty(given->get());
  // As a recognised answer moves on: goals reached, the reply's key recorded and made the
  // phrase key (which the lock holds). Nothing is scored: no voice was heard.
  if (asked->getIsGoal()) asked->setGoalComplete(true);
  if (given->getIsGoal()) given->setGoalComplete(true);
  const std::string reply = orEmpty(given->getResponse(0));
  if (!reply.empty()) {
    KivPushPhraseKeyHistory(reply.c_str());
    std::string key = reply;
    KivSetCharacterPhrase(key.data());
  }
  return outcome;
}

Outcome Session::answerAsText(const std::string& typed) {
  const PhraseView view = phrase();
  const int found = matchTypedAnswer(typed, view.answers);
  Outcome outcome;
  outcome.verdict = Verdict::NotExpected;
  if (found >= 0) outcome = answerAsText(view.answers[static_cast<std::size_t>(found)].index);
  outcome.asText = true;
  outcome.heard.push_back({typed, 0});
  return outcome;
}

}  // namespace kivtalk
