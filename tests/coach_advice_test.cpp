// The coach-advice handler on hand-built worlds: the field meaning of the
// coach's regions and points, the conditions and the players their variables
// stand for, the message store, the action set and the advice carried out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <memory>
#include <string>

#include "clang/clang.h"
#include "coach/clang_handler.h"
#include "coach/clangutils.h"
#include "frame/core.h"
#include "frame/parser.h"
#include "skills/shoot.h"
#include "support/core_fixture.h"
#include "support/world_setup.h"
#include "world/world.h"

namespace {

using namespace rcss::clang;
using rcss::geom::Vector2D;

class Coach_Test : public script::Player_Fixture {
 protected:
  void SetUp() override {
    // The directory changes before the base SetUp runs. ASSERT_EQ ends SetUp at once if chdir
    // fails.
    ASSERT_EQ(chdir(AGENT_SOURCE_DIR), 0);  // the formation files
    Player_Fixture::SetUp();
    script::set_in_play(c);
    c->local_cycle = 100;
    // Time conditions compare against this server cycle, not local_cycle. In
    // ConditionsAgainstTheWorld, "(time < 501)" holds and "(time > 500)" does not, both checked
    // against 500.
    c->server_cycle = 500;
    // h points into the core object and is not owned by the fixture.
    h = &c->clang_handler;
    put(map->teammates, kMe, TPoint(0, 0));
    map->ball.pos = TPoint(-40, 30);
    // With chance 1 the ball counts as seen at (-40, 30), so "(bpos (rec (pt -50 20) (pt -30
    // 40)))" holds in ConditionsAgainstTheWorld.
    map->ball.pos_chance = 1.0f;
    put(map->teammates, 10, TPoint(-40.5f, 30));  // nearer to the ball than I am
  }

  // Places a player and marks both its position and velocity as fresh at the current local cycle.
  // Tests pass chance 0 or small values to describe a player known only by its last place.
  void put(TPlayer* group, int unum, TPoint pos, float chance = 1.0f) {
    TPlayer& p = group[unum];
    p.pos = pos;
    p.pos_chance = chance;
    p.vel_chance = chance;
    // Stamping the local cycle makes the record current. PointsInTheWorld overwrites it afterwards
    // to age a record.
    p.time = c->local_cycle;
  }

  // Parses a coach message and hands it to the handler.
  void say(const std::string& text) {
    MsgBuilder builder;
    Parser parser(builder);
    // On a parse failure the ASSERT returns from this void helper, so nothing reaches the handler,
    // and it prints the text with the parser's error.
    ASSERT_EQ(parser.parse(text), 0) << text << ": " << parser.getError();
    // The builder gives up the built message to the handler, which acts on it according to its
    // kind (define, advice, info, rule, delete).
    h->handle_message(builder.detatchMsg());
  }
  // The region of a new definition "R".
  const Region* region(const std::string& text) {
    say("(define (definer \"R\" " + text + "))");
    // The region is read from the back of def_regs. This works because a new definition, and a
    // replacing one as DefinitionsAreReplacedByName shows, ends up last. Every call redefines the
    // same name "R".
    return h->def_regs.back()->getRegion();
  }
  const Cond* condition(const std::string& text) {
    say("(define (definec \"C\" " + text + "))");
    // Same scheme as region(): each call replaces the condition "C", and the result is taken from
    // the back of def_conds.
    return h->def_conds.back()->getCond();
  }
  bool holds(const std::string& text) {
    const Cond* cond = condition(text);
    // A missing condition counts as false. Otherwise the condition is evaluated against the
    // handler's context, which reads the fixture's world.
    return cond != nullptr && cond->eval(h->context);
  }
  // The bindings as "X:{2 9} Y:{}".
  std::string bindings(const std::string& text) {
    const Cond* cond = condition(text);
    std::string out;
    // "none" appears only when no condition came back. A condition with no variables yields "", as
    // for "(true)" or a reference to an undefined name.
    if (cond == nullptr) return "none";
    for (const BindableValues& b : cond->getVarList(h->extractor)) {
      if (!out.empty()) out += ' ';
      // Each entry joins a variable's name with the set of players bound to it. The entries appear
      // in the order getVarList returns them.
      out += b.getUNum().getVar() + ":" + toString(b.getUNumSet());
    }
    return out;
  }
  int count(const std::string& line) const {
    int n = 0;
    // Counts exact matches, where logged() only says whether a line occurs. Tests clear the log
    // lines first so that only the next message is counted.
    for (const std::string& l : script::core_log_lines()) n += l == line;
    return n;
  }

