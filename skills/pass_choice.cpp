// The pass choice: the search over every receiver path and cycle, the test
// of each candidate against the opponent model, the values of a target, and
// the assessor's choice between the best pass and a safe dribble.
#include <algorithm>
#include <cmath>
#include <limits>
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

// Whether length(p - q) <= r, taking the square root only near the edge
// of the disk: away from it the squares decide the same way.
inline bool within(TPoint p, TPoint q, float r) {
  const float dx = p.x - q.x;
  const float dy = p.y - q.y;
  const float d2 = dx * dx + dy * dy;
  if (r >= 1e-15f && r <= 1e15f) {
    const float r2 = r * r;
    if (d2 > r2 * 1.0001f) return false;
    if (d2 < r2 * 0.9999f) return true;
  }
  return std::sqrt(d2) <= r;
}

// The needs of m opponent entries starting at (x, y) and drifting at most
// drift, for a ball going from ball along u (see select_reaching_entries):
// one pass without branches over separate arrays, which the compiler
// works on several entries at a time.
void entry_needs(size_t m, const float* __restrict x, const float* __restrict y, const float* __restrict drift,
                 TPoint ball, TPoint u, float slack_base, float* __restrict need_across,
                 float* __restrict need_ahead, float* __restrict need_behind) {
  const float bx = ball.x, by = ball.y, ux = u.x, uy = u.y;
  for (size_t i = 0; i < m; ++i) {
    const float dx = x[i] - bx;
    const float dy = y[i] - by;
    const float slack = drift[i] + slack_base + 1e-4f * (std::fabs(dx) + std::fabs(dy));
    const float along = dx * ux + dy * uy;
    const float across = std::fabs(dx * uy - dy * ux);
    need_across[i] = across - slack;
    need_ahead[i] = along - slack;
    need_behind[i] = along + slack;
  }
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
  // Lengths as length() gives them, worked out here: this runs for every
  // pass candidate.
  const auto norm = [](TPoint v) { return std::sqrt(v.x * v.x + v.y * v.y); };
  const TPoint to_goal = TPoint(52, 0) - p;
  const float goal_dist = norm(to_goal);
  const float cos_one = std::cos(1.0f);
  float value = 1;
  for (int i = 1; i <= 20; ++i) {
    const TPlayer& o = map->opponents[i];
    if (!o.know_pos()) continue;
    const TPoint to_o = o.pos - p;
    const float d = norm(to_o);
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

void TEstimated_Pass::select_reaching_entries(TPoint ball, int last, bool risky) {
  n_active_ = 0;
  if (last < 0) return;
  // The ball's positions lie on the line from ball toward the last one, u
  // its direction (any direction when the ball hardly moves: the positions
  // then stand within way_length of ball). An entry whose position is at
  // along and across of ball in that frame, and that can drift by at most
  // drift, is at count k at least |along - s(k)| - drift and across -
  // drift from the ball, s(k) the ball's way along u by then; it can reach
  // the ball only where its largest disk L(k) covers both: L(k) >= across
  // - slack, s(k) + L(k) >= along - slack and s(k) - L(k) <= along +
  // slack, the slack adding to the drift a margin far above the rounding
  // of the positions. The ahead arrays are made non-decreasing from the
  // start and the behind arrays from the end, which changes none of these
  // answers. An entry that fails the first two tests at the last count, or
  // the third at count 0, fails them at every count and is left out.
  const TPoint way = ball_track_[last] - ball;
  const float way_length = length(way);
  const bool straight = way_length > 1e-3f;
  const TPoint u = straight ? way * (1 / way_length) : TPoint(1, 0);
  const float slack_base = 0.01f + 1e-4f * way_length + (straight ? 0.0f : way_length);
  const float* bound[2] = {risky ? bound_risky_.data() : bound_plain_.data(),
                           risky ? bound_risky_.data() : bound_goalie_.data()};
  float* ahead[2] = {ahead_plain_.data(), ahead_goalie_.data()};
  float* behind[2] = {behind_plain_.data(), behind_goalie_.data()};
  // The goalie-marked entries (one or two) keep the across test alone:
  // their ahead and behind arrays stay infinite.
  {
    float* lo = ahead[0];
    float* hi = behind[0];
    const float* b = bound[0];
    for (int k = 0; k <= last; ++k) {
      const TPoint d = ball_track_[k] - ball;
      const float s = d.x * u.x + d.y * u.y;
      lo[k] = s + b[k];
      hi[k] = s - b[k];
    }
    for (int k = 1; k <= last; ++k) lo[k] = std::max(lo[k], lo[k - 1]);
    for (int k = last - 1; k >= 0; --k) hi[k] = std::min(hi[k], hi[k + 1]);
  }
  // The three needs of every entry. A need that is no number (a position
  // or velocity that is none) fails no test: such an entry is tested at
  // every count, as is one whose drift has no bound (an infinite slack).
  entry_needs(tracks_.count, tracks_.start_x.data(), tracks_.start_y.data(),
              (risky ? tracks_.no_drift : tracks_.drift).data(), ball, u, slack_base, need_across_.data(),
              need_ahead_.data(), need_behind_.data());
  const size_t m = tracks_.count;
  const float* need_across = need_across_.data();
  const float* need_ahead = need_ahead_.data();
  const float* need_behind = need_behind_.data();
  const unsigned char* goalie = tracks_.goalie.data();
  const float max_across[2] = {bound[0][last], bound[1][last]};
  const float max_ahead[2] = {ahead[0][last], ahead[1][last]};
  const float min_behind[2] = {behind[0][0], behind[1][0]};
  int* active = active_entry_.data();
  size_t n = 0;
  for (size_t i = 0; i < m; ++i) {
    const int kind = goalie[i];
    const bool never = need_across[i] > max_across[kind] || need_ahead[i] > max_ahead[kind] ||
                       need_behind[i] < min_behind[kind];
    active[n] = static_cast<int>(i);
    n += never ? 0 : 1;
  }
  n_active_ = n;
}

Good_Pass_Info TEstimated_Pass::good_pass(TPoint vel, TPoint ball, int n, TPoint t, TPoint receiver_pos, int unum,
                                          int start, float* chance, bool, bool risky) {
  static Good_Pass_Info good_pass_info;
  TCore& c = *core;
  const TWorld_Model* map = c.map;
  Good_Pass_Info& info = good_pass_info;
  info = Good_Pass_Info();
  *chance = 0;
  const bool self = unum == c.inf.uniform;
  const float offside_diff = t.x - map->offside_line;
  const int min_delay = offside_diff > 5 ? start : 0;
  info.op_first_player = -1;
  info.op_rcv_mtr = -1;

  // The ball's positions, count 0 to last: it rolls for n cycles, then the
  // receiver has it.
  const int last = n + 1;
  const int counts = std::max(last + 1, 0);
  if (!tracks_kept_ || tracks_.steps < counts || tracks_.count != opponents.size()) make_tracks(counts);
  ball_track_.resize(static_cast<size_t>(counts));
  {
    TPoint b = ball;
    TPoint bv = vel;
    for (int count = 0; count <= last; ++count) {
      if (count < n) b += bv;
      ball_track_[count] = b;
      bv *= c.ball_decay;
    }
  }
  select_reaching_entries(ball, last, risky);

  bool reached = false;
  bool opp_reached = false;
  // The ball keeps the kick's direction as it slows (by the ball decay), so
  // the pass's direction at every count is that of the kick, taken once.
  const float pass_dir = self ? angle_of(vel) : 0;
  const float kickable = c.kickable_area;
  const int area_turns = area_extra_turns(t);
  const float* bound[2] = {risky ? bound_risky_.data() : bound_plain_.data(),
                           risky ? bound_risky_.data() : bound_goalie_.data()};
  const float* ahead[2] = {ahead_plain_.data(), ahead_goalie_.data()};
  const float* behind[2] = {behind_plain_.data(), behind_goalie_.data()};
  const float* radius[2] = {radius_plain_.data(), radius_goalie_.data()};
  for (int count = 0; count <= last && !reached; ++count) {
    const TPoint b = ball_track_[count];
    // The entries have moved count + 1 steps, or stand where they are for
    // a risky pass.
    const TPoint* row = tracks_.pos.data() + static_cast<size_t>(risky ? 0 : count + 1) * tracks_.count;
    for (size_t j = 0; j < n_active_; ++j) {
      const int i = active_entry_[j];
      const int kind = tracks_.goalie[i];
      if (bound[kind][count] < need_across_[i] || ahead[kind][count] < need_ahead_[i] ||
          behind[kind][count] > need_behind_[i])
        continue;
      const TPoint o = row[i];
      if (self && distance(o, receiver_pos) < 4 &&
          std::fabs(get_normal_angle_rad(angle_of(o - receiver_pos) - pass_dir)) > SELF_PASS_BLIND_ANGLE)
        continue;
      float r = 1.0f;
      if (!risky) {
        const int delay = std::max((self ? tracks_.delay_self[i] : tracks_.delay_other[i]) + area_turns, min_delay);
        r = count + 1 > delay ? radius[kind][count + 1] : kickable;
      }
      if (within(o, b, r)) {
        reached = true;
        opp_reached = count < n || (count == n && (self || t.x <= -5));
        info.op_first_player = opponents[i].index;
        info.op_rcv_mtr = static_cast<float>(count);
        info.opp_pos = o;
        break;
      }
    }
  }
  if (!reached) info.op_rcv_mtr = static_cast<float>(-(n + 1));
  info.tm_rcv_mtr = static_cast<float>(n);
  info.successful = !opp_reached;
  if (opp_reached) return info;

  *chance = pass_value(t, n, unum, self, info.op_rcv_mtr == static_cast<float>(n), true);
  return info;
}

float TEstimated_Pass::pass_value(TPoint t, int n, int unum, bool self, bool together, bool with_freeness) {
  const TCore& c = *core;
  const TWorld_Model* map = c.map;
  float v = c.position_chance(t);
  v = v * v;
  if (with_freeness) {
    // Within a search the world stands still: the freeness of the target
    // last asked about is kept (a simulated candidate asks twice).
    if (!tracks_kept_ || !(t == freeness_at_)) {
      freeness_at_ = t;
      freeness_ = c.position_freeness(t, n);
    }
    v = v * std::pow(freeness_, freeness_exponent(t, self));
  }

  // A ball that drifted far this game toward the target's side (from the
  // wind of the server) makes the pass less sure. The angle between the
  // target's direction and the way the ball came from is brought into
  // -pi..pi before its size is taken: the size of the raw difference,
  // brought into -pi..pi, would come out negative (and cut the most) for
  // half of the directions, whatever their angle.
  const TPoint drift = c.ball_drift;
  if (length(drift) > 3) {
    const float gamma = std::fabs(get_normal_angle_rad(angle_of(t) - (angle_of(drift) + PI_F)));
    if (gamma < 0.2f) v *= 0.4f;
    if (gamma < 0.33f) v *= 0.4f;
    if (gamma < 0.46f) v *= 0.4f;
  }
  if (together) v *= 0.7f;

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
  return v;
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

  // The opponent entries' positions, for every cycle a candidate can reach
  // (a path starting at any of the first cycles 1 .. LAST_SEARCH_STEP); no
  // freeness kept from before.
  int last_cycle = 0;
  for (int from = 1; from <= LAST_SEARCH_STEP; ++from) {
    int cycle = from;
    for (int counter = from; counter <= LAST_SEARCH_STEP; ++counter) cycle += Est_Player_Path::step_after(cycle);
    last_cycle = std::max(last_cycle, cycle);
  }
  make_tracks(last_cycle + 2);
  tracks_kept_ = true;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  freeness_at_ = TPoint(nan, nan);
  std::vector<Pending_Candidate>& pending = pending_;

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
    // The path starts there: its growth skips the cycles in which the ball
    // cannot meet the receiver yet, and its later cycles stay in the search.
    path.cycle = first;

    const bool self = path.unum == uniform;
    const TPoint heading(std::cos(path.dir), std::sin(path.dir));
    // An opponent wins the ball near the target: the later cycles of the
    // path are no better, unless I am in their penalty area with their
    // goalie coming out and the pass is to another player.
    const bool keep_on = me_in_their_area && goalie_out && !self;
    const auto ends_path = [&](const Good_Pass_Info& g, TPoint t, int cycle) {
      return !g.successful && distance(t, g.opp_pos) < (cycle - 2) * c.player_speed_max && !keep_on;
    };
    pending.clear();
    for (int counter = first; counter <= LAST_SEARCH_STEP; ++counter) {
      path.enlarge();
      if (path.radius < 0) continue;
      const TPoint t = path.pos + heading * path.radius;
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

      // A candidate whose value could not beat the best so far is not
      // simulated yet: its value is that of the target, times factors of
      // at most 1 that the simulation adds (0 when an opponent wins, 0.7
      // when one arrives with the receiver), so neither it nor its risky
      // variant can be taken. Whether an opponent wins it near the target,
      // which ends the path, is asked only when a later candidate of the
      // path is worth a simulation.
      if (!(pass_value(t, path.cycle, path.unum, self, false, false) > best) ||
          !(pass_value(t, path.cycle, path.unum, self, false, true) > best)) {
        pending.push_back({vel, t, path.pos, path.cycle});
        continue;
      }
      bool ended = false;
      for (const Pending_Candidate& p : pending) {
        float ignored = 0;
        const Good_Pass_Info g = good_pass(p.vel, ball.pos, p.cycle, p.t, p.receiver_pos, path.unum, path.start,
                                           &ignored, false, false);
        if (ends_path(g, p.t, p.cycle)) {
          ended = true;
          break;
        }
      }
      pending.clear();
      if (ended) break;

      float value = 0;
      const Good_Pass_Info g =
          good_pass(vel, ball.pos, path.cycle, t, path.pos, path.unum, path.start, &value, false, false);
      if (ends_path(g, t, path.cycle)) break;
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
  tracks_kept_ = false;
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
