// The field player's behaviour for one simulation cycle: the pre-kick-off
// dance, home positioning, the periodic reload of configuration and formation,
// the stamina gate, coach advice, then either the with-ball branch (assessors
// and the dispatch of the best proposal to a skill) or the without-ball
// branch (tackle, set-play kicker, going for the ball, receiving position),
// and last the neck manager. It queues commands only; the dispatcher sends.
#include <cmath>
#include <cstdlib>

#include "coach/clang_handler.h"
#include "frame/core.h"
#include "frame/geometry.h"
#include "frame/utils.h"
#include "player/formation.h"
#include "player/neck.h"
#include "skills/clear.h"
#include "skills/dribble.h"
#include "skills/objects.h"

namespace {

const TPoint GOAL(52.5f, 0);
// How far from the line through the ball and the goal a set-play kicker
// behind the ball may stand and go straight to the ball. The walk round the
// ball crosses that line by up to a metre a cycle and self-localisation
// scatters by some tenths of a metre: a band of 0.3 m was stepped over or
// left again by noise, and the kicker walked round the ball once more
// instead of taking the kick. A metre is also the buffer with which the
// walk reaches its point beside the ball.
const float kApproachLineBand = 1.0f;
// The distance at which a set-play kicker walks round the ball.
const float kWalkRoundRadius = 6.0f;
// Unit vector of v; a zero vector stays zero.
TPoint unit(TPoint v) { return v.normalize(1.0f); }

}  // namespace

TCore::Stamina_Gate TCore::stamina_gate_thresholds(int post) {
  if (post >= 0 && post <= 5) return {2000, 3000};
  if (post >= 6 && post <= 10) return {2500, 3000};
  if (post == 11 || post == 12) return {2000, 3000};
  if (post >= 13 && post <= 18) return {1500, 3100};
  return {2000, 3000};
}

int TCore::set_play_kicker(TPoint ball, int my_post, int fastest, int fastest_post) const {
  const int me = inf.uniform;
  int kicker = fastest;
  const float x = ball.x;
  const float y = ball.y;
  // A zone that applies makes me the kicker, or keeps me from going when
  // the kicker so far was me; a later zone's outcome stands.
  auto apply = [&](bool me_kicker) {
    if (me_kicker)
      kicker = me;
    else if (kicker == me)
      kicker = 1;
  };
  if (x > -0.1f && y > 10) apply(my_post == right_midfield && !(fastest_post == center_midfield && y <= 12));
  if (x > -0.1f && y < -10) apply(my_post == left_midfield && !(fastest_post == center_midfield && y >= -12));
  if (x > -0.1f && y > -12 && y < 12)
    apply(my_post == center_midfield && !((fastest_post == right_midfield && y >= 10) ||
                                          (fastest_post == left_midfield && y <= -10)));
  if (x < 0.1f && y > 15) apply(my_post == right_wing_defense && !(fastest_post == center_midfield && y <= 12));
  if (x < 0.1f && y < -15) apply(my_post == left_wing_defense);
  if (x < 0.1f && y > 0 && y < 15.2f) apply(my_post == right_defense);
  if (x < 0.1f && y > -15.2f && y < 0) apply(my_post == left_defense);
  return kicker;
}

void TCore::reload_configuration() {
  rlog(55, "Reload");
  get_config(saved_argc, saved_argv);  // with the derived values
  rlog(55, "config loaded");
  formation.constr();
  rlog(55, "constr");
}

void TCore::stamina_gate() {
  const Stamina_Gate gate = stamina_gate_thresholds(my_post());
  const int stamina = inf.sense.stamina;
  const TPoint me = map->me->pos;
  const bool start = stamina > gate.start ||
                     (me.x > map->ball.pos.x && formation.general_task(inf.uniform) == 0) ||
                     me.x > map->offside_line;
  if (stamina < gate.stop) run_mode = RUN_SLOWEST;  // stop
  if (start) run_mode = RUN_FASTEST;                // start
}