  TCLang_Handler* h = nullptr;
};

// ---------------------------------------------------------------- geometry

TEST_F(Coach_Test, RegionsContainTheirPoints) {
  // For each row, the region text and whether (x, y) lies inside it. The quad rows show that a
  // point on an edge counts as inside while a corner does not, and the rec rows show that either
  // corner order describes the same box.
  struct Row {
    const char* reg;
    float x, y;
    bool inside;
  } rows[] = {
      {"(quad (pt 0 0) (pt 10 0) (pt 10 10) (pt 0 10))", 10, 5, true},  // on an edge
      {"(quad (pt 0 0) (pt 10 0) (pt 10 10) (pt 0 10))", 5, 5, true},
      {"(quad (pt 0 0) (pt 10 0) (pt 10 10) (pt 0 10))", 10.01f, 5, false},
      {"(quad (pt 0 0) (pt 10 0) (pt 10 10) (pt 0 10))", 0, 0, false},  // a corner counts as outside
      {"(rec (pt 10 -5) (pt 0 5))", 5, 0, true},
      {"(rec (pt 0 5) (pt 10 -5))", 5, 0, true},
      {"(rec (pt 0 5) (pt 10 -5))", 5, 6, false},
      {"(tri (pt 0 0) (pt 10 0) (pt 0 10))", 2, 2, true},
      {"(tri (pt 0 0) (pt 10 0) (pt 0 10))", 6, 6, false},
      {"(pt 1.5 2)", 1.5f, 2, true},
      {"(pt 1.5 2)", 1.5f, 2.01f, false},
      {"(null)", -50, 33, true},
      {"(reg (pt 1 1) (rec (pt 20 20) (pt 30 30)))", 25, 25, true},
      {"(reg (pt 1 1) (rec (pt 20 20) (pt 30 30)))", 15, 15, false},
      {"\"NOWHERE\"", 0, 0, false},
      // Arcs: start and span in degrees; between the radii, both included.
      {"(arc (pt 0 0) 1 5 0 90)", 2, 2, true},
      {"(arc (pt 0 0) 1 5 0 90)", 3, 0, true},
      {"(arc (pt 0 0) 1 5 0 90)", 0, -3, false},
      {"(arc (pt 0 0) 1 5 0 90)", 0.5f, 0.5f, false},
      {"(arc (pt 0 0) 1 5 0 90)", 4, 4, false},
      {"(arc (pt 0 0) 0 10 90 20)", 5 * std::cos(95 * M_PI / 180), 5 * std::sin(95 * M_PI / 180), true},
      {"(arc (pt 0 0) 0 10 90 20)", 5 * std::cos(85 * M_PI / 180), 5 * std::sin(85 * M_PI / 180), false},
      {"(arc (pt 0 0) 0 10 170 40)", -5, -0.5f, true},  // across 180 degrees
      {"(arc (pt 0 0) 0 10 -180 360)", 3, 3, true},
      {"(arc (pt 10 10) 0 2 0 360)", 0, 0, false},
      // Regions on points that stand for nothing contain nothing.
      {"(pt opp 4)", 0, 0, false},
      {"(rec (pt opp 4) (pt 10 10))", 5, 5, false},
      {"((pt 1 2) / (pt 0 1))", 0, 0, false},
  };
  for (const Row& r : rows) {
    const Region* reg = region(r.reg);
    // The region is never null, even for the undefined name "NOWHERE". A reference yields a region
    // that simply contains nothing.
    ASSERT_NE(reg, nullptr) << r.reg;
    EXPECT_EQ(inRegion(*reg, r.x, r.y), r.inside) << r.reg << " at " << r.x << ", " << r.y;
  }
}

// Centres by kind, following the rows: the quad and tri give the mean of their corners ((0,0),
// (9,0), (0,9) → (3,3)), an arc gives its centre point, and (null) gives (0,0). A reg averages the
// centres of its members that have one: (10,20) and (30,40) → (20,30). A member without a centre
// is skipped, and when no member has one there is no centre at all.
TEST_F(Coach_Test, RegionCentres) {
  struct Row {
    const char* reg;
    bool has;
    double x, y;
  } rows[] = {
      {"(quad (pt 0 0) (pt 10 0) (pt 10 10) (pt 0 10))", true, 5, 5},
      {"(rec (pt 10 -5) (pt 0 5))", true, 5, 0},
      {"(tri (pt 0 0) (pt 9 0) (pt 0 9))", true, 3, 3},
      {"(pt 1.5 2)", true, 1.5, 2},
      {"(arc (pt 3 4) 1 5 0 90)", true, 3, 4},
      {"(null)", true, 0, 0},
      {"(reg (pt 10 20))", true, 10, 20},
      {"(reg (pt 10 20) (pt 30 40))", true, 20, 30},
      {"(reg (pt opp 4) (pt 30 40))", true, 30, 40},  // a member without a centre is passed over
      {"(reg (pt opp 4))", false, 0, 0},
      {"\"NOWHERE\"", false, 0, 0},
      {"(tri (pt 0 0) (pt opp 2) (pt 0 9))", false, 0, 0},
  };
  for (const Row& r : rows) {
    const Region* reg = region(r.reg);
    ASSERT_NE(reg, nullptr) << r.reg;
    Vector2D v;
    // getCenter reports whether a centre exists, and v is read only when it does.
    ASSERT_EQ(getCenter(*reg, &v), r.has) << r.reg;
    if (r.has) {
      EXPECT_NEAR(v.x, r.x, 1e-5) << r.reg;
      EXPECT_NEAR(v.y, r.y, 1e-5) << r.reg;
    }
  }
}

// getRealPoint resolves coach points against the world. Old or low-chance records still give their
// last place, while a player never placed, or "our 0", gives none. A point with a relative part
// adds that part: (1,2) + (7,8) = (8,10). Arithmetic works component by component: (1,2)*(3,5) =
// (3,10) and (1,2)/(4,8) = (0.25,0.25). A zero divisor in either component fails, and so does a
// product of 1e40, which is beyond the float range of about 3.4e38.
TEST_F(Coach_Test, PointsInTheWorld) {
  put(map->teammates, 3, TPoint(7, 8), 0.05f);  // remembered for long: still its place
  // Time 10 is 90 cycles before the local cycle of 100. The row "(pt our 3)" still expects (7, 8).
  map->teammates[3].time = 10;
  put(map->opponents, 5, TPoint(-20, 4));
  map->ball.pos = TPoint(11, -6);
  map->ball.pos_chance = 0;  // where the ball was last placed
  struct Row {
    const char* pt;
    bool has;
    double x, y;
  } rows[] = {
      {"(pt 1 2)", true, 1, 2},
      {"(pt our 3)", true, 7, 8},
      {"(pt opp 5)", true, -20, 4},
      {"(pt opp 4)", false, 0, 0},  // never seen
      {"(pt our 0)", false, 0, 0},  // all players: no one place
      {"(pt ball)", true, 11, -6},
      {"(pt 1 2 (pt our 3))", true, 8, 10},
      {"(pt 1 2 (pt opp 4))", false, 0, 0},
      {"((pt 1 2) + (pt our 3))", true, 8, 10},
      {"((pt 1 2) - (pt 3 5))", true, -2, -3},
      {"((pt 1 2) * (pt 3 5))", true, 3, 10},
      {"((pt 1 2) / (pt 4 8))", true, 0.25, 0.25},
      {"((pt 1 2) / (pt 0 1))", false, 0, 0},  // dividing by zero is no point
      {"((pt 1 2) / (pt 1 0))", false, 0, 0},
      {"((pt 100000000000000000000 1) * (pt 100000000000000000000 1))", false, 0, 0},  // beyond a float
      {"((pt opp 4) + (pt 1 1))", false, 0, 0},
  };
  for (const Row& r : rows) {
    const Region* reg = region(r.pt);
    ASSERT_NE(reg, nullptr) << r.pt;
    // Every row is a bare point, so extracting the RegPoint from the region must succeed before
    // its point can be resolved.
    const RegPoint* rp = rcss::util::extract<RegPoint>(reg);
    ASSERT_NE(rp, nullptr) << r.pt;
    Vector2D v;
    ASSERT_EQ(getRealPoint(*rp->getPoint(), &v), r.has) << r.pt;
    if (r.has) {
      EXPECT_NEAR(v.x, r.x, 1e-5) << r.pt;
      EXPECT_NEAR(v.y, r.y, 1e-5) << r.pt;
    }
  }
}

TEST_F(Coach_Test, NamedRegionsFollowDefinitionsAndEndOnCycles) {
  // "B" only names "A", so the checks below go through two references before reaching the box from
  // (0,0) to (10,10), whose centre x is 5.
  say("(define (definer \"A\" (rec (pt 0 0) (pt 10 10))) (definer \"B\" \"A\"))");
  const Region* b = region("\"B\"");
  EXPECT_TRUE(inRegion(*b, 5, 5));
  Vector2D v;
  ASSERT_TRUE(getCenter(*b, &v));
  EXPECT_EQ(v.x, 5);

  // A region that holds itself: the inner reference is no region.
  say("(define (definer \"S\" (reg \"S\" (pt 1 1))))");
  // In "S", the inner "S" contributes nothing, so the region acts as (pt 1 1) alone: it contains
  // (1,1) but not (2,2), and its centre is (1,1).
  const Region* s = h->reg_defined("S")->getRegion();
  EXPECT_TRUE(inRegion(*s, 1, 1));
  EXPECT_FALSE(inRegion(*s, 2, 2));
  ASSERT_TRUE(getCenter(*s, &v));
  EXPECT_EQ(v.x, 1);
  // Two references naming each other: no definition at the end.
  say("(define (definer \"P\" \"Q\") (definer \"Q\" \"P\"))");
  // After the mutual references, "P" has no definition. A reference to it still parses into a
  // region, and that region contains nothing.
  EXPECT_EQ(h->reg_defined("P"), nullptr);
  EXPECT_FALSE(inRegion(*region("\"P\""), 0, 0));

  // Each name twice in the next: 2^30 expansions unless each name is worked
  // out once.
  say("(define (definer \"D0\" (pt 0 0)))");
  for (int i = 1; i <= 30; ++i) {
    const std::string prev = "\"D" + std::to_string(i - 1) + "\"";
    // Step i defines Di as (reg D(i-1) D(i-1)). For example, D2 is (reg "D1" "D1").
    say("(define (definer \"D" + std::to_string(i) + "\" (reg " + prev + " " + prev + ")))");
  }
  const Region* d = region("\"D30\"");
  // Every level of the chain collapses to the single point (0,0), so D30 contains the origin but
  // not (5,5), and its centre is the origin.
  EXPECT_TRUE(inRegion(*d, 0, 0));
  EXPECT_FALSE(inRegion(*d, 5, 5));
  ASSERT_TRUE(getCenter(*d, &v));
  EXPECT_EQ(v.x, 0);
  EXPECT_EQ(v.y, 0);
}

// ---------------------------------------------------------------- conditions

TEST_F(Coach_Test, ConditionsAgainstTheWorld) {
  put(map->teammates, 3, TPoint(5, 5));
  put(map->teammates, 5, TPoint(30, 30));
  // Opponents 2 (chance 0), 9 (chance 0.3) and 4 (chance 1) all stand in the box. Teammate 3 is
  // inside it, while teammate 5 at (30,30) is outside.
  put(map->opponents, 2, TPoint(4, 4), 0.0f);  // last known place only
  put(map->opponents, 9, TPoint(6, 6), 0.3f);
  put(map->opponents, 4, TPoint(7, 7));
  c->our_score = 2;
  // A score of 2 to 1 makes goal_diff 1, so "> 0" and "== 1" hold and "opp_goals >= 2" does not.
  c->their_score = 1;
  const std::string box = "(rec (pt 0 0) (pt 10 10))";
  struct Row {
    std::string cond;
    bool holds;
  } rows[] = {
      {"(ppos our {3 5} 1 11 " + box + ")", true},
      {"(ppos our {5 6} 1 11 " + box + ")", false},
      {"(ppos opp {2} 1 11 " + box + ")", false},  // a named player without chance
      {"(ppos opp {X} 3 11 " + box + ")", true},   // 2, 4, 9 by their last places
      {"(ppos opp {X} 4 11 " + box + ")", false},
      {"(ppos opp {4 X} 3 3 " + box + ")", true},  // 4 once, 2 and 9 through X
      {"(ppos opp {X Y} 3 3 " + box + ")", true},  // a second variable adds nothing
      {"(ppos our {3 3} 2 2 " + box + ")", true},  // named twice counts twice
      {"(bpos (rec (pt -50 20) (pt -30 40)))", true},
      {"(bpos " + box + ")", false},
      {"(goal_diff > 0)", true},
      {"(goal_diff == 1)", true},
      {"(opp_goals >= 2)", false},
      {"(our_goals == 2)", true},
      {"(time < 501)", true},
      {"(time > 500)", false},
      {"(unum X {3})", true},
      {"(and (true) (not (false)))", true},
      {"\"UNDEF\"", false},
  };
  // The opponent rows show how counting works. Named opponent 2, which has chance 0, is not
  // counted. The same opponent reached through X is counted by its last place, so X gives three
  // (2, 4 and 9) and a minimum of 4 fails. "{4 X}" counts 4 once, and a second variable adds no
  // one.
  for (const Row& r : rows) EXPECT_EQ(holds(r.cond), r.holds) << r.cond;
}

TEST_F(Coach_Test, TheNumberZeroCountsEveryPlayerOnce) {
  // Eleven teammates at (i, 1) all lie in the 20 m box. Teammate kMe's position from SetUp is
  // overwritten here as well.
  for (int i = 1; i <= 11; ++i) put(map->teammates, i, TPoint(i, 1));
  for (const char* set : {"{0}", "{0 0}", "{0 3 X}"}) {
    EXPECT_TRUE(holds(std::string("(ppos our ") + set + " 11 11 (rec (pt 0 0) (pt 20 20)))")) << set;
    // Zero stands for every player once, so repeating it or adding 3 or X still gives 11. A
    // minimum of 12 therefore fails.
    EXPECT_FALSE(holds(std::string("(ppos our ") + set + " 12 22 (rec (pt 0 0) (pt 20 20)))")) << set;
  }
  map->teammates[4].pos_chance = 0;
  // With teammate 4's chance at zero, {0} counts only ten players. A named zero leaves out players
  // without chance.
  EXPECT_TRUE(holds("(ppos our {0} 10 10 (rec (pt 0 0) (pt 20 20)))"));
}

TEST_F(Coach_Test, PlayModes) {
  struct Row {
    int pm, event;
    const char* mode;
    bool holds;
  } rows[] = {
      {PM_BEFORE_KICK_OFF, 0, "bko", true},     {PM_PLAY_ON, 0, "play_on", true},
      {PM_KICK_OFF_OUR, 0, "ko_our", true},     {PM_KICK_OFF_OUR, 0, "ko_opp", false},
      {PM_KICK_IN_OPP, 0, "ki_opp", true},      {PM_FREE_KICK_OUR, 0, "fk_our", true},
      {PM_CORNER_KICK_OPP, 0, "ck_opp", true},  {PM_GOAL_KICK_OUR, 0, "gk_our", true},
      {PM_TIME_OVER, 0, "time_over", false},    {PM_PLAY_ON, 0, "gc_our", false},
      {PM_EVENT, EVENT_GOAL_OUR, "ag_our", true}, {PM_EVENT, EVENT_GOAL_OUR, "ag_opp", false},
      {PM_EVENT, EVENT_GOAL_OPP, "ag_opp", true},
  };
  for (const Row& r : rows) {
    c->inf.play_mode = r.pm;
    c->inf.referee_event = r.event;
    // Each row sets the play mode and the referee event before checking. The goal rows differ only
    // in referee_event, which decides between ag_our and ag_opp. The table also records time_over
    // as not holding under PM_TIME_OVER, and gc_our as not holding in play on.
    EXPECT_EQ(holds(std::string("(playm ") + r.mode + ")"), r.holds) << r.mode;
  }
}

TEST_F(Coach_Test, NamedConditionsFollowReferencesAndEndOnCycles) {
  say("(define (definec \"T\" (true)) (definec \"R\" \"T\"))");
  EXPECT_TRUE(holds("\"R\""));
  say("(define (definec \"L\" (and \"L\" (true))) (definec \"O\" (or \"O\" (true))))");
  // A self-reference inside the and counts as false, so "L" fails, while the or in "O" still holds
  // through its (true).
  EXPECT_FALSE(holds("\"L\""));
  EXPECT_TRUE(holds("\"O\""));
  say("(define (definec \"M\" \"N\") (definec \"N\" \"M\"))");
  // The mutual references leave "M" undefined. The and of "L" and "M" then has no variables, so
  // the bindings string is empty.
  EXPECT_EQ(h->cond_defined("M"), nullptr);
  EXPECT_FALSE(holds("\"M\""));
  EXPECT_EQ(bindings("(and \"L\" \"M\")"), "");

  // Each name twice in the next, 30 deep: every one counts, and each is
  // worked out once.
  put(map->opponents, 3, TPoint(1, 1));
  // Opponent 3 at (1,1) is the only player in the 2 m box, so C0 binds X to 3.
  say("(define (definec \"C0\" (ppos opp {X} 1 1 (rec (pt 0 0) (pt 2 2)))))");
  for (int i = 1; i <= 30; ++i) {
    const std::string prev = "\"C" + std::to_string(i - 1) + "\"";
    say("(define (definec \"C" + std::to_string(i) + "\" (and " + prev + " " + prev + ")))");
  }
  EXPECT_TRUE(holds("\"C30\""));
  // Although C30 reaches C0 through 2^30 paths, X holds opponent 3 exactly once.
  EXPECT_EQ(bindings("\"C30\""), "X:{3}");
}

// Naming a condition does not change its answer, however many named regions
// it tests: 24 named boxes tested for each of eleven opponents, or 8 boxes
// tested for the ball and three times eleven players.
TEST_F(Coach_Test, NamedConditionsAnswerAsWrittenInline) {
  // For each row: the number of boxes behind "Wing", the condition written inline, and the
  // bindings it must yield.
  struct Row {
    int boxes;
    std::string cond, bound;
  } rows[] = {
      {24, "(ppos opp {X} 11 11 \"Wing\")", "X:{1 2 3 4 5 6 7 8 9 10 11}"},
      {8,
       "(and (bpos \"Wing\") (ppos opp {X} 11 11 \"Wing\") (ppos our {Y} 11 11 \"Wing\") (ppos opp {Z} 11 11 "
       "\"Wing\"))",
       "X:{1 2 3 4 5 6 7 8 9 10 11} Y:{1 2 3 4 5 6 7 8 9 10 11} Z:{1 2 3 4 5 6 7 8 9 10 11}"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.cond);
    // Boxes L1 .. Ln along the x axis; every player and the ball in the last.
    std::string wing = "(reg";
    for (int i = 1; i <= r.boxes; ++i) {
      const std::string x = std::to_string(4 * i);
      // The string "x.9" closes each box 0.9 m after its start. For i = 3 this gives (rec (pt 12
      // 0) (pt 12.9 3)).
      say("(define (definer \"L" + std::to_string(i) + "\" (rec (pt " + x + " 0) (pt " + x + ".9 3))))");
      wing += " \"L" + std::to_string(i) + "\"";
    }
    say("(define (definer \"Wing\" " + wing + ")))");
    for (int i = 1; i <= 11; ++i) {
      // With 24 boxes, the players stand at x = 96.05 to 96.55, inside L24's span from 96 to 96.9.
      // Teammates at y 1 and opponents at y 2 both fall within the box's height of 0 to 3.
      put(map->teammates, i, TPoint(4.0f * r.boxes + 0.05f * i, 1));
      put(map->opponents, i, TPoint(4.0f * r.boxes + 0.05f * i, 2));
    }
    map->ball.pos = TPoint(4.0f * r.boxes + 0.5f, 1.5f);

    EXPECT_TRUE(holds(r.cond));
    EXPECT_EQ(bindings(r.cond), r.bound);
    say("(define (definec \"Press\" " + r.cond + "))");
    EXPECT_TRUE(holds("\"Press\""));
    // The condition, redefined under the name "Press", must hold and bind the same players as the
    // inline text.
    EXPECT_EQ(bindings("\"Press\""), r.bound);

    // In a decision too, inline and named: the mark advice gets all eleven.
    for (const std::string& cond : {r.cond, std::string("\"Press\"")}) {
      say("(advice (clear) (9 " + cond + " (do our {7} (mark {X}))))");
      h->do_coach_advice();
      EXPECT_EQ(toString(h->mark_players), "{1 2 3 4 5 6 7 8 9 10 11}") << cond;
    }
  }
}

TEST_F(Coach_Test, BallOwner) {
  // Opponent 7 stands at a still ball; I am far away.
  map->ball.pos = TPoint(20, 0);
  map->ball.vel = TPoint(0, 0);
  map->ball.vel_chance = 1;
  // Opponent 7 stands 0.5 m from the still ball. Moving kMe to (-30,0) takes me out of the
  // running, and the ASSERTs confirm that opponent 7 is the fastest player to the ball.
  put(map->opponents, 7, TPoint(20.5f, 0));
  put(map->teammates, kMe, TPoint(-30, 0));
  int unum = 0;
  bool mate = true;
  map->fastest_player_to_ball(&unum, &mate);
  ASSERT_EQ(unum, 7);
  ASSERT_FALSE(mate);
  EXPECT_TRUE(holds("(bowner opp {7})"));
  EXPECT_FALSE(holds("(bowner our {7})"));
  // The variable form holds for our side, but the next line shows it binds no one there.
  EXPECT_TRUE(holds("(bowner our {X})"));
  EXPECT_EQ(bindings("(bowner opp {X})"), "X:{7}");
  EXPECT_EQ(bindings("(bowner our {X})"), "X:{}");  // only the named side's players
  // A set with only a player number yields no binding entry.
  EXPECT_EQ(bindings("(bowner opp {7})"), "");
}

// ---------------------------------------------------------------- binding

TEST_F(Coach_Test, VariablesBindThePlayersInTheRegion) {
  const std::string box = "(rec (pt 0 0) (pt 10 10))";
  put(map->opponents, 2, TPoint(1, 1));
  put(map->opponents, 9, TPoint(2, 2), 0.2f);
  // Opponent 5 has chance 0 and stays out of X, while 9 with chance 0.2 is bound. Opponents 3 and
  // 4 lie outside the box.
  put(map->opponents, 5, TPoint(3, 3), 0.0f);
  put(map->opponents, 3, TPoint(20, 20));
  put(map->opponents, 4, TPoint(-5, 5));
  struct Row {
    std::string cond, bound;
  } rows[] = {
      {"(ppos opp {X} 1 11 " + box + ")", "X:{2 9}"},
      {"(ppos opp {X} 1 11 (rec (pt 40 40) (pt 45 45)))", "X:{}"},
      {"(ppos opp {4 X Y} 1 11 " + box + ")", "X:{2 9} Y:{2 9}"},
      {"(and (ppos opp {X} 1 11 (rec (pt 0 0) (pt 2.5 2.5))) (ppos opp {X} 1 11 (rec (pt 1.5 1.5) (pt 25 25))))",
       "X:{2 9 3}"},
      {"(or (ppos opp {X} 1 11 " + box + ") (ppos opp {Y} 1 11 (rec (pt -6 4) (pt -4 6))))", "X:{2 9} Y:{4}"},
      {"(not (ppos opp {X} 1 11 " + box + "))", "X:{2 9}"},
      {"(unum X {3})", ""},
      {"(true)", ""},
  };
  // The and row merges both conditions' players into one set: {2 9} from the first box, then 3
  // from the second, with 9 not repeated. The not row still binds {2 9}.
  for (const Row& r : rows) EXPECT_EQ(bindings(r.cond), r.bound) << r.cond;
  say("(define (definec \"IN\" (ppos opp {X} 1 11 " + box + ")))");
  EXPECT_EQ(bindings("\"IN\""), "X:{2 9}");
  // An undefined name gives "" rather than "none", because a reference yields a condition.
  EXPECT_EQ(bindings("\"UNDEF\""), "");
}

// ---------------------------------------------------------------- store

TEST_F(Coach_Test, HeardCoachMessagesReachTheStore) {
  // The heard lines and the number of stored advices expected after each one. A line whose closing
  // bracket is cut off, an advice for player 13, or a truncated header all leave the count at 2.
  struct Row {
    std::string line;
    size_t advices;
  } rows[] = {
      {"(hear 5 online_coach_left (advice (9 (true) (do our {7} (shoot)))))", 1},
      {"(hear 5 online_coach_right (advice (9 (true) (do our {7} (hold)))))", 2},
      {"(hear 5 online_coach_left (advice (9 (true) (do our {7} (hold))))", 2},  // the bracket cut off
      {"(hear 5 online_coach_left (advice (9 (true) (do our {13} (hold)))))", 2},
      {"(hear 5 online_coach_left ", 2},
      {"(hear 5 online_coach_left", 2},
      {"(hear 5 online_coach_right)", 2},
      {"(hear 5 online_coach_l", 2},
  };
  for (const Row& r : rows) {
    std::string buf = r.line;
    // parse_message takes a mutable char pointer, so each line is copied into a string buffer
    // first.
    parser->parse_message(&buf[0]);
    EXPECT_EQ(h->advices.size(), r.advices) << r.line;
  }
  EXPECT_TRUE(logged("log 55: coach messaged parsed and built successfully"));
}

TEST_F(Coach_Test, DefinitionsAreReplacedByName) {
  say("(define (definec \"A\" (true)) (definec \"B\" (false)))");
  // Clearing the log here means count() sees only the lines from the redefinition.
  script::core_log_lines().clear();
  say("(define (definec \"A\" (false)))");
  EXPECT_EQ(count("log 55:        replacing"), 1);
  EXPECT_TRUE(logged("log 55: number of def_conds: 2"));
  ASSERT_EQ(h->def_conds.size(), 2u);
  // The replacing definition moves to the back of def_conds. The region() and condition() helpers
  // rely on this.
  EXPECT_EQ(h->def_conds.back()->getName(), "A");
  EXPECT_FALSE(holds("\"A\""));

  // When A is a reference to B, a new A replaces the reference, not B.
  say("(define (definec \"B\" (true)) (definec \"A\" \"B\"))");
  say("(define (definec \"A\" (false)))");
  // The three entries are "C", made by holds() above; "B", now true; and "A", which replaced the
  // reference to "B".
  EXPECT_EQ(h->def_conds.size(), 3u);  // C, B and the new A
  EXPECT_TRUE(holds("\"B\""));
  EXPECT_FALSE(holds("\"A\""));

  say("(define (defined \"D\" (do our {7} (hold))) (defined \"D\" (do our {7} (shoot))))");
  // Directives and actions are replaced by name in the same way, leaving one entry each.
  EXPECT_EQ(h->def_dirs.size(), 1u);
  say("(define (definea \"K\" (hold)) (definea \"K\" (shoot)))");
  EXPECT_EQ(h->def_acts.size(), 1u);
}

TEST_F(Coach_Test, AdviceTokensAndClear) {
  say("(info (10 (true) (do our {7} (hold))))");
  say("(advice (10 (true) (do our {7} (hold))))");
  // A (clear) within an advice message drops every advice stored before it, including those from
  // earlier in the same message. Only the intercept advice remains.
  say("(advice (10 (true) (do our {7} (shoot))) (clear) (10 (true) (do our {7} (intercept))))");
  ASSERT_EQ(h->advices.size(), 1u);
  EXPECT_EQ(toString(*h->advices[0]), "(10 (true) (do our {7} (intercept)))");
  EXPECT_EQ(h->infos.size(), 1u);
  say("(info (clear))");
  // An info (clear) empties only the infos. The advice stored just before stays.
  EXPECT_TRUE(h->infos.empty());
  EXPECT_EQ(h->advices.size(), 1u);
}

TEST_F(Coach_Test, RulesSwitchOnAndOffAndAreDeleted) {
  say("(define (definerule r1 direc ((true) (do our {7} (hold)))) (definerule r2 direc ((true) (do our {7} "
      "(shoot)))))");
  ASSERT_EQ(h->def_rules.size(), 2u);
  // Rules start switched off when defined.
  EXPECT_FALSE(h->def_rules[0]->getRule()->status);
  say("(rule (on all))");
  EXPECT_TRUE(h->def_rules[0]->getRule()->status && h->def_rules[1]->getRule()->status);
  say("(define (definerule r3 direc ((true) (do our {7} (intercept)))))");
  EXPECT_FALSE(h->rule_defined("r3")->getRule()->status);  // defined afterwards: off
  say("(rule (off r1) (on r3))");
  EXPECT_FALSE(h->rule_defined("r1")->getRule()->status);
  EXPECT_TRUE(h->rule_defined("r2")->getRule()->status);
  EXPECT_TRUE(h->rule_defined("r3")->getRule()->status);
  // An unknown rule name changes nothing. def_rules still holds r1, r2 and r3 at the next check.
  say("(rule (on nosuch))");
  // A redefinition replaces the rule and starts off.
  say("(define (definerule r2 direc ((true) (do our {7} (tackle {0})))))");
  EXPECT_EQ(h->def_rules.size(), 3u);
  // The redefinition keeps the count at three and leaves r2 off, even though the old r2 had been
  // switched on.
  EXPECT_FALSE(h->rule_defined("r2")->getRule()->status);

  script::core_log_lines().clear();
  say("(delete nosuch)");
  EXPECT_EQ(h->def_rules.size(), 3u);
  EXPECT_TRUE(logged("log 55: number of def_rules: 3"));
  say("(delete r1)");
  EXPECT_EQ(h->rule_defined("r1"), nullptr);
  // rule_defined logs this line when it finds no rule of that name.
  EXPECT_TRUE(logged("log 55: returning NULL"));
  say("(define (definec \"C\" (true)))");
  say("(delete all)");
  EXPECT_TRUE(logged("log 55: CLANG:deleting all rules"));
  EXPECT_TRUE(h->def_rules.empty());
  // "delete all" removes the rules and keeps the condition "C" defined just before.
  EXPECT_EQ(h->def_conds.size(), 1u);
}

// ---------------------------------------------------------------- action set

TEST_F(Coach_Test, TokensLiveOneDecisionLessThanTheirTimeToLive) {
  say("(advice (1 (true) (do our {7} (shoot))))");
  h->do_coach_advice();
  // Each decision appears to use up one unit of the time to live before applying. A ttl of 3
  // applies on two decisions, and the third finds it spent and removes it.
  EXPECT_FALSE(h->act_shoot);  // a time to live of 1 never applies
  say("(advice (3 (true) (do our {7} (shoot))))");
  h->do_coach_advice();
  EXPECT_TRUE(h->act_shoot);
  h->do_coach_advice();
  EXPECT_TRUE(h->act_shoot);
  h->do_coach_advice();
  EXPECT_FALSE(h->act_shoot);
  EXPECT_TRUE(h->advices.empty());

  // At the ends of the int range.
  struct Row {
    const char* ttl;
    bool applies;
    int left;  // the time to live after the decision, when it stays
  } rows[] = {
      {"-2147483648", false, 0}, {"-1", false, 0}, {"0", false, 0}, {"2147483647", true, 2147483646},
  };
  for (const Row& r : rows) {
    say(std::string("(advice (clear) (") + r.ttl + " (true) (do our {7} (shoot))))");
    h->do_coach_advice();
    EXPECT_EQ(h->act_shoot, r.applies) << r.ttl;
    // A ttl of zero or less, including INT_MIN, is never applied and is dropped. INT_MAX applies
    // and drops by exactly one per decision, to 2147483646.
    ASSERT_EQ(h->advices.size(), r.applies ? 1u : 0u) << r.ttl;
    if (r.applies) {
      EXPECT_EQ(h->advices[0]->getTTL(), r.left);
    }
  }
}

TEST_F(Coach_Test, WhichDirectivesApply) {
  struct Row {
    const char* dir;
    bool applies;
  } rows[] = {
      {"(do our {0} (shoot))", true},
      {"(do our {7} (shoot))", true},
      {"(do our {3 7} (shoot))", true},
      {"(do our {3} (shoot))", false},
      {"(dont our {7} (shoot))", false},
      {"(do opp {7} (shoot))", false},
      {"(do our {X} (shoot))", false},  // a variable player set names nobody
  };
  for (const Row& r : rows) {
    // Under (ppos our {X} 0 11 (null)), a minimum of 0 lets the condition hold. Only the
    // directive's side, its kind (do or dont) and its players decide whether shoot is set for me,
    // player 7.
    say("(advice (clear) (5 (ppos our {X} 0 11 (null)) " + std::string(r.dir) + "))");
    h->do_coach_advice();
    EXPECT_EQ(h->act_shoot, r.applies) << r.dir;
  }
}

TEST_F(Coach_Test, ActionsFillTheActionSet) {
  // Opponents 4 and 5 lie in the first rule's 3 m box. Opponent 6 at (30,30) joins them only in
  // the second rule's box, which runs from 1.5 to 40.
  put(map->opponents, 4, TPoint(1, 1));
  put(map->opponents, 5, TPoint(2, 2));
  put(map->opponents, 6, TPoint(30, 30));
  say("(define (definea \"SH\" (shoot)) (definea \"S2\" \"SH\") (defined \"DI\" (do our {7} \"S2\"))"
      " (definea \"X1\" \"X2\") (definea \"X2\" \"X1\"))");
  say("(advice (9 (ppos opp {X} 1 11 (rec (pt 0 0) (pt 3 3)))"
      " (do our {7} (bto (rec (pt 30 -5) (pt 40 5)) {ps}) (mark {3 3}) (mark {X}) (clear (pt 0 0))"
      " (tackle {X}) (pass {9}) (dribble (pt 1 1)) (home (pt 0 0)) (htype 2) \"UNDEF\" \"X1\"))"
      " (9 (ppos opp {X} 1 11 (rec (pt 1.5 1.5) (pt 40 40))) (do our {7} (mark {X})))"
      " (9 (true) \"DI\"))");
  h->do_coach_advice();
  // The bto region with {ps} goes into both the pass and the shoot lists. (35,0) lies inside its
  // rec from 30 to 40.
  EXPECT_TRUE(h->act_pass_region && h->act_shoot_region);
  EXPECT_EQ(h->pass_regions.size(), 1u);
  EXPECT_EQ(h->shoot_regions.size(), 1u);
  EXPECT_TRUE(TCLang_Handler::in_any_region(h->pass_regions, 35, 0));
  // Holds only when a set act_clear comes with exactly one clear region.
  EXPECT_FALSE(h->act_clear && h->clear_regions.size() != 1);
  EXPECT_TRUE(h->act_clear);  // a clear action sets its flag too
  // The literal {3 3} keeps both entries, while 4 and 5, bound to X in both advices, appear once
  // and 6 is added by the second advice.
  EXPECT_EQ(toString(h->mark_players), "{3 3 4 5 6}");
  EXPECT_EQ(toString(h->tackle_players), "{4 5}");
  EXPECT_TRUE(h->act_pass_unum && h->act_dribble && h->act_tackle && h->act_mark);
  EXPECT_TRUE(h->act_shoot);  // through the named directive and the action chain
  // The home and htype actions leave act_pos unset. "UNDEF" and the cycle X1/X2 contribute
  // nothing.
  EXPECT_FALSE(h->act_pos || h->act_hold || h->act_intercept || h->act_ball_to_player);

  // The next evaluation starts from an empty set.
  say("(advice (clear))");
  h->do_coach_advice();
  EXPECT_FALSE(h->act_shoot || h->act_mark || h->act_clear);
  // After (clear) and a new decision, every flag and list is empty, so nothing carries over from
  // the decision before.
  EXPECT_TRUE(h->mark_players.empty() && h->pass_regions.empty());
}

// A nested rule's condition gates its inner rules, whose own conditions add
// their bindings, first, to those of the rules around them.
TEST_F(Coach_Test, NestedRulesPassTheirBindingsInward) {
  put(map->opponents, 2, TPoint(2, 2));
  put(map->opponents, 3, TPoint(8, 8));
  put(map->opponents, 4, TPoint(14, 14));
  const std::string a = "(ppos opp {X} 1 11 (rec (pt 0 0) (pt 10 10)))";  // X: 2, 3
  // The rows check how nested rules combine these two conditions. In the first row, mark {X} under
  // b yields {3 4 2}: b's 3 and 4 come before a's 2, with 3 not repeated. The tackle under (true)
  // sees only a's bindings, {2 3}.
  const std::string b = "(ppos opp {X} 1 11 (rec (pt 5 5) (pt 20 20)))";  // X: 3, 4
  struct Row {
    std::string rule, mark, tackle;
    bool shoot, hold, intercept;
  } rows[] = {
      {"(" + a + " (" + b + " (do our {7} (mark {X}))) ((true) (do our {7} (tackle {X}))))", "{3 4 2}", "{2 3}",
       false, false, false},
      {"((false) ((true) (do our {7} (shoot))))", "{}", "{}", false, false, false},
      {"((true) ((false) (do our {7} (shoot))) ((true) (do our {7} (hold))))", "{}", "{}", false, true, false},
      {"(" + a + " ((true) (" + b + " (do our {7} (mark {X})))))", "{3 4 2}", "{}", false, false, false},
      {"((true) (" + a + " ((false) (do our {7} (shoot)))))", "{}", "{}", false, false, false},
      // A list of rule names inside is not evaluated, whatever the rules.
      {"((true) Q)", "{}", "{}", false, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.rule);
    say("(delete all)");
    say("(define (definerule Q direc ((true) (do our {7} (intercept)))))");  // off
    say("(define (definerule N direc " + r.rule + "))");
    // Each row starts clean: all rules are deleted, Q is redefined and left off, and N must be
    // switched on because rules start off.
    say("(rule (on N))");
    h->do_coach_advice();
    EXPECT_EQ(toString(h->mark_players), r.mark);
    EXPECT_EQ(toString(h->tackle_players), r.tackle);
    EXPECT_EQ(h->act_shoot, r.shoot);
    EXPECT_EQ(h->act_hold, r.hold);
    EXPECT_EQ(h->act_intercept, r.intercept);
  }
}

// ---------------------------------------------------------------- carrying out

TEST_F(Coach_Test, PositionAdviceGoesToTheNearestCentreBehindTheOffsideLine) {
  map->offside_line = 20;
  say("(advice (9 (true) (do our {7} (pos (pt 10 0)) (pos (rec (pt 28 0) (pt 32 10))) (pos (pt -3 0)))))");
  EXPECT_TRUE(h->do_coach_advice());
  // The point targets (10,0) and (-3,0) and the box centre (30,5) are compared. From my place at
  // the origin, (-3,0) is the nearest.
  EXPECT_TRUE(logged("log 55: CLANG:I am going to pos to: [ (-3.0000) , (0.0000) ]"));
  say("(advice (clear) (9 (true) (do our {7} (pos (rec (pt 28 0) (pt 32 10))))))");
  EXPECT_TRUE(h->do_coach_advice());
  EXPECT_EQ(h->pos_target.x, 20);
  // Alone, the box centre (30,5) lies beyond the offside line at 20, so its x is brought back to
  // 20, giving (20,5).
  EXPECT_EQ(h->pos_target.y, 5);
  EXPECT_EQ(c->body_cmd.cycle, c->local_cycle);  // the movement was queued

  // A region without a centre leaves the position advice out.
  say("(advice (clear) (9 (true) (do our {7} (pos (pt opp 11)))))");
  EXPECT_FALSE(h->do_coach_advice());
  EXPECT_FALSE(h->act_pos);
}

TEST_F(Coach_Test, MarkAdviceGoesBeyondTheNearestKnownOpponent) {
  put(map->opponents, 4, TPoint(6, 0));
  put(map->opponents, 9, TPoint(0, 9));
  say("(advice (9 (true) (do our {7} (mark {9 4}))))");
  EXPECT_TRUE(h->do_coach_advice());
  // Opponent 4 at distance 6 is nearer than 9 at distance 9. The logged target is (9,0), 3 m
  // beyond 4 on the line from me.
  EXPECT_TRUE(logged("log 55: CLANG:mark:4 [ (9.0000) , (0.0000) ]"));

  map->opponents[4].pos_chance = 0.1f;
  map->opponents[9].pos_chance = 0.1f;
  // With both opponents at chance 0.1, no mark target is taken and the decision answers false.
  EXPECT_FALSE(h->do_coach_advice());
  EXPECT_TRUE(logged("log 55: CLANG:mark:5"));
}

TEST_F(Coach_Test, HoldAdviceShieldsTheBallAtMyFeet) {
  map->ball.pos = TPoint(0.5f, 0);
  map->ball.vel = TPoint(0, 0);
  map->ball.vel_chance = 1;
  c->ball_owner = kMe;
  ASSERT_TRUE(c->ball_is_kickable());
  say("(advice (9 (true) (do our {7} (pos (pt 10 10)) (hold))))");
  EXPECT_TRUE(h->do_coach_advice());
  EXPECT_TRUE(logged("log 55: CLANG:I should hold the ball"));
  // Only ball advice: left to the assessors.
  say("(advice (clear) (9 (true) (do our {7} (shoot) (bto (pt 50 0) {d}))))");
  EXPECT_FALSE(h->do_coach_advice());
  EXPECT_TRUE(h->act_shoot && h->act_dribble);
  // With only shoot and bto advice, the decision is left undone, but both flags stay set. The shot
  // threshold reads 0.45 afterwards.
  EXPECT_FLOAT_EQ(shot_threshold(), 0.45f);
}

// With the ball at my feet, tackle advice tackles only when the tackle is
// likely (above 0.9) and I face forward (|body| below 90).
TEST_F(Coach_Test, TackleAdviceTacklesALikelyBallWhileFacingForward) {
  c->ball_owner = kMe;
  map->ball.vel = TPoint(0, 0);
  map->ball.vel_chance = 1;
  struct Row {
    const char* actions;
    float body;
    TPoint ball;  // relative to my body
    bool tackles;
  } rows[] = {
      {"(tackle {0})", 0, TPoint(0.5f, 0), true},
      {"(tackle {0})", 45, TPoint(0.5f, 0), true},
      {"(tackle {0})", -89, TPoint(0.5f, 0), true},
      {"(tackle {0})", 90, TPoint(0.5f, 0), false},
      {"(tackle {0})", -90, TPoint(0.5f, 0), false},
      {"(tackle {0})", 0, TPoint(0, 0.84f), true},   // 0.908
      {"(tackle {0})", 0, TPoint(0, 0.86f), false},  // 0.894
      {"(tackle {0}) (hold)", 0, TPoint(0.5f, 0), false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.actions) + " body " + std::to_string(r.body) + " ball " + std::to_string(r.ball.y));
    map->me->body_theta = r.body;
    // The ball offset is given in my body frame and rotated by the body angle into the world.
    map->ball.pos = rotate_deg(r.ball, r.body);
    ASSERT_TRUE(c->ball_is_kickable());
    c->body_cmd = Body_Command();
    say(std::string("(advice (clear) (9 (true) (do our {7} ") + r.actions + ")))");
    const bool hold = std::string(r.actions).find("hold") != std::string::npos;
    // The decision answers true when the tackle is queued or hold is among the actions. With hold
    // present, no tackle command is queued.
    EXPECT_EQ(h->do_coach_advice(), r.tackles || hold);
    EXPECT_EQ(std::string(c->body_cmd.text) == "(tackle 100.0)", r.tackles) << c->body_cmd.text;
  }
}

