/*
 * Dribbling decisions for one cycle. dribble_safe chooses between turn, dash, kick and shield,
 * using predicted positions and is_point_next_cycle_free; it keeps a count of consecutive cycles
 * without a dribble dash in file-level state. After more than seven such cycles it steps round the
 * nearest opponent. strategic_dribble_target scores points around me with
 * get_estimated_pass_chance, and dribble_speed simulates a run against growing opponent reach to
 * find a kick speed. The remaining functions are thin routes into these.
 */
#include "skills/dribble.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "frame/core.h"
#include "frame/utils.h"
#include "skills/shield.h"

namespace {

const float PI_F = 3.14159265358979f;
// Where the safe dribble holds the ball: this far from me.
const float HELD_BALL_DIST = 0.75f;

// Consecutive cycles ended by a shield or kick rather than a dribble dash, shared by every call of
// dribble_safe. last_checked_cycle holds the server cycle of the last call.
int cycles_in_shield = 0;
int last_checked_cycle = -1000;

// v scaled to length 1; a zero vector gives the unit vector of fallback_deg.
TPoint unit_or(TPoint v, float fallback_deg) {
  const float l = length(v);
  // The negated test also sends a NaN length to the fallback.
  if (!(l > 1e-6f)) return polar_deg(1, fallback_deg);
  return v * (1.0f / l);
}

float rad_of(TPoint v) { return std::atan2(v.y, v.x); }

}  // namespace

// Returned as references so other code can read or reset the shared counter.
int& dribble_cycles_in_shield() { return cycles_in_shield; }
int& dribble_last_checked_cycle() { return last_checked_cycle; }

int dribble_call(Dribble_Info d) {
  TCore& c = *core;
  if (distance(d.target, c.map->ball.pos) < d.target_radius) {
    c.rerror("I can't dribble when I'm in target");
    return c.shield(1);
  }
  switch (d.type) {
    case 0:
      return dribble_safe(d.target, d.power, d.flag_a, d.value_a);
    case 1:
      // dribble_long_recent drops these flags and runs dribble_safe with the ball side recomputed.
      return dribble_long_recent(d.target, d.power, d.flag_b, d.value_b, d.flag_a);
    default:
      c.rerror("Oh! he want that I dribble with an unknown type!");
      return 0;
  }
}

int dribble_long_recent(TPoint target, float power, bool, float, bool) {
  return dribble_safe(target, power, true, 1.0f);
}

// Takes protect_ball's direction relative to my body and pushes it to between 30 and 130 degrees
// on the same side; 0 counts as the positive side. With body 0, a protect direction of 10 gives 30
// and -170 gives -130. The result is absolute and not normalised; the float argument is unused.
float shield_angle(TPoint p, float) {
  const float body = core->map->me->body_theta;
  float power = 0, dir = 0;
  const float s = protect_ball(&power, &dir, 1, p, true);
  const float a = get_normal_angle_deg(s - body);
  const float sign = a < 0 ? -1.0f : 1.0f;
  return body + sign * std::min(std::max(std::fabs(a), 30.0f), 130.0f);
}

