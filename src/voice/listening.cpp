// Listening mode, whether results are accepted, and the input energy.
#include "asr/adapter.h"
#include "asr/energy_meter.h"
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

// Read on any thread: through the published chain, never through the controller, which the
// host's thread may be destroying at this moment.
float KivGetVoiceEnergyLevel() { return static_cast<float>(kiv::asr::publishedEnergyLevel()); }
