/*
 * Writes rules, rule-name lists and on/off switches back as coach-language text; each rule kind
 * prints through its own print, which operator<< reaches by a virtual call.
 */
#include "clang/rule.h"

namespace rcss {
namespace clang {

std::ostream& operator<<(std::ostream& out, const RuleIDList& ids) {
  if (ids.all()) return out << "all";
  if (ids.size() == 1) return out << ids.getNames()[0];
  // A list with no names and no all flag also takes this path and prints as "()".
  out << '(';
  bool first = true;
  for (const std::string& name : ids) {
    if (!first) out << ' ';
    first = false;
    out << name;
  }
  return out << ')';
}

void SimpleRule::print(std::ostream& out) const {
  out << '(';
  printNode(out, cond_.get());
  for (const auto& d : dirs_) {
    out << ' ';
    printNode(out, d.get());
  }
  out << ')';
}

void NestedRule::print(std::ostream& out) const {
  out << '(';
  printNode(out, cond_.get());
  // Each inner rule prints whole, so nesting shows as nested parentheses.
  for (const auto& r : rules_) {
    out << ' ';
    printNode(out, r.get());
  }
  out << ')';
}

std::ostream& operator<<(std::ostream& out, const ActivateRules& a) {
  return out << (a.on() ? "(on " : "(off ") << a.getList() << ')';
}

std::ostream& operator<<(std::ostream& out, const Rule& r) {
  r.print(out);
  return out;
}

}  // namespace clang
}  // namespace rcss