int dribble_safe(TPoint target, float power, bool use_shield, float ball_dir) {
  TCore& c = *core;
  TWorld_Model* map = c.map;
  const TPlayer& me = *map->me;
  const TBall& ball = map->ball;
  const float body = me.body_theta;
  const TPoint my_vel = me.vel;
  // M1 is my next position without a dash, M1d with a dash of power, M2 two cycles ahead, and B1
  // the ball's next position.
  const TPoint M1 = map->my_predicted_position(1, 0, 0);
  const TPoint M1d = map->my_predicted_position(1, power, 0);
  const TPoint M2 = map->my_predicted_position(2, power, 1);
  const TPoint B1 = map->ball_predicted_position(1);
  const float g = c.go_to_point_ignore_angle;
  const float ka = c.kickable_area;
  // The largest turn one cycle allows at my current speed.
  const float one_turn = c.maxmoment / (1 + c.inertia_moment * c.my_speed());

  float ta = get_normal_angle_deg(direction_deg(target - me.pos) - body);
  bool may_shield = true;
  if (use_shield) ball_dir = shield_angle(M2, 0.8f);
  const TPoint off = polar_deg(HELD_BALL_DIST, ball_dir);

  // The counter survives only between calls in consecutive server cycles.
  if (last_checked_cycle != c.server_cycle - 1) cycles_in_shield = 0;
  last_checked_cycle = c.server_cycle;

  // Steps round the nearest opponent: a slot 1..11 opponent seen with at least 0.9, or an unknown
  // player, measured from my next position. If none is nearer than (100,100), N stays there and
  // lands in the branch that does nothing.
  if (cycles_in_shield > 7) {
    c.rlog(55, "do something->7");
    TPoint N(100, 100);
    float best = distance(M1, N);
    auto consider = [&](const TPlayer& p) {
      const float d = distance(M1, p.pos);
      if (d < best) {
        best = d;
        N = p.pos;
      }
    };
    for (int i = 1; i <= 11; ++i)
      if (map->opponents[i].pos_chance >= 0.9f) consider(map->opponents[i]);
    const int nu = std::max(0, std::min(map->n_unknowns, 21));
    for (int u = 0; u < nu; ++u) consider(map->unknowns[u]);
    c.rlog(55, "ball_pos:", B1);
    TPoint D = M1 - N;
    const float dl = length(D);
    // More than 3 m away: the counter restarts and the ordinary dribble below runs.
    if (dl > 3) {
      c.rlog(55, "nothing to do->8");
      cycles_in_shield = 0;
    } else {
      c.rlog(55, "do->9");
      // E is D turned 90 degrees, flipped to the side nearer the target, or D itself when moving
      // straight away is nearer still. Either change clears may_shield, so later steps go ahead
      // even toward an unfree point.
      TPoint E = polar_deg(dl, direction_deg(D) + 90);
      bool turned = false;
      if (distance(M1 - E, target) < distance(M1 + E, target)) {
        E = -E;
        turned = true;
      }
      if (distance(M1 + D, target) < distance(M1 + E, target)) {
        E = D;
        turned = true;
      }
      if (turned) may_shield = false;
      const float buf = dl > c.player_size ? std::fabs(std::asin(c.player_size / dl)) : PI_F / 2;
      c.rlog(55, "buf_theta:", turned ? -buf : buf);
      ta = get_normal_angle_deg(direction_deg(E) - body);
      c.rlog(55, "theta:", direction_deg(E));
      c.rlog(55, "turn_angle:", ta);
      if (std::fabs(ta) > 2 * g) {
        c.rlog(55, "turn");
        if (length(ball.vel) < 0.07f && distance(B1, M1) < ka - 0.3f) {
          c.rlog(55, "very safe turn -> 10");
          return c.turn(ta, true);
        }
        c.rlog(55, "very safe stop -> 11");
        // 0.7 m beyond my next position, away from the opponent; standing
        // on it, away from my body direction.
        const TPoint away = unit_or(D, body + 180);
        c.rlog(55, "op_vec:", D);
        c.rlog(55, "buf_dist:", dl + 0.7f);
        // N + away × dl is M1, so T lies 0.7 m beyond M1 on the line from the opponent. With M1 at
        // (0,0) and N at (2,0), T is (-0.7,0).
        const TPoint T = N + away * (dl + 0.7f);
        c.rlog(55, "op_vec:", T);
        const TPoint v = (T - ball.pos) * 0.5f;
        c.rlog(55, "vel:", v);
        return c.do_kick(direction_deg(v) - body, length(v), 1.0f, nullptr, nullptr, nullptr, false);
      }
      c.rlog(55, "won't turn");
      // A smaller angle is dropped: the plain dribble below runs on without turning.
      ta = 0;
      may_shield = false;
    }
  }

  // The bx/by test comes down to B1 lying inside the pitch lines, since |x| < H - (H - |x|)/4
  // holds exactly when |x| < H. For example, with H = 52.5 and x = 50, bx is 0.625 and 50 <
  // 51.875.
  if (std::fabs(ta) > g) {
    const float bx = 0.25f * (c.pitch_length / 2 - std::fabs(B1.x));
    const float by = 0.25f * (c.pitch_width / 2 - std::fabs(B1.y));
    // The margin below the kickable area grows with the ball's and my speeds times their noise
    // factors.
    const float lim = ka - 0.1f - 1.4f * length(ball.vel) * c.ball_rand - 1.4f * length(my_vel) * c.player_rand;
    const bool free_b1 = is_point_next_cycle_free(B1, false, 100);
    if (distance(M1, B1) < lim && (free_b1 || !may_shield) && std::fabs(B1.x) < c.pitch_length / 2 - bx &&
        std::fabs(B1.y) < c.pitch_width / 2 - by) {
      c.rlog(55, "turn->1");
      return c.turn(ta, true);
    }
    ++cycles_in_shield;
    // The shield count is 1 when B1 is not free, 3 when the angle needs more than one turn, and 2
    // otherwise.
    const int n = !free_b1 ? 1 : std::fabs(ta) > one_turn ? 3 : 2;
    c.rlog(55, "shield->2");
    return c.shield(n);
  }

  // P is where the ball should be after a dash. The dash resets the counter.
  const TPoint P = M1d + off;
  if (distance(P, B1) < ka - 0.75f - 1.4f * length(ball.vel) * c.ball_rand &&
      (is_point_next_cycle_free(P, true, 100) || !may_shield)) {
    cycles_in_shield = 0;
    c.rlog(55, "dribble_dash->3");
    return c.dash(power, true);
  }
  const TPoint P2 = M2 + off;
  // A kicked ball moves V and then V × ball_decay, so this V puts it at P2 after two cycles. With
  // decay 0.94 and P2 1.94 m away, V is 1 m.
  TPoint V = (P2 - ball.pos) * (1.0f / (1 + c.ball_decay));
  const TPoint R = ball.pos + V - M1;
  // R is the ball after one cycle as seen from my next position; too short an R means the bodies
  // meet.
  if (length(R) < c.player_size + c.ball_size + 0.1f + 1.4f * length(V) * c.ball_rand) {
    c.rlog(55, "safe collision check->4");
    // The ball would run into me: 0.6 m out from my next position (toward
    // the kept side when it would stop right on it).
    V = (M1 + unit_or(R, ball_dir) * 0.6f) - ball.pos;
  }
  if (is_point_next_cycle_free(ball.pos + V, false, 100) || !may_shield) {
    ++cycles_in_shield;
    c.rlog(55, "dribble_kick->5");
    return c.do_kick(direction_deg(V) - body, length(V), 1.0f, nullptr, nullptr, nullptr, false);
  }
  ++cycles_in_shield;
  c.rlog(55, "shield->6");
  return c.shield(1);
}

