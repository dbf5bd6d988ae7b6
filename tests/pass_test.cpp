// The pass assessor: its tables, receiver paths and opponent model, the
// candidate test, the target values, and the choice in hand-built worlds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <limits>
#include <memory>
#include <string>

#include "clang/clang.h"
#include "frame/core.h"
#include "skills/est_pass.h"
#include "support/in_play_fixture.h"
#include "support/pass_worlds.h"

namespace {

const float kPi = 3.14159265358979f;

class Pass_Test : public script::In_Play_Fixture {
 protected:
  void SetUp() override {
    In_Play_Fixture::SetUp();
    c->parsed_inf.play_mode = PM_PLAY_ON;
    me = map->me;
    me->pos = TPoint(0, 0);
    me->pos_chance = me->vel_chance = 1;
    map->ball.pos = TPoint(0.5f, 0);
    c->ball_owner = kMe;
    map->offside_line = 30;
    script::look_all_round(c);
    pass = std::make_unique<TEstimated_Pass>();
  }

  TPlayer& mate(int unum, TPoint p) {
    put(map->teammates, unum, p);
    return map->teammates[unum];
  }
  TPlayer& opp(int unum, TPoint p) {
    put(map->opponents, unum, p);
    return map->opponents[unum];
  }
  // Directions (whole degrees) of the paths made for unum.
  std::vector<int> path_dirs(int unum) const {
    std::vector<int> out;
    for (const Est_Player_Path& p : pass->paths)
      if (p.unum == unum) out.push_back(static_cast<int>(std::lround(p.dir * 180 / kPi)));
    return out;
  }
  bool published() const { return pass->final_time == c->local_cycle; }

