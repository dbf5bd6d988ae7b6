// The ball model: sights and their change data, dead reckoning by the
// server's ball physics with my own kicks, observation error bounds, kicks by
// other players and collisions with me, heard balls and forgetting.

#include <cmath>

#include "frame/core.h"
#include "frame/geometry.h"
#include "frame/parser.h"
#include "frame/utils.h"
#include "world/world.h"

namespace {

const float kDegToRad = 3.14159265358979f / 180.0f;
const float kTwoDegrees = 0.034906585f;  // in radians

TPoint cap(TPoint v, float max_len) {
  if (length(v) > max_len) v.normalize(max_len);
  return v;
}

// Seen distances below this carry no usable direction of change.
const float kMinSeenDist = 0.001f;

}  // namespace

// full is the confidence a fresh sight gets, conf_dec multiplies confidence once per dead-reckoned
// cycle, and know is the factor forget() scales position confidence by and the level inview()
// compares velocity confidence with.
void TBall::set_conf_param(float full, float conf_dec, float know) {
  full_conf = full;
  conf_decay = conf_dec;
  know_threshold = know;
}

// Stored velocities are already decayed, so the move made during a cycle is its stored velocity
// divided by decay.
void TBall::set_speed_param(float max_speed, float ball_decay) {
  speed_max = max_speed;
  decay = ball_decay;
}

// Only the direction comes from this call: the distance is carried over from the record at
// seen_polar_time.
void TBall::set_polar(float direction_deg, int t) {
  float distance = seen_polar.data(seen_polar_time).x;
  seen_polar.set(t, TPoint(distance, direction_deg));
  seen = true;
  seen_polar_time = t;
}

// Strictly inside the area, and never while know_pos() is false.
bool TBall::kickable(const TPoint& p) const { return know_pos() && length(pos - p) < core->kickable_area; }

float TBall::get_kick_rate(float distance, float direction_deg) const {
  // Beyond reach the formula turns negative; the ball cannot be kicked there.
  if (distance > core->kickable_area) return 0;
  float d = get_normal_angle_deg(direction_deg);
  // The full rate applies at direction 0 with the ball touching; each term costs up to a quarter,
  // e.g. a ball 90 degrees aside at the far edge of the margin gets 1 - 0.125 - 0.25 = 0.625 of
  // kick_power_rate.
  return core->kick_power_rate *
         (1 - 0.25f * std::fabs(d) / 180 - 0.25f * (distance - core->ball_size - core->player_size) /
                                               core->kickable_margin);
}

bool TBall::other_kick(int t) const {
  // crpos holds the vector from the ball to its closest player (see set_ball_closest_player); a
  // cycle without a record counts as no kick.
  return crpos.is_valid(t) && length(crpos.data(t)) < core->kickable_area + 0.05f;
}

bool TBall::other_kick(int t1, int t2) const {
  // Both ends are included; t1 > t2 gives false.
  for (int t = t1; t <= t2; t++)
    if (other_kick(t)) return true;
  return false;
}

void TBall::forget() {
  core->rlog(55, ">>>>>Forget!!");
  forgot = true;
  // The position is kept with lowered confidence; the velocity becomes unknown.
  pos_chance *= know_threshold;
  vel_chance = 0;
}

bool TBall::is_last_seen() const { return last_seen_time == core->map->me->see_time; }

void TBall::set_ball_closest_player(TPoint p, int t) { crpos.set(t, p - position(t)); }

void TBall::update(int t) {
  // Sights and heard data come first so that dead reckoning to t starts from the newest
  // observation; the collision check then acts on cycle t, and the cached pos and distance come
  // last.
  pos_updated = vel_updated = false;
  update_seen(t);
  update_heard(t);
  estimate(t);
  collision_handle(t);
  if (positions.is_valid(t)) pos = positions.data(t);
  rel_pos = pos - core->map->my_pos(t);
  dist = length(rel_pos);
}

void TBall::place(TPoint p, int t) {
  positions.set(t, p);
  velocities.set(t, TPoint());
  observed.set(t, p);
  radius.set(t, 0);
  pos = p;
  vel = TPoint();
  // Every time marker moves to t, so the next estimate starts from this still ball with zero error
  // radius.
  postime = posgap_time = org_postime = observed_time = t;
  veltime = org_veltime = t;
  pos_chance = vel_chance = full_conf;
  valid = true;
  forgot = false;
}