// x is free unless an opponent within 4 m of me could reach it next cycle. Those checked are slot
// 1..11 opponents seen with at least 0.9 and not tackling (reach 2.1 for a goalie, else
// kickable_area) and every unknown player (kickable_area). Slots 12..21 are not checked.
bool is_point_next_cycle_free(TPoint x, bool dash, float power) {
  const TCore& c = *core;
  const TWorld_Model* map = c.map;
  const TPoint me = map->me->pos;
  const TPoint A = dash ? map->my_predicted_position(1, power, 0) : map->my_predicted_position(1, 0, 0);
  const float r = c.player_speed_max;
  const float s = 2 * c.player_size;
  // Within reach means blocked, and beyond reach + player_speed_max means free. Even inside that
  // band, my next position A frees x when A is within two player sizes of the line through o and x
  // and o is farther from A than player_speed_max plus that.
  auto blocks = [&](TPoint o, float reach) {
    const float dx = distance(o, x);
    if (dx < reach) return true;
    TLine line;
    line.line_from_two_points(o, x);
    // I stand in its way and it is too far from me to get round within a
    // step.
    if (r + s < distance(o, A) && distance_to_line(A, line) < s) return false;
    return dx < reach + r;
  };
  for (int i = 1; i <= 11; ++i) {
    const TPlayer& o = map->opponents[i];
    if (o.pos_chance < 0.9f || o.tackling || distance(o.pos, me) > 4) continue;
    if (blocks(o.pos, o.goalie == 1 ? 2.1f : c.kickable_area)) return false;
  }
  const int nu = std::max(0, std::min(map->n_unknowns, 21));
  for (int u = 0; u < nu; ++u) {
    const TPlayer& o = map->unknowns[u];
    if (distance(o.pos, me) > 4) continue;
    if (blocks(o.pos, c.kickable_area)) return false;
  }
  return true;
}

