// A module: a name and four lessons.
#include "content/record_text.h"
#include "kivApi/records.h"

KivModule::KivModule() = default;
KivModule::~KivModule() { kiv::content::releaseText(name); }
KivModule::KivModule(const KivModule& other) {
  kiv::content::replaceText(name, other.name);
  // KivLesson's assignment gives each lesson its own copy of the name, so the two modules share no
  // text.
  for (int i = 0; i < lessonCount; ++i) lessons[i] = other.lessons[i];
}

KivModule& KivModule::operator=(const KivModule& other) {
  if (this == &other) return *this;
  kiv::content::replaceText(name, other.name);
  for (int i = 0; i < lessonCount; ++i) lessons[i] = other.lessons[i];
  return *this;
}

void KivModule::setName(const char* value) { kiv::content::replaceText(name, value); }
const char* KivModule::getName() const { return name; }
// The pointer leads into the module's own array and ends with the module. An index outside
// 0..lessonCount-1 gives null.
KivLesson* KivModule::getLesson(int i) { return i >= 0 && i < lessonCount ? &lessons[i] : nullptr; }
