// Movement behaviours: turning a target point, the ball or a direction into
// this cycle's body command and neck turn, with the rules that keep a player
// legal at set plays. Commands are only queued, never sent.

#include <algorithm>
#include <cmath>

#include "frame/core.h"
#include "frame/geometry.h"
#include "frame/utils.h"

namespace {

const float RAD = 3.14159265358979323846f / 180.0f;

// x band beside the opponents' penalty area: 1 beyond its front edge plus
// 0.5, else 2.
int x_band(const TCore& c, TPoint p) {
  return p.x > c.pitch_length / 2 - c.penalty_area_length + 0.5f ? 1 : 2;
}
// y band: 3 beyond the area's side minus margin, 1 beyond the other side, 2
// between.
int y_band(const TCore& c, TPoint p, float margin) {
  float edge = c.penalty_area_width / 2 - margin;
  if (p.y > edge) return 3;
  if (p.y < -edge) return 1;
  return 2;
}

}  // namespace

int TCore::dash_to_point(TPoint p, Run_Mode r, bool) {
  TPlayer* me = map->me;
  if (distance(me->pos, p) < 0.2f) return 3;
  float a = get_normal_angle_deg(direction_deg(p - me->pos) - me->body_theta);
  if (std::fabs(a) > go_to_point_ignore_angle) return turn(a, false);
  TPoint q = map->my_predicted_position(1, 0, 0);
  float power = distance(p, q) / dash_power_rate;
  switch (r) {
    case RUN_SLOWEST: power = std::min(power, slowest_dash_power); break;
    case RUN_SLOW: power = std::min(power, slow_dash_power); break;
    case RUN_MODERATE: power = std::min(power, moderate_dash_power); break;
    case RUN_FAST: power = std::min(power, fast_dash_power); break;
    case RUN_FASTEST: power = std::min(power, fastest_dash_power); break;
    default: break;  // above RUN_FASTEST: uncapped
  }
  return dash(power, false);
}

int TCore::face_to_point(TPoint p, bool locked) {
  TPlayer* me = map->me;
  float a = map->predicted_point_rel_angle_from_body_with_queued_actions(p);
  float neck = my_head_angle();
  if (std::fabs(get_normal_angle_deg(me->neck_theta - a)) < 1) {
    turn(0, true);
    turn_neck(0, true);
    return 3;
  }
  if (a >= minneckang && a <= maxneckang) {
    turn(0, true);
    turn_neck(get_normal_angle_deg(a - neck), locked);
    return 3;
  }
  float m = maxmoment / (1 + inertia_moment * my_speed());
  if (std::fabs(a) < m) {
    turn(a, locked);
    return 1;
  }
  turn(a, locked);
  // The body turns by m toward p, so p ends at a - m (a + m when it lies on
  // the other side); the neck turns to where p ends up.
  float n = a > 0 ? a - m : a + m;
  n = std::min(maxneckang, std::max(minneckang, n));
  turn_neck(get_normal_angle_deg(n - neck), true);
  return 1;
}

int TCore::face_to_rel_angle(float a, bool locked) {
  TPlayer* me = map->me;
  float neck = my_head_angle();
  if (std::fabs(get_normal_angle_deg(me->head_theta - a)) < 1) {
    turn(0, true);
    turn_neck(0, true);
    return 3;
  }
  if (a >= minneckang && a <= maxneckang) {
    turn_neck(get_normal_angle_deg(a - neck), locked);
    turn(0, true);
    return 3;
  }
  float m = maxmoment / (1 + inertia_moment * my_speed());
  if (a < m) {
    turn(a, locked);
    return 1;
  }
  turn(m, locked);
  float n = std::min(maxneckang, std::max(minneckang, a - m));
  turn_neck(get_normal_angle_deg(n - neck), true);
  return 1;
}

int TCore::face_to_ball(bool locked) {
  return face_to_point(map->ball_predicted_position_with_queued_actions(1), locked);
}

int TCore::turn_neck_to_relative_ang(float angle, bool locked) {
  return turn_neck(get_normal_angle_deg(angle - my_head_angle()), locked);
}

