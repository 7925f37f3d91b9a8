/*
 * Turns UTF-16LE grammar text into a BnfGrammar tree by recursive descent with one token of
 * lookahead. parseBnf decodes the bytes and runs a Parser, which checks the raw header and then
 * pulls tokens one at a time. Each advance() overwrites the current token's kind, text, gap and
 * line, so whatever is needed later must be copied first. The methods for labels and bodies start
 * on their first token and stop on the first one that is not theirs. An error is written with its
 * line and false is passed up; the caller's grammar is replaced only on full success.
 */
#include "bnf_parser.h"

#include <cstdio>
#include <set>

namespace kiv::engine {
namespace {

// A rule body starts at depth 0 and each bracket adds one, so 64 nested brackets parse and the
// 65th fails. This bounds the recursion between alternatives() and sequence().
constexpr int kMaxNesting = 64;
constexpr std::size_t kMaxTokenUnits = 1024;

enum class Token {
  End,
  Directive,
  String,
  RuleName,
  Word,
  Semicolon,
  Colon,
  Bar,
  OpenSquare,
  CloseSquare,
  OpenParen,
  CloseParen,
  Comma
};

// The no-break space and the byte-order mark count as spaces too, and so can also end a word.
bool isSpace(char16_t c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0xA0 || c == 0xFEFF;
}

// '/' is not a delimiter: a comment is recognised where a token may begin, so 'a//b' is a single
// word while 'a //b' is a word and a comment.
bool isDelimiter(char16_t c) {
  switch (c) {
    case ';':
    case ':':
    case '|':
    case '[':
    case ']':
    case '(':
    case ')':
    case '<':
    case '>':
    case '"':
    case '!':
    case ',':
      return true;
    default:
      return isSpace(c);
  }
}

class Parser {
 public:
  Parser(std::u16string text, std::string* error) : text_(std::move(text)), error_(error) {}

  bool parse(BnfGrammar* grammar) {
    // The header is matched on the raw text before the first advance(), since the space before
    // 'V1.0' would split it into two words.
    if (!header()) return false;
    std::set<std::string> names;
    bool sawGrammar = false;
    bool sawLanguage = false;
    bool sawStart = false;
    if (!advance()) return false;
    while (token_ != Token::End) {
      if (token_ == Token::Directive) {
        // Copied because the next advance() overwrites value_ and tokenLine_, and later errors
        // still name the directive.
        const std::string directive = value_;
        const int line = tokenLine_;
        if (directive == "!grammar" || directive == "!language") {
          bool& seen = directive == "!grammar" ? sawGrammar : sawLanguage;
          if (seen) return failAt(line, "'" + directive + "' given twice");
          seen = true;
          if (!advance()) return false;
          if (token_ != Token::String) return expected("a quoted name after '" + directive + "'");
          (directive == "!grammar" ? grammar->name : grammar->language) = value_;
          if (!advance()) return false;
        } else if (directive == "!start") {
          if (sawStart) return failAt(line, "'!start' given twice");
          sawStart = true;
          grammar->startLine = line;
          if (!advance()) return false;
          // Bars are skipped, so '<a> | <b>' and '<a> <b>' give the same list.
          while (token_ == Token::RuleName || token_ == Token::Bar) {
            if (token_ == Token::RuleName) grammar->start.push_back(value_);
            if (!advance()) return false;
          }
        } else {
          return failAt(line, "unknown directive '" + directive + "'");
        }
        if (token_ != Token::Semicolon) return expected("';' after '" + directive + "'");
        if (!advance()) return false;
      } else if (token_ == Token::RuleName) {
        BnfRule rule;
        rule.name = value_;
        rule.line = tokenLine_;
        if (!names.insert(rule.name).second)
          return failAt(rule.line, "rule <" + rule.name + "> is defined twice");
        if (!advance()) return false;
        if (token_ != Token::Colon) return expected("':' after the rule name <" + rule.name + ">");
        if (!advance()) return false;
        // A label may stand only directly after the colon; a later '!label' reaches sequence() and
        // is refused as unexpected.
        if (token_ == Token::Directive && value_ == "!label" && !label(&rule)) return false;
        if (!alternatives(&rule.body, 0)) return false;
        if (token_ != Token::Semicolon) return expected("';' at the end of rule <" + rule.name + ">");
        grammar->rules.push_back(std::move(rule));
        if (!advance()) return false;
      } else {
        return expected("a rule or a directive");
      }
    }
    // Checked at the end because directives and rules may come in any order.
    if (!sawStart) return failAt(line_, "expected a '!start' line in the grammar");
    return true;
  }

 private:
  bool failAt(int line, const std::string& message) {
    *error_ = "line " + std::to_string(line) + ": " + message;
    return false;
  }

  bool expected(const std::string& what) {
    return failAt(tokenLine_, "expected " + what + ", found " + describe());
  }

