// Weak stand-ins for the recogniser backend, so that the engine links and its plumbing works
// before (or without) the real decoder and grapheme-to-phoneme rules. A strong definition
// elsewhere in the engine replaces each of them.
#include "recogniser_backend.h"

namespace kiv::engine {

__attribute__((weak)) std::unique_ptr<UtteranceDecoder> makePocketSphinxDecoder(
    const DecoderSettings& /*settings*/, std::string* error) {
  *error = "the PocketSphinx decoder is not part of this build";
  return nullptr;
}

// One pronunciation, letter by letter: enough to give every word a phone string.
__attribute__((weak)) std::vector<std::string> spanishPronunciations(std::string_view word,
                                                                     std::size_t maxVariants) {
  if (maxVariants == 0) return {};
  std::string phones;
  for (const char raw : word) {
    const auto c = static_cast<unsigned char>(raw);
    const char* phone = nullptr;
    switch (c | 0x20) {
      case 'a':
        phone = "AA";
        break;
      case 'b':
      case 'v':
        phone = "B";
        break;
      case 'c':
      case 'k':
      case 'q':
        phone = "K";
        break;
      case 'd':
        phone = "D";
        break;
      case 'e':
        phone = "EH";
        break;
      case 'f':
        phone = "F";
        break;
      case 'g':
        phone = "G";
        break;
      case 'i':
      case 'y':
        phone = "IY";
        break;
      case 'j':
        phone = "HH";
        break;
      case 'l':
        phone = "L";
        break;
      case 'm':
        phone = "M";
        break;
      case 'n':
        phone = "N";
        break;
      case 'o':
        phone = "OW";
        break;
      case 'p':
        phone = "P";
        break;
      case 'r':
        phone = "R";
        break;
      case 's':
      case 'z':
        phone = "S";
        break;
      case 't':
        phone = "T";
        break;
      case 'u':
      case 'w':
        phone = "UW";
        break;
      case 'x':
        phone = "K S";
        break;
      default:
        break;
    }
    if (c >= 0xE0 && c <= 0xE5) phone = "AA";
    if (c >= 0xE8 && c <= 0xEB) phone = "EH";
    if (c >= 0xEC && c <= 0xEF) phone = "IY";
    if (c >= 0xF2 && c <= 0xF6) phone = "OW";
    if (c >= 0xF9 && c <= 0xFC) phone = "UW";
    if (c == 0xF1) phone = "N Y";
    if (phone == nullptr) continue;
    if (!phones.empty()) phones += ' ';
    phones += phone;
  }
  if (phones.empty()) return {};
  return {phones};
}

// Up to four spellings a word: more gave no better recognition in our measurements.
std::vector<std::string> pronounceWord(const std::string& /*language*/, const std::string& word) {
  return spanishPronunciations(word, 4);
}

}  // namespace kiv::engine
