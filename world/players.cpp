// Tracking of the other players: sorting a sight into teammate, opponent and
// unknown-team slots, confidence decay between sights, re-identification of
// close unknown players, and the player nearest the ball.

#include <cmath>
#include <cstring>

#include "frame/core.h"
#include "frame/geometry.h"
#include "frame/parser.h"
#include "frame/utils.h"
#include "world/world.h"

namespace {

const float kDegToRad = 3.14159265358979f / 180.0f;

// Unnumbered players of one team take the slots 12..21.
const int kFirstUnnumbered = 12;
const int kSlots = 22;

bool is_our_team(const Player_Info& seen) { return std::strcmp(seen.team, core->team_name) == 0; }

}  // namespace

// The record a seen player goes to; null when its slots are full (the extra
// ones are dropped) or when the sight names me.
TPlayer* TWorld_Model::seen_player_slot(const Player_Info& seen) {
  if (seen.team[0] == 0) {
    // The last unknown slot stays free for the filler record.
    if (n_unknowns >= kSlots - 1) return nullptr;
    return &unknowns[n_unknowns++];
  }
  bool ours = is_our_team(seen);
  if (!seen.uniform_known) {
    int& n = ours ? n_unnumbered_teammates : n_unnumbered_opponents;
    if (kFirstUnnumbered + n >= kSlots) return nullptr;
    TPlayer* p = ours ? &teammates[kFirstUnnumbered + n] : &opponents[kFirstUnnumbered + n];
    n++;
    return p;
  }
  if (seen.uniform < 1 || seen.uniform > 11) return nullptr;
  TPlayer* p = ours ? &teammates[seen.uniform] : &opponents[seen.uniform];
  // The server never shows me to myself: a sight that names me is not
  // allowed to move my own record.
  return p == me ? nullptr : p;
}

void TWorld_Model::set_other_players_with_see() {
  const See_Info& see = core->inf.see;
  float h = me->head_theta;
  int s = see.stamp;  // the local cycle the sight belongs to
  int c = core->local_cycle;
  n_unnumbered_opponents = n_unnumbered_teammates = n_unknowns = 0;

  int n = see.player_count;
  if (n > 22) n = 22;
  for (int i = 0; i < n; i++) {
    const Player_Info& seen = see.players[i];
    TPlayer* p = seen_player_slot(seen);
    if (p == nullptr) continue;
    // Our own copy of the team text, cut to the record's field.
    size_t n = strnlen(seen.team, sizeof(p->team) - 1);
    std::memcpy(p->team, seen.team, n);
    p->team[n] = 0;
    p->pos = me->pos + polar_deg(seen.dist, h + seen.dir);
    p->dist = length(me->pos - p->pos);
    p->pos_time = p->time = s;
    p->pos_chance = 1.0f;
    if (seen.body_dir_known) {
      p->head_theta = seen.head_dir + h;
      p->body_theta = seen.body_dir + h;
      p->neck_theta = p->head_theta - p->body_theta;
      p->theta_known = true;
    } else {
      p->theta_known = false;
    }
    if (seen.point_dir_known) {
      p->point_dir = seen.point_dir;
      p->pointing = true;
      p->point_time = static_cast<float>(c);
    } else if (c - p->point_time > 1) {
      p->pointing = false;
    } else if (p->pointing) {
      // Still pointing from the last cycle: it has moved on along its body.
      p->pos = p->pos + polar_deg(1, p->body_theta);
      p->pos_chance = 1.0f;
      p->pos_time = c;
    }
    p->tackling = seen.tackling;
  }
  for (int j = kFirstUnnumbered + n_unnumbered_teammates; j < kSlots; j++) teammates[j].pos_chance = 0;
  for (int j = kFirstUnnumbered + n_unnumbered_opponents; j < kSlots; j++) opponents[j].pos_chance = 0;
  update_players_vel_with_see();
}

void TWorld_Model::update_players_vel_with_see() {
  if (!new_sight()) return;
  const See_Info& see = core->inf.see;
  int c = core->local_cycle;
  int n = see.player_count;
  if (n > 22) n = 22;
  for (int i = 0; i < n; i++) {
    const Player_Info& seen = see.players[i];
    if (seen.team[0] == 0 || !seen.uniform_known || !seen.dist_chg_known) continue;
    if (seen.uniform < 1 || seen.uniform > 11) continue;
    TPlayer& p = is_our_team(seen) ? teammates[seen.uniform] : opponents[seen.uniform];
    if (&p == me) continue;
    float d = seen.dist;
    if (d < 0.001f) continue;
    TPoint u = polar_deg(1, seen.dir);
    float da = seen.dir_chg * kDegToRad;
    float dc = seen.dist_chg;
    TPoint r(dc * u.x - da * d * u.y, da * d * u.x + dc * u.y);
    TPoint v = rotate_deg(r, me->head_theta);
    v += me->vel;
    if (length(v) > core->player_speed_max) v.normalize(core->player_speed_max);
    p.vel = v;
    p.vel_time = c;
    p.vel_chance = 1.0f;
    p.goalie = seen.goalie;
  }
}

