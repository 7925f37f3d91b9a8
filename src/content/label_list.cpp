#include "content/label_list.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "content/record_text.h"
#include "content/text_block.h"

namespace kiv::content {
namespace {

// The lists are walked with a pointer over the terminated text: they are short, and read
// for every phrase of a dialog.

// The end of the run of digits that starts at p.
const char* digitsEnd(const char* p) {
  while (isDigit(*p)) ++p;
  return p;
}

// "end" in any letter case at p (the comparisons stop at the terminator).
bool isEnd(const char* p) {
  return kiv::ascii::lower(p[0]) == 'e' && kiv::ascii::lower(p[1]) == 'n' && kiv::ascii::lower(p[2]) == 'd';
}

bool isNone(const char* p) { return p[0] == 'N' && p[1] == 'O' && p[2] == 'N' && p[3] == 'E'; }

std::string_view cutTo(std::string_view text, int maxLength) {
  if (maxLength >= 0 && text.size() > static_cast<std::size_t>(maxLength)) return text.substr(0, maxLength);
  return text;
}

// Walks a label list, calling found(n, entry, lower) for each of the first `capacity`
// labels; returns how many were found.
template <class Found>
int scanLabelList(const char* text, char kind, bool acceptNone, int capacity, Found found) {
  if (text == nullptr) return 0;
  int n = 0;
  for (const char* p = text; *p != '\0';) {
    std::size_t length = 0;
    bool lower = true;
    if (*p == kind && kind != '\0') {
      length = static_cast<std::size_t>(digitsEnd(p + 1) - p);
      if (length == 1) length = 0;
    } else if (acceptNone && isNone(p)) {
      length = 4;
      lower = false;
    }
    if (length == 0) {
      ++p;
      continue;
    }
    if (n < capacity) found(n++, std::string_view(p, length), lower);
    p += length;
  }
  return n;
}

// Walks a response list, calling found(n, code, prefixed) for each of the first `capacity`
// entries: prefixed codes ("u2") and "end" as written; returns how many were found.
template <class Found>
int scanResponseCodes(const char* codes, int capacity, Found found) {
  if (codes == nullptr) return 0;
  int n = 0;
  for (const char* p = codes; *p != '\0';) {
    std::size_t length = 0;
    if (*p == 'u' || *p == 'c') {
      const std::size_t letters = p[1] == 'i' ? 2 : 1;
      const char* end = digitsEnd(p + letters);
      if (end > p + letters) length = static_cast<std::size_t>(end - p);
      if (length > 0 && n < capacity) found(n++, std::string_view(p, length), true);
    } else if (isEnd(p)) {
      length = 3;
      if (n < capacity) found(n++, std::string_view(p, 3), false);
    }
    if (length == 0) {
      ++p;
      continue;
    }
    p += length;
  }
  return n;
}

// The single-text readers hand out texts of the global heap (their callers free them).
char* heapCopy(std::string_view first, std::string_view second = {}, char separator = '\0') {
  const std::size_t size = first.size() + (separator != '\0' ? 1 : 0) + second.size();
  auto* copy = static_cast<char*>(std::malloc(size + 1));
  if (copy == nullptr) return nullptr;
  char* at = copy;
  if (!first.empty()) std::memcpy(at, first.data(), first.size());
  at += first.size();
  if (separator != '\0') *at++ = separator;
  if (!second.empty()) std::memcpy(at, second.data(), second.size());
  copy[size] = '\0';
  return copy;
}

void heapReplace(char*& slot, char* text) {
  std::free(slot);
  slot = text;
}

void releaseFrom(char** slots, int n, int capacity) {
  for (int i = n; i < capacity; ++i) heapReplace(slots[i], nullptr);
}

}  // namespace

int readLabelList(const char* text, char kind, bool acceptNone, char** labels, int capacity, int maxLength) {
  const int n =
      scanLabelList(text, kind, acceptNone, capacity, [&](int i, std::string_view entry, bool lower) {
        heapReplace(labels[i], heapCopy(cutTo(entry, maxLength)));
        if (lower) lowerInPlace(labels[i]);
      });
  releaseFrom(labels, n, capacity);
  return n;
}

int readResponseCodes(const char* codes, const char* prefix, char** responses, int capacity, int maxLength) {
  const int n = scanResponseCodes(codes, capacity, [&](int i, std::string_view code, bool prefixed) {
    if (!prefixed) {
      heapReplace(responses[i], heapCopy(cutTo(code, maxLength)));
      return;
    }
    char* response = heapCopy(viewOf(prefix), code, '-');
    if (response && maxLength >= 0 && std::strlen(response) > static_cast<std::size_t>(maxLength)) {
      response[maxLength] = '\0';
    }
    lowerInPlace(response);
    heapReplace(responses[i], response);
  });
  releaseFrom(responses, n, capacity);
  return n;
}

// Labels as long as the tables' (31 characters) are copied into a scratch block on the
// stack while the list is read, then into the record's block in one piece.
constexpr int kScratchLabel = 31;

int readLabelBlock(const char* text, char kind, bool acceptNone, char** labels, int capacity, int maxLength) {
  if (capacity > kMaxBlockList) capacity = kMaxBlockList;
  if (capacity > 0 && maxLength >= 0 && maxLength <= kScratchLabel) {
    char scratch[kMaxBlockList * (kScratchLabel + 1)];
    std::size_t offsets[kMaxBlockList];
    std::size_t used = 0;
    const int n =
        scanLabelList(text, kind, acceptNone, capacity, [&](int i, std::string_view entry, bool lower) {
          const std::size_t length = entry.size() < static_cast<std::size_t>(maxLength)
                                         ? entry.size()
                                         : static_cast<std::size_t>(maxLength);
          char* to = scratch + used;
          if (lower) {
            for (std::size_t k = 0; k < length; ++k) to[k] = kiv::ascii::lower(entry[k]);
          } else {
            std::memcpy(to, entry.data(), length);
          }
          to[length] = '\0';
          offsets[i] = used;
          used += length + 1;
        });
    char* old = labels[0];
    char* block = n > 0 ? allocateText(used) : nullptr;
    if (block != nullptr) {
      std::memcpy(block, scratch, used);
      for (int i = 0; i < n; ++i) labels[i] = block + offsets[i];
      setTextEntries(block, n);
    }
    labels[0] = block;
    freeText(old);
    return n;
  }
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init): filled up to the count
  BlockEntry entries[kMaxBlockList];
  const int n =
      scanLabelList(text, kind, acceptNone, capacity, [&](int i, std::string_view entry, bool lower) {
        entries[i] = BlockEntry::of(cutTo(entry, maxLength), lower);
      });
  storeBlock(entries, n, labels, capacity);
  return n;
}

