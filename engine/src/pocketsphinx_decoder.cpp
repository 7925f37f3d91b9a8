#include "pocketsphinx_decoder.h"

#include <err.h>
#include <fsg_model.h>
#include <pocketsphinx.h>
#include <ps_search.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <set>
#include <string_view>
#include <system_error>
#include <thread>
#include <tuple>

#include "pocketsphinx_normalisation.h"
#include "rule_graph_paths.h"
#include "telephone_band.h"

namespace kiv::engine {
namespace {

// Grammar search: beams wide enough that the path through the right answer survives an
// English model's poor fit to Spanish (narrower beams lost a tenth of the answers with no
// hypothesis at all, and on a word list of a hundred words and phrases three in four). The
// narrow ones serve the runner-up searches, which need no rescue.
constexpr double kWideBeam = 1e-80;
constexpr double kWideWordBeam = 1e-60;
constexpr double kNarrowBeam = 1e-48;
constexpr double kNarrowWordBeam = 7e-29;
// A word list's search keeps at most about this many phone models active a frame: above it
// PocketSphinx narrows the beams a little each frame (back to the full width once below). The
// search's time goes with its active models, and a list's tree of them grows with its words:
// a thousand words of two and three syllables make 6,600 models in all, so the cap never bites
// there. At 5,000 (33,000 in the tree, 7,000 to 24,000 active a frame) it about halves the
// slowest decodes. Recorded single words among 5,000 (the development set's, made-up words beside
// them): 8,000 and 10,000 took 3 fewer of 109 at 8 kHz and 1 fewer at 16 kHz than no cap, 6,000
// took 10 and 3 fewer. Other searches keep PocketSphinx's own cap.
constexpr int kWordListMaxActiveHmms = 8000;
constexpr int kMaxActiveHmms = 30000;
constexpr const char* kSilenceProbability = "1e-8";
constexpr float kLanguageWeight = 6.5F;

// Phone loop: only its score matters, not its phones, so it runs on context-independent
// phones with narrow beams, scoring every other frame with the two best Gaussians; this
// costs a sixth of the grammar search.
constexpr const char* kLoopBeam = "1e-10";
constexpr const char* kLoopPhoneBeam = "1e-5";

// Frames kept on either side of the speech when an utterance is decoded.
constexpr int kEdgeFrames = 20;
// A word list is searched without silence and noise fillers: the English model's silence
// fits Spanish speech about as well as a word does, so with fillers the best path through a
// list of short words was the shortest word ("a") with silence over the rest of the speech.
// Every frame must then be a word, so the utterance is cut to its speech: frames within
// kWordListRangeDb of the loudest (wider than the confidence's speech frames, so that a
// soft onset such as the s of "sí" stays), with kWordListEdgeFrames on either side.
constexpr double kWordListRangeDb = 40.0;
constexpr int kWordListEdgeFrames = 2;
// At most this many grammar searches (one per set of active rules) are kept.
constexpr std::size_t kSearchCache = 8;
// At most this many entries follow a doubtful best one.
constexpr std::size_t kRunnersUp = 1;

// PocketSphinx's front end: 100 frames a second over a window of 25.625 ms.
constexpr int kFramesPerSecond = 100;
constexpr double kWindowSeconds = 0.025625;

std::size_t frameShift(int sampleRate) { return static_cast<std::size_t>(sampleRate / kFramesPerSecond); }
std::size_t frameWindow(int sampleRate) { return static_cast<std::size_t>(kWindowSeconds * sampleRate); }

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

struct DecoderDeleter {
  void operator()(ps_decoder_t* d) const { ps_free(d); }
};
using DecoderPtr = std::unique_ptr<ps_decoder_t, DecoderDeleter>;

DecoderPtr makeDecoder(const std::vector<std::string>& arguments, std::string* error) {
  std::vector<char*> argv;
  argv.reserve(arguments.size());
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  cmd_ln_t* config = cmd_ln_parse_r(nullptr, ps_args(), static_cast<int32>(argv.size()), argv.data(), TRUE);
  if (config == nullptr) {
    *error = "the recogniser's settings were refused";
    return nullptr;
  }
  DecoderPtr decoder(ps_init(config));
  cmd_ln_free_r(config);  // the decoder keeps its own reference
  if (!decoder) *error = "the acoustic model did not load";
  return decoder;
}

// Every frame is decoded (the front end's own silence removal would shift the frame numbers
// against the samples that the confidence measures). The front end's dither is off: the
// decoder dithers the utterance itself (see dithered()). So is its noise removal: on recorded
// speech it took about half the single words of a drill away, and its noise estimate carries
// from one utterance to the next, so the same recording decoded twice could differ.
std::vector<std::string> commonArguments(const PocketSphinxSettings& settings) {
  return {"-hmm",
          settings.modelDirectory,
          "-samprate",
          std::to_string(settings.sampleRate),
          "-remove_silence",
          "no",
          "-remove_noise",
          "no",
          "-dither",
          "no"};
}

// A faint dither (up to two steps either way on every sample, about -80 dBFS) keeps stretches
// of exact digital silence, as files and padding have, from upsetting the features: with the
// front end's noise removal off, a fainter one left the search of an answer padded with
// silence without any complete path now and then. PocketSphinx's
// own dither draws on one random generator for the whole process, which the grammar search
// and the phone loop, running at the same time, would share unguarded; this one starts from
// the same seed for every utterance, so the same audio always decodes alike.
std::vector<std::int16_t> dithered(const std::int16_t* samples, std::size_t count) {
  std::vector<std::int16_t> out(samples, samples + count);
  std::uint32_t state = 0x9E3779B9U;
  for (std::int16_t& sample : out) {
    state ^= state << 13;  // xorshift32
    state ^= state >> 17;
    state ^= state << 5;
    const int step = static_cast<int>(state % 5U) - 2;
    sample = static_cast<std::int16_t>(std::clamp(sample + step, -32768, 32767));
  }
  return out;
}

// Runs work on a thread of its own, or at once when no thread can be started. The thread
// joins when the returned object goes, so whatever work uses must outlive it.
template <typename Work>
std::jthread runBeside(Work work) {
  try {
    return std::jthread(work);
  } catch (const std::system_error&) {
    work();
    return {};
  }
}

// The phone loop's acoustic score over an utterance, and how many frames it decoded (0 when
// it found no path); with the phones of its path, which the words' own evidence is weighed
// against.
struct LoopPhone {
  int startFrame = 0;
  int endFrame = 0;
  int acoustic = 0;
};
struct LoopScore {
  int frames = 0;
  long long score = 0;
  std::vector<LoopPhone> phones;
};

LoopScore scoreWithLoop(ps_decoder_t* loop, const std::vector<std::int16_t>& samples) {
  LoopScore result;
  if (ps_start_utt(loop) < 0) return result;
  ps_process_raw(loop, samples.data(), samples.size(), FALSE, TRUE);
  ps_end_utt(loop);
  int32 hypothesisScore = 0;
  if (ps_get_hyp(loop, &hypothesisScore) == nullptr) return result;
  for (ps_seg_t* seg = ps_seg_iter(loop); seg != nullptr; seg = ps_seg_next(seg)) {
    int32 acoustic = 0;
    int32 language = 0;
    int32 back = 0;
    ps_seg_prob(seg, &acoustic, &language, &back);
    result.score += acoustic;
    int start = 0;
    int end = -1;
    ps_seg_frames(seg, &start, &end);
    if (end >= start) result.phones.push_back({start, end, acoustic});
  }
  result.frames = ps_get_n_frames(loop);
  return result;
}

std::vector<std::string> loopArguments(const PocketSphinxSettings& settings) {
  std::vector<std::string> a = commonArguments(settings);
  const std::vector<std::string> loop = {
      "-allphone", settings.phoneModel, "-allphone_ci", "yes", "-beam", kLoopBeam,
      "-pbeam",    kLoopPhoneBeam,      "-ds",          "2",   "-topn", "2"};
  a.insert(a.end(), loop.begin(), loop.end());
  return a;
}

// A word of the dictionary is named after the context load that added it and its index, so
// that a later context never collides with an earlier one's words: "g3w12", its second
// pronunciation "g3w12(2)".
std::string dictionaryName(int generation, std::size_t word, std::size_t variant) {
  std::string name = "g" + std::to_string(generation) + "w" + std::to_string(word);
  if (variant > 0) name += "(" + std::to_string(variant + 1) + ")";
  return name;
}

struct ParsedWord {
  int word = -1;    // index into the context's words, -1 for a filler or a stranger
  int variant = 0;  // which pronunciation
};

ParsedWord parseDictionaryName(std::string_view name, const std::string& prefix) {
  ParsedWord parsed;
  if (name.substr(0, prefix.size()) != prefix) return parsed;
  name.remove_prefix(prefix.size());
  int word = 0;
  const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), word);
  if (ec != std::errc()) return parsed;
  parsed.word = word;
  const std::string_view rest(end, static_cast<std::size_t>(name.data() + name.size() - end));
  if (rest.size() > 2 && rest.front() == '(') {
    int variant = 0;
    std::from_chars(rest.data() + 1, rest.data() + rest.size(), variant);
    parsed.variant = std::max(0, variant - 1);
  }
  return parsed;
}

