/*
 * Fetches a whole result set into a heap buffer, then appends at most kAsrMaxResults text and
 * confidence pairs; the list stays empty without a recogniser or results.
 */
#include "heard.h"

#include <memory>

#include "kivApi/kivApi.h"

namespace kivtalk {

void readHeard(std::vector<Heard>* heard) {
  heard->clear();
  KivVoiceRecognition* controller = KivGetVoiceRecognition();
  if (controller == nullptr) return;
  auto results = std::make_unique<KivVoiceResultSet>();
  if (!controller->copyResults(results.get())) return;
  for (int i = 0; i < results->count && i < kAsrMaxResults; ++i) {
    heard->push_back({results->texts[i], results->confidences[i]});
  }
}

}  // namespace kivtalk
