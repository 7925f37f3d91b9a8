/*
 * Produces the speech that the recognition benchmarks decode, along with the decoder they use.
 * Text, voice and pace are first combined into utterances, then worker threads synthesise each one
 * to a WAV in a shared temporary directory, read it back as 16 kHz samples and pad it with
 * silence. A process-wide switch sends the speech through 8 kHz on the way, so it has to be set
 * before speaking starts. An answer's position in its list doubles as the rule number that results
 * are compared with.
 */
#include "recognition_corpus.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "audio_file_reader.h"
#include "resampler.h"
#include "support/recognition_context.h"
#include "support/speech.h"

namespace kiv::bench {
namespace {

// Literals are broken after some escapes because a hex escape swallows every hex digit that
// follows: in the first entry, \xed directly before "as" would be read as \xeda. Reordering the
// entries renumbers the rules, since buildCorpus stores the index as the utterance's answer.
const std::vector<std::string> kAnswers = {
    "hola buenos d\xed"
    "as",
    "buenas tardes",
    "me llamo Juan",
    "muy bien gracias",
    "mucho gusto",
    "quiero un caf\xe9"
    " con leche",
    "la cuenta por favor",
    "d\xf3"
    "nde est\xe1"
    " la estaci\xf3"
    "n",
    "a la derecha",
    "todo recto",
    "quiero una mesa para dos",
    "s\xed"
    " por favor",
    "no gracias",
    "hasta luego",
    "cu\xe1"
    "nto cuesta",
    "un vaso de agua",
    "soy de Inglaterra",
    "tengo veinte a\xf1"
    "os",
    "perdone no entiendo",
    "est\xe1"
    " cerca de aqu\xed",
};

const std::vector<std::string> kStrangers = {
    "el perro come en el jard\xed"
    "n",
    "ma\xf1"
    "ana vamos a la playa",
    "me gusta mucho el f\xfa"
    "tbol",
    "mi hermana vive en Barcelona",
    "hace mucho fr\xed"
    "o hoy",
    "el tren sale a las ocho",
    "no me gustan las verduras",
    "compr\xe9"
    " un libro nuevo",
    "los ni\xf1"
    "os juegan en el parque",
    "necesito llamar a mi madre",
    "la pel\xed"
    "cula empieza tarde",
    "vivimos cerca del r\xed"
    "o",
    "el coche es de color rojo",
    "trabajo en una oficina grande",
    "qu\xe9"
    " hora es",
    "abre la ventana",
    "me duele la cabeza",
    "quiero aprender a nadar",
    "el museo cierra los lunes",
    "tenemos una casa en el campo",
};

constexpr std::uint32_t kRate = 16000;
constexpr std::uint32_t kTelephoneRate = 8000;

// Speaks one utterance into dir and reads it back, with a quarter second of lead-in and a
// third of a second of trailing silence.
std::atomic<bool> telephoneBand{false};

// Speech read at 8 kHz as the telephone carries it, brought to kRate as the audio input does.
bool toTelephoneBand(std::vector<std::int16_t>* samples) {
  std::vector<float> narrow(samples->size());
  // Dividing by 32768 maps 16-bit samples into [-1, 1): -32768 becomes -1.0 and 16384 becomes 0.5.
  for (std::size_t i = 0; i < narrow.size(); ++i) narrow[i] = static_cast<float>((*samples)[i]) / 32768.0F;
  audioin::Resampler up(kTelephoneRate, kRate);
  std::vector<float> wide;
  if (!up.valid() || !up.process(narrow.data(), narrow.size(), true, wide)) return false;
  // Sized before the conversion, which writes through a raw pointer. The input is left untouched
  // if resampling fails.
  samples->resize(wide.size());
  audioin::floatToShort(wide.data(), samples->data(), wide.size());
  return true;
}

// The index gives each utterance its own file name, which lets several threads work in one
// directory. The samples are replaced only once synthesis, reading and any resampling have
// succeeded.
bool speak(const std::string& dir, std::size_t index, Utterance* u) {
  const std::string base = dir + "/u" + std::to_string(index);
  if (!test::synthesizeSpanish(u->text, base + ".wav", u->voice, u->wordsPerMinute)) return false;
  audioin::AudioFileReader reader;
  // Read once, so that the rate the file is opened at and the later upsampling agree even if the
  // switch changes in between.
  const bool telephone = telephoneBand;
  if (reader.open(base + ".wav", telephone ? kTelephoneRate : kRate) != LHS_AUDIOIN_OK) return false;
  std::vector<std::int16_t> speech;
  std::int16_t buffer[4096];
  while (!reader.finished()) {
    const std::uint32_t got = reader.read(buffer, 4096);
    // An empty read ends the loop even if the reader does not report itself finished, which would
    // otherwise spin forever.
    if (got == 0) break;
    speech.insert(speech.end(), buffer, buffer + got);
  }
  if (telephone && !toTelephoneBand(&speech)) return false;
  // 4000 zeros go in front and 5333 (16000 / 3, rounded down) behind, so one second of speech
  // becomes 25333 samples.
  u->samples.assign(kRate / 4, 0);
  u->samples.insert(u->samples.end(), speech.begin(), speech.end());
  u->samples.resize(u->samples.size() + kRate / 3, 0);
  return true;
}

}  // namespace

void setTelephoneBand(bool on) { telephoneBand = on; }

const std::vector<std::string>& fittedVoices() {
  static const std::vector<std::string> voices = {"es", "es-419", "es+f3", "es-419+m3"};
  return voices;
}

const std::vector<std::string>& heldOutVoices() {
  static const std::vector<std::string> voices = {"es+m2", "es-419+f4", "es+f5", "es-419+m6"};
  return voices;
}

// Needs at least one pace, because the pace is chosen modulo their number. If speaking fails, the
// utterances already listed stay in the corpus and audioSeconds is not updated.
bool buildCorpus(const std::vector<std::string>& voices, const std::vector<int>& paces, Corpus* corpus,
                 std::string* error) {
  corpus->answers = kAnswers;
  corpus->context = test::phraseContext(kAnswers);
  corpus->utterances.clear();
  for (int kind = 0; kind < 2; ++kind) {
    const std::vector<std::string>& texts = kind == 0 ? kAnswers : kStrangers;
    for (std::size_t t = 0; t < texts.size(); ++t) {
      for (std::size_t v = 0; v < voices.size(); ++v) {
        Utterance u;
        u.text = texts[t];
        u.answer = kind == 0 ? static_cast<int>(t) : -1;
        u.voice = voices[v];
        // With paces 130, 145 and 160, text 1 in voice 2 gets index (1 + 2) % 3 = 0, hence 130.
        // Adding the voice index varies the pace between voices of the same text.
        u.wordsPerMinute = paces[(t + v) % paces.size()];
        corpus->utterances.push_back(std::move(u));
      }
    }
  }
  if (!speakUtterances(&corpus->utterances, error)) return false;
  // Counts the padding silence as well as the speech.
  corpus->audioSeconds = 0;
  for (const Utterance& u : corpus->utterances)
    corpus->audioSeconds += static_cast<double>(u.samples.size()) / kRate;
  return true;
}

bool speakUtterances(std::vector<Utterance>* utterances, std::string* error) {
  std::string pattern = (std::filesystem::temp_directory_path() / "kivrecognition-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so afterwards the string holds the name of the
  // created directory.
  if (::mkdtemp(pattern.data()) == nullptr) {
    *error = "no temporary directory";
    return false;
  }
  const std::string dir = pattern;
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  std::vector<std::thread> workers;
  // hardware_concurrency may return 0 when unknown; the bounds turn that into 2 threads, and 16
  // cores into 8.
  const unsigned count = std::max(2U, std::min(8U, std::thread::hardware_concurrency()));
  for (unsigned w = 0; w < count; ++w) {
    workers.emplace_back([&] {
      // The atomic increment hands each index to exactly one worker, so elements are written
      // without a lock; the vector must not be resized meanwhile. A failure is only noted, and the
      // remaining utterances are still spoken.
      for (std::size_t i = next++; i < utterances->size(); i = next++) {
        if (!speak(dir, i, &(*utterances)[i])) failed = true;
      }
    });
  }
  // The workers use this function's locals by reference and files in the directory, so all must
  // end before the clean-up and the check of the flag.
  for (std::thread& t : workers) t.join();
  std::error_code ignored;
  // The error_code overload keeps a failed clean-up from throwing or changing the result.
  std::filesystem::remove_all(dir, ignored);
  if (failed) {
    *error = "espeak-ng could not speak every utterance";
    return false;
  }
  return true;
}

// The 60 syllables allow 3600 two-syllable and 216000 three-syllable words; a larger count returns
// just those 219600.
std::vector<std::string> madeUpWords(std::size_t count) {
  const std::vector<std::string> onsets = {"b", "d", "f", "g", "l", "m", "n", "p", "r", "s", "t", "ch"};
  const std::vector<std::string> vowels = {"a", "e", "i", "o", "u"};
  std::vector<std::string> syllables;
  for (const std::string& o : onsets) {
    for (const std::string& v : vowels) syllables.push_back(o + v);
  }
  std::vector<std::string> words;
  // A stride through the syllables spreads neighbouring words over different sounds.
  const std::size_t n = syllables.size();
  for (std::size_t i = 0; words.size() < count && i < n * n; ++i) {
    // 37 shares no factor with 3600, so k visits each pair once and no word repeats. For i = 1, k
    // = 37 picks syllables 0 and 37, giving "bapi".
    const std::size_t k = (i * 37) % (n * n);
    words.push_back(syllables[k / n] + syllables[k % n]);
  }
  for (std::size_t i = 0; words.size() < count && i < n * n * n; ++i) {
    // 1031 is likewise coprime to 216000. k is split into three base-60 digits: i = 1 gives 0, 17
    // and 11, hence "bagife".
    const std::size_t k = (i * 1031) % (n * n * n);
    words.push_back(syllables[k / (n * n)] + syllables[(k / n) % n] + syllables[k % n]);
  }
  return words;
}

std::string acousticModelDirectory() { return "/usr/share/pocketsphinx/model/en-us/en-us"; }
std::string phoneLanguageModel() { return "/usr/share/pocketsphinx/model/en-us/en-us-phone.lm.bin"; }

std::unique_ptr<engine::PocketSphinxDecoder> makeDecoder(const engine::ContextGraph& context) {
  engine::PocketSphinxSettings settings;
  settings.modelDirectory = acousticModelDirectory();
  settings.phoneModel = phoneLanguageModel();
  std::string error;
  auto decoder = engine::PocketSphinxDecoder::create(settings, &error);
  // Loading is tried only if creation succeeded, and either failure ends the whole process, even
  // when called from a worker thread. Callers therefore never receive a null decoder.
  if (!decoder || !decoder->load(context, &error)) {
    std::fprintf(stderr, "decoder: %s\n", error.c_str());
    std::exit(1);
  }
  return decoder;
}

}  // namespace kiv::bench