void TBall::update_seen_(int t) {
  TWorld_Model* w = core->map;
  if (!w->new_sight() || !seen) return;
  // Only cycles after the last sight and within the last three are looked at, e.g. t=50 and
  // last_seen_time=45 give 48..50.
  int from = (last_seen_time > t - 2 ? last_seen_time : t - 2) + 1;
  for (int k = from; k <= t; k++) {
    if (!seen_polar.is_valid(k)) continue;
    TPoint polar_k = seen_polar.data(k);
    float d = polar_k.x;
    float head = w->my_head_theta(k);
    TPoint r_head = polar_deg(d, polar_k.y);
    // Head-relative polar to field frame: d=10 at 30 degrees with head at 60 gives a ball 10 m
    // away at field angle 90.
    TPoint r = rotate_deg(r_head, head);
    TPoint P = w->my_pos(k) + r;
    // Dead reckoning up to the cycle before is finished first, so the sight replaces cycle k and
    // later estimates continue from it.
    estimate(k - 1);
    positions.set(k, P);
    pos_chance = full_conf;
    postime = posgap_time = k;
    pos_updated = true;
    org_postime = k;
    last_seen_time = k;
    observed.set(k, P);
    radius.set(k, 0);
    observed_time = k;
    valid = true;
    forgot = false;
    // Velocity from the change data; a ball seen on top of me gives no
    // direction to turn the change by.
    if (seen_change.is_valid(k) && d >= kMinSeenDist) {
      // u points from me to the ball; the distance change runs along u and the direction change
      // times d across it, e.g. d=10 and 1 degree per cycle give 0.175 m sideways.
      TPoint u = r_head / d;
      TPoint ch = seen_change.data(k);
      float dc = ch.x, da = ch.y * kDegToRad;
      TPoint rel(dc * u.x - da * d * u.y, dc * u.y + da * d * u.x);
      // The change is relative to me, so my own velocity is added back after rotating to the field
      // frame.
      velocities.set(k, rotate_deg(rel, head) + w->my_vel(k));
      veltime = k;
      vel_chance = full_conf;
      vel_updated = true;
      org_veltime = k;
    }
  }
}

void TBall::update_seengap(int t) {
  if (!seen_polar.is_valid(t)) return;
  TWorld_Model* w = core->map;
  float d = seen_polar.data(t).x;
  float A = get_normal_angle_deg(w->my_head_theta(t) + seen_polar.data(t).y);
  float ca = std::fabs(std::cos(A * kDegToRad)), sa = std::fabs(std::sin(A * kDegToRad));
  // The distance error grows linearly with distance above a 0.05 m floor, e.g. d=10 with
  // quantize_step 0.1 gives 0.62 m.
  float e = d * 0.513f * core->quantize_step / 0.9f + 0.05f;
  float D = d + e;
  // The radial error e is projected on both axes by the ball's field angle A, and the sideways
  // error of two degrees at distance D is added.
  pos_bound.set(t, TPoint(e * ca + D * kTwoDegrees * sa, e * sa + D * kTwoDegrees * ca));
  pos_bound_time = t;
  if (seen_change.is_valid(t) && d >= kMinSeenDist) {
    TPoint ch = seen_change.data(t);
    float dc = ch.x, da = ch.y * kDegToRad;
    TPoint wv = rotate_deg(TPoint(D * 0.02f * 0.5f + std::fabs(dc) * e / d, D * 0.0008726646f + da * e), A);
    TPoint b(std::fabs(wv.x) + kTwoDegrees * std::fabs(wv.y), std::fabs(wv.y) + kTwoDegrees * std::fabs(wv.x));
    // The seen change is relative to me, so my own speed, at field angle B, adds its two-degree
    // rotation error.
    float B = get_normal_angle_deg(w->speed_angle(t) + w->my_head_theta(t));
    float s = w->speed(t) + 0.005f;
    b += TPoint(std::fabs(std::sin(B * kDegToRad)) * s * kTwoDegrees,
                s * kTwoDegrees * std::fabs(std::cos(B * kDegToRad)));
    vel_bound.set(t, b);
    vel_bound_time = t;
  }
}

