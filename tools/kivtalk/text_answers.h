#ifndef KIVTALK_TEXT_ANSWERS_H
#define KIVTALK_TEXT_ANSWERS_H

#include <string>
#include <vector>

#include "session.h"

// When the speech engine cannot start (a damaged acoustic model, no engine data), kivtalk goes
// on without it: the learner picks or types an answer, which is matched with the expected
// answers as text and moves the conversation on as a recognised answer would, unscored.
namespace kivtalk {

struct App;

// Brings up the speech engine. False when it did not start, with *reason in UTF-8: the
// library's own message where it wrote one. app.textAnswers then holds.
bool startSpeech(App& app, std::string* reason);

// What kivtalk says once when it goes on without the engine, as UTF-8 lines.
std::vector<std::string> textAnswersNotice(const std::string& reason);

// The entry of answers whose text the typed one is (ISO 8859-1), -1 when none: the whole
// text, with letter case, punctuation and the number of spaces between words not counting.
int matchTypedAnswer(const std::string& typed, const std::vector<AnswerView>& answers);

}  // namespace kivtalk

#endif
