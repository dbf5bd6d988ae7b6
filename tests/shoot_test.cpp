// Shot evaluation: the out chance at the posts, the catch chance of the
// opponents, the goal chance, the shot search and the shoot assessor with
// and without the coach's shoot advice.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "frame/core.h"
#include "skills/est_pass.h"
#include "skills/shoot.h"
#include "support/agent_process.h"
#include "support/core_fixture.h"
#include "support/kick_physics.h"
#include "support/match_log.h"
#include "support/world_setup.h"

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const TPoint kPost1(52.5f, 7.01f);
const TPoint kPost2(52.5f, -7.01f);

// The share of a shot's noise spread that crosses a post, from the ball at
// pos aimed at target, with the default ball_rand of 0.05.
double post_share(TPoint pos, TPoint target, TPoint post) {
  const double dx = target.x - pos.x, dy = target.y - pos.y;
  const double px = post.x - pos.x, py = post.y - pos.y;
  const double dist = std::fabs(dx * py - dy * px) / std::hypot(dx, dy);
  const double noise = 2 * std::hypot(px, py) * 0.05;
  return 1 - std::fmin(dist / noise, 1.0);
}

TPoint toward(TPoint from, TPoint to, float speed) {
  TPoint v = to - from;
  v.normalize(speed);
  return v;
}

class Shoot_Test : public script::Player_Fixture {
 protected:
  void SetUp() override {
    source_dir_ = std::make_unique<script::Working_Dir>(AGENT_SOURCE_DIR);  // the formation files
    Player_Fixture::SetUp();
    script::set_in_play(c);
    c->local_cycle = 100;
    c->server_cycle = 500;
    me = map->me;
    me->pos = TPoint(40, 0);
    me->pos_chance = me->vel_chance = 1;
    map->ball.pos = TPoint(40.5f, 0);  // at my feet, straight ahead
    map->ball.pos_chance = map->ball.vel_chance = 1;
    c->ball_owner = kMe;
    look_at_goal();
  }
  void TearDown() override {
    Player_Fixture::TearDown();
    source_dir_.reset();
  }

  // This cycle's sight covers the whole half circle toward the goal.
  void look_at_goal() {
    const int s = TNeck_Manager::ring_slot(c->local_cycle);
    c->neck_manager.view_dirs[s] = {0, c->local_cycle};
    c->neck_manager.view_widths[s] = {180, c->local_cycle};
  }
  // No sight for the last 30 cycles.
  void stale_view() { c->neck_manager = TNeck_Manager(); }
  TPlayer& opponent(int unum, TPoint p, float body, float chance = 1) {
    TPlayer& o = map->opponents[unum];
    o.pos = p;
    o.body_theta = body;
    o.theta_known = true;
    o.pos_chance = chance;
    o.vel_chance = 1;
    return o;
  }
  TPlayer& goalie(TPoint p, float chance = 1) {
    TPlayer& g = opponent(1, p, 180, chance);
    g.goalie = 1;
    c->opp_goalie = 1;
    return g;
  }

  // A trace line starting with text was logged.
  static bool logged_start(const std::string& text) {
    for (const std::string& line : script::core_log_lines())
      if (line.rfind(text, 0) == 0) return true;
    return false;
  }

  std::unique_ptr<script::Working_Dir> source_dir_;
  TPlayer* me = nullptr;
};

TEST_F(Shoot_Test, OutChanceAtThePosts) {
  const TPoint from(42.5f, 0);
  const TPoint inside(52.5f, 6.71f), outside(52.5f, 7.31f);
  struct Row {
    const char* what;
    TPoint pos, vel;
    double expected;
  } rows[] = {
      {"at the centre, far from both posts", from, TPoint(2.5f, 0), 0},
      {"0.3 m inside post 1", from, toward(from, inside, 2.5f),
       (post_share(from, inside, kPost1) + post_share(from, inside, kPost2)) / 2},
      {"0.3 m outside post 1", from, toward(from, outside, 2.5f), 1 - post_share(from, outside, kPost1) / 2},
      {"0.3 m outside post 2", from, toward(from, TPoint(52.5f, -7.31f), 2.5f),
       1 - post_share(from, TPoint(52.5f, -7.31f), kPost2) / 2},
      {"exactly at post 1 counts as between", from, (kPost1 - from) * 0.25f,
       (1 + post_share(from, kPost1, kPost2)) / 2},
      {"exactly 25 m from the goal centre", TPoint(27.5f, 0), TPoint(2.5f, 0), 0},
      {"beyond 25 m", TPoint(27.4f, 0), TPoint(2.5f, 0), 1},
      {"slower than 0.2", from, TPoint(0.19f, 0), 1},
      {"a velocity that is no number", from, TPoint(kNaN, 0), 1},
  };
  for (const Row& row : rows) EXPECT_NEAR(get_out_chance(row.pos, row.vel), row.expected, 1e-4) << row.what;
  // Sanity of the rows themselves: a shot 0.3 m inside or outside the post
  // puts most of its noise on the post's near side.
  EXPECT_GT(post_share(from, inside, kPost1), 0.5);
  EXPECT_LT(post_share(from, inside, kPost1), 1);
}

