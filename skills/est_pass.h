// The pass assessor, with-ball assessor 0 of the core.
//
// Every time the ball is at my feet it models the next cycles: for each
// teammate worth passing to (and for me, a pass into space) a fan of paths
// along which the receiver could run, with the area it controls after each
// cycle; for each opponent the disk it could reach. The search walks the
// paths cycle by cycle, places a target on each, rolls the ball toward it
// and asks whether an opponent disk catches the ball first. The best pass is
// then weighed against a safe dribble.
#ifndef SKILLS_EST_PASS_H
#define SKILLS_EST_PASS_H

#include <cstdio>
#include <deque>
#include <vector>

#include "frame/geometry.h"
#include "skills/objects.h"

struct TPlayer;

// Tables of the pass model, cycles 1 to 60 (entry 0 is never read), filled
// once from the configuration when the pass assessor is built.
struct Math_Cache {
  static const int SIZE = 60;
  struct Reach {
    float radius = 0;  // how far from its start a player controls the ball
    float speed = 0;   // its speed at the end of the cycle
  };

  // (1 - ball_decay) / (1 - ball_decay^i): starting ball speed per metre
  // that brings the ball exactly that far in i cycles.
  float ball_speed_factor[SIZE + 1] = {};
  float player_decay_power[SIZE + 1] = {};  // player_decay^i
  // Running at full power for i cycles from rest.
  Reach reach[SIZE + 1];

  void initialize();
  // ball_speed_factor of i cycles; beyond the table evaluated directly, a
  // count below 1 taken as 1. A ball_decay of 1 gives 1 / i.
  float geome_series_multiply(int i) const;
  // player_decay^i: 0 for i below 1, the table up to 60, evaluated beyond.
  float decay_power(int i) const;
  // The reach after e cycles of running (e >= 1); beyond the table the
  // table's own rule runs on from entry 60. A count below 1 gives entry 1.
  Reach reach_at(int e) const;
};

// The process-wide tables.
extern Math_Cache cache;

// Cycles a record of that position chance has gone unseen: the whole part of
// log(chance) / log(0.9), capped at 100 (a chance of 0, or one that is no
// number, gives the cap).
int unseen_cycles(float chance);

// One candidate receiver running in one fixed direction.
struct Est_Player_Path {
  float dir = 0;           // radians, absolute running direction
  float speed = 0;         // running speed after cycle
  float radius = 0;        // how far along dir from pos the ball is controlled; may turn negative
  float ball_dist = 0;     // distance to the ball when the path was made
  float approach_cos = 0;  // cos of the angle between dir and the direction to the ball
  int cycle = 0;           // cycles covered so far
  int run_cycles = 0;      // kept only by the alternative growth step
  int uncertainty = 0;     // cycles the receiver's position is old
  TPoint pos;              // drifts with vel as the path grows
  TPoint vel;              // the receiver's velocity when sure, else (0, 0)
  int start = 0;           // cycle at which the receiver starts to run
  TPlayer* player = nullptr;
  int unum = 0;            // teammate slot; my uniform number for a pass to myself

  // One growth step: drift, step length (1, 3, 6 or 8 cycles by how far the
  // path is), the reach since the start, and the penalties near me and for
  // an old position.
  void enlarge();
  // The step length of enlarge() from cycle on.
  static int step_after(int cycle);
};

// One opponent (or player of unknown team) that might intercept.
struct Est_Opponent {
  TPoint pos;
  TPoint vel;
  TPlayer* player = nullptr;
  int cycle = 0;
  int base_delay = 2;  // cycles before it reacts to a pass
  float radius = 0;
  float speed = 0;
  bool far_in_attack = false;
  int index = -2;  // opponent slot 1..21, -2 unknown or assumed goalie
};

// A ball path point of the older builder.
struct BPath_Info {
  TPoint point;
  int index = -1;
};

struct Pass_Info {
  float speed_to_reach = 0;  // ball speed at the kick
  float abs_dir = 0;         // running direction of the receiver path, radians
  TPoint target;
  int uniform = 0;           // receiver slot
  int est_cycles = -1;       // -1 no pass found
  float chance = 0;
  bool successful = false;
  int op_first_player = -1;
  float tm_rcv_mtr = 0;
  float op_rcv_mtr = 0;
  bool risky = false;
};

struct Good_Pass_Info {
  bool successful = false;
  float tm_rcv_mtr = 0;
  float op_rcv_mtr = 0;
  int op_first_player = -1;
  TPoint opp_pos;
};

class TEstimated_Pass : public TWith_Ball {
 public:
  TEstimated_Pass();
  ~TEstimated_Pass() override;
  TEstimated_Pass(const TEstimated_Pass&) = delete;
  TEstimated_Pass& operator=(const TEstimated_Pass&) = delete;

  // Proposes the best pass, or a safe dribble, for this cycle.
  void assess() override;