  std::string describe() const {
    switch (token_) {
      case Token::End:
        return "the end of the text";
      case Token::String:
        return "\"" + value_ + "\"";
      case Token::RuleName:
        return "<" + value_ + ">";
      default:  // words, directives and marks
        return "'" + value_ + "'";
    }
  }

  bool header() {
    if (!skipSpace()) return false;
    static const std::u16string kHeader = u"#BNF+EM V1.0";
    if (text_.compare(pos_, kHeader.size(), kHeader) != 0)
      return failAt(line_, "expected the header '#BNF+EM V1.0;'");
    pos_ += kHeader.size();
    if (!skipSpace()) return false;
    if (pos_ >= text_.size() || text_[pos_] != ';') return failAt(line_, "expected ';' after the header");
    ++pos_;
    return true;
  }

  // At least one quoted argument is required, and a comma must be followed by another, so
  // '!label()' and a trailing comma both fail.
  bool label(BnfRule* rule) {
    rule->hasLabel = true;
    if (!advance()) return false;
    if (token_ != Token::OpenParen) return expected("'(' after '!label'");
    if (!advance()) return false;
    for (;;) {
      if (token_ != Token::String) return expected("a quoted label");
      rule->labelArguments.push_back(value_);
      if (!advance()) return false;
      if (token_ == Token::CloseParen) break;
      if (token_ != Token::Comma) return expected("',' or ')' in '!label'");
      if (!advance()) return false;
    }
    return advance();
  }

  // A single branch is stored as its own Sequence, with no wrapper: 'a b' gives a Sequence of two
  // words, 'a | b' an Alternatives node holding two Sequences. An empty branch, as in 'a |', is
  // kept as an empty Sequence.
  bool alternatives(BnfNode* node, int depth) {
    if (depth > kMaxNesting) return failAt(tokenLine_, "alternatives, options and groups nested too deeply");
    BnfNode first;
    first.line = tokenLine_;
    if (!sequence(&first, depth)) return false;
    if (token_ != Token::Bar) {
      *node = std::move(first);
      return true;
    }
    node->type = BnfNode::Type::Alternatives;
    node->line = first.line;
    node->children.push_back(std::move(first));
    while (token_ == Token::Bar) {
      if (!advance()) return false;
      BnfNode next;
      next.line = tokenLine_;
      if (!sequence(&next, depth)) return false;
      node->children.push_back(std::move(next));
    }
    return true;
  }

  // Ends at a closing mark, a bar, ';' or the end of the text without consuming it. The caller
  // decides whether that mark fits: a stray ']' at the top of a rule is refused by parse(), which
  // wants ';'.
  bool sequence(BnfNode* node, int depth) {
    node->type = BnfNode::Type::Sequence;
    for (;;) {
      BnfNode item;
      item.line = tokenLine_;
      switch (token_) {
        case Token::Word:
          item.type = BnfNode::Type::Word;
          item.text = value_;
          item.gap = gap_;
          break;
        case Token::RuleName:
          item.type = BnfNode::Type::Reference;
          item.text = value_;
          break;
        case Token::OpenSquare:
        case Token::OpenParen: {
          // Remembered now, because token_ changes before the matching closing mark is checked.
          const bool optional = token_ == Token::OpenSquare;
          if (!advance()) return false;
          BnfNode inner;
          if (!alternatives(&inner, depth + 1)) return false;
          if (token_ != (optional ? Token::CloseSquare : Token::CloseParen)) {
            return expected(optional ? "']' closing the optional part" : "')' closing the group");
          }
          if (optional) {
            item.type = BnfNode::Type::Optional;
            item.children.push_back(std::move(inner));
          } else {
            // A group leaves no node type of its own; its content takes the item's place, so '(a
            // b)' becomes a Sequence inside the outer one.
            item = std::move(inner);
          }
          break;
        }
        case Token::Semicolon:
        case Token::Bar:
        case Token::CloseSquare:
        case Token::CloseParen:
        case Token::End:
          return true;
        default:
          return expected("a word, '<rule>', '[', '(', '|' or ';'");
      }
      node->children.push_back(std::move(item));
      if (!advance()) return false;
    }
  }

  bool skipSpace() {
    while (pos_ < text_.size()) {
      const char16_t c = text_[pos_];
      if (c == '\n') {
        ++line_;
        ++pos_;
      } else if (isSpace(c)) {
        ++pos_;
      } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
      } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '*') {
        const int opened = line_;
        pos_ += 2;
        for (;;) {
          if (pos_ + 1 >= text_.size()) return failAt(opened, "comment '/*' is never closed");
          if (text_[pos_] == '*' && text_[pos_ + 1] == '/') break;
          if (text_[pos_] == '\n') ++line_;
          ++pos_;
        }
        pos_ += 2;
      } else {
        break;
      }
    }
    return true;
  }

