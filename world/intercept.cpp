// Interception: the close-ball planners that simulate the next few cycles
// exactly and produce the first command, the long-range estimate of how many
// cycles a player needs to reach the ball, and the once-per-cycle caches of
// those estimates for me, my teammates and the opponents.

#include <cmath>

#include "frame/core.h"
#include "frame/geometry.h"
#include "frame/utils.h"
#include "world/world.h"

namespace {

const float kPi = 3.14159265358979f;
const float kDegToRad = kPi / 180.0f;
const float kRadToDeg = 180.0f / kPi;

// The cycles of an estimate that found no way to the ball.
const float kUnreachable = 1000.0f;

// Iteration caps of the long searches. Each answers "unreachable" when its
// cap is hit, so that no input (NaN, a zero dash rate, a ball that never
// slows down) can keep the timer handler busy.
const int kMaxApproachPasses = 20;    // ball coming at / running away from the player
const int kMaxSolutionPasses = 13;    // bracketing search of the side case
const int kMaxStepCycles = 1000;      // cycle-by-cycle searches

// Positions and velocities beyond this size are not field values; an
// estimate fed with them answers "unreachable" instead of computing with
// overflowing squares.
const float kMaxInputMagnitude = 1.0e6f;

// The component of v along the direction of d (the direction of a zero d
// is taken as angle 0, as atan2 gives it).
float component_along(TPoint v, TPoint d) {
  float len = length(d);
  if (len == 0) return v.x;
  return (v.x * d.x + v.y * d.y) / len;
}

float component_along_deg(TPoint v, float angle_deg) {
  float a = angle_deg * kDegToRad;
  return v.x * std::cos(a) + v.y * std::sin(a);
}

// Sum of decay^0 .. decay^(k-1): how far a ball of unit speed travels in k
// cycles (k may be fractional).
float travel_factor(float decay, float k) {
  if (decay == 1.0f) return k;
  return (1 - std::pow(decay, k)) / (1 - decay);
}

// Integer part of x limited to lo..hi; NaN gives hi.
int truncate_within(float x, int lo, int hi) {
  if (!(x == x)) return hi;
  if (x <= (float)lo) return lo;
  if (x >= (float)hi) return hi;
  return (int)x;
}

// Whole cycles of a run of dist metres with initial speed u, as the average
// speed takes them: ceil(dist - u), kept within int range.
int run_cycles(float dist, float u) {
  float c = std::ceil(dist - u);
  return truncate_within(c, -1, kMaxStepCycles * 100);
}

// Cycles clamped to 0..1000; negative, too large or NaN mean unreachable.
float unreachable_if_out_of_range(float cycles) {
  if (!(cycles >= 0) || cycles > kUnreachable) return kUnreachable;
  return cycles;
}

bool usable(TPoint p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) < kMaxInputMagnitude &&
         std::fabs(p.y) < kMaxInputMagnitude;
}


// The dash rate of every close-ball plan: my own effort, whoever the plan
// is for.
float planner_dash_rate() { return core->dash_power_rate * core->inf.sense.effort; }

// Power into the server's dash range; NaN gives 0.
float clamp_power(float p) {
  if (!(p == p)) return 0;
  if (p < core->minpower) return core->minpower;
  if (p > core->maxpower) return core->maxpower;
  return p;
}

// The dash power that moves the player by distance with one dash, kept in
// the server's power range. A player without effort cannot accelerate, so
// any wanted move then asks for the full power of its sign.
float planner_power(float distance) {
  float rate = planner_dash_rate();
  if (rate > 0) return clamp_power(distance / rate);
  return distance > 0 ? core->maxpower : (distance < 0 ? core->minpower : 0);
}

void planned_dash(Command& cmd, float power) { cmd.dash(clamp_power(power)); }

// A close-ball plan that dashes without turning first: the ball is reached
// after cycles, where it will be then. In test mode (another player) there
// is no command to keep.
void write_dash_plan(Ball_Intercept_Info& info, float power, int cycles, TPoint b, TPoint w, bool test) {
  info.close_ball = true;
  info.mode = 0;
  info.dash_power = test ? 0 : clamp_power(power);
  info.turn_angle = 360;
  info.time = core->local_cycle;
  info.found = true;
  info.kind = 4;
  info.cycles = (float)cycles;
  info.point = b + w * travel_factor(core->ball_decay, (float)cycles);
}

