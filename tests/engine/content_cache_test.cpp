// What is kept by content: a grammar text compiled again gives the grammar compiled before,
// the same grammars give the same context, and a decoder is not loaded again with the context
// it holds. And the tentative decode a pause started, once the learner speaks on, is forgotten.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "api_support.h"
#include "content_cache.h"
#include "decode_worker.h"
#include "engine_test_support.h"

namespace kiv::test {
namespace {

using engine::ContextData;
using engine::ContextObject;
using engine::GrammarObject;
using engine::handles;

// Addresses kept only to be compared, so they own nothing and are not followed. Equal addresses
// mean the very same compiled object, which is stricter than equal content.
struct Compiled {
  const void* grammar = nullptr;
  const void* context = nullptr;
};

// Only the first phrase's words vary between calls, so any difference in the result comes from
// them. The session is left open, and the caller closes it.
Compiled openAndLook(Session* session, const std::string& words) {
  session->open(scriptedDescriptor(), dialogGrammar("Maria", {{"maria-u1", words}, {"maria-u2", "adios"}}));
  Compiled seen;
  seen.grammar = handles().get<GrammarObject>(session->grammar)->grammar.get();
  seen.context = handles().get<ContextObject>(session->context)->data.get();
  return seen;
}

TEST(ContentCache, ASessionBuiltAgainGetsTheGrammarAndContextCompiledBefore) {
  // Drops what earlier tests in this process compiled, so the first session starts without kept
  // content.
  engine::forgetCompiledContent();
  Session first;
  const Compiled before = openAndLook(&first, "hola amigo");
  first.close();
  // The first session has closed its grammar and context handles by now, so a match cannot come
  // from objects it still holds open.
  Session again;
  const Compiled same = openAndLook(&again, "hola amigo");
  EXPECT_EQ(same.grammar, before.grammar);
  EXPECT_EQ(same.context, before.context);
  EXPECT_EQ(again.labels(), (std::vector<std::string>{"maria-u1", "maria-u2"}));
  again.close();
  Session changed;
  // One letter differs, amigo against amiga, and that must be enough for both a new grammar and a
  // new context.
  const Compiled other = openAndLook(&changed, "hola amiga");
  EXPECT_NE(other.grammar, before.grammar);
  EXPECT_NE(other.context, before.context);
  changed.close();
}

// Counts loads and forgetting; decodes find nothing.
struct Counts {
  // Held by each decoder method that changes one of the counters below.
  std::mutex lock;
  int loads = 0;
  int forgets = 0;
  int decodes = 0;
};

// The worker owns the decoder, so the counts live outside it and are reached by pointer. Each test
// declares its Counts before the worker, so they are destroyed after it.
class CountingDecoder : public engine::UtteranceDecoder {
 public:
  explicit CountingDecoder(Counts* counts) : counts_(counts) {}
  // Counts failed attempts too. A graph without rules fails, which gives the tests a way to
  // provoke a failed load.
  bool load(const engine::ContextGraph& context, std::string* error) override {
    std::lock_guard<std::mutex> guard(counts_->lock);
    ++counts_->loads;
    if (context.rules.empty()) *error = "no rules";
    return !context.rules.empty();
  }
  void setActiveRules(const std::vector<bool>&) override {}
  std::vector<engine::Hypothesis> decode(const std::int16_t*, std::size_t, std::size_t) override {
    std::lock_guard<std::mutex> guard(counts_->lock);
    ++counts_->decodes;
    return {};
  }
  void forgetLastDecode() override {
    std::lock_guard<std::mutex> guard(counts_->lock);
    ++counts_->forgets;
  }

 private:
  Counts* counts_;
};

TEST(DecodeWorker, TheContextItHoldsIsNotLoadedAgain) {
  Counts counts;
  engine::DecodeWorker worker(std::make_unique<CountingDecoder>(&counts));
  engine::ContextGraph graph;
  graph.rules.resize(1);
  // Only the pointers matter as identities; the values 1 and 2 are never read.
  const auto a = std::make_shared<int>(1);
  const auto b = std::make_shared<int>(2);
  std::string error;
  // Only the last identity is held: a loads, a again is skipped, b replaces it, and a must then
  // load once more, making 3. A null identity matches nothing, not even another null, so both of
  // the last steps load.
  const struct {
    std::shared_ptr<const void> identity;
    int loadsAfter;
  } steps[] = {{a, 1}, {a, 1}, {b, 2}, {a, 3}, {nullptr, 4}, {nullptr, 5}};
  for (const auto& step : steps) {
    ASSERT_TRUE(worker.load(step.identity, graph, &error));
    EXPECT_EQ(counts.loads, step.loadsAfter);
  }
  // A load that failed leaves nothing the next one could skip.
  ASSERT_TRUE(worker.load(a, graph, &error));
  // From 5 loads, a makes 6, this failure 7 and the next b 8. Had the failed b been remembered,
  // the next one would be skipped and the count would stay at 7.
  EXPECT_FALSE(worker.load(b, engine::ContextGraph{}, &error));
  ASSERT_TRUE(worker.load(b, graph, &error));
  EXPECT_EQ(counts.loads, 8);
}

TEST(DecodeWorker, ATentativeDecodeDroppedAfterItRanIsForgottenBeforeTheNextJob) {
  Counts counts;
  engine::DecodeWorker worker(std::make_unique<CountingDecoder>(&counts));
  std::vector<engine::Hypothesis> found;
  const std::vector<bool> rules{true};
  // Both cases share one worker and one counter. The tentative drop brings it to 1, and the plain
  // cancel must leave it there; a second forget would make it 2.
  const struct {
    const char* name;
    bool tentative;
    int forgetsAfter;
  } cases[] = {{"dropped as tentative", true, 1}, {"dropped as a plain job", false, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    worker.submit(std::vector<std::int16_t>(160), rules, 1);
    ASSERT_TRUE(worker.collect(10000, &found));
    if (c.tentative) {
      worker.cancelTentative();
    } else {
      worker.cancel();
    }
    // The forgetting is checked only once this next job is collected, so the worker may put it off
    // until then.
    worker.submit(std::vector<std::int16_t>(160), rules, 1);
    ASSERT_TRUE(worker.collect(10000, &found));
    EXPECT_EQ(counts.forgets, c.forgetsAfter);
  }
}

}  // namespace
}  // namespace kiv::test
