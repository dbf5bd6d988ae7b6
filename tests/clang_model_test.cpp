// The coach-language tree as the coach-advice code reads it: kinds told apart
// by the type extractors, accessors, condition evaluation through a context,
// variable bindings through an extractor, and the player-set operations.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "clang/clang.h"

namespace {

using namespace rcss::clang;
using rcss::util::ArithOp;
using rcss::util::CompOp;
using rcss::util::extract;

// Parses text into a message tree through the builder. A parse that does not return OK fails the
// test without stopping it, and the message records the text and the parser's error; the builder's
// detached message is returned either way.
std::unique_ptr<Msg> parsed(const std::string& text) {
  MsgBuilder builder;
  Parser parser(builder);
  EXPECT_EQ(parser.parse(text), Parser::OK) << text << ": " << parser.getError();
  return builder.detatchMsg();
}

// A type extractor passed to accept keeps a pointer to the message only when the kinds match, and
// nullptr otherwise. The extract<T> calls below are used the same way, and give nullptr on a
// mismatch.
TEST(ClangModel, TypeExtractorsTellMessageKinds) {
  std::unique_ptr<Msg> meta = parsed("(meta (ver 7) (ver 8))");
  Msg::TypeExtractor<MetaMsg> is_meta;
  meta->accept(is_meta);
  ASSERT_NE(is_meta.get(), nullptr);
  // The versions come back in the order they were written, as doubles.
  EXPECT_EQ(is_meta.get()->getVersions(), (std::vector<double>{7, 8}));
  Msg::TypeExtractor<InfoMsg> is_info;
  meta->accept(is_info);
  EXPECT_EQ(is_info.get(), nullptr);

  EXPECT_EQ(extract<FreeformMsg>(parsed("(freeform \"go\")").get())->getStr(), "go");
  EXPECT_NE(extract<UnsuppMsg>(parsed("(unsupported_clang)").get()), nullptr);
  // "all" in a delete list sets the all flag and names nothing. An explicit list keeps its names
  // in order.
  EXPECT_TRUE(extract<DelMsg>(parsed("(delete all)").get())->getList().all());
  EXPECT_EQ(extract<DelMsg>(parsed("(delete (A B))").get())->getList().getNames(),
            (std::vector<std::string>{"A", "B"}));

  std::unique_ptr<Msg> rule = parsed("(rule (on A) (off all))");
  // Called through a const pointer, extract gives a const result.
  const RuleMsg* r = extract<RuleMsg>(static_cast<const Msg*>(rule.get()));
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->getList().size(), 2u);
  // Each entry of a rule message keeps its own on/off flag and its own id list.
  EXPECT_TRUE(r->getList()[0].on());
  EXPECT_EQ(r->getList()[0].getList().getNames(), std::vector<std::string>{"A"});
  EXPECT_FALSE(r->getList()[1].on());
  EXPECT_TRUE(r->getList()[1].getList().all());
}

