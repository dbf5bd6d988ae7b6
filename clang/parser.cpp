/*
 * Parses one coach-language message from text into a tree of Msg, Token, Def, Rule, Cond, Dir,
 * Action, Region and Point nodes. Parser::parse checks the length. A Reader then splits the whole
 * text into tokens and reads them by recursive descent from message(). Each production consumes
 * tokens through peek and accept, and builds its node only after all its parts have succeeded. The
 * first error fixes the result code and an offset message. Guard depth counting and operator
 * counts in point sums bound the nesting, and a finished tree is handed to the builder, which
 * every call clears first.
 */
#include "clang/parser.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace rcss {
namespace clang {

namespace {

// Longest bare word (numbers and keywords; names are shorter still).
const std::size_t kMaxWordLength = 64;

// Brackets ( ) { }, a quoted string, a doubly quoted string, a bare word, and the end marker that
// peek returns past the last token.
enum TokKind { T_LP, T_RP, T_LB, T_RB, T_STR, T_DSTR, T_WORD, T_END };

struct Tok {
  TokKind kind;
  std::string text;  // the word, or a string's characters without quotes
  std::size_t pos;   // offset into the message text
};

// Plain ASCII ranges, so the result does not depend on the locale.
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Characters of a quoted name or freeform text.
bool isStringChar(char c) { return isLetter(c) || isDigit(c) || std::strchr(" ().+-*/?<>_", c) != nullptr; }

// Characters of a bare word: keywords, names, numbers and operators.
bool isWordChar(char c) { return isLetter(c) || isDigit(c) || std::strchr("_.+-*/<>=!", c) != nullptr; }

// Every word of the language: none of them names a rule.
const char* const kKeywords[] = {
    "meta",    "ver",       "freeform", "info",      "advice",    "define",   "rule",     "delete",
    "clear",   "definec",   "defined",  "definer",   "definea",   "definerule", "model",  "direc",
    "on",      "off",       "all",      "true",      "false",     "ppos",     "bpos",     "bowner",
    "playm",   "and",       "or",       "not",       "unum",      "time",     "opp_goals", "our_goals",
    "goal_diff", "our",     "opp",      "do",        "dont",      "pos",      "home",     "bto",
    "mark",    "markl",     "oline",    "htype",     "pass",      "dribble",  "shoot",    "hold",
    "intercept", "tackle",  "null",     "quad",      "arc",       "reg",      "tri",      "rec",
    "pt",      "ball",      "bko",      "time_over", "play_on",   "ko_our",   "ko_opp",   "ki_our",
    "ki_opp",  "fk_our",    "fk_opp",   "ck_our",    "ck_opp",    "gk_our",   "gk_opp",   "gc_our",
    "gc_opp",  "ag_our",    "ag_opp",   "unsupported_clang"};

// A linear scan of the keyword table with an exact, case-sensitive match.
bool isKeyword(const std::string& w) {
  for (const char* k : kKeywords) {
    if (w == k) return true;
  }
  return false;
}

// A word of letters, digits and '_' that does not start with a digit.
bool isNameWord(const std::string& w) {
  // Rejects "", any word longer than Parser::kMaxNameLength, and words such as "3a" that start
  // with a digit.
  if (w.empty() || w.size() > Parser::kMaxNameLength || isDigit(w[0])) return false;
  for (char c : w) {
    if (!isLetter(c) && !isDigit(c) && c != '_') return false;
  }
  return true;
}

// A rule name: a name word that starts with none of the ball-move letters
// c, d, p, s and is no keyword.
bool isRuleName(const std::string& w) {
  if (!isNameWord(w)) return false;
  // w is non-empty here, since isNameWord rejected empty words, so w[0] is never the terminating
  // zero that strchr would match; "attack" passes, while "pressure" and "defend" are refused.
  if (std::strchr("cdps", w[0]) != nullptr) return false;
  return !isKeyword(w);
}

// [+-]digits, within int range: -2147483648 .. 2147483647 (the server
// prints what it reads into an int).
bool readInteger(const std::string& w, int* out) {
  std::size_t i = 0;
  bool negative = false;
  // Only one leading sign is taken; a lone "+" or "-" then fails the length test below.
  if (i < w.size() && (w[i] == '+' || w[i] == '-')) negative = w[i++] == '-';
  if (i == w.size()) return false;
  // For "-2147483648" the limit is 2147483648, so the most negative int is accepted, while
  // "2147483648" exceeds the positive limit and is refused.
  const long long limit = negative ? -static_cast<long long>(std::numeric_limits<int>::min())
                                   : std::numeric_limits<int>::max();
  long long value = 0;
  for (; i < w.size(); ++i) {
    if (!isDigit(w[i])) return false;
    value = value * 10 + (w[i] - '0');
    // Checking after every digit keeps value below ten times the limit plus nine, well inside long
    // long, however many digits the word has.
    if (value > limit) return false;
  }
  *out = static_cast<int>(negative ? -value : value);
  return true;
}

// [+-](digits[.digits] | .digits)[(e|E)[+-]digits], finite.
bool readReal(const std::string& w, double* out) {
  std::size_t i = 0, n = w.size();
  if (i < n && (w[i] == '+' || w[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < n && isDigit(w[i])) ++i, ++digits;
  if (i < n && w[i] == '.') {
    ++i;
    std::size_t fraction = 0;
    while (i < n && isDigit(w[i])) ++i, ++fraction;
    // A '.' must be followed by at least one digit.
    if (fraction == 0) return false;  // "5." and "1.e2"
    digits += fraction;
  }
  // No mantissa digits, as in "", "+", "." or "e5", means no number; ".5" passes because its
  // fraction digits count.
  if (digits == 0) return false;
  if (i < n && (w[i] == 'e' || w[i] == 'E')) {
    ++i;
    if (i < n && (w[i] == '+' || w[i] == '-')) ++i;
    std::size_t exponent = 0;
    while (i < n && isDigit(w[i])) ++i, ++exponent;
    // "1e" and "1e+" are refused: an exponent needs digits.
    if (exponent == 0) return false;
  }
  // Any leftover character rejects the word, e.g. "1.5x", so only the decimal forms checked above
  // reach strtod.
  if (i != n) return false;
  double value = std::strtod(w.c_str(), nullptr);
  // An overflow such as "1e999" gives infinity and is refused; an underflow stays finite and is
  // accepted.
  if (!std::isfinite(value)) return false;
  *out = value;
  return true;
}

// Reads one message from its tokens by recursive descent. Every production
// returns null (or false) on failure, having recorded why; nothing is
// built from a failed production.
class Reader {
 public:
  // Keeps a reference, so the text must outlive the Reader; Parser::parse holds both in the same
  // frame.
  explicit Reader(const std::string& text) : text_(text) {}

  // The whole text is tokenised first, so a bad character anywhere fails before any node is built.
  std::unique_ptr<Msg> run() {
    if (!lex()) return nullptr;
    std::unique_ptr<Msg> msg = message();
    if (msg == nullptr) return nullptr;
    // The message must use every token: a second message or any stray word after the closing
    // bracket fails.
    if (peek().kind != T_END) return fail("text after the message");
    return msg;
  }

  int code() const { return code_; }
  const std::string& error() const { return error_; }

 private:
  // Depth of the productions entered; each one that may nest holds a Guard.
  class Guard {
   public:
    // The depth is raised even past the limit, so the destructor's decrement always balances it.
    explicit Guard(Reader& r) : r_(r) {
      ok_ = ++r_.depth_ <= Parser::kMaxDepth;
      if (!ok_) r_.tooDeep();
    }
    ~Guard() { --r_.depth_; }
    bool ok() const { return ok_; }

   private:
    Reader& r_;
    bool ok_;
  };

  // --- errors -------------------------------------------------------------

  std::nullptr_t fail(const std::string& why) {
    // Only the first error is kept: the outer productions that unwind through fail keep the inner,
    // more specific message. The offset is that of the current token, or the text length at the
    // end.
    if (code_ == Parser::OK) {
      code_ = Parser::SYNTAX_ERROR;
      error_ = why + " at offset " + std::to_string(peek().pos);
    }
    return nullptr;
  }
  // The bool-returning form of fail, for productions that fill an out-parameter.
  bool failed(const std::string& why) {
    fail(why);
    return false;
  }
  void tooDeep() {
    // Like fail, the first error wins, so a syntax error already recorded is not overwritten by a
    // depth error.
    if (code_ == Parser::OK) {
      code_ = Parser::TOO_DEEP;
      error_ = "nested too deeply at offset " + std::to_string(peek().pos);
    }
  }

  // --- tokens -------------------------------------------------------------

  bool lex() {
    const std::size_t n = text_.size();
    std::size_t i = 0;
    while (i < n) {
      const char c = text_[i];
      // Only space, tab and newline separate tokens; any other control character, '\r' included,
      // is a bad character.
      if (c == ' ' || c == '\t' || c == '\n') {
        ++i;
      } else if (c == '(' || c == ')' || c == '{' || c == '}') {
        TokKind k = c == '(' ? T_LP : c == ')' ? T_RP : c == '{' ? T_LB : T_RB;
        toks_.push_back(Tok{k, std::string(), i});
        ++i;
      } else if (c == '"') {
        // "NAME", or ""NAME"" as the server prints named conditions.
        const bool doubled = i + 1 < n && text_[i + 1] == '"';
        // The characters start after one quote, or after two for the doubled form.
        const std::size_t start = i + (doubled ? 2 : 1);
        std::size_t j = start;
        while (j < n && isStringChar(text_[j])) ++j;
        const std::size_t length = j - start;
        // The string characters must end exactly at a closing quote, be non-empty and at most
        // kMaxFreeformLength long, and a doubled string needs a second closing quote; "\"\"" alone
        // is refused as empty.
        if (j >= n || text_[j] != '"' || length == 0 || length > Parser::kMaxFreeformLength ||
            (doubled && (j + 1 >= n || text_[j + 1] != '"'))) {
          return lexFailed("bad quoted text", i);
        }
        // The token keeps the offset of its opening quote, for error messages.
        toks_.push_back(Tok{doubled ? T_DSTR : T_STR, text_.substr(start, length), i});
        // Skips the closing quote or quotes; e.g. ""abc"" yields one T_DSTR "abc" and moves past
        // all seven characters.
        i = j + (doubled ? 2 : 1);
      } else if (isWordChar(c)) {
        std::size_t j = i;
        while (j < n && isWordChar(text_[j])) ++j;
        // kMaxWordLength caps bare words; longer runs of word characters fail here rather than in
        // the reader.
        if (j - i > kMaxWordLength) return lexFailed("over-long word", i);
        toks_.push_back(Tok{T_WORD, text_.substr(i, j - i), i});
        i = j;
      } else {
        return lexFailed("bad character", i);
      }
    }
    // The end marker's offset is the text length, so errors at the end of the text report it.
    end_.pos = n;
    return true;
  }

  // Sets the code unconditionally, since lexing runs before any other step can record an error.
  bool lexFailed(const char* why, std::size_t pos) {
    code_ = Parser::SYNTAX_ERROR;
    error_ = std::string(why) + " at offset " + std::to_string(pos);
    return false;
  }

  // Lookahead past the last token returns end_, so peeks never index outside toks_.
  const Tok& peek(std::size_t ahead = 0) const {
    std::size_t k = next_ + ahead;
    return k < toks_.size() ? toks_[k] : end_;
  }
  bool isWord(const char* w, std::size_t ahead = 0) const {
    const Tok& t = peek(ahead);
    return t.kind == T_WORD && t.text == w;
  }
  bool at(TokKind k, std::size_t ahead = 0) const { return peek(ahead).kind == k; }
  // Consumes a token only when it matches; on a miss nothing is recorded.
  bool accept(TokKind k) {
    if (!at(k)) return false;
    ++next_;
    return true;
  }
  bool acceptWord(const char* w) {
    if (!isWord(w)) return false;
    ++next_;
    return true;
  }
  // On a mismatch, records "expected WHAT" at the current token and returns false without
  // consuming.
  bool expect(TokKind k, const char* what) { return accept(k) || failed(std::string("expected ") + what); }
  // The end of a list: its closing bracket (not consumed) or the end of the
  // text (an error for the caller's expect).
  bool listEnd(TokKind close) const { return at(close) || at(T_END); }

  // --- values -------------------------------------------------------------

  bool integer(int* out) {
    // A word that is not an in-range integer stays unconsumed, and its offset is reported.
    if (!at(T_WORD) || !readInteger(peek().text, out)) return failed("expected an integer");
    ++next_;
    return true;
  }

  bool real(double* out) {
    if (!at(T_WORD) || !readReal(peek().text, out)) return failed("expected a finite real");
    ++next_;
    return true;
  }

  // "NAME" of a definition or a reference.
  bool name(std::string* out) {
    // Only a singly quoted string counts; a doubled string fails here, and so does one longer than
    // kMaxNameLength.
    if (!at(T_STR) || peek().text.size() > Parser::kMaxNameLength) return failed("expected a quoted name");
    *out = peek().text;
    ++next_;
    return true;
  }

  // A bare word passing isRuleName; a quoted name is refused.
  bool ruleName(std::string* out) {
    if (!at(T_WORD) || !isRuleName(peek().text)) return failed("expected a rule name");
    *out = peek().text;
    ++next_;
    return true;
  }

  bool team(bool* our) {
    if (acceptWord("our")) {
      *our = true;
      return true;
    }
    if (acceptWord("opp")) {
      *our = false;
      return true;
    }
    // Neither team word was consumed, so the error offset points at the offending token.
    return failed("expected our or opp");
  }

  // A uniform number 0..11, or a variable: a bare name or a quoted one (the
  // server prints quoted ones bare).
  bool unum(UNum* out) {
    // The variable forms are tried first: a quoted string or a name word becomes a variable. Name
    // words cannot start with a digit, so "5" reaches the integer branch, and "12" or "-1" fail
    // the 0..11 range.
    const Tok& t = peek();
    if (t.kind == T_STR && t.text.size() <= Parser::kMaxNameLength) {
      *out = UNum(t.text);
    } else if (t.kind == T_WORD && isNameWord(t.text)) {
      *out = UNum(t.text);
    } else {
      int code = 0;
      if (t.kind != T_WORD || !readInteger(t.text, &code) || code < 0 || code > 11) {
        return failed("expected a uniform number 0..11 or a variable");
      }
      *out = UNum(code);
    }
    ++next_;
    return true;
  }

  // Appends to *out, which callers pass empty. "{}" fails as an empty set; a missing "}" ends the
  // loop at the end of the text and fails in the final expect.
  bool unumSet(UNumSet* out) {
    if (!expect(T_LB, "{")) return false;
    while (!listEnd(T_RB)) {
      UNum u;
      if (!unum(&u)) return false;
      out->add(u);
    }
    if (out->empty()) return failed("empty player set");
    return expect(T_RB, "}");
  }

  // {p d c s}, letters in any order and grouping: {ps}, {s p}.
  bool ballMoves(BallMove* out) {
    // Each word is split into its letters, so {ps}, {p s} and {sp} all add pass and shoot; any
    // other letter, as in {px}, fails the whole set.
    if (!expect(T_LB, "{")) return false;
    while (!listEnd(T_RB)) {
      if (!at(T_WORD)) return failed("expected ball moves");
      for (char c : peek().text) {
        switch (c) {
          case 'p': out->add(BallMove::PASS); break;
          case 'd': out->add(BallMove::DRIBBLE); break;
          case 'c': out->add(BallMove::CLEAR); break;
          case 's': out->add(BallMove::SHOOT); break;
          default: return failed("expected ball moves");
        }
      }
      ++next_;
    }
    if (out->empty()) return failed("empty ball-move set");
    return expect(T_RB, "}");
  }

  // all | NAME | (NAME ...)
  bool idList(RuleIDList* out) {
    // The "all" keyword is checked first; isRuleName would refuse it anyway, since it is a
    // keyword.
    if (acceptWord("all")) {
      *out = RuleIDList::makeAll();
      return true;
    }
    std::string id;
    if (accept(T_LP)) {
      while (!listEnd(T_RP)) {
        if (!ruleName(&id)) return false;
        out->add(id);
      }
      // "()" is refused as an empty rule list.
      if (out->size() == 0) return failed("empty rule list");
      return expect(T_RP, ")");
    }
    if (!ruleName(&id)) return false;
    out->add(id);
    return true;
  }

  // --- messages -----------------------------------------------------------

  std::unique_ptr<Msg> message() {
    Guard g(*this);
    // The Guard counts this production's depth until it returns.
    if (!g.ok() || !expect(T_LP, "(")) return nullptr;
    std::unique_ptr<Msg> msg;
    if (acceptWord("meta")) {
      msg = meta();
    } else if (acceptWord("freeform")) {
      // Freeform text must be a singly quoted string; the doubled form is refused.
      if (!at(T_STR)) return fail("expected the freeform text");
      msg = std::make_unique<FreeformMsg>(peek().text);
      ++next_;
    } else if (acceptWord("info")) {
      std::vector<std::unique_ptr<Token>> tokens;
      if (!tokenList(&tokens)) return nullptr;
      msg = std::make_unique<InfoMsg>(std::move(tokens));
    } else if (acceptWord("advice")) {
      std::vector<std::unique_ptr<Token>> tokens;
      if (!tokenList(&tokens)) return nullptr;
      msg = std::make_unique<AdviceMsg>(std::move(tokens));
    } else if (acceptWord("define")) {
      msg = define();
    } else if (acceptWord("rule")) {
      msg = ruleMsg();
    } else if (acceptWord("delete")) {
      RuleIDList ids;
      if (!idList(&ids)) return nullptr;
      msg = std::make_unique<DelMsg>(ids);
    } else if (acceptWord("unsupported_clang")) {
      msg = std::make_unique<UnsuppMsg>();
    } else {
      return fail("unknown message");
    }
    // Every message kind shares this closing bracket; a null part has already recorded its error.
    if (msg == nullptr || !expect(T_RP, ")")) return nullptr;
    return msg;
  }

  std::unique_ptr<Msg> meta() {
    std::vector<double> versions;
    while (!listEnd(T_RP)) {
      double v = 0;
      // acceptWord records nothing on a miss, so this message is recorded only when "ver" is
      // missing. Any other failure keeps the more specific message recorded first.
      if (!expect(T_LP, "(") || !acceptWord("ver") || !real(&v) || !expect(T_RP, ")")) {
        return fail("expected (ver NUMBER)");
      }
      versions.push_back(v);
    }
    // "(meta)" is refused.
    if (versions.empty()) return fail("empty meta message");
    return std::make_unique<MetaMsg>(versions);
  }

  bool tokenList(std::vector<std::unique_ptr<Token>>* out) {
    while (!listEnd(T_RP)) {
      std::unique_ptr<Token> t = token();
      if (t == nullptr) return false;
      out->push_back(std::move(t));
    }
    // "(info)" and "(advice)" are refused with "no tokens".
    return !out->empty() || failed("no tokens");
  }

  // (clear) | (TTL COND DIR ...)
  std::unique_ptr<Token> token() {
    Guard g(*this);
    if (!g.ok() || !expect(T_LP, "(")) return nullptr;
    // "(clear)" must close straight away; anything after clear is an error.
    if (acceptWord("clear")) {
      if (!expect(T_RP, ")")) return nullptr;
      return std::make_unique<TokClear>();
    }
    int ttl = 0;
    // Any int, negative ones included, is taken as the TTL.
    if (!integer(&ttl)) return nullptr;
    std::unique_ptr<Cond> c = cond();
    if (c == nullptr) return nullptr;
    std::vector<std::unique_ptr<Dir>> dirs;
    // The directives run up to the token's closing bracket, which is then required.
    if (!dirList(&dirs) || !expect(T_RP, ")")) return nullptr;
    return std::make_unique<TokRule>(ttl, std::move(c), std::move(dirs));
  }

  std::unique_ptr<Msg> define() {
    std::vector<std::unique_ptr<Def>> defs;
    while (!listEnd(T_RP)) {
      std::unique_ptr<Def> d = def();
      if (d == nullptr) return nullptr;
      defs.push_back(std::move(d));
    }
    if (defs.empty()) return fail("empty define message");
    return std::make_unique<DefineMsg>(std::move(defs));
  }

  std::unique_ptr<Def> def() {
    Guard g(*this);
    if (!g.ok() || !expect(T_LP, "(")) return nullptr;
    std::string id;
    std::unique_ptr<Def> d;
    if (acceptWord("definec")) {
      if (!name(&id)) return nullptr;
      std::unique_ptr<Cond> c = cond();
      // If the condition failed, d stays null, and the check below returns null without a second
      // message.
      if (c != nullptr) d = std::make_unique<DefCond>(id, std::move(c));
    } else if (acceptWord("defined")) {
      if (!name(&id)) return nullptr;
      std::unique_ptr<Dir> x = dir();
      if (x != nullptr) d = std::make_unique<DefDir>(id, std::move(x));
    } else if (acceptWord("definer")) {
      if (!name(&id)) return nullptr;
      std::unique_ptr<Region> r = region();
      if (r != nullptr) d = std::make_unique<DefReg>(id, std::move(r));
    } else if (acceptWord("definea")) {
      if (!name(&id)) return nullptr;
      std::unique_ptr<Action> a = action();
      if (a != nullptr) d = std::make_unique<DefAct>(id, std::move(a));
    } else if (acceptWord("definerule")) {
      // Rule definitions use a bare rule name, unlike the quoted names above.
      if (!ruleName(&id)) return nullptr;
      bool model = false;
      if (acceptWord("model")) {
        model = true;
      } else if (!acceptWord("direc")) {
        return fail("expected model or direc");
      }
      std::unique_ptr<Rule> r = rule();
      if (r != nullptr) d = std::make_unique<DefRule>(id, model, std::move(r));
    } else {
      return fail("unknown definition");
    }
    if (d == nullptr || !expect(T_RP, ")")) return nullptr;
    return d;
  }

  // (on IDS) (off IDS) ...
  std::unique_ptr<Msg> ruleMsg() {
    std::vector<ActivateRules> list;
    while (!listEnd(T_RP)) {
      if (!expect(T_LP, "(")) return nullptr;
      bool on = false;
      if (acceptWord("on")) {
        on = true;
      } else if (!acceptWord("off")) {
        return fail("expected on or off");
      }
      RuleIDList ids;
      if (!idList(&ids) || !expect(T_RP, ")")) return nullptr;
      // Activations keep their order of appearance.
      list.emplace_back(on, ids);
    }
    if (list.empty()) return fail("empty rule message");
    return std::make_unique<RuleMsg>(list);
  }

  // --- rules --------------------------------------------------------------

  // A directive starts with a quoted name or with (do / (dont.
  bool atDirective() const {
    // Two tokens of lookahead tell "(do" or "(dont" apart from a nested rule, which starts "((" or
    // "(\"". Any quoted string counts as a named directive.
    return at(T_STR) || (at(T_LP) && (isWord("do", 1) || isWord("dont", 1)));
  }

  std::unique_ptr<Rule> rule() {
    Guard g(*this);
    if (!g.ok()) return nullptr;
    // A bare word or "(" followed by a word starts a rule-ID list such as "all", "r1" or "(r1
    // r2)". A rule with a condition starts "((" or "(\"", since its condition is bracketed or
    // quoted.
    if (at(T_WORD) || (at(T_LP) && at(T_WORD, 1))) {
      RuleIDList ids;
      if (!idList(&ids)) return nullptr;
      return std::make_unique<IDListRule>(ids);
    }
    if (!expect(T_LP, "(")) return nullptr;
    std::unique_ptr<Cond> c = cond();
    if (c == nullptr) return nullptr;
    std::unique_ptr<Rule> r;
    // The first item after the condition decides the kind: directives make a simple rule, and
    // anything else makes a nested rule.
    if (atDirective()) {
      std::vector<std::unique_ptr<Dir>> dirs;
      if (!dirList(&dirs)) return nullptr;
      r = std::make_unique<SimpleRule>(std::move(c), std::move(dirs));
    } else {
      std::vector<std::unique_ptr<Rule>> rules;
      while (!listEnd(T_RP)) {
        // Once the rule has been read as nested, every later item must be a rule; a directive
        // among them fails.
        if (atDirective()) return fail("directives and rules mixed");
        std::unique_ptr<Rule> inner = rule();
        if (inner == nullptr) return nullptr;
        rules.push_back(std::move(inner));
      }
      // "((true))" reaches here: a condition with nothing after it.
      if (rules.empty()) return fail("a rule without directives or rules");
      r = std::make_unique<NestedRule>(std::move(c), std::move(rules));
    }
    if (!expect(T_RP, ")")) return nullptr;
    return r;
  }

  // --- conditions ---------------------------------------------------------

  std::unique_ptr<Cond> cond() {
    Guard g(*this);
    if (!g.ok()) return nullptr;
    // Named conditions accept both quote forms, since the server prints them doubled.
    if (at(T_STR) || at(T_DSTR)) {
      if (peek().text.size() > Parser::kMaxNameLength) return fail("over-long name");
      auto c = std::make_unique<CondNamed>(peek().text);
      ++next_;
      return c;
    }
    if (!expect(T_LP, "(")) return nullptr;
    std::unique_ptr<Cond> c;
    bool our = false;
    if (acceptWord("true")) {
      c = std::make_unique<CondBool>(true);
    } else if (acceptWord("false")) {
      c = std::make_unique<CondBool>(false);
    } else if (acceptWord("ppos")) {
      UNumSet players;
      int min_match = 0, max_match = 0;
      // Each part records its own error, so this line only stops the production.
      if (!team(&our) || !unumSet(&players) || !integer(&min_match) || !integer(&max_match)) return nullptr;
      std::unique_ptr<Region> r = region();
      if (r != nullptr) c = std::make_unique<CondPlayerPos>(our, players, min_match, max_match, std::move(r));
    } else if (acceptWord("bpos")) {
      std::unique_ptr<Region> r = region();
      if (r != nullptr) c = std::make_unique<CondBallPos>(std::move(r));
    } else if (acceptWord("bowner")) {
      UNumSet players;
      if (!team(&our) || !unumSet(&players)) return nullptr;
      c = std::make_unique<CondBallOwner>(our, players);
    } else if (acceptWord("playm")) {
      PlayMode mode = PM_None;
      if (!at(T_WORD) || !parsePlayMode(peek().text, &mode)) return fail("expected a play mode");
      ++next_;
      c = std::make_unique<CondPlayMode>(mode);
    } else if (isWord("and") || isWord("or")) {
      const bool is_and = isWord("and");
      ++next_;
      std::vector<std::unique_ptr<Cond>> conds;
      while (!listEnd(T_RP)) {
        std::unique_ptr<Cond> sub = cond();
        if (sub == nullptr) return nullptr;
        conds.push_back(std::move(sub));
      }
      // "(and)" and "(or)" are refused.
      if (conds.empty()) return fail("and / or without conditions");
      if (is_and) {
        c = std::make_unique<CondAnd>(std::move(conds));
      } else {
        c = std::make_unique<CondOr>(std::move(conds));
      }
    } else if (acceptWord("not")) {
      std::unique_ptr<Cond> sub = cond();
      if (sub != nullptr) c = std::make_unique<CondNot>(std::move(sub));
    } else if (acceptWord("unum")) {
      UNum var;
      UNumSet set;
      // Only a variable may follow unum. The test rules out integers here, which unum() would
      // otherwise accept as uniform numbers, so "(unum 5 {1})" fails.
      if (at(T_STR) || (at(T_WORD) && isNameWord(peek().text))) {
        if (!unum(&var)) return nullptr;
      } else {
        return fail("expected a variable");
      }
      if (!unumSet(&set)) return nullptr;
      c = std::make_unique<CondUNum>(var, set);
    } else {
      // Anything else after "(" is tried as a comparison; the bracket is already consumed.
      c = comparison();
    }
    if (c == nullptr || !expect(T_RP, ")")) return nullptr;
    return c;
  }

  // VAR OP INTEGER, or INTEGER OP VAR, kept variable-first.
  std::unique_ptr<Cond> comparison() {
    std::string var;
    int value = 0;
    util::CompOp op = util::CompOp::EQ;
    // An integer first, as in "(3000 > time)": the value is read, then the operator, then the
    // quantity word. The operator is mirrored by util::swapSides, so the stored node reads
    // variable-first.
    if (at(T_WORD) && readInteger(peek().text, &value)) {
      ++next_;
      if (!at(T_WORD) || !util::parseCompOp(peek().text, &op)) return fail("expected a comparison");
      ++next_;
      if (!at(T_WORD)) return fail("expected a game quantity");
      var = peek().text;
      ++next_;
      op = util::swapSides(op);
    } else if (at(T_WORD)) {
      var = peek().text;
      ++next_;
      if (!at(T_WORD) || !util::parseCompOp(peek().text, &op)) return fail("expected a comparison");
      ++next_;
      if (!integer(&value)) return nullptr;
    } else {
      return fail("expected a condition");
    }
    if (var == "time") return std::make_unique<CondTime>(value, op);
    if (var == "opp_goals") return std::make_unique<CondOppGoal>(value, op);
    if (var == "our_goals") return std::make_unique<CondOurGoal>(value, op);
    if (var == "goal_diff") return std::make_unique<CondGoalDiff>(value, op);
    // The offset reported is that of the token after the whole comparison, since all its words are
    // already consumed.
    return fail("unknown condition");
  }

  // --- directives and actions ---------------------------------------------

  bool dirList(std::vector<std::unique_ptr<Dir>>* out) {
    while (!listEnd(T_RP)) {
      std::unique_ptr<Dir> d = dir();
      if (d == nullptr) return false;
      out->push_back(std::move(d));
    }
    // "(do our {1})" never reaches this point; dir() refuses a directive without actions itself.
    return !out->empty() || failed("no directives");
  }

  std::unique_ptr<Dir> dir() {
    Guard g(*this);
    if (!g.ok()) return nullptr;
    std::string id;
    // A quoted name is a named directive and needs no brackets.
    if (at(T_STR)) {
      if (!name(&id)) return nullptr;
      return std::make_unique<DirNamed>(id);
    }
    if (!expect(T_LP, "(")) return nullptr;
    bool positive = false;
    if (acceptWord("do")) {
      positive = true;
    } else if (!acceptWord("dont")) {
      return fail("expected a directive");
    }
    bool our = false;
    UNumSet players;
    if (!team(&our) || !unumSet(&players)) return nullptr;
    std::vector<std::unique_ptr<Action>> actions;
    while (!listEnd(T_RP)) {
      std::unique_ptr<Action> a = action();
      if (a == nullptr) return nullptr;
      actions.push_back(std::move(a));
    }
    // "(do our {1})" is refused: a directive needs at least one action.
    if (actions.empty()) return fail("a directive without actions");
    if (!expect(T_RP, ")")) return nullptr;
    return std::make_unique<DirComm>(positive, our, players, std::move(actions));
  }

  // Shared by the actions whose only argument is a region.
  template <class A>
  std::unique_ptr<Action> onRegion() {
    std::unique_ptr<Region> r = region();
    if (r == nullptr) return nullptr;
    return std::make_unique<A>(std::move(r));
  }

  // Shared by the actions whose only argument is a player set.
  template <class A>
  std::unique_ptr<Action> onPlayers() {
    UNumSet players;
    if (!unumSet(&players)) return nullptr;
    return std::make_unique<A>(players);
  }

  std::unique_ptr<Action> action() {
    Guard g(*this);
    if (!g.ok()) return nullptr;
    std::string id;
    if (at(T_STR)) {
      if (!name(&id)) return nullptr;
      return std::make_unique<ActNamed>(id);
    }
    if (!expect(T_LP, "(")) return nullptr;
    std::unique_ptr<Action> a;
    if (acceptWord("pos")) {
      a = onRegion<ActPos>();
    } else if (acceptWord("home")) {
      a = onRegion<ActHome>();
    } else if (acceptWord("bto")) {
      // "{" selects the player-set form; otherwise a region followed by a ball-move set, as in
      // "(bto \"r\" {p})".
      if (at(T_LB)) {
        a = onPlayers<ActBallToPlayer>();
      } else {
        std::unique_ptr<Region> r = region();
        BallMove moves;
        if (r == nullptr || !ballMoves(&moves)) return nullptr;
        a = std::make_unique<ActBallToReg>(std::move(r), moves);
      }
    } else if (acceptWord("mark")) {
      a = onPlayers<ActMark>();
    } else if (acceptWord("markl")) {
      // As with pass, a "{" picks the player-set form and anything else the region form.
      a = at(T_LB) ? onPlayers<ActMarkLinePlayer>() : onRegion<ActMarkLineReg>();
    } else if (acceptWord("oline")) {
      a = onRegion<ActOffsidesLine>();
    } else if (acceptWord("htype")) {
      int type = 0;
      if (!integer(&type)) return nullptr;
      a = std::make_unique<ActHetType>(type);
    } else if (acceptWord("pass")) {
      a = at(T_LB) ? onPlayers<ActPassUNum>() : onRegion<ActPassReg>();
    } else if (acceptWord("dribble")) {
      a = onRegion<ActDribble>();
    } else if (acceptWord("clear")) {
      a = onRegion<ActClear>();
    } else if (acceptWord("shoot")) {
      a = std::make_unique<ActShoot>();
    } else if (acceptWord("hold")) {
      a = std::make_unique<ActHold>();
    } else if (acceptWord("intercept")) {
      a = std::make_unique<ActIntercept>();
    } else if (acceptWord("tackle")) {
      a = onPlayers<ActTackle>();
    } else {
      return fail("unknown action");
    }
    if (a == nullptr || !expect(T_RP, ")")) return nullptr;
    return a;
  }

  // --- regions and points -------------------------------------------------

  std::unique_ptr<Region> region() {
    Guard g(*this);
    if (!g.ok()) return nullptr;
    std::string id;
    // A quoted name is a named region, with no brackets.
    if (at(T_STR)) {
      if (!name(&id)) return nullptr;
      return std::make_unique<RegNamed>(id);
    }
    // Anything other than "(" followed by a word other than pt is read as a point region: "(pt
    // ...)", and also "((pt 1 1) + (pt ball))", whose second token is a bracket.
    if (!at(T_LP) || !at(T_WORD, 1) || isWord("pt", 1)) {
      std::unique_ptr<Point> p = point();
      if (p == nullptr) return nullptr;
      return std::make_unique<RegPoint>(std::move(p));
    }
    // Safe to skip, since the test above saw this "(" followed by a word.
    ++next_;  // (
    std::unique_ptr<Region> r;
    if (acceptWord("null")) {
      r = std::make_unique<RegNull>();
    } else if (acceptWord("quad")) {
      r = quad();
    } else if (acceptWord("arc")) {
      std::unique_ptr<Point> centre = point();
      double radii_angles[4];
      if (centre == nullptr) return nullptr;
      // An arc's centre is followed by exactly four reals, stored in the order read.
      for (double& v : radii_angles) {
        if (!real(&v)) return nullptr;
      }
      r = std::make_unique<RegArc>(std::move(centre), radii_angles[0], radii_angles[1], radii_angles[2],
                                   radii_angles[3]);
    } else if (acceptWord("reg")) {
      std::vector<std::unique_ptr<Region>> regs;
      while (!listEnd(T_RP)) {
        std::unique_ptr<Region> sub = region();
        if (sub == nullptr) return nullptr;
        regs.push_back(std::move(sub));
      }
      // "(reg)" is refused.
      if (regs.empty()) return fail("an empty union");
      r = std::make_unique<RegUnion>(std::move(regs));
    } else if (acceptWord("tri")) {
      std::array<std::unique_ptr<Point>, 3> pts;
      if (!points(&pts)) return nullptr;
      r = std::make_unique<RegTri>(std::move(pts));
    } else if (acceptWord("rec")) {
      std::array<std::unique_ptr<Point>, 2> pts;
      if (!points(&pts)) return nullptr;
      r = std::make_unique<RegRec>(std::move(pts));
    } else {
      return fail("unknown region");
    }
    if (r == nullptr || !expect(T_RP, ")")) return nullptr;
    return r;
  }

  template <std::size_t N>
  bool points(std::array<std::unique_ptr<Point>, N>* out) {
    // Fills the slots in order and stops at the first point that fails.
    for (auto& p : *out) {
      p = point();
      if (p == nullptr) return false;
    }
    return true;
  }

  // (quad P0 P1 P2 P3). The server re-prints a quadrangle with its first
  // three corners only; the fourth is then taken as P0 + P2 - P1, which
  // restores every rectangle (and parallelogram) given corner by corner.
  std::unique_ptr<Region> quad() {
    std::array<std::unique_ptr<Point>, 4> pts;
    for (int i = 0; i < 3; ++i) {
      pts[i] = point();
      if (pts[i] == nullptr) return nullptr;
    }
    // A closing bracket after three corners means the short form; otherwise a fourth point is
    // read.
    if (!at(T_RP)) {
      pts[3] = point();
      if (pts[3] == nullptr) return nullptr;
    } else {
      // E.g. P0 (0,0), P1 (10,0), P2 (10,5) gives (0 + 10 - 10, 0 + 5 - 0) = (0,5), the missing
      // corner of the rectangle.
      pts[3] = fourthCorner(*pts[0], *pts[1], *pts[2]);
    }
    return std::make_unique<RegQuad>(std::move(pts));
  }

  static std::unique_ptr<Point> fourthCorner(const Point& p0, const Point& p1, const Point& p2) {
    const PointSimple* s0 = util::extract<PointSimple>(&p0);
    const PointSimple* s1 = util::extract<PointSimple>(&p1);
    const PointSimple* s2 = util::extract<PointSimple>(&p2);
    // Only when all three corners are plain (pt X Y) points is the corner computed numerically.
    if (s0 != nullptr && s1 != nullptr && s2 != nullptr) {
      double x = s0->getX() + s2->getX() - s1->getX();
      double y = s0->getY() + s2->getY() - s1->getY();
      // If the sum overflows to infinity, the symbolic form below is used instead.
      if (std::isfinite(x) && std::isfinite(y)) return std::make_unique<PointSimple>(x, y);
    }
    // Otherwise the corner is built as (P0 + P2) - P1 from clones, so the array keeps owning the
    // three originals.
    auto sum = std::make_unique<PointArith>(p0.clone(), p2.clone(), util::ArithOp::plus);
    return std::make_unique<PointArith>(std::move(sum), p1.clone(), util::ArithOp::minus);
  }

  // (pt X Y) | (pt X Y POINT) | (pt ball) | (pt TEAM UNUM) | (SUM)
  std::unique_ptr<Point> point() {
    Guard g(*this);
    if (!g.ok() || !expect(T_LP, "(")) return nullptr;
    std::unique_ptr<Point> p;
    if (acceptWord("pt")) {
      bool our = false;
      if (acceptWord("ball")) {
        p = std::make_unique<PointBall>();
      } else if (isWord("our") || isWord("opp")) {
        UNum u;
        if (!team(&our) || !unum(&u)) return nullptr;
        p = std::make_unique<PointPlayer>(our, u);
      } else {
        double x = 0, y = 0;
        if (!real(&x) || !real(&y)) return nullptr;
        // "(pt X Y)" closes at once; any other next token must be the origin point of a relative
        // point, as in "(pt 1 2 (pt ball))".
        if (at(T_RP)) {
          p = std::make_unique<PointSimple>(x, y);
        } else {
          std::unique_ptr<Point> origin = point();
          if (origin == nullptr) return nullptr;
          p = std::make_unique<PointRel>(x, y, std::move(origin));
        }
      }
    } else if (at(T_LP)) {
      // A second "(" opens a bracketed sum, whose operator count starts at zero.
      int ops = 0;
      p = sum(&ops);
    } else {
      return fail("expected a point");
    }
    if (p == nullptr || !expect(T_RP, ")")) return nullptr;
    return p;
  }

  // PRODUCT (+|- PRODUCT)*, left-associative. ops counts the operators of
  // the whole bracket: they nest the tree as deeply as brackets would.
  std::unique_ptr<Point> sum(int* ops) {
    std::unique_ptr<Point> left = product(ops);
    // Left-associative: "(A - B + C)" builds ((A - B) + C). The operators are bare words, since +
    // - * / are word characters.
    while (left != nullptr && (isWord("+") || isWord("-"))) {
      util::ArithOp op = isWord("+") ? util::ArithOp::plus : util::ArithOp::minus;
      ++next_;
      if (!countOperator(ops)) return nullptr;
      std::unique_ptr<Point> right = product(ops);
      if (right == nullptr) return nullptr;
      left = std::make_unique<PointArith>(std::move(left), std::move(right), op);
    }
    return left;
  }

  std::unique_ptr<Point> product(int* ops) {
    std::unique_ptr<Point> left = point();
    // * and / bind tighter, because sum() reads whole products as its operands: "(A + B * C)"
    // becomes A + (B * C).
    while (left != nullptr && (isWord("*") || isWord("/"))) {
      util::ArithOp op = isWord("*") ? util::ArithOp::mult : util::ArithOp::div;
      ++next_;
      if (!countOperator(ops)) return nullptr;
      std::unique_ptr<Point> right = point();
      if (right == nullptr) return nullptr;
      left = std::make_unique<PointArith>(std::move(left), std::move(right), op);
    }
    return left;
  }

  bool countOperator(int* ops) {
    // Each operator adds one tree level, as a nested bracket would. A chain of n operators at
    // depth d is refused once d + n exceeds kMaxDepth, the prefix increment counting the current
    // operator.
    if (depth_ + ++*ops <= Parser::kMaxDepth) return true;
    tooDeep();
    return false;
  }

  // A reference to the caller's text; see the constructor.
  const std::string& text_;
  std::vector<Tok> toks_;
  Tok end_{T_END, std::string(), 0};
  // The index of the next unconsumed token in toks_.
  std::size_t next_ = 0;
  // The number of Guards currently alive.
  int depth_ = 0;
  // Stays OK until the first error; fail and tooDeep write only while it is OK.
  int code_ = Parser::OK;
  std::string error_;
};

}  // namespace

int Parser::parse(const std::string& text) {
  // Both are cleared first, so a failed parse never leaves an earlier message or error behind.
  builder_.clear();
  error_.clear();
  // The length is checked before any tokenising.
  if (text.size() > kMaxLength) {
    error_ = "message longer than " + std::to_string(kMaxLength) + " characters";
    return TOO_LONG;
  }
  try {
    Reader reader(text);
    std::unique_ptr<Msg> msg = reader.run();
    if (msg == nullptr) {
      error_ = reader.error();
      // Returns the code the reader recorded, falling back to SYNTAX_ERROR when none was recorded.
      return reader.code() != OK ? reader.code() : SYNTAX_ERROR;
    }
    // Ownership of the finished tree passes to the builder.
    builder_.buildMsg(std::move(msg));
    return OK;
  } catch (...) {
    // Only an allocation can fail here; the message is dropped like bad text.
    builder_.clear();
    error_ = "out of memory";
    return SYNTAX_ERROR;
  }
}

int Parser::parse(const char* text) {
  if (text == nullptr) {
    builder_.clear();
    error_ = "no text";
    return SYNTAX_ERROR;
  }
  // Look no further than one character past the limit.
  const void* end = std::memchr(text, '\0', kMaxLength + 1);
  // No terminator within kMaxLength + 1 bytes means the text is longer than the limit.
  if (end == nullptr) {
    builder_.clear();
    error_ = "message longer than " + std::to_string(kMaxLength) + " characters";
    return TOO_LONG;
  }
  // A text of exactly kMaxLength characters has its terminator at index kMaxLength, inside the
  // searched range, so it passes the string overload's length check.
  return parse(std::string(text, static_cast<const char*>(end) - text));
}

}  // namespace clang
}  // namespace rcss
