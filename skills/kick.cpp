// The kick primitive every kick skill goes through, and the geometric tests
// the kick skills share. The caller states the ball velocity it wants right
// after the kick; do_kick turns it into the power and direction of a kick
// command, correcting for the ball's own velocity.
#include <cmath>

#include "frame/core.h"
#include "frame/geometry.h"
#include "frame/utils.h"
#include "skills/kick.h"
#include "skills/kick_frame.h"
#include "world/world.h"

namespace kick_frame {

float body() { return core->map->me->body_theta; }

TPoint to_body(TPoint v) { return rotate_deg(v, -body()); }

float ball_dir() {
  const TWorld_Model* map = core->map;
  if (!map->ball.know_pos()) return 60;
  return get_normal_angle_deg(direction_deg(map->ball.pos - map->me->pos) - body());
}

float ball_dist() { return distance(core->map->ball.pos, core->map->me->pos); }

TPoint ball_rel() { return to_body(core->map->ball.pos - core->map->me->pos); }

TPoint ball_vel() { return core->map->ball.know_vel() ? core->map->ball.vel : TPoint(0, 0); }

float kick_rate() { return core->map->ball.get_kick_rate(ball_dist(), ball_dir()); }

float max_turn() { return core->maxmoment / (1 + core->inertia_moment * core->my_speed()); }

bool ahead(TPoint origin, TPoint p, float dir) {
  const TPoint d = p - origin;
  if (d.x == 0 && d.y == 0) return true;
  return std::fabs(get_normal_angle_deg(direction_deg(d) - dir)) < 90;
}

float collision_radius() { return core->player_size + core->ball_size + core->hard_kick_dist_buffer; }

}  // namespace kick_frame

using namespace kick_frame;

namespace {

// The longer vector scaled back to max_len.
TPoint capped(TPoint v, float max_len) {
  const float len = length(v);
  return len > max_len && len > 0 ? v * (max_len / len) : v;
}

}  // namespace

TPoint TCore::ball_next_after_kick(float power, float dir) const {
  const float rate = kick_rate();
  const float p = power < maxpower ? power : maxpower;
  const TPoint accel = capped(polar_deg(rate * p, body() + dir), ball_accel_max);
  return map->ball.pos + capped(ball_vel() + accel, ball_speed_max);
}

