/*
 * Feeds a reader from a queue of scripted steps, under the mutex of the shared script state. A
 * read loops over the front step: takeSamples copies from it, stepDone decides whether it is
 * popped, and the samples of neighbouring steps join in one buffer. A status or failure ends that
 * buffer and comes back alone on the following call. With nothing queued, the read sleeps on the
 * state's condition variable until the pacer owes enough silence or a notification wakes it.
 */
#include "script_source.h"

#include <algorithm>

namespace kiv::audioin {

using script::Step;

LhsAudioInStatus ScriptSource::start() {
  script::State& s = script::state();
  const std::lock_guard lock(s.mutex);
  stopping_ = false;
  // The pacer and idleDelivered_ are reset together, since read subtracts one from the other.
  // Steps already queued are kept.
  pacer_.restart(Pacer::Clock::now());
  idleDelivered_ = 0;
  return LHS_AUDIOIN_OK;
}

void ScriptSource::stop() {
  script::State& s = script::state();
  {
    // Setting the flag under the mutex keeps a reader from missing it between its check of
    // stopping_ and its wait.
    const std::lock_guard lock(s.mutex);
    stopping_ = true;
  }
  s.changed.notify_all();
}

bool ScriptSource::takeSamples(Step& step, std::int16_t* samples, std::uint32_t capacity,
                               std::uint32_t& filled) {
  const std::uint32_t room = capacity - filled;
  switch (step.kind) {
    case Step::Kind::Samples: {
      const auto n =
          static_cast<std::uint32_t>(std::min<std::size_t>(room, step.samples.size() - step.position));
      std::copy_n(step.samples.begin() + static_cast<std::ptrdiff_t>(step.position), n, samples + filled);
      step.position += n;
      filled += n;
      return true;
    }
    case Step::Kind::Silence: {
      const auto n = static_cast<std::uint32_t>(std::min<std::uint64_t>(room, step.remaining));
      std::fill_n(samples + filled, n, std::int16_t{0});
      step.remaining -= n;
      filled += n;
      return true;
    }
    case Step::Kind::File: {
      // The file is opened when its turn comes, and the reader stays in the step so that later
      // calls go on where this one ended.
      if (step.reader == nullptr) {
        auto reader = std::make_unique<AudioFileReader>();
        if (reader->open(step.path, rate_) != LHS_AUDIOIN_OK) {
          // Reported by a call of its own, after the samples taken so far.
          step.kind = Step::Kind::Failure;
          step.value = LHS_AUDIOIN_E_FILE;
          return false;
        }
        step.reader = std::move(reader);
      }
      std::uint32_t n = room;
      if (step.bounded) n = static_cast<std::uint32_t>(std::min<std::uint64_t>(n, step.remaining));
      const std::uint32_t got = step.reader->read(samples + filled, n);
      filled += got;
      if (step.bounded) step.remaining -= got;
      return true;
    }
    case Step::Kind::AudioStatus:
    case Step::Kind::Failure:
      return false;
  }
  return false;
}

namespace {

bool stepDone(const Step& step) {
  switch (step.kind) {
    case Step::Kind::Samples:
      return step.position == step.samples.size();
    case Step::Kind::Silence:
      return step.remaining == 0;
    case Step::Kind::File:
      return step.reader != nullptr && (step.reader->finished() || (step.bounded && step.remaining == 0));
    case Step::Kind::AudioStatus:
    case Step::Kind::Failure:
      return false;
  }
  return true;
}

}  // namespace

LhsAudioInStatus ScriptSource::read(std::int16_t* samples, std::uint32_t capacity, std::uint32_t& count,
                                    std::int32_t& audioStatus) {
  count = 0;
  audioStatus = LHS_AUDIO_SAMPLES;
  script::State& s = script::state();
  std::unique_lock lock(s.mutex);
  std::uint32_t filled = 0;
  bool fromQueue = false;
  for (;;) {
    // Zero capacity returns at once, so a queued status is not used up.
    if (stopping_ || capacity == 0) break;
    if (!s.queue.empty()) {
      Step& front = s.queue.front();
      if (takeSamples(front, samples, capacity, filled)) {
        fromQueue = true;
        // A full buffer is noticed one round later: with capacity 800 and a step of exactly 800,
        // the step is popped, and the next round takes 0 samples from a following step or stops at
        // a status or an empty queue.
        if (stepDone(front)) {
          s.queue.pop_front();
          continue;
        }
        if (filled == capacity) break;
        // A file step that gave less than asked is at its end: the next round sees it done.
        continue;
      }
      if (front.kind == Step::Kind::AudioStatus || front.kind == Step::Kind::Failure) {
        if (filled > 0) break;  // the status gets a call of its own
        // Moved out first, because pop_front destroys the element that front refers to.
        const Step step = std::move(front);
        s.queue.pop_front();
        s.changed.notify_all();
        if (step.kind == Step::Kind::Failure) return step.value;
        audioStatus = step.value;
        return LHS_AUDIOIN_OK;
      }
      continue;  // a file that failed to open became a failure step
    }
    if (filled > 0) break;
    // Idle: silence in real time, at most a tenth of a second of it per wait.
    const std::uint64_t wanted = std::max<std::uint64_t>(1, std::min<std::uint64_t>(capacity, rate_ / 10));
    const std::uint64_t total = pacer_.dueAt(Pacer::Clock::now());
    const std::uint64_t due = total > idleDelivered_ ? total - idleDelivered_ : 0;
    if (due >= wanted) {
      filled = static_cast<std::uint32_t>(std::min<std::uint64_t>(due, capacity));
      std::fill_n(samples, filled, std::int16_t{0});
      idleDelivered_ += filled;
      break;
    }
    // The wait gives up the mutex, and any wake-up, even a spurious one, goes back through the
    // checks at the top of the loop.
    s.changed.wait_until(lock, pacer_.whenDue(idleDelivered_ + wanted));
  }
  if (fromQueue) {
    // The idle silence starts when the queue runs dry, not when it was last idle.
    pacer_.restart(Pacer::Clock::now());
    idleDelivered_ = 0;
    s.changed.notify_all();
  }
  s.delivered += filled;
  count = filled;
  return LHS_AUDIOIN_OK;
}

}  // namespace kiv::audioin
