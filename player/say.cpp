// Say content and attention. Once per cycle say_manager chooses what to tell
// the teammates and fills say_message (the dispatcher encodes and says it);
// attention_manager chooses whose messages to listen to.
//
// A message has a first part (the ball, or one player) and a second part
// (another player, an action, or an intercept or block point). The fillers
// below write one part each. A first-part filler also leaves a neutral
// second part behind (the default action 1, no target, no role exchange), so
// that nothing of an earlier message is sent again by mistake; a second-part
// filler sets the flags that choose its part and clears the others.
#include <cmath>

#include "frame/core.h"
#include "frame/geometry.h"
#include "player/formation.h"
#include "world/world.h"

namespace {

const TPoint GOAL(52.5f, 0);

// The ball's part may be said: its velocity is trusted and it was not
// forgotten.
bool ball_sayable(const TBall& b) { return b.vel_chance >= 0.7f && !b.forgot; }

// The neutral second part: the default action, no target, no role exchange.
void neutral_second_part(Message_Info& m) {
  m.has_another_player = false;
  m.has_action = true;
  m.action = 1;
  m.t_unif = 0;
  m.rolex = 0;
}

// The ball as the first part.
void ball_first_part(Message_Info& m, TPoint pos, TPoint vel, int pos_age, int vel_age) {
  m.is_ball = true;
  m.ball_pos = pos;
  m.ball_vel = vel;
  m.ball_pos_diff = pos_age;
  m.ball_vel_diff = vel_age;
  neutral_second_part(m);
}

}  // namespace

void TCore::make_say_empty() {
  say_message_cycle = NO_CYCLE;
  say_message.is_ball = true;
  say_message.has_action = false;
  say_message.has_another_player = false;
  say_message.rolex = 0;
  say_message.action = 1;
}

void TCore::say_ball() {
  const TBall& ball = map->ball;
  if (!ball_sayable(ball)) return;
  say_message_cycle = local_cycle;
  ball_first_part(say_message, ball.pos, ball.vel, local_cycle - ball.org_postime, local_cycle - ball.org_veltime);
}

void TCore::say_me() {
  say_message_cycle = local_cycle;
  say_message.is_ball = false;
  say_message.teammate = true;
  say_message.uniform = inf.uniform;
  say_message.pos = map->me->pos;
  say_message.pos_diff = 0;
  neutral_second_part(say_message);
}

void TCore::say_player(bool teammate, int n) {
  if (n < 1 || n > 11) return;
  const TPlayer& p = (teammate ? map->teammates : map->opponents)[n];
  say_message_cycle = local_cycle;
  say_message.is_ball = false;
  say_message.teammate = teammate;
  say_message.uniform = n;
  say_message.pos = p.pos;
  say_message.pos_diff = local_cycle - p.time;
  neutral_second_part(say_message);
}

void TCore::say_another_player(bool teammate, int n) {
  // Without a player to name there is no second player to say.
  if (n < 1 || n > 11) return;
  const TPlayer& p = (teammate ? map->teammates : map->opponents)[n];
  say_message.has_another_player = true;
  say_message.has_action = false;
  say_message.a_uniform = n;
  say_message.a_teammate = teammate;
  say_message.a_pos = p.pos;
  say_message.a_pos_diff = local_cycle - p.time;
}

void TCore::say_intercept() {
  if (!ball_sayable(map->ball)) return;
  const Ball_Intercept_Info b = map->best_point_to_ball(100.0f, 6000);
  say_message.has_another_player = false;
  say_message.has_action = false;
  say_message.int_pos = b.point;
  // Beyond 100 cycles the code says 100; a count that is no number says so too.
  say_message.cycles = b.cycles >= 0 && b.cycles < 100 ? static_cast<int>(std::ceil(b.cycles)) : 100;
  say_message.block = false;
}

void TCore::say_block(TPoint p, int n) {
  if (!ball_sayable(map->ball)) return;
  say_message.has_another_player = false;
  say_message.has_action = false;
  say_message.int_pos = p;
  say_message.cycles = n;
  say_message.block = true;
}

void TCore::say_defense(int a, int t, int r) {
  say_message.has_another_player = false;
  say_message.has_action = true;
  say_message.action = a;
  say_message.t_unif = t;
  say_message.rolex = r;
}

void TCore::say_mark(int t) {
  say_message.has_another_player = false;
  say_message.has_action = true;
  say_message.action = 0;
  say_message.t_unif = t;
}

void TCore::say_action(int a) {
  say_message.has_another_player = false;
  say_message.has_action = true;
  say_message.action = a;
}

void TCore::say_rolex(int r) {
  say_message.has_another_player = false;
  say_message.has_action = true;
  say_message.rolex = r;
}

void TCore::say_offside_players(bool with_intercept) {
  // The first two opponents seen this cycle near the offside line.
  int found[2] = {0, 0};
  int n = 0;
  for (int i = 1; i <= 11 && n < 2; ++i) {
    const TPlayer& p = map->opponents[i];
    if (p.pos_chance == 1.0f && p.pos.x > map->offside_line - 2) found[n++] = i;
  }
  if (n == 2) {
    say_player(false, found[0]);
    say_another_player(false, found[1]);
  } else if (n == 1) {
    if (with_intercept) {
      say_player(false, found[0]);
      say_intercept();
    } else {
      say_me();
      say_another_player(false, found[0]);
    }
  } else if (with_intercept) {
    say_me();
    say_intercept();
  } else {
    make_say_empty();
    say_ball();
  }
}

