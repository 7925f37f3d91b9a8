/*
 * Turns a tab-separated list of recordings into test material. readDevSet parses the lines and has
 * grammarWords fold each transcript to the form a grammar holds. devMaterial then compares those
 * folded texts to sort the recordings into answers, strangers and drill words, so its choice
 * depends on the order of the list. Samples are loaded only on request, by readDevRecording, which
 * finds the file through the recording's key.
 */
#include "dev_set.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "audio_file_reader.h"
#include "support/speech.h"

namespace kiv::test {
namespace {

// Expects an ISO 8859-1 byte already in lower case: a to z, or 0xDF to 0xFF without the division
// sign 0xF7.
bool isLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 0xDF && c != 0xF7); }

// Lower case, letters and single spaces only; empty when a token is left without a letter.
std::string grammarWords(const std::string& utf8) {
  std::string folded;
  for (const char ch : utf8ToLatin1(utf8)) {
    auto c = static_cast<unsigned char>(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
      c = static_cast<unsigned char>(c + 0x20);
    // Spaces and hyphens separate words; digits and other marks become NUL, which the stream below
    // does not take for white space. So "¿Qué?" stays one token and merely loses its marks, while
    // a lone "5" ends as an empty token and the whole transcript is dropped instead of losing a
    // word unnoticed.
    folded.push_back(isLetter(c) ? static_cast<char>(c) : (c == ' ' || c == '-' ? ' ' : '\0'));
  }
  std::istringstream tokens(folded);
  std::string token;
  std::string out;
  while (tokens >> token) {
    std::erase(token, '\0');
    if (token.empty()) return {};
    out += (out.empty() ? "" : " ") + token;
  }
  return out;
}

// Relies on the single spaces grammarWords leaves: "a b c" has two, so three words.
std::size_t wordCount(const std::string& words) {
  return words.empty() ? 0 : static_cast<std::size_t>(std::count(words.begin(), words.end(), ' ')) + 1;
}

// Names of letters, foreign product names, English call words and abbreviations are no Spanish
// a learner drills.
bool drillable(const DevRecording& r) {
  static const std::set<std::string> foreign = {"phonetic/w_p", "phonetic/y_p", "phonetic/n_p", "digits/a-m",
                                                "digits/p-m"};
  return r.key.rfind("letters/", 0) != 0 && r.key.rfind("spy-", 0) != 0 && foreign.count(r.key) == 0;
}

}  // namespace

std::string devSetDirectory() { return KIV_DEV_SET_DIR; }

bool readDevSet(const std::string& directory, std::vector<DevRecording>* recordings, std::string* error) {
  std::ifstream in(directory + "/dev-set.tsv");
  if (!in) {
    *error = "no development set in " + directory + " (the build writes it with scripts/make-dev-set.sh)";
    return false;
  }
  // Cleared only once the list is open, so a missing set leaves the caller's recordings as they
  // were.
  recordings->clear();
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    DevRecording r;
    r.key = line.substr(0, tab);
    r.text = line.substr(tab + 1);
    r.words = grammarWords(r.text);
    recordings->push_back(std::move(r));
  }
  if (recordings->empty()) *error = "the development set's list is empty";
  return !recordings->empty();
}

std::string devRecordingPath(const std::string& directory, const DevRecording& recording, bool narrow) {
  return directory + (narrow ? "/narrow/" : "/wide/") + recording.key + ".wav";
}

std::vector<std::int16_t> readDevRecording(const std::string& directory, const DevRecording& recording,
                                           bool narrow, int rate) {
  audioin::AudioFileReader reader;
  const auto r = static_cast<std::uint32_t>(rate);
  if (reader.open(devRecordingPath(directory, recording, narrow), r) != LHS_AUDIOIN_OK) return {};
  // A quarter of a second of zeros goes before the speech and a third after it: 4000 and 5333
  // samples at 16000 Hz.
  std::vector<std::int16_t> samples(r / 4, 0);
  std::int16_t buffer[4096];
  while (!reader.finished()) {
    const std::uint32_t got = reader.read(buffer, 4096);
    // An empty read ends the loop even when the reader does not report itself finished; otherwise
    // it could spin forever.
    if (got == 0) break;
    samples.insert(samples.end(), buffer, buffer + got);
  }
  samples.resize(samples.size() + r / 3, 0);
  return samples;
}

DevMaterial devMaterial(const std::vector<DevRecording>& recordings) {
  DevMaterial m;
  constexpr std::size_t kAnswers = static_cast<std::size_t>(kDevPhrases) * kDevAnswersPerPhrase;
  std::set<std::string> strangerTexts;
  for (const DevRecording& r : recordings) {
    const std::size_t n = wordCount(r.words);
    if (n < 3) continue;
    // Looked up before length and limit are tested, so a repeat of an answer joins its takes even
    // when all 40 answers are chosen, and never lands among the strangers.
    const bool known = std::find(m.answers.begin(), m.answers.end(), r.words) != m.answers.end();
    if (known) {
      m.answerTakes.push_back(r);
    } else if (n <= 12 && m.answers.size() < kAnswers && strangerTexts.count(r.words) == 0) {
      m.answers.push_back(r.words);
      m.answerTakes.push_back(r);
    } else {
      strangerTexts.insert(r.words);
      m.strangers.push_back(r);
    }
  }
  std::vector<std::string> words;
  for (const DevRecording& r : recordings) {
    if (wordCount(r.words) == 1 && drillable(r) &&
        std::find(words.begin(), words.end(), r.words) == words.end())
      words.push_back(r.words);
  }
  for (const std::string& w : words) {
    // Tested against the full word list, not the words kept so far, so order does not matter: of
    // "dos" and "doscientos" only the longer stays.
    const bool beginsAnother = std::any_of(words.begin(), words.end(), [&](const std::string& other) {
      return other != w && other.rfind(w, 0) == 0;
    });
    if (!beginsAnother) m.drillWords.push_back(w);
  }
  for (const DevRecording& r : recordings) {
    if (drillable(r) && std::find(m.drillWords.begin(), m.drillWords.end(), r.words) != m.drillWords.end())
      m.drillTakes.push_back(r);
  }
  return m;
}

}  // namespace kiv::test
