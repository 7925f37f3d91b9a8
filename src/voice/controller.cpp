// KivVoiceRecognition: the language map, the session record with its saved tuning values,
// and the readers of the result set.
#include <cstdlib>
#include <cstring>

#include "asr/adapter.h"
#include "asr/result_set.h"
#include "frame/recognizer_start.h"
#include "voice/recognizer_control.h"

namespace {

// A handle counts as open when either of its words is non-zero, so a pair with only word1 set is
// still closed. Both words at zero mean nothing to close.
bool isOpen(const LhsHandle& handle) { return handle.word0 != 0 || handle.word1 != 0; }

// Copies the five tuning values only. Handles, the running word and stored results stay with their
// own record, so an undo during a session cannot disturb what the engine holds.
void copyTuning(const _ASRUserData& from, _ASRUserData* to) {
  to->trailingSilence = from.trailingSilence;
  to->sensitivity = from.sensitivity;
  to->accuracy = from.accuracy;
  to->absoluteThreshold = from.absoluteThreshold;
  to->confidenceLevel = from.confidenceLevel;
}

// Closes what the session still holds; each step's failure is written and the next still
// runs. Objects that were never made (or are closed already) are not closed again.
void closeSession(_ASRUserData* userData) {
  // Takes the session apart in the reverse of the order initialize builds it: recognizer chain,
  // then context and grammars, then instance. One open handle of the four is enough, so a chain
  // that was only partly made is closed too.
  if (isOpen(userData->audioSource) || isOpen(userData->fx) || isOpen(userData->jumpBackBuffer) ||
      isOpen(userData->recognizer)) {
    asrDestroyRecognizer(userData);
  }
  // The count matters as well as the context: grammars may already be on the record when no
  // context is open.
  if (isOpen(userData->context) || userData->grammarCount > 0) asrDestroyGrammarAndContext(userData);
  if (isOpen(userData->instance)) asrUnInitialize(userData);
}

}  // namespace

// No session record exists yet. Until initialize makes one, the tuning setters drop their value
// and the getters answer with defaults.
KivVoiceRecognition::KivVoiceRecognition()
    : userData(nullptr),
      savedUserData(nullptr),
      languageMap{},
      languageMapCount(0),
      listeningMode(false),
      errorResponseEnabled(true),
      resultCopies{},
      resultCopyPointers{} {
  // Records below this subsystem start the recognizer through the frame's hook.
  kiv::setRecognizerStart(&KivLaunchVoiceRecognitionThread);
}

// The session goes first, then the map's strings, which must come from malloc because std::free
// releases them. destroyController moves the entries out and sets the count to 0 before deleting,
// so on that path the loop frees nothing.
KivVoiceRecognition::~KivVoiceRecognition() {
  takeSessionDown();
  for (int i = 0; i < languageMapCount && i < kKivLanguageMapSize; ++i) {
    std::free(languageMap[i].language);
    std::free(languageMap[i].acousticDataPath);
    std::free(languageMap[i].grammarPath);
    languageMap[i] = LanguageMapEntry{};
  }
}

// Shared by the destructor and initialize, and able to run when there is no session. The order is
// fixed: wait for the loop, close the engine objects, then delete the record that holds their
// handles.
void KivVoiceRecognition::takeSessionDown() {
  if (userData != nullptr) {
    // The record is released only once no loop runs on it.
    kiv::voice::stopAndWait(userData);
    closeSession(userData);
    asrDeleteUserData(userData);
    userData = nullptr;
  }
  asrDeleteUserData(savedUserData);
  savedUserData = nullptr;
  // Only the pointers are cleared. The copied texts live in the controller itself, so a pointer
  // the host got from getResult still points at valid memory until the controller is destroyed.
  for (char*& pointer : resultCopyPointers) pointer = nullptr;
}

// Builds a new session on new records each time, so tuning values set on the earlier record are
// lost. Needs at least one language map entry with an acoustic data path.
bool KivVoiceRecognition::initialize() {
  takeSessionDown();
  userData = asrNewUserData();
  savedUserData = asrNewUserData();
  if (userData == nullptr || savedUserData == nullptr) return false;
  if (languageMapCount <= 0 || languageMap[0].acousticDataPath == nullptr) return false;
  // The first entry's acoustic data serves the whole session; every entry's grammar goes
  // into the one context.
  if (!asrInitialize(userData, languageMap[0].acousticDataPath)) return false;
  // Entries past the array's size are left out, so the adapter is never told of more entries than
  // languageMap has.
  const int entries = languageMapCount < kKivLanguageMapSize ? languageMapCount : kKivLanguageMapSize;
  bool ready = asrCreateGrammarAndContext(userData, entries, languageMap);
  if (ready) {
    // Saved before the recognizer is made, so an undo has values to return to from the start of
    // the session.
    setUndoUserData();
    ready = asrCreateRecognizer(userData);
  }
  // A session that cannot recognise holds no instance either: KivIsVoiceRecognitionInitialized
  // then tells the host the truth, and the records stay for the tuning getters.
  if (!ready) closeSession(userData);
  return ready;
}

int KivVoiceRecognition::getLanguageMapCount() { return languageMapCount; }
_ASRUserData* KivVoiceRecognition::getUserData() { return userData; }

