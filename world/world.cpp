// World model record, its construction and the per-cycle update.

#include "world/world.h"

#include <cfloat>
#include <cmath>
#include <cstdio>

#include "frame/core.h"
#include "frame/geometry.h"
#include "frame/parser.h"
#include "frame/utils.h"

namespace {

// A fresh player record; the numbered slots get the configured player type.
void init_player(TPlayer& p, bool with_type) {
  p = TPlayer();
  if (!with_type) return;
  p.stamina_inc_max = core->stamina_inc_max;
  p.player_speed_max = core->player_speed_max;
  p.player_decay = core->player_decay;
  p.inertia_moment = core->inertia_moment;
  p.dash_power_rate = core->dash_power_rate;
  p.player_size = core->player_size;
  p.kickable_margin = core->kickable_margin;
  p.kick_rand = core->kick_rand;
  p.effort_min = core->effort_min;
  p.extra_stamina = core->extra_stamina;
  p.effort_max = core->effort_max;
  p.kickable_area = p.kickable_margin + p.player_size + core->ball_size;
}

}  // namespace

TWorld_Model::TWorld_Model() {
  for (int i = 0; i < 22; i++) {
    bool numbered = i >= 1 && i <= 11;
    init_player(teammates[i], numbered);
    init_player(opponents[i], numbered);
    init_player(unknowns[i], false);
  }
  init_flags();
  for (float& a : last_head_angles) a = FLT_MAX;
  ball.old_sight_cycle = -35;
  ball.old_prev_sight_cycle = -36;

  // Distance covered after n cycles of full-power dashing from rest (the
  // speed is not capped).
  full_dash_dist[0] = 0;
  float accel = core->maxpower * core->dash_power_rate;
  float speed_now = 0;
  for (int n = 1; n <= 10; n++) {
    speed_now += accel;
    full_dash_dist[n] = full_dash_dist[n - 1] + speed_now;
    speed_now *= core->player_decay;
  }
}

bool TWorld_Model::new_sight() const { return core->inf.see.time_ == core->local_cycle; }

TPoint TWorld_Model::my_pos(int t) const { return mypos.get(t, me->pos); }
TPoint TWorld_Model::my_vel(int t) const { return myvel.get(t, me->vel); }
float TWorld_Model::my_head_theta(int t) const { return headtheta.get(t, me->head_theta); }
float TWorld_Model::my_body_theta(int t) const { return bodytheta.get(t, me->body_theta); }
TPoint TWorld_Model::pos_gap(int t) const { return posgap.get(t, pos_gap_now); }
float TWorld_Model::my_view_width(int t) const {
  return viewwidth.get(t, static_cast<float>(core->inf.sense.view_width));
}
bool TWorld_Model::self_coll(int t) const { return selfcoll.get(t, false); }

float TWorld_Model::speed(int t) const {
  if (speedamount.is_valid(t)) return speedamount.data(t);
  return length(my_vel(t));
}

float TWorld_Model::speed_angle(int t) const {
  if (speedangle.is_valid(t)) return speedangle.data(t);
  TPoint v = my_vel(t);
  return direction_deg(v) - headtheta.get(t, me->head_theta);
}

bool TWorld_Model::self_coll(int t1, int t2) const {
  for (int t = t1; t <= t2; t++)
    if (selfcoll.is_valid(t) && selfcoll.data(t)) return true;
  return false;
}

TPoint TWorld_Model::summarize_pos_gap(int t1, int t2) const {
  TPoint sum;
  for (int t = t1 + 1; t <= t2; t++)
    if (posgap.is_valid(t)) sum += posgap.data(t);
  return sum;
}

void TWorld_Model::update_recovery() {
  int c = core->local_cycle;
  if (recovery_time == c) return;
  recovery_time = c;
  if (core->inf.sense.stamina <= core->recover_dec_thr * core->stamina_max &&
      recovery > core->recover_min)
    recovery -= core->recover_dec;
}

// My velocity from the sense_body speed, whose direction is relative to my head.
void TWorld_Model::set_my_velocity() {
  const Sense_Info& s = core->inf.sense;
  me->vel = polar_deg(s.speed, s.speed_dir + me->head_theta);
  me->vel_chance = 1.0f;
  me->vel_time = core->server_cycle;
  myvel.set(core->local_cycle, me->vel);
}