void TCore::decision() {
  // 1. Player 11 gives the dance sync word once, before kick-off.
  if (enable_dance && server_cycle == 0 && local_cycle == 30 && inf.uniform == 11) {
    say("synchrone");
    dance_sync_cycle = local_cycle + 1;
    return;
  }

  // 2. Home positioning; move_to_home acts only in the play modes it handles.
  const bool dance = local_cycle - dance_sync_cycle <= 36 * dance_time || dance_sync_cycle == -1;
  move_to_home(dance);

  // 3. Waiting for the sync word (before kick-off only): only face the
  // line-up's fixed point.
  if (waiting_for_dance_sync()) {
    face_to_point(TPoint(-13, 30), true);
    return;
  }

  // 4. Reload configuration and formation while the game clock stands at a
  // multiple of 3000 (before kick-off, at half time).
  if (server_cycle % 3000 == 0 && local_cycle % 50 == 0) reload_configuration();

  // 5.
  stamina_gate();

  // 6.
  const int remembered = chosen_with_ball;
  chosen_with_ball = -1;
  chosen_with_ball_value = -1;

  // 7. Coach advice that acted itself ends the body decision.
  if (clang_handler.do_coach_advice()) {
    chosen_with_ball = remembered;
  } else if (ball_is_kickable()) {
    decide_with_ball(remembered);
  } else {
    decide_without_ball();
  }

  // 11.
  log_time("calling neck manager");
  neck_manager.manage_neck();
  log_time("end neck manager");
}

void TCore::decide_with_ball(int remembered) {
  // 8.1 Take the best proposal published in this or the previous cycle; on
  // a tie the earlier assessor stays.
  for (int i = 0; i < 2; ++i) {
    TWith_Ball* assessor = with_ball[i];
    if (assessor == nullptr) continue;
    assessor->assess();
    if (assessor->final_time == local_cycle || assessor->final_time == local_cycle - 1) {
      assessor->final_time = -1;
      float v = assessor->final_proposal.chance;
      if (do_evaluation) v *= assessor->decency();
      if (v > chosen_with_ball_value) {
        chosen_with_ball_value = v;
        chosen_with_ball = i;
      }
    }
  }

  // 8.2 A chosen ball action is carried out; a body-action proposal is not.
  if (chosen_with_ball_value > 0) {
    const With_Ball_Proposal& proposal = with_ball[chosen_with_ball]->final_proposal;
    if (!proposal.body_chosen) do_ball_action(proposal);
    return;
  }

  // 8.3 Nothing proposed: outside play_on look for receivers. The pass
  // search takes only teammates seen in the last two cycles, and at a set
  // play they mostly stand behind the kicker, who came to the ball from
  // behind and faces the goal. A kicker that kept turning toward the goal
  // never saw them and never kicked: with the goal ahead it turns round,
  // otherwise it looks round by a random turn in (-70, 70].
  chosen_with_ball = remembered;
  if (inf.play_mode == PM_PLAY_ON) return;
  const float a = get_normal_angle_deg(direction_deg(GOAL - map->me->pos) - map->me->body_theta);
  if (std::fabs(a) < 90) {
    turn(get_normal_angle_deg(a + 180), true);
  } else {
    turn((random() % 1000) / 1000.0f * (-140.0f) + 70.0f, true);
  }
}

void TCore::do_ball_action(const With_Ball_Proposal& p) {
  switch (p.ball_action) {
    case BALL_PASS:
      smart_pass(p.pass_target, p.pass_speed, p.pass_mode, p.pass_rot);
      break;
    case BALL_KICK:
      smart_kick_hard_abs(p.kick_dir, p.kick_mode, p.kick_speed, p.kick_rot);
      break;
    case BALL_DRIBBLE:
      log_time("Calling dribble");
      dribble_call(p.dribble);
      log_time("Dribble finished");
      break;
    case BALL_SHOOT:
      shoot();
      break;
    case BALL_CLEAR: {
      if (clear_main == nullptr) break;
      const Clear_Info c = clear_main->get_best_clear_info();
      if (c.cycles != -1) smart_kick_hard_abs(c.dir, KICK_STRAIGHT, c.speed, TURN_AVOID_OPPONENT);
      break;
    }
    case BALL_SHIELD:
      shield(1);
      break;
    case BALL_TACKLE:
      tackle(p.tackle_power);
      break;
    default:
      break;
  }
}