  // Units up to 0xFF fit one byte in ISO 8859-1, so U+00E9 is stored as 0xE9; anything above is an
  // error rather than a replacement character.
  bool appendUnit(char16_t c) {
    if (c > 0xFF) {
      char buffer[16];
      std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(c));
      return failAt(line_, std::string("character ") + buffer + " is outside ISO 8859-1");
    }
    if (value_.size() >= kMaxTokenUnits)
      return failAt(line_, "a word, name or text longer than 1024 characters");
    value_.push_back(static_cast<char>(c));
    return true;
  }

  // Reads until `close` on the same line into value_.
  bool enclosed(char16_t close, const char* what) {
    ++pos_;
    // There is no escape, so a text cannot hold its own closing mark, and comment marks inside are
    // plain characters.
    while (pos_ < text_.size() && text_[pos_] != close) {
      if (text_[pos_] == '\n') break;
      if (!appendUnit(text_[pos_])) return false;
      ++pos_;
    }
    if (pos_ >= text_.size() || text_[pos_] != close)
      return failAt(tokenLine_, std::string("unterminated ") + what);
    ++pos_;
    return true;
  }

  bool advance() {
    const std::size_t previousEnd = pos_;
    if (!skipSpace()) return false;
    // The gap keeps the exact number of plain spaces, so two spaces between words stay two; a tab,
    // line end or comment in it makes the whole gap one space, and touching tokens give an empty
    // one.
    gap_.clear();
    for (std::size_t i = previousEnd; i < pos_; ++i) {
      if (text_[i] != ' ') {
        gap_ = " ";
        break;
      }
      gap_.push_back(' ');
    }
    value_.clear();
    // Taken after skipping spaces, so it is the line where the token begins.
    tokenLine_ = line_;
    if (pos_ >= text_.size()) {
      token_ = Token::End;
      return true;
    }
    const char16_t c = text_[pos_];
    const auto single = [&](Token token) {
      token_ = token;
      value_ = std::string(1, static_cast<char>(c));
      ++pos_;
      return true;
    };
    switch (c) {
      case ';':
        return single(Token::Semicolon);
      case ':':
        return single(Token::Colon);
      case '|':
        return single(Token::Bar);
      case '[':
        return single(Token::OpenSquare);
      case ']':
        return single(Token::CloseSquare);
      case '(':
        return single(Token::OpenParen);
      case ')':
        return single(Token::CloseParen);
      case ',':
        return single(Token::Comma);
      case '>':
        return failAt(line_, "'>' without '<'");
      case '"':
        token_ = Token::String;
        return enclosed('"', "quoted text");
      case '<': {
        token_ = Token::RuleName;
        if (!enclosed('>', "rule name '<'")) return false;
        while (!value_.empty() && value_.front() == ' ') value_.erase(0, 1);
        while (!value_.empty() && value_.back() == ' ') value_.pop_back();
        if (value_.empty()) return failAt(tokenLine_, "empty rule name '<>'");
        return true;
      }
      case '!':
        token_ = Token::Directive;
        // The '!' is part of the value, so a length of 1 means that no name followed.
        value_ = "!";
        ++pos_;
        while (pos_ < text_.size() && !isDelimiter(text_[pos_])) {
          if (!appendUnit(text_[pos_])) return false;
          ++pos_;
        }
        if (value_.size() == 1) return failAt(line_, "expected a directive name after '!'");
        return true;
      default:
        // Never empty: the first character is neither a space nor one of the marks handled above,
        // so each word moves pos_ forward.
        token_ = Token::Word;
        while (pos_ < text_.size() && !isDelimiter(text_[pos_])) {
          if (!appendUnit(text_[pos_])) return false;
          ++pos_;
        }
        return true;
    }
  }

  std::u16string text_;
  // Not owned; must outlive the parser.
  std::string* error_;
  std::size_t pos_ = 0;
  int line_ = 1;
  Token token_ = Token::End;
  std::string value_;
  std::string gap_;  // what lay between the previous token and this one
  int tokenLine_ = 1;
};

}  // namespace

bool parseBnf(const void* bytes, std::size_t size, BnfGrammar* grammar, std::string* error) {
  if (bytes == nullptr || size == 0) {
    *error = "line 1: expected the header '#BNF+EM V1.0;', found an empty text";
    return false;
  }
  if (size % 2 != 0) {
    *error = "the grammar text has an odd number of bytes: not UTF-16";
    return false;
  }
  const auto* data = static_cast<const unsigned char*>(bytes);
  std::u16string text;
  text.reserve(size / 2);
  // Low byte first, whatever the machine's own byte order: 0x41 0x00 becomes 'A'.
  for (std::size_t i = 0; i + 1 < size; i += 2)
    text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  if (!text.empty() && text.front() == 0xFEFF) text.erase(0, 1);
  BnfGrammar result;
  Parser parser(std::move(text), error);
  if (!parser.parse(&result)) return false;
  *grammar = std::move(result);
  return true;
}

}  // namespace kiv::engine
