// The home position and the move that puts the agent there while play is
// stopped, the pre-kick-off dance (line-up, synchronisation on player 11's
// word, choreographies) and the goal celebrations, the formation position
// for a ball position with its offside cap, and the formation switch.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frame/core.h"
#include "frame/geometry.h"
#include "frame/utils.h"

namespace {

const float PI = 3.14159265358979323846f;

TPoint unit(TPoint v) {
  float l = length(v);
  return l > 0 ? TPoint(v.x / l, v.y / l) : TPoint(0, 0);
}

// Our half, kept off the lines.
TPoint clamp_to_own_half(TPoint p) {
  // Clamps x to [-52, -0.4] and y to [-33, 33]; for example (5, 40) becomes (-0.4, 33).
  return TPoint(std::min(-0.4f, std::max(-52.0f, p.x)), std::min(33.0f, std::max(-33.0f, p.y)));
}

// Line-up while waiting for the sync word, by uniform number.
const TPoint LINE_UP[12] = {TPoint(0, 0),      TPoint(-11, 20),   TPoint(-13, 20),   TPoint(-10, 20),
                            TPoint(-11.5f, 21), TPoint(-13.5f, 21), TPoint(-12, 20), TPoint(-14, 20),
                            TPoint(-10.5f, 21), TPoint(-15, 20),   TPoint(-14.5f, 21), TPoint(-12.5f, 21)};

// Base points of dance type 2 (the goalie stays at (-20, 0)).
const TPoint SHUTTLE_BASE[12] = {TPoint(0, 0),   TPoint(-20, 0),  TPoint(-32, -3), TPoint(-32, 3),
                                 TPoint(-34, 0), TPoint(-29, -6), TPoint(-29, 6),  TPoint(-11, -6),
                                 TPoint(-11, 6), TPoint(-8, -3),  TPoint(-8, 3),   TPoint(-6, 0)};

// x moving one metre per cycle from start across [lo, hi], reflected at the
// bounds; toward +x when forward is set.
float bounce(float start, float lo, float hi, int t, bool forward) {
  // Measures how far the point has travelled from the bound it leaves, folds that into one round
  // trip of length 2 * span, and mirrors the second half. For example, start -15 in [-20, -10],
  // forward, t = 7: d = 12 and along = 8, giving -12 (five metres up to -10, then two back).
  float span = hi - lo;
  float d = forward ? start - lo + t : hi - start + t;
  d = std::fmod(d, 2 * span);
  if (d < 0) d += 2 * span;
  float along = d <= span ? d : 2 * span - d;
  return forward ? lo + along : hi - along;
}

// The figures of dance type 3, offsets from (-21, -5) for uniforms 1..11.
TPoint figure(int k, int u) {
  // i runs from -5 to 5 for uniforms 1..11, and the angle a spaces the eleven players evenly round
  // a circle.
  float i = static_cast<float>(u - 6);  // -5 .. 5
  float a = 2 * PI * u / 11;
  switch (k) {
    case 0: return TPoint(6 * std::cos(a), 6 * std::sin(a));          // ring
    case 1: return TPoint(1.5f * i, 0);                                // row across the pitch
    case 2: return TPoint(0, 1.5f * i);                                // file
    case 3: return TPoint(-1.2f * std::fabs(i), 1.2f * i);             // V
    // Uniforms 1..6 form the bar at x = -3.75 .. 3.75 in steps of 1.5. Uniforms 7..11 form the
    // upright at y = -3, -1.5, 1.5, 3, 4.5, with y = 0 skipped.
    case 4: return u <= 6 ? TPoint(1.5f * (u - 3.5f), 0)               // cross
                          : TPoint(0, 1.5f * (u - 9) + (u >= 9 ? 1.5f : 0));
    case 5: return TPoint(1.5f * i, u % 2 ? -2.0f : 2.0f);             // two rows
    case 6: return TPoint(3 * std::cos(a), 3 * std::sin(a));          // small ring
    case 7: return TPoint(-1.2f * std::fabs(i) + 3, 1.2f * i);         // arrow
    default: return TPoint(8 * std::cos(a), 8 * std::sin(a));         // wide ring
  }
}

}  // namespace

TPoint TCore::home_position() {
  // The goalie ignores the formation and always stands at (-44, 0).
  if (is_goalie) return TPoint(-44, 0);
  TPoint home = formation.get_current_base(inf.uniform);
  // The formation base is held in our half, at x -0.4 or less.
  home.x = std::min(home.x, -0.4f);
  return home;
}