void TWorld_Model::update_players_vel_with_estimate() {
  int c = core->local_cycle;
  for (int j = 1; j < kSlots; j++) {
    TPlayer* pair[2] = {&opponents[j], &teammates[j]};
    for (int k = 0; k < 2; k++) {
      TPlayer& p = *pair[k];
      if (&p == me) continue;
      if (p.vel_time != c - 1 || p.vel_chance < 0.2f) continue;
      p.vel_chance *= 0.85f;
      p.vel_time = c;
      bool opponent = k == 0;
      if (opponent ? p.vel_chance < 0.7f : p.vel_chance <= 0.72f) p.vel = TPoint();
    }
  }
}

// Looks for a player of the group (1..11, not me) who was known but is not
// seen now and could have run to the unknown's place; moves him there.
bool TWorld_Model::reidentify(TPlayer* group, int me_index, const TPlayer& unknown, int c,
                              const char* min_text, const char* found_text) {
  int best = -1;
  float best_speed = 100;
  float best_cycles = 100;
  for (int j = 1; j <= 11; j++) {
    if (j == me_index) continue;
    const TPlayer& p = group[j];
    if (p.pos_chance < 0.5f || p.pos_chance >= 1.0f) continue;
    float cycles = std::log(p.pos_chance) / std::log(0.9f);
    float v = (length(p.pos - unknown.pos) - 0.1f) / cycles;
    core->rlog(55, min_text, v);
    if (v < best_speed) {
      best_speed = v;
      best_cycles = cycles;
      best = j;
    }
  }
  core->rlog(55, "best", best);
  core->rlog(55, "cycles", best_cycles);
  if (best < 0 || best_speed >= core->player_speed_max) return false;
  core->rlog(55, found_text, best);
  TPlayer& p = group[best];
  p.pos = unknown.pos;
  p.pos_chance = 1.0f;
  p.pos_time = c;
  p.theta_known = false;
  return true;
}

void TWorld_Model::set_other_players_with_estimate() {
  int c = core->local_cycle;
  update_players_vel_with_estimate();
  for (int j = 1; j < kSlots; j++) {
    TPlayer* pair[2] = {&opponents[j], &teammates[j]};
    for (TPlayer* p : pair) {
      if (p == me || p->pos_time >= c) continue;
      p->pos_chance *= core->player_chance_decay;
      p->pos_time = c;
      p->theta_known = false;
    }
  }

  if (!new_sight() || n_unknowns <= 0) return;
  int my_index = static_cast<int>(me - teammates);
  for (int i = n_unknowns - 1; i >= 0; i--) {
    const TPlayer& u = unknowns[i];
    if (u.pos_chance != 1.0f || length(u.pos - me->pos) > 5.0f) continue;
    core->rlog(55, "unknown", u.pos);
    if (reidentify(opponents, -1, u, c, "min dist to an opponent", "an opponent") ||
        reidentify(teammates, my_index, u, c, "min dist to a teammate", "a teammate"))
      delete_unknown(i);
  }
}

void TWorld_Model::delete_unknown(int i) {
  if (i < 0 || i >= n_unknowns) return;
  for (int j = i; j < n_unknowns - 1; j++) unknowns[j] = unknowns[j + 1];
  n_unknowns--;
  unknowns[n_unknowns].pos_chance = 0;
}

void TWorld_Model::set_other_players() {
  if (new_sight()) set_other_players_with_see();
  set_other_players_with_estimate();
}

void TWorld_Model::set_ball_closest_player() {
  int c = core->local_cycle;
  float best = 1000;
  for (int j = 1; j <= last_slot(n_unnumbered_teammates); j++) {
    const TPlayer& p = teammates[j];
    if (&p == me || p.pos_chance < 0.9f) continue;
    float d = length(p.pos - ball.pos);
    if (d < best) {
      best = d;
      ball.set_ball_closest_player(p.pos, c);
    }
  }
  for (int j = 1; j <= last_slot(n_unnumbered_opponents); j++) {
    const TPlayer& p = opponents[j];
    if (p.pos_chance < 0.9f) continue;
    float d = length(p.pos - ball.pos);
    if (d < best) {
      best = d;
      ball.set_ball_closest_player(p.pos, c);
    }
  }
}
