// Conditions of the coach language. The combinators (true, false, and, or,
// not) are evaluated here; every other condition asks the Context it is given,
// which the coach-advice code implements with its world model. Likewise the
// variables a condition binds come from the VarListExtractor it is given.
#ifndef CLANG_COND_H
#define CLANG_COND_H

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "clang/region.h"
#include "clang/types.h"
#include "clang/util.h"

namespace rcss {
namespace clang {

class CondBool;
class CondPlayerPos;
class CondBallPos;
class CondBallOwner;
class CondPlayMode;
class CondAnd;
class CondOr;
class CondNot;
class CondNamed;
class CondTime;
class CondOppGoal;
class CondOurGoal;
class CondGoalDiff;
class CondUNum;

class Cond {
 public:
  // What the leaf conditions ask of the game.
  class Context {
   public:
    virtual ~Context() = default;
    virtual bool lookup(const CondPlayerPos& cond) const = 0;
    virtual bool lookup(const CondBallPos& cond) const = 0;
    virtual bool lookup(const CondBallOwner& cond) const = 0;
    virtual bool lookup(const CondPlayMode& cond) const = 0;
    virtual bool lookup(const CondNamed& cond) const = 0;
    virtual bool lookup(const CondTime& cond) const = 0;
    virtual bool lookup(const CondOppGoal& cond) const = 0;
    virtual bool lookup(const CondOurGoal& cond) const = 0;
    virtual bool lookup(const CondGoalDiff& cond) const = 0;
    virtual bool lookup(const CondUNum& cond) const = 0;
  };

  // The players that the variables of the binding conditions may stand for.
  class VarListExtractor {
   public:
    virtual ~VarListExtractor() = default;
    virtual VarList extract(const CondPlayerPos& cond) const = 0;
    virtual VarList extract(const CondBallOwner& cond) const = 0;
    virtual VarList extract(const CondNamed& cond) const = 0;
    virtual VarList extract(const CondUNum& cond) const = 0;
  };

  using Kinds = util::Kinds<CondBool, CondPlayerPos, CondBallPos, CondBallOwner, CondPlayMode, CondAnd, CondOr,
                            CondNot, CondNamed, CondTime, CondOppGoal, CondOurGoal, CondGoalDiff, CondUNum>;
  using Visitor = Kinds::Visitor;
  using ConstVisitor = Kinds::ConstVisitor;
  template <class T>
  using TypeExtractor = Kinds::Extractor<T>;
  template <class T>
  using ConstTypeExtractor = Kinds::ConstExtractor<T>;

  virtual ~Cond() = default;
  // True when the condition holds in the game that context describes.
  virtual bool eval(const Context& context) const = 0;
  // The bindings of its variables: empty for conditions that bind none; the
  // extractor's answer for player-position, ball-owner and named conditions;
  // the sub-condition's for not; the merge (operator&&) of the
  // sub-conditions' lists, in order, for and / or.
  virtual VarList getVarList(const VarListExtractor& extractor) const;
  virtual void accept(Visitor& v) = 0;
  virtual void accept(ConstVisitor& v) const = 0;
  virtual void print(std::ostream& out) const = 0;
};

// (true), (false)
class CondBool : public util::Visitable<Cond, CondBool> {
 public:
  explicit CondBool(bool value) : value_(value) {}
  bool getValue() const { return value_; }
  bool eval(const Context&) const override { return value_; }
  void print(std::ostream& out) const override;

 private:
  bool value_;
};

// (ppos TEAM SET MIN MAX REGION): MIN to MAX players of the set are in the
// region.
class CondPlayerPos : public util::Visitable<Cond, CondPlayerPos> {
 public:
  CondPlayerPos(bool our_side, const UNumSet& players, int min_match, int max_match, std::unique_ptr<Region> reg)
      : our_side_(our_side), players_(players), min_(min_match), max_(max_match), reg_(std::move(reg)) {}
  bool isOurSide() const { return our_side_; }
  const UNumSet& getPlayerSet() const { return players_; }
  int getMinMatch() const { return min_; }
  int getMaxMatch() const { return max_; }
  Region* getRegion() const { return reg_.get(); }
  bool eval(const Context& c) const override { return c.lookup(*this); }
  VarList getVarList(const VarListExtractor& e) const override { return e.extract(*this); }
  void print(std::ostream& out) const override;

 private:
  bool our_side_;
  UNumSet players_;
  int min_;
  int max_;
  std::unique_ptr<Region> reg_;
};

// (bpos REGION)
class CondBallPos : public util::Visitable<Cond, CondBallPos> {
 public:
  explicit CondBallPos(std::unique_ptr<Region> reg) : reg_(std::move(reg)) {}
  Region* getRegion() const { return reg_.get(); }
  bool eval(const Context& c) const override { return c.lookup(*this); }
  void print(std::ostream& out) const override;

