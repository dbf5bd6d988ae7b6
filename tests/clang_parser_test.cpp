// The coach-language parser: every message form as the coach sends it and
// as the server re-prints it to players, read into a tree whose printed form
// is checked; hostile and malformed text rejected without building anything.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clang/clang.h"

namespace {

using namespace rcss::clang;

struct Parsed {
  int result = -1;
  std::string printed;  // the tree printed back, when parsed
  std::string error;
};

// Each call gets a fresh builder and parser, so nothing built by an earlier call can show up here.
// The error text is read whatever the result. The message is printed only when the builder hands
// one back, so an empty printed string is how the tests below tell that nothing was built.
Parsed parse(const std::string& text) {
  MsgBuilder builder;
  Parser parser(builder);
  Parsed out;
  out.result = parser.parse(text);
  out.error = parser.getError();
  std::unique_ptr<Msg> msg = builder.detatchMsg();
  if (msg != nullptr) out.printed = toString(*msg);
  return out;
}

// Pairs an input with the exact text its tree must print as. A null printed form means the input
// is already in the server's spelling and must come back character for character.
struct Example {
  const char* text;
  const char* printed;  // null: printed exactly as text
};

// The coach's messages and the server's re-prints of them, with the tree
// each one reads into, printed in the server's spelling.
const Example kAccepted[] = {
    {"(meta (ver 8))", nullptr},
    {"(meta (ver 7) (ver 8.0))", "(meta (ver 7) (ver 8))"},
    {"(freeform \"hold the line\")", nullptr},
    {"(info (100 (bpos (quad (pt 0 0) (pt 10 0) (pt 10 10) (pt 0 10))) (do opp {9} (bto (pt 52.5 0) {s p}))))",
     "(info (100 (bpos (quad (pt 0 0) (pt 10 0) (pt 10 10) (pt 0 10))) (do opp {9} (bto (pt 52.5 0) {ps}))))"},
    // The server's re-print drops the quadrangle's fourth corner; the
    // rectangle comes back whole.
    {"(info (100 (bpos (quad (pt 0 0) (pt 10 0) (pt 10 10))) (do opp {9} (bto (pt 52.5 0) {ps}))))",
     "(info (100 (bpos (quad (pt 0 0) (pt 10 0) (pt 10 10) (pt 0 10))) (do opp {9} (bto (pt 52.5 0) {ps}))))"},
    {"(advice (50 (and (bowner our {0}) (playm fk_our)) (do our {7 8} (bto {9}) (mark {5})) (dont our {2} (markl "
     "(pt ball)))) (clear))",
     "(advice (50 (and (bowner our {0}) (playm fk_our)) (do our {7 8} (bto {9})(mark {5})) (dont our {2} (markl "
     "(pt ball)))) (clear))"},
    {"(advice (50 (and (bowner our {0}) (playm fk_our)) (do our {8 7} (bto {9})(mark {5})) (dont our {2} (markl "
     "(pt ball)))) (clear))",
     nullptr},
    {"(info (30 (ppos opp {0} 3 11 (arc (pt -52.5 0) 0 20 -90 180)) (do our {2 3} (oline (pt -35 0)) (htype -1))))",
     "(info (30 (ppos opp {0} 3 11 (arc (pt -52.5 0) 0 20 -90 180)) (do our {2 3} (oline (pt -35 0))(htype "
     "-1))))"},
    {"(define (definec \"Attack\" (and (bpos (rec (pt 0 -34) (pt 52.5 34))) (not (bowner opp {0})))))", nullptr},
    {"(define (definer \"Box\" (reg (tri (pt 36 -20) (pt 52.5 -20) (pt 52.5 0)) (null) \"Wing\")))", nullptr},
    {"(define (definea \"Give\" (pass {10 11})) (defined \"Go\" (do our {9} (dribble ((pt ball) + (pt 10 0))))))",
     nullptr},
    {"(define (definerule Press direc ((and \"Attack\" (unum X {9 10}) (3000 > time)) (do our {X} (shoot) (hold)) "
     "(dont our {X} \"Give\"))))",
     "(define (definerule Press direc ((and \"Attack\" (unum X {9 10}) (time < 3000)) (do our {X} (shoot)(hold)) "
     "(dont our {X} \"Give\"))))"},
    // Named conditions arrive in doubled quotes.
    {"(define (definerule Press direc ((and \"\"Attack\"\" (unum X {10 9}) (time < 3000)) (do our {X} "
     "(shoot)(hold)) (dont our {X} \"Give\"))))",
     "(define (definerule Press direc ((and \"Attack\" (unum X {10 9}) (time < 3000)) (do our {X} (shoot)(hold)) "
     "(dont our {X} \"Give\"))))"},
    {"(define (definerule Shape model ((playm bko) ((our_goals >= 1) (do our {0} (home (pt our 1)) (clear "
     "\"Box\"))) Press (Wide Deep))))",
     "(define (definerule Shape model ((playm bko) ((our_goals >= 1) (do our {0} (home (pt our 1))(clear "
     "\"Box\"))) Press (Wide Deep))))"},
    {"(define (definerule Combo direc (Press Shape)))", nullptr},
    {"(define (definer \"Mid\" ((pt 1.50e1 -2) + (pt opp 9) * (pt 0.5 0.5))))",
     "(define (definer \"Mid\" ((pt 15 -2) + ((pt opp 9) * (pt 0.5 0.5)))))"},
    {"(define (definer \"Mid\" ((pt 1 2) / (pt 3 4) + (pt 5 6))))",
     "(define (definer \"Mid\" (((pt 1 2) / (pt 3 4)) + (pt 5 6))))"},
    {"(define (definer \"Mid\" (((pt 1 2) / (pt 3 4)) + (pt 5 6))))", nullptr},
    {"(define (definer \"D\" ((pt 1 2) - (pt 3 4) - (pt 5 6))))",
     "(define (definer \"D\" (((pt 1 2) - (pt 3 4)) - (pt 5 6))))"},
    {"(define (definer \"P\" ((pt 1 2))))", "(define (definer \"P\" (pt 1 2)))"},
    {"(define (definer \"Rel\" (pt -5 0 (pt our 4))))", nullptr},
    {"(define (definea \"Mix\" (tackle {Y \"Z\" 4})))", "(define (definea \"Mix\" (tackle {Y Z 4})))"},
    {"(define (definea \"Mix\" (tackle {4 Z Y})))", nullptr},
    {"(rule (on Press) (off (Shape Combo)))", "(rule (on Press)(off (Shape Combo)))"},
    {"(rule (on (r1)))", "(rule (on r1))"},
    {"(rule (off all))", nullptr},
    {"(delete (Press Shape))", nullptr},
    {"(delete all)", nullptr},
    {"(unsupported_clang)", nullptr},
    // Every remaining form of the grammar.
    {"(advice (5 (or (false) (playm ko_opp) (opp_goals != 2) (goal_diff == -1)) (do our {1} (pos \"Home\") "
     "(markl {3}) (markl (null)) (pass (pt opp X)) (intercept) \"Act\")) (7 \"C\" \"Dir\"))",
     "(advice (5 (or (false) (playm ko_opp) (opp_goals != 2) (goal_diff == -1)) (do our {1} (pos \"Home\")"
     "(markl {3})(markl (null))(pass (pt opp X))(intercept)\"Act\")) (7 \"C\" \"Dir\"))"},
    {"(define (definec \"V\" (unum \"W\" {1 2 3})) (definec \"U\" (ppos our {X 1} 1 1 (pt ball))))",
     "(define (definec \"V\" (unum W {1 2 3})) (definec \"U\" (ppos our {X 1} 1 1 (pt ball))))"},
    {"(define (definerule N direc ((true) ((false) ((true) (do our {1} (hold)))))))", nullptr},
    {"(define (definer \"A\" (arc (pt ball) .5 +.5 1E2 1.5e-1)) (definer \"B\" (pt 1e+2 -0.0)) "
     "(definer \"C\" (pt 1000000 0.000001)) (definer \"D\" (pt 123.456789 -2e1)))",
     "(define (definer \"A\" (arc (pt ball) 0.5 0.5 100 0.15)) (definer \"B\" (pt 100 -0)) "
     "(definer \"C\" (pt 1e+06 1e-06)) (definer \"D\" (pt 123.457 -20)))"},
    // Whitespace of any kind and amount; brackets need none.
    {"(info(10(true)(do our{1}(pos(pt 0 0)))))", "(info (10 (true) (do our {1} (pos (pt 0 0)))))"},
    {" (info\t(+010 (true)\n(do our { 1 } (pos (pt 0 0))))) ", "(info (10 (true) (do our {1} (pos (pt 0 0)))))"},
    {"(define (definerule Cfoo direc (b1 e _x ABCDEFGH)))", nullptr},
    {"(freeform \"Aa0 ().+-*/?<>_\")", nullptr},
};

// Three checks per example. The parse must succeed, with the parser's error shown on failure. The
// printed tree must match the expected form. Parsing that printed form must print the same text
// again, so the server's spelling is a fixed point of parse-then-print.
TEST(ClangParser, ReadsEveryFormAndPrintsItBack) {
  for (const Example& e : kAccepted) {
    // Tags every failure inside this iteration with the message text, since the loop covers many
    // examples in one test.
    SCOPED_TRACE(e.text);
    Parsed p = parse(e.text);
    // ASSERT rather than EXPECT because a failed parse leaves nothing printed to compare. It ends
    // the whole test at the first example that does not parse.
    ASSERT_EQ(p.result, Parser::OK) << p.error;
    EXPECT_EQ(p.printed, e.printed != nullptr ? e.printed : e.text);
    // The printed form reads back into the same tree.
    EXPECT_EQ(parse(p.printed).printed, p.printed);
  }
}

// A text the parser must refuse, with the exact result code expected, not just any failure.
struct Rejected {
  const char* text;
  int result;
};

// A freeform string of 129 characters, which the table below expects to be refused. kRejected
// keeps only its c_str() pointer. That works because both are namespace-scope objects in one file,
// initialised in order, so this string exists before kRejected is filled and lives as long as it.
const std::string kLongFreeform = "(freeform \"" + std::string(129, 'a') + "\")";

// Every entry here expects SYNTAX_ERROR. The limits that have their own codes, depth and length,
// are tested separately further down.
const Rejected kRejected[] = {
    // Refused by the server too.
    {"(define (defined \"Pass10to11\" (do our {10} (pass {11}))))", Parser::SYNTAX_ERROR},
    {"(define (definerule pass1 direc ((true) (do our {1} (hold)))))", Parser::SYNTAX_ERROR},
    {"(info (10.5 (true) (do our {1} (pos (pt 0 0)))))", Parser::SYNTAX_ERROR},
    {"(rule (on r1 r2))", Parser::SYNTAX_ERROR},
    {"(define (definec \"T\" (time = 5)))", Parser::SYNTAX_ERROR},
    {"(freeform \"a,b\")", Parser::SYNTAX_ERROR},
    {"(define (defined \"OURHALF\" (rec (pt 0 0) (pt 1 1))))", Parser::SYNTAX_ERROR},
    // Lexical rules: case, numbers, names, characters.
    {"(INFO (10 (true) (do our {1} (hold))))", Parser::SYNTAX_ERROR},
    {"(info (10 (true) (do OUR {1} (hold))))", Parser::SYNTAX_ERROR},
    {"(define (definer \"A\" (Pt 1 2)))", Parser::SYNTAX_ERROR},
    {"(define (definer \"A\" (pt 5. 2)))", Parser::SYNTAX_ERROR},
    {"(define (definer \"A\" (pt 1.e2 2)))", Parser::SYNTAX_ERROR},
    {"(define (definer \"A\" (pt 0x10 2)))", Parser::SYNTAX_ERROR},
    {"(define (definer \"A\" (pt 1e999 2)))", Parser::SYNTAX_ERROR},
    {"(define (definer \"A\" (pt nan 2)))", Parser::SYNTAX_ERROR},
    {"(define (definer \"A\" (pt inf 2)))", Parser::SYNTAX_ERROR},
    {"(info (99999999999 (true) (do our {1} (hold))))", Parser::SYNTAX_ERROR},
    {"(info (1e2 (true) (do our {1} (hold))))", Parser::SYNTAX_ERROR},
    {"(define (definerule c1 direc (A)))", Parser::SYNTAX_ERROR},
    {"(define (definerule our direc (A)))", Parser::SYNTAX_ERROR},
    {"(define (definerule ABCDEFGHI direc (A)))", Parser::SYNTAX_ERROR},
    {"(define (definerule 1A direc (A)))", Parser::SYNTAX_ERROR},
    {"(define (definec \"\" (true)))", Parser::SYNTAX_ERROR},
    {"(define (definec \"Attack\" (true)))\r", Parser::SYNTAX_ERROR},
    {"(freeform \"caf\xc3\xa9\")", Parser::SYNTAX_ERROR},
    {"(freeform \"a\"b\")", Parser::SYNTAX_ERROR},
    {"(freeform \"open", Parser::SYNTAX_ERROR},
    {kLongFreeform.c_str(), Parser::SYNTAX_ERROR},
    // Doubled quotes only where a condition stands.
    {"(define (definer \"\"Box\"\" (null)))", Parser::SYNTAX_ERROR},
    {"(define (definec \"A\" \"\"B\"))", Parser::SYNTAX_ERROR},
    // Uniform numbers outside 0..11, as the server prints them.
    {"(info (10 (true) (do our {12} (hold))))", Parser::SYNTAX_ERROR},
    {"(info (10 (true) (do our {(null)} (hold))))", Parser::SYNTAX_ERROR},
    {"(info (10 (true) (do our {4294967295} (hold))))", Parser::SYNTAX_ERROR},
    {"(info (10 (true) (do our {-1} (hold))))", Parser::SYNTAX_ERROR},
    {"(define (definer \"A\" (pt our 12)))", Parser::SYNTAX_ERROR},
    {"(define (definer \"A\" (pt our (null))))", Parser::SYNTAX_ERROR},
    // Structure.
    {"", Parser::SYNTAX_ERROR},
    {"   ", Parser::SYNTAX_ERROR},
    {"()", Parser::SYNTAX_ERROR},
    {"(meta (ver 8)) (meta (ver 8))", Parser::SYNTAX_ERROR},
    {"(meta (ver 8)))", Parser::SYNTAX_ERROR},
    {"(meta)", Parser::SYNTAX_ERROR},
    {"(info)", Parser::SYNTAX_ERROR},
    {"(info (10 (true)))", Parser::SYNTAX_ERROR},
    {"(info (10 (true) (do our {} (hold))))", Parser::SYNTAX_ERROR},
    {"(info (10 (true) (do our {1})))", Parser::SYNTAX_ERROR},
    {"(info (10 (and) (do our {1} (hold))))", Parser::SYNTAX_ERROR},
    {"(info (10 (not (true) (true)) (do our {1} (hold))))", Parser::SYNTAX_ERROR},
    {"(info (10 (true) (do our {1} (bto (pt 0 0) {x}))))", Parser::SYNTAX_ERROR},
    {"(info (10 (true) (do our {1} (bto (pt 0 0) {}))))", Parser::SYNTAX_ERROR},
    {"(info (10 (true) (do our {1} (bto (pt 0 0)))))", Parser::SYNTAX_ERROR},
    {"(define (definerule N direc ((true) (do our {1} (hold)) (A))))", Parser::SYNTAX_ERROR},
    {"(define (definerule N direc ((true) (A) (do our {1} (hold)))))", Parser::SYNTAX_ERROR},
    {"(define (definerule N direc ((true))))", Parser::SYNTAX_ERROR},
    {"(define (definerule N rule ((true) (do our {1} (hold)))))", Parser::SYNTAX_ERROR},
    {"(define (definer \"A\" (reg)))", Parser::SYNTAX_ERROR},
    {"(define (definer \"A\" (quad (pt 0 0) (pt 1 1))))", Parser::SYNTAX_ERROR},
    {"(define (definer \"A\" (pt 1 2) + (pt 3 4)))", Parser::SYNTAX_ERROR},
    {"(define (definer \"A\" ((pt 1 2) +)))", Parser::SYNTAX_ERROR},
    {"(define (definer \"A\" ((pt 1 2) % (pt 3 4))))", Parser::SYNTAX_ERROR},
    {"(define (definer \"A\" (tri (pt 0 0) (pt 1 1))))", Parser::SYNTAX_ERROR},
    {"(rule (on all x))", Parser::SYNTAX_ERROR},
    {"(rule (on (all)))", Parser::SYNTAX_ERROR},
    {"(rule (on ()))", Parser::SYNTAX_ERROR},
    {"(rule)", Parser::SYNTAX_ERROR},
    {"(delete)", Parser::SYNTAX_ERROR},
    {"(define (definec \"T\" (time < 5.5)))", Parser::SYNTAX_ERROR},
    {"(define (definec \"T\" (ball < 5)))", Parser::SYNTAX_ERROR},
    {"(define (definec \"T\" (5 < 6)))", Parser::SYNTAX_ERROR},
    {"(define (definec \"T\" (playm half_time)))", Parser::SYNTAX_ERROR},
    {"(define (definec \"T\" (unum 3 {3})))", Parser::SYNTAX_ERROR},
    {"(hear 0 online_coach_left (meta (ver 8)))", Parser::SYNTAX_ERROR},
};

// A refusal must do three things at once: return the listed code, leave the builder with no
// message (printed stays empty), and set a non-empty error text.
TEST(ClangParser, RejectsMalformedTextAndBuildsNothing) {
  for (const Rejected& r : kRejected) {
    SCOPED_TRACE(r.text);
    Parsed p = parse(r.text);
    EXPECT_EQ(p.result, r.result);
    EXPECT_EQ(p.printed, "");
    EXPECT_NE(p.error, "");
  }
}

// Every proper prefix of every accepted message is a truncated message.
TEST(ClangParser, RejectsEveryTruncation) {
  // For every accepted text, tries each prefix that stops before its last non-blank character.
  // Trailing blanks are excluded because dropping only them leaves a complete message. For " (info
  // ...) " the last prefix tried ends just before the final ')'.
  for (const Example& e : kAccepted) {
    std::string text = e.text;
    std::size_t end = text.find_last_not_of(" \t\n");
    // n runs from 0, so the empty string is one of the prefixes. n stops at end, never end + 1, so
    // no prefix is the whole message. Any failure code is accepted here, not only SYNTAX_ERROR.
    for (std::size_t n = 0; n < end + 1; ++n) {
      SCOPED_TRACE(text.substr(0, n));
      Parsed p = parse(text.substr(0, n));
      EXPECT_NE(p.result, Parser::OK);
      EXPECT_EQ(p.printed, "");
    }
  }
}

// Integers wherever the language has them (a time to live, player-count
// bounds, comparison constants either way round, a player type) cover the
// int range, no more: the server prints what it read into an int, so it
// sends 2147483648 as -2147483648.
TEST(ClangParser, IntegersCoverTheIntRange) {
  // An integer spelling and how it must print. Leading zeros and a plus sign vanish, "-0" prints
  // as "0", and values one past either int bound are refused.
  struct Row {
    const char* text;
    const char* value;  // as printed; null when refused
  } rows[] = {
      {"-2147483648", "-2147483648"}, {"2147483647", "2147483647"}, {"+2147483647", "2147483647"},
      {"-0", "0"},                    {"0007", "7"},                {"-2147483647", "-2147483647"},
      {"2147483648", nullptr},        {"-2147483649", nullptr},     {"+2147483648", nullptr},
      {"-21474836480", nullptr},      {"4294967296", nullptr},      {"--1", nullptr},
  };
  // A message with N standing for the integer, in the input and in the expected print. Comparisons
  // written constant-first are printed with the field first and the operator turned round, so "(N
  // < goal_diff)" becomes "(goal_diff > N)".
  struct Place {
    const char* text;     // N stands for the integer
    const char* printed;  // likewise
  } places[] = {
      {"(advice (N (true) (do our {1} (hold))))", "(advice (N (true) (do our {1} (hold))))"},
      {"(define (definec \"C\" (ppos our {1} N N (null))))", "(define (definec \"C\" (ppos our {1} N N (null))))"},
      {"(define (definec \"C\" (time > N)))", "(define (definec \"C\" (time > N)))"},
      {"(define (definec \"C\" (N < goal_diff)))", "(define (definec \"C\" (goal_diff > N)))"},
      {"(info (1 (true) (do our {1} (htype N))))", "(info (1 (true) (do our {1} (htype N))))"},
  };
  // Replaces every 'N' by searching again from the start after each replacement. This ends only
  // because the inserted integers contain no 'N', and the templates must have no other capital N.
  auto put = [](std::string text, const std::string& n) {
    for (std::size_t at; (at = text.find('N')) != std::string::npos;) text.replace(at, 1, n);
    return text;
  };
  // Every spelling is tried in every place, 12 rows by 5 templates, so each integer slot in the
  // grammar has the same int range. A refused row must give SYNTAX_ERROR specifically.
  for (const Row& r : rows) {
    for (const Place& p : places) {
      const std::string text = put(p.text, r.text);
      SCOPED_TRACE(text);
      Parsed parsed = parse(text);
      if (r.value == nullptr) {
        EXPECT_EQ(parsed.result, Parser::SYNTAX_ERROR);
      } else {
        EXPECT_EQ(parsed.result, Parser::OK) << parsed.error;
        EXPECT_EQ(parsed.printed, put(p.printed, r.value));
      }
    }
  }
}

// Concatenates n copies of piece; n of zero or less gives an empty string.
std::string repeat(const std::string& piece, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += piece;
  return out;
}

// A condition nested n times in (not ...).
std::string nested_nots(int n) {
  // For n = 2: (define (definec "N" (not (not (true))))). Each not adds one level of nesting
  // inside the define wrapper.
  return "(define (definec \"N\" " + repeat("(not ", n) + "(true)" + repeat(")", n) + "))";
}

// A sum of n + 1 points without brackets: a tree as deep as n brackets.
std::string long_sum(int n) {
  // For n = 2: (define (definer "S" ((pt 0 0) + (pt 1 1) + (pt 1 1)))). The accepted examples show
  // chains reading left to right, as in ((a - b) - c), so each added term deepens the tree by one.
  return "(define (definer \"S\" ((pt 0 0)" + repeat(" + (pt 1 1)", n) + ")))";
}

// Forty levels are read either way, by explicit brackets or by a chain of sums. kMaxDepth levels
// must already give TOO_DEEP, so the levels of the surrounding define message count toward the cap
// as well.
TEST(ClangParser, CapsNestingDepthAndLength) {
  EXPECT_EQ(parse(nested_nots(40)).result, Parser::OK);
  EXPECT_EQ(parse(nested_nots(Parser::kMaxDepth)).result, Parser::TOO_DEEP);
  EXPECT_EQ(parse(nested_nots(1000)).result, Parser::TOO_DEEP);
  EXPECT_EQ(parse(long_sum(40)).result, Parser::OK);
  EXPECT_EQ(parse(long_sum(Parser::kMaxDepth)).result, Parser::TOO_DEEP);
  // 8000 open brackets that never close must be reported as TOO_DEEP, not as a syntax error, even
  // though the message is unfinished.
  EXPECT_EQ(parse("(define (definer \"A\" " + repeat("(", 8000)).result, Parser::TOO_DEEP);

  // A message of exactly the longest length is read; one more character is
  // too long, even when it is a blank.
  std::string text = "(freeform \"x\")";
  // Pads the 14-character message with blanks to exactly kMaxLength characters. This needs
  // kMaxLength to be at least 14, or the unsigned subtraction wraps. Trailing blanks count toward
  // the length like any other character.
  text += std::string(Parser::kMaxLength - text.size(), ' ');
  EXPECT_EQ(parse(text).result, Parser::OK);
  EXPECT_EQ(parse(text + " ").result, Parser::TOO_LONG);

  // One parser is reused for every call below. The final successful parse shows that the earlier
  // refusals left it able to read a valid message.
  MsgBuilder builder;
  Parser parser(builder);
  std::string huge(100000, '(');
  // Goes through the const char* overload. Length is enforced there too, giving TOO_LONG rather
  // than a depth error.
  EXPECT_EQ(parser.parse(huge.c_str()), Parser::TOO_LONG);
  EXPECT_EQ(parser.parse(static_cast<const char*>(nullptr)), Parser::SYNTAX_ERROR);
  // The explicit size keeps the trailing NUL as the 15th character, so the text is refused even
  // though it reads as a valid message up to the NUL.
  EXPECT_EQ(parser.parse(std::string("(meta (ver 8))\0", 15)), Parser::SYNTAX_ERROR);
  EXPECT_EQ(parser.parse("(meta (ver 8))"), Parser::OK);
}

// detatchMsg hands the built message to the caller. A second call returns null because the builder
// no longer holds it.
TEST(ClangParser, BuilderHandsTheMessageOverOnce) {
  MsgBuilder builder;
  Parser parser(builder);
  ASSERT_EQ(parser.parse("(delete all)"), Parser::OK);
  std::unique_ptr<Msg> msg = builder.detatchMsg();
  ASSERT_NE(msg, nullptr);
  EXPECT_EQ(builder.detatchMsg(), nullptr);

  // A failed parse leaves no earlier message behind.
  ASSERT_EQ(parser.parse("(delete all)"), Parser::OK);
  // A failed parse on the same builder leaves no message to hand over, even though the previous
  // call built one and it was not taken. The message already detached is untouched and still
  // prints as before.
  EXPECT_NE(parser.parse("(delete"), Parser::OK);
  EXPECT_EQ(builder.detatchMsg(), nullptr);
  EXPECT_EQ(toString(*msg), "(delete all)");
}

}  // namespace