bool TCore::waiting_for_dance_sync() const {
  return enable_dance && dance_sync_cycle == -1 && inf.play_mode == PM_BEFORE_KICK_OFF;
}

TPoint TCore::dance_position(int t) {
  int u = inf.uniform;
  // Keeps u a valid index into SHUTTLE_BASE and figure.
  if (u < 1 || u > 11) u = 1;
  // A dance time below 1 would divide by zero.
  int dt = dance_time >= 1 ? dance_time : 1;
  bool right = inf.side == 'r';
  TPoint mirror(-26.25f, 0);
  TPoint p;
  switch (dance_type) {
    case 1: {
      float s = static_cast<float>(t) / dt;
      if (s < 20) {
        p = TPoint(s / 2 - 30, (20 - s) * (20 - s) / 20 - 10 + static_cast<int>(s * u) % 3);
      } else {
        float angle = 0.5711987f * u;
        float radius = 0.6f * (15 - (35 - s) * (35 - s) / 15);
        p = TPoint(-20 + radius * std::cos(angle), -10 + radius * std::sin(angle) + (s - 20) / 3);
      }
      // Reflects p through (-26.25, 0), giving x' = -52.5 - x and y' = -y; for example (-30, 10)
      // becomes (-22.5, -10).
      if (right) p = mirror * 2.0f - p;
      break;
    }
    case 2: {
      TPoint base = SHUTTLE_BASE[u];
      if (u == 1) {
        p = base;
      } else if (base.x >= -20) {
        p = TPoint(bounce(base.x, -20, -10, t, true), base.y);
      } else {
        p = TPoint(bounce(base.x, -30, -20, t, false), base.y);
      }
      break;
    }
    case 3: {
      int k = 0;
      // Picks the figure from the elapsed time in steps of 4 * dt. For example, with dt = 2 and t
      // = 20, the first bound with t >= bound * dt is 8, so k = 2. Below 4 * dt the ring (k = 0)
      // is used, and from 32 * dt the wide ring (k = 8).
      for (int bound = 32; bound > 0; bound -= 4) {
        if (t >= bound * dt) {
          k = bound / 4;
          break;
        }
      }
      p = TPoint(-21, -5) + figure(k, u);
      if (right) p = mirror * 2.0f - p;
      break;
    }
    case 4:
    case 5: {
      // March: the goalie leads with a bobbing line, the others follow in
      // two files that step forward every 12 cycles.
      static float c = -36;
      float gap = dance_type == 4 ? 2.0f : 3.0f;
      int phase = t % 12;
      if (u == 1) {
        c += 0.5f;
        if (c > -5) c = -36;
        p = TPoint(c, -3 + 0.5f * (phase < 6 ? phase : 12 - phase));
      } else {
        // The head of the files starts at x = -40 and moves 2 m forward every 12 cycles. Uniforms
        // 2 and 3 form row 0, 4 and 5 row 1, and so on. The column puts the player gap / 2 to
        // either side of y = -3.
        float lead = -40 + 2.0f * (t / 12);
        int row = (u - 2) / 2;
        int col = (u - 2) % 2;
        p = TPoint(lead - gap * row, -3 + (col ? gap : -gap) / 2);
      }
      break;
    }
    default: {
      float a = get_normal_angle_deg(static_cast<float>(t * (10 / dt)));
      float angle = get_normal_angle_deg(a + 32.0f * u) * PI / 180;
      float radius = std::fabs(a) / 8;
      p = TPoint(-27.5f + radius * std::cos(angle), radius * std::sin(angle));
      break;
    }
  }
  // Every figure is finally held inside our own half.
  return clamp_to_own_half(p);
}

