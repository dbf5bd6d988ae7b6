// Actions and directives of the coach language.
#ifndef CLANG_ACTION_H
#define CLANG_ACTION_H

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "clang/region.h"
#include "clang/types.h"
#include "clang/util.h"

namespace rcss {
namespace clang {

class ActPos;
class ActHome;
class ActBallToReg;
class ActBallToPlayer;
class ActMark;
class ActMarkLinePlayer;
class ActMarkLineReg;
class ActOffsidesLine;
class ActHetType;
class ActNamed;
class ActPassReg;
class ActPassUNum;
class ActDribble;
class ActClear;
class ActShoot;
class ActHold;
class ActIntercept;
class ActTackle;

class Action {
 public:
  using Kinds = util::Kinds<ActPos, ActHome, ActBallToReg, ActBallToPlayer, ActMark, ActMarkLinePlayer,
                            ActMarkLineReg, ActOffsidesLine, ActHetType, ActNamed, ActPassReg, ActPassUNum,
                            ActDribble, ActClear, ActShoot, ActHold, ActIntercept, ActTackle>;
  using Visitor = Kinds::Visitor;
  using ConstVisitor = Kinds::ConstVisitor;
  template <class T>
  using TypeExtractor = Kinds::Extractor<T>;
  template <class T>
  using ConstTypeExtractor = Kinds::ConstExtractor<T>;

  virtual ~Action() = default;
  virtual void accept(Visitor& v) = 0;
  virtual void accept(ConstVisitor& v) const = 0;
  virtual void print(std::ostream& out) const = 0;
};

// An action on one region: (WORD REGION).
class ActOnRegion : public Action {
 public:
  explicit ActOnRegion(std::unique_ptr<Region> reg) : reg_(std::move(reg)) {}
  Region* getRegion() const { return reg_.get(); }
  virtual const char* getWord() const = 0;
  void print(std::ostream& out) const override;

 private:
  std::unique_ptr<Region> reg_;
};

// An action on a set of players: (WORD SET).
class ActOnPlayers : public Action {
 public:
  explicit ActOnPlayers(const UNumSet& players) : players_(players) {}
  const UNumSet& getPlayers() const { return players_; }
  virtual const char* getWord() const = 0;
  void print(std::ostream& out) const override;

 private:
  UNumSet players_;
};

// A bare action: (WORD).
class ActBare : public Action {
 public:
  virtual const char* getWord() const = 0;
  void print(std::ostream& out) const override;
};

// (pos REGION): go to the region.
class ActPos : public util::Visitable<ActOnRegion, ActPos> {
 public:
  using Visitable::Visitable;
  const char* getWord() const override { return "pos"; }
};

// (home REGION): default position.
class ActHome : public util::Visitable<ActOnRegion, ActHome> {
 public:
  using Visitable::Visitable;
  const char* getWord() const override { return "home"; }
};

// (bto REGION {MOVES}): get the ball to the region by the moves listed.
class ActBallToReg : public util::Visitable<Action, ActBallToReg> {
 public:
  ActBallToReg(std::unique_ptr<Region> reg, const BallMove& moves) : reg_(std::move(reg)), moves_(moves) {}
  Region* getRegion() const { return reg_.get(); }
  const BallMove& getBallMove() const { return moves_; }
  void print(std::ostream& out) const override;

 private:
  std::unique_ptr<Region> reg_;
  BallMove moves_;
};

// (bto SET): get the ball to one of the players.
class ActBallToPlayer : public util::Visitable<ActOnPlayers, ActBallToPlayer> {
 public:
  using Visitable::Visitable;
  const char* getWord() const override { return "bto"; }
};

// (mark SET)
class ActMark : public util::Visitable<ActOnPlayers, ActMark> {
 public:
  using Visitable::Visitable;
  const char* getWord() const override { return "mark"; }
};

// (markl SET): mark the passing lane to the players.
class ActMarkLinePlayer : public util::Visitable<ActOnPlayers, ActMarkLinePlayer> {
 public:
  using Visitable::Visitable;
  const char* getWord() const override { return "markl"; }
};

// (markl REGION): mark the passing lane to the region.
class ActMarkLineReg : public util::Visitable<ActOnRegion, ActMarkLineReg> {
 public:
  using Visitable::Visitable;
  const char* getWord() const override { return "markl"; }
};

// (oline REGION): the offside-trap line.
class ActOffsidesLine : public util::Visitable<ActOnRegion, ActOffsidesLine> {
 public:
  using Visitable::Visitable;
  const char* getWord() const override { return "oline"; }
};

// (htype TYPE): heterogeneous player type, -1 unknown.
class ActHetType : public util::Visitable<Action, ActHetType> {
 public:
  explicit ActHetType(int type) : type_(type) {}
  int getType() const { return type_; }
  void print(std::ostream& out) const override;

