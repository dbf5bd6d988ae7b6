// The with-ball assessors: while the ball is at the agent's feet each
// assessor rates the situation and publishes one action proposal with a
// value; the decision carries out the best published proposal.
#ifndef SKILLS_OBJECTS_H
#define SKILLS_OBJECTS_H

#include "frame/core.h"
#include "frame/geometry.h"
#include "skills/kick.h"

// Body actions a proposal may hold (counted when body_chosen is set).
// Scoped, since BODY_TURN and BODY_TACKLE also name kinds of the body
// command record (Body_Kind).
enum class Body_Action {
  BODY_GO_TO_POINT = 0,
  BODY_GO_TO_BALL = 1,
  BODY_FACE_BALL = 2,
  BODY_TURN = 3,
  BODY_TACKLE = 4
};

// Ball actions a proposal may hold (counted when body_chosen is clear).
enum Ball_Action {
  BALL_PASS = 0,
  BALL_KICK = 1,
  BALL_DRIBBLE = 2,
  BALL_SHOOT = 3,
  BALL_CLEAR = 4,
  BALL_SHIELD = 5,
  BALL_TACKLE = 6
};

// A dribble request.
struct Dribble_Info {
  TPoint target;             // where the ball is to go
  int type = 0;              // 0 safe dribble, 1 long dribble
  bool flag_a = false;
  float value_a = 0;         // degrees
  float power = 0;           // dash power
  float target_radius = 0;   // metres
  bool flag_b = false;
  float value_b = 0;
};

const int PROPOSAL_SAY_SIZE = 512;

// One action proposal.
struct With_Ball_Proposal {
  bool do_change_view = false;
  int view_quality = HIGH;   // V_Quality
  int view_width = NORMAL;   // V_Width
  bool do_say = false;
  char say_text[PROPOSAL_SAY_SIZE] = {};
  int run_mode = 0;          // Run_Mode of a proposed go-to-point
  TPoint go_target;
  float go_buffer = 0;
  bool go_flags[3] = {false, false, false};
  float turn_angle = 0;      // degrees; FLT_MAX faces the ball or turn_target
  TPoint turn_target;
  Body_Action body_action = Body_Action::BODY_GO_TO_POINT;
  float kick_dir = 0;        // absolute degrees
  float kick_speed = 0;      // ball speed right after the kick
  int kick_mode = KICK_STRAIGHT;       // Kick_Mode
  int kick_rot = TURN_CLOSEST;         // Turn_Dir
  TPoint pass_target;
  float pass_speed = 0;      // ball speed wanted at the target
  int pass_mode = KICK_STRAIGHT;       // Kick_Mode
  int pass_rot = TURN_CLOSEST;         // Turn_Dir
  Dribble_Info dribble;
  float tackle_power = 0;
  int ball_action = BALL_SHOOT;        // Ball_Action
  float chance = 0;          // the proposal's value; clamped to 0..1 when published
  bool body_chosen = false;  // a body action proposal, which the decision does not carry out
};

// Base of the with-ball assessors. assess() of the base proposes nothing.
class TWith_Ball {
 public:
  TWith_Ball() = default;
  virtual void assess() {}

  float decency() const { return decency_; }
  void set_decency(float d) { decency_ = d; }

  // Publishes the working proposal for this local cycle, its chance
  // clamped to 0..1 (NaN gives 0).
  void fill_final();

  bool taken = false;       // claimed by an assessor thread
  int final_time = -1;      // local cycle of the last published proposal, -1 none
  With_Ball_Proposal proposal;        // being built this cycle
  With_Ball_Proposal final_proposal;  // last published; the decision reads only this

 protected:
  // The decision multiplies each published chance by it when do_evaluation
  // is on; 1 leaves the assessors' own values as they are.
  float decency_ = 1.0f;
};

#endif
