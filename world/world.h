// The world model: the agent's own histories, the tracked players and the
// ball. This header holds the records the server-message parser writes into;
// the model's own computations build on them.
#ifndef WORLD_WORLD_H
#define WORLD_WORLD_H

#include "frame/geometry.h"

// A ring of 8 time-stamped slots; the slot of cycle t is t mod 8 (made
// non-negative). An empty slot holds cycle -2.
template <class T>
struct THistory {
  struct Slot {
    T value;
    int time;
  };
  Slot slots[8];

  THistory() {
    for (Slot& slot : slots) {
      slot.value = T();
      slot.time = -2;
    }
  }

  static int slot_of(int t) {
    int r = t % 8;
    return r < 0 ? r + 8 : r;
  }
  // Stores v for cycle t, overwriting the value 8 cycles older.
  void set(int t, T v) {
    Slot& slot = slots[slot_of(t)];
    slot.value = v;
    slot.time = t;
  }
  // The slot of t holds cycle t.
  bool is_valid(int t) const { return slots[slot_of(t)].time == t; }
  // The value in the slot of t, whatever cycle it holds.
  T data(int t) const { return slots[slot_of(t)].value; }
};

// One tracked player. Plain record; every field starts at zero.
struct TPlayer {
  int goalie = 0;  // the player is a goalie
  int type = 0;  // player type id
  // Player-type parameters.
  float stamina_inc_max = 0;
  float player_speed_max = 0;
  float player_decay = 0;
  float inertia_moment = 0;
  float dash_power_rate = 0;
  float player_size = 0;
  float kickable_margin = 0;
  float kick_rand = 0;
  float extra_stamina = 0;
  float effort_min = 0;
  float effort_max = 0;
  float kickable_area = 0;
  TPoint pos;  // global position, m
  TPoint vel;  // global velocity, m/cycle
  int vel_time = 0;  // cycle of vel
  int pos_time = 0;  // cycle of pos
  float head_theta = 0;  // global head direction, degrees
  float body_theta = 0;  // global body direction, degrees
  float neck_theta = 0;  // head relative to body, degrees
  bool theta_known = false;  // head and body directions were observed this cycle
  float stamina = 0;  // from a fullstate message
  float stamina_chance = 0;
  float pos_chance = 0;  // chance of pos, 0..1
  float vel_chance = 0;  // chance of vel, 0..1
};

// The ball inside the world model.
class TBall {
 public:
  THistory<TPoint> seen_polar;  // seen distance (x) and direction relative to my head (y)
  THistory<TPoint> seen_change;  // seen distance change (x) and direction change (y)
  bool seen = false;  // the current sight holds the ball
  int seen_polar_time = -1;  // cycle of the last seen polar data
  int dist_seen_time = -1;  // cycle of the last seen polar data with a distance
  bool change_seen = false;  // the current sight holds change data
  int change_time = 0;  // cycle of the last change data
  TPoint pos;  // current position
  float pos_chance = 0;
  TPoint vel;  // current velocity
  float vel_chance = 0;
  int pos_cycle = 0;  // cycles of the older estimator, written by a fullstate
  int vel_cycle = 0;

  // A sight at local cycle t holds the ball at this direction and distance.
  void set_polar(float dir, float dist, int t) {
    seen_polar.set(t, TPoint(dist, dir));
    seen = true;
    seen_polar_time = t;
    dist_seen_time = t;
  }
  // The sight at local cycle t also gave the ball's distance and direction
  // change.
  void set_chinfo(float dist_chg, float dir_chg, int t) {
    seen_change.set(t, TPoint(dist_chg, dir_chg));
    change_seen = true;
    change_time = t;
  }

  // The ball's position after n cycles with extra_vel added to its velocity
  // (zero when the velocity is not known) before the first cycle; the
  // velocity decays before it moves the ball.
  TPoint estimate_future_pos(int n, TPoint extra_vel) const;
};

// Interception records, filled by the planners and estimates of the world
// model (see "Interception estimates" in TWorld_Model).

// One planned command: the first dash of a close-ball plan.
struct Command {
  float power = 0;  // dash power; negative for a backward dash
  float dir = 0;    // nothing sets or reads it
  int time = -35;   // local cycle when the command was made
  int type = 0;     // 1 = dash, the only kind made

  // A dash of the given power, made now.
  void dash(float power);
  // The dash that brings my speed along my body to speed (my own record,
  // my own effort), within the server's power range. Always true.
  bool run(float speed);
};

