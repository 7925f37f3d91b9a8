// The recognizer thread: at most one, guarded by the library state's recognizerRunning. The
// launcher sets the record's running word and recognizerRunning on the host's thread before
// the thread starts, so a loop counts as running (and a stop request is honoured) from the
// moment of the launch.
#include "asr/adapter.h"
#include "asr/result_set.h"
#include "frame/kiv_state.h"
#include "platform/clock.h"
#include "platform/threads.h"
#include "voice/recognizer_control.h"

namespace {

constexpr unsigned kPollMilliseconds = 1;

bool threadRunning() { return kiv::state().recognizerRunning.load(); }

// Until the thread that ran (or was to run) the loop has finished and the record reads as
// having no loop.
void waitForLoopEnd(const _ASRUserData* userData) {
  while (threadRunning() || userData->loopEnded == 0) kiv::platform::sleepMilliseconds(kPollMilliseconds);
}

}  // namespace

bool kiv::voice::loopActive(KivVoiceRecognition* controller) {
  if (controller == nullptr || controller->userData == nullptr) return false;
  return controller->isVoiceRecognitionOn() || (threadRunning() && controller->userData->running != 0);
}

void kiv::voice::stopAndWait(_ASRUserData* userData) {
  if (userData == nullptr) return;
  userData->running = 0;
  waitForLoopEnd(userData);
}

void KivLaunchVoiceRecognitionThread() {
  KivVoiceRecognition* controller = kiv::state().voiceRecognition;
  if (controller == nullptr || controller->userData == nullptr) return;
  _ASRUserData* userData = controller->userData;
  // A loop runs, or is about to: one thread is enough.
  if (threadRunning() && userData->running != 0) return;
  // A loop asked to stop may still be finishing its last chunk.
  waitForLoopEnd(userData);
  // What the old loop heard (a result it stored before or even after the stop request) was
  // said to the phrase, character or labels that the restart replaces: it is never judged
  // against the new ones.
  kiv::asr::clearResults(userData);
  userData->running = 1;
  kiv::state().recognizerRunning = true;
  if (!kiv::platform::startThread(KivRecognizerThread, userData)) {
    userData->running = 0;
    kiv::state().recognizerRunning = false;
  }
}

void KivRecognizerThread(void* argument) {
  auto* userData = static_cast<_ASRUserData*>(argument);
  if (userData == nullptr) {
    kiv::state().recognizerRunning = false;
    return;
  }
  kiv::state().recognizerRunning = true;
  // running was set by the launcher; a stop requested since then ends the loop at once.
  asrRunRecognitionLoop(userData);
  kiv::state().recognizerRunning = false;
}

void KivStopVoiceRecognitionThread() {
  KivVoiceRecognition* controller = kiv::state().voiceRecognition;
  if (controller != nullptr) controller->stopRecognition();
}