struct PathSegment {
  ParsedWord word;
  bool filler = false;  // silence or noise
  int startFrame = 0;
  int endFrame = 0;
  int acoustic = 0;
};

// The phone loop's score over frames first..last: each of its phones counts with the share of
// its frames that fall inside.
double loopScoreOver(const LoopScore& loop, int first, int last) {
  double score = 0;
  for (const LoopPhone& phone : loop.phones) {
    const int lo = std::max(first, phone.startFrame);
    const int hi = std::min(last, phone.endFrame);
    if (hi < lo) continue;
    score += static_cast<double>(phone.acoustic) * (hi - lo + 1) / (phone.endFrame - phone.startFrame + 1);
  }
  return score;
}

// The evidence for each word of a path: its acoustic score per frame against the phone loop's
// over the same frames. A word said as the grammar has it scores near the loop; a word said
// otherwise, or another word, falls well below, since the loop follows what was said. Empty
// without a phone loop; a word outside the frames the loop decoded gets the margin of 0.
std::vector<double> wordEvidence(const std::vector<PathSegment>& path, const LoopScore& loop) {
  std::vector<double> margins;
  if (loop.frames <= 0) return margins;
  for (const PathSegment& p : path) {
    if (p.filler) continue;
    const int first = std::max(0, p.startFrame);
    const int last = std::min(p.endFrame, loop.frames - 1);
    if (last < first) {
      margins.push_back(0.0);
      continue;
    }
    const double own = static_cast<double>(p.acoustic) * (last - first + 1) / (p.endFrame - p.startFrame + 1);
    margins.push_back((own - loopScoreOver(loop, first, last)) / (last - first + 1));
  }
  return margins;
}

}  // namespace

