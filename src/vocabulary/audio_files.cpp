/*
 * Collects distinct paths in one buffer and checks them in batches. A path's number is its index
 * in starts_ and, once checkAll has run, in answers_, so both must grow in the same order.
 */
#include "vocabulary/audio_files.h"

#include <memory>
#include <string_view>

#include "platform/files.h"

namespace kiv::vocabulary {

int AudioFileCheck::ask(const char* path) {
  const std::string_view text = padded_.of(path != nullptr ? path : "");
  const std::size_t hash = TextIndex<int>::hashOf(text);
  if (const int* known = numbers_.find(text, hash); known != nullptr) return *known;
  const int number = static_cast<int>(starts_.size());
  starts_.push_back(paths_.size());
  paths_.append(text);
  paths_.push_back('\0');
  return numbers_.add(text, hash, number);
}

void AudioFileCheck::checkAll() {
  const std::size_t checked = answers_.size();
  if (checked == starts_.size()) return;
  std::vector<const char*> paths;
  paths.reserve(starts_.size() - checked);
  // Pointers are taken only now, since appending to paths_ may move its buffer. With 5 paths asked
  // and 3 answered, paths 3 and 4 are checked.
  for (std::size_t i = checked; i < starts_.size(); ++i) paths.push_back(paths_.data() + starts_[i]);
  // A plain bool array, because std::vector<bool> has no bool storage to point to.
  const std::unique_ptr<bool[]> answers = std::make_unique<bool[]>(paths.size());
  kiv::platform::opensForReading(paths.data(), paths.size(), answers.get());
  answers_.insert(answers_.end(), answers.get(), answers.get() + paths.size());
}

bool AudioFileCheck::opens(int check) const {
  return check >= 0 && static_cast<std::size_t>(check) < answers_.size() && answers_[check] != 0;
}

}  // namespace kiv::vocabulary
