/*
 * Turns two JSON sources, the translation rule book and the language manifest, into the
 * TextTableRules that a table is checked against. ReadRuleBook builds one rule set per language
 * from parsed JSON, and RuleBook feeds it the file on disk. ManifestRules reads one manifest
 * entry, and ShippedRules joins that entry with the rules the book holds for the same language.
 * Nothing is cached, so each RuleBook call reads and parses the file again. Malformed data ends in
 * an exception, not in a rule set with gaps.
 */
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/localisation/TextTableValidator.h"
#include "tests/game/localisation/LocalisationTestData.h"

namespace localisationtest {

// The translation rules of each language other than English, read from
// tests/game/localisation/data/translation_rules.json: the lists the manifest must agree with, the
// placeholder orders and the text rules. `complete` is left false; the manifest says it.
inline std::map<std::string, TextTableRules> ReadRuleBook(const nlohmann::ordered_json& book) {
  // The languages have to be read before the rules: the second loop adds to the entries made here
  // and spreads `allBut` over them.
  std::map<std::string, TextTableRules> rules;
  for (const auto& [language, entry] : book.at("languages").items()) {
    TextTableRules& r = rules[language];
    r.language = language;
    r.sameAsEnglish = entry.at("sameAsEnglish").get<std::vector<std::string>>();
    r.markupMayDiffer = entry.at("markupMayDiffer").get<std::vector<std::string>>();
    for (const auto& [key, order] : entry.at("placeholderOrder").items())
      r.placeholderOrder[key] = order.get<std::vector<int>>();
  }
  // The full set of field names a rule may use. Without this check a misspelt optional field, say
  // "key" for "keys", would be passed over in silence and the rule would be stored without its
  // keys.
  static const std::set<std::string> known = {"in",         "allBut", "keys",      "why",
                                              "matches",    "lacks",  "sameCount", "startsCapital",
                                              "countTexts", "count",  "onlyKeys"};
  for (const auto& item : book.at("rules")) {
    for (const auto& [field, value] : item.items()) {
      if (!known.contains(field)) throw std::runtime_error("translation rule with unknown field " + field);
    }
    TextRule rule;
    rule.why = item.at("why").get<std::string>();
    if (item.contains("keys")) rule.keys = item["keys"].get<std::vector<std::string>>();
    // The kind follows from which field is present, tested in this order, and the first match
    // decides it.
    if (item.contains("matches")) {
      rule.kind = TextRule::Kind::Matches;
      rule.pattern = item["matches"].get<std::string>();
    } else if (item.contains("lacks")) {
      rule.kind = TextRule::Kind::Lacks;
      rule.pattern = item["lacks"].get<std::string>();
    } else if (item.contains("sameCount")) {
      rule.kind = TextRule::Kind::SameCount;
      const auto pair = item["sameCount"].get<std::vector<std::string>>();
      if (pair.size() != 2) throw std::runtime_error("sameCount takes two strings: " + rule.why);
      rule.pattern = pair[0];
      rule.other = pair[1];
    } else if (item.contains("startsCapital")) {
      rule.kind = TextRule::Kind::StartsCapital;
    } else if (item.contains("countTexts")) {
      rule.kind = TextRule::Kind::CountTexts;
      rule.pattern = item["countTexts"].get<std::string>();
      // `count` is read for this kind only, and `at` throws when it is left out.
      rule.count = item.at("count").get<int>();
    } else if (item.contains("onlyKeys")) {
      rule.kind = TextRule::Kind::OnlyKeys;
      rule.pattern = item["onlyKeys"].get<std::string>();
    } else {
      throw std::runtime_error("translation rule of no known kind: " + rule.why);
    }
    std::vector<std::string> languages;
    if (item.contains("in")) {
      languages = item["in"].get<std::vector<std::string>>();
    } else {
      // A rule without `in` must have `allBut`, or `at` throws. With languages A, B and C in the
      // book, an `allBut` of B gives A and C.
      const auto excluded = item.at("allBut").get<std::set<std::string>>();
      for (const auto& [language, entry] : rules) {
        if (!excluded.contains(language)) languages.push_back(language);
      }
    }
    for (const std::string& language : languages) {
      // Looked up with `find`, since `rules[language]` would quietly create an entry for a
      // misspelt name. Each language gets its own copy of the rule, in the order of the book.
      auto it = rules.find(language);
      if (it == rules.end()) throw std::runtime_error("translation rule for unknown language " + language);
      it->second.textRules.push_back(rule);
    }
  }
  return rules;
}

inline std::map<std::string, TextTableRules> RuleBook() {
  return ReadRuleBook(ReadJson(SourceRoot() / "tests/game/localisation/data/translation_rules.json"));
}

// One manifest entry as it stands in languages.json.
inline TextTableRules ManifestRules(const nlohmann::ordered_json& entry) {
  // `placeholderOrder` and `textRules` stay empty here, as the manifest entry is not read for
  // them; ShippedRules fills them in.
  TextTableRules rules;
  rules.language = entry.at("language").get<std::string>();
  rules.complete = entry.at("complete").get<bool>();
  rules.sameAsEnglish = entry.at("sameAsEnglish").get<std::vector<std::string>>();
  rules.markupMayDiffer = entry.at("markupMayDiffer").get<std::vector<std::string>>();
  return rules;
}

// What the validator checks a shipped table against: the manifest's entry and the language's rules.
inline TextTableRules ShippedRules(const nlohmann::ordered_json& entry,
                                   const std::map<std::string, TextTableRules>& book) {
  TextTableRules rules = ManifestRules(entry);
  // Only these two fields come from the book; the lists and `complete` stay as the manifest has
  // them. A language the book does not hold keeps its manifest rules alone.
  if (auto it = book.find(rules.language); it != book.end()) {
    rules.placeholderOrder = it->second.placeholderOrder;
    rules.textRules = it->second.textRules;
  }
  return rules;
}

}  // namespace localisationtest
