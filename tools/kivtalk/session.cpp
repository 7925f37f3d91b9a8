/*
 * Puts the library's calls, which work on one shared current state, behind an object that hands
 * plain values to the front ends. openGame has to come first: it enters the game folder, on which
 * the relative paths depend, and starts the library. With a learner, a mission and loaded dialogs,
 * a character can be selected; phrase() then reads out the current turn, and pollResult() lets the
 * library judge what was recognised and works out the verdict by comparing the state before and
 * after. The learner and the listening choice are remembered here so that they can be applied
 * again.
 */
#include "session.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <system_error>

#include "dialog_notes.h"
#include "heard.h"
#include "kivApi/kivApi.h"
#include "text.h"

namespace fs = std::filesystem;

namespace kivtalk {
namespace {

// These paths are relative to the game folder, so they hold only after openGame has made it the
// working directory.
constexpr const char* kDialogsDir = "Vorlant/data/dialogs";
constexpr const char* kProfilesDir = "Vorlant/data/profiles";
constexpr const char* kSoundsDir = "Vorlant/data/sounds";
constexpr const char* kAcousticData = "data/vocon3200lngspe_compact.dat";

// A folder that is missing or cannot be read gives an empty list, not an exception, because every
// call takes an error code. The names are sorted since directory iteration has no fixed order.
std::vector<std::string> subdirectories(const fs::path& dir) {
  std::vector<std::string> names;
  std::error_code code;
  for (fs::directory_iterator it(dir, code), end; !code && it != end; it.increment(code)) {
    if (it->is_directory(code)) names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool isDialogFile(const fs::path& path) { return path.extension() == ".txt" || path.extension() == ".dlg"; }

// Reads part i of the selected character's current phrase, so the index must come from that
// phrase's part count. The help fields are filled only when the part has a help entry.
PartView characterPart(int i) {
  PartView part;
  part.text = orEmpty(KivGetCharacterPhrasePart(i));
  part.translation = orEmpty(KivGetCharacterTranslationPart(i));
  part.phonetic = orEmpty(KivGetCharacterPhoneticPart(i));
  if (KivHelp* help = KivGetCharacterHelp(i)) {
    part.hasHelp = true;
    part.helpWord = orEmpty(help->getText());
    part.helpPartOfSpeech = orEmpty(help->getPartOfSpeech());
    part.helpTranslation = orEmpty(help->getTranslation());
    part.helpText = orEmpty(help->getHelpText());
  }
  return part;
}

// The character that a goal belongs to: the name before the hyphen of its label.
std::string labelOwner(const char* label) {
  const std::string text = orEmpty(label);
  // The first hyphen counts: "anna-maria-3" gives "anna". A label without one has no owner and
  // gives an empty string.
  const std::size_t hyphen = text.find('-');
  return hyphen == std::string::npos ? std::string() : text.substr(0, hyphen);
}

}  // namespace

const char* verdictText(Verdict verdict) {
  switch (verdict) {
    case Verdict::Matched:
      return "understood";
    case Verdict::ErrorResponse:
      return "not sure what was said: the character asks again";
    case Verdict::NotExpected:
      return "not one of the expected answers";
    case Verdict::BranchEnded:
      return "the conversation ends here";
    case Verdict::NothingHeard:
      return "nothing recognised";
  }
  // Reached only by a value outside the enumeration; the switch has no default.
  return "";
}

// The order is strict: no character is current and the engine is gone before the records it could
// use are taken down.
Session::~Session() {
  KivSetCharacter(nullptr);
  KivDestroyVoiceRecognitionEngine();
  // The loaded characters belong to the host: once the library has forgotten them (and the
  // word list, which points into their records, is gone) they are destroyed.
  std::vector<KivCharacter*> loaded;
  loaded.reserve(static_cast<std::size_t>(KivGetCharacterCount()));
  // The pointers are collected while the library still knows its slots; after KivUninitialize they
  // could no longer be looked up for destruction.
  for (int slot = 0; slot < KivGetCharacterCount(); ++slot) loaded.push_back(KivGetCharacter(slot));
  KivClearWordList();
  KivUninitialize();
  for (KivCharacter* character : loaded) KivDestroyCharacter(character);
}

// On failure the error text is set and the library has not been initialised, so nothing needs
// undoing.
bool Session::openGame(const std::string& dir, std::string* error) {
  std::error_code code;
  // The path is made absolute before the working directory changes; a relative dir would mean
  // another place afterwards. canonical also fails for a path that does not exist.
  const fs::path root = fs::canonical(dir, code);
  if (code || !fs::is_directory(root / kDialogsDir, code)) {
    *error = "no game in " + dir + " (it has no " + kDialogsDir + ")";
    return false;
  }
  if (::chdir(root.c_str()) != 0) {
    *error = "cannot enter " + root.string();
    return false;
  }
  gameDir_ = root.string();
  KivInitialize();
  KivLoadProfiles();
  // The host chooses what its dialog box shows; it starts with all of it (the library's
  // initial level lies outside the cycle 0, 1, 2).
  KivSetDialogDisplayLevel(2);
  return true;
}

// The library shows one profile at a time, so each is made current in turn and its fields are
// copied out. The learner's own profile is made current again at the end, or "default" when none
// has been selected.
std::vector<ProfileView> Session::profiles() {
  KivLoadProfiles();
  std::vector<ProfileView> found;
  for (const std::string& name : subdirectories(kProfilesDir)) {
    KivSetCurrentProfile(name.c_str());
    const KivProfile* profile = KivGetCurrentProfile();
    // A folder that the library does not accept as a profile is left out of the list.
    if (profile == nullptr) continue;
    ProfileView view;
    view.name = orEmpty(profile->getName());
    view.gameName = orEmpty(profile->getGameName());
    view.translatedName = orEmpty(profile->getTranslatedName());
    view.phoneticName = orEmpty(profile->getPhoneticName());
    view.male = profile->getSex() == KivProfile::Male;
    found.push_back(view);
  }
  KivSetCurrentProfile(profile_.empty() ? "default" : profile_.c_str());
  return found;
}

// Stores the new learner and reloads the profiles, but does not select it; that takes a call to
// selectProfile.
bool Session::createProfile(const ProfileView& profile, std::string* error) {
  if (!KivSaveProfiles(profile.name.c_str(), profile.male ? "male" : "female", profile.gameName.c_str(),
                       profile.translatedName.c_str(), profile.phoneticName.c_str())) {
    *error = "cannot create the learner \"" + profile.name +
             "\" (the name must be new, one word without / \\ : and at most 63 characters)";
    return false;
  }
  KivLoadProfiles();
  return true;
}

// Reloads first, so that a learner added on disk meanwhile is found. profile_ changes only after
// the library has accepted the name, so a failed choice can go back to the previous learner.
bool Session::selectProfile(const std::string& name, std::string* error) {
  KivLoadProfiles();
  KivSetCurrentProfile(name.c_str());
  if (KivGetCurrentProfile() == nullptr) {
    *error = "no learner \"" + name + "\" in " + kProfilesDir;
    KivSetCurrentProfile(profile_.empty() ? "default" : profile_.c_str());
    return false;
  }
  profile_ = name;
  return true;
}

// A mission is known by its folder under the learner's statistics, so a learner without any yet
// gives an empty list.
std::vector<std::string> Session::missions() {
  if (profile_.empty()) return {};
  return subdirectories(fs::path(kProfilesDir) / profile_ / "statistics");
}

void Session::setMission(const std::string& mission) { KivSetCurrentMission(mission.c_str()); }

std::string Session::mission() const { return orEmpty(KivGetCurrentMission()); }

// Returns how many dialogs were loaded. progress may be empty; otherwise it is called before each
// dialog and once more at the end with an empty name and done equal to total.
int Session::loadDialogs(const Progress& progress) {
  // Each character once: a dialog file beside the others, or a variant per learner's sex in
  // the folders "male" and "female", which the library chooses from when nothing is at the
  // plain path.
  std::map<std::string, std::string> paths;
  std::error_code code;
  for (fs::directory_iterator it(kDialogsDir, code), end; !code && it != end; it.increment(code)) {
    const fs::path& path = it->path();
    if (it->is_regular_file(code) && isDialogFile(path)) {
      // Assignment lets a file at the plain path replace a variant's entry found earlier, whatever
      // the order of iteration.
      paths[path.stem().string()] = path.string();
    } else if (it->is_directory(code) && (path.filename() == "male" || path.filename() == "female")) {
      std::error_code inner;
      // Variants are entered under the plain path, without their folder, and emplace keeps an
      // entry that exists. male/anna.dlg and female/anna.dlg thus become one entry "anna" with the
      // path Vorlant/data/dialogs/anna.dlg, and the library picks the file.
      for (fs::directory_iterator variant(path, inner); !inner && variant != end; variant.increment(inner)) {
        const fs::path& file = variant->path();
        if (isDialogFile(file))
          paths.emplace(file.stem().string(), (fs::path(kDialogsDir) / file.filename()).string());
      }
    }
  }
  const int total = static_cast<int>(paths.size());
  int done = 0;
  int loaded = 0;
  loadNotes_.clear();
  // The map is ordered by name, so the dialogs load in the same order on every run. A failed one
  // leaves a note and the others still load.
  for (const auto& [name, path] : paths) {
    if (progress) progress(done, total, name);
    if (KivCharacter* character = KivLoadDialog(name.c_str(), path.c_str())) {
      ++loaded;
      dialogNames_.push_back(name);
      const std::string note = dialogNote(*character, path);
      if (!note.empty()) loadNotes_.push_back(note);
    } else {
      std::string note = path;
      note += ": cannot be read as a dialog; kivdialog check ";
      note += path;
      note += " tells why";
      loadNotes_.push_back(note);
    }
    ++done;
  }
  if (progress) progress(done, total, "");
  return loaded;
}

// Empty slots are skipped, and each entry carries its slot, because its place in the list may
// differ from it.
std::vector<CharacterView> Session::characters() {
  std::vector<CharacterView> list;
  for (int slot = 0; slot < KivGetCharacterCount(); ++slot) {
    if (const KivCharacter* character = KivGetCharacter(slot))
      list.push_back({slot, orEmpty(character->getName())});
  }
  return list;
}

bool Session::startVoice(std::string* error) {
  std::error_code code;
  // Tested before the engine is touched, so that a game without the data gets its own message.
  if (!fs::exists(kAcousticData, code)) {
    *error = std::string("the game has no speech engine data (") + kAcousticData + ")";
    return false;
  }
  KivInitializeVoiceRecognition();
  // The start call's own result is not used here; success is read from the state it leaves: the
  // initialised flag, a controller, and user data in it.
  if (!KivIsVoiceRecognitionInitialized() || KivGetVoiceRecognition() == nullptr ||
      KivGetVoiceRecognition()->getUserData() == nullptr) {
    *error = "the speech engine did not start (its messages are in the log, --log FILE)";
    return false;
  }
  voiceStarted_ = true;
  return true;
}

// An empty slot returns false before anything changes, so the current character stays.
bool Session::selectCharacter(int slot) {
  KivCharacter* character = KivGetCharacter(slot);
  if (character == nullptr) return false;
  // A change of character goes through "none" first; selecting the current one again skips that
  // step.
  if (KivGetCharacter() != character) KivSetCharacter(nullptr);
  KivSetCharacter(character);
  // The remembered choice is applied after each selection, and with listening off the recognition
  // thread is stopped as well.
  KivSetVoiceRecognitionListening(listening_);
  if (!listening_) KivStopVoiceRecognitionThread();
  return true;
}

void Session::deselectCharacter() { KivSetCharacter(nullptr); }

std::string Session::characterName() const { return orEmpty(KivGetCharacterName()); }

// Answer i must exist, as its phrase is used without a test; phrase() calls this only for slots
// that the library has filled. i is kept in the view because it is what the library's calls
// expect.
AnswerView Session::answerView(int i) {
  AnswerView view;
  view.index = i;
  const KivPhrase* answer = KivGetPlayerPhrase(i);
  view.text = orEmpty(answer->get());
  view.isGoal = answer->getIsGoal();
  for (int j = 0; j < answer->getPartCount(); ++j) {
    PartView part;
    part.text = orEmpty(KivGetPlayerPhrasePart(i, j));
    part.translation = orEmpty(KivGetPlayerTranslationPart(i, j));
    part.phonetic = orEmpty(KivGetPlayerPhoneticPart(i, j));
    if (KivHelp* help = KivGetPlayerHelp(i, j)) {
      part.hasHelp = true;
      part.helpWord = orEmpty(help->getText());
      part.helpPartOfSpeech = orEmpty(help->getPartOfSpeech());
      part.helpTranslation = orEmpty(help->getTranslation());
      part.helpText = orEmpty(help->getHelpText());
    }
    view.parts.push_back(part);
  }
  view.statistics = orEmpty(KivGetPlayerPhraseStatistics(i));
  return view;
}

// Gathers the whole turn into values, so a front end can draw it without calling the library.
// Without a current phrase only the character and the key are filled in.
PhraseView Session::phrase() {
  PhraseView view;
  view.character = orEmpty(KivGetCharacterName());
  if (const KivCharacter* character = KivGetCharacter()) view.key = orEmpty(character->getPhraseKey());
  KivPhrase* phrase = KivGetCharacterPhrase();
  if (phrase == nullptr) return view;
  view.exists = true;
  view.text = orEmpty(phrase->get());
  for (int i = 0; i < phrase->getPartCount(); ++i) view.parts.push_back(characterPart(i));
  view.action = orEmpty(KivGetCharacterAction());
  view.audioFile = characterAudio(-1);
  view.isGoal = phrase->getIsGoal();
  view.goal = orEmpty(phrase->getGoal());
  // The answers the learner may give; KivGetPlayerPhrases also makes exactly their labels
  // active when the library activates labels per phrase.
  KivPhrase* answers[KivPhrase::maxResponses] = {};
  KivGetPlayerPhrases(answers);
  view.onlyEnd = KivGetPlayerPhraseCount() == 0;
  // Bounded by the size of the array as well as by the response count. Empty slots are skipped, so
  // the position in view.answers can be lower than the answer's index.
  for (int i = 0; i < phrase->getResponseCount() && i < KivPhrase::maxResponses; ++i) {
    if (answers[i] != nullptr) view.answers.push_back(answerView(i));
  }
  return view;
}

// Tries the name as given first, then inside the sounds folder: "hello.wav" may become
// Vorlant/data/sounds/hello.wav. An empty result means there is nothing to play.
std::string Session::findSound(const char* fileName) const {
  if (fileName == nullptr || *fileName == '\0') return "";
  std::error_code code;
  if (fs::is_regular_file(fileName, code)) return fileName;
  const fs::path inSounds = fs::path(kSoundsDir) / fileName;
  return fs::is_regular_file(inSounds, code) ? inSounds.string() : "";
}

// A negative part asks for the clip of the whole phrase, which is how phrase() calls it.
std::string Session::characterAudio(int part) {
  const KivAudio* audio = part < 0 ? KivGetCharacterAudio() : KivGetCharacterAudioPart(part);
  return audio != nullptr ? findSound(audio->get()) : "";
}

std::string Session::answerAudio(int answer) {
  const KivAudio* audio = KivGetPlayerAudio(answer);
  return audio != nullptr ? findSound(audio->get()) : "";
}

void Session::finishBranch() {
  KivCharacter* character = KivGetCharacter();
  if (character == nullptr) return;
  // "end" completes the current initiator; selecting the character again opens its next
  // conversation.
  char end[] = "end";
  KivSetCharacterPhrase(end);
  KivSetCharacter(nullptr);
  // Clearing the character first makes this a new selection; the listening choice is then applied
  // again, as in selectCharacter.
  KivSetCharacter(character);
  KivSetVoiceRecognitionListening(listening_);
}

// Completes the conversation as finishBranch does, but does not select the character again, so no
// next conversation is opened.
void Session::endConversation() {
  if (KivGetCharacter() == nullptr) return;
  char end[] = "end";
  KivSetCharacterPhrase(end);
}

// The choice is kept in listening_, so it also holds for characters selected later.
void Session::setListening(bool on) {
  listening_ = on;
  KivSetVoiceRecognitionListening(on);
  KivSetVoiceRecognitionListeningMode(on);
}

float Session::inputLevel() { return KivGetVoiceEnergyLevel(); }

bool Session::resultWaiting() {
  KivVoiceRecognition* controller = KivGetVoiceRecognition();
  return controller != nullptr && controller->getResultCount() > 0;
}

// Returns false, with *outcome untouched, only when no result is waiting. Once one is taken it
// returns true, even if nothing was recognised.
bool Session::pollResult(Outcome* outcome) {
  if (!resultWaiting()) return false;
  *outcome = Outcome();
  // Must come before KivCheckVRResult, which clears the stored results.
  readHeard(&outcome->heard);
  // What the conversation looked like before the judgement, to tell afterwards what it did.
  const KivCharacter* character = KivGetCharacter();
  std::string keyBefore = character != nullptr ? orEmpty(character->getPhraseKey()) : "";
  // The phrase pointers are kept with their attempt counts, because after the check the same
  // indices may stand for the answers of another phrase.
  std::vector<std::pair<KivPhrase*, int>> before;
  for (int i = 0; i < KivPhrase::maxResponses; ++i) {
    KivPhrase* answer = KivGetPlayerPhrase(i);
    before.emplace_back(answer, answer != nullptr ? answer->getAttempts() : 0);
  }
  // The return value alone does not tell a match from an error response, so the attempt counts are
  // compared first.
  const bool moved = KivCheckVRResult();
  outcome->confidence = KivGetConfidenceLevelResult();
  for (int i = 0; i < static_cast<int>(before.size()); ++i) {
    KivPhrase* answer = before[static_cast<std::size_t>(i)].first;
    // The answer whose count rose is the one that was matched. If answer 1 went from 2 attempts to
    // 3, outcome->answer is 1; a confidence of 0.7321 gives a score of 7321.
    if (answer != nullptr && answer->getAttempts() > before[static_cast<std::size_t>(i)].second) {
      outcome->verdict = Verdict::Matched;
      outcome->answer = i;
      outcome->answerText = orEmpty(answer->get());
      outcome->score = static_cast<int>(std::lround(outcome->confidence * 10000.0F));
      return true;
    }
  }
  const std::string key = character != nullptr ? orEmpty(character->getPhraseKey()) : "";
  const bool saidSomething = std::any_of(outcome->heard.begin(), outcome->heard.end(),
                                         [](const Heard& h) { return !h.text.empty() && !h.nothing(); });
  if (moved) {
    outcome->verdict = Verdict::ErrorResponse;
    // The reply is copied before the conversation is set back, since afterwards the current phrase
    // is the question again.
    if (const KivPhrase* reply = KivGetCharacterPhrase()) outcome->reply = orEmpty(reply->get());
    // The error response is not part of the history; the question is asked again.
    if (!keyBefore.empty() && key != keyBefore) KivSetCharacterPhrase(keyBefore.data());
  } else if (key == "end") {
    outcome->verdict = Verdict::BranchEnded;
  } else {
    // Only a non-empty text that is not marked as nothing counts as speech; it separates a wrong
    // answer from silence.
    outcome->verdict = saidSomething ? Verdict::NotExpected : Verdict::NothingHeard;
  }
  return true;
}

void Session::stepBack() { KivLastPhraseKey(); }
void Session::stepForward() { KivNextPhraseKey(); }

// Returns the state after the toggle: true when the key is now locked.
bool Session::toggleLock() {
  KivTogglePhraseKeyLock();
  return KivGetPhraseKeyLock();
}

bool Session::locked() { return KivGetPhraseKeyLock(); }
int Session::toggleDisplayLevel() { return KivToggleDialogDisplayLevel(); }
int Session::displayLevel() { return KivGetDialogDisplayLevel(); }
void Session::restorePreviousGoal() { KivRestorePreviousGoal(); }

std::vector<GoalView> Session::goals() {
  std::vector<GoalView> list;
  for (int i = 0; i < KivGetGoalCount(); ++i) {
    const KivPhrase* goal = KivGetGoal(i);
    // A missing goal is skipped, while i goes on counting, as KivIsGoalComplete needs the
    // library's index.
    if (goal == nullptr) continue;
    list.push_back({labelOwner(goal->getLabel()), orEmpty(goal->getGoal()), KivIsGoalComplete(i)});
  }
  return list;
}

// Empty without a character or without a statistics file, which the plain front end reports as no
// statistics.
std::string Session::characterSummary() {
  const KivCharacter* character = KivGetCharacter();
  if (character == nullptr || orEmpty(character->getStatFile()).empty()) return "";
  return orEmpty(KivProcessCharacterStatsFile(character->getStatFile(), nullptr, nullptr));
}

std::vector<std::string> Session::characterRecords() {
  std::vector<std::string> records;
  const KivCharacter* character = KivGetCharacter();
  // Nothing is loaded on this way out, so only the path below has data to free.
  if (character == nullptr || !KivLoadStatisticsData(character->getStatFile())) return records;
  for (int i = 0; i < KivStatisticsDialogCount(); ++i) {
    const std::string dialog = orEmpty(KivStatisticsDialog(i));
    // The texts are copied into strings, so the records stay valid after the data is freed.
    // Entries without a dialog text are left out.
    if (!dialog.empty()) records.push_back(orEmpty(KivStatistics(i)) + "  " + dialog);
  }
  KivFreeStatisticsData();
  return records;
}

Tuning Session::tuning() {
  return {KivGetTrailingSilence(), KivGetSensitivity(), KivGetAccuracy(), KivGetAbsoluteThreshold(),
          KivGetConfidenceLevel()};
}

void Session::setTuning(TuningSetting setting, double value) {
  // Each value is given on the scale its getter shows, so that it reads back as entered: the
  // accuracy's getter divides by 100 and the threshold's reads back as 100 minus the value set.
  const int number = static_cast<int>(std::lround(value));
  // Every setter gets false, which leaves the change pending until commitTuning. For example, a
  // silence of 0.75 seconds is passed as 750, an accuracy of 50 as 5000 and a threshold of 30 as
  // 70. Silence uses the unrounded value, since number would turn 0.75 into 1.
  switch (setting) {
    case TuningSetting::TrailingSilence:
      KivSetTrailingSilence(static_cast<int>(std::lround(value * 1000.0)), false);
      break;
    case TuningSetting::Sensitivity:
      KivSetSensitivity(number, false);
      break;
    case TuningSetting::Accuracy:
      KivSetAccuracy(number * 100, false);
      break;
    case TuningSetting::Threshold:
      KivSetAbsoluteThreshold(100 - number, false);
      break;
    case TuningSetting::ConfidenceLevel:
      KivSetConfidenceLevel(number, false);
      break;
  }
}

void Session::commitTuning() { KivCommitVRAttributes(); }
void Session::undoTuning() { KivUndoVRAttributeChanges(); }
void Session::setErrorResponses(bool on) { KivSetErrorResponseEnabled(on); }

}  // namespace kivtalk