// Both bounds only grow here; update_seengap and apply_pos_based_vel are what set them anew.
void TBall::estimategap(int t) {
  TWorld_Model* w = core->map;
  for (int c = vel_bound_time; c < t; c++) {
    TPoint b = vel_bound.get(c, TPoint());
    // One cycle's noise is ball_rand times the undecayed speed plus the current bound; it is added
    // to each axis, decayed, and capped at speed_max.
    float n = core->ball_rand * (length(velocities.get(c + 1, TPoint())) / decay + length(b));
    TPoint nb = (b + TPoint(n, n)) * decay;
    if (nb.x > speed_max) nb.x = speed_max;
    if (nb.y > speed_max) nb.y = speed_max;
    vel_bound.set(c + 1, nb);
  }
  vel_bound_time = t;
  for (int c = pos_bound_time; c < t; c++) {
    // Ball positions are built from my estimated position, so my own movement noise widens their
    // bound too.
    float m = length(w->my_vel(c + 1)) * core->player_rand / core->player_decay;
    pos_bound.set(c + 1, pos_bound.get(c, TPoint()) + vel_bound.get(c + 1, TPoint()) / decay + TPoint(m, m));
  }
  pos_bound_time = t;
}

void TBall::estimate_vel(int c) {
  TPoint v = velocities.get(c - 1, TPoint()) + core->kick_effect(c - 1);
  // E.g. (1,0) with no kick and decay 0.94 gives (0.94,0); each estimated cycle also lowers
  // vel_chance by conf_decay.
  v = cap(v, speed_max) * decay;
  velocities.set(c, v);
  vel_chance *= conf_decay;
  veltime = c;
}

void TBall::estimate_pos(int c) {
  TWorld_Model* w = core->map;
  // Undoing the decay gives the move of cycle c, so a stored (0.94,0) moves the ball 1 m; a
  // missing previous position falls back to pos.
  positions.set(c, positions.get(c - 1, pos) + velocities.get(c, TPoint()) / decay +
                       w->posgap.get(c, TPoint()));
  pos_chance *= conf_decay;
  postime = c;
  if (w->posgap.is_valid(c)) posgap_time = c;
}

void TBall::estimate(int t) {
  while (veltime < postime) estimate_vel(veltime + 1);
  // A position gap found by the new sight is added to every cycle estimated
  // since the last one that already holds it.
  if (posgap_time > 0 && posgap_time < core->last_sight_time() && positions.is_valid(posgap_time)) {
    // These cycles were already counted once, so the confidence is restored after re-estimating
    // them.
    float keep = pos_chance;
    int from = posgap_time + 1, to = postime;
    for (int c = from; c <= to; c++) estimate_pos(c);
    pos_chance = keep;
  }
  // Then velocity and position step together, velocity first for the same reason.
  while (postime < t) {
    int c = postime + 1;
    estimate_vel(c);
    estimate_pos(c);
  }
  estimategap(t);
}

TPoint TBall::posbased_vel_estimate(int t1, int t2, bool& ok) {
  TWorld_Model* w = core->map;
  // With no cycles in between there is nothing to solve; ok is false and the stored velocity is
  // returned.
  if (t2 <= t1) {
    ok = false;
    return velocity(t2);
  }
  TPoint D = positions.get(t2, pos) - positions.get(t1, pos) - w->summarize_pos_gap(t1, t2);
  TPoint K = core->summarize_kick_effect(t1, t2, decay);
  // Over n cycles a decaying ball covers v(1 - decay^n)/(1 - decay); e.g. n=2, decay 0.94 and 2 m
  // without kicks give v about 1.03, moving 1.03 then 0.97.
  TPoint v = (D - K) * ((1 - decay) / (1 - std::pow(decay, static_cast<float>(t2 - t1))));
  v = cap(v, speed_max);
  ok = true;
  // v is the velocity just after t1; kicks carry it forward to t2.
  return core->summarize_kick_effect_vel(v, t1, t2, decay, speed_max);
}

void TBall::apply_pos_based_vel(int t1, int t2, float chance) {
  bool ok = false;
  velocities.set(t2, posbased_vel_estimate(t1, t2, ok));
  veltime = t2;
  vel_chance = chance;
  // The new velocity bound is the sum of the two position bounds it was derived from; ok is not
  // read.
  vel_bound.set(t2, pos_bound.get(t1, TPoint()) + pos_bound.get(t2, TPoint()));
  vel_bound_time = t2;
}

