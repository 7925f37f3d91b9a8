#include "decoder_pool.h"

#include <map>
#include <mutex>
#include <vector>

#include "engine_objects.h"

namespace kiv::engine {
namespace {

// A recogniser's two decoders for each model.
constexpr std::size_t kKeptPerModel = 2;

struct Pool {
  std::mutex lock;
  std::map<std::string, std::vector<std::shared_ptr<DecodeWorker>>> idle;
};

Pool& pool() {
  static auto* p = new Pool;  // never destroyed: its threads wait until the process ends
  return *p;
}

std::string keyOf(const DecoderSettings& s) {
  return s.modelDirectory + '\n' + s.dictionary + '\n' + s.phoneModel + '\n' + std::to_string(s.sampleRate);
}

}  // namespace

std::shared_ptr<DecodeWorker> takeWorker(const DecoderSettings& settings, std::string* poolKey,
                                         std::string* error, bool inBackground) {
  poolKey->clear();
  if (!decoderFactoryReplaced()) {
    *poolKey = keyOf(settings);
    Pool& p = pool();
    std::lock_guard<std::mutex> guard(p.lock);
    const auto kept = p.idle.find(*poolKey);
    if (kept != p.idle.end() && !kept->second.empty()) {
      std::shared_ptr<DecodeWorker> worker = std::move(kept->second.back());
      kept->second.pop_back();
      return worker;
    }
  }
  if (inBackground) {
    return std::make_shared<DecodeWorker>(
        [settings](std::string* why) { return makeDecoder(settings, why); });
  }
  std::unique_ptr<UtteranceDecoder> decoder = makeDecoder(settings, error);
  if (decoder == nullptr) return nullptr;
  return std::make_shared<DecodeWorker>(std::move(decoder));
}

void returnWorker(const std::string& poolKey, std::shared_ptr<DecodeWorker> worker) {
  // A worker that a pass still waits on (closed under it, with its instance) is not kept:
  // that wait must not pick up the next recogniser's result.
  if (worker == nullptr || poolKey.empty() || worker.use_count() > 1) return;
  worker->cancel();
  std::shared_ptr<DecodeWorker> spare;
  {
    Pool& p = pool();
    std::lock_guard<std::mutex> guard(p.lock);
    std::vector<std::shared_ptr<DecodeWorker>>& kept = p.idle[poolKey];
    if (kept.size() < kKeptPerModel) {
      kept.push_back(std::move(worker));
    } else {
      spare = std::move(worker);
    }
  }
  // A second worker for the same model ends here, outside the pool's lock: its thread is
  // joined once it has finished the decode it may be in.
}

RecognizerObject::~RecognizerObject() {
  returnWorker(poolKey, std::move(worker));
  returnWorker(earlyPoolKey, std::move(earlyWorker));
}

}  // namespace kiv::engine
