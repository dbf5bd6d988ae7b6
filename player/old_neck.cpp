// The core's older neck operations, from before the neck manager chose the
// head direction: a staleness map of 36 directions weighted by ten field
// points, and a few neck turns for passing. Nothing calls them.

#include <cmath>

#include "frame/core.h"
#include "frame/utils.h"
#include "world/world.h"

namespace {

const int kPoints = 10;
const int kDirs = 36;

// The attention weights of the ten points by ball zone (x below -17.5,
// below 17.5, beyond) and my post group (defence 0-5, midfield 6-12, attack).
const float kAttention[3][3][kPoints] = {
    {{0.5f, 0.55f, 0.55f, 0.6f, 0.3f, 0.3f, 0.3f, 0, 0, 0},
     {0.2f, 0.3f, 0.3f, 0.35f, 0.5f, 0.5f, 0.5f, 0, 0, 0},
     {0, 0, 0, 0.5f, 0.2f, 0.2f, 0.2f, 0, 0, 0}},
    {{0, 0.1f, 0.1f, 0.2f, 0.3f, 0.3f, 0.3f, 0.2f, 0.2f, 0.2f},
     {0, 0.19f, 0.19f, 0.35f, 0.2f, 0.2f, 0.2f, 0.16f, 0.16f, 0.16f},
     {0, 0, 0, 0.1f, 0.2f, 0.2f, 0.3f, 0.1f, 0.1f, 0.1f}},
    {{0, 0, 0, 0.05f, 0.3f, 0.3f, 0.3f, 0.1f, 0.1f, 0.1f},
     {0, 0, 0, 0.05f, 0.2f, 0.2f, 0.3f, 0.3f, 0.25f, 0.25f},
     {0, 0, 0, 0, 0, 0, 0.1f, 0.4f, 0.4f, 0.4f}},
};

}  // namespace

void TCore::fill_points_attention(float* weights) {
  const TBall& ball = map->ball;
  int zone = 1;
  if (ball.know_pos()) zone = ball.pos.x < -17.5f ? 0 : ball.pos.x < 17.5f ? 1 : 2;
  const int post = my_post();
  const int group = post <= 5 ? 0 : post <= 12 ? 1 : 2;
  for (int j = 0; j < kPoints; j++) weights[j] = kAttention[zone][group][j];
}

float TCore::new_neck_theta() {
  static const TPoint att_p[kPoints] = {TPoint(-48, 0), TPoint(-36, 20), TPoint(-36, -20), TPoint(-30, 0),
                                        TPoint(0, -30),  TPoint(0, 30),   TPoint(0, 0),     TPoint(50, 0),
                                        TPoint(40, 30),  TPoint(40, -30)};
  static float attention[kPoints];
  static float dir[kDirs];
  const TPlayer& me = *map->me;
  if (!map->new_sight()) return me.neck_theta;

  fill_points_attention(attention);
  const float half = my_view_width() / 2.0f;
  for (int k = 0; k < kDirs; k++) {
    const float d = 10.0f * k;
    if (std::fabs(get_normal_angle_deg(d - me.head_theta)) <= half) {
      dir[k] = 15;
      continue;
    }
    for (int j = 0; j < kPoints; j++) {
      const float off = std::fabs(get_normal_angle_deg(direction_deg(att_p[j] - me.pos) - d)) / 10;
      dir[k] -= std::pow(off, 1.75f) * attention[j] / 5;
    }
  }

  const TBall& ball = map->ball;
  if (!ball.know_pos()) return me.neck_theta;
  const float ball_rel = map->predicted_ball_angle_from_body_with_queued_actions();
  if (ball.pos_chance <= 0.845f && std::fabs(ball_rel) > half)
    return map->predicted_point_rel_angle_from_body_with_queued_actions(map->ball_predicted_position(1));

  // The view directions that keep the ball in view; the one whose sector
  // holds the stalest directions wins. Like the turn to an uncertain ball
  // above, the answer may lie beyond the neck's reach; the server stops a
  // neck turned toward it at its limit.
  const float body = map->my_predicted_body_angle_with_queued_actions();
  const float ball_abs = body + ball_rel;
  float best = -10;
  float chosen = me.neck_theta;
  for (int k = 0; k < kDirs; k++) {
    const float view = 10.0f * k;
    const float neck = get_normal_angle_deg(view - body);
    if (std::fabs(get_normal_angle_deg(ball_abs - view)) > half) continue;
    int count = 0;
    float sum = 0;
    for (int i = 0; i < kDirs; i++) {
      if (std::fabs(get_normal_angle_deg(10.0f * i - view)) > half) continue;
      count++;
      sum += dir[i];
    }
    const float value = 15.0f * count - sum;
    if (value > best) {
      best = value;
      chosen = neck;
    }
  }
  return chosen;
}

int TCore::turn_neck_to_abs_ang_with_queued_actions(float abs_dir) {
  return turn_neck(
      get_normal_angle_deg(abs_dir - (map->my_predicted_body_angle_with_queued_actions() + my_head_angle())), true);
}

bool TCore::can_face_to_abs_ang_with_neck_after_actions(float abs_dir, float margin) {
  return std::fabs(get_normal_angle_deg(abs_dir - map->my_predicted_body_angle_with_queued_actions())) <=
         margin + 90;
}

void TCore::turn_neck_to_best_angle_for_pass() {
  const TPlayer& me = *map->me;
  // Where a pass could go from here: across our own area near our goal,
  // toward the far side of the field in the middle, and to both sides and
  // the back everywhere.
  float candidates[6];
  int n = 0;
  if (me.pos.x < -pitch_length / 2 + penalty_area_length) {
    candidates[n++] = 45;
    candidates[n++] = -45;
  } else {
    candidates[n++] = me.pos.y > 0 ? -30 : 30;
  }
  candidates[n++] = 90;
  candidates[n++] = -90;
  candidates[n++] = me.pos.y > 0 ? -135 : 135;

  // The candidate looked at longest ago: the first of my last seven head
  // directions within 30 degrees of it, older being better.
  float target = candidates[0];
  int stalest = -1;
  for (int i = 0; i < n; i++) {
    if (!can_face_to_abs_ang_with_neck_after_actions(candidates[i], 0)) continue;
    int age = 7;
    for (int k = 0; k < 7; k++)
      if (std::fabs(get_normal_angle_deg(map->last_head_angles[k] - candidates[i])) < 30) {
        age = k;
        break;
      }
    if (age > stalest) {
      stalest = age;
      target = candidates[i];
    }
  }
  // A fast ball or an opponent at my side keep the head on the ball.
  const TBall& ball = map->ball;
  const int opp = map->closest_opponent_to(me.pos);
  const bool pressed = opp > 0 && map->opponent_dist(opp) < 3;
  if (ball.know_pos() && (pressed || (ball.know_vel() && length(ball.vel) > 1.5f) || stalest < 0))
    target = direction_deg(map->ball_predicted_position(1) - map->my_predicted_position_with_queued_actions());
  rlog(40, "turn_neck_to_relative_ang(rel_angle)");
  turn_neck_to_abs_ang_with_queued_actions(target);
}