TEST(ClangModel, AdviceTokensAndDirectives) {
  // There are three tokens: a rule with time-to-live 50, a bare clear, and a rule whose negative
  // time-to-live of -3 is read as it stands.
  std::unique_ptr<Msg> msg = parsed(
      "(advice (50 (bowner our {0}) (do our {7 X} (hold)) \"Named\") (clear) (-3 (true) (dont opp {1} (shoot))))");
  AdviceMsg* advice = extract<AdviceMsg>(msg.get());
  ASSERT_NE(advice, nullptr);
  std::vector<Token*> tokens = advice->getTokens();
  ASSERT_EQ(tokens.size(), 3u);
  EXPECT_NE(extract<TokClear>(tokens[1]), nullptr);
  TokRule* first = extract<TokRule>(tokens[0]);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->getTTL(), 50);
  // set replaces the time-to-live, so 50 becomes 49.
  first->set(49);
  EXPECT_EQ(first->getTTL(), 49);
  EXPECT_EQ(extract<TokRule>(tokens[2])->getTTL(), -3);

  const CondBallOwner* owner = extract<CondBallOwner>(first->getCond());
  ASSERT_NE(owner, nullptr);
  EXPECT_TRUE(owner->isOurSide());
  // {0} parses to a set that holds UNum 0.
  EXPECT_EQ(owner->getPlayerSet(), (UNumSet{UNum(0)}));

  std::vector<Dir*> dirs = first->getDirs();
  ASSERT_EQ(dirs.size(), 2u);
  DirComm* comm = extract<DirComm>(dirs[0]);
  ASSERT_NE(comm, nullptr);
  EXPECT_TRUE(comm->isPositive());
  EXPECT_TRUE(comm->isOurSide());
  // Set entries keep their written order: the number 7 first, then the variable X. X reads as
  // bindable and reports UNum::kVariable as its number.
  EXPECT_EQ(comm->getPlayerSet(), (UNumSet{UNum(7), UNum(std::string("X"))}));
  EXPECT_TRUE(comm->getPlayerSet().getEntries()[1].isBindable());
  EXPECT_EQ(comm->getPlayerSet().getEntries()[1].getUNum(), UNum::kVariable);
  EXPECT_EQ(extract<DirNamed>(dirs[1])->getName(), "Named");
  DirComm* dont = extract<DirComm>(extract<TokRule>(tokens[2])->getDirs()[0]);
  // "dont" gives a negative directive, and "opp" gives the other side.
  EXPECT_FALSE(dont->isPositive());
  EXPECT_FALSE(dont->isOurSide());
}

// Each of the 18 actions reads into its own kind, with its parts.
TEST(ClangModel, EveryActionKind) {
  // One directive carries every action form. Three forms appear twice with different arguments:
  // bto with a region or a player set, markl with a player set or a region, and pass with a region
  // or a player set. Each variant reads into a separate kind.
  std::unique_ptr<Msg> msg = parsed(
      "(advice (1 (true) (do our {0} (pos (null)) (home (null)) (bto (null) {c s}) (bto {2}) (mark {3}) "
      "(markl {4}) (markl (null)) (oline (null)) (htype 5) \"A\" (pass (null)) (pass {6}) (dribble (null)) "
      "(clear (null)) (shoot) (hold) (intercept) (tackle {7}))))");
  std::vector<Action*> acts =
      extract<DirComm>(extract<TokRule>(extract<AdviceMsg>(msg.get())->getTokens()[0])->getDirs()[0])->getActions();
  ASSERT_EQ(acts.size(), 18u);
  EXPECT_NE(extract<ActPos>(acts[0])->getRegion(), nullptr);
  EXPECT_NE(extract<ActHome>(acts[1]), nullptr);
  // The move list {c s} holds clear and shoot only. Listing two moves does not make ALL a member.
  const BallMove& moves = extract<ActBallToReg>(acts[2])->getBallMove();
  EXPECT_TRUE(moves.isMember(BallMove::CLEAR));
  EXPECT_TRUE(moves.isMember(BallMove::SHOOT));
  EXPECT_FALSE(moves.isMember(BallMove::PASS));
  EXPECT_FALSE(moves.isMember(BallMove::ALL));
  EXPECT_EQ(extract<ActBallToPlayer>(acts[3])->getPlayers(), (UNumSet{UNum(2)}));
  EXPECT_EQ(extract<ActMark>(acts[4])->getPlayers(), (UNumSet{UNum(3)}));
  EXPECT_EQ(extract<ActMarkLinePlayer>(acts[5])->getPlayers(), (UNumSet{UNum(4)}));
  // markl with a region gives the region form, here holding the null region.
  EXPECT_NE(extract<RegNull>(extract<ActMarkLineReg>(acts[6])->getRegion()), nullptr);
  EXPECT_NE(extract<ActOffsidesLine>(acts[7]), nullptr);
  EXPECT_EQ(extract<ActHetType>(acts[8])->getType(), 5);
  EXPECT_EQ(extract<ActNamed>(acts[9])->getName(), "A");
  EXPECT_NE(extract<ActPassReg>(acts[10]), nullptr);
  EXPECT_EQ(extract<ActPassUNum>(acts[11])->getPlayers(), (UNumSet{UNum(6)}));
  EXPECT_NE(extract<ActDribble>(acts[12]), nullptr);
  EXPECT_NE(extract<ActClear>(acts[13]), nullptr);
  EXPECT_NE(extract<ActShoot>(acts[14]), nullptr);
  EXPECT_NE(extract<ActHold>(acts[15]), nullptr);
  EXPECT_NE(extract<ActIntercept>(acts[16]), nullptr);
  EXPECT_EQ(extract<ActTackle>(acts[17])->getPlayers(), (UNumSet{UNum(7)}));
  // A kind is its own: a mark is no tackle.
  EXPECT_EQ(extract<ActTackle>(acts[4]), nullptr);
}

