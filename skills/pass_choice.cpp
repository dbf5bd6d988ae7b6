// The pass choice: the search over every receiver path and cycle, the test
// of each candidate against the opponent model, the values of a target, and
// the assessor's choice between the best pass and a safe dribble.
#include <algorithm>
#include <cmath>
#include <vector>

#include "frame/core.h"
#include "frame/utils.h"
#include "skills/dribble.h"
#include "skills/est_pass.h"
#include "skills/pass_advice.h"

namespace {

const float PI_F = 3.14159265358979f;
// Angle beyond which an opponent near me does not count for a pass to
// myself: it stands behind the way I run.
const float SELF_PASS_BLIND_ANGLE = 1.9198621771937625f;  // 110 degrees
// The receiver's arrival cycle is searched up to this one.
const int LAST_SEARCH_STEP = 17;

bool in_our_penalty_area(TPoint p) {
  return p.x < -core->pitch_length / 2 + core->penalty_area_length && std::fabs(p.y) < core->penalty_area_width / 2;
}

float angle_of(TPoint v) { return std::atan2(v.y, v.x); }

// Distance from p to the segment a-b.
float segment_distance(TPoint p, TPoint a, TPoint b) {
  const TPoint ab = b - a;
  const float l2 = ab.x * ab.x + ab.y * ab.y;
  float t = l2 > 0 ? ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / l2 : 0;
  t = std::max(0.0f, std::min(1.0f, t));
  return distance(p, a + ab * t);
}

// The pass (or dribble) value exponent of the freeness at t.
float freeness_exponent(TPoint t, bool self) {
  const TCore& c = *core;
  if (!(std::fabs(t.y) < c.penalty_area_width / 2)) return 1.0f;
  if (self) return 0.05f;
  if (t.x < -c.pitch_length / 2 + c.penalty_area_length) return 1.9f;
  if (t.x > c.pitch_length / 2 - c.penalty_area_length) return 0.3f;
  if (t.x > 10) return 0.5f;
  return 1.0f;
}

}  // namespace

// ---- Target values ----

float TCore::position_chance(TPoint p) const {
  const float half = goal_width / 2;
  const TPoint e(pitch_length / 2, std::max(-half, std::min(p.y, half)));
  return (120 - distance(p, e)) / 120;
}

float TCore::position_freeness(TPoint p, int) const {
  const TPoint to_goal = TPoint(52, 0) - p;
  const float goal_dist = length(to_goal);
  const float cos_one = std::cos(1.0f);
  float value = 1;
  for (int i = 1; i <= 20; ++i) {
    const TPlayer& o = map->opponents[i];
    if (!o.know_pos()) continue;
    const TPoint to_o = o.pos - p;
    const float d = length(to_o);
    // Within 1 radian of the way to (52, 0), by the cosine of the angle
    // between the two directions (a zero vector has direction 0).
    bool toward;
    if (d > 0 && goal_dist > 0)
      toward = to_o.x * to_goal.x + to_o.y * to_goal.y >= cos_one * d * goal_dist;
    else
      toward = std::fabs(get_normal_angle_rad(angle_of(to_o) - angle_of(to_goal))) <= 1;
    float h;
    if (toward) {
      h = d < 5 ? 1.0f : d < 10 ? 0.5f : d < 20 ? 0.25f : 0.1f;
    } else {
      h = d < 5 ? 0.3f : 0.0f;
    }
    value -= h / 5;
  }
  return std::max(value, 0.0f);
}

bool is_goalie_coming_out() {
  const TWorld_Model* map = core->map;
  for (int i = 1; i <= 11; ++i) {
    const TPlayer& o = map->opponents[i];
    if (o.know_pos() && o.goalie == 1 && distance(o.pos, map->me->pos) < 6) return true;
  }
  return false;
}

bool TEstimated_Pass::point_out_of_bounds(TPoint p, float margin) const {
  return std::fabs(p.y) > core->pitch_width / 2 - margin || std::fabs(p.x) > core->pitch_length / 2 - margin;
}