// A product of two factors per known, non-tackling opponent in slots 1..21 and per unknown player.
// One factor is the angle at the ball between the opponent and q; the other is the angle at q
// between the opponent and (52.5, 0). Each angle is divided by 200 and raised to a power that
// grows as the opponent nears the ball or q. Angles stay within 180, so each base is at most 0.9,
// and an opponent exactly in line gives 0.
float get_estimated_pass_chance(TPoint q) {
  const TWorld_Model* map = core->map;
  const TPoint ball = map->ball.pos;
  const TPoint ahead(52.5f, 0);
  float s = 1;
  auto weigh = [&](TPoint o, bool goalie) {
    // The 0.01 floors keep the exponents finite for an opponent standing on the ball or on q.
    const float d1 = std::max(distance(o, ball), 0.01f);
    const float d2 = std::max(distance(o, q), 0.01f);
    const float delta1 = std::fabs(get_normal_angle_deg(direction_deg(o - ball) - direction_deg(q - ball)));
    const float delta2 = std::fabs(get_normal_angle_deg(direction_deg(o - q) - direction_deg(ahead - q)));
    const float cexp = (goalie ? 0.7f : 0.6f) / (d2 / 10);
    const float e = goalie ? 0.6f : 0.5f;
    // For example, an opponent 5 m from q at 90 degrees and 10 m from the ball at 180 degrees
    // gives 0.45^1.2 ≈ 0.38 times 0.9^0.05 ≈ 0.995.
    s = s * std::pow(delta2 / 200, cexp) * std::pow(delta1 / 200, e / d1);
  };
  for (int i = 1; i <= 21; ++i) {
    const TPlayer& o = map->opponents[i];
    if (!o.know_pos() || o.tackling) continue;
    weigh(o.pos, o.goalie == 1);
  }
  const int nu = std::max(0, std::min(map->n_unknowns, 21));
  for (int u = 0; u < nu; ++u) weigh(map->unknowns[u].pos, false);
  return s;
}

// Scores 36 points 4 m from me, every 10 degrees starting at -180, and returns the best; ties keep
// the earlier point.
TPoint strategic_dribble_target(bool) {
  const TCore& c = *core;
  const TWorld_Model* map = c.map;
  const TPlayer& me = *map->me;
  const float gd = rad_of(TPoint(c.pitch_length / 2, 0) - me.pos);
  float best = -1;
  TPoint kept = me.pos;
  for (int k = 0; k <= 35; ++k) {
    const float dir = get_normal_angle_rad((k * 10.0f - 180.0f) * PI_F / 180);
    const TPoint P = me.pos + TPoint(std::cos(dir), std::sin(dir)) * 4;
    float s = 1;
    for (int i = 1; i <= 11; ++i) {
      const TPlayer& o = map->opponents[i];
      if (o.know_pos() && o.goalie == 1 && distance(o.pos, P) < 4) s = 0;
    }
    // Points within 3 m of a side or goal line are cut to 3%, twice near a corner.
    if (std::fabs(P.y) > c.pitch_width / 2 - 3) s *= 0.03f;
    if (std::fabs(P.x) > c.pitch_length / 2 - 3) s *= 0.03f;
    const float d = get_normal_angle_rad(dir - gd);
    // f is 1 toward the opponent goal centre and 1/3 straight away. At 90 degrees off, f = 2/3
    // gives sqrt ≈ 0.82, falling to 4/9 in all once the ball is past x = 30.
    const float f = 1 - std::fabs(d) / (3 * PI_F / 2);
    s *= std::pow(f, 0.5f);
    if (map->ball.pos.x > 30) s *= std::pow(f, 1.5f);
    // Q lies 1 m from me toward P.
    const TPoint Q = (P + me.pos * 3) * 0.25f;
    s = std::pow(get_estimated_pass_chance(Q), 0.3f) * s;
    if (std::fabs(get_normal_angle_deg(dir * 180 / PI_F - me.body_theta)) < c.go_to_point_ignore_angle) s *= 1.1f;
    if (s > best) {
      best = s;
      kept = P;
    }
  }
  return kept;
}