TEST(ClangModel, DefinitionsRulesAndTheirStatus) {
  // There are five definitions, one per define form: condition, directive, region, action and
  // rule.
  std::unique_ptr<Msg> msg = parsed(
      "(define (definec \"C\" (true)) (defined \"D\" \"E\") (definer \"R\" (null)) (definea \"A\" (hold)) "
      "(definerule Nest model ((true) ((false) (do our {1} (hold))) Other)))");
  std::vector<Def*> defs = extract<DefineMsg>(msg.get())->getTokens();
  ASSERT_EQ(defs.size(), 5u);
  EXPECT_EQ(defs[0]->getName(), "C");
  EXPECT_NE(extract<CondBool>(extract<DefCond>(defs[0])->getCond()), nullptr);
  // A quoted name in directive position reads as a named directive holding just that name.
  EXPECT_EQ(extract<DirNamed>(extract<DefDir>(defs[1])->getDir())->getName(), "E");
  EXPECT_NE(extract<RegNull>(extract<DefReg>(defs[2])->getRegion()), nullptr);
  EXPECT_NE(extract<ActHold>(extract<DefAct>(defs[3])->getAction()), nullptr);

  // The rule definition carries the model flag. Its rule is nested, and its body holds a simple
  // rule and an id-list rule.
  DefRule* def = extract<DefRule>(defs[4]);
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(def->getName(), "Nest");
  EXPECT_TRUE(def->isModel());
  Rule* rule = def->getRule();
  // Every rule starts off; the flag is the rule's to keep.
  EXPECT_FALSE(rule->getStatus());
  // status is a public field, and getStatus and setStatus read and write that same flag.
  rule->status = true;
  EXPECT_TRUE(rule->getStatus());
  rule->setStatus(false);
  EXPECT_FALSE(rule->status);

  NestedRule* nested = extract<NestedRule>(rule);
  ASSERT_NE(nested, nullptr);
  // A nested rule is also a condition rule, so both extractions give the same object. The
  // simple-rule extraction fails on it.
  EXPECT_EQ(extract<CondRule>(rule), nested);  // the condition-rule view of it
  EXPECT_EQ(extract<SimpleRule>(rule), nullptr);
  std::vector<Rule*> inner = nested->getRules();
  ASSERT_EQ(inner.size(), 2u);
  SimpleRule* simple = extract<SimpleRule>(inner[0]);
  ASSERT_NE(simple, nullptr);
  EXPECT_NE(extract<CondRule>(inner[0]), nullptr);
  EXPECT_EQ(simple->getDirs().size(), 1u);
  EXPECT_FALSE(extract<CondBool>(simple->getCond())->getValue());
  EXPECT_FALSE(inner[0]->getStatus());
  IDListRule* ids = extract<IDListRule>(inner[1]);
  ASSERT_NE(ids, nullptr);
  // An id-list rule is not a condition rule, so that view gives nullptr.
  EXPECT_EQ(extract<CondRule>(inner[1]), nullptr);
  EXPECT_EQ(ids->getIDList().getNames(), std::vector<std::string>{"Other"});
}

