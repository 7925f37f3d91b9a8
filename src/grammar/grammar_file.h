#ifndef KIV_GRAMMAR_GRAMMAR_FILE_H
#define KIV_GRAMMAR_GRAMMAR_FILE_H

#include <cstddef>
#include <string>
#include <string_view>

// The parts that the dialog grammar and the word-list grammar share: where grammar files
// lie, their line formats, and how a file is written and its rules echoed.
namespace kiv::grammar {

inline constexpr const char* kGrammarDirectory = ".\\Vorlant\\data\\dialogs\\";
inline constexpr const char* kWordListName = "wordList";
// The words of a rule whose phrase has no text.
inline constexpr const char* kNoTextWords = "I do not understand";
// Most characters of the name in the "!grammar" line, and of a rule's echo.
inline constexpr std::size_t kGrammarNameLimit = 99;
// Most characters of the name a grammar file is named after (without ".bnf").
inline constexpr std::size_t kGrammarFileNameLimit = 251;
inline constexpr std::size_t kEchoLimit = 255;

// The grammar file of name: kGrammarDirectory + name + ".bnf".
std::string grammarPath(const char* name);

// A grammar file's text as 8-bit characters (each one becomes one UTF-16 code unit) and the
// echo of its rules, built up in file order.
class GrammarText {
 public:
  // The header, the "!grammar" and "!language" lines and the start list of ruleCount rules.
  GrammarText(const char* grammarName, int ruleCount);

  // One rule line: "<phrase number>: !label(labelArguments) words;". The words are text
  // after normalisation, cut to wordLimit characters, or kNoTextWords for an empty or null
  // text.
  void addRule(int number, std::string_view labelArguments, const char* text, std::size_t wordLimit);

  // Replaces the file at path with the text, then echoes the rules to standard output.
  // False, with nothing echoed, when the file cannot be written.
  bool write(const std::string& path) const;

  const std::string& text() const { return text_; }

 private:
  // About the length of a rule line, for reserving.
  static constexpr std::size_t kTypicalRuleSize = 96;
  static void appendNumber(std::string& out, int number);

  std::string text_;
  std::string echo_;
};

// text cut to at most limit characters.
std::string_view cut(const char* text, std::size_t limit);

}  // namespace kiv::grammar

#endif