struct PocketSphinxDecoder::State {
  PocketSphinxSettings settings;
  DecoderPtr grammar;
  DecoderPtr loop;
  int generation = 0;
  std::string prefix;  // "g<generation>w"
  ContextGraph context;
  std::vector<std::vector<int>> phoneCounts;  // per word, per pronunciation
  std::vector<bool> active;

  struct Search {
    std::string name;
    std::vector<bool> rules;
    bool narrow = false;
    std::uint64_t lastUse = 0;
    // In a word list's search, the grammar state each rule ends in (-1: none); empty otherwise.
    std::vector<int> ruleFinals;
    int maxActiveHmms = kMaxActiveHmms;
  };
  std::vector<Search> searches;
  std::size_t current = 0;  // the selected search
  std::uint64_t useClock = 0;
  int searchNames = 0;
  DecodeEvidence evidence;
  // The normalisations as they were before the last decode, for forgetLastDecode.
  NormalisationState grammarBefore;
  NormalisationState loopBefore;

  void dropSearches() {
    for (const Search& s : searches) ps_unset_search(grammar.get(), s.name.c_str());
    searches.clear();
  }
  bool selectSearch(const std::vector<bool>& rules, bool narrow);
  bool useSearch(std::size_t index);
  bool buildSearch(Search* search);
  std::vector<PathSegment> segments(ps_seg_t* iterator) const;
  int ruleOf(const std::vector<int>& words, const std::vector<bool>& rules) const;
  bool isWordList(const std::vector<bool>& rules) const;
  ConfidenceEvidence weigh(const std::vector<PathSegment>& path, const std::vector<bool>& speech,
                           int loopStart, int loopFrames, long long loopScore) const;
  struct Path {
    int score = 0;  // the search's total score of the path
    std::vector<PathSegment> segments;
    bool unfinished = false;  // see Hypothesis::unfinished
  };
  // An utterance as the stages below share it: its samples, its speech frames and the phone
  // loop's score over it.
  struct Utterance {
    std::vector<std::int16_t> samples;
    std::vector<bool> speech;
    LoopScore loop;
  };
  std::optional<Path> searchOnce(const std::vector<std::int16_t>& samples);
  Hypothesis entryFor(const Path& path, int rule, const Utterance& u) const;
  std::optional<Path> weighRival(int bestRule, int bestScore);
  void addListRunnerUp(const Path& rival, const Utterance& u, std::vector<Hypothesis>* result) const;
  void addSentenceRunnersUp(const Utterance& u, std::size_t maxEntries, std::vector<Hypothesis>* result);
};

SampleSpan decodedSpan(const std::int16_t* samples, std::size_t count, int sampleRate, bool wordList) {
  const std::size_t shift = frameShift(sampleRate);
  const std::size_t window = frameWindow(sampleRate);
  const std::vector<bool> mask = wordList ? speechFrameMask(samples, count, shift, window, kWordListRangeDb)
                                          : speechFrameMask(samples, count, shift, window);
  const long edge = wordList ? kWordListEdgeFrames : kEdgeFrames;
  const auto first = std::find(mask.begin(), mask.end(), true);
  if (first == mask.end()) return {};
  const auto last = std::find(mask.rbegin(), mask.rend(), true);
  const long firstFrame = std::max(0L, static_cast<long>(first - mask.begin()) - edge);
  const long lastFrame = static_cast<long>(mask.rend() - last) - 1 + edge;
  SampleSpan span;
  span.begin = static_cast<std::size_t>(firstFrame) * shift;
  span.end = std::min(count, static_cast<std::size_t>(lastFrame) * shift + window);
  return span;
}