TPoint TEstimated_Pass::strategic_dribble_target_proxy(bool b) const { return strategic_dribble_target(b); }

bool dribble_wins(float dribble_value, const Pass_Info& pass, int play_mode) {
  return (dribble_value > pass.chance || pass.est_cycles == -1) && play_mode == PM_PLAY_ON;
}

// ---- The candidate test ----

Good_Pass_Info TEstimated_Pass::good_pass(TPoint vel, TPoint ball, int n, TPoint t, TPoint receiver_pos, int unum,
                                          int start, float* chance, bool, bool risky) {
  static Good_Pass_Info good_pass_info;
  TCore& c = *core;
  const TWorld_Model* map = c.map;
  Good_Pass_Info& info = good_pass_info;
  info = Good_Pass_Info();
  *chance = 0;
  normalize_opponents();
  const bool self = unum == c.inf.uniform;
  const float offside_diff = t.x - map->offside_line;
  const int min_delay = offside_diff > 5 ? start : 0;
  info.op_first_player = -1;
  info.op_rcv_mtr = -1;

  // Every ball position of the simulation lies on the segment from the ball
  // to the target. An opponent that cannot come within its largest disk of
  // that segment, even drifting with its whole velocity, never reaches the
  // ball: it is left out of the simulation, which then gives the same
  // answer sooner.
  static std::vector<unsigned char> near;
  near.assign(opponents.size(), 1);
  const float decay = c.ball_decay;
  const float largest = std::max(cache.reach_at(n + 2).radius + std::max(2.1f - c.kickable_area, 0.0f),
                                 std::max(1.0f, c.kickable_area));
  const float drift_cycles = decay < 1 && decay >= 0 ? 1 / (1 - decay) : static_cast<float>(n + 2);
  for (size_t i = 0; i < opponents.size(); ++i) {
    const Est_Opponent& o = opponents[i];
    const float reach = largest + length(o.vel) * drift_cycles + 0.01f;
    if (segment_distance(o.pos, ball, t) > reach) near[i] = 0;
  }

  bool reached = false;
  bool opp_reached = false;
  TPoint b = ball;
  TPoint bv = vel;
  const float pass_dir = angle_of(bv);
  for (int count = 0; count <= n + 1 && !reached; ++count) {
    if (count < n) b += bv;
    if (!risky) enlarge_opponents(1, min_delay, self, t, near.data());
    for (size_t i = 0; i < opponents.size(); ++i) {
      if (near[i] == 0) continue;
      const Est_Opponent& o = opponents[i];
      if (self && distance(o.pos, receiver_pos) < 4 &&
          std::fabs(get_normal_angle_rad(angle_of(o.pos - receiver_pos) - pass_dir)) > SELF_PASS_BLIND_ANGLE)
        continue;
      const float r = risky ? 1.0f : o.radius;
      if (distance(o.pos, b) <= r) {
        reached = true;
        opp_reached = count < n || (count == n && (self || t.x <= -5));
        info.op_first_player = o.index;
        info.op_rcv_mtr = static_cast<float>(count);
        info.opp_pos = o.pos;
        break;
      }
    }
    bv *= c.ball_decay;
  }
  if (!reached) info.op_rcv_mtr = static_cast<float>(-(n + 1));
  info.tm_rcv_mtr = static_cast<float>(n);
  info.successful = !opp_reached;
  if (opp_reached) return info;

  float v = c.position_chance(t);
  v = v * v * std::pow(c.position_freeness(t, n), freeness_exponent(t, self));

  // A ball that drifted far this game toward the target's side (from the
  // wind of the server) makes the pass less sure.
  const TPoint drift = c.ball_drift;
  if (length(drift) > 3) {
    const float gamma = std::fabs(get_normal_angle_rad(angle_of(t) - (angle_of(drift) + PI_F)));
    if (gamma < 0.2f) v *= 0.4f;
    if (gamma < 0.33f) v *= 0.4f;
    if (gamma < 0.46f) v *= 0.4f;
  }
  if (info.op_rcv_mtr == static_cast<float>(n)) v *= 0.7f;

  const TPoint me = map->me->pos;
  const float stamina = static_cast<float>(c.inf.sense.stamina);
  if (self) {
    if (advised_dribble_at(me)) v *= 2;
    if (stamina - n * c.maxpower < std::max(c.effort_dec_stamina, c.recover_dec_stamina) || distance(t, me) > 30 ||
        map->ball.pos.x < -14)
      v = 0;
  } else if (stamina < 1300 && map->ball.pos.x > -20) {
    v *= 0.1f;
  }
  if (map->ball.pos.x < 40 && me.x - t.x > 5) v *= 0.1f;
  v *= advice_pass_factor(unum, t);
  *chance = v;
  return info;
}

