// Coach messages: meta, freeform, info, advice, define, rule, delete, and the
// stand-in for a message the player's language range does not cover.
#ifndef CLANG_MSG_H
#define CLANG_MSG_H

#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "clang/action.h"
#include "clang/cond.h"
#include "clang/region.h"
#include "clang/rule.h"
#include "clang/util.h"

namespace rcss {
namespace clang {

class TokClear;
class TokRule;

// One item of an info or advice message.
class Token {
 public:
  using Kinds = util::Kinds<TokClear, TokRule>;
  using Visitor = Kinds::Visitor;
  using ConstVisitor = Kinds::ConstVisitor;
  template <class T>
  using TypeExtractor = Kinds::Extractor<T>;
  template <class T>
  using ConstTypeExtractor = Kinds::ConstExtractor<T>;

  virtual ~Token() = default;
  virtual void accept(Visitor& v) = 0;
  virtual void accept(ConstVisitor& v) const = 0;
  virtual void print(std::ostream& out) const = 0;
};

// (clear): drops all earlier info or advice.
class TokClear : public util::Visitable<Token, TokClear> {
 public:
  void print(std::ostream& out) const override { out << "(clear)"; }
};

// (TTL COND DIR ...): holds for TTL cycles.
class TokRule : public util::Visitable<Token, TokRule> {
 public:
  TokRule(int ttl, std::unique_ptr<Cond> cond, std::vector<std::unique_ptr<Dir>> dirs)
      : ttl_(ttl), cond_(std::move(cond)), dirs_(std::move(dirs)) {}
  int getTTL() const { return ttl_; }
  void set(int ttl) { ttl_ = ttl; }
  Cond* getCond() const { return cond_.get(); }
  std::vector<Dir*> getDirs() const { return util::pointers(dirs_); }
  void print(std::ostream& out) const override;

 private:
  int ttl_;
  std::unique_ptr<Cond> cond_;
  std::vector<std::unique_ptr<Dir>> dirs_;
};

class DefCond;
class DefDir;
class DefReg;
class DefAct;
class DefRule;

// One definition of a define message: a name and what it stands for.
class Def {
 public:
  using Kinds = util::Kinds<DefCond, DefDir, DefReg, DefAct, DefRule>;
  using Visitor = Kinds::Visitor;
  using ConstVisitor = Kinds::ConstVisitor;
  template <class T>
  using TypeExtractor = Kinds::Extractor<T>;
  template <class T>
  using ConstTypeExtractor = Kinds::ConstExtractor<T>;

  explicit Def(const std::string& name) : name_(name) {}
  virtual ~Def() = default;
  const std::string& getName() const { return name_; }
  virtual void accept(Visitor& v) = 0;
  virtual void accept(ConstVisitor& v) const = 0;
  virtual void print(std::ostream& out) const = 0;

 private:
  std::string name_;
};

// (definec "NAME" COND)
class DefCond : public util::Visitable<Def, DefCond> {
 public:
  DefCond(const std::string& name, std::unique_ptr<Cond> cond) : Visitable(name), cond_(std::move(cond)) {}
  Cond* getCond() const { return cond_.get(); }
  void print(std::ostream& out) const override;

 private:
  std::unique_ptr<Cond> cond_;
};

// (defined "NAME" DIR)
class DefDir : public util::Visitable<Def, DefDir> {
 public:
  DefDir(const std::string& name, std::unique_ptr<Dir> dir) : Visitable(name), dir_(std::move(dir)) {}
  Dir* getDir() const { return dir_.get(); }
  void print(std::ostream& out) const override;

 private:
  std::unique_ptr<Dir> dir_;
};

// (definer "NAME" REGION)
class DefReg : public util::Visitable<Def, DefReg> {
 public:
  DefReg(const std::string& name, std::unique_ptr<Region> reg) : Visitable(name), reg_(std::move(reg)) {}
  Region* getRegion() const { return reg_.get(); }
  void print(std::ostream& out) const override;

 private:
  std::unique_ptr<Region> reg_;
};

// (definea "NAME" ACTION)
class DefAct : public util::Visitable<Def, DefAct> {
 public:
  DefAct(const std::string& name, std::unique_ptr<Action> act) : Visitable(name), act_(std::move(act)) {}
  Action* getAction() const { return act_.get(); }
  void print(std::ostream& out) const override;

 private:
  std::unique_ptr<Action> act_;
};

// (definerule NAME model|direc RULE): a model rule describes observed
// behaviour, a directive rule gives advice.
class DefRule : public util::Visitable<Def, DefRule> {
 public:
  DefRule(const std::string& name, bool model, std::unique_ptr<Rule> rule)
      : Visitable(name), model_(model), rule_(std::move(rule)) {}
  Rule* getRule() const { return rule_.get(); }
  bool isModel() const { return model_; }
  void print(std::ostream& out) const override;

