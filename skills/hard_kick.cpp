// Hard kicks and passes: the ball sent in an absolute direction with a
// wanted speed by one of several strategies (one straight kick, a two-kick
// plan, or carrying the ball behind the body first and kicking through it),
// and a pass to a point with a wanted speed there.
#include <cmath>

#include "frame/core.h"
#include "frame/geometry.h"
#include "frame/utils.h"
#include "skills/kick.h"
#include "skills/kick_frame.h"
#include "world/world.h"

using namespace kick_frame;

namespace {

// A turning kick as the result of a hard kick that asked for its help.
int turnball_help_code(int r) { return r == 3 || r == 5 ? 0 : 1; }

// A turning kick's result in the command convention: a command queued
// (kick, turn or braking kick) 1, nothing queued 3, the ball lost 0.
int turnball_command_code(int r) {
  if (r == 5) return 0;
  return r == 2 || r == 4 ? 1 : 3;
}

// The points where the line from origin toward along meets the circle,
// kept when they lie ahead of origin; returns how many (0..2).
int ray_circle(TPoint origin, TPoint along, float radius, TPoint centre, TPoint kept[2]) {
  TLine line;
  line.line_from_two_points(origin, along);
  TPoint s1, s2;
  const int n = line_circle_intersect(line, radius, centre, &s1, &s2);
  const float dir = direction_deg(along - origin);
  int count = 0;
  if (n >= 1 && ahead(origin, s1, dir)) kept[count++] = s1;
  if (n >= 2 && ahead(origin, s2, dir)) kept[count++] = s2;
  return count;
}

}  // namespace

int TCore::smart_kick_hard_abs(float abs_dir, Kick_Mode mode, float speed, Turn_Dir rot) {
  rlog(30, "smart kick hard to an absolute direction. . .with mode:", static_cast<int>(mode));
  rlog(30, "  want to hard kick to angle :", abs_dir);
  if (!map->ball.know_pos()) {
    rerror("must shoot but I don't know ball position!", false);
    return 0;
  }
  if (!ball_is_kickable()) {
    rerror("how shoot when ball is not kickable?", false);
    return 0;
  }

  const float b = ball_dir();
  const float head = my_head_angle();
  if (!map->ball.know_vel()) {
    rlog(30, "smart_kick_hard: turning to face ball...");
    const float eff = max_turn();
    if (map->can_see_ball_with_neck()) {
      // Look at it and brake it; the mode's kick below, if any, replaces
      // the braking kick.
      rlog(30, "smart_kick_hard: just turning neck.");
      turn_neck(get_normal_angle_deg(b - head), true);
      kick(static_cast<float>(ball_stop_power), get_normal_angle_deg(b + 180), true);
    } else if (std::fabs(b) > eff) {
      rlog(30, "smart_kick_hard: turning body and neck");
      turn_neck(get_normal_angle_deg((b >= 0 ? b - eff : b + eff) - head), true);
      return turn(b >= 0 ? eff : -eff, true);
    } else {
      rlog(30, "smart_kick_hard: turning only body");
      turn_neck(get_normal_angle_deg(0 - head), true);
      return turn(b, true);
    }
  }

  const bool known_rot = rot == TURN_CW || rot == TURN_CCW || rot == TURN_CLOSEST || rot == TURN_AVOID_OPPONENT;
  const Turn_Dir r = static_cast<Turn_Dir>(kick_rotation_direction_abs(abs_dir, known_rot ? rot : TURN_AVOID_OPPONENT));

  switch (mode) {
    case KICK_HARD_TURNBALL:
      return hard_kick(abs_dir, r, true);
    case KICK_HARD:
      return hard_kick(abs_dir, r, false);
    case KICK_MODERATE:
      return kick_hard_moderate(abs_dir, speed, r);
    case KICK_QUICK:
    case KICK_STRAIGHT:
      break;
    default:
      return 0;  // no such strategy: nothing is done
  }

  const float rel_dir = abs_dir - body();
  bool ok = true;
  float p = 0;
  float d = 0;
  do_kick(rel_dir, speed, 1.0f, &ok, &p, &d, true);
  const TPoint P = ball_next_after_kick(p, d);
  if (distance(P, map->my_predicted_position(1, 0, 0)) <= collision_radius()) {
    rlog(30, "smart_kick_hard: collision problem :-(");
    if (!ok) {
      rlog(30, "smart_kick_hard: can't solve the problem");
      return do_kick(rel_dir, speed, 1.0f, nullptr, nullptr, nullptr, false);
    }
    rlog(30, "smart_kick_hard: want help from turnball");
    return turnball_help_code(turnball_kick(rel_dir, r, false, turnball_dist, turnball_close_margin, kick_factor));
  }
  if (mode == KICK_QUICK && map->ball_will_be_kickable(1, 0, 0.08f) && std::fabs(b) > quick_kick_max_angle) {
    // Face where the ball will be: the next cycle's kick has a better rate.
    rlog(30, "smart_kick_hard: quick mode: turn to shoot harder");
    turn_neck(get_normal_angle_deg(0 - head), true);
    return turn(get_normal_angle_deg(direction_deg(map->ball_predicted_position(1) - map->me->pos) - body()), true);
  }
  rlog(30, "smart_kick_hard: I want to do an straight shoot.");
  return do_kick(rel_dir, speed, 1.0f, nullptr, nullptr, nullptr, false);
}

