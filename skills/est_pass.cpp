// The pass model: the tables, the receiver paths with their growth step and
// the opponent model with its reset and growth step.
#include "skills/est_pass.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "frame/core.h"
#include "frame/utils.h"

// The process-wide tables, filled by every TEstimated_Pass constructor; until one is built, every
// entry is zero.
Math_Cache cache;

namespace {

const float PI_F = 3.14159265358979f;
// The extension of the reach table runs at most this many cycles past it;
// the speed has long settled by then.
const int MAX_REACH_CYCLES = 2000;
// The cap of unseen_cycles, also its result for a chance of 0 or one that is no number.
const int MAX_UNSEEN_CYCLES = 100;

// Computed in double so that decay^i close to 1 keeps its precision. With decay 0.94, i = 1 gives
// 1, and i = 2 gives 0.06 / 0.1164 = 0.515, which is 1 / (1 + 0.94).
float series_factor(float decay, int i) {
  const double d = decay;
  const double den = 1 - std::pow(d, i);
  // A ball that never slows (decay 1) covers speed x i in i cycles.
  if (std::fabs(den) < 1e-12) return 1.0f / static_cast<float>(i);
  return static_cast<float>((1 - d) / den);
}

// One more cycle of full-power running after r.
void extend_reach(Math_Cache::Reach& r) {
  // The same rule as the loop in initialize: speed gains dash_power_rate x maxpower, is capped at
  // player_speed_max, is added to the radius, and then decays.
  const float s = r.speed + core->dash_power_rate * core->maxpower;
  const float g = std::min(s, core->player_speed_max);
  r.radius += g;
  r.speed = g * core->player_decay;
}

// A velocity counts only when its chance is exactly 1; anything less is treated as standing still.
TPoint vel_if_sure(const TPlayer& p) { return p.vel_chance == 1 ? p.vel : TPoint(0, 0); }

bool in_their_penalty_area(TPoint p) {
  return p.x > core->pitch_length / 2 - core->penalty_area_length && std::fabs(p.y) < core->penalty_area_width / 2;
}

}  // namespace

// ---- Tables ----

void Math_Cache::initialize() {
  const TCore& c = *core;
  // The reach starts at reliable_kickarea, so every reach radius already includes the kick area.
  // With a gain of 0.6 per cycle, decay 0.4 and no cap reached, the radii grow by 0.6, then 0.84,
  // then 0.936.
  float s = 0;
  float r = c.reliable_kickarea;
  for (int i = 1; i <= SIZE; ++i) {
    ball_speed_factor[i] = series_factor(c.ball_decay, i);
    player_decay_power[i] = int_pow(c.player_decay, i);
    s = s + c.dash_power_rate * c.maxpower;
    const float g = std::min(s, c.player_speed_max);
    r = r + g;
    reach[i].radius = r;
    s = g * c.player_decay;
    reach[i].speed = s;
  }
}

float Math_Cache::geome_series_multiply(int i) const {
  // A count of 0 would make the series denominator 0, so counts below 1 are clamped.
  if (i < 1) i = 1;
  if (i <= SIZE) return ball_speed_factor[i];
  return series_factor(core->ball_decay, i);
}

float Math_Cache::decay_power(int i) const {
  // Returns 0 rather than decay^0, so a path's first growth step (cycle 0) adds no drift.
  if (i < 1) return 0;
  if (i <= SIZE) return player_decay_power[i];
  return static_cast<float>(std::pow(static_cast<double>(core->player_decay), i));
}

Math_Cache::Reach Math_Cache::reach_at(int e) const {
  if (e < 1) e = 1;
  if (e <= SIZE) return reach[e];
  Reach r = reach[SIZE];
  // Past 2060 cycles the reach stays at the value of cycle 2060.
  const int extra = std::min(e - SIZE, MAX_REACH_CYCLES);
  for (int k = 0; k < extra; ++k) extend_reach(r);
  return r;
}

int unseen_cycles(float chance) {
  // Written as !(chance > 0) so that a NaN also gets the cap.
  if (!(chance > 0)) return MAX_UNSEEN_CYCLES;
  // Whole cycles since the record was sure, if its chance fell by a factor of 0.9 per cycle: a
  // chance of 0.5 gives 6.58, truncated to 6.
  const double u = std::log(static_cast<double>(chance)) / std::log(0.9);
  if (!(u < MAX_UNSEEN_CYCLES)) return MAX_UNSEEN_CYCLES;
  return static_cast<int>(u);  // toward zero; a chance above 1 gives 0 or less
}

