/*
 * Searches for a clearing kick. For each of nineteen directions ahead of me it works out the
 * fastest ball one kick can give along it, then rolls the ball cycle by cycle with ball decay
 * while every opponent's reach disk grows from a table built once from the configuration. It keeps
 * the direction whose ball stays uncovered longest past the acceptance line. TClear_Main holds the
 * disks in a deque: normalize_opponents resets them for each direction and enlarge_opponents grows
 * them each cycle.
 */
#include "skills/clear.h"

#include <sys/time.h>

#include <algorithm>
#include <cmath>

#include "frame/core.h"
#include "frame/utils.h"
#include "world/world.h"

namespace {

const float DEG = 3.14159265358979323846f / 180.0f;

// The current millisecond of the second, for the search's timing lines.
float millisecond() {
  timeval tv;
  gettimeofday(&tv, nullptr);
  return tv.tv_usec / 1000.0f;
}

// Writes two lines at log level 93: the label alone, then the label with the current millisecond.
void log_clear_time(const char* label) {
  core->rlog(93, "TIME: %s", label);
  core->rlog(93, label, millisecond());
}

}  // namespace

// Without a core the radius starts at 0; fill overwrites it when a configuration is at hand.
Clear_Est_Opponent_Cache::Clear_Est_Opponent_Cache() : radius(core ? core->kickable_area : 0), speed(0) {}

Clear_Est_Opponent::Clear_Est_Opponent(int index, bool unknown)
    : radius(core->kickable_area), speed(0), count(0) {
  const TWorld_Model* map = core->map;
  pos = unknown ? map->unknowns[index].pos : map->opponents[index].pos;
}

Clear_Math_Cache::Clear_Math_Cache() {
  if (core != nullptr) fill(*core);
}

Clear_Math_Cache::Clear_Math_Cache(const TConfig& config) { fill(config); }

void Clear_Math_Cache::fill(const TConfig& config) {
  // Entry 0 keeps these values; opp_enlarge returns for n <= 0, so it never reads that entry.
  for (Clear_Est_Opponent_Cache& e : table) {
    e.radius = config.kickable_area;
    e.speed = 0;
  }
  float r = config.kickable_area;
  float s = 0;
  table[1].radius = r;
  table[1].speed = s;
  // Each cycle the speed gains one full dash and is capped at player_accel_max. That capped value
  // g is added to the reach and decayed into the next speed. With kickable_area 1, dash_power_rate
  // × maxpower 0.6, cap 1 and decay 0.4: entry 2 is radius 1.6, speed 0.24; entry 3 adds g = 0.84,
  // giving radius 2.44, speed 0.336.
  for (int i = 2; i <= CLEAR_MAX_CYCLES; i++) {
    s = s + config.dash_power_rate * config.maxpower;
    const float g = std::min(s, config.player_accel_max);
    s = g * config.player_decay;
    r = r + g;
    table[i].radius = r;
    table[i].speed = s;
  }
}

void Clear_Math_Cache::opp_enlarge(int n, float* speed, Clear_Est_Opponent* e) const {
  if (n <= 0) return;
  // Counts past CLEAR_MAX_CYCLES reuse the last entry, so a disk stops growing after 30 cycles.
  n = std::min(n, CLEAR_MAX_CYCLES);
  *speed = table[n].speed;
  e->radius = table[n].radius;
}

Clear_Info TClear::get_best_clear_info() {
  Clear_Info info;
  info.max_travel_point = TPoint(0, 0);
  return info;
}
TPoint TClear::get_clear_max_travel_point() { return TPoint(0, 0); }
int TClear::get_max_clear_cycles() { return 0; }
void TClear::set_all_opponents() {}
// The base treats every point as covered.
bool TClear::opponent_blocked(TPoint) { return true; }
void TClear::enlarge_opponents() {}
void TClear::normalize_opponents() {}

float TClear_Main::acceptance_line() const { return -core->pitch_length / 2 + core->penalty_area_length; }

