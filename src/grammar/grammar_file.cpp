#include "grammar/grammar_file.h"

#include <cstdio>
#include <vector>

#include "grammar/normalize_phrase_text.h"
#include "platform/files.h"

namespace kiv::grammar {

std::string grammarPath(const char* name) {
  std::string path = kGrammarDirectory;
  path += name;
  path += ".bnf";
  return path;
}

std::string_view cut(const char* text, std::size_t limit) {
  if (text == nullptr) return {};
  std::size_t length = 0;
  while (length < limit && text[length] != '\0') ++length;
  return {text, length};
}

GrammarText::GrammarText(const char* grammarName, int ruleCount) : text_("#BNF+EM V1.0;\n\n!grammar \"") {
  text_ += cut(grammarName, kGrammarNameLimit);
  text_ += "\";\n!language \"American English\";\n\n!start";
  for (int n = 1; n <= ruleCount; ++n) {
    text_ += " <phrase ";
    text_ += std::to_string(n);
    text_ += '>';
  }
  text_ += ";\n\n";
}

void GrammarText::addRule(int number, std::string_view labelArguments, const char* text,
                          std::size_t wordLimit) {
  std::string rule = "<phrase ";
  rule += std::to_string(number);
  rule += ">: !label(";
  rule += labelArguments;
  rule += ") ";
  if (text == nullptr || *text == '\0') {
    rule += kNoTextWords;
  } else {
    // The phrase keeps its text; the grammar gets the normalised words.
    std::string words = text;
    normalizePhraseText(words.data());
    rule += cut(words.c_str(), wordLimit);
  }
  text_ += rule;
  text_ += ";\n";
  echo_ += cut(rule.c_str(), kEchoLimit);
  echo_ += '\n';
}

bool GrammarText::write(const std::string& path) const {
  // UTF-16 little-endian: every 8-bit character is the one code unit of the same value.
  std::vector<unsigned char> bytes;
  bytes.reserve(text_.size() * 2);
  for (char c : text_) {
    bytes.push_back(static_cast<unsigned char>(c));
    bytes.push_back(0);
  }
  if (!kiv::platform::replaceFile(path.c_str(), bytes.data(), bytes.size())) return false;
  std::fwrite(echo_.data(), 1, echo_.size(), stdout);
  std::fflush(stdout);
  return true;
}

}  // namespace kiv::grammar