TEST(ClangModel, RegionsAndPoints) {
  // The region is a union of seven parts: arc, triangle, rectangle, relative point, arithmetic
  // point, named region, and a quadrangle written with three corners.
  std::unique_ptr<Msg> msg = parsed(
      "(define (definer \"A\" (reg (arc (pt 1 2) 3 4 -90 180) (tri (pt 0 0) (pt 1 0) (pt 0 1)) "
      "(rec (pt ball) (pt opp X)) (pt 5 6 (pt our 3)) ((pt 1 1) * (pt 2 2)) \"B\" "
      "(quad (pt 0 0) (pt ball) (pt 2 2)))))");
  std::vector<Region*> regs = extract<RegUnion>(extract<DefReg>(extract<DefineMsg>(msg.get())->getTokens()[0])->getRegion())
                                  ->getRegions();
  ASSERT_EQ(regs.size(), 7u);

  RegArc* arc = extract<RegArc>(regs[0]);
  ASSERT_NE(arc, nullptr);
  EXPECT_EQ(extract<PointSimple>(arc->getCenterPoint())->getY(), 2);
  // Each arc field is kept as written: radii 3 and 4, start angle -90, span 180.
  EXPECT_EQ(arc->getStartRad(), 3);
  EXPECT_EQ(arc->getEndRad(), 4);
  EXPECT_EQ(arc->getStartAng(), -90);
  EXPECT_EQ(arc->getSpanAng(), 180);

  RegTri* tri = extract<RegTri>(regs[1]);
  EXPECT_EQ(extract<PointSimple>(tri->getPt(1))->getX(), 1);
  // A triangle's corners are indices 0..2, and index 3 gives nullptr.
  EXPECT_EQ(tri->getPt(3), nullptr);

  RegRec* rec = extract<RegRec>(regs[2]);
  EXPECT_NE(extract<PointBall>(rec->getPt(0)), nullptr);
  PointPlayer* player = extract<PointPlayer>(rec->getPt(1));
  EXPECT_FALSE(player->isOurSide());
  EXPECT_EQ(player->getUNum(), UNum(std::string("X")));

  // (pt 5 6 (pt our 3)) is an offset of (5, 6) from our player 3.
  PointRel* rel = extract<PointRel>(extract<RegPoint>(regs[3])->getPoint());
  ASSERT_NE(rel, nullptr);
  EXPECT_EQ(rel->getOffset().getX(), 5);
  EXPECT_EQ(rel->getOffset().getY(), 6);
  EXPECT_EQ(extract<PointPlayer>(rel->getOrigin())->getUNum(), UNum(3));

  PointArith* arith = extract<PointArith>(extract<RegPoint>(regs[4])->getPoint());
  // A product of two points reads as an arithmetic point that keeps the operator and both
  // operands.
  EXPECT_EQ(arith->getOp(), ArithOp::mult);
  EXPECT_EQ(extract<PointSimple>(arith->getRight())->getX(), 2);

  EXPECT_EQ(extract<RegNamed>(regs[5])->getName(), "B");

  // A quadrangle that lost its fourth corner to the server's re-print gets
  // P0 + P2 - P1 back, as a sum when a corner moves with the game.
  RegQuad* quad = extract<RegQuad>(regs[6]);
  ASSERT_NE(quad, nullptr);
  // The corners are (0,0), the ball and (2,2), so the rebuilt fourth corner is P0 + P2 - P1.
  // Because the ball moves, it stays an expression rather than a fixed point. Index 4 is past the
  // end.
  EXPECT_EQ(toString(*quad->getPt(3)), "(((pt 0 0) + (pt 2 2)) - (pt ball))");
  EXPECT_EQ(quad->getPt(4), nullptr);
}

