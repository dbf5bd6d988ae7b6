// The ball model: sights with and without change data, dead reckoning with
// my kicks, kicks by others and collisions explained from positions, heard
// balls, forgetting, and the kick rate.

#include <cmath>

#include "world_fixture.h"

using namespace world_test;

namespace {

bool finite(TPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }

class Ball_Test : public World_Test {
 protected:
  // Local cycle c with me at p, head and body toward head, moving at v;
  // with sight the snapshot holds a sight of this cycle.
  void at_cycle(int c, TPoint p, float head, TPoint v, bool sight) {
    core->local_cycle = c;
    core->server_cycle = c;
    TPlayer& m = *map->me;
    m.pos = p;
    m.vel = v;
    m.head_theta = m.body_theta = head;
    m.neck_theta = 0;
    map->mypos.set(c, p);
    map->myvel.set(c, v);
    map->headtheta.set(c, head);
    map->bodytheta.set(c, head);
    map->viewwidth.set(c, 90);
    core->inf.see.time_ = sight ? c : 0;
    core->inf.see.stamp = c;
    if (sight) {
      core->last_sight = c;
      m.see_time = c;
    }
  }

  // The ball seen at p in cycle c (by the pose set with at_cycle), with its
  // distance and direction change when it moves at v.
  void see_ball_at(int c, TPoint p, bool with_change = false, TPoint v = TPoint()) {
    const TPlayer& m = *map->me;
    TPoint r = p - m.pos;
    float d = len(r);
    float dir = norm_deg(deg(std::atan2(r.y, r.x)) - m.head_theta);
    map->ball.set_polar(dir, d, c);
    if (with_change) {
      TPoint rel = v - m.vel;
      TPoint u = r / d;
      float dc = rel.x * u.x + rel.y * u.y;
      float da = deg((rel.y * u.x - rel.x * u.y) / d);
      map->ball.set_chinfo(dc, da, c);
    }
  }

  // A fresh core and model for the next row of a table.
  void reset() {
    TearDown();
    SetUp();
  }