int readResponseBlock(const char* codes, const char* prefix, char** responses, int capacity, int maxLength) {
  if (capacity > kMaxBlockList) capacity = kMaxBlockList;
  // The codes as found: a code to prefix is marked lower (the stored text is lowercased).
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init): filled up to the count
  BlockEntry found[kMaxBlockList];
  const int n = scanResponseCodes(codes, capacity, [&](int i, std::string_view code, bool prefixed) {
    found[i] = BlockEntry::of(code, prefixed);
  });
  // Each stored response is "prefix-code" or the "end" as written, cut to maxLength.
  const std::string_view head = viewOf(prefix);
  auto storedLength = [&](const BlockEntry& entry) {
    const std::size_t full = entry.lower ? head.size() + 1 + entry.length : entry.length;
    return maxLength >= 0 && full > static_cast<std::size_t>(maxLength) ? static_cast<std::size_t>(maxLength)
                                                                        : full;
  };
  char* old = capacity > 0 ? responses[0] : nullptr;
  char* block = nullptr;
  if (n > 0) {
    std::size_t size = 0;
    for (int i = 0; i < n; ++i) size += storedLength(found[i]) + 1;
    block = allocateText(size);
  }
  char* at = block;
  for (int i = 0; i < n && block != nullptr; ++i) {
    const std::size_t length = storedLength(found[i]);
    responses[i] = at;
    if (found[i].lower) {
      // The prefix, hyphen and code, as far as they fit, all lowercased.
      std::size_t written = 0;
      for (std::size_t k = 0; k < head.size() && written < length; ++k)
        at[written++] = kiv::ascii::lower(head[k]);
      if (written < length) at[written++] = '-';
      for (std::size_t k = 0; k < found[i].length && written < length; ++k)
        at[written++] = kiv::ascii::lower(found[i].start[k]);
    } else {
      std::memcpy(at, found[i].start, length);
    }
    at[length] = '\0';
    at += length + 1;
  }
  setTextEntries(block, n);
  if (capacity > 0) responses[0] = block;
  freeText(old);
  return n;
}

}  // namespace kiv::content