void TCore::decide_without_ball() {
  static TPoint pos(0, 0);  // the positioning target, kept across cycles
  const int me_unum = inf.uniform;
  const TPoint me = map->me->pos;
  // At our kick-off the ball lies on the centre spot until it is kicked.
  // The seen ball scatters round it by some tenths of a metre, across the
  // borders of the kicker zones (x = -0.1 and 0.1, y = 0): read as seen,
  // the designated kicker changed from cycle to cycle, between the centre
  // midfielder, the two central defenders and the fastest player, and
  // nobody took the kick-off.
  const bool kick_off = inf.play_mode == PM_KICK_OFF_OUR && goalie_catch != 1;
  const TPoint ball = kick_off ? TPoint(0, 0) : map->ball.pos;

  // 9.1 Tackle when it is worth a try; a negative power is a backward
  // tackle.
  if (map->get_tackle_probability() >= 0.01f) {
    const float power = get_tackle_power();
    if (std::fabs(power) > 0.1f) {
      tackle(power);
      return;
    }
  }

  // 9.2 Estimates.
  const Ball_Intercept_Info mine = map->best_point_to_ball(100.0f, 100);
  const int fastest = map->fastest_teammate_to_ball();
  const Ball_Intercept_Info theirs = map->teammate_best_point_to_ball(fastest, 30);
  int kicker = fastest;

  // 9.3 The designated kicker of our set plays.
  if (inf.play_mode != PM_PLAY_ON && !their_set_play && goalie_catch != 1) {
    kicker = set_play_kicker(ball, formation.post(me_unum).post, fastest, formation.post(fastest).post);
  }

  // 9.4 Formation position.
  pos = map->fastest_not_at_ball ? get_position(map->fastest_point) : get_position();

  // 9.5 Ball unknown: scan when a sight arrived this cycle.
  if (!map->ball.know_pos()) {
    float scan = 0;
    if (map->new_sight()) scan = std::fmin(static_cast<float>(inf.sense.view_width) - overlap_on_field_scan, 180.0f);
    turn(scan, true);
    return;
  }

  // 9.6 Go for the ball.
  const bool i_kick = kicker == me_unum && (inf.play_mode == PM_PLAY_ON || !their_set_play);
  const bool faster = (mine.kind == 3 || mine.kind == 4) && theirs.cycles > mine.cycles && kicker != me_unum;
  if (i_kick || faster) {
    const int pm = inf.play_mode;
    if (pm == PM_CORNER_KICK_OUR || pm == PM_FREE_KICK_OUR || pm == PM_KICK_IN_OUR || pm == PM_KICK_OFF_OUR) {
      approach_set_play(me, ball);
    } else {
      go_to_ball(RUN_FASTEST);
    }
    return;
  }

  // 9.7 Receiving position, or face the ball when there.
  pos = get_best_receive_pos(pos);
  if (distance(me, pos) >= 2) {
    int run = run_mode;
    float buffer = 1.0f;
    if (distance(me, ball) > 30 && distance(me, pos) < 15 && me.x < map->predicted_offside_line - 0.5f) {
      run = RUN_MODERATE;
      buffer = 3.0f;
    }
    if (me.x > map->offside_line || me.x < pos.x - 0.1f) buffer = 0.2f;
    go_to_point(pos, static_cast<Run_Mode>(run), buffer, false);
  } else {
    face_to_point(map->ball_predicted_position_with_queued_actions(1), true);
  }
}

void TCore::approach_set_play(TPoint me, TPoint ball) {
  // Walk round the ball at 6 m until I stand behind it on its line to the
  // goal, then go to it.
  const TPoint u = unit(ball - GOAL);
  const TPoint behind = me + u * 2.3f;
  const TPoint q = unit(ball - me) * kWalkRoundRadius;
  const TPoint r1 = ball + rotate_deg(q, 90);
  const TPoint r2 = ball + rotate_deg(q, -90);
  const TPoint side = distance(r2, behind) < distance(r1, behind) ? r2 : r1;
  TLine line;
  line.line_from_two_points(ball, GOAL);
  const bool near = distance_to_line(me, line) < kApproachLineBand;
  if (distance(me, GOAL) > distance(ball, GOAL) && near) {
    rlog(55, "free:2");
    go_to_ball(RUN_FASTEST);
  } else {
    rlog(55, "free:1");
    // The walk round the ball is slow; a kicker still far from the ball
    // (at a kick-off that found the team dancing: 30 m) runs to it, or the
    // referee dropped the ball before the slow walk had arrived.
    const bool far = distance(me, ball) > 2 * kWalkRoundRadius;
    go_to_point(side, far ? RUN_FASTEST : RUN_SLOW, 1.0f, false);
  }
}
