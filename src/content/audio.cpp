// An audio clip of a character: its label and sound file name, both fixed buffers.
#include "content/record_text.h"
#include "kivApi/records.h"

using kiv::content::copyBounded;
using kiv::content::viewOf;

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
