#ifndef KIV_TESTS_GRAMMAR_FIXTURE_H
#define KIV_TESTS_GRAMMAR_FIXTURE_H

#include <string>

namespace kiv::test {

// The bytes a grammar file holds for an 8-bit text: UTF-16 little-endian, one code unit a
// byte.
inline std::string utf16le(const std::string& text) {
  std::string bytes;
  for (char c : text) {
    bytes.push_back(c);
    bytes.push_back('\0');
  }
  return bytes;
}

// The text of a grammar file, built line by line from what the engine expects.
inline std::string grammarHead(const std::string& name, int rules) {
  std::string text = "#BNF+EM V1.0;\n\n!grammar \"" + name + "\";\n!language \"American English\";\n\n!start";
  for (int n = 1; n <= rules; ++n) text += " <phrase " + std::to_string(n) + ">";
  return text + ";\n\n";
}

inline const char* dialogDirectory() { return "Vorlant/data/dialogs"; }

}  // namespace kiv::test

#endif