// ---- The search ----

Pass_Info TEstimated_Pass::set_all_available_passes() {
  TCore& c = *core;
  TWorld_Model* map = c.map;
  const TPlayer& me = *map->me;
  const TBall& ball = map->ball;
  Pass_Info res;
  float best = 0;

  const float a =
      ball.know_pos() ? get_normal_angle_deg(direction_deg(ball.pos - me.pos) - me.body_theta) : 60.0f;
  const float max_kick = ball.get_kick_rate(distance(me.pos, ball.pos), a) * c.maxpower;
  const float ratio = c.ball_speed_max / c.player_speed_max;
  const float k = ratio * ratio;
  const TPoint my_next = map->my_predicted_position(1, 0, 0);
  const float margin = ball.pos.x < -10 ? 5.0f : ball.pos.x < 35 ? 10.0f : 17.0f;
  const float knowledge_thr = ball.pos.x > 0 ? 0.34f : 0.44f;
  const bool me_in_their_area = me.pos.x >= c.pitch_length / 2 - c.penalty_area_length &&
                                std::fabs(me.pos.y) <= c.penalty_area_width / 2;
  const bool me_strictly_in_their_area = me.pos.x > c.pitch_length / 2 - c.penalty_area_length &&
                                         std::fabs(me.pos.y) < c.penalty_area_width / 2;
  const bool goalie_out = is_goalie_coming_out();
  const int uniform = c.inf.uniform;

  auto take = [&](const Est_Player_Path& path, const TPoint& t, float speed, const Good_Pass_Info& g, float value,
                  bool risky) {
    res.speed_to_reach = speed;
    res.abs_dir = path.dir;
    res.est_cycles = path.cycle;
    res.target = t;
    res.uniform = path.unum;
    res.successful = g.successful;
    res.tm_rcv_mtr = g.tm_rcv_mtr;
    res.op_rcv_mtr = g.op_rcv_mtr;
    res.op_first_player = g.op_first_player;
    res.chance = value;
    res.risky = risky;
  };

  for (Est_Player_Path& path : paths) {
    // The earliest cycle the ball could meet the receiver; a speed ratio of
    // 1 or less (a misconfigured server) gives no bound from the approach.
    int t0 = 0;
    const float under = path.approach_cos * path.approach_cos + k - 1;
    if (2 * k - 2 > 1e-6f && under >= 0) {
      const float q = path.ball_dist * (std::sqrt(under) - 2 * path.approach_cos) / (2 * k - 2);
      if (q > -1e6f && q < 1e6f) t0 = static_cast<int>(q);
    }
    int t1 = 0;
    const float q1 = path.ball_dist / (c.ball_speed_max + c.player_speed_max);
    if (q1 > -1e6f && q1 < 1e6f) t1 = static_cast<int>(q1);
    const int first = std::max(std::max(t0, t1) - 1, 1);
    if (first > LAST_SEARCH_STEP) continue;

    const bool self = path.unum == uniform;
    for (int counter = first; counter <= LAST_SEARCH_STEP; ++counter) {
      path.enlarge();
      if (path.radius < 0) continue;
      const TPoint t = path.pos + TPoint(std::cos(path.dir), std::sin(path.dir)) * path.radius;
      if (point_out_of_bounds(t, 1.0f)) break;
      if (t.x + margin < ball.pos.x) {
        if (std::fabs(path.dir) > PI_F / 2) break;
        continue;
      }
      if (self && distance(t, ball.pos) < 4) continue;
      const TPoint d = t - ball.pos;
      if (!self && d.x > -5 && d.x < 2 && std::fabs(d.y) < 5) continue;
      const float kn = c.neck_manager.min_knowledge(t, 50);
      if ((kn < knowledge_thr || !safe_to_pass_to(t)) && t.x < map->offside_line && !path.player->pointing) continue;
      if (self && kn < 0.5f) continue;
      if (in_our_penalty_area(t) && c.inf.play_mode != PM_GOAL_KICK_OUR) continue;

      const float dist = length(d);
      const float speed = cache.geome_series_multiply(path.cycle) * dist;
      // The server caps the ball's speed: a faster plan would arrive late.
      if (!(speed <= c.ball_speed_max)) continue;
      const TPoint vel = dist > 0 ? d * (speed / dist) : TPoint(0, 0);
      if (distance(ball.pos + vel, my_next) <= c.kickable_area) continue;
      if (length(vel - ball.vel) > max_kick) continue;

      float value = 0;
      const Good_Pass_Info g =
          good_pass(vel, ball.pos, path.cycle, t, path.pos, path.unum, path.start, &value, false, false);
      if (!g.successful) {
        const bool keep_on = me_in_their_area && goalie_out && !self;
        if (distance(t, g.opp_pos) < (path.cycle - 2) * c.player_speed_max && !keep_on) break;
      }
      if (value > best) {
        take(path, t, speed, g, value, false);
        best = value;
      }
      if (me_strictly_in_their_area && res.est_cycles == -1 && goalie_out && !self) {
        float risky_value = 0;
        const Good_Pass_Info g2 =
            good_pass(vel, ball.pos, path.cycle, t, path.pos, path.unum, path.start, &risky_value, false, true);
        if (risky_value > best) {
          take(path, t, speed, g2, risky_value, true);
          best = risky_value * 0.1f;
        }
      }
    }
  }
  return res;
}