 private:
  std::unique_ptr<Region> reg_;
};

// (bowner TEAM SET): the last player to touch the ball is in the set.
class CondBallOwner : public util::Visitable<Cond, CondBallOwner> {
 public:
  CondBallOwner(bool our_side, const UNumSet& players) : our_side_(our_side), players_(players) {}
  bool isOurSide() const { return our_side_; }
  const UNumSet& getPlayerSet() const { return players_; }
  bool eval(const Context& c) const override { return c.lookup(*this); }
  VarList getVarList(const VarListExtractor& e) const override { return e.extract(*this); }
  void print(std::ostream& out) const override;

 private:
  bool our_side_;
  UNumSet players_;
};

// (playm MODE)
class CondPlayMode : public util::Visitable<Cond, CondPlayMode> {
 public:
  explicit CondPlayMode(PlayMode mode) : mode_(mode) {}
  PlayMode getPlayMode() const { return mode_; }
  bool eval(const Context& c) const override { return c.lookup(*this); }
  void print(std::ostream& out) const override;

 private:
  PlayMode mode_;
};

// (and C ...), (or C ...)
class CondAnd : public util::Visitable<Cond, CondAnd> {
 public:
  explicit CondAnd(std::vector<std::unique_ptr<Cond>> conds) : conds_(std::move(conds)) {}
  std::vector<Cond*> getConds() const { return util::pointers(conds_); }
  bool eval(const Context& c) const override;
  VarList getVarList(const VarListExtractor& e) const override;
  void print(std::ostream& out) const override;

 private:
  std::vector<std::unique_ptr<Cond>> conds_;
};

class CondOr : public util::Visitable<Cond, CondOr> {
 public:
  explicit CondOr(std::vector<std::unique_ptr<Cond>> conds) : conds_(std::move(conds)) {}
  std::vector<Cond*> getConds() const { return util::pointers(conds_); }
  bool eval(const Context& c) const override;
  VarList getVarList(const VarListExtractor& e) const override;
  void print(std::ostream& out) const override;

 private:
  std::vector<std::unique_ptr<Cond>> conds_;
};

// (not C)
class CondNot : public util::Visitable<Cond, CondNot> {
 public:
  explicit CondNot(std::unique_ptr<Cond> cond) : cond_(std::move(cond)) {}
  Cond* getCond() const { return cond_.get(); }
  bool eval(const Context& c) const override { return cond_ != nullptr && !cond_->eval(c); }
  VarList getVarList(const VarListExtractor& e) const override {
    return cond_ != nullptr ? cond_->getVarList(e) : VarList();
  }
  void print(std::ostream& out) const override;

 private:
  std::unique_ptr<Cond> cond_;
};

// "NAME": the condition of that name's definition.
class CondNamed : public util::Visitable<Cond, CondNamed> {
 public:
  explicit CondNamed(const std::string& name) : name_(name) {}
  const std::string& getName() const { return name_; }
  bool eval(const Context& c) const override { return c.lookup(*this); }
  VarList getVarList(const VarListExtractor& e) const override { return e.extract(*this); }
  void print(std::ostream& out) const override;

 private:
  std::string name_;
};

// A game quantity compared with a constant: (time < 3000). The quantity is
// always the left side.
class CondComp : public Cond {
 public:
  CondComp(int value, util::CompOp comp) : value_(value), comp_(comp) {}
  int getValue() const { return value_; }
  util::CompOp getComp() const { return comp_; }
  // "time", "opp_goals", "our_goals" or "goal_diff".
  virtual const char* getVarName() const = 0;
  void print(std::ostream& out) const override;

 private:
  int value_;
  util::CompOp comp_;
};

class CondTime : public util::Visitable<CondComp, CondTime> {
 public:
  using Visitable::Visitable;
  const char* getVarName() const override { return "time"; }
  bool eval(const Context& c) const override { return c.lookup(*this); }
};

class CondOppGoal : public util::Visitable<CondComp, CondOppGoal> {
 public:
  using Visitable::Visitable;
  const char* getVarName() const override { return "opp_goals"; }
  bool eval(const Context& c) const override { return c.lookup(*this); }
};

class CondOurGoal : public util::Visitable<CondComp, CondOurGoal> {
 public:
  using Visitable::Visitable;
  const char* getVarName() const override { return "our_goals"; }
  bool eval(const Context& c) const override { return c.lookup(*this); }
};

class CondGoalDiff : public util::Visitable<CondComp, CondGoalDiff> {
 public:
  using Visitable::Visitable;
  const char* getVarName() const override { return "goal_diff"; }
  bool eval(const Context& c) const override { return c.lookup(*this); }
};

// (unum X SET): binds the variable X to the set, or tests it if bound.
class CondUNum : public util::Visitable<Cond, CondUNum> {
 public:
  CondUNum(const UNum& unum, const UNumSet& set) : unum_(unum), set_(set) {}
  const UNum& getUNum() const { return unum_; }
  const UNumSet& getUNumSet() const { return set_; }
  bool eval(const Context& c) const override { return c.lookup(*this); }
  void print(std::ostream& out) const override;

 private:
  UNum unum_;
  UNumSet set_;
};

std::ostream& operator<<(std::ostream& out, const Cond& c);

}  // namespace clang
}  // namespace rcss

#endif