  TPlayer* me = nullptr;
  std::unique_ptr<TEstimated_Pass> pass;
};

// ---- Tables ----

TEST_F(Pass_Test, CacheRows) {
  EXPECT_NEAR(cache.reach[1].radius, 1.6f, 1e-5);
  EXPECT_NEAR(cache.reach[1].speed, 0.24f, 1e-5);
  EXPECT_NEAR(cache.reach[2].radius, 2.44f, 1e-5);
  EXPECT_NEAR(cache.reach[2].speed, 0.336f, 1e-5);
  EXPECT_NEAR(cache.reach[60].speed, 0.4f, 1e-4);
  EXPECT_FLOAT_EQ(cache.ball_speed_factor[1], 1.0f);
  EXPECT_NEAR(cache.ball_speed_factor[10], (1 - 0.94) / (1 - std::pow(0.94, 10)), 1e-6);
  EXPECT_NEAR(cache.player_decay_power[3], 0.064f, 1e-6);
  // Beyond the table: evaluated directly or extended by the table's rule;
  // below it, the first entry (never an index outside 1..60).
  EXPECT_NEAR(cache.geome_series_multiply(61), (1 - 0.94) / (1 - std::pow(0.94, 61)), 1e-6);
  EXPECT_FLOAT_EQ(cache.geome_series_multiply(0), 1.0f);
  EXPECT_FLOAT_EQ(cache.geome_series_multiply(-4), 1.0f);
  EXPECT_NEAR(cache.reach_at(61).radius, cache.reach[60].radius + 1.0f, 1e-4);
  EXPECT_FLOAT_EQ(cache.reach_at(0).radius, cache.reach[1].radius);
  EXPECT_FLOAT_EQ(cache.decay_power(0), 0.0f);
  EXPECT_NEAR(cache.decay_power(61), std::pow(0.4, 61), 1e-30);
  // A ball that never slows covers speed x i in i cycles: no 0 / 0.
  c->ball_decay = 1;
  cache.initialize();
  EXPECT_FLOAT_EQ(cache.ball_speed_factor[1], 1.0f);
  EXPECT_FLOAT_EQ(cache.ball_speed_factor[4], 0.25f);
  EXPECT_FLOAT_EQ(cache.geome_series_multiply(80), 1.0f / 80);
  c->ball_decay = 0.94f;
  cache.initialize();
}

TEST_F(Pass_Test, UnseenCyclesOfAChance) {
  EXPECT_EQ(unseen_cycles(1.0f), 0);
  EXPECT_EQ(unseen_cycles(0.9f * 0.9f), 2);
  EXPECT_EQ(unseen_cycles(0.9f * 0.9f * 0.9f), 3);
  // log(0) would convert infinity to an integer.
  EXPECT_EQ(unseen_cycles(0.0f), 100);
  EXPECT_EQ(unseen_cycles(std::numeric_limits<float>::quiet_NaN()), 100);
  EXPECT_EQ(unseen_cycles(1e-30f), 100);
}

// A path with start 3 and uncertainty 2, 10 m from me, grown one cycle at a
// time: the radius is lowered before the receiver starts and while its
// position is older than the cycles run.
TEST_F(Pass_Test, PathGrowthBeforeAndAfterTheStart) {
  Est_Player_Path p;
  p.pos = TPoint(10, 0);
  p.radius = 1;
  p.start = 3;
  p.uncertainty = 2;
  const float expected[] = {0, -1, -2, cache.reach[1].radius - 1, cache.reach[2].radius - 1, cache.reach[3].radius,
                            cache.reach[4].radius};
  for (float e : expected) {
    p.enlarge();
    EXPECT_NEAR(p.radius, e, 1e-5) << "cycle " << p.cycle;
  }
  // The step grows with the cycle: 1 up to 12, then 3.
  while (p.cycle < 13) p.enlarge();
  p.enlarge();
  EXPECT_EQ(p.cycle, 16);
}

// ---- Opponent model ----

TEST_F(Pass_Test, OpponentModel) {
  // Nobody known, the offside line at 36: no entry.
  map->offside_line = 36;
  pass->set_all_opponents();
  EXPECT_TRUE(pass->opponents.empty());

  // The offside line at 30 and their goalie unknown: the filler goalie.
  map->offside_line = 30;
  map->unknowns[0].pos = TPoint(45, 0);
  map->unknowns[0].goalie = 1;
  pass->set_all_opponents();
  ASSERT_EQ(pass->opponents.size(), 1u);
  EXPECT_EQ(pass->opponents[0].pos, TPoint(45, 0));
  EXPECT_EQ(pass->opponents[0].player->goalie, 1);
  EXPECT_EQ(pass->opponents[0].index, -2);

  // A tackling opponent is left out; a known one is in.
  pass->opponents.clear();
  opp(4, TPoint(10, 0)).tackling = true;
  opp(5, TPoint(12, 5));
  map->offside_line = 36;
  pass->set_all_opponents();
  ASSERT_EQ(pass->opponents.size(), 1u);
  EXPECT_EQ(pass->opponents[0].index, 5);
  EXPECT_EQ(pass->opponents[0].base_delay, 2);

  // Their penalty area adds a turn: the table counts first at cycle 4.
  const TPoint target(40, 0);
  for (int cycle = 1; cycle <= 4; ++cycle) {
    pass->enlarge_opponents(1, 0, false, target);
    const float r = pass->opponents[0].radius;
    if (cycle < 4)
      EXPECT_FLOAT_EQ(r, c->kickable_area) << cycle;
    else
      EXPECT_FLOAT_EQ(r, cache.reach[4].radius);
  }
  // A goalie's disk is 2.1 - kickable_area larger once it reacts.
  map->opponents[5].goalie = 1;
  pass->normalize_opponents();
  EXPECT_FLOAT_EQ(pass->opponents[0].radius, c->kickable_area);
  pass->enlarge_opponents(3, 0, false, TPoint(0, 0));
  EXPECT_NEAR(pass->opponents[0].radius, cache.reach[3].radius + 2.1f - c->kickable_area, 1e-5);
}

// ---- Paths ----

TEST_F(Pass_Test, PathFanRows) {
  struct Row {
    int angles;
    bool theta_known;
    std::vector<int> dirs;  // in the order made
  } rows[] = {
      {7, false, {0, 51, -51, 102, -102, 153, -153, 204, -204}},
      {-1, true, {33}},
      {-1, false, {}},
      // 0 and below -1 would divide by zero or run on: no direction paths.
      {0, false, {}},
      {-5, true, {33}},
      {90, false, {0, 4, -4}},  // first pairs only, checked below
  };
  mate(9, TPoint(10, 5)).body_theta = 33;
  for (const Row& row : rows) {
    c->est_pass_angles = row.angles;
    map->teammates[9].theta_known = row.theta_known;
    pass->paths.clear();
    pass->set_paths(9, false);
    std::vector<int> dirs = path_dirs(9);
    if (row.angles == 90) dirs.resize(3);
    EXPECT_EQ(dirs, row.dirs) << "est_pass_angles " << row.angles;
  }
  // The default: 0, +-12 .. +-180, both ends; one more along the body.
  c->est_pass_angles = 30;
  map->teammates[9].theta_known = true;
  pass->paths.clear();
  pass->set_paths(9, false);
  EXPECT_EQ(pass->paths.size(), 32u);
  // More directions than degrees: one degree apart, ending at +-180.
  c->est_pass_angles = 1000;
  pass->paths.clear();
  pass->set_paths(9, false);
  EXPECT_EQ(pass->paths.size(), 362u);
}

TEST_F(Pass_Test, PathStartsAndReceivers) {
  c->est_pass_angles = 30;
  // Seen this cycle, facing along the 12-degree path, pointing: starts at 0.
  TPlayer& a = mate(9, TPoint(10, 5));
  a.body_theta = 12;
  a.theta_known = true;
  a.pointing = true;
  pass->set_paths(9, false);
  EXPECT_EQ(pass->paths[1].start, 0);
  // Older positions, directions unknown.
  struct Row {
    float chance;
    int uncertainty, start;
  } rows[] = {{0.9f * 0.9f, 2, 4}, {0.9f * 0.9f * 0.9f, 4, 6}};
  for (const Row& row : rows) {
    TPlayer& b = mate(10, TPoint(10, -5));
    b.pos_chance = row.chance;
    pass->paths.clear();
    pass->set_paths(10, false);
    EXPECT_EQ(pass->paths[0].uncertainty, row.uncertainty) << row.chance;
    EXPECT_EQ(pass->paths[0].start, row.start) << row.chance;
  }

  // Who gets paths: not one 26 m behind me, not one at chance 0.79, not
  // the goalie's slot; I get 13 self-pass paths in play on.
  pass->paths.clear();
  me->pos = TPoint(20, 0);
  mate(1, TPoint(25, 0));
  mate(2, TPoint(-6.5f, 0));
  mate(3, TPoint(25, 0)).pos_chance = 0.79f;
  mate(4, TPoint(25, 3));
  map->teammates[9].pos_chance = map->teammates[10].pos_chance = 0;
  pass->set_all_paths();
  EXPECT_TRUE(path_dirs(1).empty());
  EXPECT_TRUE(path_dirs(2).empty());
  EXPECT_TRUE(path_dirs(3).empty());
  EXPECT_EQ(path_dirs(4).size(), 31u);
  EXPECT_EQ(path_dirs(kMe).size(), 13u);
  // Before the kick-off and in our kick-in: no self-pass paths.
  for (int pm : {PM_BEFORE_KICK_OFF, PM_KICK_IN_OUR}) {
    c->parsed_inf.play_mode = pm;
    pass->paths.clear();
    pass->set_all_paths();
    EXPECT_TRUE(path_dirs(kMe).empty()) << pm;
  }
}

// ---- Target values ----

TEST_F(Pass_Test, PositionChanceAndFreeness) {
  EXPECT_FLOAT_EQ(c->position_chance(TPoint(52.5f, 0)), 1.0f);
  EXPECT_FLOAT_EQ(c->position_chance(TPoint(0, 0)), 0.5625f);
  EXPECT_NEAR(c->position_chance(TPoint(40, 20)), (120 - std::hypot(12.5, 12.99)) / 120, 1e-5);
  const TPoint p(20, 0);
  EXPECT_FLOAT_EQ(c->position_freeness(p, 0), 1.0f);
  opp(3, TPoint(23, 0));
  EXPECT_NEAR(c->position_freeness(p, 0), 0.8f, 1e-6);
  map->opponents[3].pos = TPoint(17, 0);
  EXPECT_NEAR(c->position_freeness(p, 0), 0.94f, 1e-6);
}

// ---- The candidate test ----

class Good_Pass_Test : public Pass_Test {
 protected:
  // A pass from the ball at (0, 0) to t arriving in n cycles.
  float try_pass(TPoint t, int n, int unum, Good_Pass_Info* info = nullptr) {
    map->ball.pos = TPoint(0, 0);
    pass->opponents.clear();
    pass->set_all_opponents();
    const TPoint d = t - map->ball.pos;
    const float speed = cache.geome_series_multiply(n) * length(d);
    float chance = -1;
    const Good_Pass_Info g = pass->good_pass(d * (speed / length(d)), map->ball.pos, n, t, t, unum, 2, &chance, false,
                                             false);
    if (info != nullptr) *info = g;
    return chance;
  }
};

TEST_F(Good_Pass_Test, AFreeReceiverAndAnOpponentOnTheLine) {
  map->offside_line = 36;
  Good_Pass_Info g;
  const float free_value = try_pass(TPoint(20, 0), 10, 9, &g);
  EXPECT_TRUE(g.successful);
  EXPECT_EQ(g.op_first_player, -1);
  EXPECT_FLOAT_EQ(g.op_rcv_mtr, -11);
  EXPECT_GT(free_value, 0);

  opp(4, TPoint(8, 0.5f));
  EXPECT_FLOAT_EQ(try_pass(TPoint(20, 0), 10, 9, &g), 0);
  EXPECT_FALSE(g.successful);
  EXPECT_EQ(g.op_first_player, 4);
  EXPECT_LT(g.op_rcv_mtr, 10);
}

// The tables keep the ball decay of their making (a reloaded configuration
// does not refill them): with a ball that no longer slows, the planned
// speed rolls the ball past the target, where an opponent far beyond it
// meets it before the receiver.
TEST_F(Good_Pass_Test, ABallRollingPastItsTargetIsMetBeyondIt) {
  map->offside_line = 36;
  opp(4, TPoint(34, 0));
  Good_Pass_Info g;
  EXPECT_GT(try_pass(TPoint(20, 0), 10, 9, &g), 0);
  EXPECT_TRUE(g.successful);
  c->ball_decay = 1;
  EXPECT_EQ(try_pass(TPoint(20, 0), 10, 9, &g), 0);
  c->ball_decay = 0.94f;
  EXPECT_FALSE(g.successful);
  EXPECT_EQ(g.op_first_player, 4);
  EXPECT_FLOAT_EQ(g.op_rcv_mtr, 9);
}

// An opponent whose disk reaches the target exactly in the receiver's cycle.
TEST_F(Good_Pass_Test, AnOpponentArrivingInTheSameCycle) {
  const int n = 10;
  const float gap = (cache.reach[n].radius + cache.reach[n + 1].radius) / 2;
  map->offside_line = 36;
  struct Row {
    const char* what;
    float x;
    int unum;
    bool successful;
  } rows[] = {
      {"another receiver ahead", 20, 9, true},
      {"a pass to myself", 20, kMe, false},
      {"a target at x <= -5", -20, 9, false},
  };
  for (const Row& row : rows) {
    map->opponents[4].pos_chance = 0;
    opp(4, TPoint(row.x + (row.x > 0 ? gap : -gap), 0));
    Good_Pass_Info g;
    const float value = try_pass(TPoint(row.x, 0), n, row.unum, &g);
    EXPECT_EQ(g.successful, row.successful) << row.what;
    EXPECT_FLOAT_EQ(g.op_rcv_mtr, n) << row.what;
    const TPoint t(row.x, 0);
    const float pc = c->position_chance(t);
    if (row.successful)
      EXPECT_NEAR(value, pc * pc * std::pow(c->position_freeness(t, n), 0.5f) * 0.7f, 1e-6) << row.what;
    else
      EXPECT_EQ(value, 0) << row.what;
  }
}

TEST_F(Good_Pass_Test, BackwardPassesAndTiredPassers) {
  map->offside_line = 36;
  me->pos = TPoint(10, 0);
  const float back = try_pass(TPoint(-8, 12), 8, 9);
  me->pos = TPoint(-4, 0);
  const float level = try_pass(TPoint(-8, 12), 8, 9);
  EXPECT_GT(level, 0);
  EXPECT_NEAR(back, 0.1f * level, 1e-6);
  // With the ball at x = 45 a pass 6 m behind me is not cut.
  me->pos = TPoint(45, 0);
  map->ball.pos = TPoint(45, 0);
  float chance = 0;
  pass->opponents.clear();
  const TPoint t(39, 20);
  pass->good_pass(TPoint(-0.5f, 1.5f), map->ball.pos, 20, t, t, 9, 2, &chance, false, false);
  float no_cut = c->position_chance(t);
  EXPECT_NEAR(chance, no_cut * no_cut, 1e-6);
  // Below 1300 stamina a pass to another player is worth a tenth.
  c->inf.sense.stamina = 1200;
  pass->good_pass(TPoint(-0.5f, 1.5f), map->ball.pos, 20, t, t, 9, 2, &chance, false, false);
  EXPECT_NEAR(chance, 0.1f * no_cut * no_cut, 1e-6);
}

// A ball that drifted more than 3 m (here along +x) cuts a pass whose target
// lies, seen from the centre, within 0.46, 0.33 or 0.2 rad of the way the
// ball came from: by 0.4 for each. The angle is the same on both sides of
// that way, so mirrored targets get the same factor.
TEST_F(Good_Pass_Test, TheBallDriftCutsPassesTowardWhereItCameFrom) {
  map->offside_line = 36;
  struct Row {
    float x, y, factor;
  } rows[] = {
      {20, 5, 1},        {20, -5, 1},  // ahead, either side
      {-20, 0, 0.064f},                // straight back: within 0.2 rad
      {-20, 5, 0.16f},   {-20, -5, 0.16f},    // 0.245 rad off
      {-20, 8.5f, 0.4f}, {-20, -8.5f, 0.4f},  // 0.41 rad off
      {0, 20, 1},        {0, -20, 1},         // across
  };
  for (const Row& row : rows) {
    const TPoint t(row.x, row.y);
    c->ball_drift = TPoint(0, 0);
    const float still = try_pass(t, 10, 9);
    ASSERT_GT(still, 0) << row.x << " " << row.y;
    c->ball_drift = TPoint(5, 0);
    EXPECT_NEAR(try_pass(t, 10, 9), row.factor * still, 1e-6) << row.x << " " << row.y;
    c->ball_drift = TPoint(3, 0);  // not more than 3 m: no cut
    EXPECT_EQ(try_pass(t, 10, 9), still) << row.x << " " << row.y;
  }
}

// ---- The choice in hand-built worlds ----

TEST_F(Pass_Test, AFreeReceiverAheadIsPassedTo) {
  mate(9, TPoint(18, 4));
  pass->assess();
  ASSERT_TRUE(published());
  const With_Ball_Proposal& p = pass->final_proposal;
  EXPECT_EQ(p.ball_action, BALL_KICK);
  EXPECT_FALSE(p.body_chosen);
  EXPECT_FLOAT_EQ(p.chance, 0.485f);
  EXPECT_EQ(c->pass_receiver, 9);
  EXPECT_EQ(p.kick_mode, KICK_STRAIGHT);
  EXPECT_EQ(p.kick_rot, TURN_AVOID_OPPONENT);
  EXPECT_GT(p.kick_speed, 0);
  EXPECT_LE(p.kick_speed, c->ball_speed_max);
  EXPECT_LT(std::fabs(p.kick_dir - 13), 60);  // toward the receiver's side
}

// A free teammate far straight ahead, no opponent: the ball cannot meet
// him in the early cycles, so each of his paths starts at the first cycle
// it could and grows on to the late ones, where the passes to him are.
TEST_F(Pass_Test, AFarReceiverIsReachedInTheLateCycles) {
  map->offside_line = 45;  // no assumed goalie
  for (float x : {33.0f, 36.0f, 40.0f}) {
    TPlayer& m = mate(9, TPoint(x, 0));
    m.body_theta = 0;
    m.theta_known = true;
    pass->paths.clear();
    pass->opponents.clear();
    pass->set_all_paths();
    pass->set_all_opponents();
    ASSERT_TRUE(pass->opponents.empty());
    // His paths alone: a pass to myself would be worth more.
    for (size_t i = pass->paths.size(); i-- > 0;)
      if (pass->paths[i].unum != 9) pass->paths.erase(pass->paths.begin() + static_cast<long>(i));
    const Pass_Info p = pass->set_all_available_passes();
    EXPECT_EQ(p.uniform, 9) << x;
    EXPECT_GE(p.est_cycles, 16) << x;
    EXPECT_LE(p.est_cycles, 22) << x;
    EXPECT_TRUE(p.successful) << x;
    int longest = 0;
    for (const Est_Player_Path& path : pass->paths) longest = std::max(longest, path.cycle);
    EXPECT_EQ(longest, 28) << x;
  }
}

TEST_F(Pass_Test, OnlyPassesThatTheBallCanMakeArePlanned) {
  // A slow ball: every planned speed stays within ball_speed_max.
  c->ball_speed_max = 1.2f;
  mate(9, TPoint(9, 0));
  mate(10, TPoint(8, -6));
  pass->paths.clear();
  pass->opponents.clear();
  pass->set_all_paths();
  pass->set_all_opponents();
  const Pass_Info info = pass->set_all_available_passes();
  ASSERT_NE(info.est_cycles, -1);
  EXPECT_LE(info.speed_to_reach, 1.2f);
}

TEST_F(Pass_Test, OurGoalKickIsLeftAloneForFiftyCycles) {
  mate(9, TPoint(18, 4));
  c->inf.play_mode = c->parsed_inf.play_mode = PM_GOAL_KICK_OUR;
  c->play_mode_cycle = c->server_cycle - 30;
  pass->assess();
  EXPECT_FALSE(published());
  c->play_mode_cycle = c->server_cycle - 50;
  pass->assess();
  ASSERT_TRUE(published());
  EXPECT_EQ(pass->final_proposal.ball_action, BALL_KICK);
}

TEST_F(Pass_Test, WithoutAReceiverTheDribbleOrNothing) {
  // Nobody to pass to and no self-pass (knowledge too stale for one).
  c->neck_manager = TNeck_Manager();
  pass->assess();
  ASSERT_TRUE(published());
  const With_Ball_Proposal& p = pass->final_proposal;
  EXPECT_EQ(p.ball_action, BALL_DRIBBLE);
  EXPECT_FLOAT_EQ(p.chance, 0.485f);
  EXPECT_EQ(p.dribble.type, 0);
  EXPECT_TRUE(p.dribble.flag_a);
  EXPECT_FLOAT_EQ(p.dribble.power, 100);
  EXPECT_FLOAT_EQ(p.dribble.target_radius, 0.21f);

  // Outside play on nothing is published.
  pass->final_time = -1;
  c->inf.play_mode = c->parsed_inf.play_mode = PM_KICK_IN_OUR;
  pass->assess();
  EXPECT_FALSE(published());

  // The goalie never dribbles.
  c->inf.play_mode = c->parsed_inf.play_mode = PM_PLAY_ON;
  script::play_as(c, 1);
  map->teammates[1].pos = TPoint(0, 0);
  map->teammates[1].pos_chance = 1;
  pass->assess();
  EXPECT_FALSE(published());
}

// The search's answer in the benchmark's worlds and in two built here (a
// pass to myself, a risky pass with their goalie coming out), pinned to the
// float so that a faster search is seen to decide exactly as before.
TEST_F(Pass_Test, TheSearchsAnswerIsPinnedInFixedWorlds) {
  struct Row {
    const char* world;
    int uniform, est_cycles;
    float target_x, target_y, speed, chance;
    int op_first_player;
    float op_rcv_mtr;
    bool successful, risky;
  };
  auto build = [&](const std::string& world) {
    if (world == "typical") script::build_pass_world(c, script::Pass_World::typical);
    if (world == "crowded") script::build_pass_world(c, script::Pass_World::crowded);
    if (world == "worst") script::build_pass_world(c, script::Pass_World::worst);
    if (world == "behind") script::build_pass_world(c, script::Pass_World::behind);
    if (world == "spread") script::build_pass_world(c, script::Pass_World::spread);
    if (world == "self" || world == "risky") script::build_pass_world(c, script::Pass_World::typical);
    if (world == "self") {
      // Alone on the wing, opponents behind me: the pass into space.
      for (TPlayer& p : map->teammates) p.pos_chance = 0;
      me->pos = TPoint(10, 25);
      me->pos_chance = 1;
      map->ball.pos = TPoint(10.5f, 25);
    }
    if (world == "risky") {
      // In their penalty area, their goalie coming out, one teammate
      // marked at the far post.
      for (TPlayer& p : map->teammates) p.pos_chance = 0;
      for (TPlayer& p : map->opponents) p.pos_chance = 0;
      me->pos = TPoint(44, 6);
      me->pos_chance = 1;
      map->ball.pos = TPoint(44.5f, 6);
      mate(9, TPoint(46, -6));
      opp(1, TPoint(48, 3)).goalie = 1;
      opp(2, TPoint(46, -5));
      opp(3, TPoint(44, -2));
      map->offside_line = 46;
    }
    script::look_all_round(c);
  };
  const Row rows[] = {
      {"typical", 7, 7, 2.52007961f, 4.36490679f, 0.820947647f, 0.336695462f, 6, 8, true, false},
      {"crowded", 4, 2, 5.46839142f, 0.520201385f, 2.5750258f, 0.0388236344f, 7, 2, true, false},
      {"worst", 12, 2, 4.8499999f, 0.606217802f, 2.26393723f, 0.0381683707f, 17, 2, true, false},
      {"behind", 15, 19, 28.9545574f, -6.39619732f, 2.53100252f, 0.63958174f, 1, 20, true, false},
      {"spread", 2, 19, 28.8347855f, -4.94989872f, 2.49622893f, 0.637994349f, 1, 20, true, false},
      {"self", 7, 12, 20.0325127f, 24.8664398f, 1.09145021f, 0.415670246f, 5, 13, true, false},
      {"risky", 9, 6, 50.350399f, -6, 2.58281994f, 0.915342152f, -1, -7, true, true},
  };
  for (const Row& row : rows) {
    build(row.world);
    pass->paths.clear();
    pass->opponents.clear();
    pass->set_all_paths();
    pass->set_all_opponents();
    const Pass_Info p = pass->set_all_available_passes();
    char got[300];
    std::snprintf(got, sizeof got, "{\"%s\", %d, %d, %.9gf, %.9gf, %.9gf, %.9gf, %d, %.9gf, %s, %s},", row.world,
                  p.uniform, p.est_cycles, p.target.x, p.target.y, p.speed_to_reach, p.chance, p.op_first_player,
                  p.op_rcv_mtr, p.successful ? "true" : "false", p.risky ? "true" : "false");
    EXPECT_EQ(p.uniform, row.uniform) << got;
    EXPECT_EQ(p.est_cycles, row.est_cycles) << got;
    EXPECT_FLOAT_EQ(p.target.x, row.target_x) << got;
    EXPECT_FLOAT_EQ(p.target.y, row.target_y) << got;
    EXPECT_FLOAT_EQ(p.speed_to_reach, row.speed) << got;
    EXPECT_FLOAT_EQ(p.chance, row.chance) << got;
    EXPECT_EQ(p.op_first_player, row.op_first_player) << got;
    EXPECT_FLOAT_EQ(p.op_rcv_mtr, row.op_rcv_mtr) << got;
    EXPECT_EQ(p.successful, row.successful) << got;
    EXPECT_EQ(p.risky, row.risky) << got;
  }
}

TEST(Pass_Choice, TiesGoToThePass) {
  Pass_Info found;
  found.est_cycles = 8;
  found.chance = 0.4f;
  Pass_Info none;
  struct Row {
    float dribble;
    const Pass_Info* pass;
    int mode;
    bool dribbles;
  } rows[] = {
      {0.4f, &found, PM_PLAY_ON, false},
      {0.41f, &found, PM_PLAY_ON, true},
      {0.39f, &found, PM_PLAY_ON, false},
      {0.0f, &none, PM_PLAY_ON, true},
      {0.9f, &found, PM_FREE_KICK_OUR, false},
  };
  for (const Row& row : rows)
    EXPECT_EQ(dribble_wins(row.dribble, *row.pass, row.mode), row.dribbles) << row.dribble << " " << row.mode;
}

// ---- Coach advice ----

// The coach's advice, heard and evaluated as the decision does before the
// assessors run; "(advice (clear))" takes every advice back.
void advise(TCLang_Handler& h, const std::string& text) {
  rcss::clang::MsgBuilder builder;
  rcss::clang::Parser parser(builder);
  ASSERT_EQ(parser.parse(text), 0) << text << ": " << parser.getError();
  h.handle_message(builder.detatchMsg());
  h.do_coach_advice();
}

// Each advised receiver, pass region or clearing region doubles a pass's
// value; advice for others, other receivers or other places changes nothing.
TEST_F(Good_Pass_Test, AdviceDoublesThePassValue) {
  map->offside_line = 36;
  const TPoint t(20, 0);
  const float plain = try_pass(t, 10, 9);
  ASSERT_GT(plain, 0);
  struct Row {
    const char* actions;
    float factor;
  } rows[] = {
      {"(pass {9})", 2},
      {"(pass {0})", 2},  // every player
      {"(pass {4 9})", 2},
      {"(pass {4})", 1},
      {"(bto {9})", 2},
      {"(bto {3})", 1},
      {"(pass {9}) (bto {9})", 2},  // one factor for the receiver
      {"(pass (rec (pt 15 -5) (pt 25 5)))", 2},
      {"(pass (rec (pt -15 -5) (pt -5 5)))", 1},
      {"(bto (rec (pt 15 -5) (pt 25 5)) {p})", 2},
      {"(bto (rec (pt 15 -5) (pt 25 5)) {c})", 2},
      {"(clear (rec (pt 15 -5) (pt 25 5)))", 2},
      {"(bto (rec (pt 15 -5) (pt 25 5)) {d})", 1},  // dribbling counts only for a pass to myself
      {"(bto (rec (pt 15 -5) (pt 25 5)) {s})", 1},
      {"(pass {9}) (pass (pt 20 0)) (bto (pt 20 0) {c})", 8},
      {"(hold)", 1},
  };
  for (const Row& row : rows) {
    advise(c->clang_handler, "(advice (clear) (9 (true) (do our {7} " + std::string(row.actions) + ")))");
    EXPECT_NEAR(try_pass(t, 10, 9), row.factor * plain, 1e-6) << row.actions;
  }
  // A receiver's slot is matched as a player number: a teammate seen
  // without its number (slots 12 to 21) is named only by the number for
  // every player, and slot 12, the coach language's invalid number, by none.
  struct Slot_Row {
    int slot;
    float factor;
  } slot_rows[] = {{12, 1}, {13, 2}, {21, 2}};
  for (const Slot_Row& row : slot_rows) {
    advise(c->clang_handler, "(advice (clear) (9 (true) (do our {7} (pass {9}))))");
    EXPECT_NEAR(try_pass(t, 10, row.slot), plain, 1e-6) << row.slot;
    advise(c->clang_handler, "(advice (clear) (9 (true) (do our {7} (pass {9 0}))))");
    EXPECT_NEAR(try_pass(t, 10, row.slot), row.factor * plain, 1e-6) << row.slot;
  }
  // Advice for another player of ours, or a directive not to: no factor.
  for (const char* dir : {"(do our {3} (pass {9}))", "(dont our {7} (pass {9}))", "(do opp {7} (pass {9}))"}) {
    advise(c->clang_handler, "(advice (clear) (9 (true) " + std::string(dir) + "))");
    EXPECT_NEAR(try_pass(t, 10, 9), plain, 1e-6) << dir;
  }
  advise(c->clang_handler, "(advice (clear))");
  EXPECT_EQ(try_pass(t, 10, 9), plain);
}

// A pass to myself is doubled when I stand in an advised dribble region.
TEST_F(Good_Pass_Test, DribbleAdviceDoublesAPassToMyself) {
  map->offside_line = 36;
  const TPoint t(8, 0);
  const float plain = try_pass(t, 8, kMe);
  const float to_nine = try_pass(t, 8, 9);
  ASSERT_GT(plain, 0);
  advise(c->clang_handler, "(advice (9 (true) (do our {7} (dribble (rec (pt -2 -2) (pt 2 2))))))");
  EXPECT_NEAR(try_pass(t, 8, kMe), 2 * plain, 1e-6);
  EXPECT_EQ(try_pass(t, 8, 9), to_nine);
  advise(c->clang_handler, "(advice (clear) (9 (true) (do our {7} (bto (rec (pt 5 -2) (pt 10 2)) {d}))))");
  EXPECT_NEAR(try_pass(t, 8, kMe), plain, 1e-6);  // the region holds the target, not me
}

// Two receivers, 9 the better one: advice to pass to 10 turns the choice,
// advice to pass into a region draws the pass there, advice to dribble where
// I stand turns it into a dribble; without advice, or with advice for another
// player, the choice is the same pass.
TEST_F(Pass_Test, AdviceTurnsTheChoice) {
  mate(9, TPoint(18, 4));
  mate(10, TPoint(2, -16));
  auto choose = [&]() {
    pass->final_time = -1;
    pass->assess();
    EXPECT_TRUE(published());
    return pass->final_proposal;
  };
  const With_Ball_Proposal plain = choose();
  ASSERT_EQ(plain.ball_action, BALL_KICK);
  ASSERT_EQ(c->pass_receiver, 9);

  advise(c->clang_handler, "(advice (9 (true) (do our {3} (pass {10}) (dribble (rec (pt -3 -3) (pt 3 3))))))");
  const With_Ball_Proposal other = choose();
  EXPECT_EQ(other.ball_action, BALL_KICK);
  EXPECT_EQ(c->pass_receiver, 9);
  EXPECT_EQ(other.kick_dir, plain.kick_dir);
  EXPECT_EQ(other.kick_speed, plain.kick_speed);

  advise(c->clang_handler, "(advice (clear) (9 (true) (do our {7} (pass {10}))))");
  EXPECT_EQ(choose().ball_action, BALL_KICK);
  EXPECT_EQ(c->pass_receiver, 10);

  // A pass region on the right: the pass goes there (to whichever
  // receiver), where it went elsewhere without the advice.
  auto best_target = [&]() {
    pass->paths.clear();
    pass->opponents.clear();
    pass->set_all_paths();
    pass->set_all_opponents();
    return pass->set_all_available_passes().target;
  };
  auto in_region = [](TPoint t) { return t.x >= 0 && t.x <= 20 && t.y >= -24 && t.y <= -8; };
  advise(c->clang_handler, "(advice (clear))");
  EXPECT_FALSE(in_region(best_target()));
  advise(c->clang_handler, "(advice (clear) (9 (true) (do our {7} (bto (rec (pt 0 -24) (pt 20 -8)) {p}))))");
  EXPECT_TRUE(in_region(best_target()));
  EXPECT_EQ(choose().ball_action, BALL_KICK);

  advise(c->clang_handler, "(advice (clear) (9 (true) (do our {7} (dribble (rec (pt -3 -3) (pt 3 3))))))");
  EXPECT_EQ(choose().ball_action, BALL_DRIBBLE);

  advise(c->clang_handler, "(advice (clear))");
  const With_Ball_Proposal again = choose();
  EXPECT_EQ(again.ball_action, BALL_KICK);
  EXPECT_EQ(c->pass_receiver, 9);
  EXPECT_EQ(again.kick_dir, plain.kick_dir);
}

}  // namespace