// ---- The assessor ----

float dribble_value(bool pass_to_me) {
  TCore& c = *core;
  const TWorld_Model* map = c.map;
  const TPoint m = map->me->pos;
  float e = 1.0f;
  if (m.x > 35) e = c.neck_manager.min_knowledge(TPoint(50, 0), 30) < 0.5f ? 0.3f : 0.5f;
  float v = c.position_chance(m);
  v = v * v * std::pow(c.position_freeness(m, 1), e);
  if (advised_dribble_at(m)) v *= 2;
  if (pass_to_me) v *= 0.5f;
  if (is_goalie_coming_out()) {
    c.rlog(55, "goalie is coming out");
    v *= 0.01f;
  }
  if (in_our_penalty_area(map->ball.pos)) v *= 0.1f;
  return v;
}

void TEstimated_Pass::assess() {
  TCore& c = *core;
  if (c.inf.play_mode == PM_GOAL_KICK_OUR && c.server_cycle - c.play_mode_cycle <= 49) return;

  make_empty();
  randomize();
  bpaths.clear();
  paths.clear();
  opponents.clear();
  set_all_paths();
  set_all_opponents();
  c.rlog(55, "before pass");
  const Pass_Info pass = set_all_available_passes();
  c.rlog(55, "after pass");

  const TPoint target = strategic_dribble_target_proxy(false);
  const int uniform = c.inf.uniform;
  const float v = dribble_value(pass.est_cycles != -1 && pass.uniform == uniform);
  const bool dribble = dribble_wins(v, pass, c.inf.play_mode);

  c.rlog(55, "dribble_chance:", v);
  c.rlog(55, "dribble_check:", static_cast<int>(dribble));
  c.rlog(55, "pass chance:", pass.chance);
  if (pass.est_cycles == -1) {
    c.rlog(55, "no pass");
  } else {
    c.rlog(55, "pass.uniform:", pass.uniform);
    c.rlog(55, "pass.target:", pass.target);
  }

  const int pm = c.parsed_inf.play_mode;
  const bool our_set_play = pm == PM_BEFORE_KICK_OFF || pm == PM_CORNER_KICK_OUR || pm == PM_FREE_KICK_OUR ||
                            pm == PM_GOAL_KICK_OUR || pm == PM_KICK_IN_OUR || pm == PM_KICK_OFF_OUR;
  if (dribble && uniform != 1 && !our_set_play) {
    c.rlog(55, "dribble safe");
    dribble_safe(target, 100, 0, 0.21f, true);
    proposal.chance = 0.485f;
    fill_final();
    return;
  }
  if (pass.est_cycles == -1) {
    c.rlog(55, "est_cycles == -1");
    return;
  }

  c.rlog(55, "doing normal");
  if (pass.risky) c.rlog(55, "risky");
  const float d = direction_deg(pass.target - c.map->ball.pos);
  kick(d, pass.speed_to_reach, KICK_STRAIGHT, TURN_AVOID_OPPONENT);
  proposal.chance = 0.485f;
  c.pass_receiver = pass.uniform;
  c.rlog(55, "pass chance:", pass.chance);
  c.rlog(55, "dribble chance:", v);
  c.rlog(55, "tm_rcv_mtr:", pass.tm_rcv_mtr);
  c.rlog(55, "op_rcv_mtr:", pass.op_rcv_mtr);
  c.rlog(55, "op first player:", pass.op_first_player);
  c.rlog(55, "pass.uniform:", pass.uniform);
  c.rlog(55, "pass.target:", pass.target);
  c.rlog(55, "pass.speed_to_reach", pass.speed_to_reach);
  if (pass.uniform >= 1 && pass.uniform <= 21) c.rlog(55, "player.pos:", c.map->teammates[pass.uniform].pos);
  c.rlog(55, "pass.successful:", static_cast<int>(pass.successful));
  c.rlog(55, "pass.abs_dir:", pass.abs_dir);
  c.rlog(355, "pass.chance:", pass.chance);
  fill_final();
}

