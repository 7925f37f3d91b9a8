#ifndef KIV_TESTS_ENGINE_TEST_SUPPORT_H
#define KIV_TESTS_ENGINE_TEST_SUPPORT_H

// Helpers for the engine's tests: grammar texts as the library writes them, and a session
// built through the lhs_ calls in the order the adapter makes them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lhs/kiv_engine_script.h"
#include "lhs/lhs_engine.h"

namespace kiv::test {

// An ISO 8859-1 text as UTF-16LE bytes without byte-order mark.
std::string utf16Bytes(const std::string& latin1);

// The text of lhs_asrErrGetString, narrowed.
std::string statusText(LhsStatus status);

// A grammar file as the dialog writer makes it: one rule per (label, words).
std::string dialogGrammar(const std::string& character,
                          const std::vector<std::pair<std::string, std::string>>& phrases);

const char* scriptedDescriptor();

struct Session {
  LhsHandle instance{0, 0};
  LhsHandle grammar{0, 0};
  LhsHandle context{0, 0};
  LhsHandle audioSource{0, 0};
  LhsHandle fx{0, 0};
  LhsHandle jumpBack{0, 0};
  LhsHandle recognizer{0, 0};

  // Instance from the descriptor, one grammar from the UTF-16 text, context, linked chain
  // with the context loaded. Fails the test on any failed call.
  void open(const std::string& descriptor, const std::string& grammarText);
  void close();
  // Activates exactly these labels.
  LhsStatus activate(const std::vector<std::string>& labels);
  std::vector<std::string> labels();
};

// The texts and confidences of a result.
struct ReadResult {
  int32_t type = -1;
  std::vector<std::string> texts;
  std::vector<uint32_t> confidences;
};
ReadResult readResult(LhsHandle recognizer);

}  // namespace kiv::test

#endif
