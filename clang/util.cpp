/*
 * Implements the operator helpers: word tables indexed by enum value, the reversal and evaluation
 * of comparisons, and the printing of reals.
 */
#include "clang/util.h"

#include <cstdio>
#include <ostream>

namespace rcss {
namespace util {

namespace {
const char* const kCompWords[] = {"<", "<=", "==", "!=", ">=", ">"};
const char* const kArithWords[] = {"+", "-", "*", "/"};
}  // namespace

const char* toString(CompOp op) {
  int i = static_cast<int>(op);
  // The table order matches the enum values, so the value is the index; anything outside 0..5
  // prints "?".
  return i >= 0 && i < 6 ? kCompWords[i] : "?";
}

bool parseCompOp(const std::string& word, CompOp* op) {
  for (int i = 0; i < 6; ++i) {
    if (word == kCompWords[i]) {
      *op = static_cast<CompOp>(i);
      return true;
    }
  }
  return false;
}

CompOp swapSides(CompOp op) {
  switch (op) {
    case CompOp::LT: return CompOp::GT;
    case CompOp::LE: return CompOp::GE;
    case CompOp::GE: return CompOp::LE;
    case CompOp::GT: return CompOp::LT;
    default: return op;  // == and != read the same both ways
  }
}

bool compare(int left, CompOp op, int right) {
  switch (op) {
    case CompOp::LT: return left < right;
    case CompOp::LE: return left <= right;
    case CompOp::EQ: return left == right;
    case CompOp::NE: return left != right;
    case CompOp::GE: return left >= right;
    case CompOp::GT: return left > right;
  }
  // Reached only for a value outside the six enumerators, which compares as false.
  return false;
}

const char* toString(ArithOp op) {
  int i = static_cast<int>(op);
  return i >= 0 && i < 4 ? kArithWords[i] : "?";
}

void printReal(std::ostream& out, double value) {
  char text[32];
  // Thirty-two bytes hold any "%g" rendering of a double, whose longest form has a sign, six
  // digits, a point and a three-digit exponent.
  std::snprintf(text, sizeof(text), "%g", value);
  out << text;
}

}  // namespace util
}  // namespace rcss
