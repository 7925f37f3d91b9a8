// A game host in one file: a spoken conversation with Pablo, who sells fruit, shown in the
// terminal. Run it in the game's folder, which every path of the library is relative to:
//
//   cd examples/game && /path/to/kivhost [seconds]
//
// It listens on the default microphone, or where KIV_AUDIO_IN says (file:answer.wav plays a
// recording), and stops when the conversation ends or after `seconds` (default 60).
// docs/host.md explains each step.
#include <kivApi/kivApi.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// The library's texts are ISO 8859-1; the terminal wants UTF-8.
std::string utf8(const char* latin1) {
  std::string out(KivTextToUtf8(latin1, nullptr, 0) + 1, '\0');
  out.resize(KivTextToUtf8(latin1, out.data(), out.size()));
  return out;
}

// What the character says and the answers the learner may give.
void show(KivPhrase* said) {
  if (said == nullptr) {
    std::printf("(the conversation has ended)\n");
    return;
  }
  std::printf("%s: %s\n", utf8(KivGetCharacterName()).c_str(), utf8(said->get()).c_str());
  for (int i = 0; i < KivGetPlayerPhraseCount(); ++i) {
    if (KivPhrase* answer = KivGetPlayerPhrase(i))
      std::printf("  %d. %s\n", i + 1, utf8(answer->get()).c_str());
  }
  std::fflush(stdout);
}

// The library's own lines (grammar rules, engine messages) go to the game's log, here
// standard error. Called on the host's thread and on the recognizer thread, one at a time.
void logLine(void*, KivLogStream, const char* line) {
  std::fprintf(stderr, "kivApi: %s\n", utf8(line).c_str());
}

bool gameIsRunning(std::chrono::steady_clock::time_point end) {
  return std::chrono::steady_clock::now() < end && KivGetCharacterPhrase() != nullptr;
}

void drawFrame() { std::this_thread::sleep_for(std::chrono::milliseconds(33)); }

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
  KivSetLogCallback(logLine, nullptr);

  KivInitialize();
  KivLoadProfiles();
  KivSetCurrentProfile("lucia");
  KivSetCurrentMission("mission1");
  KivCharacter* pablo = KivLoadDialog("pablo", ".\\Vorlant\\data\\dialogs\\pablo.txt");
  if (pablo == nullptr) {
    std::fprintf(stderr, "kivhost: no Vorlant/data/dialogs/pablo.txt here: run me in the game's folder\n");
    return 1;
  }
  const bool listening = KivInitializeVoiceRecognition();  // engine session over every loaded grammar
  if (!listening) std::fprintf(stderr, "kivhost: the speech engine did not start; answers cannot be heard\n");
  KivSetCharacter(pablo);  // activates its answers and starts listening
  show(KivGetCharacterPhrase());

  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (gameIsRunning(end)) {                              // the host's frame loop
    if (KivCheckVRResult()) show(KivGetCharacterPhrase());  // an answer moved the talk on
    drawFrame();
  }

  KivSetCharacter(nullptr);
  KivUnInitializeVoiceRecognition();
  KivUninitialize();           // the library lets go of its characters,
  KivDestroyCharacter(pablo);  // which the host then destroys
  KivSetLogCallback(nullptr, nullptr);
  return listening ? 0 : 2;
}
