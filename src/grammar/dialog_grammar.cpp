#include <string>

#include "grammar/grammar_file.h"
#include "kivApi/character.h"
#include "kivApi/grammar.h"
#include "kivApi/phrase.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace {

using kiv::grammar::cut;

// Most characters of each value in a dialog rule.
constexpr std::size_t kRuleNameLimit = 127;
constexpr std::size_t kRuleLabelLimit = 31;
constexpr std::size_t kRuleWordLimit = 199;

// A grammar file newer than the dialog was written from it and is kept.
bool isUpToDate(const std::string& path, long dialogTime) {
  kiv::platform::FileAttributes attributes;
  if (!kiv::platform::fileAttributes(path.c_str(), &attributes)) return false;
  return attributes.modifiedSeconds > static_cast<std::int64_t>(dialogTime);
}

// Rules numbered on from first, in the table's order; returns the next number.
int addRules(kiv::grammar::GrammarText& grammar, const char* name, const KivPhraseTable& table, int first) {
  int number = first;
  std::string arguments;  // reused from rule to rule
  for (KivPhrasePItem* item = table.First(); item != nullptr; item = table.Next(item)) {
    const KivPhrase* phrase = item->record;
    arguments.clear();
    arguments += '"';
    arguments += cut(name, kRuleNameLimit);
    arguments += "\", \"";
    arguments += cut(phrase != nullptr ? phrase->getLabel() : item->key, kRuleLabelLimit);
    arguments += '"';
    grammar.addRule(number, arguments, phrase != nullptr ? phrase->get() : nullptr, kRuleWordLimit);
    ++number;
  }
  return number;
}

}  // namespace

bool KivCreateBNFFile(KivCharacter* character, bool force) {
  if (character == nullptr) return false;
  const int ruleCount = character->getPlayerInitiatorCount() + character->getPlayerPhraseCount();
  if (ruleCount == 0) return false;
  const char* name = character->getName();
  // The name becomes the file's name: one that would lead out of the dialogs directory is
  // refused.
  if (!kiv::platform::isPathComponent(name, kiv::grammar::kGrammarFileNameLimit)) return false;
  const std::string path = kiv::grammar::grammarPath(name);
  if (!force && isUpToDate(path, character->getTimeLastModified())) return true;

  // The grammar holds what the learner may say: player initiators first, then answers.
  kiv::grammar::GrammarText grammar(name, ruleCount);
  const int next = addRules(grammar, name, *character->getPlayerInitiatorHash(), 1);
  addRules(grammar, name, *character->getPlayerHash(), next);
  return grammar.write(path);
}
