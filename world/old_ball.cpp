// The older ball estimator: the ball's position and velocity straight from
// the see record of the snapshot and the server's ball model, keyed by
// server cycles (pos_cycle, vel_cycle). The live ball model (ball.cpp) does
// not use it; nothing runs it.

#include <algorithm>
#include <cmath>

#include "frame/core.h"
#include "frame/utils.h"
#include "world/world.h"

namespace {

const float kDegToRad = 3.14159265358979323846f / 180.0f;
// Dead reckoning further than this is not worth the loop: the ball has
// long stopped.
const int kMaxCarriedCycles = 100;

TPoint capped(TPoint v, float max_len) {
  const float len = length(v);
  if (len > max_len && len > 0) return v * (max_len / len);
  return v;
}

// My kick that the server carried out in server cycle c, from the
// kick-effect ring of local cycles.
TPoint kick_of_server_cycle(int c) { return core->kick_effect(core->local_cycle - (core->server_cycle - c)); }

}  // namespace

void TWorld_Model::set_ball_position() {
  const Ball_Info& seen = core->inf.see.ball;
  const int now = core->server_cycle;
  if (new_sight() && seen.seen) {
    set_ball_position_with_see();
    if (ball.pos_cycle != now) set_ball_position_with_estimate();
    return;
  }
  if (now == core->inf.see.time + 1 && ball_must_be_in_sight_with_no_care()) {
    // The last sight, taken in the cycle before this one, did not show the
    // ball where it should have been seen.
    ball.pos_chance = 0;
    ball.vel_chance = 0;
  }
  set_ball_position_with_estimate();
}

void TWorld_Model::set_ball_position_with_estimate() {
  const int now = core->server_cycle;
  const float decay = core->ball_decay;
  if (ball.vel_cycle > ball.pos_cycle) {
    core->rerror("The ball vel_cycle is bigger than the pos_cycle");
    ball.vel_cycle = ball.pos_cycle;
  }
  if (ball.pos_cycle >= now) return;
  if (ball.pos_cycle < now - 1) core->rerror("why last cycle we didn't update the ball position?");
  if (ball.vel_cycle < ball.pos_cycle) core->rerror("why last cycle we didn't update the ball velocity?");
  if (ball.pos_cycle < now - kMaxCarriedCycles) {
    core->rerror("why last cycle we didn't update the world?");
    ball.pos_cycle = now - kMaxCarriedCycles;
    ball.vel_cycle = std::max(ball.vel_cycle, ball.pos_cycle - kMaxCarriedCycles);
  }

  // The velocity up to the position's cycle.
  while (ball.vel_cycle < ball.pos_cycle) {
    ball.vel_cycle++;
    ball.vel = ball.vel * decay + kick_of_server_cycle(ball.vel_cycle);
    ball.vel_chance *= 0.9f;
  }
  // The position up to the cycle before this one, cycle by cycle.
  while (ball.pos_cycle < now - 1) {
    ball.pos += ball.vel;
    ball.vel *= decay;
    ball.pos_cycle++;
    ball.vel_cycle++;
    ball.vel_chance *= 0.9f;
  }
  // The last step carries the kick sent in the previous cycle.
  ball.vel = capped(ball.vel + kick_of_server_cycle(now - 1), core->ball_speed_max);
  ball.pos += ball.vel;
  ball.vel *= decay;
  ball.pos_cycle = now;
  ball.vel_cycle = now;
  ball.vel_chance *= 0.9f;
  ball.pos_chance *= 0.9f;
}

void TWorld_Model::set_ball_position_with_see() {
  const Ball_Info& seen = core->inf.see.ball;
  const int t = core->inf.see.time;
  const float head = me->head_theta;
  const float abs_dir = (head + seen.dir) * kDegToRad;
  const TPoint unit(std::cos(abs_dir), std::sin(abs_dir));
  const TPoint pos = me->pos + unit * seen.dist;
  ball.pos = pos;
  ball.pos_chance = 1.0f;
  ball.pos_cycle = t;

  if (seen.dist_chg_known && seen.dir_chg_known) {
    // The change data are the ball's velocity relative to mine, split along
    // and across the line of sight.
    const float across = seen.dir_chg * kDegToRad * seen.dist;
    const TPoint rel(seen.dist_chg * unit.x - across * unit.y, seen.dist_chg * unit.y + across * unit.x);
    ball.vel = capped(rel + me->vel, core->ball_speed_max);
    ball.vel_chance = 1.0f;
    ball.vel_cycle = t;
  } else if (ball.old_sight_cycle >= 0 && t > ball.old_sight_cycle) {
    // From the last two seen positions: the decayed motion between them
    // gives the velocity now.
    const int dt = t - ball.old_sight_cycle;
    const float decay = core->ball_decay;
    const float travel = decay == 1 ? dt : (1 - std::pow(decay, dt)) / (1 - decay);
    const TPoint moved = pos - ball.old_seen_pos;
    float error = (seen.dist + ball.old_seen_dist) * core->quantize_factor;
    // A narrow view comes more often, so its error matters less; a low
    // quality one has no distances worth the name.
    if (core->my_view_width() <= NARROW) error /= 2;
    if (core->my_view_quality() == LOW) error *= 2;
    core->rlog(55, "   -->distnace : %f, total_dist_error : %f", length(moved));
    const TPoint expected = ball.old_vel * travel;
    if (ball.old_prev_sight_cycle >= 0 && length(moved - expected) > 1.5f * error) {
      // It was kicked between the sights.
      ball.vel_chance = 0;
    } else {
      ball.vel = capped(moved * (std::pow(decay, dt) / travel), core->ball_speed_max);
      ball.vel_chance = 1.0f;
    }
    ball.vel_cycle = t;
    if (distance(pos, me->pos) < core->player_size + core->ball_size) {
      ball.vel = ball.vel * -0.1f;
      ball.vel_chance *= 0.7f;
    }
  }
  ball.old_prev_sight_cycle = ball.old_sight_cycle;
  ball.old_sight_cycle = t;
  ball.old_seen_pos = pos;
  ball.old_seen_dist = seen.dist;
  ball.old_pos = ball.pos;
  ball.old_vel = ball.vel;
}

bool TWorld_Model::ball_must_be_in_sight_with_no_care() const {
  if (!ball.know_pos()) return false;
  const float half = std::fabs(static_cast<float>(core->my_view_width())) / 2;
  const float head = me->head_theta;
  if (half > 0 && half < 180) {
    // The cone narrowed by 4 m on each side (its apex moved ahead along the
    // head direction): a ball near the edges of the view may be missed.
    const float ahead = 4 / std::sin(half * kDegToRad);
    const TPoint apex = me->pos + polar_deg(ahead, head);
    if (std::fabs(get_normal_angle_deg(direction_deg(ball.pos - apex) - head)) < half) return true;
  }
  return distance(ball.pos, me->pos) < core->visible_distance - 0.4f;
}
