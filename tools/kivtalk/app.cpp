#include "app.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace kivtalk {
namespace {

bool isGame(const std::filesystem::path& dir) {
  std::error_code code;
  return std::filesystem::is_directory(dir / "Vorlant/data/dialogs", code);
}

template <typename Poll>
bool waitFor(double seconds, Poll poll) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
  while (std::chrono::steady_clock::now() < deadline) {
    if (poll()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

}  // namespace

std::string App::inputDescription() const {
  if (textAnswers)
    return "typed answers, matched as text (the speech engine did not start: not scored by voice)";
  if (spool != nullptr) return "typed answers, spoken by espeak-ng into " + spool->directory();
  const char* source = std::getenv("KIV_AUDIO_IN");
  return source != nullptr && *source != '\0' ? std::string("KIV_AUDIO_IN=") + source : "the microphone";
}

std::string gameFolder(const std::string& option) {
  if (!option.empty()) return option;
  std::error_code code;
  if (isGame(std::filesystem::current_path(code))) return ".";
  return KIVTALK_SAMPLE_GAME;
}

bool openApp(App& app, bool forceTyped, std::string* notice, std::string* error) {
  if (!app.session.openGame(gameFolder(app.options.game), error)) return false;
  const char* source = std::getenv("KIV_AUDIO_IN");
  const bool sourceChosen = source != nullptr && *source != '\0';
  bool typed = forceTyped || app.options.typed;
  if (!typed && !sourceChosen && !captureDeviceExists()) {
    typed = true;
    *notice = "No microphone found: answers are typed and spoken by espeak-ng (typed-answer fallback).";
  }
  if (typed) {
    app.spool = std::make_unique<SpeechSpool>();
    app.spool->setVoice(app.options.voice, app.options.wordsPerMinute);
    if (!app.spool->open(app.options.spool, error)) return false;
  }
  app.player = std::make_unique<AudioPlayer>(app.options.sound);
  return true;
}

bool chooseLearner(App& app, bool allowFirst, std::string* error) {
  const Options& o = app.options;
  if (!o.newProfile.empty()) {
    ProfileView profile{o.newProfile, o.gameName.empty() ? o.newProfile : o.gameName, o.translatedName,
                        o.phoneticName, o.sex == "male"};
    if (!app.session.createProfile(profile, error)) return false;
    return app.session.selectProfile(o.newProfile, error);
  }
  if (!o.profile.empty()) return app.session.selectProfile(o.profile, error);
  if (allowFirst) {
    const std::vector<ProfileView> profiles = app.session.profiles();
    if (!profiles.empty()) return app.session.selectProfile(profiles.front().name, error);
  }
  *error = "no learner chosen: give --profile NAME, or create one with --new-profile NAME";
  return false;
}

int characterSlot(Session& session, const std::string& nameOrNumber) {
  const std::vector<CharacterView> characters = session.characters();
  if (characters.empty()) return -1;
  if (nameOrNumber.empty()) return characters.front().slot;
  for (const CharacterView& c : characters) {
    if (c.name == nameOrNumber) return c.slot;
  }
  char* end = nullptr;
  const long number = std::strtol(nameOrNumber.c_str(), &end, 10);
  if (end != nullptr && *end == '\0' && number >= 1 && number <= static_cast<long>(characters.size()))
    return characters[static_cast<std::size_t>(number - 1)].slot;
  return -1;
}

bool waitForOutcome(App& app, Outcome* outcome) {
  return waitFor(app.options.timeout, [&] { return app.session.pollResult(outcome); });
}

bool waitForDrillOutcome(App& app, DrillOutcome* outcome) {
  return waitFor(app.options.timeout, [&] { return app.drill.pollResult(outcome); });
}

}  // namespace kivtalk
