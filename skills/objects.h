// The with-ball assessors: while the ball is at the agent's feet each
// assessor rates the situation and publishes one action proposal with a
// value; the decision carries out the best published proposal. A twin base
// for situations without the ball and two sample assessors belong to the
// same interface; the programs construct none of them.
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
  V_Quality view_quality = HIGH;
  V_Width view_width = NORMAL;
  bool do_say = false;
  char say_text[PROPOSAL_SAY_SIZE] = {};
  Run_Mode run_mode = RUN_SLOWEST;  // of a proposed go-to-point
  TPoint go_target;
  float go_buffer = 0;
  bool go_flags[3] = {false, false, false};
  float turn_angle = 0;      // degrees; FLT_MAX faces the ball or turn_target
  TPoint turn_target;
  Body_Action body_action = Body_Action::BODY_GO_TO_POINT;
  float kick_dir = 0;        // absolute degrees
  float kick_speed = 0;      // ball speed right after the kick
  Kick_Mode kick_mode = KICK_STRAIGHT;
  Turn_Dir kick_rot = TURN_CLOSEST;
  TPoint pass_target;
  float pass_speed = 0;      // ball speed wanted at the target
  Kick_Mode pass_mode = KICK_STRAIGHT;
  Turn_Dir pass_rot = TURN_CLOSEST;
  Dribble_Info dribble;
  float tackle_power = 0;
  int ball_action = BALL_SHOOT;  // Ball_Action
  float chance = 0;          // the proposal's value; clamped to 0..1 when published
  bool body_chosen = false;  // a body action proposal, which the decision does not carry out
};

// Base of the with-ball assessors. assess() of the base proposes nothing.
// The setters write the working proposal only, and only the fields they
// name: the fields of other actions keep what an earlier cycle left there.
class TWith_Ball {
 public:
  TWith_Ball() = default;
  virtual ~TWith_Ball() = default;
  virtual void assess() {}

  float decency() const { return decency_; }
  void set_decency(float d) { decency_ = d; }
  float semi_change_rate() const { return semi_change_rate_; }
  void set_semi_change_rate(float r) { semi_change_rate_ = r; }
  float normal_change_rate() const { return normal_change_rate_; }
  void set_normal_change_rate(float r) { normal_change_rate_ = r; }
  int ID() const { return id_; }
  void set_ID(int id) { id_ = id; }
  TWith_Ball* next() const { return next_; }

  // Clears the view and say requests and the last two go flags only.
  void make_empty();
  // A text longer than the proposal holds is cut.
  void say(const char* text);
  void change_view(V_Quality q, V_Width w);
  void face_ball();
  void tackle(float power);
  void turn(float angle);
  void turn(TPoint p);
  // Widens turn_angle to a scan turn for my view width and turning limit.
  void turn_to_scan_field();
  void go_to_ball();
  void go_to_point(TPoint p, Run_Mode m, float buffer, bool f1, bool f2, bool f3);
  void shield();
  void shoot();
  void kick(float dir, float speed, Kick_Mode mode, Turn_Dir rot);
  void pass(TPoint target, float speed, Kick_Mode mode, Turn_Dir rot);
  void dribble_safe(TPoint target, float power, float value_a, float target_radius, bool flag_a);
  void dribble_long(TPoint target, float power, float value_b, float target_radius, bool flag_b, bool flag_a);

  // Publishes the working proposal for this local cycle, its chance
  // clamped to 0..1 (NaN gives 0).
  void fill_final();

  bool taken = false;       // claimed by an assessor thread
  int final_time = -1;      // local cycle of the last published proposal, -1 none
  With_Ball_Proposal proposal;        // being built this cycle
  With_Ball_Proposal final_proposal;  // last published; the decision reads only this

 protected:
  TWith_Ball* next_ = nullptr;  // nothing sets it
  // The decision multiplies each published chance by it when do_evaluation
  // is on; 1 leaves the assessors' own values as they are.
  float decency_ = 1.0f;
  float semi_change_rate_ = 0;
  float normal_change_rate_ = 0;
  int id_ = 0;
};

// The proposal of an assessor without the ball: view, say, go-to-point and
// turn requests, a tackle and a body action.
struct Without_Ball_Proposal {
  bool do_change_view = false;
  V_Quality view_quality = HIGH;
  V_Width view_width = NORMAL;
  bool do_say = false;
  char say_text[PROPOSAL_SAY_SIZE] = {};
  Run_Mode run_mode = RUN_SLOWEST;
  TPoint go_target;
  float go_buffer = 0;
  bool go_flags[3] = {false, false, false};
  float turn_angle = 0;
  TPoint turn_target;
  float tackle_power = 0;
  Body_Action body_action = Body_Action::BODY_GO_TO_POINT;
  float chance = 0;
};

// Base of the assessors without the ball; its publishing step takes the
// command lock and then lets the dispatcher decide.
class TWithout_Ball {
 public:
  TWithout_Ball() = default;
  virtual ~TWithout_Ball() = default;
  virtual void assess() {}
  TWithout_Ball* next() const { return next_; }

  void make_empty();
  void say(const char* text);
  void change_view(V_Quality q, V_Width w);
  void face_ball();
  void tackle(float power);
  void turn(float angle);
  void turn(TPoint p);
  // turn_angle := my view width, at most 50.
  void turn_to_scan_field();
  void go_to_ball();
  void go_to_point(TPoint p, Run_Mode m, float buffer, bool f1, bool f2, bool f3);
  void fill_final();

  bool taken = false;
  int final_time = -1;
  Without_Ball_Proposal proposal;
  Without_Ball_Proposal final_proposal;

 protected:
  TWithout_Ball* next_ = nullptr;
};

// Sample assessors kept with the interface.
// Shoots, walking a target between (-40, 30) and (-40, -30).
class TShoot_Assesser : public TWith_Ball {
 public:
  void assess() override;
};

// Proposes a fast run to (52.5, 30); publishes nothing.
class TRun_Assesser : public TWithout_Ball {
 public:
  void assess() override;
};

#endif
