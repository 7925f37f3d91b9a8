// Bringing the engine session up and taking it down, for the host.
#include <cstdio>

#include "asr/adapter.h"
#include "frame/kiv_state.h"
#include "kivApi/voice.h"
#include "platform/log_sink.h"
#include "voice/controller_lifetime.h"
#include "voice/recognizer_control.h"

// The result tells whether the session is ready; the reason of a failure is written.
bool KivInitializeVoiceRecognition() {
  KivState& state = kiv::state();
  if (state.voiceRecognition == nullptr) state.voiceRecognition = kiv::voice::newController();
  if (state.voiceRecognition == nullptr) return false;
  if (!state.voiceRecognition->initialize()) return false;
  asrCreateLabelList(state.voiceRecognition->getUserData());
  return true;
}

bool KivUnInitializeVoiceRecognition() {
  kiv::voice::destroyController();
  return true;
}

bool KivIsVoiceRecognitionInitialized() {
  KivVoiceRecognition* controller = kiv::state().voiceRecognition;
  return controller != nullptr && controller->isInitialized();
}

void KivStartVoiceRecognitionEngine() {
  if (KivIsVoiceRecognitionInitialized()) return;
  KivInitializeVoiceRecognition();
  kiv::platform::writeLog(KivLogStream::Error, "Voice Recognition Initialized.\n");
}

void KivStopVoiceRecognition() {
  KivVoiceRecognition* controller = kiv::state().voiceRecognition;
  if (controller == nullptr || controller->getUserData() == nullptr) return;
  // The chain must not be closed under a running loop.
  kiv::voice::stopAndWait(controller->getUserData());
  asrDestroyRecognizer(controller->getUserData());
}

void KivDestroyVoiceRecognitionEngine() {
  KivState& state = kiv::state();
  if (state.voiceRecognition == nullptr) return;
  kiv::voice::stopAndWait(state.voiceRecognition->getUserData());
  kiv::voice::destroyController();
}