TEST_F(Shoot_Test, OutChanceWithoutBallNoiseIsZeroOrOne) {
  c->ball_rand = 0;
  const TPoint from(42.5f, 0);
  EXPECT_EQ(get_out_chance(from, TPoint(2.5f, 0)), 0);
  EXPECT_EQ(get_out_chance(from, toward(from, TPoint(52.5f, 8), 2.5f)), 1);
  EXPECT_EQ(get_out_chance(from, toward(from, TPoint(52.5f, -8), 2.5f)), 1);
  // Through the post itself: no spread, nothing crosses.
  EXPECT_EQ(get_out_chance(from, (kPost1 - from) * 0.25f), 0);
}

TEST_F(Shoot_Test, CatchChance) {
  const TPoint from(40.5f, 0);
  const TPoint shot(2.5f, 0);
  // Nobody known: nobody catches.
  EXPECT_EQ(get_catch_chance(from, shot, false), 0);
  // An opponent whose position is unknown is left out, even right in the
  // ball's way.
  goalie(TPoint(51, 0), 0.3f);
  EXPECT_EQ(get_catch_chance(from, shot, false), 0);
  opponent(9, TPoint(0, 30), 0);
  goalie(TPoint(45.4f, 0), 0.3f);
  EXPECT_LT(get_catch_chance(from, shot, false), 0.2f);
  map->opponents[9] = TPlayer();

  // A goalie seen on the line in the shot's way.
  goalie(TPoint(51, 0));
  const float seen = get_catch_chance(from, shot, false);
  EXPECT_GE(seen, 0.4f);
  EXPECT_LE(seen, 1);
  // The same goalie unseen for 5 cycles may have moved 1.5 m further.
  goalie(TPoint(51, 4), std::pow(0.9f, 5));
  const float unseen = get_catch_chance(from, shot, false);
  goalie(TPoint(51, 4));
  EXPECT_GT(unseen, get_catch_chance(from, shot, false));
  EXPECT_LE(unseen, 1);

  // An opponent exactly where the ball passes: a sure catch, no division
  // by zero, with and without ball noise.
  map->opponents[1] = TPlayer();
  opponent(5, TPoint(43, 0), 180);
  EXPECT_EQ(get_catch_chance(from, shot, false), 1);
  c->ball_rand = 0;
  EXPECT_EQ(get_catch_chance(from, shot, false), 1);
}

TEST_F(Shoot_Test, CatchChanceOfABallThatDiesOrNeverArrives) {
  opponent(5, TPoint(0, 30), 0);
  // Too slow to reach the goal line: caught for sure, no goal.
  EXPECT_EQ(get_catch_chance(TPoint(30, 0), TPoint(0.95f, 0), false), 1);
  EXPECT_EQ(get_goal_chance(TPoint(30, 0), TPoint(0.95f, 0), false), 0);
  // A ball that never slows (ball_decay 1) and runs away from the goal: the
  // simulation stops.
  c->ball_decay = 1;
  EXPECT_EQ(get_catch_chance(TPoint(30, 0), TPoint(-1, 0), false), 1);
  c->ball_decay = 0.94f;
  // Numbers that are no numbers give a chance in range.
  const float odd = get_catch_chance(TPoint(kNaN, 0), TPoint(2, kNaN), false);
  EXPECT_TRUE(odd >= 0 && odd <= 1) << odd;
}

TEST_F(Shoot_Test, GoalChanceCombinesOutAndCatch) {
  const TPoint from(42.5f, 0);
  const TPoint shot(2.5f, 0);
  // Nobody in the way (catch below 0.4): 0.8 of the chance to be on target.
  EXPECT_FLOAT_EQ(get_goal_chance(from, shot, false), 0.8f);
  const TPoint near_post = toward(from, TPoint(52.5f, 6.71f), 2.5f);
  EXPECT_NEAR(get_goal_chance(from, near_post, false), (1 - get_out_chance(from, near_post)) * 0.8f, 1e-6);
  // A goalie in the way: the catch chance itself counts.
  goalie(TPoint(51, 0));
  const float catch_chance = get_catch_chance(from, shot, false);
  ASSERT_GE(catch_chance, 0.4f);
  EXPECT_NEAR(get_goal_chance(from, shot, true), 1 - catch_chance, 1e-6);
  EXPECT_TRUE(logged_start("log 55: catch chance ->"));
}

