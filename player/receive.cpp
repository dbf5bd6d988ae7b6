// Receiving positions: where to stand, when not going for the ball, so that a
// teammate can pass to me. The formation point is shifted by who wins the
// ball, the offside line, my post, set plays and the free cones between the
// opponents; the result is then pulled onto my body line so that little
// turning is needed, and the pointing arm is managed.
#include <algorithm>
#include <cmath>
#include <vector>

#include "frame/core.h"
#include "frame/geometry.h"
#include "frame/utils.h"
#include "player/formation.h"
#include "player/receive.h"
#include "world/world.h"

namespace {

// The body line: the line through my position along my body direction.
struct Body_Line {
  TPoint origin;
  TPoint along;  // unit vector of the body direction

  Body_Line(TPoint me, float body_deg) : origin(me), along(polar_deg(1.0f, body_deg)) {}

  // The foot of the perpendicular from p to the line.
  TPoint projection(TPoint p) const {
    const TPoint r = p - origin;
    return origin + along * (r.x * along.x + r.y * along.y);
  }
  float distance_to(TPoint p) const {
    const TPoint r = p - origin;
    return std::fabs(along.x * r.y - along.y * r.x);
  }
};

float direction_rad(TPoint v) { return std::atan2(v.y, v.x); }

// a lies strictly between the directions lo and hi (radians), going the
// short way round from lo to hi.
bool strictly_between(float a, float lo, float hi) {
  const float span = get_normal_angle_rad(hi - lo);
  const float off = get_normal_angle_rad(a - lo);
  return span >= 0 ? (off > 0 && off < span) : (off < 0 && off > span);
}

bool is_side_attacker(int post) { return post == right_attack || post == left_attack; }

}  // namespace

TPoint limit_Y_by_out(TPoint p) {
  const float h = core->pitch_width / 2;
  if (p.y > h) p.y = h - 5;
  if (p.y < -h) p.y = -h + 5;
  return p;
}

