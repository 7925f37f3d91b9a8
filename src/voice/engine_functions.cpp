// Bringing the engine session up and taking it down, for the host.
#include <cstdio>
#include <new>

#include "asr/adapter.h"
#include "frame/kiv_state.h"
#include "kivApi/voice.h"
#include "platform/log_sink.h"
#include "voice/recognizer_control.h"

bool KivInitializeVoiceRecognition() {
  KivState& state = kiv::state();
  if (state.voiceRecognition == nullptr) state.voiceRecognition = new (std::nothrow) KivVoiceRecognition();
  if (state.voiceRecognition == nullptr) return true;
  // Whether it worked is told by KivIsVoiceRecognitionInitialized; the reason is written.
  state.voiceRecognition->initialize();
  asrCreateLabelList(state.voiceRecognition->getUserData());
  return true;
}

bool KivUnInitializeVoiceRecognition() {
  KivState& state = kiv::state();
  delete state.voiceRecognition;
  state.voiceRecognition = nullptr;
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
  delete state.voiceRecognition;
  state.voiceRecognition = nullptr;
}