TEST_F(Shoot_Test, GoalChanceIsZeroWhenTheViewIsStaleAndTheGoalieUncertain) {
  const TPoint from(42.5f, 0);
  const TPoint shot(2.5f, 0);
  stale_view();
  goalie(TPoint(52, 5), 0.6f);
  EXPECT_EQ(get_goal_chance(from, shot, true), 0);
  EXPECT_TRUE(logged("log 55: not seen"));
  // A goalie seen recently enough keeps the shot.
  goalie(TPoint(52, 5), 0.8f);
  EXPECT_GT(get_goal_chance(from, shot, false), 0);
  // A goalie number that names no opponent counts as a goalie not seen.
  for (int bad : {0, 12, -3, 1000}) {
    c->opp_goalie = bad;
    EXPECT_EQ(get_goal_chance(from, shot, false), 0) << bad;
  }
  c->local_cycle += 1;  // a new sight comes with a new cycle
  look_at_goal();
  c->opp_goalie = 40;
  EXPECT_GT(get_goal_chance(from, shot, false), 0);
}

TEST_F(Shoot_Test, Shoot3SearchesTheGoalMouth) {
  // Beyond 25 m nothing is evaluated.
  TPoint vel(0.3f, 0.1f);
  EXPECT_EQ(shoot3(TPoint(20, 0), vel, true, true), 0);
  EXPECT_EQ(vel, TPoint(0, 0));

  // An empty goal: the best shot goes in, as hard as the kick allows.
  vel = TPoint(0, 0);
  EXPECT_FLOAT_EQ(shoot3(map->ball.pos, vel, true, false), 0.8f);
  EXPECT_GT(vel.x, 0);
  EXPECT_LE(std::fabs(vel.y / vel.x * 12), 7.01f);  // between the posts
  const float accel = map->ball.get_kick_rate(0.5f, 0) * c->maxpower;
  EXPECT_NEAR(length(vel), accel, 1e-4);

  // The coarse search aims 6.5 m beside the centre; a goalie on one side
  // sends the ball to the other.
  goalie(TPoint(51.5f, -5));
  vel = TPoint(0, 0);
  EXPECT_GT(shoot3(map->ball.pos, vel, false, false), 0);
  EXPECT_NEAR(vel.y / vel.x * 12, 6.5f, 1e-3);

  // With every view stale and the goalie uncertain no shot has a chance.
  stale_view();
  goalie(TPoint(51.5f, -5), 0.5f);
  vel = TPoint(0, 0);
  EXPECT_EQ(shoot3(map->ball.pos, vel, true, true), 0);
  EXPECT_EQ(vel, TPoint(-1, 0));
}

TEST_F(Shoot_Test, Shoot3PreparesANextCycleShotWhenNoDirectOneWorks) {
  // The ball runs fast across my front: a kick now cannot turn it toward
  // the goal fast enough to get there, but a small kick that keeps it at my
  // feet can.
  opponent(5, TPoint(0, 30), 0);
  map->ball.vel = TPoint(0, 2.6f);
  TPoint vel = map->ball.vel;
  const float chance = shoot3(map->ball.pos, vel, true, true);
  EXPECT_GT(chance, shot_threshold());
  EXPECT_TRUE(logged_start("log 55: choosed next cycle shoot to target ->"));
  // The velocity returned is the small kick: it puts the ball within my
  // reach.
  EXPECT_LT(distance(map->ball.pos + vel, me->pos), c->kickable_area);
  // Without the next-cycle search nothing is good enough.
  vel = map->ball.vel;
  EXPECT_LT(shoot3(map->ball.pos, vel, true, false), shot_threshold());
}

TEST_F(Shoot_Test, ShootAssessorProposesAStraightKickAboveTheThreshold) {
  TShoot shoot;
  shoot.assess();
  EXPECT_EQ(shoot.final_time, c->local_cycle);
  const With_Ball_Proposal& p = shoot.final_proposal;
  EXPECT_FLOAT_EQ(p.chance, 0.8f);
  EXPECT_EQ(p.ball_action, BALL_KICK);
  EXPECT_FALSE(p.body_chosen);
  EXPECT_EQ(p.kick_mode, KICK_STRAIGHT);
  EXPECT_EQ(p.kick_rot, TURN_AVOID_OPPONENT);
  EXPECT_LT(std::fabs(p.kick_dir), 30);
  EXPECT_GT(p.kick_speed, 2);

  // The decision carries it out: a kick toward the goal.
  c->with_ball[0] = nullptr;
  c->with_ball[1] = &shoot;
  c->decide_with_ball(0);
  EXPECT_EQ(c->body_cmd.cycle, c->local_cycle);
  EXPECT_EQ(c->body_cmd.kind, BODY_KICK) << c->body_cmd.text;
  c->with_ball[1] = nullptr;

  // A stale view and an uncertain goalie: chance 0, the kick (-1, 0) still
  // proposed.
  stale_view();
  goalie(TPoint(52, 0), 0.5f);
  shoot.assess();
  EXPECT_EQ(shoot.final_proposal.chance, 0);
  EXPECT_FLOAT_EQ(std::fabs(shoot.final_proposal.kick_dir), 180);
  EXPECT_FLOAT_EQ(shoot.final_proposal.kick_speed, 1);
}