TPoint TCore::get_receive_pos(TPoint P, bool& free_run) {
  free_run = true;
  TWorld_Model& w = *map;
  const TPoint me = w.me->pos;
  const TPoint B = w.ball.pos;
  const Body_Line body(me, w.me->body_theta);
  const int my_unum = inf.uniform;

  // 1. Who will win the ball: the opponent only with a clear lead of
  // cycles (a wide one in their half of the field).
  const int o = w.fastest_opponent_to_ball();
  const int t = w.fastest_teammate_to_ball();
  bool opponent_wins = false;
  if (o > 0) {
    const float margin = B.x > 0 ? 50.0f : 2.0f;
    opponent_wins = w.opponent_best_point_to_ball(o, 30).cycles + margin <= w.teammate_best_point_to_ball(t, 30).cycles;
  }
  const int k = opponent_wins ? o : t;

  // 2. Nothing to prepare at the opponents' set plays, or while they win
  // the ball in play.
  if (their_set_play || (inf.play_mode == PM_PLAY_ON && opponent_wins)) return P;

  // 3. Where the ball will be won. A winning opponent's own estimate is
  // used; its number means nothing in our teammate table, nor in our
  // formation (no post of ours).
  const Ball_Intercept_Info win = opponent_wins ? w.opponent_best_point_to_ball(k, 30) : w.teammate_best_point_to_ball(k, 30);
  const TPoint I = win.point;
  const int k_post = opponent_wins ? -1 : formation.post(k).post;

  // 4. Our goalie holds the ball: the side spot away from the ball, unless
  // the ball already lies at the near one.
  if (goalie_catch == 1) {
    rlog(55, "-5");
    const TPoint S(-20, B.y >= 0 ? 15.0f : -15.0f);
    const TPoint spot = distance(B, S) < 3 ? S : TPoint(-20, -S.y);
    return get_position(spot);
  }

  // 5. The limit x: short of the offside line ahead of the ball.
  const float X = std::min(std::max(w.predicted_offside_line, I.x - 0.1f) - 0.1f, 48.0f);
  const float D = X - I.x;

  // 6. Defenders stay home while the ball is up the field, attackers while
  // it is deep in our half.
  const int task = formation.general_task(my_unum);
  const int post = my_post();
  if ((task == 0 && B.x > 5) || (task == 2 && B.x < -30)) {
    rlog(55, "-8");
    return P;
  }

  // 7. Wide midfielders follow an attack.
  if ((post == right_midfield || post == left_midfield) && I.x > 20) {
    rlog(55, "-3");
    P = TPoint(std::min(I.x - 21 + (I.x - 5) / 3, 38.0f), 0.7f * P.y);
  }

  // 8. Our stopped play: the midfielders near the ball offer themselves.
  if (inf.play_mode != PM_PLAY_ON && !their_set_play) {
    const bool near_right = B.y > 10 && (post == right_midfield || (post == center_midfield && k_post == right_midfield));
    const bool near_left = B.y < -10 && (post == left_midfield || (post == center_midfield && k_post == left_midfield));
    if (near_right || near_left) {
      rlog(55, "-6");
      P = TPoint(0.8f * B.x, 0.7f * B.y);
    } else if (post == center_midfield) {
      rlog(55, "-6.3");
      P = TPoint(0.7f * B.x, 0.6f * B.y);
    }
  }

  // 9. Attack run of the attackers other than the centre attack.
  const bool attack_run = (post == striker || post >= right_attack) && std::max(I.x, X) > 38;
  if (attack_run) {
    rlog(55, "-2");
    const float x = me.x < 30 ? 40.0f : std::max(X, 40.0f);
    if (is_side_attacker(k_post)) {
      float y = P.y >= 0 ? 7.0f : -7.0f;
      if (post == striker) y /= 3;
      P = TPoint(x, y);
    } else {
      P = TPoint(x, 0.875f * formation.get_current_base(my_unum).y);
    }
    if (me.x < X - 1) free_run = false;
  }

  // 10. Beyond the limit: come back well behind it.
  if (me.x > X) {
    rlog(55, "-4");
    free_run = false;
    TPoint Q(X - 13, me.y);
    if (body.distance_to(Q) < 3) Q = body.projection(Q);
    return limit_Y_by_out(Q);
  }

  // 11. Corner run of a side attacker toward the far post, when no
  // opponent stands in the way.
  if (X > 36 && D < 2 && is_side_attacker(post) && std::fabs(I.y) < 22) {
    TPoint target, edge;
    bool wanted = false;
    if (post == right_attack && (k_post == left_attack || k_post == striker)) {
      target = TPoint(52.5f, 7);
      edge = TPoint(52.5f, 2);
      wanted = true;
    } else if (post == left_attack && (k_post == right_attack || k_post == striker)) {
      target = TPoint(52.5f, -7);
      edge = TPoint(52.5f, -2);
      wanted = true;
    }
    if (wanted) {
      const float a1 = direction_rad(edge - me);
      const float a2 = direction_rad(target - me);
      bool blocked = false;
      for (int i = 1; i <= 11 && !blocked; ++i) {
        const TPlayer& opp = w.opponents[i];
        if (opp.know_pos() && strictly_between(direction_rad(opp.pos - me), a1, a2)) blocked = true;
      }
      if (!blocked) {
        rlog(55, "5");
        if (me.x < X - 1) free_run = false;
        return limit_Y_by_out(target);
      }
    }
  }

  // 12. The ball runs forward: attackers go with it up to the limit.
  if (P.x - me.x > 3 && ball_drift.x > 3) {
    rlog(55, "0");
    if (post > left_wing && X < 40) {
      if (X - me.x > 1) {
        rlog(55, "0.3");
        P = TPoint(40, 0.875f * formation.get_current_base(my_unum).y);
        free_run = false;
      } else {
        rlog(55, "0.7");
        // P.x - me.x > 3: the line from me through P meets x = X.
        P = me + (P - me) * ((X - me.x) / (P.x - me.x));
      }
    }
    return limit_Y_by_out(P);
  }

  // 13. Attackers look for the widest free cone seen from the ball. The
  // window lies on the limit x, so it has to be ahead of the ball: behind
  // it the directions wrap round and the cone means nothing.
  if (post > left_wing && D > 1 && D < 21 && X > B.x &&
      (X < 38 || std::fabs(P.y) > 20 || distance(w.fastest_point, B) > 5)) {
    rlog(55, "2");
    const float yc = (0.2f * I.y + P.y) / 1.2f;
    TPoint A(X, yc - 12), C(X, yc + 12);
    if (D < 8) {
      // Too short a way from the ball to either end: the window moves
      // beside the intercept point, on my side.
      auto short_way = [&](TPoint end) {
        const float q = std::pow(distance(end, B), 2.0f) - 50;
        return q >= 0 && std::sqrt(q) < 18;
      };
      if (short_way(A) || short_way(C)) {
        if (me.y > I.y) {
          A = TPoint(X, I.y + 8);
          C = TPoint(X, I.y + 20);
        } else {
          A = TPoint(X, I.y - 20);
          C = TPoint(X, I.y - 8);
        }
      }
    }
    const float a1 = direction_rad(A - B);
    const float a2 = direction_rad(C - B);
    std::vector<float> dirs;
    for (int i = 1; i <= 11; ++i) {
      const TPlayer& opp = w.opponents[i];
      if (!opp.know_pos() || opp.pos.x > X + 0.5f) continue;
      const float a = direction_rad(opp.pos - B);
      if (a >= a1 && a <= a2) {
        rlog(55, "added", i);
        dirs.push_back(a);
      }
    }
    if (dirs.empty()) {
      rlog(55, "2.5");
      return limit_Y_by_out(TPoint(X, P.y));
    }
    std::sort(dirs.begin(), dirs.end());
    std::vector<float> ends;
    ends.push_back(a1);
    ends.insert(ends.end(), dirs.begin(), dirs.end());
    ends.push_back(a2);
    const size_t gaps = ends.size() - 1;
    auto width = [&](size_t g) { return std::fabs(get_normal_angle_rad(ends[g + 1] - ends[g])); };
    size_t best = 0;
    if (width(gaps - 1) > width(best)) best = gaps - 1;
    for (size_t g = 1; g + 1 < gaps; ++g)
      if (width(g) > width(best)) best = g;
    const float best_width = width(best);
    if (best_width > 0.3f || (best_width > 0.25f && distance(me, B) > 20)) {
      const float m = (ends[best] + ends[best + 1]) / 2;
      return limit_Y_by_out(B + TPoint(D, D * std::tan(m)));
    }
  }

  // 14. The free cone round the line from the intercept point to P.
  rlog(55, "3");
  const float r = distance(P, I);
  if (!(r > 0.01f)) {
    // P is the intercept point itself: no direction to look along; stand
    // there, within the limit x.
    return limit_Y_by_out(TPoint(std::min(P.x, X), P.y));
  }
  const float g = direction_rad(P - I);
  float up = 2, low = -2;
  float up_dist = r, low_dist = r;
  for (int i = 1; i <= last_slot(w.n_unnumbered_opponents); ++i) {
    const TPlayer& opp = w.opponents[i];
    if (!opp.know_pos()) continue;
    const float d = distance(opp.pos, I);
    if (d < 2 || d > r + 1) continue;
    const float off = get_normal_angle_rad(direction_rad(opp.pos - I) - g);
    if (off > 0 && off < up) {
      up = off;
      up_dist = d;
    } else if (off <= 0 && off > low) {
      low = off;
      low_dist = d;
    }
  }
  const float dst = std::min(0.8f * r, 6.0f);
  const float amax = std::asin(dst / r);
  const bool up_in = up < amax;
  const bool low_in = -low < amax;
  const float wide = std::fabs(get_normal_angle_rad(up - low));
  float mid;
  if (up_in && low_in) {
    rlog(55, "444");
    mid = (up + low) / 2;
    if (wide < 0.3f) mid = std::fabs(up) > std::fabs(low) ? low - 0.5f : up + 0.5f;
  } else if (up_in) {
    rlog(55, "222");
    mid = (up + 2 * low) / 3;
  } else if (low_in) {
    rlog(55, "333");
    mid = (2 * up + low) / 3;
  } else {
    rlog(55, "111");
    mid = (up + low) / 2;
  }
  mid = std::max(-amax + 0.001f, std::min(amax - 0.001f, mid));
  const float dir = g + mid;
  const float rela = wide / 1.57f;
  const float mod = (up_dist + low_dist) / 2 - 1;
  float stay = (r * rela + 0.5f * mod) / (rela + 0.5f);
  if (attack_run && r - 4 < mod - 2 && mod - 2 < r) stay = mod - 2;
  stay = std::max(stay, 9.0f);
  TPoint result = I + TPoint(std::cos(dir), std::sin(dir)) * stay;
  if (attack_run) result.y = P.y;
  result.x = std::min(result.x, X);
  if (distance(result, me) > 2 && body.distance_to(result) < 1) result = body.projection(result);
  return limit_Y_by_out(result);
}

