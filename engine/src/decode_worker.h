#ifndef KIV_ENGINE_DECODE_WORKER_H
#define KIV_ENGINE_DECODE_WORKER_H

// Decodes utterances on a thread of the recogniser's own, so that the loop that advances the
// audio source never waits for the search: the pass hands over the utterance and picks up
// the hypotheses at a later step.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "utterance_decoder.h"

namespace kiv::engine {

class DecodeWorker {
 public:
  explicit DecodeWorker(std::unique_ptr<UtteranceDecoder> decoder);
  // The decoder is made on the worker's own thread (loading a model takes a while), so that
  // two workers come up side by side; load reports a decoder that could not be made.
  using Maker = std::function<std::unique_ptr<UtteranceDecoder>(std::string* error)>;
  explicit DecodeWorker(Maker make);
  ~DecodeWorker();
  DecodeWorker(const DecodeWorker&) = delete;
  DecodeWorker& operator=(const DecodeWorker&) = delete;

  // Waits for a decode in progress, then gives the decoder the context.
  bool load(const ContextGraph& context, std::string* error);
  // The same, for a context that `identity` stands for and keeps alive: the one loaded last
  // is not loaded again (a session rebuilt over unchanged grammars gets the same context).
  bool load(std::shared_ptr<const void> identity, const ContextGraph& context, std::string* error);

  // Loads the context on the worker's own thread, before any job; the caller keeps `context`
  // alive through `identity`. readyFor tells when it is loaded.
  void loadInBackground(std::shared_ptr<const void> identity, const ContextGraph* context);
  bool readyFor(const void* identity);

  // Starts decoding the utterance under the given rule flags; an unfinished earlier job is
  // abandoned (its hypotheses are dropped).
  void submit(std::vector<std::int16_t> samples, std::vector<bool> activeRules, std::size_t maxEntries);

  // Waits at most `milliseconds` for the submitted job; true with its hypotheses once done.
  bool collect(int milliseconds, std::vector<Hypothesis>* hypotheses);

  // Drops the submitted job.
  void cancel();

  // Drops the submitted job, which was a tentative one (what was said up to a pause): when it
  // has been decoded already, or is being decoded, the decoder forgets it before the next job.
  void cancelTentative();

 private:
  struct Job {
    std::uint64_t id = 0;
    std::vector<std::int16_t> samples;
    std::vector<bool> activeRules;
    std::size_t maxEntries = 1;
  };
  void run();
  // Until the decoder is made (or could not be); true when there is one.
  bool waitForDecoder(std::string* error);

  std::unique_ptr<UtteranceDecoder> decoder_;
  std::mutex decoderLock_;              // held while the decoder works
  std::shared_ptr<const void> loaded_;  // what the decoder holds, when it was given an identity
  Maker make_;                          // null once the decoder is there
  bool made_ = false;                   // guarded by lock_
  std::string makeError_;               // why the decoder could not be made
  std::mutex lock_;
  std::condition_variable wake_;
  std::condition_variable finished_;
  std::optional<Job> pending_;
  std::uint64_t currentId_ = 0;
  std::uint64_t startedId_ = 0;    // the job taken up last
  bool forgetBeforeNext_ = false;  // the decoder forgets its last decode before the next job
  bool done_ = false;
  std::vector<Hypothesis> hypotheses_;
  bool stop_ = false;
  std::shared_ptr<const void> wanted_;  // the context to load in the background
  const ContextGraph* wantedGraph_ = nullptr;
  const void* ready_ = nullptr;  // the context the decoder holds after a background load
  std::thread thread_;
};

}  // namespace kiv::engine

#endif
