// A lesson of a module: a name.
#include "content/record_text.h"
#include "kivApi/records.h"

KivLesson::KivLesson() = default;
KivLesson::~KivLesson() { kiv::content::releaseText(name); }
// Each lesson needs a name of its own, since copying just the pointer would leave two destructors
// releasing the same text.
KivLesson::KivLesson(const KivLesson& other) { kiv::content::replaceText(name, other.name); }

KivLesson& KivLesson::operator=(const KivLesson& other) {
  if (this != &other) kiv::content::replaceText(name, other.name);
  return *this;
}

void KivLesson::setName(const char* value) { kiv::content::replaceText(name, value); }
const char* KivLesson::getName() const { return name; }
