// The five tuning settings on the host's scales, with commit and undo. Values sent to the
// engine at once stop a running loop around the call: the engine is never tuned under it.
#include <algorithm>

#include "asr/adapter.h"
#include "frame/kiv_state.h"
#include "kivApi/voice.h"
#include "voice/recognizer_control.h"

namespace {

// The controller, when it has a session record.
KivVoiceRecognition* sessionController() {
  KivVoiceRecognition* controller = kiv::state().voiceRecognition;
  return controller != nullptr && controller->getUserData() != nullptr ? controller : nullptr;
}

using MemberSetter = void (KivVoiceRecognition::*)(int);
using MemberGetter = int (KivVoiceRecognition::*)();
using EngineSetter = bool (*)(_ASRUserData*, std::int32_t);

// Stops a running loop (and remembers it) when the setting goes to the engine at once.
bool pauseLoop(KivVoiceRecognition* controller, bool apply) {
  if (!apply || !kiv::voice::loopActive(controller)) return false;
  kiv::voice::stopAndWait(controller->getUserData());
  return true;
}

void setSetting(int stored, bool apply, MemberSetter store, MemberGetter read, EngineSetter send) {
  KivVoiceRecognition* controller = sessionController();
  if (controller == nullptr) return;
  const bool resume = pauseLoop(controller, apply);
  (controller->*store)(stored);
  if (apply) send(controller->getUserData(), (controller->*read)());
  if (resume) KivLaunchVoiceRecognitionThread();
}

}  // namespace

void KivSetTrailingSilence(int milliseconds, bool apply) {
  setSetting(milliseconds, apply, &KivVoiceRecognition::setTrailingSilence,
             &KivVoiceRecognition::getTrailingSilence, asrSetTrailingSilence);
}

void KivSetSensitivity(int value, bool apply) {
  setSetting(value, apply, &KivVoiceRecognition::setSensitivity, &KivVoiceRecognition::getSensitivity,
             asrSetSensitivity);
}

void KivSetAccuracy(int value, bool apply) {
  setSetting(value, apply, &KivVoiceRecognition::setAccuracy, &KivVoiceRecognition::getAccuracy,
             asrSetAccuracy);
}

void KivSetAbsoluteThreshold(int value, bool apply) {
  // The scale runs from 0 to 100; a value beyond it (INT_MIN would overflow the conversion)
  // stands for its end, which is also the end of the engine's range.
  const int x = std::clamp(value, 0, 100);
  setSetting((100 - x) * 90 - 7200, apply, &KivVoiceRecognition::setAbsoluteThreshold,
             &KivVoiceRecognition::getAbsoluteThreshold, asrSetAbsoluteThreshold);
}

void KivSetConfidenceLevel(int value, bool /*apply*/) {
  KivVoiceRecognition* controller = sessionController();
  if (controller != nullptr) asrSetConfidenceLevel(controller->getUserData(), value);
}

float KivGetTrailingSilence() {
  KivVoiceRecognition* controller = sessionController();
  const int milliseconds =
      controller != nullptr ? controller->getTrailingSilence() : kAsrDefaultTrailingSilence;
  return static_cast<float>(milliseconds) / 1000.0f;
}

int KivGetSensitivity() {
  KivVoiceRecognition* controller = sessionController();
  return controller != nullptr ? controller->getSensitivity() : kAsrDefaultSensitivity;
}

int KivGetAccuracy() {
  KivVoiceRecognition* controller = sessionController();
  return (controller != nullptr ? controller->getAccuracy() : kAsrDefaultAccuracy) / 100;
}

int KivGetAbsoluteThreshold() {
  KivVoiceRecognition* controller = sessionController();
  return ((controller != nullptr ? controller->getAbsoluteThreshold() : kAsrDefaultAbsoluteThreshold) +
          7200) /
         90;
}

int KivGetConfidenceLevel() {
  KivVoiceRecognition* controller = sessionController();
  return controller != nullptr ? controller->getConfidenceLevel() : kAsrDefaultConfidenceLevel;
}

void KivSetErrorResponseEnabled(bool on) {
  KivVoiceRecognition* controller = kiv::state().voiceRecognition;
  if (controller != nullptr) controller->setErrorResponseEnabled(on);
}

void KivCommitVRAttributes() {
  KivVoiceRecognition* controller = sessionController();
  if (controller == nullptr) return;
  const bool resume = pauseLoop(controller, true);
  // Values the engine refused return to the committed ones before they are committed.
  if (!asrSetAllParameters(controller->getUserData())) controller->undoUserData();
  controller->setUndoUserData();
  if (resume) KivLaunchVoiceRecognitionThread();
}

void KivUndoVRAttributeChanges() {
  KivVoiceRecognition* controller = kiv::state().voiceRecognition;
  if (controller != nullptr) controller->undoUserData();
}
