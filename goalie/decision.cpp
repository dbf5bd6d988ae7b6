// The goalkeeper's behaviour for one cycle: hand-over to the field player's
// decision before kick-off, at half time, after goals and with the ball at
// its feet; holding the ball after a catch and moving out to kick it away;
// catching; leaving the line to intercept; walking back to the goal; a small
// idle dance while the ball is far; and, most of the time, standing on a short
// line in front of the goal where both posts are covered against a hard shot.
// It queues commands only; the dispatcher sends them.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "frame/core.h"
#include "frame/geometry.h"
#include "frame/utils.h"
#include "goalie/goalie.h"
#include "skills/shoot.h"
#include "world/world.h"

namespace {

const TPoint GOAL_CENTRE(-52.5f, 0);
// Where the goalie walks back to when it is far from its goal.
const TPoint GOAL_AREA_SPOT(-47, 0);
// Bound of the reach simulation: with the server's ball decay a shot slows
// below 0.9 within about twenty cycles; a decay of 1 or more (a broken
// configuration) must not keep the goalie thinking forever.
const int MAX_REACH_CYCLES = 200;

float clamp(float x, float lo, float hi) { return std::min(std::max(x, lo), hi); }

// The direction d (degrees) lies within 10 degrees of +90 or -90.
bool near_sideways(float d) { return std::fabs(90 - std::fabs(d)) < 10; }

// Foot of the perpendicular from p on the line through origin in direction
// dir (degrees).
TPoint foot_on_line(TPoint origin, float dir, TPoint p) {
  const TPoint u = polar_deg(1, dir);
  const TPoint r = p - origin;
  return origin + u * (r.x * u.x + r.y * u.y);
}

// A dash power inside the server's range.
float dash_power_in_range(const TCore& c, float power) { return clamp(power, c.minpower, c.maxpower); }

// The server carries out dashes with negative power: minpower below 0. A
// server that turns them into power 0 is configured with minpower 0, and the
// goalie then reaches a point behind it by turning round first.
bool dashes_backward(const TCore& c) { return c.minpower < 0; }

// A fastest-player number that names a numbered player.
bool numbered(int num) { return num >= 1 && num <= 11; }

// The estimate of the fastest player; a number outside 1..11 is a player we
// cannot rate, taken as unreachable.
Ball_Intercept_Info fastest_estimate(TWorld_Model& w, int num, bool is_teammate) {
  if (!numbered(num)) return Ball_Intercept_Info();
  return is_teammate ? w.teammate_best_point_to_ball(num, 30) : w.opponent_best_point_to_ball(num, 30);
}

}  // namespace

TPoint goalie_intercept_pos(bool& only_dash) {
  TWorld_Model& w = *core->map;
  const TPlayer& me = *w.me;
  const TBall& ball = w.ball;
  const Ball_Intercept_Info b = w.best_point_to_ball(100.0f, 100);
  only_dash = false;
  // The ball's own position, unless a point on its path is nearer.
  TPoint best = ball.pos;
  float bestd = 100;
  if (b.cycles > 0 && ball.pos.x >= -52.5f && length(ball.vel) >= 0.2f) {
    for (int k = 0; k <= 1; ++k) {
      const TPoint q = ball.pos + ball.vel * static_cast<float>(k);
      const float d = distance(me.pos, q);
      if (d < 2) {
        only_dash = true;
        core->rlog(55, "only_dash");
        core->rlog(55, "intersept pos :", q);
        return q;
      }
      if (d < bestd) {
        bestd = d;
        best = q;
      }
    }
  }
  if (b.point.x < -52.5f && near_sideways(me.body_theta)) {
    only_dash = true;
    core->rlog(55, "only_dash");
    core->rlog(55, "best pos :", best);
    return best;
  }
  core->rlog(55, "intersept pos :", b.point);
  return b.point;
}

bool should_exit() {
  bool only_dash = false;
  const TPoint p = goalie_intercept_pos(only_dash);
  const float area_x = -core->pitch_length / 2 + core->penalty_area_length;
  if (p.x < area_x && std::fabs(p.y) < core->penalty_area_width / 2) return true;
  // A ball heading into our goal for certain: the shot model of the
  // opponents' goal, mirrored onto ours, says it cannot miss.
  const TBall& ball = core->map->ball;
  return get_out_chance(-ball.pos, -ball.vel) == 0 && p.x < -core->pitch_length / 2;
}

