// Listening mode, whether results are accepted, and the input energy.
#include "asr/adapter.h"
#include "frame/kiv_state.h"
#include "kivApi/voice.h"

void KivSetVoiceRecognitionListeningMode(bool on) {
  KivVoiceRecognition* controller = kiv::state().voiceRecognition;
  if (controller == nullptr) return;
  // The mode reads as on either way; `on` only chooses between launching and stopping.
  controller->setIsListening(true);
  if (on) {
    KivLaunchVoiceRecognitionThread();
  } else {
    KivStopVoiceRecognitionThread();
  }
}

bool KivIsVoiceRecognitionListening() {
  KivVoiceRecognition* controller = kiv::state().voiceRecognition;
  return controller != nullptr && controller->isListening();
}

void KivSetVoiceRecognitionListening(bool on) {
  KivVoiceRecognition* controller = kiv::state().voiceRecognition;
  if (controller != nullptr && controller->getUserData() != nullptr)
    controller->getUserData()->listening = on ? 1 : 0;
}

float KivGetVoiceEnergyLevel() {
  KivVoiceRecognition* controller = kiv::state().voiceRecognition;
  if (controller == nullptr) return 0.0f;
  return static_cast<float>(asrGetEnergyLevel(controller->getUserData()));
}
