// The world model: the agent's own histories, the tracked players and the
// ball. This header holds the records the server-message parser writes into;
// the model's own computations build on them.
#ifndef WORLD_WORLD_H
#define WORLD_WORLD_H

#include "frame/encrypt.h"
#include "frame/geometry.h"
#include "frame/parser.h"
#include "world/monitor.h"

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
  // Checked read: data(t) when the slot holds t, else the fallback.
  T get(int t, T fallback) const { return is_valid(t) ? data(t) : fallback; }
};

// One tracked player. Plain record; every field starts at zero.
struct TPlayer {
  // Team name as last seen: our own copy of the seen text (cut to the
  // field), empty until the player is seen with a team.
  char team[64] = {};
  int goalie = 0;  // the player is a goalie
  bool pointing = false;  // a pointing direction was seen recently
  bool tackling = false;  // the player was seen tackling
  float point_time = 0;  // local cycle of the last seen pointing direction
  float point_dir = 0;  // last seen pointing direction, degrees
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
  TPoint prev_vel;  // velocity before the last update (kept for me)
  int vel_time = 0;  // cycle of vel
  int pos_time = 0;  // cycle of pos (server cycles for my own record, local cycles for the others)
  int prev_vel_time = 0;  // cycle of prev_vel
  float head_theta = 0;  // global head direction, degrees
  float body_theta = 0;  // global body direction, degrees
  float neck_theta = 0;  // head relative to body, degrees
  bool theta_known = false;  // head and body directions were observed this cycle
  float stamina = 0;  // from a fullstate message
  float stamina_chance = 0;
  float pos_chance = 0;  // chance of pos, 0..1
  float vel_chance = 0;  // chance of vel, 0..1
  int see_time = 0;  // my own record: local cycle of the sight last used for localisation
  int time = 0;  // local cycle of the last observation (seen, heard or full state)
  float dist = 0;  // my distance to the player when last seen

  // The position counts as known.
  bool know_pos() const { return pos_chance > 0.4f; }
};

// The ball inside the world model: position and velocity per cycle with
// their chances, observation error bounds, heard values, and the see, hear
// and estimate updates. All cycles are local cycles.
class TBall {
 public:
  virtual ~TBall() = default;

  // Observation of the sight of cycle t (after the estimate was brought to
  // the cycle before).
  virtual void update_seen_(int t);
  // Applies the heard ball when heard_update() says so; clears heard_new.
  virtual void update_heard(int t);
  // Whether the last heard ball should replace the model's.
  virtual bool heard_update();
  // Closing step of the cycle: forgetting a ball that should have been seen,
  // the current and relative values, the kickable flag.
  virtual void update_end();
  // Position of cycle c from the cycle before, its velocity and my position gap.
  virtual void estimate_pos(int c);
  // Dead reckoning up to cycle t.
  virtual void estimate(int t);
  // The ball is known to lie still at p in cycle t (the referee placed it):
  // position and zero velocity of that cycle, fully trusted.
  void place(TPoint p, int t);