int TCore::turn_to_scan_field() {
  if (map->new_sight()) return turn(std::min(my_view_width() - overlap_on_field_scan, 180.0f), true);
  return turn(0, true);
}

int TCore::go_to_ball(Run_Mode) {
  TPlayer* me = map->me;
  Ball_Intercept_Info b = map->best_point_to_ball(100.0f, 6000);
  float body = me->body_theta;
  if (b.close_ball) {
    if (std::fabs(b.turn_angle) <= 180) return turn(b.turn_angle - body, true);
    return dash(b.dash_power, true);
  }
  // A far ball: the estimate's dash_power is the speed to run at. Turn
  // first when the run would pass the point by more than about a metre, or
  // when the point lies behind me: the sine alone is as small behind as
  // ahead, and a player whose back was turned to the ball ran away from it.
  const float off = std::fabs(get_normal_angle_deg(b.turn_angle - body));
  float s = std::sin(off * RAD);
  float d = distance(me->pos, b.point);
  const bool behind = off > 90 && b.mode != 2;
  if ((d * s > 0.985f && b.mode != 2) || (b.mode == 1 && b.cycles < 14) || behind)
    return turn(b.turn_angle - body, true);
  // The dash that brings my speed along my body to the target speed: the
  // planners' own, which also copes with an effort of 0 from a garbled
  // sense_body (no dash can then change my speed).
  Command run;
  run.run(b.dash_power);
  return dash(run.power, true);
}