void TWorld_Model::set_positions() {
  int c = core->local_cycle;
  int T = core->server_cycle;
  bool sight = new_sight();

  if (sight && core->inf.see.time == T) {
    set_my_position_with_estimate();
    me->prev_vel = me->vel;
    me->prev_vel_time = me->vel_time;
    set_my_velocity();
  }
  if (sight) {
    set_my_position_with_see();
    int s = core->last_sight_time();
    TPoint g = me->pos - (my_pos(s - 1) + my_vel(s) / core->player_decay);
    pos_gap_now = g;
    pos_gap_now_time = core->inf.see.time;
    posgap.set(s, g);
  } else {
    set_my_position_with_estimate();
    set_my_velocity();
  }
  if (sight) set_other_players_with_see();
  set_other_players_with_estimate();
  if (me->pos_time != T) set_my_position_with_estimate();
  set_my_velocity();
  selfcoll.set(c, std::fabs(length(me->vel) - length(expected_vel)) > 0.06f);

  set_ball_closest_player();
  ball.update(c);
  // A kick-off starts with the ball on the centre spot, wherever the model
  // last had it: after a goal that is in a goal, and a kicker that had not
  // seen the ball since ran toward it there.
  if (ball_on_centre_spot) {
    ball.place(TPoint(0, 0), c);
    ball_on_centre_spot = false;
  }
  ball.update_end();

  core->rlog(54, "my   position: ", me->pos);
  core->rlog(54, "my   velocity: ", me->vel);
  core->rlog(54, "ball position: ", ball.pos);
  core->rlog(54, "ball velocity: ", ball.vel);
  core->rlog(54, "my body angle: ", me->body_theta);
  core->rlog(54, "my neck angle: ", me->neck_theta);

  // The ring of recent ball positions and the ball's drift from their mean.
  if (core->inf.play_mode == PM_PLAY_ON && ball.know_pos() && T >= 0) {
    core->ball_ring[T % 20] = ball.pos;
    TPoint sum;
    for (int i = 0; i < 20; i++) sum += core->ball_ring[i];
    core->ball_drift = ball.pos - sum / 20.0f;
  } else {
    for (int i = 0; i < 20; i++) core->ball_ring[i] = ball.pos;
    core->ball_drift = TPoint();
  }
}

void TWorld_Model::update() {
  int c = core->local_cycle;
  int T = core->server_cycle;
  if (core->inf.see.time_ == c) return;

  int my_unum = core->inf.uniform;
  kickable_at_start = length(me->pos - ball.pos) < core->kickable_area &&
                      ball.pos_chance > ball.know_threshold && core->ball_owner == my_unum;

  // Heard teammate messages of this and the previous cycle.
  Info& parsed = core->parsed_inf;
  for (int i = 0; i <= parsed.heard_last && i < 10; i++) {
    Heard_Info& h = parsed.heard[i];
    if (h.time_ != c - 1 && h.time_ != c) continue;
    if (T == 0 && core->is_sync_string(h.text)) {
      core->dance_sync_cycle = c;
      continue;
    }
    core->heard_sender = h.uniform;
    core->rlog(54, "message from", h.uniform);
    // The codec applies the ball or first player part itself; a text that
    // is not one of our messages changes nothing.
    if (core->map_encrypt == nullptr) continue;
    bool accepted = false;
    Message_Info heard = core->map_encrypt->fill_received_map(h.text, c, T, &accepted);
    if (!accepted) continue;
    core->heard_message = heard;
    apply_heard_message(heard, h.uniform, c);
  }

  // The snapshot every decision of this cycle reads.
  core->inf = parsed;
  core->inf.heard_last = -1;
  parsed.heard_last = -1;
  core->inf.sense.time_ += 1;
  if (core->inf.sense.time_ != c) core->rerror("World_Model::update --> this cycle we haven't sense body.");
  if (core->inf.see.time_ != c) core->inf.see.time_ += 1;
  core->last_sight = core->inf.see.stamp;
  parser->see_free(&parsed);

  if (stop_ball) {
    ball.vel = TPoint();
    ball.vel_chance = 1.0f;
    stop_ball = false;
  }
  viewwidth.set(c, static_cast<float>(core->inf.sense.view_width));
  if (!core->parsed_inf.fullstate) {
    set_flags_info();
    set_positions();
  }
  update_recovery();

  for (int i = 6; i > 0; i--) last_head_angles[i] = last_head_angles[i - 1];
  last_head_angles[0] = me->head_theta;

  // Another player stands close enough to collide with me.
  bool touching = false;
  float touch_dist = 2 * core->player_size + 0.1f;
  for (int j = 1; j <= 11 && !touching; j++) {
    if (&teammates[j] != me && teammates[j].pos_chance >= 0.81f &&
        length(teammates[j].pos - me->pos) <= touch_dist)
      touching = true;
    else if (opponents[j].pos_chance >= 0.81f && length(opponents[j].pos - me->pos) <= touch_dist)
      touching = true;
  }
  cycles_in_collision = touching ? cycles_in_collision + 1 : 0;

  // The ball's owner among the teammates seen now, and the opponents' goalie.
  core->ball_owner = my_unum;
  float best_x = -60;
  for (int j = 1; j <= 11; j++) {
    const TPlayer& p = teammates[j];
    if (p.pos_chance >= 1.0f && length(p.pos - ball.pos) <= core->kickable_area - 0.035f &&
        p.pos.x > best_x) {
      best_x = p.pos.x;
      core->ball_owner = j;
    }
    if (opponents[j].goalie == 1) core->opp_goalie = j;
  }

  // The player fastest to the ball (fresh intercept estimates of this
  // cycle) and where it meets the ball; then the fastest teammate.
  fastest_player_to_ball(&fastest_player, &fastest_is_teammate);
  Ball_Intercept_Info fastest = fastest_is_teammate ? teammate_best_point_to_ball(fastest_player, 30)
                                                    : opponent_best_point_to_ball(fastest_player, 30);
  fastest_not_at_ball = fastest.cycles != 0;
  fastest_point = fastest.point;
  const char* who = fastest_is_teammate ? "+++fastest is teammate" : "---fastest is opponent";
  core->rlog(54, who, fastest.cycles);
  core->rlog(54, who, fastest.point);
  fastest_teammate = fastest_teammate_to_ball();

  if (core->play_stopped) ball.vel = TPoint();

  offside_line = calc_offside();
  predicted_offside_line = calc_predicted_offside();
  core->role_exchange();

  if (!core->have_fullstate()) {
    log_players();
    // Filler record after the last unknown player: a virtual opponent goalie.
    TPlayer& filler = unknowns[n_unknowns];
    filler.pos = TPoint(45, 0);
    filler.vel = TPoint();
    filler.pos_chance = 0.49f;
    filler.goalie = 1;
  }
  update_mark = false;
}

