// The once-per-cycle output driver: runs the decision, then sends every
// command queued for this local cycle, each as its own datagram, in a fixed
// order (body action, say, turn_neck, a pending change_view, attentionto,
// pointto); predicts my velocity for the next cycle and the ball velocity my
// kick adds; fills and encodes the team say message.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "frame/core.h"
#include "frame/encrypt.h"
#include "frame/geometry.h"
#include "frame/transfer.h"
#include "frame/utils.h"
#include "skills/objects.h"

void TCore::send_body_action() {
  rlog(40, "Sending...", body_cmd.text);
  net->send_message(body_cmd.text);
  body_cmd.sent_ms = clock_ms;
  last_body_cmd = body_cmd;
  last_body_cmd.cycle = local_cycle;
  me_at_send = *map->me;
  action_sent_cycle = local_cycle;
  body_cmd.cycle = -1;

  const TPlayer& me = *map->me;
  map->expected_vel = me.vel;
  switch (last_body_cmd.kind) {
    case BODY_DASH:
      ++dash_count;
      map->expected_vel += polar_deg(last_body_cmd.power * dash_power_rate * inf.sense.effort, me.body_theta);
      break;
    case BODY_KICK: {
      static TPoint effect;  // the last computed kick effect
      ++kick_count;
      const TPoint ball = map->ball.pos;
      const float rel = map->ball.know_pos()
                            ? get_normal_angle_deg(direction_deg(ball - me.pos) - me.body_theta)
                            : 60.0f;
      const float dist = distance(ball, me.pos);
      const float speed = map->ball.get_kick_rate(dist, rel) * last_body_cmd.power;
      effect = polar_deg(speed, last_body_cmd.dir + me.body_theta);
      Kick_Effect& slot = kick_effect_ring[kick_effect_slot(local_cycle)];
      slot.vel = effect;
      slot.cycle = local_cycle;
      break;
    }
    case BODY_TURN:
      ++turn_count;
      break;
    default:  // tackle and catch change nothing
      break;
  }
}

void TCore::send_text_command(Text_Command& cmd, Text_Command& last) {
  net->send_message(cmd.text);
  last = cmd;
  cmd.cycle = -1;
}

void TCore::decide_and_send_actions() {
  decision();

  // At most one body action per local cycle, even when the decision queues
  // one again. One that would reach the server after its cycle has ended is
  // not sent: the server would carry it out in the next cycle and refuse that
  // cycle's own.
  if (body_cmd.cycle == local_cycle && action_sent_cycle != local_cycle && !server_cycle_over()) send_body_action();
  // The expectation decays every call, also when nothing was sent.
  map->expected_vel *= player_decay;

  // Say content, unless waiting for the pre-kick-off dance's sync word.
  if (!waiting_for_dance_sync()) say_manager();
  if (say_message_cycle == local_cycle) {
    char code[SAY_TEXT_LENGTH + 1];
    encode(code, say_message);
    code[SAY_TEXT_LENGTH] = '\0';
    std::snprintf(say_cmd.text, sizeof say_cmd.text, "(say \"%s\")", code);
    say_cmd.cycle = local_cycle;
    rlog(54, "say message", code);
  }
  if (say_cmd.cycle == local_cycle) {
    send_text_command(say_cmd, last_say_cmd);
    ++say_count;
  }

  if (neck_cmd.cycle == local_cycle) {
    net->send_message(neck_cmd.text);
    last_neck_cmd = neck_cmd;
    me_at_send = *map->me;
    neck_cmd.sent_ms = clock_ms;
    neck_cmd.cycle = -1;
    ++turn_neck_count;
  }

  if (view_cmd.cycle == local_cycle) {
    rlog(55, "change view is update");
    net->send_message(view_cmd.text);
    last_view_cmd = view_cmd;
    view_cmd.cycle = -1;
  }

  attention_manager();
  if (attention_cmd.cycle == local_cycle) send_text_command(attention_cmd, last_attention_cmd);

  if (point_cmd.cycle == local_cycle) send_text_command(point_cmd, last_point_cmd);

  log_time("end of the processing cycle");
}

void TCore::inform_assess() {
  bool ready = true;
  pthread_mutex_lock(&command_mutex);
  if (ball_is_kickable()) {
    for (int i = 0; i < 2; ++i) {
      if (with_ball[i] == nullptr || with_ball[i]->final_time != local_cycle) {
        rlog(40, "with ball object is not updated: ", i);
        ready = false;
        break;
      }
    }
  }
  pthread_mutex_unlock(&command_mutex);
  if (ready) decide_and_send_actions();
}