// Without the ball: position before intercept before mark before marking
// the line to a player before marking the line to a region. A line is
// marked from the point beyond the opponent (or the region's centre) at half
// my distance to it; the nearest known opponent, the nearest centre.
TEST_F(Coach_Test, MovementAdviceByPriority) {
  map->me->body_theta = 0;
  put(map->opponents, 4, TPoint(0, 6));
  put(map->opponents, 9, TPoint(0, -9));
  put(map->opponents, 3, TPoint(0, -2), 0.1f);  // not known
  put(map->opponents, 5, TPoint(1.3f, 0));      // its line point 1.95 m ahead: within reach
  // The rows below check the priority order and the line marking. For "(markl (pt 0 8)) (markl (pt
  // 0 -6))", the nearer centre (0,-6), 6 m away, is chosen, and its line point lies at (0,-9),
  // giving a turn of -90. The opponent line to 4 wins over the point (0,-6), turning to +90.
  put(map->opponents, 6, TPoint(1.4f, 0));      // 2.1 m ahead: a dash
  struct Row {
    const char* actions;
    bool result;
    const char* log;   // a line logged, or null
    const char* body;  // the body command queued ("" none), or null
  } rows[] = {
      {"(intercept)", true, "log 55: CLANG:I am going to intercept:", nullptr},
      {"(intercept) (pos (pt -10 0))", true, "log 55: CLANG:I am going to pos to: [ (-10.0000) , (0.0000) ]",
       "(turn 180.0)"},
      {"(mark {4}) (intercept)", true, "log 55: CLANG:I am going to intercept:", nullptr},
      {"(markl {9}) (mark {4})", true, "log 55: CLANG:I am going to mark:", "(turn 90.0)"},
      {"(markl {9 4})", true, nullptr, "(turn 90.0)"},
      {"(markl (pt 0 -6)) (markl {4})", true, nullptr, "(turn 90.0)"},
      {"(markl {3})", false, nullptr, ""},
      {"(markl {5})", true, nullptr, ""},  // facing it already: no turn
      {"(markl {6})", true, nullptr, "(dash 100.0)"},
      {"(markl (pt 0 8)) (markl (pt 0 -6))", true, nullptr, "(turn -90.0)"},
      {"(markl (pt opp 11))", false, nullptr, ""},
      {"(markl (pt 1.3 0))", true, nullptr, ""},
      {"(markl (pt 1.4 0))", true, nullptr, "(dash 100.0)"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.actions);
    c->body_cmd = Body_Command();
    script::core_log_lines().clear();
    say(std::string("(advice (clear) (9 (true) (do our {7} ") + r.actions + ")))");
    EXPECT_EQ(h->do_coach_advice(), r.result);
    if (r.log != nullptr) {
      EXPECT_TRUE(logged(r.log));
    }
    if (r.body != nullptr) {
      // A body command from an earlier cycle counts as none, so an unset cycle compares as "".
      EXPECT_EQ(std::string(c->body_cmd.cycle == c->local_cycle ? c->body_cmd.text : ""), r.body);
    } else {
      // A null body only requires that some command was queued this cycle, without checking its
      // text.
      EXPECT_EQ(c->body_cmd.cycle, c->local_cycle);
    }
  }
}

TEST_F(Coach_Test, NoAdviceForTheFastestTeammate) {
  map->ball.pos = TPoint(1, 0);
  map->ball.vel = TPoint(0, 0);
  map->ball.vel_chance = 1;
  say("(advice (9 (true) (do our {7} (pos (pt 10 10)))))");
  ASSERT_EQ(map->fastest_teammate_to_ball(), kMe);
  EXPECT_FALSE(h->do_coach_advice());
  EXPECT_TRUE(h->act_pos);
}

}  // namespace