int TCore::go_to_point(TPoint target, Run_Mode r, float buffer, bool flag) {
  if (play_stopped) {
    rerror("go_to_point: I called by you when game stopped.");
    return 0;
  }
  TPlayer* me = map->me;
  TPoint my_pos = me->pos;
  TPoint ball = map->ball.pos;

  // The neck follows the ball's next position.
  auto neck_to_ball = [&]() {
    float rel = map->predicted_point_rel_angle_from_body_with_queued_actions(map->ball_predicted_position(1));
    turn_neck(get_normal_angle_deg(rel - my_head_angle()), true);
  };
  // Stop facing the target with the neck straight ahead.
  auto face_target = [&]() {
    turn(get_normal_angle_deg(direction_deg(target - my_pos) - me->body_theta), true);
    turn_neck(get_normal_angle_deg(0 - my_head_angle()), true);
    return 0;
  };
  auto plain_dash = [&]() {
    dash_to_point(target, r, flag);
    neck_to_ball();
    return 1;
  };
  // A nested walk to a substitute point: moving -> neck to the ball and 1;
  // given up -> face the real target.
  auto via = [&](int result) {
    if (result != 0) {
      neck_to_ball();
      return 1;
    }
    return face_target();
  };

  // Dodge a player I have been stuck against for a while during a set play.
  if (map->cycles_in_collision > 3 && inf.play_mode != PM_PLAY_ON) {
    float touch = 2 * player_size + 0.1f;
    const TPlayer* other = nullptr;
    int o = map->closest_opponent_to(my_pos);
    if (o > 0 && o < 22 && distance(map->opponents[o].pos, my_pos) <= touch) {
      other = &map->opponents[o];
    } else {
      float best = 0;
      int last = last_slot(map->n_unnumbered_teammates);
      for (int i = 1; i <= last; ++i) {
        const TPlayer& t = map->teammates[i];
        if (&t == me || !t.know_pos()) continue;
        float dt = distance(t.pos, my_pos);
        if (!other || dt < best) {
          other = &t;
          best = dt;
        }
      }
      if (other && best > touch) other = nullptr;
    }
    if (other) {
      dash_to_point(my_pos + polar_deg(10.0f, direction_deg(other->pos - my_pos) + 90), RUN_FASTEST, flag);
      float to_ball =
          direction_deg(map->ball_predicted_position(1) - map->my_predicted_position_with_queued_actions());
      turn_neck(get_normal_angle_deg(to_ball - me->body_theta - my_head_angle()), true);
      return 1;
    }
  }

  if (distance(my_pos, target) <= buffer) return face_target();

  bool ball_is_theirs = their_set_play || inf.referee_event == EVENT_OFFSIDE_OUR;
  if (ball_is_theirs) {
    rlog(55, "go_to_point: ball is theirs!");
    if (inf.play_mode == PM_GOAL_KICK_OPP) {
      int my_xb = x_band(*this, my_pos), my_yb = y_band(*this, my_pos, 0.5f);
      int t_xb = x_band(*this, target), t_yb = y_band(*this, target, 1.75f);
      TPoint outside(pitch_length / 2 - penalty_area_length - 1, target.y);
      if (my_xb == 1 && my_yb == 2) return face_target();
      if (t_xb == 1 && t_yb == 2) return via(go_to_point(outside, r, 1.0f, flag));
      if (my_xb == 2 && t_xb == 2) return plain_dash();
      if (my_yb == t_yb) return plain_dash();
      if (my_xb == 2) return via(go_to_point(outside, r, 1.0f, flag));
      return via(go_to_closest_penalty_area_corner(r));
    }
    if (inf.play_mode == PM_KICK_OFF_OPP && target.x > -0.5f) {
      rlog(55, "go_to_point: kick off opponents");
      return via(go_to_point(TPoint(-1, target.y), r, 0.4f, flag));
    }
    if (inf.referee_event == EVENT_OFFSIDE_OUR && target.x > ball.x - 1) {
      rlog(55, "go_to_point: offside!!||");
      return go_to_point(TPoint(ball.x - 1.5f, target.y), r, 0.4f, flag);
    }
    if (distance(target, ball) < set_play_clear_dist) {
      rlog(55, "go_to_point: opponents have a free kick and point is forbidden");
      if (distance(my_pos, ball) > set_play_clear_dist + 0.2f) return plain_dash();
      return face_target();
    }
    rlog(55, "go_to_point: opponents have a free kick");
    // The line of my way (coefficients (1, 1) through the target when I
    // already stand on it).
    TLine way;
    way.line_from_two_points(my_pos, target);
    bool blocks = distance_to_line(ball, way) < set_play_clear_dist &&
                  distance(my_pos, ball) < distance(my_pos, target) &&
                  distance(target, ball) < distance(target, my_pos);
    if (!blocks) return plain_dash();
    // Walk round the ball: the two points as far from the target as the ball,
    // seen from the target at the angle that clears the ball by 2 m.
    TPoint v = ball - target;
    float len = length(v);
    float ratio = len > 0 ? (set_play_clear_dist + 2) / len : 1.0f;
    float alpha = std::asin(std::min(1.0f, std::max(-1.0f, ratio))) / RAD;
    TPoint plus = target + rotate_deg(v, alpha);
    TPoint minus = target + rotate_deg(v, -alpha);
    TPoint detour;
    if (inf.play_mode == PM_KICK_IN_OPP)
      detour = std::fabs(minus.y) < std::fabs(plus.y) ? minus : plus;
    else
      detour = distance(minus, my_pos) < distance(plus, my_pos) ? minus : plus;
    dash_to_point(detour, r, flag);
    neck_to_ball();
    return 1;
  }

  if (inf.play_mode == PM_KICK_OFF_OUR && target.x > -0.5f) {
    rlog(55, "go_to_point: kick off teammates");
    return via(go_to_point(TPoint(-1, target.y), r, 0.4f, flag));
  }
  return plain_dash();
}

void TCore::go_to_point_without_collision(TPoint target, bool flag) {
  if (distance(map->me->pos, target) > 0.5f)
    go_to_point(target, RUN_FASTEST, 0.2f, flag);
  else
    face_to_point(map->ball_predicted_position_with_queued_actions(1), true);
}

int go_to_closest_penalty_area_corner(Run_Mode r) {
  TPoint me = core->map->me->pos;
  float x = core->pitch_length / 2 - core->penalty_area_length;
  float y = core->penalty_area_width / 2;
  bool positive = distance(me, TPoint(x, y)) <= distance(me, TPoint(x, -y));
  return core->go_to_point(TPoint(x - 1, positive ? y + 1 : -(y + 1)), r, 0.2f, false);
}

