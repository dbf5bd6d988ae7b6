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

  // Interception estimates
};

#endif