std::vector<std::string> grammarSearchArguments(const PocketSphinxSettings& settings) {
  std::vector<std::string> a = commonArguments(settings);
  const std::vector<std::string> search = {
      "-beam",    number(kWideBeam),   "-wbeam", number(kWideWordBeam),  "-pbeam", number(kWideBeam),
      "-silprob", kSilenceProbability, "-lw",    number(kLanguageWeight)};
  a.insert(a.end(), search.begin(), search.end());
  return a;
}

std::unique_ptr<PocketSphinxDecoder> PocketSphinxDecoder::create(const PocketSphinxSettings& settings,
                                                                 std::string* error) {
  std::string ignored;
  if (error == nullptr) error = &ignored;
  // PocketSphinx logs every step of its set-up to standard error; the engine reports what
  // matters through its own statuses instead.
  err_set_logfp(nullptr);
  auto state = std::make_unique<State>();
  state->settings = settings;
  state->grammar = makeDecoder(grammarSearchArguments(settings), error);
  if (!state->grammar) return nullptr;
  if (!settings.phoneModel.empty()) {
    state->loop = makeDecoder(loopArguments(settings), error);
    if (!state->loop) return nullptr;
  }
  return std::unique_ptr<PocketSphinxDecoder>(new PocketSphinxDecoder(std::move(state)));
}

PocketSphinxDecoder::PocketSphinxDecoder(std::unique_ptr<State> state) : state_(std::move(state)) {}

PocketSphinxDecoder::~PocketSphinxDecoder() = default;

bool PocketSphinxDecoder::load(const ContextGraph& context, std::string* error) {
  std::string ignored;
  if (error == nullptr) error = &ignored;
  State& s = *state_;
  s.dropSearches();
  s.generation += 1;
  s.prefix = "g" + std::to_string(s.generation) + "w";
  s.context = ContextGraph{};
  s.phoneCounts.clear();
  s.evidence = DecodeEvidence{};
  for (std::size_t w = 0; w < context.words.size(); ++w) {
    const ContextWord& word = context.words[w];
    if (word.pronunciations.empty()) {
      *error = "the word '" + word.text + "' has no pronunciation";
      return false;
    }
    std::vector<int> counts;
    for (std::size_t v = 0; v < word.pronunciations.size(); ++v) {
      const std::string& phones = word.pronunciations[v];
      const std::string name = dictionaryName(s.generation, w, v);
      // Never update the search here: the grammar searches are built afterwards.
      if (ps_add_word(s.grammar.get(), name.c_str(), phones.c_str(), FALSE) < 0) {
        *error = "the pronunciation '" + phones + "' of '" + word.text + "' uses a phone the model lacks";
        return false;
      }
      counts.push_back(static_cast<int>(std::count(phones.begin(), phones.end(), ' ') + 1));
    }
    s.phoneCounts.push_back(std::move(counts));
  }
  s.context = context;
  s.active.assign(context.rules.size(), true);
  return true;
}

void PocketSphinxDecoder::setActiveRules(const std::vector<bool>& active) {
  State& s = *state_;
  s.active.assign(s.context.rules.size(), false);
  for (std::size_t r = 0; r < s.active.size() && r < active.size(); ++r) s.active[r] = active[r];
}

const DecodeEvidence& PocketSphinxDecoder::lastEvidence() const { return state_->evidence; }

bool PocketSphinxDecoder::State::selectSearch(const std::vector<bool>& rules, bool narrow) {
  ++useClock;
  for (std::size_t i = 0; i < searches.size(); ++i) {
    Search& search = searches[i];
    if (search.rules == rules && search.narrow == narrow) {
      search.lastUse = useClock;
      return useSearch(i);
    }
  }
  std::string name;
  if (searches.size() < kSearchCache) {
    name = "rules" + std::to_string(searchNames++);
    searches.push_back({name, rules, narrow, useClock, {}});
    current = searches.size() - 1;
  } else {
    auto oldest = std::min_element(searches.begin(), searches.end(),
                                   [](const Search& a, const Search& b) { return a.lastUse < b.lastUse; });
    name = oldest->name;
    *oldest = {name, rules, narrow, useClock, {}};
    current = static_cast<std::size_t>(oldest - searches.begin());
  }
  if (!buildSearch(&searches[current])) {
    std::erase_if(searches, [&](const Search& search) { return search.name == name; });
    ps_unset_search(grammar.get(), name.c_str());
    return false;
  }
  return useSearch(current);
}

