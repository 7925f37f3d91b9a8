/*
 * Callers leave a job or a context under lock_, wake_ rouses run, and finished_ tells waiters that
 * the decoder is made or the hypotheses are there. Submitting or cancelling raises currentId_, so
 * a result counts only while its job's number is still the current one. decoderLock_ separately
 * keeps the decoder to one user at a time. The two locks are never held together, so submit and
 * the cancels need not wait for a search.
 */
#include "decode_worker.h"

#include <chrono>
#include <stdexcept>
#include <utility>

namespace kiv::engine {

// thread_ is the last field declared, so the others are initialised before run can touch them.
DecodeWorker::DecodeWorker(std::unique_ptr<UtteranceDecoder> decoder)
    : decoder_(std::move(decoder)), made_(true), thread_([this] { run(); }) {}

DecodeWorker::DecodeWorker(Maker make) : make_(std::move(make)), thread_([this] { run(); }) {}

bool DecodeWorker::waitForDecoder(std::string* error) {
  std::unique_lock<std::mutex> guard(lock_);
  finished_.wait(guard, [this] { return made_; });
  if (decoder_ == nullptr) *error = makeError_;
  return decoder_ != nullptr;
}

DecodeWorker::~DecodeWorker() {
  {
    // Only a waiting job is dropped: a decode, load or make in progress runs to its end before the
    // join returns.
    std::lock_guard<std::mutex> guard(lock_);
    stop_ = true;
    pending_.reset();
  }
  wake_.notify_all();
  thread_.join();
}

bool DecodeWorker::load(const ContextGraph& context, std::string* error) {
  return load(nullptr, context, error);
}

bool DecodeWorker::load(std::shared_ptr<const void> identity, const ContextGraph& context,
                        std::string* error) {
  if (!waitForDecoder(error)) return false;
  std::lock_guard<std::mutex> guard(decoderLock_);
  if (identity != nullptr && identity == loaded_) return true;
  // Cleared before the attempt, because after a failed load a kept identity would make the next
  // call for it skip the load.
  loaded_.reset();
  try {
    if (!decoder_->load(context, error)) return false;
  } catch (const std::exception& e) {
    *error = std::string("the decoder failed to load the context: ") + e.what();
    return false;
  }
  loaded_ = std::move(identity);
  return true;
}

void DecodeWorker::submit(std::vector<std::int16_t> samples, std::vector<bool> activeRules,
                          std::size_t maxEntries) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    Job job;
    job.id = ++currentId_;
    job.samples = std::move(samples);
    job.activeRules = std::move(activeRules);
    job.maxEntries = maxEntries;
    // Replaces a job not yet taken up. One already decoding runs on, but its number is now stale
    // and run drops its hypotheses.
    pending_ = std::move(job);
    done_ = false;
    hypotheses_.clear();
  }
  wake_.notify_all();
}

bool DecodeWorker::collect(int milliseconds, std::vector<Hypothesis>* hypotheses) {
  std::unique_lock<std::mutex> guard(lock_);
  if (!finished_.wait_for(guard, std::chrono::milliseconds(milliseconds), [this] { return done_; }))
    return false;
  *hypotheses = std::move(hypotheses_);
  // The result is handed out once; another collect needs a new submit to succeed.
  hypotheses_.clear();
  done_ = false;
  return true;
}

void DecodeWorker::cancel() {
  std::lock_guard<std::mutex> guard(lock_);
  ++currentId_;
  pending_.reset();
  done_ = false;
  hypotheses_.clear();
}

void DecodeWorker::cancelTentative() {
  std::lock_guard<std::mutex> guard(lock_);
  // True once run has taken the job up: with job 5 started, both numbers are 5 and the decoder
  // must forget it. If job 5 still waits, startedId_ is lower and dropping pending_ is enough.
  if (startedId_ == currentId_ && !pending_.has_value()) forgetBeforeNext_ = true;
  ++currentId_;
  pending_.reset();
  done_ = false;
  hypotheses_.clear();
}

void DecodeWorker::loadInBackground(std::shared_ptr<const void> identity, const ContextGraph* context) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    ready_ = nullptr;
    wanted_ = std::move(identity);
    wantedGraph_ = context;
  }
  wake_.notify_all();
}

bool DecodeWorker::readyFor(const void* identity) {
  std::lock_guard<std::mutex> guard(lock_);
  return identity != nullptr && ready_ == identity;
}

void DecodeWorker::run() {
  if (make_) {
    std::string error;
    std::unique_ptr<UtteranceDecoder> made;
    try {
      made = make_(&error);
    } catch (const std::exception& e) {
      error = std::string("the decoder could not be made: ") + e.what();
    }
    std::lock_guard<std::mutex> guard(lock_);
    decoder_ = std::move(made);
    makeError_ = error;
    make_ = nullptr;
    made_ = true;
    finished_.notify_all();
  }
  std::unique_lock<std::mutex> guard(lock_);
  for (;;) {
    wake_.wait(guard, [this] { return stop_ || pending_.has_value() || wanted_ != nullptr; });
    if (stop_) return;
    if (wanted_ != nullptr) {
      std::shared_ptr<const void> identity = std::move(wanted_);
      const ContextGraph* graph = wantedGraph_;
      wanted_.reset();
      guard.unlock();
      std::string ignored;  // without the context there is just no early decode
      const bool loaded = decoder_ != nullptr && load(identity, *graph, &ignored);
      guard.lock();
      // A newer request made during the load leaves ready_ null, and the next round loads that
      // one.
      if (loaded && wanted_ == nullptr) ready_ = identity.get();
      continue;
    }
    Job job = std::move(*pending_);
    pending_.reset();
    startedId_ = job.id;
    const bool forget = std::exchange(forgetBeforeNext_, false);
    guard.unlock();
    std::vector<Hypothesis> found;
    {
      std::lock_guard<std::mutex> decoding(decoderLock_);
      try {
        // Thrown inside the try, so that a job without a decoder still finishes, with no
        // hypotheses, and collect need not time out.
        if (decoder_ == nullptr) throw std::runtime_error(makeError_);
        if (forget) decoder_->forgetLastDecode();
        decoder_->setActiveRules(job.activeRules);
        found = decoder_->decode(job.samples.data(), job.samples.size(), job.maxEntries);
      } catch (const std::exception&) {
        found.clear();  // a decoder that throws recognised nothing
      }
    }
    guard.lock();
    if (job.id == currentId_) {
      hypotheses_ = std::move(found);
      done_ = true;
      finished_.notify_all();
    }
  }
}

}  // namespace kiv::engine
