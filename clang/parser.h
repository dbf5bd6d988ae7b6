// The parser of coach messages (CLang versions 7 and 8) as the server
// delivers them to players, its own re-print quirks included: unum sets in
// any order, packed ball-move sets ({ps}), named conditions in doubled quotes
// (""Attack""), fully bracketed point sums, and quadrangles that arrive with
// only three of their corners.
//
// The text comes from the network: parse never throws and never crashes. Any
// text that is not one well-formed message, longer than kMaxLength, nested
// deeper than kMaxDepth, with a uniform number outside 0..11, a real that is
// not finite, an integer out of range or an over-long name, is rejected with
// a non-zero result and builds nothing.
#ifndef CLANG_PARSER_H
#define CLANG_PARSER_H

#include <cstddef>
#include <string>

#include "clang/builder.h"

namespace rcss {
namespace clang {

class Parser {
 public:
  // The longest message text: a hear line the server sends is cut at 8192
  // bytes, its prefix included.
  static constexpr std::size_t kMaxLength = 8192;
  // The deepest nesting of brackets (and of the nodes of one point sum).
  static constexpr int kMaxDepth = 64;
  // Names of conditions, directives, regions, actions, rules and variables.
  static constexpr std::size_t kMaxNameLength = 8;
  // The text of a freeform message.
  static constexpr std::size_t kMaxFreeformLength = 128;

  enum Result { OK = 0, SYNTAX_ERROR = 1, TOO_LONG = 2, TOO_DEEP = 3 };

  explicit Parser(MsgBuilder& builder) : builder_(builder) {}

  // Parses one message; on success the builder holds it and the result is
  // 0 (OK). On failure the builder holds nothing and the result says why.
  int parse(const std::string& text);
  // The same for a NUL-terminated text; null is rejected.
  int parse(const char* text);

  // Why the last parse failed, with the offset into the text; empty after a
  // success.
  const std::string& getError() const { return error_; }

 private:
  MsgBuilder& builder_;
  std::string error_;
};

}  // namespace clang
}  // namespace rcss

#endif
