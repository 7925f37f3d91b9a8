/*
 * Keeps a profile's four texts as heap copies that the profile owns, next to its sex and its
 * module table. The setters and both copy operations store texts through replace, and the
 * destructor frees them. The getters hand out the stored pointer itself, which is good only until
 * that text is set again or the profile goes away.
 */
#include <cstdlib>
#include <cstring>

#include "kivApi/learner.h"
#include "platform/ascii_text.h"

namespace {

// The copy is made before the old text is freed, so text may point into the field itself, as in
// setName(getName()). Null clears the field.
void replace(char*& field, const char* text) {
  char* copy = text != nullptr ? kiv::ascii::mallocCopy(text) : nullptr;
  std::free(field);
  field = copy;
}

}  // namespace

KivProfile::KivProfile() = default;

KivProfile::~KivProfile() { releaseTexts(); }

// Needs the text fields to be null before the body runs, because copyFrom frees whatever they
// hold.
KivProfile::KivProfile(const KivProfile& other) : sex(other.sex), modules(other.modules) { copyFrom(other); }

KivProfile& KivProfile::operator=(const KivProfile& other) {
  if (this != &other) {
    copyFrom(other);
    sex = other.sex;
    modules = other.modules;
  }
  return *this;
}

void KivProfile::copyFrom(const KivProfile& other) {
  replace(name, other.name);
  replace(gameName, other.gameName);
  replace(translatedName, other.translatedName);
  replace(phoneticName, other.phoneticName);
}

void KivProfile::releaseTexts() {
  std::free(name);
  std::free(gameName);
  std::free(translatedName);
  std::free(phoneticName);
  // With the pointers null, a second call frees nothing, since free accepts null.
  name = gameName = translatedName = phoneticName = nullptr;
}

void KivProfile::setName(const char* text) { replace(name, text); }
const char* KivProfile::getName() const { return name; }
void KivProfile::setGameName(const char* text) { replace(gameName, text); }
const char* KivProfile::getGameName() const { return gameName; }
void KivProfile::setTranslatedName(const char* text) { replace(translatedName, text); }
const char* KivProfile::getTranslatedName() const { return translatedName; }
void KivProfile::setPhoneticName(const char* text) { replace(phoneticName, text); }
const char* KivProfile::getPhoneticName() const { return phoneticName; }
void KivProfile::setSex(KivProfileSex value) { sex = value; }
KivProfile::KivProfileSex KivProfile::getSex() const { return sex; }
KivModuleTable* KivProfile::getModules() { return &modules; }
