// Tackle power on hand-built worlds: the shoot case near their goal, the
// block case elsewhere with its bounds, the counts of the fastest teammate
// and opponent to a tackled ball, and the decision tackling with a backward
// power.
#include <gtest/gtest.h>

#include <cmath>

#include "frame/core.h"
#include "player/tackle.h"
#include "skills/shoot.h"
#include "support/in_play_fixture.h"
#include "support/world_setup.h"
#include "world/world.h"

namespace {

class Tackle_Test : public script::In_Play_Fixture {
 protected:
  // Me at `at` facing body degrees, the ball 1.5 m straight ahead (a tackle
  // chance of about 0.95) moving with vel, an opponent at the ball.
  void tackle_scene(TPoint at, float body, TPoint vel, TPoint opponent_from_ball) {
    c->local_cycle += 1;
    put(map->teammates, kMe, at);
    map->me->body_theta = body;
    map->ball.pos = at + TPoint(1.5f * std::cos(body * M_PI / 180), 1.5f * std::sin(body * M_PI / 180));
    map->ball.vel = vel;
    put(map->opponents, 4, map->ball.pos + opponent_from_ball);
  }
  TPoint tackle_velocity(float power) const {
    const float b = map->me->body_theta * M_PI / 180;
    TPoint v = map->ball.vel + TPoint(std::cos(b), std::sin(b)) * (power * c->tackle_power_rate);
    if (std::hypot(v.x, v.y) > c->ball_speed_max) v.normalize(c->ball_speed_max);
    return v;
  }
};

TEST_F(Tackle_Test, NearTheirGoalTheFirstPowerThatScoresIsTaken) {
  // Facing wide of the goal with the ball drifting back toward its middle:
  // the hardest tackle goes wide, the next one scores. Their goalie is seen.
  tackle_scene(TPoint(44.5f, -3), 58, TPoint(0, -0.7f), TPoint(-0.6f, 0.3f));
  put(map->opponents, 1, TPoint(52, -5));
  map->opponents[1].goalie = 1;
  c->opp_goalie = 1;
  // A teammate that would make the block case succeed with 100.
  put(map->teammates, 9, map->ball.pos + tackle_velocity(100) * 2.5f);
  ASSERT_GT(map->get_tackle_probability(), 0.7f);
  ASSERT_LE(get_goal_chance(map->ball.pos, tackle_velocity(100), false), 0.5f);
  ASSERT_GT(get_goal_chance(map->ball.pos, tackle_velocity(80), false), 0.5f);
  EXPECT_EQ(c->get_tackle_power(), 80);
  EXPECT_TRUE(logged("log 55: tackle -> shoot case (1)"));
  EXPECT_FALSE(logged("log 55: tackle -> block case (2)"));

  // Their goalie unseen and the view toward the shot stale: no power
  // scores, so the block case gives the hardest tackle.
  map->opponents[1].pos_chance = 0.5f;
  c->local_cycle += 1;
  script::core_log_lines().clear();
  EXPECT_EQ(c->get_tackle_power(), 100);
  EXPECT_TRUE(logged("log 55: tackle -> block case (2)"));
  // The shoot case tries 100, 80, 60, 40, -40, -60, -80 and nothing else.
  int tried = 0;
  for (const std::string& line : script::core_log_lines()) {
    if (line.rfind("log 55: power : ", 0) != 0) continue;
    if (++tried > 7) break;
    const int want[] = {100, 80, 60, 40, -40, -60, -80};
    EXPECT_EQ(line, "log 55: power : " + std::to_string(want[tried - 1]) + ".0000") << tried;
  }
}

TEST_F(Tackle_Test, BlockCaseNeedsTheBallBeyondMinusTenAndABackwardBallUpTheField) {
  struct Row {
    const char* name;
    float ball_x;
    bool forward;  // the teammate waits ahead of me, else behind
    bool tackles;
    bool backward;
  } rows[] = {
      {"forward, ball at x = -9.9", -9.9f, true, true, false},
      {"forward, ball at x = -10", -10, true, false, false},
      {"only backward, ball at x = 14.9: passed over", 14.9f, false, false, false},
      {"only backward, ball at x = 15", 15, false, true, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Facing +x; an opponent at the ball, on its far side when the teammate
    // waits behind me, so that only the chosen way is free.
    tackle_scene(TPoint(r.ball_x - 1.5f, 0), 0, TPoint(0, 0), r.forward ? TPoint(-0.3f, 0.8f) : TPoint(0.3f, 0.5f));
    map->teammates[9] = TPlayer();
    put(map->teammates, r.forward ? 10 : 9, map->ball.pos + TPoint(r.forward ? 15 : -12, 0));
    map->teammates[r.forward ? 9 : 10] = TPlayer();
    const float power = c->get_tackle_power();
    if (!r.tackles) {
      EXPECT_EQ(power, 0);
    } else if (r.backward) {
      EXPECT_LE(power, -20);
      EXPECT_GT(power, -100);
    } else {
      EXPECT_EQ(power, 100);
    }
  }
}

TEST_F(Tackle_Test, WithoutAnyOpponentThereIsNothingToBlock) {
  // A teammate waits ahead; nobody of theirs is known. The empty slot 0 of
  // the opponents is no opponent at the ball.
  tackle_scene(TPoint(-1.5f, 0), 0, TPoint(0, 0), TPoint(0, 0));
  map->opponents[4] = TPlayer();
  put(map->teammates, 9, TPoint(15, 0));
  EXPECT_EQ(c->get_tackle_power(), 0);
}

TEST_F(Tackle_Test, TheDecisionTacklesBackward) {
  tackle_scene(TPoint(18.5f, 0), 0, TPoint(0, 0), TPoint(0.3f, 0.5f));
  put(map->teammates, 9, map->ball.pos + TPoint(-12, 0));
  c->ball_owner = 4;  // not mine
  const float power = c->get_tackle_power();
  ASSERT_LT(power, -0.1f);
  c->local_cycle += 1;  // a fresh decision recomputes the same world
  c->decision();
  ASSERT_EQ(c->body_cmd.cycle, c->local_cycle);
  EXPECT_EQ(c->body_cmd.kind, BODY_TACKLE);
  EXPECT_FLOAT_EQ(c->body_cmd.power, power);
}

TEST_F(Tackle_Test, CountsOfTheFastestTeammateAndOpponent) {
  // A ball rolling toward the right touchline from (0, 30).
  const TPoint ball(0, 30);
  const TPoint vel(0, 1.5f);
  map->ball.pos = ball;
  put(map->teammates, kMe, TPoint(0, 31));  // me: never counted
  EXPECT_EQ(teammate_cycles(ball, vel), 40);
  EXPECT_EQ(opponent_cycles(ball, vel), 40);

  // A teammate behind the ball meets it beyond the touchline: not counted.
  // An opponent there is.
  put(map->teammates, 5, TPoint(0, 25));
  put(map->opponents, 5, TPoint(0, 25));
  EXPECT_EQ(teammate_cycles(ball, vel), 40);
  const int opponent = opponent_cycles(ball, vel);
  EXPECT_LT(opponent, 40);

  // An uncertain teammate (below 0.6) is not counted; an opponent above
  // 0.4 is.
  put(map->teammates, 6, TPoint(-2, 32));
  map->teammates[6].pos_chance = 0.55f;
  EXPECT_EQ(teammate_cycles(ball, vel), 40);
  map->teammates[6].pos_chance = 0.6f;
  EXPECT_LT(teammate_cycles(ball, vel), 40);
  put(map->opponents, 6, TPoint(-2, 32));
  map->opponents[6].pos_chance = 0.45f;
  EXPECT_LE(opponent_cycles(ball, vel), opponent);
}

}  // namespace