// Both assessors of the running agent compete: the pass assessor's dribble
// or pass at 0.485 and the shot. A few metres before the goal, the goalie on
// its line, the shot wins and the kick the decision sends puts the ball
// into the goal mouth away from the goalie (by the server's kick model);
// from 20 m the goalie
// would reach it, and the pass assessor's proposal is carried out instead.
TEST_F(Shoot_Test, TheDecisionShootsNearTheGoalAndCarriesTheBallFartherOut) {
  struct Row {
    const char* what;
    TPoint me, goalie;
    bool shot;
  } rows[] = {
      {"7 m out, beside the goalie", TPoint(45, 4), TPoint(50, 0.4f), true},
      {"8 m out, to the other side", TPoint(45, -3), TPoint(50, 0.3f), true},
      {"20 m out", TPoint(32.5f, 0), TPoint(50, 0), false},
  };
  const physics::Params params = physics::Params::from(*c);
  c->parsed_inf.play_mode = PM_PLAY_ON;  // the referee's latest word
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    me->pos = row.me;
    me->vel = TPoint(0, 0);
    me->body_theta = direction_deg(TPoint(52.5f, 0) - row.me);  // toward the goal centre
    map->ball.pos = row.me + polar_deg(0.6f, me->body_theta);
    map->ball.vel = TPoint(0, 0);
    goalie(row.goalie);
    TEstimated_Pass pass;
    TShoot shoot;
    c->with_ball[0] = &pass;
    c->with_ball[1] = &shoot;
    c->body_cmd = Body_Command();
    c->chosen_with_ball = -1;  // as the decision starts
    c->chosen_with_ball_value = -1;
    c->decide_with_ball(-1);
    c->with_ball[0] = c->with_ball[1] = nullptr;
    EXPECT_EQ(c->chosen_with_ball, row.shot ? 1 : 0);
    if (!row.shot) continue;

    float power = 0, dir = 0;
    real::Show after;  // the ball after the kick, in the left team's frame
    if (c->body_cmd.cycle == c->local_cycle && physics::parse_kick(c->body_cmd.text, &power, &dir)) {
      physics::Ball ball{map->ball.pos, map->ball.vel};
      ASSERT_TRUE(physics::kick(params, {me->pos, me->vel, me->body_theta}, ball, power, dir));
      after.ball_x = ball.pos.x + ball.vel.x;
      after.ball_y = ball.pos.y + ball.vel.y;
      after.ball_vx = ball.vel.x * params.ball_decay;
      after.ball_vy = ball.vel.y * params.ball_decay;
    }
    EXPECT_TRUE(real::heads_into_goal(after, 'l')) << c->body_cmd.text;
    // Away from the goalie.
    const float y_at_line = after.ball_y + after.ball_vy * (52.5f - after.ball_x) / after.ball_vx;
    EXPECT_GT(std::fabs(y_at_line - row.goalie.y), 3) << c->body_cmd.text;
  }
}

TEST_F(Shoot_Test, ShootAdviceLowersTheThreshold) {
  // From 20 m with a noisy ball the best shot scores a little above 0.45.
  c->ball_rand = 0.2845f;
  me->pos = TPoint(32, 0);
  map->ball.pos = TPoint(32.5f, 0);
  TPoint vel(0, 0);
  const float chance = shoot3(map->ball.pos, vel, true, false);
  ASSERT_GT(chance, 0.45f);
  ASSERT_LT(chance, 0.485f);

  TShoot shoot;
  struct Row {
    bool shoot, shoot_region;
    float expected;
  } rows[] = {{false, false, 0}, {true, false, chance}, {false, true, chance}, {true, true, chance}};
  for (const Row& row : rows) {
    c->clang_handler.act_shoot = row.shoot;
    c->clang_handler.act_shoot_region = row.shoot_region;
    EXPECT_FLOAT_EQ(shot_threshold(), row.shoot || row.shoot_region ? 0.45f : 0.485f);
    shoot.assess();
    EXPECT_FLOAT_EQ(shoot.final_proposal.chance, row.expected) << row.shoot << row.shoot_region;
  }
}

}  // namespace