void TBall::collision_handle(int t) {
  TWorld_Model* w = core->map;
  TPoint P = positions.get(t, pos);
  TPoint M = w->my_pos(t);
  TPoint v = velocities.get(t, vel);
  float reach = core->ball_size + core->player_size;
  // The touching distance shrinks by the noise the ball's speed brings, e.g. speed 2 with
  // ball_rand 0.05 takes off 0.1 m.
  if (length(M - P) >= reach - length(v) * core->ball_rand) return;
  TPoint C = (P + M) / 2;
  TPoint a = P - C, b = M - C;
  if (length(a) == 0) {
    // The ball lies exactly on me: push it out along my body direction.
    a = polar_deg(1, w->me->body_theta);
    b = -a;
  }
  // Both points sit half the reach from the midpoint on opposite sides; the loop widens them by
  // 0.1% at most ten times against rounding.
  a.normalize(0.5f * reach);
  b.normalize(0.5f * reach);
  for (int round = 0; round < 10 && length((C + a) - (C + b)) < reach; round++) {
    a *= 1.001f;
    b *= 1.001f;
  }
  // Only the ball moves, to the point on its own side; my position is not changed. Its velocity
  // reverses at a tenth.
  positions.set(t, C + a);
  velocities.set(t, v * -0.1f);
}

void TBall::collision_vel(int t, float chance) {
  TPoint v = velocities.get(veltime, vel);
  // Carried with kicks from the last velocity cycle to t, then reversed and cut to a tenth as in a
  // collision.
  v = core->summarize_kick_effect_vel(v, veltime, t, decay, speed_max) * -0.1f;
  velocities.set(t, v);
  veltime = t;
  vel_chance = chance;
}