int TCore::kick_hard_moderate(float abs_dir, float speed, Turn_Dir rot) {
  // Points relative to my position now (pitch axes), so that the
  // intersections keep their precision anywhere on the pitch.
  const TPoint me = map->me->pos;
  const TPoint ball = map->ball.pos - me;
  const TPoint M = map->my_predicted_position(1, 0, 0) - me;
  const float rel_dir = abs_dir - body();
  auto one_kick = [&]() { return do_kick(rel_dir, speed, 1.0f, nullptr, nullptr, nullptr, false); };
  // A kick that sends the ball to q (relative to me now) by the next cycle.
  auto kick_to_point = [&](TPoint q) {
    return do_kick(direction_deg(q - ball) - body(), length(q - ball), 1.0f, nullptr, nullptr, nullptr, false);
  };
  auto turnball_help = [&]() {
    const int r = turnball_kick(rel_dir, rot, false, turnball_dist, turnball_close_margin, kick_factor);
    if (r == 3 || r == 5) return 0;
    return r == 1 ? 3 : 1;
  };

  bool ok = true;
  float p = 0;
  float d = 0;
  do_kick(rel_dir, speed, 1.0f, &ok, &p, &d, true);
  const TPoint P = ball_next_after_kick(p, d) - me;

  const float coll = collision_radius();
  if (distance(P, M) <= coll) {
    rlog(30, "kick_hard_moderate: collision problem,  try to solve");
    if (length(ball) < player_size + hard_kick_dist_buffer) {
      rlog(30, "kick_hard_moderate: ball is in collision now! can turnball help me?");
      return turnball_help();
    }
    if (!ok) {
      rlog(30, "kick_hard_moderate: I can't solve the problem.");
      return one_kick();
    }
    // Shorten the kick so that the ball stops where it first meets the
    // collision circle.
    TPoint kept[2];
    const int n = ray_circle(ball, P, coll, M, kept);
    if (n == 0) {
      rlog(30, "kick_hard_moderate: any solution not found?!!");
      return turnball_help();
    }
    TPoint S = kept[0];
    if (n == 2 && distance(kept[1], ball) < distance(kept[0], ball)) S = kept[1];
    return kick_to_point(S);
  }

  if (length(to_body(P - M)) <= kickable_area - hard_kick_dist_buffer) {
    rlog(30, "kick_hard_moderate: doing a kick....");
    return one_kick();
  }

  // The base of a two-kick plan: from the ball when it stays at my feet,
  // else from me.
  TPoint X;
  float R;
  if (map->ball_will_be_kickable(1, 0, 0.08f)) {
    X = ball;
    R = kickable_area - hard_kick_dist_buffer;
  } else if (std::fabs(get_normal_angle_deg(direction_deg(map->ball.vel) - abs_dir)) < 15) {
    rlog(30, "kick_hard_moderate: doing a kick...");
    return one_kick();
  } else {
    X = TPoint(0, 0);
    R = stop_ball_dist_buffer;
  }

  float one = length(P - ball);
  if (one > ball_speed_max) one = ball_speed_max;
  rlog(30, "kick_hard_moderate: one_kick_vel:", one);
  if (one >= speed) {
    rlog(30, "One kick creates required ball speed");
    return one_kick();
  }

  // The first kick puts the ball at T; a second full-power kick there adds
  // rate2 x maxpower to what is left of the first kick's speed.
  float two = 0;
  TPoint T;
  TPoint kept[2];
  const int n = ray_circle(X, P, R, M, kept);
  if (n == 0) {
    rerror("kick_hard_moderate: no ray intersection", false);
  } else {
    T = kept[0];
    if (n == 2 && !(distance(kept[0], ball) > distance(kept[1], ball))) T = kept[1];
    if (distance(T, M) < player_size + hard_kick_dist_buffer) {
      rlog(30, "kick_hard_moderate: two kick: ball collids with me");
    } else {
      const TPoint rel = to_body(T - M);
      const float rate2 = map->ball.get_kick_rate(length(rel), direction_deg(rel));
      two = rate2 * maxpower + ball_decay * length(T - ball);
      if (two > ball_speed_max) two = ball_speed_max;
    }
  }
  rlog(30, "kick_hard_moderate: two_kick_vel:", two);
  if (one + 0.1f >= two || two == 0) {
    rlog(30, "kick_hard_moderate: selected one kick method");
    return one_kick();
  }
  rlog(30, "kick_hard_moderate: selected two kick method");
  return kick_to_point(T);
}