  THistory<TPoint> seen_polar;  // seen distance (x) and direction relative to my head (y)
  THistory<TPoint> seen_change;  // seen distance change (x) and direction change (y)
  THistory<TPoint> positions;  // estimated or observed position per cycle
  THistory<TPoint> velocities;  // estimated or observed velocity per cycle
  THistory<TPoint> observed;  // position as observed (seen or heard)
  THistory<float> radius;  // active radius of an observation: 0 seen, speed_max x age heard
  bool seen = false;  // the current sight holds the ball
  int seen_polar_time = -1;  // cycle of the last seen polar data
  int seen_dir_time = 0;  // nothing reads it
  int dist_seen_time = -1;  // cycle of the last seen polar data with a distance
  bool change_seen = false;  // the current sight holds change data
  bool valid = false;  // the ball has been observed at least once
  int observed_time = 0;  // cycle of the last observation (seen or heard)
  int change_time = 0;  // cycle of the last change data
  int last_seen_time = -1;  // cycle of the last sight that held the ball
  bool forgot = false;  // the ball was forgotten
  bool heard_applied = false;  // heard data was applied in this update
  int pos_bound_time = -1;  // last cycle of pos_bound
  int vel_bound_time = -1;  // last cycle of vel_bound
  THistory<TPoint> crpos;  // nearest other player minus the ball, per cycle
  bool kickable_flag = false;  // the ball is kickable for me
  bool on_the_way_flag = false;  // a teammate said a ball of age -1 during play_on
  TPoint pos;  // current position
  TPoint rel_pos;  // ball minus my position, global axes
  TPoint body_rel_pos;  // the same in my body frame
  TPoint head_rel_pos;  // the same in my head frame
  float dir = 0;  // global direction from me to the ball, degrees
  float body_rel_dir = 0;  // that relative to my body
  float head_rel_dir = 0;  // that relative to my head
  float dist = 0;  // my distance to the ball
  int postime = -1;  // cycle of pos
  int posgap_time = -1;  // last cycle whose estimate includes my own position gap
  float pos_chance = 0;
  float full_conf = 1.0f;  // chance of fresh data
  float know_threshold = 0.5f;  // known above this chance
  float conf_decay = 0.9f;  // chance factor per estimated cycle
  float speed_max = 0;  // ball_speed_max
  float decay = 0;  // ball_decay
  TPoint vel;  // current velocity
  TPoint body_rel_vel;  // velocity in my body frame
  float vel_dir = 0;  // its global direction, degrees
  float speed = 0;  // its length
  float vel_chance = 0;
  int veltime = 0;  // cycle of vel
  bool pos_updated = false;  // position observed in this update
  bool vel_updated = false;  // velocity observed in this update
  int org_postime = 0;  // cycle in which the current position was observed
  int org_veltime = 0;  // cycle in which the current velocity was observed
  // The last heard ball, written by the say codec.
  bool heard_new = false;
  TPoint heard_pos;
  int heard_postime = -2;
  int heard_org_postime = 0;
  TPoint heard_vel;
  int heard_veltime = -2;
  int heard_org_veltime = 0;
  THistory<TPoint> pos_bound;  // per-axis error bound of the position
  THistory<TPoint> vel_bound;  // per-axis error bound of the velocity
  int pos_cycle = 0;  // cycles of the older estimator, written by a fullstate
  int vel_cycle = 0;
  // Further words of the older estimator, which nothing runs.
  TPoint old_seen_pos;
  TPoint old_pos;
  TPoint old_vel;
  float old_seen_dist = 0;
  int old_sight_cycle = 0;
  int old_prev_sight_cycle = 0;

  // The chance constants (fresh data, decay per estimated cycle, known
  // threshold) and the ball's physics.
  void set_conf_param(float full, float decay, float know);
  void set_speed_param(float speed_max, float decay);

  // A sight at local cycle t holds the ball at this direction and distance.
  void set_polar(float dir, float dist, int t) {
    seen_polar.set(t, TPoint(dist, dir));
    seen = true;
    seen_polar_time = t;
    dist_seen_time = t;
  }
  // The same keeping the distance of the last seen polar data.
  void set_polar(float dir, int t);
  // The sight at local cycle t also gave the ball's distance and direction
  // change.
  void set_chinfo(float dist_chg, float dir_chg, int t) {
    seen_change.set(t, TPoint(dist_chg, dir_chg));
    change_seen = true;
    change_time = t;
  }

  // The per-cycle update: sight, heard ball, estimate to t, collision with me.
  void update(int t);