void TBall::update_seen(int t) {
  if (!seen) return;
  TWorld_Model* w = core->map;
  int from = (last_seen_time > t - 2 ? last_seen_time : t - 2) + 1;
  for (int k = from; k <= t; k++) {
    if (!seen_polar.is_valid(k)) continue;
    estimate(k);
    // The prediction for k is kept before the sight overwrites it: E is the predicted ball
    // relative to me and B0 its bound.
    TPoint E = positions.get(k, pos) - w->my_pos(k);
    TPoint B0 = pos_bound.get(k, TPoint());
    int p0 = org_postime;
    int q0 = org_veltime;
    bool observed_before = valid;

    update_seen_(k);
    update_seengap(k);
    float d = seen_polar.data(k).x;
    // g counts cycles since the previous position observation; F is full confidence aged two
    // cycles.
    int g = k - p0;
    float F = conf_decay * conf_decay * full_conf;

    // A sight beyond 30 m is applied but not used to judge kicks or velocity.
    if (d > 30) continue;
    if (d > core->kickable_area + 0.04f) {
      // My kick of that cycle cannot have touched the ball.
      core->reset_kick_effect(k);
      if (g <= 0 || seen_change.is_valid(k)) continue;
    }
    // The first observation of the ball has no earlier one to be compared with.
    if (!observed_before) continue;
    // Observation minus prediction, checked per axis against both bounds added; outside them the
    // ball did something the model did not foresee.
    TPoint D = (positions.get(k, pos) - w->my_pos(k)) - E;
    TPoint B = B0 + pos_bound.get(k, TPoint());
    bool S = w->self_coll(p0 + 1, k);
    bool pos_error = std::fabs(D.x) > B.x || std::fabs(D.y) > B.y;

    if (!pos_error) {
      // Without a surprise, a velocity from two positions is used after more than one cycle; after
      // one cycle only if another player may have kicked or the position bounds are tighter than
      // the velocity bound, else the current velocity gets full confidence.
      bool use_positions = g > 1;
      if (g == 1) {
        use_positions = other_kick(p0, k);
        if (!use_positions) {
          if (!vel_bound.is_valid(k) ||
              length(pos_bound.get(k - 1, TPoint())) + length(pos_bound.get(k, TPoint())) <=
                  length(vel_bound.get(k, TPoint())))
            use_positions = true;
          else
            vel_chance = full_conf;
        }
      }
      // A collision with me in a gap of one or two cycles spoils a velocity taken from positions.
      if (use_positions && (!S || g > 2) && positions.is_valid(p0)) {
        // E.g. g=2 with known velocity gives full_conf, g=4 gives F, g=6 gives F squared.
        float f = (g <= 3 && know_vel()) ? full_conf : (g > 5 ? F * F : F);
        apply_pos_based_vel(p0, k, f);
      }
      if (!S && g == 1 && d < 2.2f) org_veltime = k - 1;
      continue;
    }

    float M;
    // M is how far the jump exceeds the bounds, measured from the previous position moved by the
    // position gaps or, without one, from the prediction less what the velocity explains.
    if (positions.is_valid(p0)) {
      TPoint P0 = positions.data(p0) + w->summarize_pos_gap(p0, k);
      M = length(P0 - positions.get(k, pos)) - length(B);
    } else {
      TPoint v = velocities.get(k, vel);
      M = length(D) - length(v) * g - length(B);
    }
    if (M <= speed_max * g) {
      // A kick or a collision can explain the jump.
      if (g == 1) {
        // A jump coverable at top speed is put down to another player's kick, then a collision
        // with me (velocity left alone), then an old velocity, then a ball within 0.75 m as a
        // collision, else to positions.
        if (other_kick(p0))
          apply_pos_based_vel(p0, k, F);
        else if (S)
          ;
        else if (q0 < p0 - 1)
          apply_pos_based_vel(p0, k, F);
        else if (d < 0.75f)
          collision_vel(k, F);
        else
          apply_pos_based_vel(p0, k, F);
      } else if (g == 2) {
        float F2 = F * conf_decay;
        if (other_kick(p0)) {
          apply_pos_based_vel(p0, k, F2);
        } else if (other_kick(p0 + 1)) {
          apply_pos_based_vel(p0 + 1, k, F2);
        } else if (S) {
        } else if (q0 < p0 - 1) {
          apply_pos_based_vel(p0, k, F2);
        } else if (d <= core->visible_distance) {
          float rk = length(positions.get(k, pos) - w->my_pos(k));
          float rp = length(positions.get(k - 1, pos) - w->my_pos(k - 1));
          // The collision is placed at whichever of the two cycles had the ball nearer me and
          // within 0.75 m.
          if (rk < rp && rk < 0.75f) {
            collision_vel(k, F2);
          } else if (rp < rk && rp < 0.75f) {
            collision_vel(k - 1, F2);
          } else {
            TPoint kick = core->kick_effect(p0);
            if ((kick.x != 0 || kick.y != 0) && length(positions.get(p0, pos) - w->my_pos(p0)) > 1.0f)
              core->reset_kick_effect(p0 + 1);
            apply_pos_based_vel(p0, k, F2);
          }
        }
      } else if (g >= 3 && positions.is_valid(p0)) {
        // Confidence drops further once the gap reaches six cycles.
        apply_pos_based_vel(p0, k, g < 6 ? F * conf_decay : know_threshold * conf_decay);
      }
    } else {
      // The ball cannot have travelled that far: take it as lying still.
      velocities.set(k, TPoint());
      veltime = k;
      // vel_chance changes only for gaps of one or two cycles.
      if (g == 1)
        vel_chance = full_conf;
      else if (g == 2)
        vel_chance = F;
    }
  }
}

bool TBall::heard_update() {
  if (!heard_new) return false;
  int c = core->local_cycle;
  TWorld_Model* w = core->map;
  // The flag makes teammate_best_point_to_ball stop reusing said intercepts.
  if (heard_org_postime == c && core->inf.play_mode == PM_PLAY_ON) on_the_way_flag = true;
  // A heard ball is taken only if its observation is newer than mine and either my own is weak and
  // not right at me, or its velocity at the same cycle differs by 0.6 or more.
  if (pos_chance <= 0.8f && (dist >= 2 || length(heard_pos - w->me->pos) >= 2))
    return org_postime < heard_org_postime;
  if (heard_veltime == heard_postime && length(velocities.get(heard_veltime, vel) - heard_vel) >= 0.6f)
    return org_postime < heard_org_postime;
  return false;
}

