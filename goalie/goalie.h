// The goalkeeper's core: the common core with its own handshake (it
// registers as goalie), its own per-cycle decision and a kick that marks the
// ball as played since the last catch; it adds the catch command and the
// tests that decide whether the ball or a point can be caught.
#ifndef GOALIE_GOALIE_H
#define GOALIE_GOALIE_H

#include "frame/core.h"
#include "frame/geometry.h"
#include "world/world.h"

class TGoalie_Core : public TCore {
 public:
  // The common core's construction, then is_goalie set and the members below.
  TGoalie_Core();

  // Connects with "(init TEAM (version 8.05) (goalie))", then sends the
  // clang version, turns to a narrow high-quality view and moves home.
  void init() override;
  // The goalie's cycle (goalie/decision.cpp).
  void decision() override;
  // Marks that the ball was played since the last catch, then the common kick.
  int kick(float power, float dir, bool locked) override;

  // Queues "(catch DIR)" toward the ball (60 when its position is unknown)
  // and stamps last_catch_cycle. locked: the caller holds command_mutex.
  void catch_(bool locked);
  // Play on, the catch ban over, the ball's position known, inside our
  // penalty area (edges included) and within catchable_area_l of me. The
  // argument is not used.
  bool ball_is_catchable(float);
  // p lies strictly inside our penalty area.
  bool is_point_catchable(TPoint p) const;
  // Our goalie holds the ball (the referee reported our catch).
  bool ball_is_catched() const;
  // The neck manager's per-cycle choice; the arguments are not used.
  void manage_neck(TPoint, int);
  // Cycles from the catch command to the move out of the crowd: 100, or
  // fewer when the referee would drop a held ball sooner (drop_ball_time),
  // so that the move and the kick-out from five cycles later come before
  // the drop.
  int catch_hold_cycles() const;

  // Dashes along the body line toward p, or turns first when f allows it
  // and p lies off the body line. Returns the primitive's code.
  int fastest_dash(TPoint p, bool f);
  // Runs along the body line to cut the path of a fast ball, else goes to
  // the ball.
  int fastest_go_to_ball();
  // Goes for the ball the quickest way: plain or along the body line.
  void goalie_intercept();
  int pillar_dash(TPoint p, float, float);
  // An opponent has the ball within its kickable area.
  bool opponent_own_ball() const;
  bool dangerous_counter_attack() const;

  // Result of the reach simulation: how far I run while a hard shot from
  // the approach point travels to a post, up to where it crosses the line
  // x = line_x + shift.
  struct Reach {
    bool reached = false;  // the shot crosses the line before it slows below 0.9
    int k = 0;             // simulated cycles
    float run = 0;         // my run D, m
    float speed = 0;       // my speed in the last cycle v
    float dist = 0;        // the shot's remaining distance to the line's crossing
    float shot_speed = 0;  // the shot's speed s as the simulation left it
    float angle = 0;       // direction from the post to the approach point, radians
  };
  Reach reach_simulation(TPoint post, TPoint ap, float line_x, float shift) const;

  int last_catch_cycle = -213;     // local cycle of the last catch command
  bool kicked_since_catch = false; // a kick was queued since the ball was last in catch reach
  bool exiting = false;            // left the line to go for the ball

 private:
  // Step 13 of the decision: the spot on the short line in front of the goal
  // that covers both posts against a hard shot, and the body direction there.
  void position_on_line(int num, bool is_teammate);
};

// Where the goalie should meet the ball; only_dash says to run along the
// body line rather than turn. Uses the global core (the goalie core).
TPoint goalie_intercept_pos(bool& only_dash);
// The goalie should leave its line for the ball.
bool should_exit();

// The goalie program's core; the same object as core.
extern TGoalie_Core* gcore;

#endif
