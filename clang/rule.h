// Rules of the coach language (version 8): conditions with directives or
// nested rules, lists of rule names, and the switching of rules on and off.
#ifndef CLANG_RULE_H
#define CLANG_RULE_H

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "clang/action.h"
#include "clang/cond.h"
#include "clang/util.h"

namespace rcss {
namespace clang {

// Names of rules, or every rule ("all").
class RuleIDList {
 public:
  RuleIDList() = default;
  static RuleIDList makeAll() {
    RuleIDList l;
    l.all_ = true;
    return l;
  }
  void add(const std::string& name) { names_.push_back(name); }
  bool all() const { return all_; }
  const std::vector<std::string>& getNames() const { return names_; }
  std::vector<std::string>::const_iterator begin() const { return names_.begin(); }
  std::vector<std::string>::const_iterator end() const { return names_.end(); }
  std::size_t size() const { return names_.size(); }

 private:
  bool all_ = false;
  std::vector<std::string> names_;
};

// "all", "NAME" for one name, "(A B ...)" for several.
std::ostream& operator<<(std::ostream& out, const RuleIDList& ids);

class SimpleRule;
class NestedRule;
class IDListRule;

class Rule {
 public:
  using Kinds = util::Kinds<SimpleRule, NestedRule, IDListRule>;
  using Visitor = Kinds::Visitor;
  using ConstVisitor = Kinds::ConstVisitor;
  template <class T>
  using TypeExtractor = Kinds::Extractor<T>;
  template <class T>
  using ConstTypeExtractor = Kinds::ConstExtractor<T>;

  // Whether the rule is switched on; every rule starts off. Rule messages
  // switch defined rules; the coach-advice code reads and writes it.
  bool status = false;

  Rule() = default;
  virtual ~Rule() = default;
  void setStatus(bool on) { status = on; }
  bool getStatus() const { return status; }

  virtual void accept(Visitor& v) = 0;
  virtual void accept(ConstVisitor& v) const = 0;
  virtual void print(std::ostream& out) const = 0;
};

// A rule with a condition: simple or nested.
class CondRule : public Rule {
 public:
  explicit CondRule(std::unique_ptr<Cond> cond) : cond_(std::move(cond)) {}
  Cond* getCond() const { return cond_.get(); }

 protected:
  std::unique_ptr<Cond> cond_;
};

// (COND DIR ...)
class SimpleRule : public util::Visitable<CondRule, SimpleRule> {
 public:
  SimpleRule(std::unique_ptr<Cond> cond, std::vector<std::unique_ptr<Dir>> dirs)
      : Visitable(std::move(cond)), dirs_(std::move(dirs)) {}
  std::vector<Dir*> getDirs() const { return util::pointers(dirs_); }
  void print(std::ostream& out) const override;

 private:
  std::vector<std::unique_ptr<Dir>> dirs_;
};

// (COND RULE ...): the condition is and-ed into each inner rule.
class NestedRule : public util::Visitable<CondRule, NestedRule> {
 public:
  NestedRule(std::unique_ptr<Cond> cond, std::vector<std::unique_ptr<Rule>> rules)
      : Visitable(std::move(cond)), rules_(std::move(rules)) {}
  std::vector<Rule*> getRules() const { return util::pointers(rules_); }
  void print(std::ostream& out) const override;

 private:
  std::vector<std::unique_ptr<Rule>> rules_;
};

// A bundle of existing rules, by name.
class IDListRule : public util::Visitable<Rule, IDListRule> {
 public:
  explicit IDListRule(const RuleIDList& ids) : ids_(ids) {}
  const RuleIDList& getIDList() const { return ids_; }
  void print(std::ostream& out) const override { out << ids_; }

 private:
  RuleIDList ids_;
};

// (on IDS), (off IDS)
class ActivateRules {
 public:
  ActivateRules(bool on, const RuleIDList& ids) : on_(on), ids_(ids) {}
  bool on() const { return on_; }
  const RuleIDList& getList() const { return ids_; }

 private:
  bool on_;
  RuleIDList ids_;
};

std::ostream& operator<<(std::ostream& out, const ActivateRules& a);
std::ostream& operator<<(std::ostream& out, const Rule& r);

}  // namespace clang
}  // namespace rcss

#endif