 private:
  int type_;
};

// "NAME": the action of that name's definition.
class ActNamed : public util::Visitable<Action, ActNamed> {
 public:
  explicit ActNamed(const std::string& name) : name_(name) {}
  const std::string& getName() const { return name_; }
  void print(std::ostream& out) const override;

 private:
  std::string name_;
};

// (pass REGION)
class ActPassReg : public util::Visitable<ActOnRegion, ActPassReg> {
 public:
  using Visitable::Visitable;
  const char* getWord() const override { return "pass"; }
};

// (pass SET)
class ActPassUNum : public util::Visitable<ActOnPlayers, ActPassUNum> {
 public:
  using Visitable::Visitable;
  const char* getWord() const override { return "pass"; }
};

// (dribble REGION): dribble to the region.
class ActDribble : public util::Visitable<ActOnRegion, ActDribble> {
 public:
  using Visitable::Visitable;
  const char* getWord() const override { return "dribble"; }
};

// (clear REGION): get the ball out of the region.
class ActClear : public util::Visitable<ActOnRegion, ActClear> {
 public:
  using Visitable::Visitable;
  const char* getWord() const override { return "clear"; }
};

class ActShoot : public util::Visitable<ActBare, ActShoot> {
 public:
  const char* getWord() const override { return "shoot"; }
};

class ActHold : public util::Visitable<ActBare, ActHold> {
 public:
  const char* getWord() const override { return "hold"; }
};

class ActIntercept : public util::Visitable<ActBare, ActIntercept> {
 public:
  const char* getWord() const override { return "intercept"; }
};

// (tackle SET)
class ActTackle : public util::Visitable<ActOnPlayers, ActTackle> {
 public:
  using Visitable::Visitable;
  const char* getWord() const override { return "tackle"; }
};

class DirComm;
class DirNamed;

class Dir {
 public:
  using Kinds = util::Kinds<DirComm, DirNamed>;
  using Visitor = Kinds::Visitor;
  using ConstVisitor = Kinds::ConstVisitor;
  template <class T>
  using TypeExtractor = Kinds::Extractor<T>;
  template <class T>
  using ConstTypeExtractor = Kinds::ConstExtractor<T>;

  virtual ~Dir() = default;
  virtual void accept(Visitor& v) = 0;
  virtual void accept(ConstVisitor& v) const = 0;
  virtual void print(std::ostream& out) const = 0;
};

// (do TEAM SET ACTION ...), (dont TEAM SET ACTION ...)
class DirComm : public util::Visitable<Dir, DirComm> {
 public:
  DirComm(bool positive, bool our_side, const UNumSet& players, std::vector<std::unique_ptr<Action>> actions)
      : positive_(positive), our_side_(our_side), players_(players), actions_(std::move(actions)) {}
  // True for "do", false for "dont".
  bool isPositive() const { return positive_; }
  bool isOurSide() const { return our_side_; }
  const UNumSet& getPlayerSet() const { return players_; }
  std::vector<Action*> getActions() const { return util::pointers(actions_); }
  void print(std::ostream& out) const override;

 private:
  bool positive_;
  bool our_side_;
  UNumSet players_;
  std::vector<std::unique_ptr<Action>> actions_;
};

// "NAME": the directive of that name's definition.
class DirNamed : public util::Visitable<Dir, DirNamed> {
 public:
  explicit DirNamed(const std::string& name) : name_(name) {}
  const std::string& getName() const { return name_; }
  void print(std::ostream& out) const override;

 private:
  std::string name_;
};

std::ostream& operator<<(std::ostream& out, const Action& a);
std::ostream& operator<<(std::ostream& out, const Dir& d);

}  // namespace clang
}  // namespace rcss

#endif