// Sets the request word only and starts no thread; KivLaunchVoiceRecognitionThread does that and
// sets the word itself.
void KivVoiceRecognition::startRecognition() {
  if (userData != nullptr) userData->running = 1;
}

// Returns without waiting, so the loop may still be busy with the record. Use stopAndWait before
// closing or releasing anything.
void KivVoiceRecognition::stopRecognition() {
  if (userData != nullptr) userData->running = 0;
}

// A loop that was launched but has not begun still reads as off here; loopActive covers that gap.
bool KivVoiceRecognition::isVoiceRecognitionOn() { return userData != nullptr && userData->loopEnded == 0; }
bool KivVoiceRecognition::isInitialized() { return asrIsInitialized(); }

int KivVoiceRecognition::getResultCount() { return kiv::asr::resultCount(userData); }

// The returned text lies in the controller's own buffer for this index, and the next getResult for
// it or a getResults call writes over it.
char* KivVoiceRecognition::getResult(int i) {
  if (i < 0 || i >= kAsrMaxResults) return nullptr;
  // Cleared before the copy, so a failed read leaves null in the slot instead of the pointer to an
  // older text.
  resultCopyPointers[i] = nullptr;
  std::int32_t confidence = 0;
  if (!kiv::asr::copyResult(userData, i, resultCopies[i], sizeof resultCopies[i], &confidence))
    return nullptr;
  resultCopyPointers[i] = resultCopies[i];
  return resultCopies[i];
}

char** KivVoiceRecognition::getResults() {
  if (!kiv::asr::copySlots(userData, resultCopies, resultCopyPointers)) return nullptr;
  return resultCopyPointers;
}

int KivVoiceRecognition::getResultConfidence(int i) { return kiv::asr::resultConfidence(userData, i); }

bool KivVoiceRecognition::copyResult(int i, char* text, int textSize, int* confidence) {
  std::int32_t value = 0;
  // A negative size becomes 0. Cast directly, -1 would turn into the largest size_t and lift the
  // limit on the copy.
  const bool ok =
      kiv::asr::copyResult(userData, i, text, textSize > 0 ? static_cast<std::size_t>(textSize) : 0, &value);
  // Written on failure too, so the caller's variable does not keep an old confidence.
  if (confidence != nullptr) *confidence = value;
  return ok;
}

bool KivVoiceRecognition::copyResults(KivVoiceResultSet* results) {
  return kiv::asr::copyResults(userData, results);
}

void KivVoiceRecognition::clearResult() { kiv::asr::clearResults(userData); }

bool KivVoiceRecognition::takeResults(KivVoiceResultSet* results) {
  return kiv::asr::takeResults(userData, results);
}

// The setters change the record alone. Sending a value to the engine is a separate step, which
// setSetting takes when asked to apply.
void KivVoiceRecognition::setTrailingSilence(int milliseconds) {
  if (userData != nullptr) userData->trailingSilence = milliseconds;
}
void KivVoiceRecognition::setSensitivity(int value) {
  if (userData != nullptr) userData->sensitivity = value;
}
void KivVoiceRecognition::setAccuracy(int value) {
  if (userData != nullptr) userData->accuracy = value;
}
void KivVoiceRecognition::setAbsoluteThreshold(int value) {
  if (userData != nullptr) userData->absoluteThreshold = value;
}
void KivVoiceRecognition::setConfidenceLevel(int value) {
  if (userData != nullptr) userData->confidenceLevel = value;
}

// Without a record the getters give the defaults a new record would hold.
int KivVoiceRecognition::getTrailingSilence() {
  return userData != nullptr ? userData->trailingSilence : kAsrDefaultTrailingSilence;
}
int KivVoiceRecognition::getSensitivity() {
  return userData != nullptr ? userData->sensitivity : kAsrDefaultSensitivity;
}
int KivVoiceRecognition::getAccuracy() {
  return userData != nullptr ? userData->accuracy : kAsrDefaultAccuracy;
}
int KivVoiceRecognition::getAbsoluteThreshold() {
  return userData != nullptr ? userData->absoluteThreshold : kAsrDefaultAbsoluteThreshold;
}
int KivVoiceRecognition::getConfidenceLevel() {
  return userData != nullptr ? userData->confidenceLevel : kAsrDefaultConfidenceLevel;
}

// Restores the record but sends nothing to the engine.
void KivVoiceRecognition::undoUserData() {
  if (userData != nullptr && savedUserData != nullptr) copyTuning(*savedUserData, userData);
}

void KivVoiceRecognition::setUndoUserData() {
  if (userData != nullptr && savedUserData != nullptr) copyTuning(*userData, savedUserData);
}

// This flag is separate from the record's listening word, which KivSetVoiceRecognitionListening
// writes.
bool KivVoiceRecognition::isListening() { return listeningMode; }
void KivVoiceRecognition::setIsListening(bool on) { listeningMode = on; }
bool KivVoiceRecognition::isErrorResponseEnabled() { return errorResponseEnabled; }
void KivVoiceRecognition::setErrorResponseEnabled(bool on) { errorResponseEnabled = on; }