int TCore::do_kick(float dir, float dist, float dist_factor, bool* ok, float* power, float* kick_dir, bool test) {
  if (ok != nullptr) *ok = true;
  rlog(30, "dokick :");
  rlog(30, "         dist : ", dist);
  rlog(30, "         dir : ", dir);
  rlog(30, "         dist_factor : ", dist_factor);
  const float v = dist * dist_factor;
  normalize_angle_deg(&dir);

  if (!ball_is_kickable()) {
    rerror("dokick: I want to kick but ball is not kickable!", false);
    return 0;
  }
  // A speed that is no number would go out as a kick power that is none.
  if (!std::isfinite(v)) {
    rerror("dokick: the wanted ball speed is not a number!", true);
    return 0;
  }
  const float rate = kick_rate();
  if (!(rate > 0)) {
    rerror("dokick : how I must shoot when ball kick rate is zero?!", true);
    return 0;
  }

  const TBall& ball = map->ball;
  const bool vel_known = ball.know_vel();
  if (!vel_known) rlog(30, "I don't know ball velocity; for me it's zero!");
  const TPoint b = vel_known ? to_body(ball.vel) : TPoint(0, 0);
  const float ball_speed = length(b);

  // The velocity the kick must add: the wanted one less the ball's own.
  float k;
  float P;
  if (vel_known && ball_speed >= max_ignore_vel) {
    const TPoint need = polar_deg(v, dir) - b;
    k = direction_deg(need);
    P = length(need) / rate;
    rlog(30, "dokcik: kick corrected for ball velocity:");
    rlog(30, "        power :", P);
    rlog(30, "        kick_dir :", k);
  } else {
    rlog(30, "dokick: ball velocity is 0");
    k = dir;
    P = v / rate;
  }

  if (P > maxpower) {
    rlog(30, "dokick: trying to kick over max_power!");
    if (!vel_known || !(ball_speed > max_ignore_vel)) {
      rlog(30, "dokick: only power limited.");
      P = maxpower;
    } else if (dist == 0) {
      rlog(30, "dokick: ok! you want to stop the ball? I will use my hardest kick!");
      k = get_normal_angle_deg(direction_deg(b) + 180);
      P = maxpower;
    } else {
      // The velocities one kick can give lie on the circle of radius
      // maxpower x rate round the ball's own velocity. Positions next cycle
      // in the body frame, relative to me: the ball moves by its velocity
      // right after the kick, so the circle's centre is the ball plus its
      // present velocity, and the wanted ray runs from the ball along dir.
      const TPoint B = ball_rel();
      const TPoint centre = B + b;
      TLine line;
      line.line_from_two_points(B, B + polar_deg(1, dir));
      TPoint s1, s2;
      const int n = line_circle_intersect(line, maxpower * rate, centre, &s1, &s2);
      TPoint kept[2];
      int count = 0;
      if (n >= 1 && ahead(B, s1, dir)) kept[count++] = s1;
      if (n >= 2 && ahead(B, s2, dir)) kept[count++] = s2;
      TPoint T;
      if (count == 0) {
        rlog(30, "dokick: I can't navigate ball as you want :-(");
        k = get_normal_angle_deg(direction_deg(b) + 180);
        P = maxpower;
        if (ok != nullptr) *ok = false;
      } else {
        if (count == 1) {
          T = kept[0];
        } else {
          rlog(30, "selecting from to point: ");
          rlog(30, "      sol1.x :", kept[0].x);
          rlog(30, "      sol1.y :", kept[0].y);
          rlog(30, "      sol2.x :", kept[1].x);
          rlog(30, "      sol2.y :", kept[1].y);
          const TPoint W = B + polar_deg(v, dir);
          T = distance(kept[1], W) < distance(kept[0], W) ? kept[1] : kept[0];
        }
        const TPoint a = T - centre;
        P = length(a) / rate;
        k = direction_deg(a);
        rlog(30, "dokick: kick corrected for ball velocity and max_power limit");
      }
    }
  }

  float p = round(P, 2);
  if (p > maxpower) p = maxpower;
  const float d = get_normal_angle_deg(round(k, 2));
  if (power != nullptr) *power = p;
  if (kick_dir != nullptr) *kick_dir = d;
  if (test) return 3;
  return kick(p, d, true);
}

void TCore::player_movement_correction(float* dir, float* dist) {
  const TPoint V = polar_deg(*dist, *dir);
  const TPoint D = to_body(map->my_predicted_position(1, 0, 0) - map->me->pos);
  const TPoint R = V + D;
  *dir = direction_deg(R);
  *dist = length(R);
}

bool TCore::is_straight_kick(float target_dir, float end_dist, float close_marg) {
  const TPoint B = ball_rel();
  const TPoint K = polar_deg(end_dist, target_dir) - B;
  const float k = length(K);
  const float d = ball_dist();
  // The ball at my centre, or already at the end point, makes no triangle:
  // its path then comes as close to me as the ball is now.
  if (d <= 1e-6f || k <= 1e-6f) return d > close_marg;
  const float t = ACos((end_dist * end_dist - k * k - d * d) / (-2 * d * k));
  if (std::fabs(t) > 90) {
    rlog(30, "is_straight_kick: the angle is large enough :", t);
    return true;
  }
  return d * std::fabs(std::sin(t * 3.14159265f / 180)) > close_marg;
}

bool TCore::is_hard_kick_coll(float abs_dir, TPoint* ball_next, float speed, bool* ok) {
  float p = 0;
  float d = 0;
  do_kick(abs_dir - body(), speed, 1.0f, ok, &p, &d, true);
  const TPoint next = ball_next_after_kick(p, d);
  if (ball_next != nullptr) *ball_next = next;
  return distance(next, map->my_predicted_position(1, 0, 0)) <= collision_radius();
}