 private:
  bool model_;
  std::unique_ptr<Rule> rule_;
};

class MetaMsg;
class FreeformMsg;
class InfoMsg;
class AdviceMsg;
class DefineMsg;
class UnsuppMsg;
class RuleMsg;
class DelMsg;

class Msg {
 public:
  using Kinds = util::Kinds<MetaMsg, FreeformMsg, InfoMsg, AdviceMsg, DefineMsg, UnsuppMsg, RuleMsg, DelMsg>;
  using Visitor = Kinds::Visitor;
  using ConstVisitor = Kinds::ConstVisitor;
  template <class T>
  using TypeExtractor = Kinds::Extractor<T>;
  template <class T>
  using ConstTypeExtractor = Kinds::ConstExtractor<T>;

  virtual ~Msg() = default;
  virtual void accept(Visitor& v) = 0;
  virtual void accept(ConstVisitor& v) const = 0;
  virtual void print(std::ostream& out) const = 0;
};

// (meta (ver V) ...)
class MetaMsg : public util::Visitable<Msg, MetaMsg> {
 public:
  explicit MetaMsg(const std::vector<double>& versions) : versions_(versions) {}
  const std::vector<double>& getVersions() const { return versions_; }
  void print(std::ostream& out) const override;

 private:
  std::vector<double> versions_;
};

// (freeform "TEXT")
class FreeformMsg : public util::Visitable<Msg, FreeformMsg> {
 public:
  explicit FreeformMsg(const std::string& text) : text_(text) {}
  const std::string& getStr() const { return text_; }
  void print(std::ostream& out) const override { out << "(freeform \"" << text_ << "\")"; }

 private:
  std::string text_;
};

// (info TOKEN ...): the coach's beliefs.
class InfoMsg : public util::Visitable<Msg, InfoMsg> {
 public:
  explicit InfoMsg(std::vector<std::unique_ptr<Token>> tokens) : tokens_(std::move(tokens)) {}
  std::vector<Token*> getTokens() const { return util::pointers(tokens_); }
  void print(std::ostream& out) const override;

 private:
  std::vector<std::unique_ptr<Token>> tokens_;
};

// (advice TOKEN ...): what the team should do.
class AdviceMsg : public util::Visitable<Msg, AdviceMsg> {
 public:
  explicit AdviceMsg(std::vector<std::unique_ptr<Token>> tokens) : tokens_(std::move(tokens)) {}
  std::vector<Token*> getTokens() const { return util::pointers(tokens_); }
  void print(std::ostream& out) const override;

 private:
  std::vector<std::unique_ptr<Token>> tokens_;
};

// (define DEF ...)
class DefineMsg : public util::Visitable<Msg, DefineMsg> {
 public:
  explicit DefineMsg(std::vector<std::unique_ptr<Def>> defs) : defs_(std::move(defs)) {}
  std::vector<Def*> getTokens() const { return util::pointers(defs_); }
  void print(std::ostream& out) const override;

 private:
  std::vector<std::unique_ptr<Def>> defs_;
};

// (unsupported_clang): the server's stand-in for a message outside the
// player's language range.
class UnsuppMsg : public util::Visitable<Msg, UnsuppMsg> {
 public:
  void print(std::ostream& out) const override { out << "(unsupported_clang)"; }
};

// (rule (on IDS) (off IDS) ...)
class RuleMsg : public util::Visitable<Msg, RuleMsg> {
 public:
  explicit RuleMsg(const std::vector<ActivateRules>& list) : list_(list) {}
  const std::vector<ActivateRules>& getList() const { return list_; }
  void print(std::ostream& out) const override;

 private:
  std::vector<ActivateRules> list_;
};

// (delete IDS): forget rules.
class DelMsg : public util::Visitable<Msg, DelMsg> {
 public:
  explicit DelMsg(const RuleIDList& ids) : ids_(ids) {}
  const RuleIDList& getList() const { return ids_; }
  void print(std::ostream& out) const override { out << "(delete " << ids_ << ')'; }

 private:
  RuleIDList ids_;
};

std::ostream& operator<<(std::ostream& out, const Token& t);
std::ostream& operator<<(std::ostream& out, const Def& d);
std::ostream& operator<<(std::ostream& out, const Msg& m);

// The printed form of a node, in the server's spelling: single spaces, no
// space between the actions of one directive or between activations, sums
// fully bracketed, reals as "%g".
template <class T>
std::string toString(const T& node) {
  std::ostringstream out;
  out << node;
  return out.str();
}

}  // namespace clang
}  // namespace rcss

#endif