// ---- Offered queries ----

namespace {

// Calls f with the position of every numbered opponent (slots 1..21) whose
// position is known and of every player of unknown team.
template <class F>
void for_each_opponent_position(F f) {
  const TWorld_Model* map = core->map;
  for (int i = 1; i <= 21; ++i)
    if (map->opponents[i].know_pos()) f(map->opponents[i].pos);
  const int n = std::max(0, std::min(map->n_unknowns, 21));
  for (int u = 0; u < n; ++u) f(map->unknowns[u].pos);
}

}  // namespace

float TEstimated_Pass::nearest_front_player_dist() const {
  const TPoint ball = core->map->ball.pos;
  const TPoint goal(52, 0);
  const float ball_goal = distance(ball, goal);
  float best = 999;
  for_each_opponent_position([&](TPoint p) {
    if (distance(p, goal) - 0.5f <= ball_goal) best = std::min(best, distance(p, ball));
  });
  return best;
}

bool TEstimated_Pass::double_defense() const {
  const TPoint ball = core->map->ball.pos;
  float first = 1e9f, second = 1e9f;
  for_each_opponent_position([&](TPoint p) {
    const float d = distance(p, ball);
    if (d < first) {
      second = first;
      first = d;
    } else if (d < second) {
      second = d;
    }
  });
  return second < 3;
}

float TEstimated_Pass::closest_opponent_dist_to_ball() const {
  const TWorld_Model* map = core->map;
  const TPoint ball = map->ball.pos;
  float best = 1e9f;
  const int o = map->closest_opponent_to(ball);
  if (o != -1) best = std::min(best, distance(map->opponents[o].pos, ball));
  const int u = map->closest_unknown_to(ball);
  if (u != -1) best = std::min(best, distance(map->unknowns[u].pos, ball));
  return best;
}