void TGoalie_Core::decision() {
  static int n = 1;  // y sign of the idle dance
  static int m = 1;  // x sign of the idle dance

  // 1. Before kick-off, at half time and after goals the goalie plays as a
  // field player whose home is the goalie's.
  if (server_cycle % 3000 == 0 || inf.referee_event == EVENT_GOAL_OUR || inf.referee_event == EVENT_GOAL_OPP) {
    TCore::decision();
    return;
  }

  TWorld_Model& w = *map;
  const TPlayer& me = *w.me;
  const TBall& ball = w.ball;

  // 2. The ball is out of catch reach: catching is allowed again.
  if (distance(me.pos, ball.pos) > catchable_area_l + 0.1f) {
    rlog(55, "rel -> 1");
    kicked_since_catch = false;
  }

  // 3. The goalie keeps a narrow high-quality view.
  if (my_view_width() != NARROW || my_view_quality() != HIGH) change_view(NARROW, HIGH, true);

  if (ball_is_catched()) {
    // 4. Holding the ball: straighten up, move out at the end of the hold
    // (100 cycles after the catch unless the referee drops the ball
    // sooner), wait, and from 5 cycles later kick it away (step 6): pass
    // it, or clear it just before the drop.
    const int c = last_catch_cycle;
    const int hold = catch_hold_cycles();
    if (local_cycle == c + hold) {
      move(-38, me.pos.y >= 0 ? -15 : 15);
      return;
    }
    if (local_cycle < c + hold) {
      if (std::fabs(me.body_theta) > 2) turn(-0.1f * me.body_theta, true);
      manage_neck(TPoint(), 0);
      return;
    }
    if (local_cycle < c + hold + 5) {
      manage_neck(TPoint(), 0);
      return;
    }
    // The referee drops the ball in two cycles and no pass has taken it:
    // clear it upfield rather than lose it at my feet.
    if (drop_ball_time > 0 && local_cycle >= c + drop_ball_time - 2 && ball_is_kickable()) {
      rlog(55, "clear before the drop");
      clear_the_ball();
      manage_neck(TPoint(), 0);
      return;
    }
  } else if (ball_is_catchable(0.01f) && !kicked_since_catch) {
    // 5. Catch now unless the ball comes closer and stays catchable.
    rlog(55, "must catch the ball");
    const TPoint b1 = w.ball_predicted_position(1);
    const TPoint p1 = w.my_predicted_position(1, 0, 0);
    const float d0 = distance(me.pos, ball.pos);
    const float d1 = distance(b1, p1);
    if (d1 > d0 || !is_point_catchable(b1) || d0 < 1.5f) {
      catch_(true);
      return;
    }
    rlog(55, "waiting for catch next cycle");
  }

  // 6. The ball at my feet: the field player's with-ball decision kicks it.
  if (distance(me.pos, ball.pos) < kickable_area && ball.know_pos() && ball_owner == inf.uniform) {
    TCore::decision();
    return;
  }

  // 7. Estimates.
  const Ball_Intercept_Info mine = w.best_point_to_ball(100.0f, 100);
  rlog(55, "my_int", mine.point);
  int num = 0;
  bool is_teammate = false;
  w.fastest_player_to_ball(&num, &is_teammate);
  const Ball_Intercept_Info fastest = fastest_estimate(w, num, is_teammate);
  char who[32];
  std::snprintf(who, sizeof who, "%s %d", is_teammate ? "teammate" : "opponent", num);
  rlog(55, who);

  // 8. Stop exiting when I am clearly slower, a teammate goes, or the ball
  // will be met farther from the goal than it is now.
  if (mine.cycles - fastest.cycles > 4 || is_teammate ||
      distance(fastest.point, GOAL_CENTRE) > distance(ball.pos, GOAL_CENTRE))
    exiting = false;

  // 9. Ball not known: scan.
  if (!ball.know_pos()) {
    rlog(55, "unknown!");
    const float angle = w.new_sight() ? std::min(my_view_width() - overlap_on_field_scan, 180.0f) : 0.0f;
    turn(angle, true);
    manage_neck(TPoint(), 0);
    return;
  }

  // 10. Exit.
  if (should_exit() && ((is_teammate && num == inf.uniform) || exiting)) {
    exiting = true;
    rlog(55, "exit");
    if (mine.cycles > fastest.cycles) {
      rlog(55, "exit 1");
      go_to_point(fastest.point, RUN_FASTEST, 1.0f, false);
    } else {
      rlog(55, "exit 2");
      goalie_intercept();
    }
    manage_neck(TPoint(), 0);
    return;
  }

  // 11. Far from the goal: walk back.
  if (distance(me.pos, GOAL_AREA_SPOT) > 25) {
    rlog(55, "return");
    go_to_point(GOAL_AREA_SPOT, RUN_FASTEST, 1.0f, false);
    manage_neck(TPoint(), 0);
    return;
  }

  // 12. Idle dance inside the penalty area while the ball is far. Its
  // dashes go forward and back by turns: without backward dashes the goalie
  // would creep out of its goal, so it keeps its line instead (step 13).
  if (dashes_backward(*this) && ball.pos.x > -3 && is_point_catchable(me.pos) && my_stamina() > 3700) {
    rlog(55, "dance");
    if (me.pos.y > 9) n = -1;
    if (me.pos.y < -9) n = 1;
    if (me.pos.x > -47) m = -1;
    if (me.pos.x < -51.5f) m = 1;
    const float body = me.body_theta;
    switch (((local_cycle % 5) + 5) % 5) {
      case 1:
        turn(50.0f * n * m - body, true);
        break;
      case 2:
        dash(30.0f * m, true);
        break;
      case 3:
        turn(-20.0f * n * m - body, true);
        break;
      case 4:
        dash(-15.0f * m, true);
        break;
      default:
        turn(-0.5f * body, true);
        break;
    }
    manage_neck(TPoint(), 0);
    return;
  }

  // 13. Positioning.
  position_on_line(num, is_teammate);
  manage_neck(TPoint(), 0);
}