int TCore::hard_kick(float abs_dir, Turn_Dir rot, bool turnball) {
  if (map->me->pos_chance < 0.7f) {
    rerror("hard_kick: what must I do when my position is not known?", false);
    return 0;
  }
  if (!map->ball.know_pos()) {
    rerror("hard_kick: what must I do when ball position is not known?", false);
    return 0;
  }
  if (!ball_is_kickable()) {
    rerror("hard_kick: what must I do when ball is not kickable?", false);
    return 0;
  }

  // A hard kick of the previous cycle keeps its rotation.
  const bool going_on = hard_kick_cycle == server_cycle - 1;
  int r = going_on ? hard_kick_turn_dir : rot;
  if (r != TURN_CW && r != TURN_CCW) {
    rerror("hard_kick: must kick, but turn ball is CW or CCW.", r);
    r = kick_rotation_direction_abs(abs_dir, TURN_AVOID_OPPONENT);
  }
  hard_kick_turn_dir = r;

  // The back point lies almost opposite the kick direction, on the side the
  // ball comes round from.
  const float back = abs_dir + 175 * r;
  const float back_rel = get_normal_angle_deg(back - body());
  int result;
  if (std::fabs(get_normal_angle_deg(ball_dir() - back_rel)) <= 10 || (hard_kick_active && going_on)) {
    hard_kick_active = 1;
    result = kick_hard_moderate(abs_dir, 3.0f, static_cast<Turn_Dir>(r));
  } else {
    hard_kick_active = 0;
    if (turnball) {
      result = turnball_command_code(turnball_kick(back_rel, static_cast<Turn_Dir>(r), true, turnball_dist,
                                                   turnball_close_margin, kick_factor));
    } else {
      // One kick that lands the ball 0.8 m behind my next position. The
      // ball moves by its velocity right after the kick, which do_kick
      // makes the wanted one: the displacement is taken from where the
      // ball is now, not from where it would roll on its own.
      const TPoint T = polar_deg(0.8f, back) + map->my_predicted_position(1, 0, 0) - map->ball.pos;
      result = do_kick(direction_deg(T) - body(), length(T), 1.0f, nullptr, nullptr, nullptr, false);
    }
  }
  hard_kick_cycle = server_cycle;
  return result;
}

int TCore::smart_pass(TPoint target, float speed, Kick_Mode mode, Turn_Dir rot) {
  // The ball starts where it lies, up to a kickable area away from me:
  // aimed from my position it would pass beside the target. So the
  // direction and the way are taken from the ball. A ball that moves by its
  // velocity and then decays loses (1 - ball_decay) of speed for every
  // metre it travels, so the speed at the foot is the wanted speed plus
  // that loss over the way; the world model's conversion assumes the decay
  // comes before the move and makes the ball arrive too fast.
  const TPoint from_ball = target - map->ball.pos;
  const float dir = direction_deg(from_ball);
  const float v = speed + (1 - ball_decay) * length(from_ball);
  return smart_kick_hard_abs(dir, mode, v, rot);
}

int TCore::clear_the_ball() { return smart_kick_hard_abs(0, KICK_STRAIGHT, ball_speed_max, TURN_AVOID_OPPONENT); }
