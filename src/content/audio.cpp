// An audio clip of a character: its label and sound file name, both fixed buffers.
#include "content/record_text.h"
#include "kivApi/records.h"

using kiv::content::copyBounded;
using kiv::content::viewOf;

// NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init): buffers set as far as their texts reach
KivAudio::KivAudio() {
  label[0] = '\0';
  fileName[0] = '\0';
}

// NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init): buffers set as far as their texts reach
KivAudio::KivAudio(const KivAudio& other) : KivPooledRecord(other), index(other.index) {
  copyBounded(label, sizeof label, other.label);
  copyBounded(fileName, sizeof fileName, other.fileName);
}

KivAudio& KivAudio::operator=(const KivAudio& other) {
  if (this != &other) {
    copyBounded(label, sizeof label, other.label);
    copyBounded(fileName, sizeof fileName, other.fileName);
    index = other.index;
  }
  return *this;
}

void KivAudio::setLabel(const char* value) {
  if (value) copyBounded(label, sizeof label, value);
}
const char* KivAudio::getLabel() const { return label; }

void KivAudio::set(const char* name) {
  if (name) copyBounded(fileName, sizeof fileName, kiv::content::withoutTrailingLineFeed(viewOf(name)));
}
const char* KivAudio::get() const { return fileName; }

void KivAudio::setIndex(int value) { index = value; }
int KivAudio::getIndex() const { return index; }
