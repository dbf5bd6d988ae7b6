/*
 * Builds the action proposals that assessors fill in and publishes them. Shared templates write
 * the fields that both proposal kinds hold, so both bases set view, say, turn, tackle and go
 * requests the same way. The with-ball setters also set body_chosen for body actions and clear it
 * for ball actions. An assessor fills its working proposal with setters during a cycle, then calls
 * fill_final, which copies it into final_proposal stamped with core's local cycle and a clamped
 * chance. The without-ball copy is made under core's command lock and is followed by
 * inform_assess.
 */
#include "skills/objects.h"

#include <cfloat>
#include <cmath>
#include <cstdio>

#include "frame/geometry.h"

namespace {

// A chance as it is published: 0..1, NaN as 0.
float clamp_chance(float chance) {
  float c = chance > 0 ? chance : 0;  // NaN fails the test and gives 0
  return c > 1 ? 1 : c;
}

// The requests both kinds of proposal hold (With_Ball_Proposal and
// Without_Ball_Proposal), set alike; the with-ball setters also mark whether
// a body action was chosen.

template <class Proposal>
void clear_requests(Proposal& p) {
  p.do_change_view = false;
  p.do_say = false;
  p.go_flags[1] = false;
  p.go_flags[2] = false;
}

// A text longer than the proposal holds is cut.
template <class Proposal>
void request_say(Proposal& p, const char* text) {
  p.do_say = true;
  // Null text is written as an empty string, and snprintf always ends say_text with a terminator
  // inside the buffer.
  std::snprintf(p.say_text, PROPOSAL_SAY_SIZE, "%s", text != nullptr ? text : "");
}

template <class Proposal>
void request_view(Proposal& p, V_Quality q, V_Width w) {
  p.do_change_view = true;
  p.view_quality = q;
  p.view_width = w;
}

template <class Proposal>
void propose_face_ball(Proposal& p) {
  // propose_turn_to uses the same FLT_MAX marker, so only body_action tells facing the ball apart
  // from turning to turn_target.
  p.turn_angle = FLT_MAX;
  p.body_action = Body_Action::BODY_FACE_BALL;
}

template <class Proposal>
void propose_tackle(Proposal& p, float power) {
  p.tackle_power = power;
  p.body_action = Body_Action::BODY_TACKLE;
}

template <class Proposal>
void propose_turn(Proposal& p, float angle) {
  p.turn_angle = angle;
  p.body_action = Body_Action::BODY_TURN;
}

template <class Proposal>
void propose_turn_to(Proposal& p, TPoint target) {
  p.turn_target = target;
  p.turn_angle = FLT_MAX;
  p.body_action = Body_Action::BODY_TURN;
}

template <class Proposal>
void propose_go_to_point(Proposal& p, TPoint target, Run_Mode m, float buffer, bool f1, bool f2, bool f3) {
  p.go_target = target;
  p.run_mode = m;
  p.go_buffer = buffer;
  p.go_flags[0] = f1;
  p.go_flags[1] = f2;
  p.go_flags[2] = f3;
  p.body_action = Body_Action::BODY_GO_TO_POINT;
}

template <class Proposal>
void publish(Proposal& final_proposal, int& final_time, const Proposal& proposal) {
  // The whole proposal is copied before its chance is clamped, so the working proposal keeps the
  // unclamped value.
  final_time = core->local_cycle;
  final_proposal = proposal;
  final_proposal.chance = clamp_chance(proposal.chance);
}

}  // namespace

// ---- TWith_Ball ----

void TWith_Ball::make_empty() { clear_requests(proposal); }

void TWith_Ball::say(const char* text) { request_say(proposal, text); }

void TWith_Ball::change_view(V_Quality q, V_Width w) { request_view(proposal, q, w); }

void TWith_Ball::face_ball() {
  propose_face_ball(proposal);
  proposal.body_chosen = true;
}

void TWith_Ball::tackle(float power) {
  propose_tackle(proposal, power);
  proposal.body_chosen = true;
}

void TWith_Ball::turn(float angle) {
  propose_turn(proposal, angle);
  proposal.body_chosen = true;
}

void TWith_Ball::turn(TPoint p) {
  propose_turn_to(proposal, p);
  proposal.body_chosen = true;
}

void TWith_Ball::turn_to_scan_field() {
  float a = proposal.turn_angle;
  const float w = static_cast<float>(core->my_view_width());
  // The largest body turn this cycle, by the same formula as kick_frame::max_turn.
  const float limit = core->maxmoment / (1 + core->inertia_moment * core->my_speed());
  // Example: turn_angle 20, view 45, limit 60. Since 40 < 60, k becomes 3 and a becomes 360/3 =
  // 120, which is at least 45 and ends the search, so the turn is 240. A turn_angle that already
  // reaches the view width is only doubled.
  if (a < w) {
    // Split the circle into an odd number of views until one of them is at
    // least as wide as the view. Once a share is below both the view and
    // half the turning limit, further splits only shrink it: the search
    // ends there (at a share of 0 at the latest) instead of running on.
    int k = 1;
    while (!(2 * a >= limit) && k < 360) {
      k += 2;
      // Integer division truncates the share, so k = 7 gives 51.
      a = static_cast<float>(360 / k);
      proposal.turn_angle = a;
      if (!(a < w)) break;
    }
  }
  proposal.turn_angle = 2 * a;
  proposal.body_action = Body_Action::BODY_TURN;
  proposal.body_chosen = true;
}

