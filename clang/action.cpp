/*
 * Writes each coach-language action and directive back out as text: a parenthesised keyword (from
 * getWord() or fixed) followed by its operands, with nested regions and actions written through
 * printNode.
 */
#include "clang/action.h"

namespace rcss {
namespace clang {

void ActOnRegion::print(std::ostream& out) const {
  out << '(' << getWord() << ' ';
  printNode(out, reg_.get());
  out << ')';
}

void ActOnPlayers::print(std::ostream& out) const { out << '(' << getWord() << ' ' << players_ << ')'; }

void ActBare::print(std::ostream& out) const { out << '(' << getWord() << ')'; }

void ActBallToReg::print(std::ostream& out) const {
  out << "(bto ";
  printNode(out, reg_.get());
  out << ' ' << moves_ << ')';
}

void ActHetType::print(std::ostream& out) const { out << "(htype " << type_ << ')'; }

// Only the quoted name is written, not the definition it refers to.
void ActNamed::print(std::ostream& out) const { out << '"' << name_ << '"'; }

// The server prints the actions of one directive without spaces between
// them: (do our {7} (pos (pt 0 0))(home (null))).
void DirComm::print(std::ostream& out) const {
  // The space after the player set separates it from the first action.
  out << '(' << (positive_ ? "do " : "dont ") << (our_side_ ? "our " : "opp ") << players_ << ' ';
  for (const auto& a : actions_) printNode(out, a.get());
  out << ')';
}

void DirNamed::print(std::ostream& out) const { out << '"' << name_ << '"'; }

// Dispatches to the subclass's print through the virtual call and returns the stream so that <<
// can be chained.
std::ostream& operator<<(std::ostream& out, const Action& a) {
  a.print(out);
  return out;
}

std::ostream& operator<<(std::ostream& out, const Dir& d) {
  d.print(out);
  return out;
}

}  // namespace clang
}  // namespace rcss