// ---- Receiver paths ----

int Est_Player_Path::step_after(int cycle) { return cycle <= 12 ? 1 : cycle <= 30 ? 3 : cycle <= 60 ? 6 : 8; }

void Est_Player_Path::enlarge() {
  // A single cycle's drift is added per step, whatever the step length.
  pos += vel * cache.decay_power(cycle);
  cycle += step_after(cycle);
  // The reach counts only the cycles since the receiver starts. Up to then, radius and speed keep
  // their previous values, so the penalties below accumulate from step to step.
  const int e = cycle - start;
  if (e > 0) {
    const Math_Cache::Reach r = cache.reach_at(e);
    speed = r.speed;
    radius = r.radius;
  }
  // The distance is measured from the drifting path position, not from the receiver's record.
  if (distance(pos, core->map->me->pos) < 7) radius -= 0.3f;
  if (cycle - start <= uncertainty) radius -= 0.5f * uncertainty;
}

// The core and its configuration must exist before a pass assessor is built.
TEstimated_Pass::TEstimated_Pass() { cache.initialize(); }

TEstimated_Pass::~TEstimated_Pass() {
  if (log_file != nullptr) std::fclose(log_file);
}

void TEstimated_Pass::set_all_paths() {
  const TWorld_Model* map = core->map;
  const float my_x = map->me->pos.x;
  // Slot 1 is never used. Only teammates that are well seen, at most 25 m behind me in x, and not
  // tackling get paths. If my own slot passes this filter, set_paths gives it the self fan.
  for (int slot = 2; slot <= 21; ++slot) {
    const TPlayer& t = map->teammates[slot];
    if (t.pos_chance < 0.8f || t.pos.x + 25 < my_x || t.tackling) continue;
    set_paths(slot, false);
  }
}

void TEstimated_Pass::set_paths(int unum, bool) {
  if (unum < 1 || unum > 21) return;
  TWorld_Model* map = core->map;
  TPlayer* p = &map->teammates[unum];
  // For me: 13 paths into space, toward (52, 0) and up to 60 degrees to either side in 10-degree
  // steps, none during our set plays or before kick-off.
  if (unum == core->inf.uniform) {
    const int pm = core->parsed_inf.play_mode;
    if (pm == PM_BEFORE_KICK_OFF || pm == PM_CORNER_KICK_OUR || pm == PM_FREE_KICK_OUR || pm == PM_GOAL_KICK_OUR ||
        pm == PM_KICK_IN_OUR || pm == PM_KICK_OFF_OUR)
      return;
    const float r = direction_deg(TPoint(52, 0) - map->me->pos);
    add_path(p, unum, r, true);
    for (int k = 10; k <= 60; k += 10) {
      add_path(p, unum, r + k, true);
      add_path(p, unum, r - k, true);
    }
    return;
  }
  // A count of 0 or below -1 would leave the step undefined or make the fan
  // run on without end: it means no direction paths, like -1. Above 360 the
  // whole-degree step would be 0: one degree is the finest fan.
  int n = core->est_pass_angles;
  if (n == 0 || n < -1) n = -1;
  if (n > 360) n = 360;
  if (n != -1) {
    // Integer division: n = 8 gives a step of 45 and the directions 0, ±45, ±90, ±135 and both
    // +180 and -180. n = 7 gives a step of 51, and the loop stops after ±204.
    const float step = static_cast<float>(360 / n);
    add_path(p, unum, 0, false);
    for (float a = step;; a += step) {
      add_path(p, unum, a, false);
      add_path(p, unum, -a, false);
      if (a >= 180) break;
    }
  }
  // A teammate whose body direction is known also gets a path along it.
  if (p->theta_known) add_path(p, unum, p->body_theta, false);
}

