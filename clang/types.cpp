/*
 * Implements the value types of the coach language: printing of player numbers, sets and ball
 * moves, membership and union of player-number sets, the play-mode word table, and the merging of
 * variable bindings. Matching of player numbers treats code 0 as every player and never matches
 * code 12, and both the union and the binding merge are built on that test.
 */
#include "clang/types.h"

#include <ostream>

namespace rcss {
namespace clang {

// A variable's name goes out bare, as the server prints it, unless that would
// not read back as one word: then it is quoted.
std::ostream& operator<<(std::ostream& out, const UNum& u) {
  if (!u.isBindable()) return out << u.getUNum();
  const std::string& name = u.getVar();
  // A leading digit forces quotes, and so does any character outside letters, digits and
  // underscore: "X1" goes out bare, while "1X" and "my x" are quoted.
  bool bare = !(name[0] >= '0' && name[0] <= '9');
  for (char ch : name) {
    bool word = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_';
    if (!word) bare = false;
  }
  if (bare) return out << name;
  return out << '"' << name << '"';
}

bool UNumSet::contains(const UNum& u) const {
  if (u.getUNum() == UNum::kVariable) return false;
  for (const UNum& e : entries_) {
    if (e.getUNum() == UNum::kVariable) continue;
    if (e.getUNum() == u.getUNum() || e.getUNum() == UNum::kAll || u.getUNum() == UNum::kAll) return true;
  }
  return false;
}

bool UNumSet::hasVariable() const {
  for (const UNum& e : entries_) {
    // A variable is judged by its name, so an entry with code 12 but no name does not count.
    if (e.isBindable()) return true;
  }
  return false;
}

std::ostream& operator<<(std::ostream& out, const UNumSet& set) {
  out << '{';
  bool first = true;
  for (const UNum& u : set) {
    if (!first) out << ' ';
    first = false;
    out << u;
  }
  return out << '}';
}

UNumSet operator+(UNumSet a, UNumSet b) {
  for (const UNum& e : b) {
    // Example: a {0 4}, b {5 X 4}: 5 and 4 are already contained because 0 matches every number,
    // and X is appended, giving {0 4 X}.
    if (e.getUNum() != UNum::kVariable && a.contains(e)) continue;
    a.add(e);
  }
  return a;
}

namespace {
const char kMoveLetters[] = {'p', 'd', 'c', 's'};
}  // namespace

void BallMove::add(BallMoveToken t) {
  if (t == ALL) {
    // ALL sets the four low bits, one for each move from PASS to SHOOT; NONE and other values
    // leave the set as it is.
    bits_ = 0xF;
  } else if (t >= PASS && t <= SHOOT) {
    // The bit index is the token minus PASS: CLEAR (3) sets bit 2, value 4.
    bits_ |= 1u << (t - PASS);
  }
}

bool BallMove::isMember(BallMoveToken t) const {
  if (t == NONE) return bits_ == 0;
  if (t == ALL) return bits_ == 0xF;
  if (t < PASS || t > SHOOT) return false;
  return (bits_ & (1u << (t - PASS))) != 0;
}

std::ostream& operator<<(std::ostream& out, const BallMove& moves) {
  out << '{';
  for (int t = BallMove::PASS; t <= BallMove::SHOOT; ++t) {
    // The letter table follows token order, so the moves always print in p, d, c, s order,
    // whatever order they were added in.
    if (moves.isMember(static_cast<BallMove::BallMoveToken>(t))) out << kMoveLetters[t - BallMove::PASS];
  }
  return out << '}';
}

namespace {
const char* const kPlayModeWords[] = {
    "",       "bko",    "time_over", "play_on", "ko_our", "ko_opp", "ki_our", "ki_opp", "fk_our",
    "fk_opp", "ck_our", "ck_opp",    "gk_our",  "gk_opp", "gc_our", "gc_opp", "ag_our", "ag_opp"};
const int kPlayModeCount = sizeof(kPlayModeWords) / sizeof(kPlayModeWords[0]);
}  // namespace

const char* toString(PlayMode mode) {
  int i = static_cast<int>(mode);
  return i > 0 && i < kPlayModeCount ? kPlayModeWords[i] : "";
}

bool parsePlayMode(const std::string& word, PlayMode* mode) {
  // The search starts past index 0, so PM_None is never the parsed result, and *mode is written
  // only on success.
  for (int i = 1; i < kPlayModeCount; ++i) {
    if (word == kPlayModeWords[i]) {
      *mode = static_cast<PlayMode>(i);
      return true;
    }
  }
  return false;
}

BindableValues* VarList::containsVar(const std::string& name) {
  for (BindableValues& b : list_) {
    if (b.getUNum().getVar() == name) return &b;
  }
  return nullptr;
}

const BindableValues* VarList::containsVar(const std::string& name) const {
  // Both overloads share one search; the const_cast only lets this one reuse it, and the result
  // goes back as const.
  return const_cast<VarList*>(this)->containsVar(name);
}

VarList operator&&(const VarList& a, const VarList& b) {
  VarList result;
  for (const BindableValues& x : a) {
    const BindableValues* y = b.containsVar(x.getUNum().getVar());
    if (y != nullptr) {
      // Example: a [X:{1}] and b [X:{2} Y:{3}] give [X:{1 2} Y:{3}]; the merged binding is rebuilt
      // from the variable's name.
      result.push_back(BindableValues(UNum(x.getUNum().getVar()), x.getUNumSet() + y->getUNumSet()));
    } else {
      result.push_back(x);
    }
  }
  for (const BindableValues& y : b) {
    if (a.containsVar(y.getUNum().getVar()) == nullptr) result.push_back(y);
  }
  return result;
}

}  // namespace clang
}  // namespace rcss