void TWorld_Model::apply_heard_message(const Message_Info& m, int sender, int c) {
  if (m.is_ball) return;
  if (m.has_another_player) {
    // Heard news never replaces what I know of myself, and numbers outside
    // the numbered slots are not ours to write.
    int u = m.a_uniform;
    if (u < 1 || u > 11) return;
    TPlayer& p = m.a_teammate ? teammates[u] : opponents[u];
    if (&p == me) return;
    int age_cycle = c - m.a_pos_diff - 1;
    if (p.time < age_cycle) {
      p.time = age_cycle;
      p.pos_time = age_cycle;
      core->rlog(54, "updating another player from hear");
      p.pos = m.a_pos;
      p.pos_chance = std::pow(0.9f, static_cast<float>(m.a_pos_diff + 1));
    }
    return;
  }
  if (!m.has_action && !m.block && m.cycles > 0) {
    if (sender < 1 || sender > 11) return;
    Ball_Intercept_Info& info = teammate_intercepts[sender];
    info.time = c;
    info.cycles = static_cast<float>(m.cycles - 1);
    info.point = m.int_pos;
    info.heard_time = c;
    info.close_ball = true;
    info.found = true;
    info.mode = 3;
    info.kind = 4;
  }
}

void TWorld_Model::log_players() {
  if (TCore::log_observer == nullptr) return;  // the per-cycle dump would be discarded
  core->rlog(55, "ball pos", ball.pos);
  core->rlog(55, "ball pos chance", ball.pos_chance);
  core->rlog(55, "ball vel", ball.vel);
  core->rlog(55, "ball vel chance", ball.vel_chance);
  char text[2048];
  for (int group = 0; group < 2; group++) {
    const TPlayer* players = group == 0 ? teammates : opponents;
    int n = last_slot(group == 0 ? n_unnumbered_teammates : n_unnumbered_opponents);
    int len = std::snprintf(text, sizeof(text), "%s", group == 0 ? "teammates: " : " opponents: ");
    for (int j = 1; j <= n && len < static_cast<int>(sizeof(text)); j++) {
      const TPlayer& p = players[j];
      len += std::snprintf(text + len, sizeof(text) - len, " %d[%.2f] (%.1f, %.1f) v(%.2f)->(%.2f, %.2f)%s",
                           j, p.pos_chance, p.pos.x, p.pos.y, p.vel_chance, p.vel.x, p.vel.y,
                           p.goalie ? "[G]" : "");
    }
    core->rlog(55, text);
  }
  int len = std::snprintf(text, sizeof(text), "%s", " unknowns: ");
  for (int j = 0; j < n_unknowns && len < static_cast<int>(sizeof(text)); j++) {
    const TPlayer& p = unknowns[j];
    len += std::snprintf(text + len, sizeof(text) - len, "%d[%.1f] (%.1f, %.1f) ", j, p.pos_chance,
                         p.pos.x, p.pos.y);
  }
  core->rlog(55, text);
}
