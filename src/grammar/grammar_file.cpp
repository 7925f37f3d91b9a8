#include "grammar/grammar_file.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <vector>

#include "grammar/normalize_phrase_text.h"
#include "platform/files.h"
#include "platform/log_sink.h"

namespace kiv::grammar {

std::string grammarPath(const char* name) {
  std::string path = kGrammarDirectory;
  path += name;
  path += ".bnf";
  return path;
}

std::string_view cut(const char* text, std::size_t limit) {
  if (text == nullptr) return {};
  const void* end = std::memchr(text, '\0', limit);
  return {text, end != nullptr ? static_cast<std::size_t>(static_cast<const char*>(end) - text) : limit};
}

GrammarText::GrammarText(const char* grammarName, int ruleCount) : text_("#BNF+EM V1.0;\n\n!grammar \"") {
  // A rule line is short: room for the start list and a line per rule saves the regrowth.
  const auto rules = static_cast<std::size_t>(ruleCount > 0 ? ruleCount : 0);
  text_.reserve(128 + rules * 16 + rules * kTypicalRuleSize);
  echo_.reserve(rules * kTypicalRuleSize);
  text_ += cut(grammarName, kGrammarNameLimit);
  text_ += "\";\n!language \"American English\";\n\n!start";
  for (int n = 1; n <= ruleCount; ++n) {
    text_ += " <phrase ";
    appendNumber(text_, n);
    text_ += '>';
  }
  text_ += ";\n\n";
}

void GrammarText::appendNumber(std::string& out, int number) {
  char digits[16];
  const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, number);
  out.append(digits, written.ptr);
}

void GrammarText::addRule(int number, std::string_view labelArguments, const char* text,
                          std::size_t wordLimit) {
  // The rule is written straight into the file text; the echo copies it from there.
  const std::size_t start = text_.size();
  text_ += "<phrase ";
  appendNumber(text_, number);
  text_ += ">: !label(";
  text_ += labelArguments;
  text_ += ") ";
  if (text == nullptr || *text == '\0') {
    text_ += kNoTextWords;
  } else {
    // The phrase keeps its text; the grammar gets the normalised words.
    const std::size_t words = text_.size();
    text_ += text;
    normalizePhraseText(text_.data() + words);
    const std::size_t kept = std::strlen(text_.data() + words);
    text_.resize(words + (kept < wordLimit ? kept : wordLimit));
  }
  const std::size_t ruleLength = text_.size() - start;
  echo_.append(text_, start, ruleLength < kEchoLimit ? ruleLength : kEchoLimit);
  echo_ += '\n';
  text_ += ";\n";
}

bool GrammarText::write(const std::string& path) const {
  // UTF-16 little-endian: every 8-bit character is the one code unit of the same value.
  std::vector<unsigned char> bytes(text_.size() * 2, 0);
  for (std::size_t i = 0; i < text_.size(); ++i) bytes[2 * i] = static_cast<unsigned char>(text_[i]);
  if (!kiv::platform::replaceFile(path.c_str(), bytes.data(), bytes.size())) return false;
  kiv::platform::writeLog(KivLogStream::Output, echo_.data(), echo_.size());
  return true;
}

}  // namespace kiv::grammar