// The cap on active models is read from the settings at every frame, not kept by the search
// when it is made, so it is set each time a search is chosen.
bool PocketSphinxDecoder::State::useSearch(std::size_t index) {
  current = index;
  const Search& search = searches[index];
  cmd_ln_set_int32_r(ps_get_config(grammar.get()), "-maxhmmpf", search.maxActiveHmms);
  return ps_set_search(grammar.get(), search.name.c_str()) == 0;
}

bool PocketSphinxDecoder::State::buildSearch(Search* search) {
  const std::string& name = search->name;
  const std::vector<bool>& rules = search->rules;
  const bool narrow = search->narrow;
  // One grammar over the active rules: a common start state with an arc into each rule's
  // start, and an arc from each rule's final state to the common final state. A rule whose
  // start has no arc into it (and whose final state none out of it) shares the common state
  // itself, so a list of one-word rules becomes one start state with an arc per word. In a
  // word list every rule keeps a final state of its own (with an empty arc on to the common
  // one): the search then keeps the best path into each rule apart, and the margin over the
  // best other rule is read from the same search (weighRival).
  const bool wordList = isWordList(rules);
  if (wordList) search->ruleFinals.assign(context.rules.size(), -1);
  search->maxActiveHmms = wordList ? kWordListMaxActiveHmms : kMaxActiveHmms;
  // A rule's states are numbered after those of the rules before it, leaving out the ones it
  // shares: the search walks every state of the grammar twice a frame, so at thousands of
  // one-word rules a state that is never used costs as much time as one that is.
  struct Placement {
    int offset = -1;  // the global number of its first own state; -1: not in the grammar
    bool shareStart = false;
    bool shareFinal = false;
  };
  std::vector<Placement> placements(context.rules.size());
  int states = 2;
  for (std::size_t r = 0; r < context.rules.size(); ++r) {
    const RuleGraph& rule = context.rules[r];
    if (!rules[r] || !ruleCanBeSpoken(rule)) continue;
    const bool startIsEntered = std::any_of(rule.arcs.begin(), rule.arcs.end(),
                                            [&](const WordArc& arc) { return arc.to == rule.start; });
    const bool finalIsLeft = std::any_of(rule.arcs.begin(), rule.arcs.end(),
                                         [&](const WordArc& arc) { return arc.from == rule.final; });
    Placement& p = placements[r];
    p.offset = states;
    p.shareStart = !startIsEntered && rule.start != rule.final;
    p.shareFinal = !finalIsLeft && rule.start != rule.final && !wordList;
    states += rule.stateCount - (p.shareStart ? 1 : 0) - (p.shareFinal ? 1 : 0);
  }
  if (std::none_of(placements.begin(), placements.end(), [](const Placement& p) { return p.offset >= 0; }))
    return false;
  fsg_model_t* fsg = fsg_model_init(name.c_str(), ps_get_logmath(grammar.get()), kLanguageWeight, states);
  fsg->start_state = 0;
  fsg->final_state = 1;
  std::set<std::tuple<int, int, int>> added;
  for (std::size_t r = 0; r < context.rules.size(); ++r) {
    const Placement& p = placements[r];
    if (p.offset < 0) continue;
    const RuleGraph& rule = context.rules[r];
    const bool shareStart = p.shareStart;
    const bool shareFinal = p.shareFinal;
    auto global = [&](int state) {
      if (shareStart && state == rule.start) return 0;
      if (shareFinal && state == rule.final) return 1;
      // The shared states take no number of their own: the ones after them move down.
      return p.offset + state - (shareStart && state > rule.start ? 1 : 0) -
             (shareFinal && state > rule.final ? 1 : 0);
    };
    if (!shareStart) fsg_model_null_trans_add(fsg, 0, global(rule.start), 0);
    if (!shareFinal) fsg_model_null_trans_add(fsg, global(rule.final), 1, 0);
    if (wordList) search->ruleFinals[r] = global(rule.final);
    for (const WordArc& arc : rule.arcs) {
      if (arc.from < 0 || arc.from >= rule.stateCount || arc.to < 0 || arc.to >= rule.stateCount) continue;
      const int from = global(arc.from);
      const int to = global(arc.to);
      if (arc.word < 0) {
        if (from != to) fsg_model_null_trans_add(fsg, from, to, 0);
        continue;
      }
      if (static_cast<std::size_t>(arc.word) >= context.words.size()) continue;
      // Every pronunciation gets its own arc here: PocketSphinx's own way of adding them
      // (-fsgusealtpron) walks every arc of the grammar for each one, which at thousands of
      // words costs seconds.
      const auto word = static_cast<std::size_t>(arc.word);
      for (std::size_t v = 0; v < phoneCounts[word].size(); ++v) {
        const int wid = fsg_model_word_add(fsg, dictionaryName(generation, word, v).c_str());
        if (added.emplace(from, to, wid).second) fsg_model_trans_add(fsg, from, to, 0, wid);
      }
    }
  }
  glist_free(fsg_model_null_trans_closure(fsg, nullptr));
  // The search takes its beams and fillers from the settings when it is made.
  cmd_ln_t* config = ps_get_config(grammar.get());
  cmd_ln_set_float_r(config, "-beam", narrow ? kNarrowBeam : kWideBeam);
  cmd_ln_set_float_r(config, "-wbeam", narrow ? kNarrowWordBeam : kWideWordBeam);
  cmd_ln_set_float_r(config, "-pbeam", narrow ? kNarrowBeam : kWideBeam);
  cmd_ln_set_boolean_r(config, "-fsgusefiller", !wordList);
  cmd_ln_set_boolean_r(config, "-fsgusealtpron", FALSE);
  const bool ok =
      ps_set_fsg(grammar.get(), name.c_str(), fsg) == 0 && ps_set_search(grammar.get(), name.c_str()) == 0;
  fsg_model_free(fsg);  // the search keeps its own reference
  return ok;
}