TGoalie_Core::Reach TGoalie_Core::reach_simulation(TPoint post, TPoint ap, float line_x, float shift) const {
  Reach r;
  r.dist = distance(post, ap);
  r.angle = std::atan2(ap.y - post.y, ap.x - post.x);
  // The cosine from the components: exactly 0 for a point straight beside
  // the post, which makes the shot's way to the line unbounded.
  const float cos_a = r.dist > 0 ? (ap.x - post.x) / r.dist : 1.0f;
  const float across = std::fabs(line_x + shift + pitch_length / 2);
  const float len = cos_a != 0 ? across / cos_a : std::numeric_limits<float>::infinity();
  r.shot_speed = ball_speed_max + 0.2f;
  for (int i = 0; i < MAX_REACH_CYCLES; ++i) {
    if (r.dist <= len) {
      r.reached = true;
      return r;
    }
    r.dist -= r.shot_speed;
    // In the first simulated cycle the goalie does not run yet.
    if (r.k > 0) {
      r.speed = r.speed * player_decay + maxpower * dash_power_rate;
      r.run += r.speed;
    }
    r.k += 1;
    if (r.shot_speed < 0.9f) return r;
    r.shot_speed *= ball_decay;
  }
  return r;
}

void TGoalie_Core::position_on_line(int num, bool is_teammate) {
  static float ang = 90;  // body direction wanted on the line
  rlog(55, "posit");
  TWorld_Model& w = *map;
  const TPlayer& me = *w.me;
  const TBall& ball = w.ball;
  const float goal_x = -pitch_length / 2;
  const float half_goal = goal_width / 2;

  // 1. Approach point: where the ball will be when the fastest player (at
  // most 3 cycles from now) meets it.
  TPoint ap = ball.pos;
  float t = 0;
  if (ball.know_vel()) {
    t = numbered(num) ? fastest_estimate(w, num, is_teammate).cycles : 5.0f;
    t = std::min(t, 3.0f);
    ap = w.ball_predicted_position(static_cast<int>(t));
  }
  // 2. A ball about to cross to the other side of the goal, with the middle
  // of the field not seen lately, is taken straight in front of the goal.
  if ((ap.y >= 0) != (ball.pos.y >= 0) && neck_manager.knowledge(TPoint(0, 0), 10) < 0.7f) ap.y = 0;
  rlog(55, "approach point", ap);

  // 3. The line to stand on.
  const float X = std::min({clamp(me.pos.x, -50.5f, -48.8f), 0.5f * ball.pos.x - pitch_width / 4,
                            0.5f * ap.x - pitch_width / 4});

  // 4. The posts, widened by 0.2.
  const TPoint post_neg(goal_x, -half_goal - 0.2f);
  const TPoint post_pos(goal_x, half_goal + 0.2f);
  const bool neg_nearer = distance(post_neg, ap) <= distance(post_pos, ap);
  const TPoint near = neg_nearer ? post_neg : post_pos;
  const TPoint far = neg_nearer ? post_pos : post_neg;

  // 5. The ball is about to pass the line in front of the goal.
  if (ap.x <= X + 2 && std::fabs(ap.y) <= half_goal + 2) {
    rlog(55, "unnormal exit");
    goalie_intercept();
    rlog(55, "brk");
    return;
  }

  auto toward_goal_middle = [&](float c) { return near.y >= 0 ? near.y - c : near.y + c; };
  auto stay_if_close = [&](float y) {
    if (std::fabs(ap.y) > 20) {
      const float wy = clamp(me.pos.y, -5, 5);
      if (std::fabs(wy - y) < 2) return wy;
    }
    return y;
  };

  // 6. Near-side position for a ball wide of the goal.
  float v = 0;
  if (std::fabs(ap.y) > half_goal + 1.5f) {
    rlog(55, "getting nearest side");
    const Reach r = reach_simulation(near, ap, X, -2);
    rlog(55, "cyc", r.k);
    rlog(55, "dash ", r.run);
    if (r.reached) {
      const TPoint q = near + TPoint(std::cos(r.angle), std::sin(r.angle)) * (r.dist + r.shot_speed);
      const float rr = r.run + std::sqrt(std::max(0.0f, 2 - (q.x - X) * (q.x - X))) - std::fabs(q.y - near.y);
      rlog(55, "new dash", rr);
      v = stay_if_close(toward_goal_middle(std::min(std::max(rr, 0.0f), 7.0f)));
      rlog(55, "my pos", v);
    }
  }

  // 7. Centre position: between the posts in proportion to how far I can
  // run toward each while a hard shot travels.
  rlog(55, "getting center");
  TPoint P(X, 0);
  const Reach r1 = reach_simulation(near, ap, X, -1.5f);
  const Reach r2 = reach_simulation(far, ap, X, 1.5f);
  if (r1.reached && r2.reached) {
    const float D1 = r1.run - r1.speed;
    const float D2 = r2.run;
    rlog(55, "dash1", D1);
    rlog(55, "dash2", D2);
    const float rr = (D1 + 2) * goal_width / (D1 + D2 + 4);
    float y2 = toward_goal_middle(std::min(rr, 7.0f));
    rlog(55, "dash", y2);
    if (std::fabs(v) > std::fabs(y2)) {
      y2 = v;
      rlog(55, "d1", y2);
    }
    const float kept = stay_if_close(y2);
    if (kept != y2) rlog(55, "d2", kept);
    P = TPoint(X, kept);
  }
  rlog(55, "my_pos", P);

  // 8. Halfway between that point and where I stand.
  P = (P + me.pos) * 0.5f;

  // 9. The body direction: sideways along the line, toward the ball's side.
  const float body = me.body_theta;
  if (near_sideways(body)) {
    if (ap.y > me.pos.y + 1) ang = 90;
    if (ap.y < me.pos.y - 1) ang = -90;
  } else {
    ang = w.ball_predicted_position(2).y >= 0 ? 90 : -90;
  }
  const float turn_a = ang - body;

  // 10. The nearest known opponent to the ball, up to 10 m.
  float mind = 10;
  for (int i = 1; i <= 11; ++i) {
    const TPlayer& o = w.opponents[i];
    if (!o.know_pos()) continue;
    mind = std::min(mind, distance(ball.pos, o.pos));
  }

  // 11. Turning is allowed when nobody is about to shoot, or when the turn
  // is small.
  const bool f = (mind > 1.1f && t > 0) || std::fabs(90 - std::fabs(turn_a)) < 80;

  // 12. Move, or face the wanted direction once there.
  if (distance(me.pos, P) > 0.4f) {
    rlog(55, "fast");
    fastest_dash(P, f);
  } else {
    rlog(55, "turn", turn_a);
    turn(turn_a, true);
  }
}