TPoint TCore::get_best_receive_pos(TPoint P) {
  bool free_run = true;
  TPoint R = get_receive_pos(P, free_run);
  const TPoint me = map->me->pos;
  const float body_deg = get_normal_angle_deg(map->me->body_theta);
  const Body_Line body(me, body_deg);
  const bool arm_free = inf.sense.arm_movable == 0;
  if (arm_free && !point_to_is_update()) rlog(55, "I can point now");

  const float L = std::max(map->offside_line, map->fastest_point.x) - 0.5f;
  if (free_run && std::fabs(90 - std::fabs(body_deg)) > 10) {
    rlog(55, "point enhancement");
    for (int pass = 0; pass < 100; ++pass) {
      R.x = std::min(R.x, L);
      if (body.distance_to(R) < distance(me, R) / 3) R = body.projection(R);
      if (R.x <= L + 0.5f) break;
    }
    R.x = std::min(R.x, L);
    rlog(55, "point moved to ->", R);
  }
  if (!free_run) {
    if (body.distance_to(R) < distance(me, R) / 10) R = body.projection(R);
    rlog(55, "less buffer moves to ->", R);
  }
  if (arm_free && inf.sense.arm_expires != 0 && !point_to_is_update()) {
    rlog(55, "point off");
    point_off();
  }
  rlog(55, "kelmor finished");
  return R;
}