std::vector<PathSegment> PocketSphinxDecoder::State::segments(ps_seg_t* iterator) const {
  std::vector<PathSegment> path;
  for (ps_seg_t* seg = iterator; seg != nullptr; seg = ps_seg_next(seg)) {
    const char* text = ps_seg_word(seg);
    if (text == nullptr) continue;
    PathSegment p;
    ps_seg_frames(seg, &p.startFrame, &p.endFrame);
    int32 acoustic = 0;
    int32 language = 0;
    int32 back = 0;
    ps_seg_prob(seg, &acoustic, &language, &back);
    p.acoustic = acoustic;
    p.word = parseDictionaryName(text, prefix);
    if (p.word.word < 0) {
      // Silence and noise fillers; "(NULL)" marks a null transition and takes no time.
      if (std::string_view(text) == "(NULL)" || p.startFrame < 0 || p.endFrame < p.startFrame) continue;
      p.filler = true;
    } else if (static_cast<std::size_t>(p.word.word) >= context.words.size()) {
      continue;
    }
    path.push_back(p);
  }
  return path;
}

int PocketSphinxDecoder::State::ruleOf(const std::vector<int>& words, const std::vector<bool>& rules) const {
  if (words.empty()) return -1;
  for (std::size_t r = 0; r < context.rules.size(); ++r) {
    if (rules[r] && ruleAcceptsWords(context.rules[r], words)) return static_cast<int>(r);
  }
  return -1;
}

// A word list is the alternatives of one list (a classroom drill: rules that share the one
// label of the list), whatever its size; the answers of a conversation each have a label of
// their own. The active part of a list is still a list (the other rules that a rival search
// weighs).
bool PocketSphinxDecoder::State::isWordList(const std::vector<bool>& rules) const {
  return kiv::engine::isWordList(context, rules);
}

ConfidenceEvidence PocketSphinxDecoder::State::weigh(const std::vector<PathSegment>& path,
                                                     const std::vector<bool>& speech, int loopStart,
                                                     int loopFrames, long long loopScore) const {
  ConfidenceEvidence e;
  e.speechFrames = static_cast<int>(std::count(speech.begin(), speech.end(), true));
  double pathScoreInLoop = 0;
  for (const PathSegment& p : path) {
    if (p.filler) {
      for (int f = std::max(0, p.startFrame); f <= p.endFrame && f < static_cast<int>(speech.size()); ++f) {
        if (speech[static_cast<std::size_t>(f)]) ++e.speechUnderFiller;
      }
    } else {
      const auto& counts = phoneCounts[static_cast<std::size_t>(p.word.word)];
      e.pathPhones += counts[std::min(static_cast<std::size_t>(p.word.variant), counts.size() - 1)];
    }
    // The share of the segment's score that falls on the frames the loop decoded.
    const int lo = std::max(p.startFrame, loopStart);
    const int hi = std::min(p.endFrame, loopStart + loopFrames - 1);
    if (hi >= lo) {
      pathScoreInLoop += static_cast<double>(p.acoustic) * (hi - lo + 1) / (p.endFrame - p.startFrame + 1);
    }
  }
  if (loopFrames > 0) {
    e.haveLoopMargin = true;
    e.loopMarginPerFrame = (pathScoreInLoop - static_cast<double>(loopScore)) / loopFrames;
  }
  return e;
}

// Stage one, the search: the selected grammar search over the utterance, and the path it ends
// on; none when no path reaches the grammar's final state. Before the utterance is closed,
// the search's best word exit in the last frame may lie anywhere in the grammar; when it
// scores above every exit into the final state, the speech stopped inside an answer (at a
// comma, say) and the path found is unfinished.
std::optional<PocketSphinxDecoder::State::Path> PocketSphinxDecoder::State::searchOnce(
    const std::vector<std::int16_t>& samples) {
  ps_decoder_t* g = grammar.get();
  if (ps_start_utt(g) < 0) return std::nullopt;
  ps_process_raw(g, samples.data(), samples.size(), FALSE, TRUE);
  int32 openScore = 0;
  const bool open = ps_get_hyp(g, &openScore) != nullptr;
  ps_end_utt(g);
  int32 score = 0;
  if (ps_get_hyp(g, &score) == nullptr) return std::nullopt;
  Path path{score, segments(ps_seg_iter(g))};
  path.unfinished = open && openScore > score;
  return path;
}

