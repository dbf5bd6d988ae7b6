// Self-localisation: the landmark table, the head direction from a seen field
// line, the position from the nearest seen flag, and dead reckoning between
// sights.

#include <cfloat>
#include <climits>
#include <cmath>

#include "frame/core.h"
#include "frame/geometry.h"
#include "frame/parser.h"
#include "frame/utils.h"
#include "world/world.h"

namespace {

const float kPi = 3.14159265358979f;
const float kDegToRad = kPi / 180.0f;

// No component of v is a normal float: moving by it changes nothing.
bool vanished(const TPoint& v) { return std::fabs(v.x) < FLT_MIN && std::fabs(v.y) < FLT_MIN; }

}  // namespace

// The landmark table in our own frame (the parser mirrors the letters of a
// right-side agent). Index: [side][vertical][kind]; side: none, c, r, l;
// vertical: none, c, t, b; kind: 0 named corner or centre flag, 1..6 the
// flags 0..50 beyond the top or bottom side, 7..10 the flags 0..30 beyond a
// goal line, 11 goal post, 12 penalty area, 13 goal centre.
void TWorld_Model::init_flags() {
  for (auto& a : flags)
    for (auto& b : a)
      for (TFlag_Entry& e : b) {
        e.name = nullptr;
        e.seen_flag = nullptr;
        e.seen_cycle = -1;
        e.pos = TPoint();
      }
  auto put = [this](int s, int v, int k, const char* name, float x, float y) {
    flags[s][v][k].name = name;
    flags[s][v][k].pos = TPoint(x, y);
  };
  const float g = core->goal_width / 2;
  put(0, 2, 1, "t 0", 0, -39);
  put(0, 3, 1, "b 0", 0, 39);
  put(1, 0, 0, "c", 0, 0);  // where the parser's letters of the centre flag lead
  put(1, 1, 0, "c", 0, 0);
  put(1, 2, 0, "c t", 0, -34);
  put(1, 3, 0, "c b", 0, 34);
  put(2, 0, 7, "r 0", 57.5f, 0);
  put(3, 0, 7, "l 0", -57.5f, 0);
  put(2, 1, 12, "p r c", 36, 0);
  put(3, 1, 12, "p l c", -36, 0);
  put(2, 1, 13, "g r", 52.5f, 0);
  put(3, 1, 13, "g l", -52.5f, 0);
  put(2, 2, 0, "r t", 52.5f, -34);
  put(2, 3, 0, "r b", 52.5f, 34);
  put(3, 2, 0, "l t", -52.5f, -34);
  put(3, 3, 0, "l b", -52.5f, 34);
  static const char* const top_right[] = {"t r 10", "t r 20", "t r 30", "t r 40", "t r 50"};
  static const char* const bottom_right[] = {"b r 10", "b r 20", "b r 30", "b r 40", "b r 50"};
  static const char* const top_left[] = {"t l 10", "t l 20", "t l 30", "t l 40", "t l 50"};
  static const char* const bottom_left[] = {"b l 10", "b l 20", "b l 30", "b l 40", "b l 50"};
  for (int i = 1; i <= 5; i++) {
    put(2, 2, 1 + i, top_right[i - 1], 10.0f * i, -39);
    put(2, 3, 1 + i, bottom_right[i - 1], 10.0f * i, 39);
    put(3, 2, 1 + i, top_left[i - 1], -10.0f * i, -39);
    put(3, 3, 1 + i, bottom_left[i - 1], -10.0f * i, 39);
  }
  static const char* const right_top[] = {"r t 10", "r t 20", "r t 30"};
  static const char* const right_bottom[] = {"r b 10", "r b 20", "r b 30"};
  static const char* const left_top[] = {"l t 10", "l t 20", "l t 30"};
  static const char* const left_bottom[] = {"l b 10", "l b 20", "l b 30"};
  for (int i = 1; i <= 3; i++) {
    put(2, 2, 7 + i, right_top[i - 1], 57.5f, -10.0f * i);
    put(2, 3, 7 + i, right_bottom[i - 1], 57.5f, 10.0f * i);
    put(3, 2, 7 + i, left_top[i - 1], -57.5f, -10.0f * i);
    put(3, 3, 7 + i, left_bottom[i - 1], -57.5f, 10.0f * i);
  }
  put(2, 2, 11, "g r t", 52.5f, -g);
  put(2, 3, 11, "g r b", 52.5f, g);
  put(3, 2, 11, "g l t", -52.5f, -g);
  put(3, 3, 11, "g l b", -52.5f, g);
  put(2, 2, 12, "p r t", 36, -20.16f);
  put(2, 3, 12, "p r b", 36, 20.16f);
  put(3, 2, 12, "p l t", -36, -20.16f);
  put(3, 3, 12, "p l b", -36, 20.16f);
}