void TCore::move_to_home(bool dance) {
  TPlayer* me = map->me;
  TPoint my = me->pos;
  bool know = me->know_pos();

  TPoint home = home_position();

  // Keep out of the centre circle when the opponents kick off.
  bool their_kick_off = (server_cycle % 6000 == 0 && inf.side == 'r') ||
                        (server_cycle % 6000 == 3000 && inf.side == 'l') || inf.referee_event == EVENT_GOAL_OUR;
  if (their_kick_off && length(home) < set_play_clear_dist)
    home = home * 0.7f + unit(home) * set_play_clear_dist;

  // With the dance on, every move displaces the agent by at most 2 m.
  if (enable_dance) {
    float d = distance(my, home);
    // Steps at most 2 m toward home. For example, from (-20, 0) toward (-10, 0) the target becomes
    // (-18, 0).
    if (d > 0.1f) home = my + unit(home - my) * std::min(d, 2.0f);
    home = clamp_to_own_half(home);
  }

  if (dance && enable_dance) {
    int t = local_cycle - dance_sync_cycle;
    if (inf.play_mode == PM_BEFORE_KICK_OFF) {
      bool synchronised = dance_sync_cycle != -1;
      if (!synchronised) {
        int u = inf.uniform >= 1 && inf.uniform <= 11 ? inf.uniform : 1;
        home = LINE_UP[u];
        // The right side mirrors the line-up through (-12.25, 0), so (-11, 20) becomes (-13.5,
        // -20).
        if (inf.side == 'r') home = TPoint(-12.25f, 0) * 2.0f - home;
        // On the very first server cycle the agent turns its attention to player 11, whose word
        // sets dance_sync_cycle.
        if (server_cycle == 0) attention_to(11);
      } else {
        home = dance_position(t);
      }
      // Before sync the agent moves only when its position is unknown or it stands more than 1 m
      // off. After sync it moves every call, following the dance.
      if (!know || distance(my, home) > 1 || synchronised) move(home.x, home.y);
      return;
    }
    float limit, threshold;
    if (inf.referee_event == EVENT_GOAL_OUR) {
      // Celebrate near the halfway line, then walk back home.
      if (t <= 19) {
        // Both coordinates are drawn from (-22, -18], so the celebration point is a random spot in
        // that 4 m square.
        home.x = (random() % 1000) / 1000.0f * (-4) - 18;
        home.y = (random() % 1000) / 1000.0f * (-4) - 18;
        limit = 3.5f;
      } else {
        limit = 2;
      }
      threshold = 1;
    } else if (inf.referee_event == EVENT_GOAL_OPP) {
      limit = t <= 19 ? 1.0f : 2.5f;
      threshold = 0.9f;
    } else {
      return;
    }
    // The small offset keeps the step from being exactly zero. The step is then shortened to limit
    // metres per call.
    TPoint step = home - my + TPoint(0.001f, 0.001f);
    if (length(step) > limit) step = unit(step) * limit;
    TPoint target = clamp_to_own_half(my + step);
    // Moves also when the agent stands at x above -1, so nobody stays on the halfway line or
    // beyond it.
    if (!know || distance(my, target) > threshold || my.x > -1) move(target.x, target.y);
    return;
  }

  home = clamp_to_own_half(home);
  if (inf.play_mode == PM_BEFORE_KICK_OFF || inf.referee_event == EVENT_GOAL_OUR ||
      inf.referee_event == EVENT_GOAL_OPP) {
    // Outside the dance, home is only enforced before kick-off and after a goal. In every other
    // mode this function issues no move.
    if (!know || distance(my, home) > 1 || my.x > -1) move(home.x, home.y);
  }
}

// ---------------------------------------------------------------- positions

TPoint TCore::get_position() {
  TPoint p = get_position(inf.uniform);
  // A player already within 1 m of the offside line, or past it, keeps its own y and takes only
  // the formation x.
  if (map->me->pos.x > map->offside_line - 1) p.y = map->me->pos.y;
  return p;
}

TPoint TCore::get_position(int uniform) {
  static int cycle_in_attack = 0;  // kept from an attack-run counter; nothing reads it
  cycle_in_attack = 0;
  (void)cycle_in_attack;
  TPoint ball = map->ball.pos;
  // At our goal kick, or when our goalie holds the ball, positions are computed for a ball 15 m
  // further upfield. On a catch the ball's y is also moved to 16 m on the opposite side.
  if (inf.play_mode == PM_GOAL_KICK_OUR || goalie_catch == 1) {
    TPoint b = ball + TPoint(15, 0);
    if (goalie_catch == 1) b.y = ball.y >= 0 ? -16 : 16;
    return get_position(uniform, b);
  }
  TPoint p = formation.get_position(uniform, ball);
  p.x = limit_offside(p.x);
  return p;
}

TPoint TCore::get_position(int uniform, TPoint b) {
  TPoint p;
  // The wingers' bases deep in attack belong to the player asked about,
  // whoever asks.
  if (map->ball.pos.x > 35 && uniform == 9)
    p = formation.get_position(uniform, b, TPoint(15, 12));
  else if (map->ball.pos.x > 35 && uniform == 11)
    p = formation.get_position(uniform, b, TPoint(15, -12));
  else
    p = formation.get_position(uniform, b);
  p.x = limit_offside(p.x);
  return p;
}