// Stage two, the words of a path: the grammar words it took (fillers dropped) and the entry
// they make for a rule, with the path's own confidence.
namespace {
std::vector<int> wordsOf(const std::vector<PathSegment>& path) {
  std::vector<int> words;
  for (const PathSegment& p : path) {
    if (!p.filler) words.push_back(p.word.word);
  }
  return words;
}
}  // namespace

Hypothesis PocketSphinxDecoder::State::entryFor(const Path& path, int rule, const Utterance& u) const {
  Hypothesis h;
  h.rule = rule;
  h.words = wordsOf(path.segments);
  h.wordMargins = wordEvidence(path.segments, u.loop);
  h.confidence = confidenceFromEvidence(weigh(path.segments, u.speech, 0, u.loop.frames, u.loop.score));
  h.doubtful = h.confidence < kTrustedConfidence;
  return h;
}

// The margin of the best path over the best path of every other active rule, from the same
// search: each rule of a word list ends in a state of its own, and the search's best path into
// that state at the last frame is the rule's best path (PocketSphinx looks up its grammar's final
// state when asked for a hypothesis, so pointing it at a rule's state asks for that rule's
// path). In a word list a short word sounds much like several others; a result that only just
// beat one of them is doubtful however well it fits the speech. No other rule, or none whose
// path survived the beams: the widest margin. Returns the other rule's path.
std::optional<PocketSphinxDecoder::State::Path> PocketSphinxDecoder::State::weighRival(int bestRule,
                                                                                       int bestScore) {
  ps_decoder_t* g = grammar.get();
  const int frames = ps_get_n_frames(g);
  evidence.rivalMarginPerFrame = kWidestRivalMargin;
  const Search& search = searches[current];
  fsg_model_t* fsg = ps_get_fsg(g, search.name.c_str());
  if (frames <= 0 || fsg == nullptr || search.ruleFinals.empty()) return std::nullopt;
  const int finalState = fsg->final_state;
  int rivalState = -1;
  int rivalScore = std::numeric_limits<int>::min();
  for (std::size_t r = 0; r < search.ruleFinals.size(); ++r) {
    const int state = search.ruleFinals[r];
    if (state < 0 || static_cast<int>(r) == bestRule || !search.rules[r]) continue;
    fsg->final_state = state;
    int32 score = 0;
    if (ps_get_hyp(g, &score) != nullptr && score > rivalScore) {
      rivalScore = score;
      rivalState = state;
    }
  }
  std::optional<Path> rival;
  if (rivalState >= 0) {
    fsg->final_state = rivalState;
    rival = Path{rivalScore, segments(ps_seg_iter(g))};
  }
  fsg->final_state = finalState;
  if (!rival) return std::nullopt;
  evidence.rivalMarginPerFrame = std::min(
      kWidestRivalMargin, (static_cast<double>(bestScore) - static_cast<double>(rival->score)) / frames);
  return rival;
}

// Stage three, the runners-up. Behind a doubtful best entry of a word list, the rule it beat
// follows when its evidence allows (kRunnerUpMargin, kRunnerUpOwnFloor), the path that weighed
// the margin (so at no further cost), with its path's confidence against the
// margin it lost by, never above the best entry's. A drill looks for the word it asked for
// among the entries.
void PocketSphinxDecoder::State::addListRunnerUp(const Path& rival, const Utterance& u,
                                                 std::vector<Hypothesis>* result) const {
  const Hypothesis& top = result->front();
  if (evidence.rivalMarginPerFrame > kRunnerUpMargin) return;
  std::vector<bool> others = active;
  others[static_cast<std::size_t>(top.rule)] = false;
  const int rivalRule = ruleOf(wordsOf(rival.segments), others);
  if (rivalRule < 0) return;
  Hypothesis h = entryFor(rival, rivalRule, u);
  h.confidence = std::min(top.confidence, wordListConfidence(h.confidence, -evidence.rivalMarginPerFrame));
  h.doubtful = h.confidence < kTrustedConfidence;
  if (h.confidence >= kRunnerUpOwnFloor) result->push_back(std::move(h));
}