  bool know_pos() const { return pos_chance > know_threshold; }
  bool know_vel() const { return vel_chance > know_threshold; }
  bool kickable() const { return kickable_flag; }
  bool kickable(const TPoint& p) const;
  TPoint position(int t) const { return positions.get(t, pos); }
  TPoint velocity(int t) const { return velocities.get(t, vel); }
  float active_radius(int t) const { return radius.get(t, 0.0f); }
  // The server's kick rate for a ball at dist and dir (degrees) from my
  // body; 0 when the ball is out of reach.
  float get_kick_rate(float dist, float dir) const;
  // Another player stood close enough to have kicked the ball in cycle t
  // (in some cycle t1..t2).
  bool other_kick(int t) const;
  bool other_kick(int t1, int t2) const;
  void forget();
  bool is_last_seen() const;
  // The player nearest the ball (other than me) stands at p in cycle t.
  void set_ball_closest_player(TPoint p, int t);

  int seen_time() const { return seen_polar_time; }
  float seen_distance(int t) const { return seen_polar.data(t).x; }
  float seen_rel_angle(int t) const { return seen_polar.data(t).y; }
  float seen_distance() const { return seen_distance(seen_polar_time); }
  float seen_rel_angle() const { return seen_rel_angle(seen_polar_time); }
  bool is_seen() const { return seen; }
  bool is_seen(int t) const { return seen_polar.is_valid(t); }
  bool is_distance_seen() const { return seen_polar_time == dist_seen_time; }
  int update_seen_time() const { return last_seen_time; }
  bool is_forgot() const { return forgot; }
  bool rs_valid() const { return valid; }
  void set_valid(bool v) { valid = v; }
  int seen_chtime() const { return change_time; }
  float seen_distCh(int t) const { return seen_change.data(t).x; }
  float seen_dirCh(int t) const { return seen_change.data(t).y; }
  float seen_distCh() const { return seen_distCh(change_time); }
  float seen_dirCh() const { return seen_dirCh(change_time); }
  bool on_the_way() const { return on_the_way_flag; }
  bool iscrpos_known(int t) const { return crpos.is_valid(t); }
  TPoint closestrpos(int t) const { return crpos.data(t); }

  // Reconciles the sights up to cycle t with the estimate: kicks by others,
  // collisions with me, velocity from positions seen some cycles apart.
  void update_seen(int t);
  // Error bounds of the sight of cycle t.
  void update_seengap(int t);
  // Carries the error bounds forward to cycle t.
  void estimategap(int t);
  // Velocity of cycle c from the cycle before, with my kick of that cycle.
  void estimate_vel(int c);
  // Velocity at t2 from the positions of t1 and t2 and my kicks between.
  TPoint posbased_vel_estimate(int t1, int t2, bool& ok);
  void apply_pos_based_vel(int t1, int t2, float chance);
  // Pushes a ball that overlaps me out and reverses its velocity.
  void collision_handle(int t);
  // The velocity of a ball that bounced off me in cycle t.
  void collision_vel(int t, float chance);
  // The ball lies in my view of cycle t (the estimate is brought to t first).
  bool inview(int t);

  // The ball's position after n cycles with extra_vel added to its velocity
  // (zero when the velocity is not known) before the first cycle; the
  // velocity decays before it moves the ball.
  TPoint estimate_future_pos(int n, TPoint extra_vel) const;
};

// One entry of the landmark table.
struct TFlag_Entry {
  const char* name = nullptr;  // the landmark's name; null for a blank entry
  const Flag_Info* seen_flag = nullptr;  // its record in the last sight that held it
  int seen_cycle = -1;  // local stamp of that sight; -1 never
  TPoint pos;  // field position in our own frame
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

// The last slot index of a team's players in TWorld_Model::teammates or
// opponents: the 11 numbered plus n_unnumbered seen without a number, kept
// within 11..21 whatever the count says.
int last_slot(int n_unnumbered);

// The world model, one per process, held by the core as map. Positions are
// global metres in our own frame, directions degrees.
class TWorld_Model {
 public:
  // Built after the configuration is read; me is set by the init handshake.
  TWorld_Model();