bool TWorld_Model::flag_index(const Flag_Info& f, int* side, int* vertical, int* kind, bool report) const {
  switch (f.side) {
    case 0: *side = 0; break;
    case 'c': *side = 1; break;
    case 'r': *side = 2; break;
    case 'l': *side = 3; break;
    default:
      if (report) core->rerror("illegal flag side!");
      return false;
  }
  switch (f.vertical) {
    case 0: *vertical = 0; break;
    case 'c': *vertical = 1; break;
    case 't': *vertical = 2; break;
    case 'b': *vertical = 3; break;
    default:
      if (report) core->rerror("illegal flag vertical pos!");
      return false;
  }
  switch (f.kind) {
    case 'g': *kind = 11; return true;
    case 'p': *kind = 12; return true;
    case 'l': *kind = 13; return true;
    case 0: break;
    default:
      if (report) core->rerror("illegal flag extended!");
      return false;
  }
  if (f.axis == 'h') {
    if (f.number % 10 != 0 || f.number < 0 || f.number > 50) {
      if (report) core->rerror("unknown horizonatal flag!");
      return false;
    }
    *kind = 1 + f.number / 10;
    return true;
  }
  if (f.axis == 'v') {
    if (f.number % 10 != 0 || f.number < 0 || f.number > 30) {
      if (report) core->rerror("unknown vertical flag!");
      return false;
    }
    *kind = 7 + f.number / 10;
    return true;
  }
  if (f.axis != 0) return false;
  *kind = 0;
  return true;
}

int TWorld_Model::set_flags_info() {
  const See_Info& see = core->inf.see;
  int n = see.flag_count;
  if (n > 60) n = 60;
  for (int i = 0; i < n; i++) {
    int s, v, k;
    if (!flag_index(see.flags[i], &s, &v, &k, true)) continue;
    flags[s][v][k].seen_flag = &see.flags[i];
    flags[s][v][k].seen_cycle = see.time_;
  }
  return n;
}

void TWorld_Model::fill_flag(Flag_Info* out, Flag_Info f) const {
  TPoint keep = out->pos;
  *out = f;
  out->pos = keep;
  int s, v, k;
  if (flag_index(f, &s, &v, &k, false)) out->pos = flags[s][v][k].pos;
}

void TWorld_Model::fill_flag(Flag_Info* out, int i) const { fill_flag(out, core->inf.see.flags[i]); }

void TWorld_Model::fill_flag(int i) {
  Flag_Info& f = core->inf.see.flags[i];
  fill_flag(&f, f);
}

int TWorld_Model::get_flags(Flag_Info* a, Flag_Info* b, Flag_Info f) const {
  const See_Info& see = core->inf.see;
  int n = see.flag_count;
  if (n > 60) n = 60;
  if (n < 2) return -1;
  int best_i = -1, best_j = -1;
  float best = 1e9f;
  for (int i = 0; i < n; i++) {
    const Flag_Info& fi = see.flags[i];
    if (fi.side == f.side && fi.vertical == f.vertical && fi.kind == f.kind && fi.number == f.number) continue;
    for (int j = i + 1; j < n; j++) {
      const Flag_Info& fj = see.flags[j];
      if (fj.side == f.side && fj.vertical == f.vertical && fj.kind == f.kind && fj.number == f.number)
        continue;
      float diff = std::fabs(std::fabs(get_normal_angle_deg(fi.dir - fj.dir)) - 90);
      if (diff < best) {
        best = diff;
        best_i = i;
        best_j = j;
      }
    }
  }
  if (best_i < 0) return -1;
  fill_flag(a, best_i);
  fill_flag(b, best_j);
  return 1;
}

int TWorld_Model::get_desired_line() const {
  const See_Info& see = core->inf.see;
  int n = see.line_count;
  if (n > 4) n = 4;
  int best = -1;
  for (int i = 0; i < n; i++)
    if (best < 0 || see.lines[i].dist > see.lines[best].dist) best = i;
  return best;
}

void TWorld_Model::fill_line_info(int i, TLine* out) const {
  switch (core->inf.see.lines[i].side) {
    case 't': *out = TLine(0, 1, 34); break;
    case 'b': *out = TLine(0, 1, -34); break;
    case 'l': *out = TLine(1, 0, 52.5f); break;
    case 'r': *out = TLine(1, 0, -52.5f); break;
    default: break;
  }
}