  void update_ball(int c) {
    map->ball.update(c);
    map->ball.update_end();
  }
};

// A sight fixes the position with full chance; change data gives the
// velocity, whatever way I look and move.
TEST_F(Ball_Test, SightWithChangeData) {
  struct {
    float head;
    TPoint my_vel;
    TPoint ball;
    TPoint ball_vel;
  } rows[] = {{0, TPoint(), TPoint(5, 0), TPoint(-0.5f, 0)},
              {90, TPoint(0.2f, 0.1f), TPoint(3, 8), TPoint(1.1f, -0.4f)},
              {-135, TPoint(-0.3f, 0), TPoint(-10, -2), TPoint(0, 2)},
              {170, TPoint(), TPoint(-20, 1), TPoint(0.3f, 0.3f)}};
  int c = 10;
  for (const auto& row : rows) {
    reset();
    at_cycle(c, TPoint(1, 2), row.head, row.my_vel, true);
    see_ball_at(c, row.ball, true, row.ball_vel);
    update_ball(c);
    const TBall& b = map->ball;
    EXPECT_NEAR(b.pos.x, row.ball.x, 1e-4);
    EXPECT_NEAR(b.pos.y, row.ball.y, 1e-4);
    EXPECT_NEAR(b.vel.x, row.ball_vel.x, 1e-4);
    EXPECT_NEAR(b.vel.y, row.ball_vel.y, 1e-4);
    EXPECT_FLOAT_EQ(b.pos_chance, 1.0f);
    EXPECT_FLOAT_EQ(b.vel_chance, 1.0f);
    EXPECT_TRUE(b.pos_updated);
    EXPECT_TRUE(b.vel_updated);
    EXPECT_EQ(b.last_seen_time, c);
    EXPECT_EQ(b.org_postime, c);
    EXPECT_EQ(b.org_veltime, c);
    EXPECT_TRUE(b.valid);
    EXPECT_FLOAT_EQ(b.active_radius(c), 0);
    EXPECT_NEAR(b.dist, len(row.ball - TPoint(1, 2)), 1e-4);
    EXPECT_FALSE(b.seen);  // cleared for the next sight
  }
}

// A ball 31 m away is stored as observed without any kick reasoning: my
// kick effect of that cycle stays; nearer than 30 m it is cleared.
TEST_F(Ball_Test, FarBallIsOnlyObserved) {
  for (float d : {31.0f, 20.0f}) {
    reset();
    at_cycle(10, TPoint(), 0, TPoint(), true);
    see_ball_at(10, TPoint(d, 0));
    update_ball(10);
    at_cycle(11, TPoint(), 0, TPoint(), true);
    core->kick_effect_ring[TCore::kick_effect_slot(11)].vel = TPoint(1, 0);
    core->kick_effect_ring[TCore::kick_effect_slot(11)].cycle = 11;
    see_ball_at(11, TPoint(d + 1, 0.5f));
    update_ball(11);
    EXPECT_NEAR(map->ball.pos.x, d + 1, 1e-4);
    EXPECT_FLOAT_EQ(map->ball.pos_chance, 1.0f);
    EXPECT_EQ(map->ball.observed_time, 11);
    bool kick_kept = core->kick_effect(11) == TPoint(1, 0);
    EXPECT_EQ(kick_kept, d > 30) << d;
  }
}

// The very first sight of the ball has nothing to be compared with: it
// gives a position but no velocity.
TEST_F(Ball_Test, FirstSightGivesNoVelocity) {
  at_cycle(5, TPoint(), 0, TPoint(), true);
  see_ball_at(5, TPoint(10, 0.5f));
  update_ball(5);
  EXPECT_NEAR(map->ball.pos.x, 10, 1e-4);
  EXPECT_FLOAT_EQ(map->ball.vel_chance, 0);
  EXPECT_FALSE(map->ball.know_vel());
  EXPECT_EQ(map->ball.vel, TPoint());
}

// One cycle after a sight, a ball seen off its estimate by more than the
// bound: 1.4 m away its velocity comes from the two positions (chance
// 0.81); 0.6 m away it bounced off me (-0.1 x its carried velocity).
TEST_F(Ball_Test, JumpExplainedByKickOrCollision) {
  struct {
    TPoint seen_at;
    TPoint want_vel;
  } rows[] = {
      // From (1, 0) to (0, 1.4) in one cycle, then decayed once.
      {TPoint(0, 1.4f), TPoint(-1.0f * 0.94f, 1.4f * 0.94f)},
      // The velocity (-0.3, 0) seen before, carried one cycle, reversed.
      {TPoint(0, 0.6f), TPoint(0.3f * 0.94f * 0.1f, 0)},
  };
  for (const auto& row : rows) {
    reset();
    at_cycle(10, TPoint(), 0, TPoint(), true);
    see_ball_at(10, TPoint(1, 0), true, TPoint(-0.3f, 0));
    update_ball(10);
    at_cycle(11, TPoint(), 0, TPoint(), true);
    see_ball_at(11, row.seen_at);
    update_ball(11);
    EXPECT_NEAR(map->ball.vel.x, row.want_vel.x, 1e-4);
    EXPECT_NEAR(map->ball.vel.y, row.want_vel.y, 1e-4);
    EXPECT_FLOAT_EQ(map->ball.vel_chance, 0.81f);
  }
}

// Without a sight the ball moves by its velocity, which decays and takes
// my kick of the previous cycle, capped at the largest ball speed; both
// chances fall by 0.9 a cycle and the ball is known for 6 cycles.
TEST_F(Ball_Test, DeadReckoningAndChanceDecay) {
  struct {
    TPoint vel;
    TPoint kick;
    TPoint want_vel;
  } rows[] = {{TPoint(1, 0), TPoint(), TPoint(0.94f, 0)},
              {TPoint(1, 0), TPoint(0, 1), TPoint(0.94f, 0.94f)},
              {TPoint(2.5f, 0), TPoint(1, 0), TPoint(2.7f * 0.94f, 0)}};
  for (const auto& row : rows) {
    reset();
    TBall& b = map->ball;
    at_cycle(10, TPoint(), 0, TPoint(), false);
    b.positions.set(10, TPoint(5, 5));
    b.velocities.set(10, row.vel);
    b.postime = b.veltime = 10;
    b.pos_chance = b.vel_chance = 1;
    b.valid = true;
    core->kick_effect_ring[TCore::kick_effect_slot(10)].vel = row.kick;
    core->kick_effect_ring[TCore::kick_effect_slot(10)].cycle = 10;
    at_cycle(11, TPoint(), 0, TPoint(), false);
    update_ball(11);
    EXPECT_NEAR(b.vel.x, row.want_vel.x, 1e-4);
    EXPECT_NEAR(b.vel.y, row.want_vel.y, 1e-4);
    EXPECT_NEAR(b.pos.x, 5 + row.want_vel.x / 0.94f, 1e-4);
    EXPECT_NEAR(b.pos.y, 5 + row.want_vel.y / 0.94f, 1e-4);
  }
  reset();
  TBall& b = map->ball;
  at_cycle(10, TPoint(), 0, TPoint(), false);
  b.positions.set(10, TPoint(40, 0));
  b.velocities.set(10, TPoint());
  b.postime = b.veltime = 10;
  b.pos_chance = b.vel_chance = 1;
  b.valid = true;
  for (int n = 1; n <= 7; n++) {
    at_cycle(10 + n, TPoint(), 0, TPoint(), false);
    update_ball(10 + n);
    EXPECT_NEAR(b.pos_chance, std::pow(0.9f, n), 1e-5);
    EXPECT_NEAR(b.vel_chance, std::pow(0.9f, n), 1e-5);
    EXPECT_EQ(b.know_pos(), n <= 6) << n;
    EXPECT_EQ(b.know_vel(), n <= 6) << n;
  }
}

// A position gap of mine found for a cycle already estimated is added to
// every estimated cycle from there on, without touching the chance.
TEST_F(Ball_Test, LatePositionGapReachesEveryEstimatedCycle) {
  TBall& b = map->ball;
  at_cycle(10, TPoint(), 0, TPoint(), false);
  for (int t = 10; t <= 12; t++) {
    b.positions.set(t, TPoint(t, 0));
    b.velocities.set(t, TPoint(0.94f, 0));
  }
  b.postime = b.veltime = 12;
  b.posgap_time = 10;
  b.pos_chance = 0.7f;
  map->posgap.set(11, TPoint(0, 2));
  core->last_sight = 12;
  b.estimate(12);
  EXPECT_NEAR(b.position(11).y, 2, 1e-5);
  EXPECT_NEAR(b.position(12).y, 2, 1e-5);
  EXPECT_NEAR(b.position(12).x, 12, 1e-4);
  EXPECT_FLOAT_EQ(b.pos_chance, 0.7f);
  EXPECT_EQ(b.posgap_time, 11);
}

struct Heard_Row {
  float pos_chance;
  int org_postime;
  int heard_org_postime;
  float vel_diff;
  bool applied;
};

class Heard_Ball : public Ball_Test, public ::testing::WithParamInterface<Heard_Row> {};

// A heard ball 4 m away replaces a doubtful one when it was observed later;
// a confident one only when the heard velocity differs by 0.6 or more.
TEST_P(Heard_Ball, ReplacesTheModelOrNot) {
  const Heard_Row& row = GetParam();
  int c = 20;
  at_cycle(c, TPoint(), 0, TPoint(), false);
  TBall& b = map->ball;
  b.dist = 4;
  b.pos = TPoint(4, 0);
  b.pos_chance = row.pos_chance;
  b.org_postime = row.org_postime;
  b.velocities.set(c - 1, TPoint(0.5f, 0));
  b.heard_new = true;
  b.heard_pos = TPoint(4, 0.5f);
  b.heard_postime = b.heard_veltime = c - 1;
  b.heard_org_postime = row.heard_org_postime;
  b.heard_vel = TPoint(0.5f + row.vel_diff, 0);
  EXPECT_EQ(b.heard_update(), row.applied);
}

INSTANTIATE_TEST_SUITE_P(Rows, Heard_Ball,
                         ::testing::Values(Heard_Row{0.6f, 10, 15, 0, true}, Heard_Row{0.6f, 15, 10, 0, false},
                                           Heard_Row{0.6f, 15, 15, 0, false}, Heard_Row{0.95f, 10, 15, 0.5f, false},
                                           Heard_Row{0.95f, 10, 15, 0.7f, true},
                                           Heard_Row{0.95f, 15, 10, 0.7f, false}));

// A ball said with age 2 (velocity age 1) gets chance 0.81, an active radius
// of two cycles at the largest speed, and velocity chance 0.9.
TEST_F(Ball_Test, HeardBallOfAgeTwo) {
  int c = 30;
  at_cycle(c, TPoint(), 0, TPoint(), false);
  TBall& b = map->ball;
  b.heard_new = true;
  b.heard_pos = TPoint(10, 10);
  b.heard_postime = c - 1;
  b.heard_org_postime = c - 3;
  b.heard_vel = TPoint(0.4f, 0);
  b.heard_veltime = c - 1;
  b.heard_org_veltime = c - 2;
  b.update_heard(c);
  EXPECT_FALSE(b.heard_new);
  EXPECT_TRUE(b.heard_applied);
  EXPECT_NEAR(b.pos_chance, 0.81f, 1e-6);
  EXPECT_NEAR(b.active_radius(c - 1), 2 * core->ball_speed_max, 1e-5);
  EXPECT_EQ(b.org_postime, c - 3);
  EXPECT_NEAR(b.vel_chance, 0.9f, 1e-6);
  EXPECT_EQ(b.velocity(c - 1), TPoint(0.4f, 0));
  EXPECT_EQ(b.org_veltime, c - 2);
  EXPECT_EQ(b.position(c - 1), TPoint(10, 10));
}

// A position said as fresh during play on marks a ball on its way.
TEST_F(Ball_Test, FreshHeardBallDuringPlayOn) {
  int c = 30;
  at_cycle(c, TPoint(), 0, TPoint(), false);
  core->inf.play_mode = PM_PLAY_ON;
  TBall& b = map->ball;
  b.heard_new = true;
  b.heard_postime = c - 1;
  b.heard_org_postime = c;
  b.heard_update();
  EXPECT_TRUE(b.on_the_way());
}

// A sight without the ball forgets a ball estimated in the middle of the
// view (its chance halves); not one behind me or outside the narrowed cone.
TEST_F(Ball_Test, ForgetsABallThatShouldHaveBeenSeen) {
  struct {
    float rel_dir;  // direction of the estimated ball from my head
    bool forgot;
  } rows[] = {{0, true}, {30, true}, {44, false}, {180, false}};
  for (const auto& row : rows) {
    reset();
    TBall& b = map->ball;
    at_cycle(10, TPoint(), 0, TPoint(), true);
    see_ball_at(10, polar(5, row.rel_dir), true, TPoint());
    update_ball(10);
    at_cycle(11, TPoint(), 0, TPoint(), true);
    update_ball(11);
    EXPECT_EQ(b.forgot, row.forgot) << row.rel_dir;
    if (row.forgot) {
      EXPECT_NEAR(b.pos_chance, 0.45f, 1e-6);
      EXPECT_FLOAT_EQ(b.vel_chance, 0);
    } else {
      EXPECT_NEAR(b.pos_chance, 0.9f, 1e-6);
    }
  }
}

// A ball seen at distance 0, or lying exactly on me, never brings NaN or
// infinity into the model.
TEST_F(Ball_Test, BallOnTopOfMeStaysFinite) {
  at_cycle(10, TPoint(3, 3), 45, TPoint(0.1f, 0), true);
  map->ball.set_polar(0, 0, 10);
  map->ball.set_chinfo(0.2f, 5, 10);
  update_ball(10);
  at_cycle(11, TPoint(3, 3), 45, TPoint(0.1f, 0), true);
  map->ball.set_polar(0, 0, 11);
  map->ball.set_chinfo(0.2f, 5, 11);
  update_ball(11);
  const TBall& b = map->ball;
  for (TPoint p : {b.pos, b.vel, b.rel_pos, b.body_rel_pos, b.head_rel_pos, b.body_rel_vel, b.pos_bound.data(11),
                   b.vel_bound.data(11)})
    EXPECT_TRUE(finite(p)) << p.x << " " << p.y;
  for (float f : {b.dir, b.dist, b.body_rel_dir, b.head_rel_dir, b.speed, b.vel_dir, b.pos_chance, b.vel_chance})
    EXPECT_TRUE(std::isfinite(f));
  // Pushed out of my body along my body direction.
  EXPECT_NEAR(b.dist, 0.5f * (core->ball_size + core->player_size), 0.01f);

  // Never seen, both at the origin.
  reset();
  at_cycle(5, TPoint(), 0, TPoint(), false);
  update_ball(5);
  EXPECT_TRUE(finite(map->ball.pos));
  EXPECT_TRUE(finite(map->ball.vel));
  EXPECT_TRUE(std::isfinite(map->ball.dist));
}

// The server's kick rate, and none beyond reach.
TEST_F(Ball_Test, KickRate) {
  auto rate = [](float dist, float dir) { return 0.027f * (1 - 0.25f * dir / 180 - 0.25f * (dist - 0.385f) / 0.7f); };
  struct {
    float dist, dir, rate;
  } rows[] = {{0.385f, 0, 0.027f},          {1.08f, 0, rate(1.08f, 0)}, {1.08f, 180, rate(1.08f, 180)},
              {0.5f, -540, rate(0.5f, 180)}, {0.5f, -90, rate(0.5f, 90)}, {1.2f, 0, 0},
              {4, 0, 0}};
  for (const auto& row : rows)
    EXPECT_NEAR(map->ball.get_kick_rate(row.dist, row.dir), row.rate, 1e-6) << row.dist << " " << row.dir;
}

// Another player within reach of the ball in a cycle could have kicked it.
TEST_F(Ball_Test, OtherKick) {
  TBall& b = map->ball;
  b.positions.set(10, TPoint(10, 10));
  b.set_ball_closest_player(TPoint(11.1f, 10), 10);
  b.positions.set(11, TPoint(10, 10));
  b.set_ball_closest_player(TPoint(11.2f, 10), 11);
  EXPECT_TRUE(b.other_kick(10));
  EXPECT_FALSE(b.other_kick(11));
  EXPECT_FALSE(b.other_kick(12));
  EXPECT_TRUE(b.other_kick(9, 11));
}

}  // namespace
