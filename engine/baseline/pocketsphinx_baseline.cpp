/*
 * Turns a context's rules and words into one PocketSphinx grammar and counts the hypotheses it
 * yields for an utterance. Setup joins the rules into a single graph and names each word by its
 * index, so dictionary and grammar must build those names alike. An object exists only once the
 * decoder has accepted the grammar. Each decode changes that decoder's state, so calls on one
 * object must not overlap.
 */
#include "pocketsphinx_baseline.h"

#include <err.h>
#include <fsg_model.h>
#include <pocketsphinx.h>

#include <algorithm>
#include <set>
#include <vector>

namespace kiv::engine {

struct PlainPocketSphinx::State {
  ps_decoder_t* decoder = nullptr;
  ~State() {
    if (decoder != nullptr) ps_free(decoder);
  }
};

std::unique_ptr<PlainPocketSphinx> PlainPocketSphinx::create(const PocketSphinxSettings& settings,
                                                             const ContextGraph& context,
                                                             std::string* error) {
  err_set_logfp(nullptr);
  std::vector<std::string> arguments = grammarSearchArguments(settings);
  // PocketSphinx's own dither, where our decoder dithers the samples itself.
  const auto dither = std::find(arguments.begin(), arguments.end(), "-dither");
  if (dither != arguments.end() && dither + 1 != arguments.end()) *(dither + 1) = "yes";
  // A fixed seed makes the dither repeat from run to run.
  arguments.insert(arguments.end(), {"-seed", "1"});
  std::vector<char*> argv;
  argv.reserve(arguments.size());
  // These pointers reach into the strings of arguments, which must not change until the parse is
  // over.
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  cmd_ln_t* config = cmd_ln_parse_r(nullptr, ps_args(), static_cast<int32>(argv.size()), argv.data(), TRUE);
  auto state = std::make_unique<State>();
  state->decoder = config != nullptr ? ps_init(config) : nullptr;
  if (config != nullptr) cmd_ln_free_r(config);
  if (state->decoder == nullptr) {
    *error = "PocketSphinx did not start";
    return nullptr;
  }
  for (std::size_t w = 0; w < context.words.size(); ++w) {
    for (std::size_t v = 0; v < context.words[w].pronunciations.size(); ++v) {
      std::string name = "w" + std::to_string(w);
      // Word 3 with two pronunciations becomes w3 and w3(2); the plain name must be added first,
      // as PocketSphinx rejects a variant without its base word.
      if (v > 0) name += "(" + std::to_string(v + 1) + ")";
      ps_add_word(state->decoder, name.c_str(), context.words[w].pronunciations[v].c_str(), FALSE);
    }
  }
  // States 0 and 1 are the shared start and end. Rules of 4 and 3 states make 9 in all, with bases
  // 2 and 6.
  int states = 2;
  for (const RuleGraph& rule : context.rules) states += rule.stateCount;
  fsg_model_t* fsg = fsg_model_init("answers", ps_get_logmath(state->decoder),
                                    cmd_ln_float32_r(ps_get_config(state->decoder), "-lw"), states);
  fsg->start_state = 0;
  fsg->final_state = 1;
  int base = 2;
  for (const RuleGraph& rule : context.rules) {
    fsg_model_null_trans_add(fsg, 0, base + rule.start, 0);
    fsg_model_null_trans_add(fsg, base + rule.final, 1, 0);
    for (const WordArc& arc : rule.arcs) {
      if (arc.word < 0) {
        fsg_model_null_trans_add(fsg, base + arc.from, base + arc.to, 0);
      } else {
        const int wid = fsg_model_word_add(fsg, ("w" + std::to_string(arc.word)).c_str());
        fsg_model_trans_add(fsg, base + arc.from, base + arc.to, 0, wid);
      }
    }
    base += rule.stateCount;
  }
  // Frees only the returned list's nodes; the transitions stay with the model.
  glist_free(fsg_model_null_trans_closure(fsg, nullptr));
  const bool ok =
      ps_set_fsg(state->decoder, "answers", fsg) == 0 && ps_set_search(state->decoder, "answers") == 0;
  fsg_model_free(fsg);
  if (!ok) {
    *error = "PocketSphinx refused the grammar";
    return nullptr;
  }
  return std::unique_ptr<PlainPocketSphinx>(new PlainPocketSphinx(std::move(state)));
}

PlainPocketSphinx::PlainPocketSphinx(std::unique_ptr<State> state) : state_(std::move(state)) {}
// Defined here because deleting State needs its full definition.
PlainPocketSphinx::~PlainPocketSphinx() = default;

std::size_t PlainPocketSphinx::decode(const std::int16_t* samples, std::size_t count,
                                      std::size_t maxEntries) {
  ps_decoder_t* d = state_->decoder;
  ps_start_utt(d);
  ps_process_raw(d, samples, count, FALSE, TRUE);
  ps_end_utt(d);
  int32 score = 0;
  const char* hyp = ps_get_hyp(d, &score);
  if (hyp == nullptr) return 0;
  std::set<std::string> seen{hyp};
  if (maxEntries > 1) {
    int steps = 0;
    ps_nbest_t* nbest = ps_nbest(d);
    // Different paths can give the same text, so the step limit ends a walk that finds too few new
    // ones.
    for (; nbest != nullptr && steps < 200 && seen.size() < maxEntries;
         nbest = ps_nbest_next(nbest), ++steps) {
      const char* text = ps_nbest_hyp(nbest, &score);
      if (text != nullptr) seen.insert(text);
    }
    // At the end of the list ps_nbest_next frees the iterator itself, so only an early stop leaves
    // one to free.
    if (nbest != nullptr) ps_nbest_free(nbest);
  }
  return seen.size();
}

}  // namespace kiv::engine