void TWorld_Model::set_my_position_with_see() {
  const See_Info& see = core->inf.see;
  if (see.time_ != core->local_cycle) core->rerror("set_my_position_with_see : see is not new!");

  int i = get_desired_line();
  if (i < 0) {
    me->pos_chance *= 0.9f;
    return;
  }

  // The server gives a line's direction as the angle between the line of
  // sight and the line's normal, shifted by 90 degrees; the head then faces
  // the half-plane toward the line.
  const Line_Info& line = see.lines[i];
  float theta = 0;
  switch (line.side) {
    case 't': theta = kPi; break;
    case 'b': theta = 0; break;
    case 'l': theta = kPi / 2; break;
    case 'r': theta = -kPi / 2; break;
  }
  theta -= line.dir * kDegToRad;
  switch (line.side) {
    case 'l':
      if (theta > -kPi / 2 && theta < kPi / 2) theta += kPi;
      break;
    case 'b':
      if (theta < 0) theta += kPi;
      if (theta > kPi) theta -= kPi;
      break;
    case 'r':
      if (theta < -kPi / 2) theta += kPi;
      if (theta > kPi / 2) theta -= kPi;
      break;
    case 't':
      if (theta > kPi)
        theta -= 2 * kPi;
      else if (theta > 0)
        theta -= kPi;
      break;
  }
  if (theta < -kPi) theta += 2 * kPi;
  if (theta > kPi) theta -= 2 * kPi;
  me->head_theta = theta / kDegToRad;

  if (see.time == core->server_cycle) me->neck_theta = core->inf.sense.head_angle;
  me->body_theta = me->head_theta - me->neck_theta;

  int n = see.flag_count;
  if (n > 60) n = 60;
  if (n == 0) {
    core->rerror("not enough flags to calculate position...");
    return;
  }
  // The nearest flag whose letters name a landmark (the first of equal ones).
  int best = -1;
  int bs = 0, bv = 0, bk = 0;
  for (int j = 0; j < n; j++) {
    const Flag_Info& f = see.flags[j];
    if (f.side == 0 && f.vertical == 0) continue;
    int s, v, k;
    if (!flag_index(f, &s, &v, &k, false) || flags[s][v][k].name == nullptr) continue;
    if (best < 0 || f.dist < see.flags[best].dist) {
      best = j;
      bs = s;
      bv = v;
      bk = k;
    }
  }
  if (best < 0) {
    core->rerror("all flags are unknown...");
    return;
  }
  const Flag_Info& f = see.flags[best];
  TPoint p = flags[bs][bv][bk].pos;
  me->pos = p - polar_deg(f.dist, get_normal_angle_deg(f.dir + me->head_theta));
  me->pos_chance = 1.0f;
  int s = core->last_sight_time();
  me->see_time = s;
  mypos.set(s, me->pos);
  headtheta.set(s, me->head_theta);
  bodytheta.set(s, me->body_theta);
  me->pos_time = see.time;
  core->neck_manager.apply_cycle_change();
}

void TWorld_Model::set_my_position_with_estimate() {
  int T = core->server_cycle;
  int c = core->local_cycle;
  TPlayer& m = *me;
  if (m.pos_time < m.vel_time) core->rerror("my velocity cycle is bigger than my position cycle!");
  // Once the velocity has decayed below the smallest normal float it moves
  // nothing any more, and the remaining steps only count cycles: they are
  // skipped, so that a far-off cycle from a garbled time does not run these
  // loops for billions of steps.
  while (m.vel_time < m.pos_time) {
    if (vanished(m.vel)) {
      m.vel = TPoint();
      m.vel_time = m.pos_time;
      break;
    }
    m.vel *= core->player_decay;
    m.vel_time++;
  }
  while (m.pos_time < T - 1) {
    if (vanished(m.vel)) {
      m.vel = TPoint();
      long long vel_time = static_cast<long long>(m.vel_time) + (T - 1) - m.pos_time;
      m.vel_time = vel_time > INT_MAX ? INT_MAX : static_cast<int>(vel_time);
      m.pos_time = T - 1;
      break;
    }
    m.pos += m.vel;
    m.pos_time++;
    m.vel *= core->player_decay;
    m.vel_time++;
  }
  // The last step moves by the velocity of the cycle before (decayed over
  // any cycles skipped above) plus the dash sent then.
  TPoint v = m.vel;
  const Body_Command& last = core->last_body_cmd;
  bool recent = last.cycle >= c - 1;
  if (m.vel_chance >= 0.4f && recent && last.kind == 0) {
    core->rlog(54, "Estimating a Dash...");
    float accel = last.power * core->dash_power_rate * core->inf.sense.effort;
    v += polar_deg(accel, m.body_theta);
  }
  if (m.pos_time < T) {
    m.neck_theta = core->inf.sense.head_angle;
    if (recent && last.kind == 2) m.body_theta = get_normal_angle_deg(m.body_theta + last.dir);
    m.head_theta = m.body_theta + m.neck_theta;
    headtheta.set(c, m.head_theta);
    bodytheta.set(c, m.body_theta);
  }
  if (m.pos_time != T) m.pos += v;
  m.pos_time = T;
  mypos.set(c, m.pos);
  m.pos_chance *= 0.92f;
}