int TGoalie_Core::fastest_dash(TPoint p, bool f) {
  const TPlayer& me = *map->me;
  const float body = me.body_theta;
  TLine body_line;
  body_line.line_from_point_to_angle(me.pos, body * static_cast<float>(M_PI) / 180.0f);
  const float line_dist = distance_to_line(p, body_line);
  rlog(55, "line_dist", line_dist);

  // Less power the farther the ball is from the goal.
  const float p_max = clamp(100 - (distance(map->ball.pos, GOAL_CENTRE) - 20) / 0.3f, 10, 100);
  rlog(55, "p_max", p_max);

  if (line_dist < 0.5f || (near_sideways(body) && std::fabs(me.pos.x - p.x) < 0.5f) || !f) {
    const TPoint q = foot_on_line(me.pos, body, p);
    const float sign = std::fabs(get_normal_angle_deg(body - direction_deg(q - me.pos))) <= 90 ? 1.0f : -1.0f;
    // Without backward dashes a point behind me is reached by turning
    // toward it (below), not by a dash that would move nobody.
    if (sign > 0 || dashes_backward(*this)) {
      const float d = distance(me.pos + me.vel, q);
      const float power = d < p_max ? sign * p_max * std::max(d, 1.0f) : sign * p_max;
      const float legal = dash_power_in_range(*this, power);
      rlog(55, "dash power", legal);
      return dash(legal, true);
    }
  }

  float tt = get_normal_angle_deg(direction_deg(p - me.pos) - body);
  const TPoint ball2 = map->ball_predicted_position(2);
  // Face the ball's side and reach p backwards when p lies away from it
  // (when the server carries out backward dashes).
  if (dashes_backward(*this) &&
      std::fabs(get_normal_angle_deg(direction_deg(p - me.pos) - direction_deg(ball2 - me.pos))) > 90)
    tt = get_normal_angle_deg(tt + 180);
  rlog(55, "turn_theta", tt);
  return turn(tt, true);
}