// Answers every lookup from a table and counts the lookups.
class Table_Context : public Cond::Context {
 public:
  // A named condition holds exactly when its name is a key of this map; the stored value is never
  // read.
  std::map<std::string, bool> named;
  // The counter is mutable because the lookups are const. Each override bumps it once through the
  // comma expression, then returns its fixed answer.
  mutable int lookups = 0;
  bool lookup(const CondPlayerPos&) const override { return ++lookups, true; }
  bool lookup(const CondBallPos&) const override { return ++lookups, false; }
  bool lookup(const CondBallOwner&) const override { return ++lookups, true; }
  bool lookup(const CondPlayMode& c) const override { return ++lookups, c.getPlayMode() == PlayOn; }
  bool lookup(const CondNamed& c) const override { return ++lookups, named.count(c.getName()) > 0; }
  // Time conditions are judged as if the time were 100.
  bool lookup(const CondTime& c) const override { return ++lookups, rcss::util::compare(100, c.getComp(), c.getValue()); }
  bool lookup(const CondOppGoal&) const override { return ++lookups, false; }
  bool lookup(const CondOurGoal&) const override { return ++lookups, false; }
  bool lookup(const CondGoalDiff&) const override { return ++lookups, false; }
  // A player-number condition holds exactly when its number is a variable.
  bool lookup(const CondUNum& c) const override { return ++lookups, c.getUNum().isBindable(); }
};

// Wraps a condition text in a define so the parser accepts it on its own. condition_of takes the
// condition back out of the first definition.
std::unique_ptr<Msg> condition_msg(const std::string& cond) {
  return parsed("(define (definec \"T\" " + cond + "))");
}

const Cond* condition_of(const std::unique_ptr<Msg>& msg) {
  return extract<DefCond>(extract<DefineMsg>(msg.get())->getTokens()[0])->getCond();
}

TEST(ClangModel, CombinatorsEvaluateThemselvesAndLeavesAskTheContext) {
  Table_Context context;
  context.named["Yes"] = true;
  struct Case {
    const char* cond;
    bool holds;
    int lookups;
  };
  // Each case gives a condition, whether it holds against Table_Context, and how many leaves asked
  // the context. Constants and not are judged without any lookup, and an and stops at its first
  // false leaf, an or at its first true one. For example, "(5000 < time)" compares 100 > 5000,
  // which is false. "(200 > time)" compares 100 < 200, which is true. In the and case, "Yes",
  // play_on and the variable X give three true lookups.
  const Case cases[] = {
      {"(true)", true, 0},
      {"(not (false))", true, 0},
      {"(and (true) (bpos (null)) (ppos our {1} 1 1 (null)))", false, 1},  // stops at the first false
      {"(or (false) (ppos our {1} 1 1 (null)) (bpos (null)))", true, 1},   // stops at the first true
      {"(and \"Yes\" (playm play_on) (unum X {1}))", true, 3},
      {"(or \"No\" (playm bko) (5000 < time))", false, 3},
      {"(not (time < 200))", false, 1},
      {"(200 > time)", true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cond);
    std::unique_ptr<Msg> msg = condition_msg(c.cond);
    // The context is shared by all the cases, so its counter is reset for each one.
    context.lookups = 0;
    EXPECT_EQ(condition_of(msg)->eval(context), c.holds);
    EXPECT_EQ(context.lookups, c.lookups);
  }
}

// Binds every variable of a player-position set to the set's numbers and
// the variables of a ball-owner set to {6}.
class Set_Extractor : public Cond::VarListExtractor {
 public:
  // The variables of a player-position set are bound to the set's non-variable members, so {X 2 3}
  // binds X to {2 3}.
  VarList extract(const CondPlayerPos& c) const override { return bind(c.getPlayerSet(), numbers(c.getPlayerSet())); }
  VarList extract(const CondBallOwner& c) const override { return bind(c.getPlayerSet(), UNumSet{UNum(6)}); }
  VarList extract(const CondNamed&) const override { return VarList(); }
  // The last binding case below expects nothing from a condition containing (unum X {1}), so no
  // entry named Never appears there.
  VarList extract(const CondUNum&) const override { return bind(UNumSet{UNum(std::string("Never"))}, UNumSet{}); }

