// The recognition context over all grammars, and the labels that choose its active rules.
#include "api_support.h"
#include "content_cache.h"
#include "context_builder.h"
#include "text_codec.h"

using namespace kiv::engine;

namespace {
// Builds a recognition context from compiled grammars, hands out its label texts and turns a
// caller's label list into the set of active rules. The built data is shared through a cache,
// while the context object around it is new for each handle and owns the label arrays given out. A
// context must be loaded into a recogniser before its labels can be activated there, and unloaded
// before it can be closed. The limit below bounds how many code units are read from one label
// text.
constexpr std::size_t kMaxLabelUnits = 1024;
}

extern "C" {

LhsStatus lhs_asrCreateCtxFromGrammarHandles(LhsHandle instance, const LhsHandle* grammars,
                                             uint32_t grammarCount, const void* /*reserved1*/,
                                             uint32_t /*reserved2*/, void* /*reserved3*/,
                                             LhsHandle* context) {
  return guarded(Call::lhs_asrCreateCtxFromGrammarHandles, [&](EngineLock&) -> LhsStatus {
    if (context == nullptr) return nullArgument("context");
    // A null array is accepted with a count of 0, which leads to a context over no grammars.
    if (grammars == nullptr && grammarCount > 0) return nullArgument("grammars");
    LhsStatus status = LHS_OK;
    if (lookUp<InstanceObject>(instance, "instance", &status) == nullptr) return status;
    std::vector<const CompiledGrammar*> compiled;
    // Holds a share of each grammar in the same order as the bare pointers in compiled. It keeps
    // those pointers valid during the build and is also the key for the context cache.
    std::vector<std::shared_ptr<const CompiledGrammar>> keep;
    for (uint32_t i = 0; i < grammarCount; ++i) {
      auto* grammar = lookUp<GrammarObject>(grammars[i], "grammar", &status);
      // The status from the lookup is replaced by one that names the position, counted from 0: a
      // closed third handle reports grammar 2.
      if (grammar == nullptr)
        return fail(LHS_E_INVALID_HANDLE, "grammar " + std::to_string(i) + " is null or closed");
      if (!sameHandle(grammar->instance, instance)) return differentInstances();
      keep.push_back(grammar->grammar);
      compiled.push_back(grammar->grammar.get());
    }
    auto object = std::make_unique<ContextObject>();
    object->instance = instance;
    // The same grammars give the same context: a session built again gets the one its
    // recogniser may have loaded already.
    object->data = findContext(keep);
    if (object->data == nullptr) {
      object->data = buildContext(compiled);
      keepContext(keep, object->data);
    }
    const LhsHandle handle = handles().add(Kind::Context, std::move(object));
    if (isNullHandle(handle)) return fail(LHS_E_NO_MEMORY, "the handle table is full");
    *context = handle;
    return LHS_OK;
  });
}

LhsStatus lhs_asrCtxClose(LhsHandle* context) {
  return guarded(Call::lhs_asrCtxClose, [&](EngineLock&) -> LhsStatus {
    if (context == nullptr) return nullArgument("context");
    LhsStatus status = LHS_OK;
    auto* object = lookUp<ContextObject>(*context, "context", &status);
    if (object == nullptr) return status;
    // The count rises with each load into a recogniser and falls when that recogniser unloads the
    // context or is closed.
    if (object->loadedInto > 0) return outOfOrder("the context is loaded into a recogniser; unload it first");
    handles().remove(*context, Kind::Context);
    *context = LhsHandle{0, 0};
    return LHS_OK;
  });
}

// Copies the labels into an array that the context object owns. Each call makes a new array, to be
// freed on its own, and none of them outlasts the context.
LhsStatus lhs_asrCtxGetLabels(LhsHandle context, LhsChar*** labels, uint32_t* count) {
  return guarded(Call::lhs_asrCtxGetLabels, [&](EngineLock&) -> LhsStatus {
    if (labels == nullptr) return nullArgument("labels");
    if (count == nullptr) return nullArgument("count");
    LhsStatus status = LHS_OK;
    auto* object = lookUp<ContextObject>(context, "context", &status);
    if (object == nullptr) return status;
    const auto& names = object->data->labels;
    // With no labels the caller gets null and 0 and has nothing to free; lhs_asrCtxFreeLabels
    // reports a null array as an error.
    if (names.empty()) {
      *labels = nullptr;
      *count = 0;
      return LHS_OK;
    }
    auto array = std::make_unique<LabelArray>();
    for (const std::string& name : names) {
      const std::u16string wide = widenLatin1(name);
      std::vector<LhsChar> text(wide.begin(), wide.end());
      // The terminating 0 goes in before any address is taken, since it may move the text. The
      // label "go" becomes three units: g, o and 0.
      text.push_back(0);
      array->texts.push_back(std::move(text));
    }
    // The pointer list must be complete before its own address is given out, because growing it
    // could move it. Moving the owning pointer into labelArrays later leaves both in place.
    for (auto& text : array->texts) array->pointers.push_back(text.data());
    *labels = array->pointers.data();
    *count = static_cast<uint32_t>(names.size());
    object->labelArrays.push_back(std::move(array));
    return LHS_OK;
  });
}

LhsStatus lhs_asrCtxFreeLabels(LhsHandle context, LhsChar** labels) {
  return guarded(Call::lhs_asrCtxFreeLabels, [&](EngineLock&) -> LhsStatus {
    if (labels == nullptr) return nullArgument("labels");
    LhsStatus status = LHS_OK;
    auto* object = lookUp<ContextObject>(context, "context", &status);
    if (object == nullptr) return status;
    auto& arrays = object->labelArrays;
    for (auto it = arrays.begin(); it != arrays.end(); ++it) {
      // An array is known by its start address, so the caller must pass back exactly the pointer
      // it was given, with the same context.
      if ((*it)->pointers.data() == labels) {
        arrays.erase(it);
        return LHS_OK;
      }
    }
    return outOfOrder("the label array was not given out by this context, or was freed already");
  });
}

// Replaces the recogniser's whole activation and does not add to it: activating A and then B
// leaves only the rules that B's list selects. An empty list is allowed.
LhsStatus lhs_asrCtxActivateLabels(LhsHandle context, LhsHandle recognizer, const LhsLabel* labels,
                                   uint32_t count) {
  return guarded(Call::lhs_asrCtxActivateLabels, [&](EngineLock&) -> LhsStatus {
    if (labels == nullptr && count > 0) return nullArgument("labels");
    LhsStatus status = LHS_OK;
    auto* ctx = lookUp<ContextObject>(context, "context", &status);
    if (ctx == nullptr) return status;
    auto* rec = lookUp<RecognizerObject>(recognizer, "recognizer", &status);
    if (rec == nullptr) return status;
    std::vector<std::pair<int, std::u16string>> list;
    // The same labels in two forms: Latin-1 for the script record, UTF-16 for choosing the rules.
    std::vector<std::pair<std::int32_t, std::string>> recorded;
    for (uint32_t i = 0; i < count; ++i) {
      if (labels[i].text == nullptr) return nullArgument(("text of label " + std::to_string(i)).c_str());
      std::u16string text = readTerminated(labels[i].text, kMaxLabelUnits);
      recorded.emplace_back(labels[i].flag, narrowToLatin1(text));
      list.emplace_back(labels[i].flag, std::move(text));
    }
    script::recordActivation(recorded);
    // Checked after recording, so a list refused here is still on record. The handle itself must
    // match, even if another context shares the same data.
    if (!rec->loaded || !sameHandle(rec->context, context)) {
      return outOfOrder("the recogniser has not loaded this context");
    }
    rec->activation = activeRulesFor(*ctx->data, list);
    return LHS_OK;
  });
}

}  // extern "C"
