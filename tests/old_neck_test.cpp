// The core's older neck operations: the attention weights, the neck turns
// toward an absolute direction across the -180/180 seam, and the neck
// angle chosen from the staleness of the directions.

#include <gtest/gtest.h>

#include <cmath>

#include "frame/core.h"
#include "frame/utils.h"
#include "support/core_fixture.h"
#include "support/world_setup.h"

namespace {

using script::Player_Fixture;

class Old_Neck : public Player_Fixture {
 protected:
  void SetUp() override {
    Player_Fixture::SetUp();
    c->local_cycle = 50;
    script::set_in_play(c);
    me = map->me;
    me->pos_chance = 1;
    me->vel_chance = 1;
    c->inf.sense.head_angle = 0;
  }
  void look(float body, float neck) {
    me->body_theta = body;
    me->neck_theta = neck;
    me->head_theta = body + neck;
    c->inf.sense.head_angle = neck;
  }
  TPlayer* me = nullptr;
};

TEST_F(Old_Neck, AttentionWeightsByBallZone) {
  const int post = c->my_post();
  const int group = post <= 5 ? 0 : post <= 12 ? 1 : 2;
  // Point 3 (-30, 0) and point 7 (50, 0) for each ball zone and post group.
  const float point3[3][3] = {{0.6f, 0.35f, 0.5f}, {0.2f, 0.35f, 0.1f}, {0.05f, 0.05f, 0}};
  const float point7[3][3] = {{0, 0, 0}, {0.2f, 0.16f, 0.1f}, {0.1f, 0.3f, 0.4f}};
  const float xs[3] = {-17.6f, 17.4f, 17.5f};
  float w[10];
  map->ball.pos_chance = 1;
  for (int zone = 0; zone < 3; zone++) {
    map->ball.pos = TPoint(xs[zone], 0);
    c->fill_points_attention(w);
    EXPECT_FLOAT_EQ(w[3], point3[zone][group]) << zone;
    EXPECT_FLOAT_EQ(w[7], point7[zone][group]) << zone;
  }
  // An unknown ball counts as the middle zone.
  map->ball.pos = TPoint(-40, 0);
  map->ball.pos_chance = 0;
  c->fill_points_attention(w);
  EXPECT_FLOAT_EQ(w[3], point3[1][group]);
}

// Directions on either side of the seam are 20 degrees apart, not 340.
TEST_F(Old_Neck, AbsoluteNeckTurnsAcrossTheSeam) {
  look(170, 0);
  EXPECT_EQ(c->turn_neck_to_abs_ang_with_queued_actions(-170), 1);
  EXPECT_EQ(c->neck_cmd.cycle, c->local_cycle);
  EXPECT_NEAR(c->neck_cmd.angle, 20, 1e-3);

  EXPECT_TRUE(c->can_face_to_abs_ang_with_neck_after_actions(-170, 0));
  EXPECT_TRUE(c->can_face_to_abs_ang_with_neck_after_actions(80, 0));
  EXPECT_FALSE(c->can_face_to_abs_ang_with_neck_after_actions(70, 0));
  EXPECT_TRUE(c->can_face_to_abs_ang_with_neck_after_actions(70, 10));
}

TEST_F(Old_Neck, NewNeckTheta) {
  look(0, 30);
  map->ball.pos = TPoint(10, 0);
  me->pos = TPoint(0, 0);
  map->ball.pos_chance = 1;
  // Without a new sight the neck stays.
  c->inf.see.time_ = c->local_cycle - 1;
  EXPECT_FLOAT_EQ(c->new_neck_theta(), 30);

  c->inf.see.time_ = c->local_cycle;
  // A sure ball ahead: a neck angle that keeps the ball in view.
  const float half = c->my_view_width() / 2.0f;
  const float neck = c->new_neck_theta();
  EXPECT_LE(std::fabs(get_normal_angle_deg(neck - 0)), half);
  EXPECT_FLOAT_EQ(std::fmod(neck, 10.0f), 0.0f);

  // An uncertain ball out of view (behind me): face it.
  map->ball.pos = TPoint(-5, -5);
  map->ball.pos_chance = 0.8f;
  EXPECT_NEAR(c->new_neck_theta(), -135, 0.5);

  // An unknown ball: the neck stays.
  map->ball.pos_chance = 0.1f;
  EXPECT_FLOAT_EQ(c->new_neck_theta(), 30);
}

// The ball 100 degrees off my body; the directions from 110 on were seen a
// sight longer ago than those my head took in at 60. The view that keeps
// the ball and takes in the most of the staler directions lies 140 degrees
// off the body, beyond the neck's reach, and that is the answer.
TEST_F(Old_Neck, NewNeckThetaTakesTheStalestViewThatKeepsTheBall) {
  c->inf.sense.view_width = NORMAL;
  c->inf.see.time_ = c->local_cycle;  // a new sight at every call
  me->pos = TPoint(0, 0);
  me->vel = TPoint(0, 0);
  map->ball.pos = TPoint(10 * std::cos(100 * 3.14159265f / 180), 10 * std::sin(100 * 3.14159265f / 180));
  map->ball.vel = TPoint(0, 0);
  map->ball.pos_chance = 1;
  look(0, 140);
  c->new_neck_theta();
  look(0, 60);
  EXPECT_FLOAT_EQ(c->new_neck_theta(), 140);
}

TEST_F(Old_Neck, BestAngleForPassTurnsTheNeck) {
  look(0, 0);
  me->pos = TPoint(-40, 5);
  map->ball.pos = TPoint(-39.5f, 5);
  map->ball.pos_chance = 1;
  for (float& a : map->last_head_angles) a = 45;  // looked at +45 lately
  c->turn_neck_to_best_angle_for_pass();
  ASSERT_EQ(c->neck_cmd.cycle, c->local_cycle);
  EXPECT_LT(c->neck_cmd.angle, 0);  // toward the side not seen lately
  EXPECT_GE(c->neck_cmd.angle, -90);
}

}  // namespace