// One intercept estimate for one player; a plain record copied by value.
struct Ball_Intercept_Info {
  int time = -35;          // local cycle when made; a cache entry is fresh at the current cycle
  float dash_power = 0;    // first dash of a close-ball plan (negative: backward); 0 when kickable now
  TPoint point;            // intercept point (the player's own position when kickable now)
  float turn_angle = 360;  // global direction to turn to first; 360 = no turn
  float cycles = 1000;     // cycles to the ball: 0 kickable now, 1000 unreachable
  bool close_ball = false; // dash_power or turn_angle hold a ready first command
  bool found = false;      // an estimate was made
  int mode = 3;            // 0 kickable / close-ball plan, 1 side case, 2 straight run, 3 other
  int heard_time = -35;    // cycle a teammate's said intercept was stored; -35 none
  int kind = 0;            // 0 nothing found, 2 kickable now, 4 an estimate
  int query_arg = 0;       // last cache query's second argument; nothing reads it
};

// The world model, one per process, held by the core as map.
class TWorld_Model {
 public:
  // My speed and its direction relative to my head, per sense_body stamp.
  THistory<float> speedangle;
  THistory<float> speedamount;

  // Index = uniform number 1..11 (0 unused), 12..21 for players of that team
  // seen without a number.
  TPlayer teammates[22];
  TPlayer opponents[22];

  TBall ball;

  // Set when play stops; the next update stops the ball.
  bool stop_ball = false;

  // World queries
  // Nearest player with a known position (pos_chance > 0.4) to p: opponent
  // uniform number 1..11, teammate slot 1..11 + unnumbered (me included),
  // unknown-team slot 0..n_unknowns - 1; -1 when none.
  int closest_opponent_to(TPoint p) const;
  int closest_teammate_to(TPoint p) const;
  int closest_unknown_to(TPoint p) const;
  // My distance to opponent slot i and its direction relative to my body;
  // FLT_MAX for an unknown position or a slot outside the tracked ones.
  float opponent_dist(int i) const;
  float opponent_angle_from_body(int i) const;
  float unknown_dist(int i) const;
  float unknown_angle_from_body(int i) const;
  // Opponent slot with pos_chance > 0.6 and the largest x above 0; 0 none.
  int farthest_opponent() const;
  // Fastest players to the ball by their intercept estimates.
  int fastest_opponent_to_ball();  // 0 when none
  int fastest_teammate_to_ball();  // my own number when nobody is faster
  void fastest_player_to_ball(int* unum, bool* is_teammate);
  // Offside line x now and one cycle ahead.
  float calc_offside() const;
  float calc_predicted_offside() const;
  // Tackle success probability (0..1) for the ball now, or for a ball at p
  // from my position one cycle ahead.
  float get_tackle_probability() const;
  float get_tackle_probability(TPoint p);
  // The ball's direction from my body lies in the neck range.
  bool can_see_ball_with_neck() const;
  // p lies in my view cone, or is too near to miss.
  bool must_be_in_sight(TPoint p) const;
  bool must_be_in_sight_with_no_care(TPoint p) const;

  // Forward prediction
  // Pure computations over copies of my record, the ball and the snapshot;
  // none of them changes the model. Cycle counts above 1000 count as 1000.

  // My position after n cycles: turn first (turn degrees still to make, at
  // most the largest effective turn per cycle) when turn_first is set, wait
  // wait cycles, then dash with dash_power corrected for the predicted
  // stamina each cycle.
  TPoint my_predicted_position_with_turn(float turn, int n, float dash_power, bool turn_first, int wait) const;
  TPoint my_predicted_position(int n, float dash_power, int wait) const;
  // My position next cycle after the dash queued for this cycle, if any.
  TPoint my_predicted_position_with_queued_actions() const;
  // My body direction after the turn queued for this cycle, if any.
  float my_predicted_body_angle_with_queued_actions() const;
  // Direction of p (of the ball next cycle) relative to my body next cycle,
  // in -180..180.
  float predicted_point_rel_angle_from_body_with_queued_actions(TPoint p) const;
  float predicted_ball_angle_from_body_with_queued_actions() const;
  // The ball after n cycles; after a kick of that power (at most 100) and
  // direction (relative to my body) now; after the kick queued now, if any.
  TPoint ball_predicted_position(int n) const;
  TPoint ball_predicted_position(int n, float kick_power, float kick_dir) const;
  TPoint ball_predicted_position_with_queued_actions(int n) const;
  // The ball will be within my kickable area less a safety margin after n
  // cycles of dashing with dash_power.
  bool ball_will_be_kickable(int n, float dash_power, float buffer) const;
  // One cycle of the server's stamina, effort and recovery bookkeeping.
  void update_predicted_stamina_with_dash(float* stamina, float* effort, float* recovery, float power) const;
  // The ball speed at my position that leaves speed at point.
  float vel_at_point_2_vel_at_foot(TPoint point, float speed) const;
  // A player's position after n cycles with accel added every cycle.
  TPoint estimate_player_pos(TPoint pos, TPoint vel, int n, TPoint accel) const;
  // Average speed (m per cycle) over n cycles of full-power running with
  // initial speed u along the way; n below 1 counts as 1.
  float average_speed(int n, float u) const;