void TClear_Main::set_all_opponents() {
  const TWorld_Model* map = core->map;
  for (int i = 1; i <= 21; i++)
    if (map->opponents[i].pos_chance != 0) opponents.emplace_back(i, false);
  // The filler record at n_unknowns is not a player.
  const int unknowns = std::max(0, std::min(map->n_unknowns, 21));
  // Unknown records 0 .. n_unknowns-1, with n_unknowns clamped to 0..21.
  for (int i = 0; i < unknowns; i++) opponents.emplace_back(i, true);
}

bool TClear_Main::opponent_blocked(TPoint b) {
  for (const Clear_Est_Opponent& o : opponents)
    if (o.radius > distance(o.pos, b)) return true;
  return false;
}

void TClear_Main::enlarge_opponents() {
  for (Clear_Est_Opponent& o : opponents) {
    // The count rises before the lookup, so after k calls a disk has the reach of entry k; entry 1
    // is the bare kickable area.
    o.count += 1;
    opp_enlarge(o.count, &o.speed, &o);
  }
}

void TClear_Main::normalize_opponents() {
  for (Clear_Est_Opponent& o : opponents) {
    o.radius = core->kickable_area;
    o.speed = 0;
    o.count = 0;
  }
}

Clear_Info TClear_Main::get_best_clear_info() {
  log_clear_time("Clear TIME");
  // Only cycles is reset. When no direction qualifies, the other fields keep what an earlier
  // search left, so cycles is the field to test.
  clear_info.cycles = -1;
  // Cleared first because set_all_opponents only appends.
  opponents.clear();
  set_all_opponents();

  const TWorld_Model* map = core->map;
  const TPlayer& me = *map->me;
  const TBall& ball = map->ball;
  const float line = acceptance_line();

  for (int a = -90; a <= 90; a += 10) {
    const TPoint p = me.pos + TPoint(10 * std::cos(a * DEG), 10 * std::sin(a * DEG));
    if (core->neck_manager.min_knowledge(p, 14) < 0.5f) continue;
    // Each direction starts its disks afresh from the kickable area.
    normalize_opponents();

    // 60 degrees is used when the ball's position is unknown.
    const float ball_dir = ball.know_pos()
                               ? get_normal_angle_deg(direction_deg(ball.pos - me.pos) - me.body_theta)
                               : 60.0f;
    const float k = ball.get_kick_rate(distance(me.pos, ball.pos), ball_dir) * core->maxpower;

    // The part of the ball's velocity across the wanted direction must be
    // cancelled by the kick; what is left of the kick goes along it, on
    // top of the part of the ball's velocity that already does. The server
    // caps the ball's speed at ball_speed_max, and so does the plan.
    const float theta = std::atan2(p.y - ball.pos.y, p.x - ball.pos.x);
    const float v = length(ball.vel);
    const float delta = get_normal_angle_rad(std::atan2(ball.vel.y, ball.vel.x) - theta);
    const float across = v * std::sin(std::fabs(delta));
    if (!(k * k >= across * across)) continue;
    // For a ball at rest f = k. For a ball of speed 1 moving square to theta with k = 2.7, across
    // is 1 and f = sqrt(7.29 - 1) ≈ 2.51 before the cap.
    const float f = std::min(v * std::cos(delta) + std::sqrt(k * k - across * across), core->ball_speed_max);
    if (!(f > 0)) continue;  // the kick cannot even stop a ball coming the other way

    TPoint b = ball.pos;
    TPoint w(f * std::cos(theta), f * std::sin(theta));
    // The disks grow before the ball moves, so cycle count faces disks of entry count. The first
    // covered position ends the direction, and cycles short of the line are not counted. Only a
    // strictly greater count replaces the record, so among equals the direction nearest -90 stays.
    for (int count = 1; count <= CLEAR_MAX_CYCLES; count++) {
      enlarge_opponents();
      b += w;
      if (opponent_blocked(b)) break;
      if (count > clear_info.cycles && b.x > line) {
        clear_info.max_travel_point = b;
        clear_info.speed = f;
        clear_info.dir = static_cast<float>(a);
        clear_info.cycles = count;
      }
      w *= core->ball_decay;
    }
  }
  log_clear_time("End Clear TIME");
  return clear_info;
}

// Both of these run the full search again.
TPoint TClear_Main::get_clear_max_travel_point() { return get_best_clear_info().max_travel_point; }

int TClear_Main::get_max_clear_cycles() { return get_best_clear_info().cycles; }