int TGoalie_Core::fastest_go_to_ball() {
  const TPlayer& me = *map->me;
  const TBall& ball = map->ball;
  TLine path;
  path.line_from_two_points(ball.pos, ball.pos + ball.vel);
  if (distance_to_line(me.pos, path) > 1.5f && length(ball.vel) > 1.0f) {
    const TPoint F = foot_on_line(ball.pos, direction_deg(ball.vel), me.pos);
    const bool ahead = std::fabs(get_normal_angle_deg(me.body_theta - direction_deg(F - me.pos))) <= 90;
    // Without backward dashes the path behind me is reached the plain way.
    if (ahead || dashes_backward(*this)) return dash(dash_power_in_range(*this, ahead ? 100.0f : -100.0f), true);
  }
  return go_to_ball(RUN_FASTEST);
}

void TGoalie_Core::goalie_intercept() {
  bool only_dash = false;
  goalie_intercept_pos(only_dash);
  if (!only_dash) {
    rlog(55, "gtb");
    go_to_ball(RUN_FASTEST);
  } else {
    rlog(55, "fast_gtb");
    fastest_go_to_ball();
  }
}

int TGoalie_Core::pillar_dash(TPoint p, float, float) { return fastest_dash(p, true); }

bool TGoalie_Core::opponent_own_ball() const {
  // Numbered opponents whose position is known: slot 0 is no player.
  for (int i = 1; i <= 11; ++i) {
    const TPlayer& o = map->opponents[i];
    if (o.know_pos() && distance(o.pos, map->ball.pos) < kickable_area) return true;
  }
  return false;
}

bool TGoalie_Core::dangerous_counter_attack() const { return false; }