int do_shield(int n) { return core->shield(n); }

// The flags and the value are unused; the ball side comes from shield_angle at my position.
int dribble_long(TPoint target, float power, bool, float, bool) {
  const TPoint me = core->map->me->pos;
  return dribble_safe_1k3d(direction_deg(target - me), power, shield_angle(me, 0.8f));
}

// Turns toward dir while the ball stays kickable with margin, inside the pitch and free next
// cycle. Once facing dir, dashes only if in one of the next three cycles the predicted ball lies
// within 0.25 m of my dashed position plus 0.67 m along ball_dir. Every other case is shield(1).
int dribble_safe_1k3d(float dir, float power, float ball_dir) {
  TCore& c = *core;
  TWorld_Model* map = c.map;
  const TPlayer& me = *map->me;
  const TBall& ball = map->ball;
  const float ta = get_normal_angle_deg(dir - me.body_theta);
  const TPoint off = polar_deg(0.67f, ball_dir);
  const TPoint M1 = map->my_predicted_position(1, 0, 0);
  const TPoint B1 = map->ball_predicted_position(1);
  const float bx = 0.25f * (c.pitch_length / 2 - std::fabs(B1.x));
  const float by = 0.25f * (c.pitch_width / 2 - std::fabs(B1.y));
  if (std::fabs(ta) > c.go_to_point_ignore_angle) {
    const float lim =
        c.kickable_area - 0.2f - 1.4f * length(ball.vel) * c.ball_rand - 1.4f * length(me.vel) * c.player_rand;
    if (distance(M1, B1) < lim && std::fabs(B1.x) < c.pitch_length / 2 - bx &&
        std::fabs(B1.y) < c.pitch_width / 2 - by && is_point_next_cycle_free(B1, false, 100))
      return c.turn(ta, true);
    return c.shield(1);
  }
  for (int i = 1; i <= 3; ++i) {
    const TPoint Pi = map->my_predicted_position(i, power, 0);
    if (distance(Pi + off, map->ball_predicted_position(i)) < 0.25f) return c.dash(power, true);
  }
  return c.shield(1);
}

namespace {

// An opponent that the dribble run watches: where it stands, how far it can
// have come by now, how fast that grows, and how near it must come to me to
// win the ball.
struct Chaser {
  TPoint pos;
  float reach;
  float speed;
  float margin;
};

}  // namespace