 private:
  static UNumSet numbers(const UNumSet& set) {
    UNumSet out;
    for (const UNum& u : set) {
      if (!u.isBindable()) out.add(u);
    }
    return out;
  }
  // Gives one binding per variable in set order, each with the same values.
  static VarList bind(const UNumSet& set, const UNumSet& values) {
    VarList out;
    for (const UNum& u : set) {
      if (u.isBindable()) out.push_back(BindableValues(u, values));
    }
    return out;
  }
};

// Renders each binding as "name{values} ", in list order.
std::string bindings(const VarList& list) {
  std::string out;
  for (const BindableValues& b : list) out += b.getUNum().getVar() + toString(b.getUNumSet()) + " ";
  return out;
}

TEST(ClangModel, ConditionsCollectTheirBindingsInOrder) {
  Set_Extractor extractor;
  struct Case {
    const char* cond;
    const char* bound;
  };
  // An and merges bindings by variable: X from {X 2 3} and from {X 3 4} becomes X{2 3 4}. Bindings
  // are collected through or and not as well, in leaf order, so Y from the ball owner comes before
  // X.
  const Case cases[] = {
      {"(ppos opp {X 2 3} 1 11 (null))", "X{2 3} "},
      {"(ppos opp {4 X Y} 1 11 (null))", "X{4} Y{4} "},
      {"(and (ppos opp {X 2 3} 1 11 (null)) (ppos opp {X 3 4} 1 11 (null)))", "X{2 3 4} "},
      {"(or (bowner opp {Y}) (not (ppos opp {X 1} 1 11 (null))))", "Y{6} X{1} "},
      {"(and (unum X {1}) (bpos (null)) (time > 3) (playm bko) \"N\" (true))", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cond);
    std::unique_ptr<Msg> msg = condition_msg(c.cond);
    EXPECT_EQ(bindings(condition_of(msg)->getVarList(extractor)), c.bound);
  }
}

// A tree built by hand with a missing sub-condition (the parser builds
// none) neither throws nor crashes: the gap fails an and, is passed over by
// an or, binds nothing and prints as nothing.
TEST(ClangModel, MissingSubConditionIsPassedOver) {
  // A null slot sits between two present conditions of a hand-built and.
  std::vector<std::unique_ptr<Cond>> conds;
  conds.push_back(std::make_unique<CondBool>(true));
  conds.push_back(nullptr);
  conds.push_back(std::make_unique<CondBallOwner>(false, UNumSet{UNum(std::string("X"))}));
  CondAnd with_gap(std::move(conds));
  Table_Context context;
  Set_Extractor extractor;
  // Both present leaves hold against Table_Context, so the false result comes from the gap alone.
  EXPECT_FALSE(with_gap.eval(context));
  EXPECT_EQ(bindings(with_gap.getVarList(extractor)), "X{6} ");
  // The gap prints as empty, which leaves two spaces between its neighbours.
  EXPECT_EQ(toString(with_gap), "(and (true)  (bowner opp {X}))");

  std::vector<std::unique_ptr<Cond>> alternatives;
  alternatives.push_back(nullptr);
  alternatives.push_back(std::make_unique<CondBool>(true));
  EXPECT_TRUE(CondOr(std::move(alternatives)).eval(context));
  // A not over nothing evaluates to false and binds nothing.
  CondNot empty_not(nullptr);
  EXPECT_FALSE(empty_not.eval(context));
  EXPECT_TRUE(empty_not.getVarList(extractor).empty());
}