void TEstimated_Pass::add_path(TPlayer* p, int unum, float d, bool self) {
  const TWorld_Model* map = core->map;
  Est_Player_Path path;
  // dir is stored in radians, while d stays in degrees for comparison with body_theta.
  path.dir = d * PI_F / 180;
  path.speed = 0;
  path.radius = core->reliable_kickarea;
  path.pos = p->pos;
  path.vel = vel_if_sure(*p);
  path.player = p;
  path.unum = unum;
  const TPoint to_ball = map->ball.pos - p->pos;
  path.ball_dist = length(to_ball);
  // The value is 1 when the receiver runs straight toward the ball and -1 when it runs straight
  // away.
  path.approach_cos = std::cos(std::fabs(get_normal_angle_rad(std::atan2(to_ball.y, to_ball.x) - path.dir)));
  if (self) {
    // The float comparison is exact. Facing precisely d lets me start in cycle 1; otherwise a turn
    // comes first.
    path.start = map->me->body_theta == d ? 1 : 2;
  } else if (p->body_theta == d && p->pointing && p->theta_known) {
    core->rlog(55, "player is pointing uniform:", unum);
    path.start = 0;
  } else {
    // The age of the record, plus one cycle for a weak record, delays the start. A chance of 0.5
    // gives 6 + 1, so start is 8 before the turns.
    path.uncertainty = unseen_cycles(p->pos_chance) + (p->pos_chance < 0.8f ? 1 : 0);
    path.start = path.uncertainty + 1;
    if (p->theta_known) {
      const float t = std::fabs(get_normal_angle_deg(p->body_theta - d));
      // The largest turn this cycle at the player's speed. Within it, the turn costs one cycle;
      // otherwise two. An unknown body direction costs one.
      const float m = core->maxmoment / (1 + length(p->vel) * core->player_decay * core->inertia_moment);
      path.start += t <= m ? 1 : 2;
    } else {
      path.start += 1;
    }
  }
  paths.push_back(path);
}

int get_nearest_player_to_line(TLine line, TPoint a, TPoint b) {
  const TWorld_Model* map = core->map;
  const float span = distance(a, b);
  int best = -1;
  float best_d = 999;
  for (int i = 1; i <= 11; ++i) {
    const TPoint p = map->opponents[i].pos;
    // Only opponents inside the lens where both ends are within the segment's length.
    if (distance(p, a) > span || distance(p, b) > span) continue;
    const float d = distance_to_line(p, line);
    if (d < best_d) {
      best_d = d;
      best = i;
    }
  }
  return best;
}

void TEstimated_Pass::set_all_bpaths() {
  const TWorld_Model* map = core->map;
  const TPoint me_next = map->my_predicted_position(1, 0, 0);
  const TPoint ball = map->ball.pos;
  // Just inside the kickable area, so that the placed ball stays kickable.
  const float r = core->kickable_area - 0.1f;
  for (int i = 1; i <= 11; ++i) {
    if (i == core->inf.uniform) continue;
    const TPlayer& t = map->teammates[i];
    if (t.pos_chance < 0.9f) continue;
    TLine line;
    line.line_from_two_points(me_next, t.pos);
    const int o = get_nearest_player_to_line(line, me_next, t.pos);
    float a = direction_deg(t.pos - ball);
    // An opponent within two kickable areas of the line turns the placement 60 degrees away from
    // its side.
    if (o != -1 && distance_to_line(map->opponents[o].pos, line) < 2 * core->kickable_area) {
      // Turned 60 degrees away from the opponent's side of the line.
      const float side = get_normal_angle_deg(direction_deg(map->opponents[o].pos - ball) - a);
      a += side >= 0 ? -60 : 60;
    }
    BPath_Info info;
    info.point = me_next + polar_deg(r, a);
    // A point within 0.3 m of the ball would need no kick and is dropped.
    if (distance(info.point, ball) > 0.3f) bpaths.push_back(info);
  }
}

void TEstimated_Pass::enlarge_passing_players() {
  for (Est_Player_Path& p : paths) {
    p.pos += p.vel;
    p.vel *= core->ball_decay;
    // The step lengths differ from Est_Player_Path::step_after: 1 cycle up to 15, 2 up to 20, 3 up
    // to 60, then 8.
    const int step = p.cycle <= 15 ? 1 : p.cycle <= 20 ? 2 : p.cycle <= 60 ? 3 : 8;
    p.cycle += step;
    // The receiver only runs once the cycle passes 1.5 times its unseen cycles plus its start.
    // run_cycles then counts the cycles spent running.
    const int u = p.player != nullptr ? static_cast<int>(1.5f * static_cast<float>(unseen_cycles(p.player->pos_chance)))
                                      : 0;
    if (u + p.start < p.cycle) {
      p.run_cycles += step;
      if (p.run_cycles > 0) {
        const Math_Cache::Reach r = cache.reach_at(p.run_cycles);
        p.speed = r.speed;
        p.radius = r.radius;
      }
    }
  }
}