float dribble_speed(float dir, float power, float limit, bool by_distance, TPoint* end) {
  TCore& c = *core;
  const TWorld_Model* map = c.map;
  const TPlayer& me = *map->me;
  const TPoint ball = map->ball.pos;
  const float ka = c.kickable_area;
  const float psm = c.player_speed_max;

  // The kick cycle and the turns toward dir go without a dash.
  const float turn = std::fabs(get_normal_angle_deg(dir - me.body_theta));
  const float one_turn = c.maxmoment / (1 + c.my_speed() * c.player_decay * c.inertia_moment);
  // Cycle 0 of the loop is the kick, so with one turn needed the dashes start at cycle 2.
  const int turns = turn < c.go_to_point_ignore_angle ? 0 : turn < one_turn ? 1 : 2;
  const int first_dash = 1 + turns;

  // A numbered opponent has come as far as the cycles since it was seen
  // allow, but not up to me; it counts only while its position is known
  // (which also keeps a chance of 0 out of the logarithm). The others are
  // taken where they were seen; an empty slot counts for nothing.
  static std::vector<Chaser> chasers;
  // Kept between calls but cleared each time, so no content carries over.
  chasers.clear();
  for (int i = 1; i <= 21; ++i) {
    const TPlayer& o = map->opponents[i];
    if (!o.know_pos()) continue;
    float reach = 0;
    if (i <= 11) {
      // A chance of 0.81 gives 2; the cap stops 1 m short of me and goes negative when the
      // opponent is nearer than that.
      const float unseen = std::max(0.0f, std::log(o.pos_chance) / std::log(0.9f));
      reach = std::min(unseen, distance(o.pos, me.pos) - 1);
    }
    const float margin = i <= 11 && o.goalie == 1 ? 2.5f : ka + 0.1f;
    chasers.push_back({o.pos, reach, 0, margin});
  }
  const int nu = std::max(0, std::min(map->n_unknowns, 21));
  for (int u = 0; u < nu; ++u) chasers.push_back({map->unknowns[u].pos, 0, 0, ka + 0.1f});

  // Stamina, effort and recovery are predicted on local copies.
  float stamina = static_cast<float>(c.inf.sense.stamina);
  float effort = c.inf.sense.effort;
  float recovery = map->recovery;
  const TPoint way = polar_deg(1, dir);
  TPoint pos = me.pos;
  TPoint vel = me.vel;
  int n = 0;
  for (;;) {
    if (n >= first_dash) {
      const float p = c.correct_dash_power_for_stamina(power, stamina);
      vel += way * (p * effort * c.dash_power_rate);
      map->update_predicted_stamina_with_dash(&stamina, &effort, &recovery, p);
    }
    const float speed = length(vel);
    if (speed > psm) vel *= psm / speed;
    const TPoint prev = pos;
    pos += vel;
    vel *= c.player_decay;
    ++n;

    bool caught = false;
    for (Chaser& o : chasers) {
      // Faster toward me when it has to come against my way.
      const float m = std::fabs(get_normal_angle_deg(direction_deg(pos - o.pos) - dir)) / 180;
      const float top = m * (psm + 0.2f) + (1 - m) * (psm + 0.01f);
      // Each cycle the opponent's speed decays by player_decay + 0.05 and gains one dash of
      // maxpower + 10, clamped to 0..top.
      o.speed = o.speed * (c.player_decay + 0.05f) + c.dash_power_rate * (c.maxpower + 10);
      o.speed = std::max(0.0f, std::min(o.speed, top));
      o.reach += o.speed;
      if (distance(pos, o.pos) <= o.reach + o.margin) caught = true;
    }
    const float run = distance(pos, me.pos);
    // The edge margin grows with the run, and only moving outward counts. After 6 m the x limit is
    // 49.5 and the y limit 32.5.
    const bool out = (std::fabs(pos.x) > 52.5f - std::min(run / 2, 4.0f) && std::fabs(pos.x) > std::fabs(prev.x)) ||
                     (std::fabs(pos.y) > 34.0f - std::min(run / 4, 3.0f) && std::fabs(pos.y) > std::fabs(prev.y));
    const bool over = by_distance ? distance(pos, ball) > limit : n > limit;
    // A run that never meets any of these (no power, a limit that is no
    // number) ends all the same.
    if (caught || out || over || n >= DRIBBLE_SPEED_MAX_CYCLES) break;
  }
  if (end != nullptr) *end = pos;

  // The ball covers speed x (1 + decay + ... + decay^(n-1)); a ball that
  // never slows covers speed x n.
  const float decay = c.ball_decay;
  // With decay 0.94 and n = 3, rolled = 1 + 0.94 + 0.8836 = 2.8236, so a 6 m run asks for a kick
  // of about 2.125.
  const float rolled = std::fabs(1 - decay) < 1e-6f ? static_cast<float>(n) : (1 - std::pow(decay, n)) / (1 - decay);
  // A zero or non-finite sum gives 0.
  if (!(rolled > 1e-6f) || !std::isfinite(rolled)) return 0;
  return distance(pos, ball) / rolled;
}