TEST(ClangModel, PlayerSetsAndBindingMerges) {
  const UNum var(std::string("X"));
  struct Case {
    UNumSet set;
    UNum u;
    bool contained;
  };
  // contains, case by case: 0 on either side matches the numbers 1..11 and 13, but 12 matches
  // nothing. A variable is never contained, not even in a set that holds it, and an empty set
  // contains nothing.
  const Case cases[] = {
      {{UNum(3), UNum(5)}, UNum(5), true},
      {{UNum(3), UNum(5)}, UNum(4), false},
      {{UNum(0)}, UNum(11), true},    // 0 in the set is every player
      {{UNum(4)}, UNum(0), true},     // and 0 asked for matches any number
      {{UNum(0)}, UNum(13), true},    // even one seen without a number
      {{UNum(0)}, UNum(12), false},   // 12 matches nothing
      {{var}, UNum(12), false},
      {{var, UNum(2)}, var, false},   // variables never match
      {{}, UNum(0), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(toString(c.set) + " " + toString(c.u));
    EXPECT_EQ(c.set.contains(c.u), c.contained);
  }

  // Union drops repeated numbers and the 0, so {1 2} with {2 0 3} gives {1 2 3}. A repeated
  // variable is kept twice.
  EXPECT_EQ(toString(UNumSet{UNum(1), UNum(2)} + UNumSet{UNum(2), UNum(0), UNum(3)}), "{1 2 3}");
  EXPECT_EQ(toString(UNumSet{UNum(1)} + UNumSet{var, var}), "{1 X X}");

  VarList a;
  a.push_back(BindableValues(var, UNumSet{UNum(1)}));
  VarList b;
  b.push_back(BindableValues(UNum(std::string("Y")), UNumSet{UNum(2)}));
  b.push_back(BindableValues(var, UNumSet{UNum(5)}));
  // && merges by variable, in a's order and then b's new variables: X{1} and X{5} join to X{1 5},
  // and Y follows.
  EXPECT_EQ(bindings(a && b), "X{1 5} Y{2} ");
  EXPECT_EQ(bindings(a), "X{1} ");  // the inputs stay as they were
  // containsVar finds an entry by variable name, and gives nullptr when there is none.
  EXPECT_EQ(b.containsVar("Y")->getUNumSet(), UNumSet{UNum(2)});
  EXPECT_EQ(b.containsVar("Z"), nullptr);
}

TEST(ClangModel, ComparisonsReadEitherWayRound) {
  struct Case {
    const char* cond;
    CompOp op;
    int value;
  };
  // A comparison with time on the right is stored flipped so that time reads first. "5 < time"
  // becomes time > 5, and "5 >= time" becomes time <= 5. EQ and NE stay as they are, and a
  // negative value is kept.
  const Case cases[] = {
      {"(time < 5)", CompOp::LT, 5},  {"(5 < time)", CompOp::GT, 5},   {"(5 <= time)", CompOp::GE, 5},
      {"(5 >= time)", CompOp::LE, 5}, {"(-5 == time)", CompOp::EQ, -5}, {"(5 != time)", CompOp::NE, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cond);
    std::unique_ptr<Msg> msg = condition_msg(c.cond);
    const CondTime* t = extract<CondTime>(condition_of(msg));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getComp(), c.op);
    EXPECT_EQ(t->getValue(), c.value);
  }
  // Our goals, their goals and the goal difference each parse to their own kind, whichever side
  // the value is on.
  EXPECT_NE(extract<CondOppGoal>(condition_of(condition_msg("(opp_goals > 1)"))), nullptr);
  EXPECT_NE(extract<CondOurGoal>(condition_of(condition_msg("(1 < our_goals)"))), nullptr);
  EXPECT_NE(extract<CondGoalDiff>(condition_of(condition_msg("(goal_diff > 1)"))), nullptr);
  // The comparison view of all four.
  EXPECT_EQ(extract<CondComp>(condition_of(condition_msg("(goal_diff > 1)")))->getVarName(), std::string("goal_diff"));
}

}  // namespace