  // The search over every receiver path and cycle.
  Pass_Info set_all_available_passes();
  // Simulates the ball kicked with vel from ball against the opponent
  // model; *chance receives the candidate's value (0 when an opponent wins).
  Good_Pass_Info good_pass(TPoint vel, TPoint ball, int cycles, TPoint target, TPoint receiver_pos, int unum,
                           int start, float* chance, bool, bool risky);
  bool point_out_of_bounds(TPoint p, float margin) const;
  bool safe_to_pass_to(TPoint) const { return true; }
  TPoint strategic_dribble_target_proxy(bool b) const;

  // Receiver paths.
  void set_all_paths();
  void set_paths(int unum, bool);
  void set_all_bpaths();

  // The opponent model.
  void set_all_opponents();
  void normalize_opponents();
  void enlarge_opponents(int cycles, int min_delay, bool receiver_is_me, TPoint target);
  void enlarge_passing_players();

  float nearest_front_player_dist() const;
  bool double_defense() const;
  float closest_opponent_dist_to_ball() const;

  std::deque<Est_Player_Path> paths;
  std::deque<Est_Opponent> opponents;
  std::deque<BPath_Info> bpaths;
  std::FILE* log_file = nullptr;  // nothing opens it

 private:
  void add_path(TPlayer* p, int unum, float dir_deg, bool self);
  static Est_Opponent opponent_entry(TPlayer* p, int index);

  // The opponent model's reaction: the extra turns a target's area gives,
  // the cycles before an entry reacts, and the radius of its disk after
  // cycle cycles once it has reacted.
  static int area_extra_turns(TPoint target);
  static int reaction_delay(const Est_Opponent& o, int min_delay, bool receiver_is_me, int area_turns);
  static float reacted_radius(const Est_Opponent& o, int cycle);

  // The value of a pass to unum at t, arriving after n cycles, that no
  // opponent wins; together: an opponent arrives in the receiver's cycle.
  // Without the freeness factor (at most 1) it is an upper bound.
  float pass_value(TPoint t, int n, int unum, bool self, bool together, bool with_freeness);
  TPoint freeness_at_;  // the target of freeness_ during a search
  float freeness_ = 0;
  // Candidates of the search's current path not simulated yet.
  struct Pending_Candidate {
    TPoint vel, t, receiver_pos;
    int cycle;
  };
  std::vector<Pending_Candidate> pending_;

  // Every candidate's simulation starts the opponent entries afresh from
  // their players' records, so their positions after each step are the
  // same for all candidates: made once per search (and for a candidate
  // tested on its own), read by good_pass.
  struct Opponent_Tracks {
    int steps = -1;           // positions after 0 .. steps steps
    size_t count = 0;         // entries
    std::vector<TPoint> pos;  // [step * count + entry]
    std::vector<float> start_x, start_y, no_drift;  // positions at step 0; zeros
    // Per entry: how far it can drift in all (infinite for a ball decay
    // outside 0..1), the goalie mark, and the reaction delay before the
    // target's area turns for a pass to another player and to myself.
    std::vector<float> drift;
    std::vector<unsigned char> goalie;
    std::vector<int> delay_other, delay_self;
  };
  Opponent_Tracks tracks_;
  bool tracks_kept_ = false;  // the search's tracks serve all its candidates
  void make_tracks(int steps);

  // One candidate's view of the model, reused from candidate to candidate:
  // the ball's positions, and the entries that could reach the ball at all,
  // each with what its kind's largest disk and ahead and behind arrays must
  // reach at a count where it could (see select_reaching_entries).
  size_t n_active_ = 0;
  std::vector<int> active_entry_;
  std::vector<float> need_across_, need_ahead_, need_behind_;  // by entry
  std::vector<TPoint> ball_track_;  // by count
  // The entries' disk radii by cycle once reacted, plain and with the
  // goalie mark; the largest disk an entry of either kind can have at each
  // count (no smaller than at the counts before).
  std::vector<float> radius_plain_, radius_goalie_, bound_plain_, bound_goalie_, bound_risky_;
  // By count, for either kind: the ball's way along the pass plus and
  // minus the largest disk, made monotone (see select_reaching_entries);
  // sized for the tracks' steps.
  std::vector<float> ahead_plain_, ahead_goalie_, behind_plain_, behind_goalie_;
  // Fills the active entries from ball_track_ (counts 0 .. last) and the
  // tracks.
  void select_reaching_entries(TPoint ball, int last, bool risky);
};

// The assessor proposes the dribble: its value beats the pass's, or no pass
// was found, and play is on. Ties go to the pass.
bool dribble_wins(float dribble_value, const Pass_Info& pass, int play_mode);
// The value of dribbling on from my position: nearness to their goal and
// freedom from opponents, halved when the best pass is one to myself, cut
// when their goalie comes out or the ball lies in our penalty area.
float dribble_value(bool pass_to_me);

// An opponent of slots 1 to 11 with a known position and the goalie mark
// stands nearer than 6 m to me.
bool is_goalie_coming_out();

// The opponent of slots 1..11 nearest to the line (a to b), among those not
// farther from either end than the ends are apart; -1 none.
int get_nearest_player_to_line(TLine line, TPoint a, TPoint b);

#endif
