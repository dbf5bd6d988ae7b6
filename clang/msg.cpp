/*
 * Writes each coach message, info or advice token, and definition in its text form. Containers
 * print as "(word item item ...)" through printNode, with a space before every item. Rule messages
 * are the exception: they concatenate their activations. The stream operators forward to each
 * node's virtual print, and toString in the header builds on them.
 */
#include "clang/msg.h"

namespace rcss {
namespace clang {

// Prints the TTL, then the condition, then each directive, all single-spaced inside one bracket.
void TokRule::print(std::ostream& out) const {
  out << '(' << ttl_ << ' ';
  printNode(out, cond_.get());
  for (const auto& d : dirs_) {
    out << ' ';
    printNode(out, d.get());
  }
  out << ')';
}

void DefCond::print(std::ostream& out) const {
  out << "(definec \"" << getName() << "\" ";
  printNode(out, cond_.get());
  out << ')';
}

void DefDir::print(std::ostream& out) const {
  out << "(defined \"" << getName() << "\" ";
  printNode(out, dir_.get());
  out << ')';
}

void DefReg::print(std::ostream& out) const {
  out << "(definer \"" << getName() << "\" ";
  printNode(out, reg_.get());
  out << ')';
}

void DefAct::print(std::ostream& out) const {
  out << "(definea \"" << getName() << "\" ";
  printNode(out, act_.get());
  out << ')';
}

void DefRule::print(std::ostream& out) const {
  // The rule name is printed bare, unlike the quoted names of the other definitions; the parser
  // likewise reads it as an unquoted word.
  out << "(definerule " << getName() << (model_ ? " model " : " direc ");
  printNode(out, rule_.get());
  out << ')';
}

void MetaMsg::print(std::ostream& out) const {
  out << "(meta";
  // Each version becomes its own "(ver V)" group, with the real printed by util::printReal.
  for (double v : versions_) {
    out << " (ver ";
    util::printReal(out, v);
    out << ')';
  }
  out << ')';
}

namespace {

// Shared by info, advice and define: "(word I1 I2 ...)", with one space before each item.
template <class T>
void printItems(std::ostream& out, const char* word, const std::vector<std::unique_ptr<T>>& items) {
  out << '(' << word;
  for (const auto& item : items) {
    out << ' ';
    printNode(out, item.get());
  }
  out << ')';
}

}  // namespace

void InfoMsg::print(std::ostream& out) const { printItems(out, "info", tokens_); }

void AdviceMsg::print(std::ostream& out) const { printItems(out, "advice", tokens_); }

void DefineMsg::print(std::ostream& out) const { printItems(out, "define", defs_); }

// Activations follow one another without spaces: (rule (on A)(off B)).
void RuleMsg::print(std::ostream& out) const {
  out << "(rule ";
  // No separator is written, so activations follow one another directly after "(rule ".
  for (const ActivateRules& a : list_) out << a;
  out << ')';
}

std::ostream& operator<<(std::ostream& out, const Token& t) {
  t.print(out);
  return out;
}

std::ostream& operator<<(std::ostream& out, const Def& d) {
  d.print(out);
  return out;
}

std::ostream& operator<<(std::ostream& out, const Msg& m) {
  m.print(out);
  return out;
}

}  // namespace clang
}  // namespace rcss