void TBall::update_heard(int) {
  if (heard_update()) {
    core->rlog(55, "update_heard**");
    positions.set(heard_postime, heard_pos);
    postime = posgap_time = heard_postime;
    int age = heard_postime - heard_org_postime;
    // E.g. an observation two cycles old with conf_decay 0.9 gives 0.81; the cap is 0.9.
    float chance = std::pow(conf_decay, static_cast<float>(age));
    pos_chance = chance < 0.9f ? chance : 0.9f;
    org_postime = heard_org_postime;
    pos_updated = true;
    heard_applied = true;
    observed_time = heard_postime;
    observed.set(heard_postime, heard_pos);
    // The error radius is how far the ball could have run since it was observed.
    radius.set(heard_postime, speed_max * age);
    valid = true;
    forgot = false;
    if (org_veltime < heard_org_veltime) {
      velocities.set(heard_veltime, heard_vel);
      veltime = heard_veltime;
      float vchance = std::pow(conf_decay, static_cast<float>(heard_veltime - heard_org_veltime)) * full_conf;
      vel_chance = vchance < 0.9f ? vchance : 0.9f;
      org_veltime = heard_org_veltime;
      vel_updated = true;
    }
  }
  // Cleared whether used or not, so each message is considered once.
  heard_new = false;
}

bool TBall::inview(int t) {
  // A ball whose velocity is not trusted is never claimed to be in view.
  if (vel_chance <= know_threshold) return false;
  TWorld_Model* w = core->map;
  if (postime < t) estimate(t);
  TPoint r = rotate_deg(positions.get(t, pos) - w->my_pos(t), -w->my_head_theta(t));
  // Within half the visible distance the ball counts as in view whatever the direction.
  if (length(r) < core->visible_distance * 0.5f) return true;
  float half = w->my_view_width(t) / 2;
  float s = std::sin(half * kDegToRad);
  if (s <= 0) return false;
  // The view cone with its apex moved back so that it is 1 m narrower on
  // each side.
  TPoint q = r - TPoint(1 / s, 0);
  // E.g. a 90-degree view gives half 45, sine 0.707, and an apex moved back 1.41 m.
  return std::fabs(direction_deg(q)) <= half;
}

void TBall::update_end() {
  TWorld_Model* w = core->map;
  const TPlayer& me = *w->me;
  int c = core->local_cycle;
  // A new sight without the ball while the model puts it in view and within ball_sight_dist proves
  // the model wrong.
  if (w->new_sight() && !seen) {
    int s = core->last_sight_time();
    if (inview(s) && dist < core->ball_sight_dist) {
      core->rlog(55, "<<<<<Must be in sight", s);
      core->rlog(55, "<<<<<Must be in sight", w->my_head_theta(s));
      core->rlog(55, "<<<<<Must be in sight", w->my_view_width(s));
      forget();
    }
  }
  // Values of the current cycle replace the cached ones only when held.
  if (positions.is_valid(c)) pos = positions.data(c);
  if (velocities.is_valid(c)) vel = velocities.data(c);

  rel_pos = pos - me.pos;
  body_rel_pos = rotate_deg(rel_pos, -me.body_theta);
  head_rel_pos = rotate_deg(rel_pos, -me.head_theta);
  dir = direction_deg(rel_pos);
  dist = length(rel_pos);
  body_rel_dir = get_normal_angle_deg(dir - me.body_theta);
  head_rel_dir = get_normal_angle_deg(dir - me.head_theta);
  speed = length(vel);
  vel_dir = direction_deg(vel);
  body_rel_vel = rotate_deg(vel, -me.body_theta);

  // These flags live one cycle; the next sight sets them again.
  seen = change_seen = heard_applied = false;

  int s = me.see_time;
  // Not kickable when out of reach or uncertain, or when it was near enough to be seen at my last
  // sight yet was not.
  if (dist > core->kickable_area || !know_pos() || !valid) {
    kickable_flag = false;
  } else if (last_seen_time < s &&
             length(pos_bound.get(s, TPoint())) + length(positions.get(s, pos) - w->my_pos(s)) <=
                 core->visible_distance) {
    // It should have been seen or felt at my last sight and was not.
    kickable_flag = false;
  } else {
    kickable_flag = true;
  }
}