// Behind a doubtful best entry of a conversation grammar: the best sentence of each of the other
// active rules in turn (at most kRunnersUp), found by searching the speech again without the
// rules already taken (narrow beams: a runner-up needs no rescue), each with the confidence of
// its own path, never above the entry before it. A trusted best entry stands alone: its
// runners-up are misrecognitions that a caller looking for an expected answer would wrongly
// accept. A best entry below kRunnerUpFloor in anything longer than a word or two
// (kShortUtteranceMilliseconds) stands alone too: nearly every such result is a sentence outside
// the grammar, and the second search would nearly double the time to its result. PocketSphinx's
// own n-best list would need the search's lattice, which costs several times the search and
// holds mostly partial and repeated paths.
void PocketSphinxDecoder::State::addSentenceRunnersUp(const Utterance& u, std::size_t maxEntries,
                                                      std::vector<Hypothesis>* result) {
  const Hypothesis& top = result->front();
  const std::size_t shortSpan = static_cast<std::size_t>(kShortUtteranceMilliseconds) *
                                static_cast<std::size_t>(settings.sampleRate) / 1000;
  const bool shortUtterance = u.samples.size() <= shortSpan;
  if (!top.doubtful || (top.confidence < kRunnerUpFloor && !shortUtterance)) return;
  std::vector<bool> remaining = active;
  for (std::size_t extra = 1; extra < maxEntries && extra <= kRunnersUp; ++extra) {
    remaining[static_cast<std::size_t>(result->back().rule)] = false;
    if (std::none_of(remaining.begin(), remaining.end(), [](bool on) { return on; })) return;
    if (!selectSearch(remaining, true)) return;
    const std::optional<Path> path = searchOnce(u.samples);
    if (!path) return;
    const int entryRule = ruleOf(wordsOf(path->segments), remaining);
    if (entryRule < 0) return;
    Hypothesis h = entryFor(*path, entryRule, u);
    h.confidence = std::min(result->back().confidence, h.confidence);
    h.doubtful = h.confidence < kTrustedConfidence;
    result->push_back(std::move(h));
  }
}

void PocketSphinxDecoder::forgetLastDecode() {
  restoreNormalisation(state_->grammar.get(), state_->grammarBefore);
  restoreNormalisation(state_->loop.get(), state_->loopBefore);
}

std::vector<Hypothesis> PocketSphinxDecoder::decode(const std::int16_t* samples, std::size_t count,
                                                    std::size_t maxEntries) {
  State& s = *state_;
  s.evidence = DecodeEvidence{};
  s.grammarBefore = keepNormalisation(s.grammar.get());
  s.loopBefore = keepNormalisation(s.loop.get());
  std::vector<Hypothesis> result;
  if (samples == nullptr || count == 0 || maxEntries == 0 || s.context.rules.empty()) return result;
  if (!s.selectSearch(s.active, false)) return result;

  // The searches see only the speech, with a little silence on either side (decodedSpan): long
  // silence costs search time and gives silence more room to swallow speech.
  const bool wordList = s.isWordList(s.active);
  const SampleSpan span = decodedSpan(samples, count, s.settings.sampleRate, wordList);
  if (span.end <= span.begin) return result;
  State::Utterance u;
  u.samples = dithered(samples + span.begin, span.end - span.begin);
  if (isTelephoneBand(samples + span.begin, span.end - span.begin, s.settings.sampleRate)) {
    fillTelephoneGap(&u.samples, s.settings.sampleRate);
  }
  u.speech = speechFrameMask(u.samples.data(), u.samples.size(), frameShift(s.settings.sampleRate),
                             frameWindow(s.settings.sampleRate));

  // The phone loop needs nothing of the grammar search, so it runs beside it and its time is
  // hidden behind the longer search; an utterance that the grammar does not match wastes it.
  std::jthread loopRun;
  if (s.loop) loopRun = runBeside([&u, l = s.loop.get()] { u.loop = scoreWithLoop(l, u.samples); });

  const std::optional<State::Path> best = s.searchOnce(u.samples);
  if (!best) return result;
  const int rule = s.ruleOf(wordsOf(best->segments), s.active);
  if (rule < 0) return result;
  if (loopRun.joinable()) loopRun.join();

  s.evidence.found = true;
  s.evidence.confidence = s.weigh(best->segments, u.speech, 0, u.loop.frames, u.loop.score);
  Hypothesis top = s.entryFor(*best, rule, u);
  top.unfinished = best->unfinished;
  std::optional<State::Path> rival;
  if (wordList) {
    rival = s.weighRival(rule, best->score);
    top.confidence = wordListConfidence(top.confidence, s.evidence.rivalMarginPerFrame);
    top.doubtful = top.confidence < kTrustedConfidence;
  }
  result.push_back(std::move(top));
  if (!result.front().doubtful || maxEntries < 2) return result;
  if (wordList) {
    // (A further search for a word list costs too much: its margin over the next rule is weighed.)
    if (rival) s.addListRunnerUp(*rival, u, &result);
  } else {
    s.addSentenceRunnersUp(u, maxEntries, &result);
  }
  return result;
}

}  // namespace kiv::engine