bool TCore::say_goalie() {
  for (int i = 1; i <= 11; ++i) {
    const TPlayer& p = map->opponents[i];
    if (p.pos_chance == 1.0f && p.goalie) {
      say_me();
      say_another_player(false, i);
      return true;
    }
  }
  return false;
}

void TCore::say_manager() {
  if (server_cycle == 0 || say_message_cycle == local_cycle) return;
  TWorld_Model& w = *map;
  const TPlayer& me = *w.me;
  const TBall& ball = w.ball;

  if (ball_is_kickable()) {
    // Where my kick of this cycle (if any) sends the ball.
    TPoint v = ball.vel + kick_effect(local_cycle);
    if (length(v) > ball_speed_max) v.normalize(ball_speed_max);
    const TPoint p = ball.pos + v;
    v = v * ball_decay;
    // Another player near the ball may change it before the teammates
    // hear: closest_* answer -1 when nobody is known.
    const int unknown = w.closest_unknown_to(ball.pos);
    const int opponent = w.closest_opponent_to(ball.pos);
    const bool other_can_kick =
        (unknown >= 0 && distance(w.unknowns[unknown].pos, ball.pos) <= kickable_area) ||
        (opponent >= 0 && distance(w.opponents[opponent].pos, ball.pos) <= kickable_area);
    const bool kicked = last_body_cmd.kind == BODY_KICK &&
                        (last_body_cmd.cycle == local_cycle || last_body_cmd.cycle == local_cycle - 1);
    if (kicked && distance(me.pos + me.vel, p) > kickable_area && !other_can_kick) {
      // The ball leaves me: say where it goes, fully trusted (ages -1).
      say_message_cycle = local_cycle;
      ball_first_part(say_message, p, v, -1, -1);
    } else {
      say_offside_players(false);
    }
    return;
  }

  if (w.fastest_is_teammate) {
    const Ball_Intercept_Info t = w.teammate_best_point_to_ball(w.fastest_player, 30);
    if (w.fastest_player == inf.uniform) {
      if (ball.vel_chance > 0.99f && server_cycle % 3 == 1) {
        say_ball();
      } else if (ball.pos.x > -10) {
        say_offside_players(true);
      } else {
        say_me();
        say_intercept();
      }
    } else if (distance(t.point, GOAL) < 20 && t.cycles < 4 && me.pos.x > t.point.x - 10) {
      // A teammate about to shoot: tell him where their goalie is.
      if (!say_goalie()) say_offside_players(false);
    } else if (me.pos.x > w.offside_line - 20) {
      say_offside_players(false);
      if (say_message.is_ball) make_say_empty();
    } else if (ball.vel_chance == 1.0f && distance(ball.pos, me.pos) <= 15) {
      say_ball();
    }
    return;
  }

  if (me.pos.x > w.offside_line - 20 && ball.pos.x > 5) {
    say_offside_players(false);
    if (say_message.is_ball) make_say_empty();
  } else if (ball.vel_chance == 1.0f && distance(ball.pos, me.pos) <= 15) {
    say_ball();
  }
}

void TCore::attention_manager() {
  static int last_owner = -1;  // the teammate whose messages I follow
  TWorld_Model& w = *map;
  const int me = inf.uniform;

  if (w.fastest_is_teammate) {
    // The owner is kept until the teammate nearest the ball is more than
    // 2 m away from it (or nobody is known near it).
    const int c = w.closest_teammate_to(w.ball.pos);
    if (c < 0 || distance(w.teammates[c].pos, w.ball.pos) > 2) last_owner = -1;
    const int f = w.fastest_teammate;
    if (w.teammate_best_point_to_ball(f, 30).cycles <= 1) {
      // Only a numbered teammate other than me can be listened to.
      last_owner = f != me && f >= 1 && f <= 11 ? f : -1;
    }
    if (last_owner != -1)
      attention_to(last_owner);
    else
      attention_off();
    return;
  }

  // The opponents have the ball near our goal: the defenders and the
  // centre midfielder listen to the first defender of the ball's side whose
  // defence information is missing (my own post's is always at hand). A
  // post nobody holds counts as missing and names number 0, which
  // attention_to refuses: the attention then stays as it was.
  if (w.ball.pos.x < 10 && (formation.general_task(me) == 0 || my_post() == center_midfield)) {
    static const Player_Post right_first[4] = {right_defense, left_defense, right_wing_defense, left_wing_defense};
    static const Player_Post left_first[4] = {left_defense, right_defense, left_wing_defense, right_wing_defense};
    const Player_Post* order = w.ball.pos.y > 0 ? right_first : left_first;
    for (int i = 0; i < 4; ++i) {
      if (!woball.know_about(order[i])) {
        attention_to(formation.post_uniform[order[i]]);
        return;
      }
    }
  }
  attention_off();
}