  // Interception estimates
  // The close-ball planners simulate the next few cycles for one player:
  // position p, ball position b, velocity v, ball velocity w, body direction
  // (degrees). In test mode (another player) they only count cycles and
  // write no command. Planned dash powers lie in [minpower, maxpower].

  // The ball can be reached with this cycle's dash; outside test mode cmd
  // receives the dash.
  bool one_cycle_intercept(TPoint p, TPoint b, TPoint v, TPoint w, float body, Command& cmd, bool test);
  // Correction of a dash power so that the player stops at the near edge of
  // the desired area around the ball; 0 when not needed.
  float two_cycle_avoid_enemy_adjust(TPoint p, TPoint b, TPoint v, TPoint w, float body) const;
  // Advances the state by one cycle of dashing with power toward dir.
  void simulate_one_dash_step(TPoint& p, TPoint& b, TPoint& v, TPoint& w, float dir, float power) const;
  // Cycles 1..3 running along the body to where it crosses the ball's path
  // my_dist metres away, or -1.
  int close_to_ball_line_intercept(TPoint p, TPoint b, TPoint v, TPoint w, float body, float my_dist, float ball_dist,
                                   Command& cmd, bool test);
  // Cycles 1..count dashing along the body, or -1.
  int only_dash_intercept(int count, TPoint p, TPoint b, TPoint v, TPoint w, float body, Command& cmd, bool test,
                          bool);
  // Dashing cycles after one turning cycle, or -1; fills info on success.
  int turn_dash_intercept(int count, TPoint p, TPoint b, TPoint v, TPoint w, float body, Ball_Intercept_Info& info,
                          bool test);
  // A close-ball plan (forward dashes within 5 cycles, backward within 3,
  // or a turn and dashes within 5) was found and written into info.
  bool get_close_ball_interception_info(TPoint p, TPoint b, TPoint v, TPoint w, float body,
                                        Ball_Intercept_Info& info, bool test);

  // One estimate for any player: kickable now, a close-ball plan, a slow
  // ball, a straight run, a ball coming at or running away from the player,
  // or one passing to the side. body_known: body_dir was observed this
  // cycle; other: the estimate is for another player. Unusable input (NaN,
  // infinite or absurdly large values) gives an unreachable estimate.
  void get_interception_info(TPoint pos, TPoint ball_pos, TPoint vel, TPoint ball_vel, float body_dir,
                             Ball_Intercept_Info& out, bool body_known, bool other);
  // 1 with out filled when a straight full-power run along the body meets
  // the ball, else 0.
  int interception_test(TPoint pos, TPoint ball_pos, TPoint vel, TPoint ball_vel, float body_dir,
                        Ball_Intercept_Info& out);
  // Meeting point x on the ball's path in the ball's frame (ball at the
  // origin moving along +x at ball_speed): bracketing search (x and the
  // upper bracket into out) and the cycle-by-cycle fallback (x into out.x;
  // 1000 when the player never catches up).
  bool calc_interception_solution(TPoint p, float ball_speed, TPoint& out, TPoint vel, bool fixed_start);
  void calc_interception_new(TPoint p, float ball_speed, TPoint& out, TPoint vel, bool fixed_start);

  // This cycle's estimates, computed at most once per cycle and player:
  // mine, a teammate's (mine for my own number; a heard one aged by a cycle
  // per cycle), an opponent's. Numbers outside the slots give an
  // unreachable estimate. The arguments of best_point_to_ball are ignored.
  Ball_Intercept_Info best_point_to_ball(float, int);
  Ball_Intercept_Info teammate_best_point_to_ball(int unum, int arg);
  Ball_Intercept_Info opponent_best_point_to_ball(int unum, int arg);

  // The caches by uniform number (slots 12..21: players seen without one).
  Ball_Intercept_Info teammate_intercepts[22];
  Ball_Intercept_Info opponent_intercepts[22];
};

#endif