int go_to_penalty_area_corner(bool negative_side, Run_Mode r) {
  float x = core->pitch_length / 2 - core->penalty_area_length - 1;
  float y = core->penalty_area_width / 2 + 1;
  return core->go_to_point(TPoint(x, negative_side ? -y : y), r, 0.2f, false);
}

int go_to_x_by_point(TPoint p, Run_Mode r) {
  float edge = (core->pitch_width - core->penalty_area_width) / 2;
  float y = core->map->me->pos.y < edge ? -(edge + 0.5f) : edge + 0.5f;
  return core->go_to_point(TPoint(p.x, y), r, 0.2f, false);
}

int go_to_y_by_point(TPoint p, Run_Mode r) {
  return core->go_to_point(TPoint(core->pitch_length / 2 - core->penalty_area_length - 1, p.y), r, 1.0f, false);
}

void get_AB_place(TPoint p, int* a, int* b) {
  *b = x_band(*core, p);
  *a = y_band(*core, p, 0.5f);
}

TPoint reverse(TPoint p, TPoint c) {
  if (core->inf.side == 'r') return c * 2.0f - p;
  return p;
}

void TCore::block() {
  TWorld_Model* m = map;
  const Ball_Intercept_Info opp = m->opponent_best_point_to_ball(m->fastest_opponent_to_ball(), 100);
  const Ball_Intercept_Info mine = m->best_point_to_ball(100, 6000);
  const float opp_cycles = opp.kind == 4 ? opp.cycles : 100;
  const float my_cycles = mine.kind == 4 ? mine.cycles : 100;
  if (my_cycles - 1 <= opp_cycles || distance(m->me->pos, m->ball.pos) < 2 || opp.point.x > 20) {
    go_to_ball(RUN_FASTEST);
    return;
  }

  // Where and when the opponent will have the ball.
  TPoint p = m->ball.pos;
  int n = 100;
  if (opp.kind == 4) {
    p = opp.point;
    n = static_cast<int>(opp.cycles);
  } else if (opp.kind == 3) {
    p = m->ball_predicted_position(1);
    n = 1;
  } else if (opp.kind == 2) {
    n = 0;
  }

  const TPoint goal(-47.5f, 0);
  TPoint target;
  if (distance(p, goal) < 10) {
    rlog(55, "block: dangerous condition");
    target = p + polar_deg(1, direction_deg(goal - p));
  } else {
    // The first point on the way from the ball to our goal that I reach no
    // later than the opponent could carry the ball there.
    const TPoint step = polar_deg(0.8f, direction_deg(goal - p));
    TPoint q = p;
    target = q;
    for (; n <= 20; n++) {
      const Ball_Intercept_Info r =
          m->calc_player_best_point_to_ball(100, std::max(n, 1), q, TPoint(0, 0), m->me->pos, m->me->vel,
                                            m->me->body_theta, true, true);
      target = q;
      if (r.found && r.kind >= 2 && r.kind <= 4) break;
      q += step;
    }
    // When the point lies ahead of me (within 90 degrees of my body) and
    // its foot on my body line is at most 7 m away and within a metre of it,
    // stand on the body line instead: no turn is needed to get there.
    const float rel = get_normal_angle_deg(direction_deg(target - m->me->pos) - m->me->body_theta);
    const TPoint ahead = polar_deg(1, m->me->body_theta);
    const TPoint gap = target - m->me->pos;
    const float along = gap.x * ahead.x + gap.y * ahead.y;
    const TPoint foot = m->me->pos + ahead * along;
    if (std::fabs(rel) <= 90 && along <= 7 && distance(foot, target) < 1) target = foot;
  }
  rlog(55, "block: point", target);
  go_to_point_without_collision(target, true);
  turn_neck(get_normal_angle_deg(
                m->predicted_point_rel_angle_from_body_with_queued_actions(m->ball_predicted_position(1)) -
                my_head_angle()),
            true);
}