// ---- Opponent model ----

Est_Opponent TEstimated_Pass::opponent_entry(TPlayer* p, int index) {
  const TWorld_Model* map = core->map;
  Est_Opponent o;
  o.pos = p->pos;
  o.vel = vel_if_sure(*p);
  o.player = p;
  o.cycle = 0;
  o.speed = 0;
  o.radius = core->kickable_area;
  const TPoint ball = map->ball.pos;
  // Far from me while the ball is deep in their half and central, an opponent reacts a cycle later
  // (3 instead of 2).
  o.far_in_attack = distance(o.pos, map->me->pos) > 20 && ball.x > 30 && std::fabs(ball.y) < 18;
  o.base_delay = o.far_in_attack ? 3 : 2;
  o.index = index;
  return o;
}

void TEstimated_Pass::set_all_opponents() {
  TWorld_Model* map = core->map;
  core->rlog(55, "opp goalie uni", core->opp_goalie);
  for (int i = 1; i <= 21; ++i) {
    TPlayer& o = map->opponents[i];
    // Barely known (chance below 0.1) and tackling opponents are left out.
    if (o.pos_chance < 0.1f || o.tackling) continue;
    opponents.push_back(opponent_entry(&o, i));
  }
  // Clamped to 0..21 so that the loop stays within the unknowns.
  const int n = std::max(0, std::min(map->n_unknowns, 21));
  for (int u = 0; u < n; ++u) opponents.push_back(opponent_entry(&map->unknowns[u], -2));
  const int g = core->opp_goalie;
  const bool goalie_known = g >= 1 && g <= 21 && map->opponents[g].know_pos();
  // If their goalie is not placed and the offside line is below 35, the record just past the
  // counted unknowns stands in as a goalie.
  if (map->offside_line < 35 && !goalie_known) {
    core->rlog(55, "setting virtual goalie");
    opponents.push_back(opponent_entry(&map->unknowns[n], -2));
  }
}

void TEstimated_Pass::normalize_opponents() {
  for (Est_Opponent& o : opponents) {
    // Each entry is reset to its player's record; base_delay, far_in_attack and index are kept.
    o.pos = o.player->pos;
    o.vel = vel_if_sure(*o.player);
    o.radius = core->kickable_area;
    o.cycle = 0;
    o.speed = 0;
  }
}

int TEstimated_Pass::area_extra_turns(TPoint target) {
  // The penalty area is checked first; any other target with x > 0 gets the offense turns.
  if (in_their_penalty_area(target)) return core->penalty_area_extra_turns;
  if (target.x > 0) return core->offense_area_extra_turns;
  return 0;
}

int TEstimated_Pass::reaction_delay(const Est_Opponent& o, int min_delay, bool receiver_is_me, int area_turns) {
  // Example: a base of 3 with me as receiver and far_in_attack gives 2, plus the area turns,
  // floored at min_delay.
  const int delay = o.base_delay - (receiver_is_me && o.far_in_attack ? 1 : 0) + area_turns;
  return std::max(delay, min_delay);
}

float TEstimated_Pass::reacted_radius(const Est_Opponent& o, int cycle) {
  float r = cache.reach_at(cycle).radius;
  // An entry with the goalie mark gets its disk widened by 2.1 - kickable_area.
  if (o.player->goalie == 1) r += 2.1f - core->kickable_area;
  return r;
}

void TEstimated_Pass::enlarge_opponents(int cycles, int min_delay, bool receiver_is_me, TPoint target) {
  const float decay = core->ball_decay;
  const int area_turns = area_extra_turns(target);
  for (Est_Opponent& o : opponents) {
    o.cycle += cycles;
    for (int k = 0; k < cycles; ++k) {
      o.pos += o.vel;
      o.vel *= decay;
    }
    // Until it reacts, an entry keeps the kickable-area disk. After that, its reach is that of the
    // whole elapsed count, not of the cycles since it reacted.
    if (o.cycle > reaction_delay(o, min_delay, receiver_is_me, area_turns)) {
      o.radius = reacted_radius(o, o.cycle);
      o.speed = cache.reach_at(o.cycle).speed;
    }
  }
}