// The starting values of a long-range estimate, which stand when no way to
// the ball is found: made now, unreachable, nothing found.
void mark_unreachable(Ball_Intercept_Info& info) {
  info.cycles = kUnreachable;
  info.time = core->local_cycle;
  info.dash_power = core->player_speed_max;
  info.found = false;
  info.kind = 0;
  info.close_ball = false;
  info.mode = 3;
}

// The answer of a cache query that has no slot for the asked number.
Ball_Intercept_Info unreachable_estimate() {
  Ball_Intercept_Info info;
  mark_unreachable(info);
  return info;
}

// The ball cycle an opponent's estimate starts from. The field player takes
// the current cycle. The goalie takes the last kick after the opponent was
// last observed, looking only at cycles whose ball velocity (and the one
// before) the history still holds; without one, the opponent's own cycle,
// or the oldest cycle still held when the history does not reach back that
// far.
int opponent_reference_cycle(const TBall& ball, const TPlayer& opp) {
  const int now = core->local_cycle;
  if (!core->is_goalie) return now;
  for (int t = now; t > opp.time; --t) {
    if (!ball.velocities.is_valid(t) || !ball.velocities.is_valid(t - 1)) break;
    TPoint change = ball.velocity(t) - ball.velocity(t - 1) * core->ball_decay;
    if (length(change) > 0.1f) return t;
  }
  int t0 = opp.time;
  if (t0 > now) return now;
  if (t0 < now - 7) t0 = now - 7;
  while (t0 < now && !(ball.positions.is_valid(t0) && ball.velocities.is_valid(t0))) ++t0;
  return t0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Command

void Command::dash(float p) {
  power = p;
  time = core->local_cycle;
  type = 1;
}

bool Command::run(float speed) {
  TPlayer* me = core->map->me;
  TPoint v = me->vel;
  float speed_now = length(v);
  float r = get_normal_angle_deg(direction_deg(v) - me->body_theta);
  float p = std::fabs(r) < 90 ? speed - speed_now : speed + speed_now;
  float rate = core->dash_power_rate * core->inf.sense.effort;
  if (rate > 0)
    p /= rate;
  else
    p = p > 0 ? core->maxpower : (p < 0 ? core->minpower : 0);
  if (p < core->minpower) p = core->minpower;
  if (p > core->maxpower) p = core->maxpower;
  power = p;
  time = core->local_cycle;
  type = 1;
  return true;
}

// ---------------------------------------------------------------------------
// Close-ball planners

void TWorld_Model::simulate_one_dash_step(TPoint& p, TPoint& b, TPoint& v, TPoint& w, float dir, float power) const {
  float gain = power * planner_dash_rate();
  v += polar_deg(gain, dir);
  float speed = length(v);
  if (speed > core->player_speed_max) v = v / speed * core->player_speed_max;
  p += v;
  b += w;
  v *= core->player_decay;
  w *= core->ball_decay;
}

bool TWorld_Model::one_cycle_intercept(TPoint p, TPoint b, TPoint v, TPoint w, float body, Command& cmd, bool test) {
  if (!test) core->rlog(168, "ONE CYCLE INTERCEPT");
  // The ball's place after this cycle relative to mine, in my body frame
  // (x ahead along the body).
  TPoint rel = rotate_deg((b + w) - (p + v), -body);
  float x = rel.x, y = rel.y;
  float reach = test ? core->reliable_kickarea : (core->is_goalie ? core->catchable_area_l : core->kickable_area);
  if (std::fabs(y) > reach) return false;
  float rate = planner_dash_rate();
  float longest = rate * core->maxpower;
  if (length(rel) > reach + longest) return false;
  one_cycle_ball_rel = rel;

  const float none = 2 * core->maxpower;
  float q = none;
  float ax = std::fabs(x);
  float desired = core->desired_kickarea;
  if (longest > ax) {
    if (test) return true;
    if (std::fabs(y) >= desired) {
      q = planner_power(ax);
    } else {
      float s = std::sqrt(desired * desired - y * y);
      float near_end = ax - s;
      float far_end = ax + s;
      if (near_end > longest) near_end = longest;
      if (near_end < -longest) near_end = -longest;
      if (far_end > longest) far_end = longest;
      TPoint ball_at(ax, y);
      float d0 = length(TPoint(near_end, 0) - ball_at);
      float d1 = length(TPoint(far_end, 0) - ball_at);
      float chosen;
      if (d0 < core->collision_threshold || d1 < core->collision_threshold) {
        // Too close to the ball at one end: take the end farther from it.
        chosen = d0 <= d1 ? far_end : near_end;
      } else {
        TPoint later = rel + rotate_deg(w, -body);
        chosen = length(TPoint(near_end, 0) - later) > length(TPoint(far_end, 0) - later) ? far_end : near_end;
      }
      q = planner_power(chosen);
    }
  } else {
    float k = length(TPoint(ax - longest, y));
    if (k < reach) {
      if (test) return true;
      if (k >= desired) {
        q = core->maxpower;
      } else {
        q = planner_power(ax - std::sqrt(desired * desired - y * y));
        if (q < -core->maxpower) q = -core->maxpower;
      }
    }
  }
  if (q == none) return false;
  if (x < 0) q = -q;
  // A server that carries out no backward dash (minpower 0) cuts the power
  // to its range: the dash it does carry out must still leave the ball in
  // my reach, or a player with the ball just behind it waits for ever.
  const float carried = clamp_power(q);
  if (carried != q && length(TPoint(x - carried * rate, y)) > reach) return false;
  planned_dash(cmd, q);
  return true;
}

float TWorld_Model::two_cycle_avoid_enemy_adjust(TPoint p, TPoint b, TPoint v, TPoint w, float body) const {
  TPoint r = (b + w) - (p + v);
  if (length(r) >= core->collision_threshold) return 0;
  TPoint rel = rotate_deg(r, -body);
  float desired = core->desired_kickarea;
  float under = desired * desired - rel.y * rel.y;
  if (under < 0) under = 0;
  float rate = planner_dash_rate() * (1 + core->player_decay);
  if (!(rate > 0)) return 0;
  return (rel.x - std::sqrt(under)) / rate;
}

int TWorld_Model::close_to_ball_line_intercept(TPoint p, TPoint b, TPoint v, TPoint w, float body, float my_dist,
                                               float ball_dist, Command& cmd, bool test) {
  (void)ball_dist;
  float step_power = 0;
  int i;
  for (i = 1; i <= 3; ++i) {
    if (one_cycle_intercept(p, b, v, w, body, cmd, test || i > 1)) break;
    step_power = planner_power(my_dist - length(v));
    simulate_one_dash_step(p, b, v, w, body, step_power);
    my_dist -= length(v) / core->player_decay;
  }
  if (i > 3) return -1;
  if (test) return i;
  if (i == 2) planned_dash(cmd, step_power + two_cycle_avoid_enemy_adjust(p, b, v, w, body));
  if (i == 3) planned_dash(cmd, step_power);
  return i;
}

int TWorld_Model::only_dash_intercept(int count, TPoint p, TPoint b, TPoint v, TPoint w, float body, Command& cmd,
                                      bool test, bool) {
  if (count <= 0) return -1;
  if (one_cycle_intercept(p, b, v, w, body, cmd, test)) return 1;

  TRay ball_ray;
  ball_ray.origin = b;
  ball_ray.direction = w;
  ball_ray.angle = std::atan2(w.y, w.x);
  TRay my_ray;
  my_ray.origin = p;
  my_ray.direction = polar_deg(1, body);
  my_ray.angle = body * kDegToRad;

  bool along = ball_ray.InRightDir(my_ray.angle);
  bool against = ball_ray.InOppositeDir(my_ray.angle);
  if (along || against) {
    // The ball moves along the body line: a fast ball that has already
    // passed the player cannot be caught by running after it.
    if (length(w) > std::sqrt(0.3f) && ((along && ball_ray.InRightDir(p)) || (against && ball_ray.InOppositeDir(p))))
      return -1;
    int k;
    for (k = 2; k <= count; ++k) {
      simulate_one_dash_step(p, b, v, w, body, 100);
      if (one_cycle_intercept(p, b, v, w, body, cmd, true)) break;
    }
    if (k > count) return -1;
    if (test) return k;
    float power = core->maxpower;
    if (k == 2 && !core->is_goalie) power += two_cycle_avoid_enemy_adjust(p, b, v, w, body);
    planned_dash(cmd, power);
    return k;
  }

  // The paths cross: run along the body to the crossing point.
  TPoint cross(1.0e6f, 1.0e6f);
  ball_ray.intersection(my_ray, cross);
  float db = length(b - cross);
  float dm = length(p - cross);
  float decay = ball.decay;
  if (!(dm <= count * core->player_speed_max + core->kickable_area)) return -1;
  if (!(db <= length(w) * travel_factor(decay, (float)count) + core->kickable_area)) return -1;
  if (!(my_ray.InRightDir(cross) && ball_ray.InRightDir(cross))) return -1;

  int n = truncate_within(dm - core->kickable_area, 0, kMaxStepCycles);
  int i = 0;
  while (i < n && n > 1) {
    simulate_one_dash_step(p, b, v, w, body, 100);
    db -= length(w) / core->ball_decay;
    dm -= length(v) / core->player_decay;
    if (db < -core->kickable_area) return -1;  // the ball has passed the crossing
    ++i;
  }
  int r = close_to_ball_line_intercept(p, b, v, w, body, dm, db, cmd, test || i > 0);
  if (r == -1) return -1;
  if (i > 0 && !test) cmd.run(core->player_speed_max);
  return r + i;
}

int TWorld_Model::turn_dash_intercept(int count, TPoint p, TPoint b, TPoint v, TPoint w, float,
                                      Ball_Intercept_Info& info, bool test) {
  // The turning cycle: nobody accelerates.
  simulate_one_dash_step(p, b, v, w, 0, 0);
  TPoint sp = p, sb = b, sv = v, sw = w;
  float prev = 0;
  for (int i = 1; i <= count - 1; ++i) {
    float angle = direction_deg((sb + sw) - (sp + sv));
    if (i > 1 && std::fabs(get_normal_angle_deg(prev - angle)) < 8) return -1;
    prev = angle;
    Command scratch;
    int r = only_dash_intercept(count, p, b, v, w, angle, scratch, test, true);
    if (r != -1 && r <= i) {
      info.close_ball = true;
      info.mode = 0;
      info.turn_angle = angle;
      info.cycles = (float)(r + 1);
      info.point = b + w * travel_factor(core->ball_decay, (float)r);
      info.time = core->local_cycle;
      info.found = true;
      info.kind = 4;
      return r;
    }
    simulate_one_dash_step(sp, sb, sv, sw, 0, 0);
  }
  return -1;
}

bool TWorld_Model::get_close_ball_interception_info(TPoint p, TPoint b, TPoint v, TPoint w, float body,
                                                    Ball_Intercept_Info& info, bool test) {
  core->rlog(169, "CLOSE BALL");
  if (!ball.know_pos()) return false;

  Command c;
  c.type = 0;
  int r = only_dash_intercept(5, p, b, v, w, body, c, test, false);
  core->rlog(169, "only dash (5) : cycles", r);
  if (r == -1) {
    // Backward only when the server carries out negative dash powers.
    int r2 = core->minpower < 0 ? only_dash_intercept(3, p, b, v, w, body + 180, c, test, false) : -1;
    if (r2 == -1) {
      int r3 = turn_dash_intercept(5, p, b, v, w, body, info, test);
      if (r3 == -1) return false;
      core->rlog(168, "turn dash (5) selected: cycles", r3);
      return true;
    }
    core->rlog(168, "backward: cycles", r2);
    // The plan dashed toward the opposite direction: sent as a backward dash.
    write_dash_plan(info, -c.power, r2, b, w, test);
    return true;
  }

  float side = std::fabs(one_cycle_ball_rel.y);
  if (r == 2 && side > 0.75f) {
    Ball_Intercept_Info turn_plan = info;
    int l = turn_dash_intercept(3, p, b, v, w, body, turn_plan, test);
    if (l >= 1 && l <= 3 && side < 0.965f) {
      core->rlog(168, "Patch 1: ", l);
      info.close_ball = turn_plan.close_ball;
      info.mode = turn_plan.mode;
      info.turn_angle = turn_plan.turn_angle;
      info.cycles = turn_plan.cycles;
      info.point = turn_plan.point;
      info.time = turn_plan.time;
      info.found = turn_plan.found;
      info.kind = turn_plan.kind;
      return true;
    }
  }

  core->rlog(168, "only dash (5) selected");
  write_dash_plan(info, c.power, r, b, w, test);
  return true;
}

// ---------------------------------------------------------------------------
// Long-range estimate

int TWorld_Model::interception_test(TPoint pos, TPoint ball_pos, TPoint vel, TPoint ball_vel, float body_dir,
                                    Ball_Intercept_Info& out) {
  float gain = core->maxpower * core->dash_power_rate;
  TPoint accel = polar_deg(gain, body_dir);
  TPoint start = pos;
  float dist = 1000;
  float prev;
  float buffer;
  int count = 0;
  do {
    prev = dist;
    ++count;
    vel += accel;
    pos += vel;
    vel *= core->player_decay;
    ball_pos += ball_vel;
    ball_vel *= core->ball_decay;
    dist = length(pos - ball_pos);
    float d0 = length(start - ball_pos);
    buffer = d0 > 0 ? std::pow(0.1f, (d0 + 5) / d0) : 0;  // the limit for a ball at the start
  } while (dist >= core->kickable_area - buffer && dist <= prev && count < kMaxStepCycles);
  core->rlog(168, "IT: buffer", buffer);
  core->rlog(168, "IT: end_dist", dist);
  core->rlog(168, "IT: prev_dist", prev);
  if (dist <= core->kickable_area - buffer) {
    out.turn_angle = body_dir;
    out.cycles = (float)count;
    out.time = core->local_cycle;
    out.point = pos;
    out.dash_power = core->player_speed_max;
    out.close_ball = false;
    out.mode = 2;
    out.found = true;
    out.kind = 4;
    return 1;
  }
  return 0;
}

bool TWorld_Model::calc_interception_solution(TPoint p, float ball_speed, TPoint& out, TPoint vel, bool fixed_start) {
  const float decay = core->ball_decay;
  const float x0 = p.x > 0 ? p.x : 0;
  float x = x0, hi = 1000, lo = 0;
  float e = 1000;
  bool ahead = false;
  int i = 0;
  while (i < kMaxSolutionPasses) {
    ++i;
    TPoint to_x = TPoint(x, 0) - p;
    float dp = length(to_x);
    float u = fixed_start ? 0.05f : component_along(vel, to_x);
    float avg = average_speed(run_cycles(dp, u), u);
    float t = dp / avg;  // the player's arrival time
    float bx = ball_speed * travel_factor(decay, t);
    if (i == 1) ahead = x0 >= bx;
    float tn = (float)truncate_within(t, 0, kMaxStepCycles * 100);
    float bn = ball_speed * travel_factor(decay, tn);
    float dx = std::fabs(x - bn);
    float rem = dp - tn * avg;
    // Angle between the player's way to (x, 0) and the ball's way there.
    float g = std::atan2(to_x.y, to_x.x) - std::atan2(0.0f, x - bx);
    float sq = rem * rem + dx * dx - 2 * rem * dx * std::cos(g);
    e = std::sqrt(sq > 0 ? sq : 0);
    if (!(e > 1)) break;
    if (ahead) {
      if (x > bx) {
        hi = x;
        lo = bx;
        x = (bx + hi) / 2;
      } else {
        lo = x;
        float m = bx < x0 ? bx : x0;
        x = (x + m) / 2;
        hi = m;
      }
    } else {
      if (x <= bx) {
        lo = x;
        if (hi == 1000)
          x = bx + ball_speed * std::pow(decay, t);
        else
          x = (hi + lo) / 2;
      } else {
        float m = bx > x0 ? bx : x0;
        x = (lo + m) / 2;
        hi = m;
      }
    }
  }
  out = TPoint(x, hi);
  return lo < hi && e < 1 && i <= kMaxSolutionPasses - 1;
}

void TWorld_Model::calc_interception_new(TPoint p, float ball_speed, TPoint& out, TPoint vel, bool fixed_start) {
  float x = 0;
  float gap = 1000;
  int n = 0;
  while (gap > core->reliable_kickarea) {
    if (n >= kMaxStepCycles || !(gap == gap)) {
      // The player's reach never overtook the ball: no meeting point.
      out.x = kUnreachable;
      return;
    }
    ++n;
    x += ball_speed;
    ball_speed *= core->ball_decay;
    TPoint to_x = TPoint(x, 0) - p;
    float dp = length(to_x);
    float u = fixed_start ? 0.05f : component_along(vel, to_x);
    gap = dp - (float)n * average_speed(n, u);
  }
  out.x = x;
}

void TWorld_Model::get_interception_info(TPoint pos, TPoint ball_pos, TPoint vel, TPoint ball_vel, float body_dir,
                                         Ball_Intercept_Info& out, bool body_known, bool other) {
  const int now = core->local_cycle;
  if (!usable(pos) || !usable(ball_pos) || !usable(vel) || !usable(ball_vel) || !std::isfinite(body_dir)) {
    // Nothing can be predicted from such values: no way to the ball.
    mark_unreachable(out);
    return;
  }

  const TPoint to_ball = ball_pos - pos;
  const float d = length(to_ball);

  // GTB .5: the ball is kickable now.
  if (d < core->kickable_area) {
    out.time = now;
    out.cycles = 0;
    out.found = true;
    out.kind = 2;
    out.dash_power = 0;
    out.close_ball = true;
    out.mode = 0;
    out.point = pos;
    core->rlog(168, "GTB .5: cycles", out.cycles);
    return;
  }

  // An exact plan for a ball a few cycles away; another player's plan needs
  // its observed body direction.
  if (!(other && !body_known)) {
    if (get_close_ball_interception_info(pos, ball_pos, vel, ball_vel, body_dir, out, other)) return;
  }

  mark_unreachable(out);

  const float s = length(ball_vel);
  const float beta = std::atan2(ball_vel.y, ball_vel.x);
  const float betadeg = beta * kRadToDeg;

  // GTB 1: a slow ball, taken as standing still.
  if (s < 0.15f) {
    out.turn_angle = direction_deg(to_ball);
    out.point = ball_pos;
    float u = other ? 0.05f : component_along_deg(vel, body_dir);
    out.cycles = unreachable_if_out_of_range(d / average_speed(run_cycles(d, u), u));
    out.time = now;
    out.found = true;
    out.kind = 4;
    core->rlog(168, "GTB 1: cycles", out.cycles);
    return;
  }

  // GTB 3.5: a straight full-power run along the body meets the ball.
  Ball_Intercept_Info run = out;
  if (interception_test(pos, ball_pos, vel, ball_vel, body_dir, run) == 1) {
    int heard_time = out.heard_time;
    int query_arg = out.query_arg;
    out = run;
    out.heard_time = heard_time;
    out.query_arg = query_arg;
    core->rlog(168, "GTB 3.5: cycles", out.cycles);
    return;
  }

  TRay ball_ray;
  ball_ray.origin = ball_pos;
  ball_ray.direction = ball_vel;
  ball_ray.angle = beta;
  const bool coming = ball_ray.InRightDir(pos);
  const bool leaving = !coming && ball_ray.InOppositeDir(pos);
  if (coming || leaving) {
    // GTB 2 (the ball comes at the player) and GTB 3 (it runs away): close
    // the gap in steps of whole cycles, first with a player speed of 1 m per
    // cycle, then with the average speed over the cycles found.
    out.turn_angle = coming ? get_normal_angle_deg(betadeg + 180) : betadeg;
    const float e = ball.decay;
    const float u = other ? 0.05f : component_along_deg(vel, out.turn_angle);
    float q = 1.0f;
    for (int pass = 0; pass < 2; ++pass) {
      float cycles = 0;
      TPoint point = ball_pos;
      float dd = d;
      TPoint w = ball_vel;
      int it = 0;
      for (; it < kMaxApproachPasses; ++it) {
        if (!(dd > core->reliable_kickarea)) break;
        if (core->is_goalie && !(dd >= core->catchable_area_l - 0.1f)) break;
        float wl = length(w);
        int k = truncate_within(coming ? dd / (wl + q) : dd / q, 1, kMaxStepCycles);
        cycles += (float)k;
        float f = travel_factor(e, (float)k);
        point += w * f;
        if (coming)
          dd -= (float)k * q + wl * f;
        else
          dd = dd - (float)k * q + wl * f;
        w *= std::pow(e, (float)k);
      }
      // Still apart after the last allowed step: the ball is out of reach.
      bool apart = dd > core->reliable_kickarea && !(core->is_goalie && dd < core->catchable_area_l - 0.1f);
      if (it == kMaxApproachPasses && apart) cycles = kUnreachable;
      cycles = unreachable_if_out_of_range(cycles);
      out.cycles = cycles;
      out.point = point;
      q = average_speed(truncate_within(cycles, 0, kMaxStepCycles) + 2, u);
    }
    out.time = now;
    out.found = true;
    out.kind = 4;
    core->rlog(168, coming ? "GTB 2: cycles" : "GTB 3: cycles", out.cycles);
    return;
  }

  // The ball passes to the side: work in the ball's frame, the ball at the
  // origin next cycle, moving along +x.
  const TPoint b1 = ball_pos + ball_vel;
  const float s1 = s * core->ball_decay;
  const TPoint p1 = rotate_deg(pos - b1, -betadeg);
  const TPoint v1 = rotate_deg(vel * core->player_decay, -betadeg);
  const bool fixed_start = other && !body_known;
  TPoint sol;
  float x = calc_interception_solution(p1, s1, sol, v1, fixed_start) ? sol.x : kUnreachable;
  if (x == kUnreachable) {
    core->rlog(168, "calc_interception_new");
    calc_interception_new(p1, s1, sol, v1, fixed_start);
    x = sol.x;
  }
  if (x == kUnreachable) {
    // GTB 4: no meeting point on the ball's path.
    out.cycles = kUnreachable;
    out.time = now;
    out.found = true;
    out.kind = 4;
    core->rlog(168, "GTB 4: cycles", out.cycles);
    return;
  }
  // GTB 5.
  const TPoint to_meet = TPoint(x, 0) - p1;
  out.mode = 1;
  out.turn_angle = get_normal_angle_deg(direction_deg(to_meet) + betadeg);
  out.point = b1 + TPoint(std::cos(beta), std::sin(beta)) * x;
  const float d2 = length(to_meet);
  const float u = other ? 0.05f : component_along(v1, to_meet);
  out.cycles = unreachable_if_out_of_range(d2 / average_speed(run_cycles(d2, u), u));
  out.time = now;
  out.found = true;
  out.kind = 4;
  core->rlog(168, "GTB 5: cycles", out.cycles);
}

// ---------------------------------------------------------------------------
// Per-cycle caches

Ball_Intercept_Info TWorld_Model::best_point_to_ball(float, int) {
  int unum = core->inf.uniform;
  if (unum < 1 || unum > 11 || me == nullptr) return unreachable_estimate();
  Ball_Intercept_Info& entry = teammate_intercepts[unum];
  if (entry.time != core->local_cycle) {
    core->rlog(168, "MY INTERCEPTION");
    get_interception_info(me->pos, ball.pos, me->vel, ball.vel, me->body_theta, entry, true, false);
  }
  return entry;
}

Ball_Intercept_Info TWorld_Model::teammate_best_point_to_ball(int unum, int arg) {
  if (unum == core->inf.uniform) return best_point_to_ball(100, arg);
  if (unum < 0 || unum >= 22) return unreachable_estimate();
  const int now = core->local_cycle;
  Ball_Intercept_Info& entry = teammate_intercepts[unum];
  if (entry.time == now) {
    entry.query_arg = arg;
    return entry;
  }
  // A teammate's said intercept stays good for two cycles, one cycle nearer
  // the ball at each cycle's query, unless the ball has been passed since.
  if (entry.heard_time != -35 && entry.heard_time >= now - 2 && !ball.on_the_way_flag) {
    entry.time = now;
    if (entry.cycles > 1) {
      entry.cycles -= 1;
    } else {
      entry.cycles = 0;
      entry.heard_time = -35;
    }
    return entry;
  }
  TPlayer& mate = teammates[unum];
  core->rlog(168, "TEAMMATE INTERCEPTION", unum);
  core->rlog(168, "player.time", mate.time);
  core->rlog(168, "time", now);
  get_interception_info(mate.pos, ball.position(now), mate.vel, ball.velocity(now), mate.body_theta, entry,
                        mate.theta_known, true);
  if (entry.cycles < 0) entry.cycles = 0;
  entry.query_arg = arg;
  return entry;
}

Ball_Intercept_Info TWorld_Model::opponent_best_point_to_ball(int unum, int arg) {
  if (unum < 0 || unum >= 22) return unreachable_estimate();
  const int now = core->local_cycle;
  Ball_Intercept_Info& entry = opponent_intercepts[unum];
  if (entry.time == now) {
    entry.query_arg = arg;
    return entry;
  }
  TPlayer& opp = opponents[unum];
  core->rlog(168, "OPPONENT INTERCEPTION", unum);
  int t0 = opponent_reference_cycle(ball, opp);
  core->rlog(168, "player.time", opp.time);
  core->rlog(168, "time", t0);
  get_interception_info(opp.pos, ball.position(t0), opp.vel, ball.velocity(t0), opp.body_theta, entry,
                        opp.theta_known, true);
  entry.cycles += (float)(t0 - now);
  if (entry.cycles < 0) entry.cycles = 0;
  entry.query_arg = arg;
  return entry;
}

// ---------------------------------------------------------------------------
// Fastest players to the ball

namespace {

bool usable_kind(const Ball_Intercept_Info& e) { return e.kind >= 2 && e.kind <= 4; }

}  // namespace

int TWorld_Model::fastest_opponent_to_ball() {
  int fastest = 0;
  float best = 6000;
  const int last = last_slot(n_unnumbered_opponents);
  for (int i = 1; i <= last; ++i) {
    if (opponents[i].pos_chance < 0.5f) continue;
    Ball_Intercept_Info e = opponent_best_point_to_ball(i, 30);
    if (usable_kind(e) && e.cycles < best) {
      fastest = i;
      best = e.cycles;
    }
  }
  return fastest;
}

int TWorld_Model::fastest_teammate_to_ball() {
  float best = best_point_to_ball(100, 100).cycles;
  int fastest = -1;
  const int last = last_slot(n_unnumbered_teammates);
  for (int i = 1; i <= last; ++i) {
    if (teammates[i].pos_chance < 0.5f) continue;
    Ball_Intercept_Info e = teammate_best_point_to_ball(i, truncate_within(best, 0, kMaxStepCycles) + 1);
    if (usable_kind(e) && e.cycles < best) {
      fastest = i;
      best = e.cycles;
    }
  }
  return fastest == -1 ? core->inf.uniform : fastest;
}

void TWorld_Model::fastest_player_to_ball(int* unum, bool* is_teammate) {
  int opponent = fastest_opponent_to_ball();
  int teammate = fastest_teammate_to_ball();
  // A tie goes to the teammate.
  if (opponent > 0 &&
      opponent_best_point_to_ball(opponent, 30).cycles < teammate_best_point_to_ball(teammate, 30).cycles) {
    *unum = opponent;
    *is_teammate = false;
  } else {
    *unum = teammate;
    *is_teammate = true;
  }
}