  // Own histories, by local cycle.
  THistory<TPoint> mypos;  // my position
  THistory<TPoint> myvel;  // my velocity
  THistory<TPoint> posgap;  // sight position minus dead-reckoned position
  THistory<float> headtheta;  // my head direction
  THistory<float> bodytheta;  // my body direction
  // My speed and its direction relative to my head, per sense_body stamp.
  THistory<float> speedangle;
  THistory<float> speedamount;
  THistory<float> viewwidth;  // view width of the cycle, degrees
  THistory<bool> selfcoll;  // my speed differed from the expected one

  TPoint expected_vel;  // my velocity expected for this cycle (set by the dispatcher)
  float offside_line = 0;
  float predicted_offside_line = 0;
  int cycles_in_collision = 0;  // cycles in a row with another player touching me
  bool kickable_at_start = false;  // the ball was mine and kickable before this update
  TPoint pos_gap_now;  // my latest position gap
  int pos_gap_now_time = 0;  // its server cycle
  int fastest_teammate = 0;
  int fastest_player = 0;
  bool fastest_is_teammate = false;
  TPoint fastest_point;
  bool fastest_not_at_ball = false;
  bool update_mark = false;  // cleared by the update; nothing reads it
  float last_head_angles[7];  // my head direction at the last 7 updates, newest first
  float recovery = 1.0f;  // my estimated recovery
  int recovery_time = 0;  // local cycle of its last update
  TPlayer* me = nullptr;  // my own record, teammates[my uniform number]
  int n_unknowns = 0;
  int n_unnumbered_teammates = 0;
  int n_unnumbered_opponents = 0;

  // Index = uniform number 1..11 (0 unused), 12..21 for players of that team
  // seen without a number.
  TPlayer teammates[22];
  TPlayer opponents[22];
  // Players whose team was not seen, 0..n_unknowns - 1; the entry at
  // n_unknowns is the filler record (a virtual opponent goalie at (45, 0)).
  TPlayer unknowns[22];

  TBall ball;

  // The landmark table [side][vertical][kind] (see localize.cpp).
  TFlag_Entry flags[4][4][14];

  // The ball one cycle ahead relative to me one cycle ahead, in my body frame.
  TPoint one_cycle_ball_rel;
  // Distance covered after n = 0..10 cycles of full-power dashing from rest.
  float full_dash_dist[11];

  // Set when play stops; the next update stops the ball.
  bool stop_ball = false;
  // Set by the referee's kick-off; the next update puts the ball on the
  // centre spot.
  bool ball_on_centre_spot = false;

  // The per-cycle driver, run by the timer handler before the decision; does
  // nothing when this cycle's sight has already been used.
  void update();
  // My own position and velocity, the other players and the ball.
  void set_positions();
  // My recovery, once per local cycle.
  void update_recovery();
  // A sight was taken into account in this cycle's update.
  bool new_sight() const;
  // The second-player and intercept parts of a heard teammate message
  // (decoded in local cycle c); the first part is applied by the codec.
  void apply_heard_message(const Message_Info& m, int sender, int c);

  // Checked history reads with their fallbacks.
  TPoint my_pos(int t) const;
  TPoint my_vel(int t) const;
  float my_head_theta(int t) const;
  float my_body_theta(int t) const;
  TPoint pos_gap(int t) const;
  float my_view_width(int t) const;
  bool self_coll(int t) const;
  float speed(int t) const;
  float speed_angle(int t) const;
  // Some valid selfcoll entry of t1..t2 holds true.
  bool self_coll(int t1, int t2) const;
  // Sum of the valid position gaps of cycles t1 + 1 .. t2.
  TPoint summarize_pos_gap(int t1, int t2) const;

