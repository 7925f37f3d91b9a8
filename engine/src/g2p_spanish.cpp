#include "g2p_spanish.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace kiv::engine {
namespace {

// The sounds whose English rendering varies with the speaker's accent. Each is a switch over
// the whole word: a speaker who says TH for one z says it for the next. Listed most useful
// first; the variants of a word take the switches in this order.
enum Feature : int {
  kNone = -1,
  kTheta = 0,     // c before e/i and z: S (Latin America) or TH (Spain)
  kTap = 1,       // a single r between vowels: R, or the D-like flap of "butter"
  kSpirant = 2,   // b, v, d between vowels or d at the end: B/D, or V/DH
  kCloseE = 3,    // e: EH, or EY
  kPalatal = 4,   // ll and consonant y: Y, or JH
  kOpenO = 5,     // o: OW, or AO
  kReducedA = 6,  // a: AA, or AH
  kFeatureCount = 7
};

// One letter after case folding: its base letter and whether it bore an accent that marks
// stress (which keeps i and u from gliding into a neighbour vowel).
struct Letter {
  char c = 0;  // 'a'..'z', 'N' for ñ, 'U' for ü
  bool accented = false;
};

bool foldLatin1(unsigned char byte, Letter* out) {
  if (byte >= 'A' && byte <= 'Z') byte = static_cast<unsigned char>(byte + 32);
  if (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7) byte = static_cast<unsigned char>(byte + 32);
  if (byte >= 'a' && byte <= 'z') {
    *out = {static_cast<char>(byte), false};
    return true;
  }
  switch (byte) {
    case 0xE1:
      *out = {'a', true};
      return true;  // á
    case 0xE9:
      *out = {'e', true};
      return true;  // é
    case 0xED:
      *out = {'i', true};
      return true;  // í
    case 0xF3:
      *out = {'o', true};
      return true;  // ó
    case 0xFA:
      *out = {'u', true};
      return true;  // ú
    case 0xE0:
    case 0xE2:
    case 0xE3:
    case 0xE4:
    case 0xE5:
      *out = {'a', false};
      return true;
    case 0xE8:
    case 0xEA:
    case 0xEB:
      *out = {'e', false};
      return true;
    case 0xEC:
    case 0xEE:
      *out = {'i', false};
      return true;
    case 0xEF:
      *out = {'i', true};
      return true;  // ï, written to break a diphthong
    case 0xF2:
    case 0xF4:
    case 0xF5:
    case 0xF6:
      *out = {'o', false};
      return true;
    case 0xF9:
    case 0xFB:
      *out = {'u', false};
      return true;
    case 0xFC:
      *out = {'U', false};
      return true;  // ü
    case 0xF1:
      *out = {'N', false};
      return true;  // ñ
    case 0xE7:
      *out = {'s', false};
      return true;  // ç
    case 0xFD:
    case 0xFF:
      *out = {'i', false};
      return true;
    default:
      return false;
  }
}

bool isVowelLetter(char c) { return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u' || c == 'U'; }
bool isFrontVowel(char c) { return c == 'e' || c == 'i'; }

// A sound of the word: a vowel still to be resolved (it may glide or join its neighbour in
// a diphthong) or consonant phones with an optional accent-dependent alternative.
struct Sound {
  bool vowel = false;
  char v = 0;  // a e i o u, for vowels
  bool accented = false;
  std::vector<const char*> phones;
  Feature feature = kNone;
  std::vector<const char*> alt;
};

Sound consonant(std::initializer_list<const char*> phones) {
  Sound s;
  s.phones = phones;
  return s;
}
Sound consonant(std::initializer_list<const char*> phones, Feature f,
                std::initializer_list<const char*> alt) {
  Sound s;
  s.phones = phones;
  s.feature = f;
  s.alt = alt;
  return s;
}
Sound vowel(char v, bool accented) {
  Sound s;
  s.vowel = true;
  s.v = v;
  s.accented = accented;
  return s;
}

class Reader {
 public:
  explicit Reader(std::vector<Letter> letters) : l_(std::move(letters)) {}

  std::vector<Sound> sounds() {
    std::vector<Sound> out;
    for (i_ = 0; i_ < l_.size(); ++i_) step(&out);
    return out;
  }

 private:
  char at(std::size_t i) const { return i < l_.size() ? l_[i].c : '\0'; }
  char next() const { return at(i_ + 1); }
  char prev() const { return i_ > 0 ? l_[i_ - 1].c : '\0'; }
  // The next letter that is sounded: h is silent.
  char nextSounded() const {
    std::size_t j = i_ + 1;
    while (at(j) == 'h') ++j;
    return at(j);
  }
  bool betweenVowels() const { return isVowelLetter(prev()) && isVowelLetter(nextSounded()); }
  bool afterVowelOrAtEnd() const {
    return isVowelLetter(prev()) && (isVowelLetter(nextSounded()) || next() == '\0');
  }

  void step(std::vector<Sound>* out) {
    const Letter& letter = l_[i_];
    const char c = letter.c;
    const char n = next();
    switch (c) {
      case 'a':
      case 'e':
      case 'o':
      case 'i':
      case 'u':
        out->push_back(vowel(c, letter.accented));
        return;
      case 'U':  // ü: the u of güe, güi is sounded
        out->push_back(vowel('u', false));
        return;
      case 'y':
        // Before a vowel y is a consonant; elsewhere (hoy, muy, the word y) it is the vowel i.
        if (isVowelLetter(n)) {
          out->push_back(consonant({"Y"}, kPalatal, {"JH"}));
        } else {
          out->push_back(vowel('i', false));
        }
        return;
      case 'b':
      case 'v':
        if (betweenVowels()) {
          out->push_back(consonant({"B"}, kSpirant, {"V"}));
        } else {
          out->push_back(consonant({"B"}));
        }
        return;
      case 'c':
        if (n == 'h') {
          out->push_back(consonant({"CH"}));
          ++i_;
        } else if (isFrontVowel(n)) {
          out->push_back(consonant({"S"}, kTheta, {"TH"}));
        } else {
          out->push_back(consonant({"K"}));
        }
        return;
      case 'z':
        out->push_back(consonant({"S"}, kTheta, {"TH"}));
        return;
      case 'd':
        if (afterVowelOrAtEnd()) {
          out->push_back(consonant({"D"}, kSpirant, {"DH"}));
        } else {
          out->push_back(consonant({"D"}));
        }
        return;
      case 'f':
        out->push_back(consonant({"F"}));
        return;
      case 'g':
        if (isFrontVowel(n)) {
          out->push_back(consonant({"HH"}));  // the jota of gente, girar
        } else if (n == 'u' && isFrontVowel(at(i_ + 2))) {
          out->push_back(consonant({"G"}));  // guerra, guitarra: the u is silent
          ++i_;
        } else {
          out->push_back(consonant({"G"}));
        }
        return;
      case 'h':
        return;  // silent; hie- and hue- come out as Y and W through the vowels
      case 'j':
        out->push_back(consonant({"HH"}));
        return;
      case 'k':
        out->push_back(consonant({"K"}));
        return;
      case 'l':
        if (n == 'l') {
          out->push_back(consonant({"Y"}, kPalatal, {"JH"}));
          ++i_;
        } else {
          out->push_back(consonant({"L"}));
        }
        return;
      case 'm':
        out->push_back(consonant({"M"}));
        return;
      case 'n': {
        // Before k and g sounds n is velar, as in English "think", "finger".
        const bool velar = n == 'g' || n == 'k' || n == 'j' || n == 'q' ||
                           (n == 'c' && !isFrontVowel(at(i_ + 2)) && at(i_ + 2) != 'h');
        out->push_back(consonant({velar ? "NG" : "N"}));
        return;
      }
      case 'N':
        out->push_back(consonant({"N", "Y"}));
        return;
      case 'p':
        out->push_back(consonant({"P"}));
        return;
      case 'q':
        if (n == 'u') {
          ++i_;
          if (isFrontVowel(next())) {
            out->push_back(consonant({"K"}));  // que, qui: the u is silent
          } else {
            out->push_back(consonant({"K", "W"}));
          }
        } else {
          out->push_back(consonant({"K"}));
        }
        return;
      case 'r':
        if (n == 'r') {
          out->push_back(consonant({"R"}));
          ++i_;
        } else if (i_ > 0 && betweenVowels()) {
          out->push_back(consonant({"R"}, kTap, {"D"}));
        } else {
          out->push_back(consonant({"R"}));
        }
        return;
      case 's':
        out->push_back(consonant({"S"}));
        return;
      case 't':
        out->push_back(consonant({"T"}));
        return;
      case 'w':
        out->push_back(consonant({"W"}));
        return;
      case 'x':
        out->push_back(consonant({"K", "S"}));
        return;
      default:
        return;
    }
  }

  std::vector<Letter> l_;
  std::size_t i_ = 0;
};

bool isWeak(const Sound& s) { return s.vowel && !s.accented && (s.v == 'i' || s.v == 'u'); }

Sound vowelPhones(char v) {
  switch (v) {
    case 'a':
      return consonant({"AA"}, kReducedA, {"AH"});
    case 'e':
      return consonant({"EH"}, kCloseE, {"EY"});
    case 'o':
      return consonant({"OW"}, kOpenO, {"AO"});
    case 'i':
      return consonant({"IY"});
    default:
      return consonant({"UW"});
  }
}

// The diphthong of a strong vowel followed by a weak one that does not glide into a third.
Sound diphthong(char strong, char weak) {
  if (weak == 'i') {
    if (strong == 'a') return consonant({"AY"});
    if (strong == 'e') return consonant({"EY"});
    if (strong == 'o') return consonant({"OY"});
  } else {
    if (strong == 'a') return consonant({"AW"});
    if (strong == 'o') return consonant({"OW"});
    if (strong == 'e') return consonant({"EH", "UW"}, kCloseE, {"EY", "UW"});
  }
  return consonant({"IY"});
}

// Turns vowels into phones: i and u glide (Y, W) before another vowel unless accented, and
// join a preceding strong vowel in a diphthong otherwise.
std::vector<Sound> resolveVowels(const std::vector<Sound>& in) {
  std::vector<Sound> out;
  for (std::size_t k = 0; k < in.size(); ++k) {
    const Sound& s = in[k];
    if (!s.vowel) {
      out.push_back(s);
      continue;
    }
    const bool nextIsVowel = k + 1 < in.size() && in[k + 1].vowel;
    if (isWeak(s) && nextIsVowel && !(in[k + 1].v == s.v && isWeak(in[k + 1]))) {
      out.push_back(consonant({s.v == 'i' ? "Y" : "W"}));
      continue;
    }
    if (isWeak(s) && k > 0 && in[k - 1].vowel && !isWeak(in[k - 1]) && in[k - 1].v != 'i' &&
        in[k - 1].v != 'u') {
      out.back() = diphthong(in[k - 1].v, s.v);
      continue;
    }
    out.push_back(vowelPhones(s.v));
  }
  return out;
}

std::string spell(const std::vector<Sound>& sounds, unsigned mask) {
  std::string text;
  const char* last = nullptr;
  for (const Sound& s : sounds) {
    const bool useAlt = s.feature != kNone && (mask & (1U << s.feature)) != 0;
    for (const char* phone : useAlt ? s.alt : s.phones) {
      // A doubled letter (innato, leer) is one longer sound, not two.
      if (last != nullptr && std::string_view(last) == phone) continue;
      if (!text.empty()) text += ' ';
      text += phone;
      last = phone;
    }
  }
  return text;
}

}  // namespace

std::vector<std::string> spanishPronunciations(std::string_view latin1Word, std::size_t maxVariants) {
  std::vector<std::string> result;
  if (maxVariants == 0) return result;
  std::vector<Letter> letters;
  for (char byte : latin1Word) {
    Letter letter;
    if (foldLatin1(static_cast<unsigned char>(byte), &letter)) letters.push_back(letter);
  }
  const std::vector<Sound> sounds = resolveVowels(Reader(std::move(letters)).sounds());
  if (sounds.empty()) return result;

  std::array<bool, kFeatureCount> present{};
  for (const Sound& s : sounds) {
    if (s.feature != kNone) present[static_cast<std::size_t>(s.feature)] = true;
  }
  std::vector<unsigned> used;
  for (int f = 0; f < kFeatureCount; ++f) {
    if (present[static_cast<std::size_t>(f)]) used.push_back(1U << f);
  }
  // Switch combinations with fewer switches first, and among equals the more useful first.
  std::vector<unsigned> masks;
  const unsigned combos = 1U << used.size();
  for (unsigned pick = 0; pick < combos; ++pick) masks.push_back(pick);
  std::stable_sort(masks.begin(), masks.end(), [](unsigned a, unsigned b) {
    const int ca = __builtin_popcount(a);
    const int cb = __builtin_popcount(b);
    if (ca != cb) return ca < cb;
    // Lower bits are the more useful switches: compare the lowest differing bit.
    const unsigned diff = a ^ b;
    return (a & diff & (~diff + 1)) != 0;
  });
  for (unsigned pick : masks) {
    unsigned mask = 0;
    for (std::size_t k = 0; k < used.size(); ++k) {
      if ((pick & (1U << k)) != 0) mask |= used[k];
    }
    std::string text = spell(sounds, mask);
    if (!text.empty() && std::find(result.begin(), result.end(), text) == result.end()) {
      result.push_back(std::move(text));
      if (result.size() == maxVariants) break;
    }
  }
  return result;
}

}  // namespace kiv::engine