void TEstimated_Pass::make_tracks(int steps) {
  const TCore& c = *core;
  const float decay = c.ball_decay;
  // The total drift is the geometric sum length(vel) / (1 - decay), finite only for a decay in
  // 0..1.
  const bool bounded = decay >= 0 && decay < 1;
  const size_t m = opponents.size();
  const size_t n = static_cast<size_t>(std::max(steps, 0));
  tracks_.steps = static_cast<int>(n);
  tracks_.count = m;
  // Step-major layout: all entries at step 0 first, then all at step 1, and so on.
  tracks_.pos.resize((n + 1) * m);
  tracks_.drift.resize(m);
  tracks_.goalie.resize(m);
  tracks_.delay_other.resize(m);
  tracks_.delay_self.resize(m);
  tracks_.start_x.resize(m);
  tracks_.start_y.resize(m);
  tracks_.no_drift.assign(m, 0.0f);
  active_entry_.resize(m);
  need_across_.resize(m);
  need_ahead_.resize(m);
  need_behind_.resize(m);
  // The same steps as normalize_opponents and enlarge_opponents make.
  for (size_t i = 0; i < m; ++i) {
    const Est_Opponent& o = opponents[i];
    const TPlayer& p = *o.player;
    TPoint pos = p.pos;
    TPoint vel = vel_if_sure(p);
    tracks_.drift[i] = bounded ? length(vel) / (1 - decay) : std::numeric_limits<float>::infinity();
    tracks_.goalie[i] = p.goalie == 1;
    // With a floor of int min and no area turns, the delay is unfloored. The area turns are added
    // per candidate.
    tracks_.delay_other[i] = reaction_delay(o, std::numeric_limits<int>::min(), false, 0);
    tracks_.delay_self[i] = reaction_delay(o, std::numeric_limits<int>::min(), true, 0);
    tracks_.pos[i] = pos;
    tracks_.start_x[i] = pos.x;
    tracks_.start_y[i] = pos.y;
    for (size_t k = 1; k <= n; ++k) {
      pos += vel;
      vel *= decay;
      tracks_.pos[k * m + i] = pos;
    }
  }
  Est_Opponent plain, goalie;
  TPlayer plain_player, goalie_player;
  goalie_player.goalie = 1;
  plain.player = &plain_player;
  goalie.player = &goalie_player;
  // Index 0 is the unreacted disk; the later counts are filled below.
  radius_plain_.assign(n + 1, c.kickable_area);
  radius_goalie_.assign(n + 1, c.kickable_area);
  for (size_t k = 1; k <= n; ++k) {
    radius_plain_[k] = reacted_radius(plain, static_cast<int>(k));
    radius_goalie_[k] = reacted_radius(goalie, static_cast<int>(k));
  }
  // At count k the entries have run k + 1 cycles; before they react their
  // disk is the kickable area.
  bound_plain_.assign(n + 1, c.kickable_area);
  bound_goalie_.assign(n + 1, c.kickable_area);
  bound_risky_.assign(n + 1, 1.0f);
  // A radius that is no number bounds nothing.
  const auto widen = [](float a, float b) {
    return std::isnan(a) || std::isnan(b) ? std::numeric_limits<float>::infinity() : std::max(a, b);
  };
  // bound[k] is the largest radius up to count k + 1. For n = 2: bound[0] = max(ka, r1), and
  // bound[1] = bound[2] = max(ka, r1, r2).
  float plain_max = widen(c.kickable_area, c.kickable_area), goalie_max = plain_max;
  for (size_t k = 0; k + 1 <= n; ++k) {
    plain_max = widen(plain_max, radius_plain_[k + 1]);
    goalie_max = widen(goalie_max, radius_goalie_[k + 1]);
    bound_plain_[k] = plain_max;
    bound_goalie_[k] = goalie_max;
  }
  bound_plain_[n] = plain_max;
  bound_goalie_[n] = goalie_max;
  // These are neutral starting values; select_reaching_entries fills them per candidate.
  ahead_plain_.assign(n + 1, 0);
  behind_plain_.assign(n + 1, 0);
  ahead_goalie_.assign(n + 1, std::numeric_limits<float>::infinity());
  behind_goalie_.assign(n + 1, -std::numeric_limits<float>::infinity());
}
