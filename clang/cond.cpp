/*
 * Prints each condition in its coach-language text form and evaluates the and / or combinators.
 * The combinators ask their sub-conditions in list order and stop at the first one that decides.
 * Sub-conditions go through printNode, one space apart inside a single bracket. Variable bindings
 * default to an empty list, and and / or merge theirs with operator&& in list order.
 */
#include "clang/cond.h"

namespace rcss {
namespace clang {

// The default for conditions that bind no variables: an empty list, whatever the extractor.
VarList Cond::getVarList(const VarListExtractor&) const { return VarList(); }

void CondBool::print(std::ostream& out) const { out << (value_ ? "(true)" : "(false)"); }

void CondPlayerPos::print(std::ostream& out) const {
  // The team word carries its trailing space, so the fields come out single-spaced before the
  // region and its closing bracket.
  out << "(ppos " << (our_side_ ? "our " : "opp ") << players_ << ' ' << min_ << ' ' << max_ << ' ';
  printNode(out, reg_.get());
  out << ')';
}

void CondBallPos::print(std::ostream& out) const {
  out << "(bpos ";
  printNode(out, reg_.get());
  out << ')';
}

void CondBallOwner::print(std::ostream& out) const {
  out << "(bowner " << (our_side_ ? "our " : "opp ") << players_ << ')';
}

void CondPlayMode::print(std::ostream& out) const { out << "(playm " << toString(mode_) << ')'; }

namespace {

// Writes "(word C1 C2 ...)" with one space before each sub-condition; an empty list prints as
// "(word)".
void printList(std::ostream& out, const char* word, const std::vector<std::unique_ptr<Cond>>& conds) {
  out << '(' << word;
  for (const auto& c : conds) {
    out << ' ';
    printNode(out, c.get());
  }
  out << ')';
}

// The merge of the sub-conditions' bindings, in list order.
VarList mergedVarList(const std::vector<std::unique_ptr<Cond>>& conds, const Cond::VarListExtractor& e) {
  VarList result;
  for (const auto& c : conds) {
    // Null entries are skipped, so a missing sub-condition adds no bindings and is never
    // dereferenced.
    if (c != nullptr) result = result && c->getVarList(e);
  }
  return result;
}

}  // namespace

// The first false or null sub-condition decides, and later ones are not asked of the context; an
// empty list yields true.
bool CondAnd::eval(const Context& c) const {
  for (const auto& sub : conds_) {
    if (sub == nullptr || !sub->eval(c)) return false;
  }
  return true;
}

VarList CondAnd::getVarList(const VarListExtractor& e) const { return mergedVarList(conds_, e); }

void CondAnd::print(std::ostream& out) const { printList(out, "and", conds_); }

// The first true sub-condition decides; null ones count as false, and an empty list yields false.
bool CondOr::eval(const Context& c) const {
  for (const auto& sub : conds_) {
    if (sub != nullptr && sub->eval(c)) return true;
  }
  return false;
}

VarList CondOr::getVarList(const VarListExtractor& e) const { return mergedVarList(conds_, e); }

void CondOr::print(std::ostream& out) const { printList(out, "or", conds_); }

void CondNot::print(std::ostream& out) const {
  out << "(not ";
  printNode(out, cond_.get());
  out << ')';
}

void CondNamed::print(std::ostream& out) const { out << '"' << name_ << '"'; }

void CondComp::print(std::ostream& out) const {
  // The game quantity is always printed on the left, as in "(time < 3000)".
  out << '(' << getVarName() << ' ' << util::toString(comp_) << ' ' << value_ << ')';
}

void CondUNum::print(std::ostream& out) const { out << "(unum " << unum_ << ' ' << set_ << ')'; }

// Dispatches to the node's virtual print, so any condition streams in its own form.
std::ostream& operator<<(std::ostream& out, const Cond& c) {
  c.print(out);
  return out;
}

}  // namespace clang
}  // namespace rcss