TPoint TCore::get_position(TPoint b) {
  TPoint p = formation.get_position(inf.uniform, b);
  p.x = limit_offside(p.x);
  return p;
}

int TCore::my_post() { return formation.post(inf.uniform).post; }

void TCore::role_exchange() {
  // Between x = 20 and x = 30 neither test fires, so the current formation stays. This keeps the
  // team from flipping formations every cycle near a single threshold.
  if (map->fastest_point.x > 30) formation.set_current_formation("4-1-5");
  if (map->fastest_point.x < 20) formation.set_current_formation("4-3-3");
}

// ------------------------------------------------- older attraction positioning

TPoint TCore::calc_pos_by_attraction() { return calc_pos_by_attraction(inf.uniform, map->ball.pos); }

TPoint TCore::calc_pos_by_attraction(TPoint ball) { return calc_pos_by_attraction(inf.uniform, ball); }

TPoint TCore::calc_pos_by_attraction(int uniform) { return calc_pos_by_attraction(uniform, map->ball.pos); }

TPoint TCore::calc_pos_by_attraction(int uniform, TPoint ball) {
  if (uniform < 1 || uniform > 11) return TPoint(-50, 0);
  // Uses the per-uniform tables filled by load_formations: the base plus the ball position scaled
  // by the attraction factors. A behind-ball player is then capped at the ball's x.
  TPoint p(base_pos[uniform].x + ball.x * attraction[uniform].x, base_pos[uniform].y + ball.y * attraction[uniform].y);
  if (behind_ball[uniform] && p.x > ball.x) p.x = ball.x;
  return p;
}

// Caps x at the larger of offside_line - 1 and the fastest point's x. For example, with the
// offside line at 30 and the fastest point at 25, x is capped at 29.
float TCore::limit_offside(float x) { return std::min(x, std::max(map->offside_line - 1, map->fastest_point.x)); }

float TCore::limit_min_max(float x) { return limit_min_max(x, inf.uniform); }

float TCore::limit_min_max(float x, int uniform) {
  if (uniform < 1 || uniform > 11) return x;
  return std::min(max_x[uniform], std::max(min_x[uniform], x));
}

TPoint TCore::get_post_position(int slot) {
  TPoint p = formation.get_post_position(slot, map->ball.pos);
  p.x = limit_offside(p.x);
  return p;
}

void TCore::load_formations() {
  // Reads up to seven rows of eleven values each, one value per uniform 1..11. The rows are base
  // x, base y, min_x, max_x, attraction x, attraction y and behind_ball. The function returns
  // quietly when the file cannot be opened.
  FILE* file = std::fopen("formation.rf", "rt");
  if (!file) return;
  char line[100];
  for (int row = 0; row < 7; ++row) {
    if (!std::fgets(line, sizeof(line), file)) break;
    float v[11];
    int n[11];
    if (row < 2) {
      char* cursor = line;
      for (float& value : v) value = TParser::get_float2(&cursor, true);
    } else if (row < 6) {
      // A row that does not give all eleven numbers is skipped, so the table entries of that row
      // keep their earlier values. Rows 0 and 1 are written whatever the parser returns.
      if (std::sscanf(line, "%f %f %f %f %f %f %f %f %f %f %f", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6],
                      &v[7], &v[8], &v[9], &v[10]) != 11)
        continue;
    } else {
      if (std::sscanf(line, "%d %d %d %d %d %d %d %d %d %d %d", &n[0], &n[1], &n[2], &n[3], &n[4], &n[5], &n[6],
                      &n[7], &n[8], &n[9], &n[10]) != 11)
        continue;
    }
    for (int u = 1; u <= 11; ++u) {
      float value = v[u - 1];
      switch (row) {
        case 0: base_pos[u].x = value; break;
        case 1: base_pos[u].y = value; break;
        case 2: min_x[u] = value; break;
        case 3: max_x[u] = value; break;
        case 4: attraction[u].x = value; break;
        case 5: attraction[u].y = value; break;
        // Any non-zero integer in the last row marks the uniform as behind-ball.
        case 6: behind_ball[u] = n[u - 1] != 0; break;
      }
    }
  }
  std::fclose(file);
}