void TWith_Ball::go_to_ball() {
  proposal.body_action = Body_Action::BODY_GO_TO_BALL;
  proposal.body_chosen = true;
}

void TWith_Ball::go_to_point(TPoint p, Run_Mode m, float buffer, bool f1, bool f2, bool f3) {
  propose_go_to_point(proposal, p, m, buffer, f1, f2, f3);
  proposal.body_chosen = true;
}

void TWith_Ball::shield() {
  // Each ball setter clears body_chosen and each body setter sets it, so the kind set last is the
  // one the proposal carries.
  proposal.ball_action = BALL_SHIELD;
  proposal.body_chosen = false;
}

void TWith_Ball::shoot() {
  proposal.ball_action = BALL_SHOOT;
  proposal.body_chosen = false;
}

void TWith_Ball::kick(float dir, float speed, Kick_Mode mode, Turn_Dir rot) {
  proposal.kick_dir = dir;
  proposal.kick_speed = speed;
  proposal.kick_mode = mode;
  proposal.kick_rot = rot;
  proposal.ball_action = BALL_KICK;
  proposal.body_chosen = false;
}

void TWith_Ball::pass(TPoint target, float speed, Kick_Mode mode, Turn_Dir rot) {
  proposal.pass_target = target;
  proposal.pass_speed = speed;
  proposal.pass_mode = mode;
  proposal.pass_rot = rot;
  proposal.ball_action = BALL_PASS;
  proposal.body_chosen = false;
}

void TWith_Ball::dribble_safe(TPoint target, float power, float value_a, float target_radius, bool flag_a) {
  Dribble_Info& d = proposal.dribble;
  d.target = target;
  // Type 0 carries value_a and flag_a; flag_b and value_b keep whatever an earlier request left.
  d.type = 0;
  d.flag_a = flag_a;
  d.value_a = value_a;
  d.power = power;
  d.target_radius = target_radius;
  proposal.ball_action = BALL_DRIBBLE;
  proposal.body_chosen = false;
}

void TWith_Ball::dribble_long(TPoint target, float power, float value_b, float target_radius, bool flag_b,
                              bool flag_a) {
  Dribble_Info& d = proposal.dribble;
  d.target = target;
  // Type 1 carries value_b and both flags; value_a keeps its earlier value.
  d.type = 1;
  d.flag_a = flag_a;
  d.power = power;
  d.target_radius = target_radius;
  d.flag_b = flag_b;
  d.value_b = value_b;
  proposal.ball_action = BALL_DRIBBLE;
  proposal.body_chosen = false;
}

void TWith_Ball::fill_final() { publish(final_proposal, final_time, proposal); }

// ---- TWithout_Ball ----

void TWithout_Ball::make_empty() { clear_requests(proposal); }

void TWithout_Ball::say(const char* text) { request_say(proposal, text); }

void TWithout_Ball::change_view(V_Quality q, V_Width w) { request_view(proposal, q, w); }

void TWithout_Ball::face_ball() { propose_face_ball(proposal); }

void TWithout_Ball::tackle(float power) { propose_tackle(proposal, power); }

void TWithout_Ball::turn(float angle) { propose_turn(proposal, angle); }

void TWithout_Ball::turn(TPoint p) { propose_turn_to(proposal, p); }

void TWithout_Ball::turn_to_scan_field() {
  const float w = static_cast<float>(core->my_view_width());
  proposal.turn_angle = w < 50 ? w : 50;
  proposal.body_action = Body_Action::BODY_TURN;
}

void TWithout_Ball::go_to_ball() { proposal.body_action = Body_Action::BODY_GO_TO_BALL; }

void TWithout_Ball::go_to_point(TPoint p, Run_Mode m, float buffer, bool f1, bool f2, bool f3) {
  propose_go_to_point(proposal, p, m, buffer, f1, f2, f3);
}

void TWithout_Ball::fill_final() {
  // Anything that reads under the same lock sees either the whole old proposal or the whole new
  // one; inform_assess runs only after the lock is released.
  pthread_mutex_lock(&core->command_mutex);
  publish(final_proposal, final_time, proposal);
  pthread_mutex_unlock(&core->command_mutex);
  core->inform_assess();
}

// ---- Sample assessors ----

void TShoot_Assesser::assess() {
  static TPoint target(-40, 30);
  static float angle = 30;
  static bool turned = false;
  const TPoint me = core->map->me->pos;
  // The statics keep their values across calls and across every instance. Coming within 6 m
  // mirrors the target's y, so (-40, 30) becomes (-40, -30), 60 m away.
  if (distance(me, target) < 6) {
    target.y = -target.y;
    turned = true;
  }
  if (distance(me, target) > 30 && turned) {
    angle = -angle;
    turned = false;
  }
  // These fields are set directly rather than through make_empty and shoot, with chance 1, the top
  // of the published range.
  proposal.ball_action = BALL_SHOOT;
  proposal.body_chosen = false;
  proposal.do_change_view = false;
  proposal.do_say = false;
  proposal.chance = 1.0f;
  core->rlog(15, "assessing the shoot");
  fill_final();
}

void TRun_Assesser::assess() {
  // Drops any view or say request left from an earlier call before the run is proposed.
  make_empty();
  go_to_point(TPoint(52.5f, 30), RUN_FAST, 2.0f, true, false, true);
  proposal.chance = 1.0f;
}
