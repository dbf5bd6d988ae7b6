// The goalie core's construction, its handshake, its kick, the catch command
// and the catch tests.
#include <pthread.h>

#include <cmath>
#include <cstdio>

#include "frame/transfer.h"
#include "frame/utils.h"
#include "goalie/goalie.h"

TGoalie_Core* gcore = nullptr;

TGoalie_Core::TGoalie_Core() { is_goalie = 1; }

void TGoalie_Core::init() {
  connect_and_hand_shake("(init %s (version 8.05) (goalie))");
  net->send_message("(clang (ver 7 8))");
  set_log_files();
  // The narrow high-quality view that the decision keeps.
  change_view(NARROW, HIGH, true);
  move_to_home(true);
}

int TGoalie_Core::kick(float power, float dir, bool locked) {
  // Set whether or not the kick is accepted: the ball counts as played.
  kicked_since_catch = true;
  rlog(55, "t -> 2");
  return TCore::kick(power, dir, locked);
}

void TGoalie_Core::catch_(bool locked) {
  last_catch_cycle = local_cycle;
  const TPlayer& me = *map->me;
  float a = 60;
  if (map->ball.know_pos()) a = get_normal_angle_deg(direction_deg(map->ball.pos - me.pos) - me.body_theta);

  char text[COMMAND_TEXT_SIZE];
  std::snprintf(text, sizeof text, "(catch %.1f)", a);
  rlog(30, text);

  if (!locked) pthread_mutex_lock(&command_mutex);
  body_cmd.kind = BODY_CATCH;
  body_cmd.power = 0;
  body_cmd.dir = a;
  std::snprintf(body_cmd.text, sizeof body_cmd.text, "%s", text);
  body_cmd.cycle = local_cycle;
  if (!locked) pthread_mutex_unlock(&command_mutex);
}

bool TGoalie_Core::ball_is_catchable(float) {
  if (inf.play_mode != PM_PLAY_ON) return false;
  if (local_cycle - last_catch_cycle < catch_ban_cycle) return false;
  // A lost ball's last position says nothing of where it is: a catch at it
  // would go astray and ban the next catches.
  if (!map->ball.know_pos()) return false;
  const TPoint ball = map->ball.pos;
  if (!(ball.x <= -pitch_length / 2 + penalty_area_length && std::fabs(ball.y) <= penalty_area_width / 2))
    return false;
  return distance(map->me->pos, ball) < catchable_area_l;
}

bool TGoalie_Core::is_point_catchable(TPoint p) const {
  return -pitch_length / 2 < p.x && p.x < -pitch_length / 2 + penalty_area_length &&
         std::fabs(p.y) < penalty_area_width / 2;
}

bool TGoalie_Core::ball_is_catched() const { return goalie_catch == 1; }

int TGoalie_Core::catch_hold_cycles() const {
  // The field decision's kick-out comes from 5 cycles after the move on and
  // may need a few cycles to find a pass before the clearance 2 cycles
  // before the drop: the move comes 10 cycles before the drop. With a drop
  // time of 0 (or less) the referee never drops the ball; one that is not a
  // number keeps the full hold as well.
  const int full = 100;
  if (!(drop_ball_time > 0) || drop_ball_time - 10 >= full) return full;
  const float before_drop = drop_ball_time - 10;
  return before_drop < 1 ? 1 : static_cast<int>(before_drop);
}

void TGoalie_Core::manage_neck(TPoint, int) { neck_manager.manage_neck(); }
