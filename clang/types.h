// Value types of the coach language: player numbers and sets of them, sets of
// ball moves, play modes, and the variable bindings that conditions yield.
#ifndef CLANG_TYPES_H
#define CLANG_TYPES_H

#include <cstddef>
#include <initializer_list>
#include <iosfwd>
#include <string>
#include <vector>

namespace rcss {
namespace clang {

// A player number: codes 1 to 11 are uniform numbers, 0 stands for every
// player, and an entry that holds a variable (or no valid number) has code
// 12. A variable carries its name.
class UNum {
 public:
  static constexpr int kAll = 0;
  static constexpr int kVariable = 12;

  // A number; the code is kept as given (the parser only builds 0..11).
  explicit UNum(int code = kVariable) : code_(code) {}
  // A variable of that name (code 12).
  explicit UNum(const std::string& var) : code_(kVariable), var_(var) {}

  int getUNum() const { return code_; }
  const std::string& getVar() const { return var_; }
  // True for a variable: its name is not empty.
  bool isBindable() const { return !var_.empty(); }

  bool operator==(const UNum& o) const { return code_ == o.code_ && var_ == o.var_; }
  bool operator!=(const UNum& o) const { return !(*this == o); }

 private:
  int code_;
  std::string var_;
};

std::ostream& operator<<(std::ostream& out, const UNum& u);

// An ordered list of player numbers, duplicates kept.
class UNumSet {
 public:
  UNumSet() = default;
  UNumSet(std::initializer_list<UNum> entries) : entries_(entries) {}

  void add(const UNum& u) { entries_.push_back(u); }
  void clear() { entries_.clear(); }
  // True when u's code is not 12 and some entry e with a code other than 12
  // has e's code equal to u's, or either code is 0. Variables never match.
  bool contains(const UNum& u) const;
  bool hasVariable() const;

  const std::vector<UNum>& getEntries() const { return entries_; }
  std::vector<UNum>::const_iterator begin() const { return entries_.begin(); }
  std::vector<UNum>::const_iterator end() const { return entries_.end(); }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

  bool operator==(const UNumSet& o) const { return entries_ == o.entries_; }

 private:
  std::vector<UNum> entries_;
};

// "{1 X 0}".
std::ostream& operator<<(std::ostream& out, const UNumSet& set);

// The union of a and b: a, then each entry of b that a (as extended so far)
// does not contain; variable entries of b are always appended.
UNumSet operator+(UNumSet a, UNumSet b);

// The ways a ball may be brought to a region: pass, dribble, clear, shoot.
class BallMove {
 public:
  enum BallMoveToken { NONE = 0, PASS = 1, DRIBBLE = 2, CLEAR = 3, SHOOT = 4, ALL = 5 };

  BallMove() = default;
  void add(BallMoveToken t);
  // NONE: the set is empty; ALL: it holds all four moves.
  bool isMember(BallMoveToken t) const;
  bool empty() const { return bits_ == 0; }
  bool operator==(const BallMove& o) const { return bits_ == o.bits_; }

 private:
  unsigned bits_ = 0;
};

// "{pdcs}": the moves present, in that order, without spaces.
std::ostream& operator<<(std::ostream& out, const BallMove& moves);

// Play modes as the coach names them, from the coach's team's view.
enum PlayMode {
  PM_None = 0,
  BeforeKickOff = 1,  // bko
  TimeOver = 2,       // time_over
  PlayOn = 3,         // play_on
  KickOff_Our = 4,
  KickOff_Opp = 5,
  KickIn_Our = 6,
  KickIn_Opp = 7,
  FreeKick_Our = 8,
  FreeKick_Opp = 9,
  CornerKick_Our = 10,
  CornerKick_Opp = 11,
  GoalKick_Our = 12,
  GoalKick_Opp = 13,
  GoalieCatch_Our = 14,
  GoalieCatch_Opp = 15,
  AfterGoal_Our = 16,
  AfterGoal_Opp = 17
};

// The coach language's word for a play mode ("bko", "ko_our", ...); "" for
// PM_None or a value out of range.
const char* toString(PlayMode mode);
// Reads a play-mode word; false for anything else.
bool parsePlayMode(const std::string& word, PlayMode* mode);

// One variable binding: the variable (code 12 and its name) and the player
// numbers it may stand for, in the order found.
class BindableValues {
 public:
  BindableValues(const UNum& var, const UNumSet& values) : var_(var), values_(values) {}
  UNum getUNum() const { return var_; }
  UNumSet& getUNumSet() { return values_; }
  const UNumSet& getUNumSet() const { return values_; }

 private:
  UNum var_;
  UNumSet values_;
};

// An ordered list of bindings, held by value.
class VarList {
 public:
  VarList() = default;
  void push_back(const BindableValues& b) { list_.push_back(b); }
  // The first binding of the variable with that name, or null.
  BindableValues* containsVar(const std::string& name);
  const BindableValues* containsVar(const std::string& name) const;

  std::vector<BindableValues>::const_iterator begin() const { return list_.begin(); }
  std::vector<BindableValues>::const_iterator end() const { return list_.end(); }
  std::size_t size() const { return list_.size(); }
  bool empty() const { return list_.empty(); }
  const BindableValues& operator[](std::size_t i) const { return list_[i]; }

 private:
  std::vector<BindableValues> list_;
};

// The merge of two binding lists: each binding of a, its values united
// (operator+) with those of b's binding of the same variable; then the
// bindings of b whose variable a does not bind. Neither input changes.
VarList operator&&(const VarList& a, const VarList& b);

}  // namespace clang
}  // namespace rcss

#endif