  // Self-localisation (world/localize.cpp)
  // Marks the table entries of this sight's flags; returns the number of
  // seen flags.
  int set_flags_info();
  // Table indexes of a seen flag's letters; false when they name no entry
  // (reported to the error hook when report is set).
  bool flag_index(const Flag_Info& f, int* side, int* vertical, int* kind, bool report) const;
  // Copies f into *out with the field position of its table entry (the old
  // position stays when the letters name no entry).
  void fill_flag(Flag_Info* out, Flag_Info f) const;
  void fill_flag(Flag_Info* out, int i) const;
  void fill_flag(int i);
  // Two seen flags other than f whose directions differ closest to 90
  // degrees; -1 with fewer than two, else 1.
  int get_flags(Flag_Info* a, Flag_Info* b, Flag_Info f) const;
  // The seen line with the largest distance (the first of equal ones); -1 none.
  int get_desired_line() const;
  void fill_line_info(int i, TLine* out) const;
  // Head and body direction from a line, position from the nearest flag.
  void set_my_position_with_see();
  // Dead reckoning to the current server cycle.
  void set_my_position_with_estimate();

  // Player tracking (world/players.cpp)
  void set_other_players_with_see();
  void set_other_players_with_estimate();
  void update_players_vel_with_see();
  void update_players_vel_with_estimate();
  // The player nearest the ball for the ball model's kick detection.
  void set_ball_closest_player();
  void set_other_players();
  void delete_unknown(int i);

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

  // The older search (world/old_intercept.cpp), used by the blocking
  // behaviour only. A record of kind 2 (kickable now, 0 cycles), 3 (one
  // dash of mine reaches the ball) or 4 (the point and cycle where the
  // player catches up); kind 0 with 1000 cycles when max_cycles do not
  // suffice.
  // My one- and two-cycle reach of the world's ball round my body.
  Ball_Intercept_Info close_ball_interception(float power);
  // A player at pos with velocity vel running with power toward a ball at
  // ball moving with ball_vel, stepped over at most max_cycles (200 at
  // most); for_me predicts with my own record (turns, stamina) and tries
  // my body line's crossing with the ball's path.
  Ball_Intercept_Info calc_player_best_point_to_ball(float power, int max_cycles, TPoint ball, TPoint ball_vel,
                                                     TPoint pos, TPoint vel, float body, bool body_known,
                                                     bool for_me);
  Ball_Intercept_Info calc_best_point_to_ball(float power, int max_cycles);
  // For teammate or opponent slot unum (1..21), with power 100 and arg
  // cycles; my own slot runs calc_best_point_to_ball.
  Ball_Intercept_Info calc_player_best_point_to_ball(int unum, bool teammate, int arg);

  // The caches by uniform number (slots 12..21: players seen without one).
  Ball_Intercept_Info teammate_intercepts[22];
  Ball_Intercept_Info opponent_intercepts[22];

  // Older ball estimator (world/old_ball.cpp), keyed by server cycles
  // through the ball's pos_cycle and vel_cycle; nothing runs it.
  // A new sight of the ball, then dead reckoning to now; without one, the
  // chances drop to 0 when the ball should have been in the last sight.
  void set_ball_position();
  // Carries position and velocity to the current server cycle with my kicks.
  void set_ball_position_with_estimate();
  // Position from the seen distance and direction; velocity from the change
  // data, or from the last two seen positions.
  void set_ball_position_with_see();
  // The known ball lies at least 4 m inside the edges of my view cone, or
  // nearer than visible_distance - 0.4.
  bool ball_must_be_in_sight_with_no_care() const;

  // Monitor output (world/monitor.cpp); neither program opens it.
  // Opens monitor_port, prints "wait for a monitor" and waits (0.1 s between
  // tries, at most max_attempts tries; 0 without limit) for a monitor to
  // register. 0 once one did; -1 when the port could not be opened or none
  // came.
  int init_monitor(int max_attempts = 0);
  // Sends my view of the game (ball and players 1..11 of both teams) as a
  // show record to the first registered monitor. 0 sent, -1 otherwise.
  int send_to_monitor();
  Port monitor_port;
  dispinfo_t monitor_info {};
  Port::Monitor monitor {};  // the first registered monitor
  bool has_monitor = false;

 private:
  void set_my_velocity();
  void init_flags();
  void log_players();
  TPlayer* seen_player_slot(const Player_Info& seen);
  bool reidentify(TPlayer* group, int my_index, const TPlayer& unknown, int c, const char* min_text,
                  const char* found_text);
};

#endif
