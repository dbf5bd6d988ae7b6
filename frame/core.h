// The agent's central object: configuration (as its base), perception record
// and snapshot, command records, clock and play state, and the pointers to the
// world model and the other objects the entry point creates. One instance per
// process, reached through the global core.
#ifndef FRAME_CORE_H
#define FRAME_CORE_H

#include <pthread.h>
#include <signal.h>

#include "frame/config.h"
#include "frame/encrypt.h"
#include "frame/geometry.h"
#include "frame/parser.h"
#include "frame/transfer.h"
#include "coach/clang_handler.h"
#include "player/formation.h"
#include "player/neck.h"
#include "player/woball.h"
#include "skills/kick.h"
#include "world/world.h"

class TMap_Encrypt;
class TClear_Main;
class TWith_Ball;
struct With_Ball_Proposal;

// Empty command record or cache entry.
const int NO_CYCLE = -35;

// Size of every command text (one datagram).
const int COMMAND_TEXT_SIZE = MAX_MESSAGE_SIZE;

// View width in degrees and view quality, as the server's view modes.
enum V_Width { NARROW = 45, NORMAL = 90, WIDE = 180 };
enum V_Quality { LOW = 0, HIGH = 1 };

// Dash-power class of a movement: capped by slowest_dash_power ..
// fastest_dash_power; a value above RUN_FASTEST leaves the power uncapped.
enum Run_Mode { RUN_SLOWEST = 0, RUN_SLOW = 1, RUN_MODERATE = 2, RUN_FAST = 3, RUN_FASTEST = 4 };

// Kinds of the body action record.
enum Body_Kind { BODY_DASH = 0, BODY_KICK = 1, BODY_TURN = 2, BODY_TACKLE = 3, BODY_CATCH = 4 };

// Command records: the local cycle a command was queued for (NO_CYCLE none)
// and its protocol text.
struct Body_Command {
  int cycle = NO_CYCLE;
  float dir = 0;    // kick direction, expected body turn of a turn, or catch direction
  float power = 0;  // dash, kick or tackle power
  int kind = BODY_DASH;
  char text[COMMAND_TEXT_SIZE] = {};
  int sent_ms = 0;  // clock time when the dispatcher sent it
};

struct Neck_Command {
  int cycle = NO_CYCLE;  // -1 after sending
  float angle = 0;
  char text[COMMAND_TEXT_SIZE] = {};
  int sent_ms = 0;  // clock time when the dispatcher sent it
};

struct View_Command {
  int cycle = NO_CYCLE;
  int quality = HIGH;   // V_Quality
  int width = NORMAL;   // V_Width
  char text[COMMAND_TEXT_SIZE] = {};
  int unused = 0;
};

// attentionto, pointto and say.
struct Text_Command {
  int cycle = NO_CYCLE;
  char text[COMMAND_TEXT_SIZE] = {};
};

// One entry of the kick-effect ring and of the kick history: a ball velocity
// and the local cycle it belongs to.
struct Kick_Effect {
  TPoint vel;
  int cycle = -2;
};

const int KICK_EFFECT_RING_SIZE = 50;

// The kind of a datagram that arrives while the init handshake waits.
enum Init_Reply_Kind {
  INIT_REPLY_OTHER = 0,   // anything else: ignored while waiting
  INIT_REPLY_OK = 1,      // "(init SIDE UNUM PLAYMODE)" with side l or r and UNUM 1..11
  INIT_REPLY_ERROR = 2    // "(error ...)", or an init reply without a valid side and number
};
Init_Reply_Kind init_reply_kind(const char* text);

class TCore : public TConfig {
 public:
  TCore();
  // The programs never destroy their core; tests do.
  virtual ~TCore() = default;
  TCore(const TCore&) = delete;
  TCore& operator=(const TCore&) = delete;

  // Virtual operations (the goalie core overrides them).
  virtual void init();
  // The per-cycle decision, virtual between init and kick, is declared by the
  // decision in its section below.
  virtual int kick(float power, float dir, bool locked);

  // ---- Perception and time ----
  Info parsed_inf;  // filled by the parser as messages arrive
  Info inf;         // snapshot read by everyone else
  // Values shared between the signal handlers and the entry point's wait.
  volatile sig_atomic_t alive = 1;         // cleared only by the silent-server watchdog
  volatile sig_atomic_t silent_ticks = 0;  // timer ticks since the last datagram
  volatile sig_atomic_t clock_ms = 0;      // the agent's clock: ticks x timer_period
  bool play_stopped = true;     // dash and kick refuse while set
  bool their_set_play = false;  // the current set play is the opponents'
  int server_cycle = 0;         // game time of the last sense_body
  int local_cycle = 0;          // number of sense_body messages received
  // When the server's cycle opened by the last sense_body began, as far as
  // this agent can tell (real-time clock, microseconds; 0 not known yet).
  // The cycle ends one simulator_step later.
  long long cycle_start_us = 0;
  // Takes the arrival time of a sense_body into cycle_start_us. The server's
  // cycles follow each other at a fixed period, but a busy server sends its
  // sense_body late in the cycle, never early: an arrival later than one
  // period after the last start moves the estimate only by an eighth of the
  // delay (so that a lasting lag is followed), an earlier one, or one after
  // a gap of a whole period, sets it.
  void note_sense_body_arrival(long long arrival_us);
  int timer_period = 0;         // tick length, ms
  int last_see_ms = 0;          // clock time of the last see or fullstate
  int last_sense_ms = 0;        // clock time of the last sense_body
  int last_sight = NO_CYCLE;    // local stamp of the last see, kept by the world update
  int play_mode_cycle = 0;      // game time of the last set play or play on
  int our_score = 0;
  int their_score = 0;
  int goalie_catch = 0;         // 1 our goalie caught the ball, 2 theirs, 0 after play on
  int dance_sync_cycle = -1;    // local cycle of the pre-kick-off dance's synchronisation
  int is_goalie = 0;            // this agent is the goalkeeper

  // ---- Objects (created by the entry point) ----
  TWorld_Model* map = nullptr;
  TMap_Encrypt* map_encrypt = nullptr;
  TClear_Main* clear_main = nullptr;
  TWith_Ball* with_ball[2] = {nullptr, nullptr};  // [0] pass assessor, [1] shoot assessor
  // Formation data; its construction loads ./data/posts.conf and
  // ./data/formation.rf and prints the loaders' lines.
  TLQP formation;
  // Coach-advice handler, view and neck control, heard defence information.
  TCLang_Handler clang_handler;
  TNeck_Manager neck_manager;
  TWOBall woball;

  // ---- Commands ----
  Body_Command body_cmd, last_body_cmd;
  Neck_Command neck_cmd, last_neck_cmd;
  View_Command view_cmd, last_view_cmd;
  Text_Command attention_cmd, last_attention_cmd;
  Text_Command point_cmd, last_point_cmd;
  Text_Command say_cmd, last_say_cmd;
  pthread_mutex_t command_mutex = PTHREAD_MUTEX_INITIALIZER;  // (re)initialised by the entry point
  int action_sent_cycle = -1;
  Kick_Effect kick_effect_ring[KICK_EFFECT_RING_SIZE];
  int dash_count = 0;
  int kick_count = 0;
  int turn_count = 0;
  int turn_neck_count = 0;
  int say_count = 0;
  TPlayer me_at_send;  // my player record when a body action or turn_neck was sent

  // ---- Derived values (recomputed after every configuration read) ----
  float effort_dec_stamina = 0;
  float effort_inc_stamina = 0;
  float recover_dec_stamina = 0;
  float quantize_factor = 0;
  float tan_half_degree = 0;

  // ---- Decision state ----
  int chosen_with_ball = 0;
  float chosen_with_ball_value = 0;
  int run_mode = 4;
  bool narrow_view_on_see = false;  // the neck manager asks for a narrow view on each sight
  int ball_owner = 0;
  TPoint ball_drift;
  TPoint ball_ring[20];
  int opp_goalie = 1;
  Message_Info heard_message;
  Message_Info say_message;
  int say_message_cycle = 0;
  int heard_sender = 0;
  int hard_kick_turn_dir = 0;  // Turn_Dir of the hard kick in progress
  int hard_kick_cycle = 0;
  int hard_kick_active = 0;
  bool update_flag = false;
  int pass_receiver = 0;
  TPoint base_pos[12];
  TPoint attraction[12];
  bool behind_ball[12] = {};
  float min_x[12] = {};
  float max_x[12] = {};

  // ---- Frame-internal values ----
  Kick_Effect kick_history[4];
  float thread_value = 0;  // value of a worker thread's proposal; never written
  pthread_t threads[3] = {};
  bool thread_started[3] = {};  // threads[i] holds a started thread
  char thread_args[2][8] = {};  // the workers' argument texts
  int saved_argc = 0;
  char** saved_argv = nullptr;
  Player_Type_Info player_type_table[MAX_PLAYER_TYPES];  // from player_type messages

  // ---- Construction, handshake, direct messages (frame/core.cpp, frame/handshake.cpp) ----
  // Steps 1-7 of every init handshake: connect, send the init text formed
  // from init_format and team_name, wait for the reply while alive, end the
  // process on a silent server or an error reply, parse the reply into the
  // snapshot and point the world model at my own record.
  void connect_and_hand_shake(const char* init_format);
  void bye();
  int reconnect(int unum);
  bool is_sync_string(const char* text) const;
  void say_sync_string();
  int last_sight_time() const;
  int see_interval() const;
  int next_sight_time() const;
  int next_sight_time(int interval_ms) const;
  bool have_fullstate() const;
  void update();
  void get_config(int argc, char** argv);
  // The derived values: timer period, stamina thresholds, quantize factor,
  // tan of half a degree.
  void derive_values();
  float my_speed() const;
  float my_stamina() const;
  float my_effort() const;
  float my_head_angle() const;
  int my_view_width() const;
  int my_view_quality() const;
  int my_focus() const;

  // ---- Logging hooks (frame/core.cpp) ----
  // Both sinks discard their text. A test may watch them through log_observer.
  static void (*log_observer)(int level, const char* text, bool is_error);
  void rlog(int level, const char* text, bool flag) const;
  void rlog(int level, const char* text) const;
  void rlog(int level, const char* text, const char* value) const;
  void rlog(int level, const char* text, int value) const;
  void rlog(int level, const char* text, long value) const;
  void rlog(int level, const char* text, int value, bool flag) const;
  void rlog(int level, const char* text, long value, bool flag) const;
  void rlog(int level, const char* text, float value) const;
  void rlog(int level, const char* text, float value, bool flag) const;
  void rlog(int level, const char* text, double value) const;
  void rlog(int level, const char* text, const char* value, bool flag) const;
  void rlog(int level, const char* text, TPoint value) const;
  void rlog(int level, const char* text, TLine value) const;
  void rerror(const char* text, bool flag) const;
  void rerror(const char* text) const;
  void rerror(const char* text, int value) const;
  void rerror(const char* text, int value, bool flag) const;
  void rerror(const char* text, float value) const;
  void rerror(const char* text, float value, bool flag) const;
  void rerror(const char* text, const char* value) const;
  void rerror(const char* text, const char* value, bool flag) const;
  void log_time(const char* label) const;
  void set_log_files();

  // Command primitives (frame/commands.cpp)
  // Return 1 when a command was queued or sent, 3 when none was needed or
  // allowed, 0 when an argument was out of range. The wrappers that need the
  // kicking skills (shield, clear_the_ball, turnball_kick) live with those
  // skills.
  int turn(float moment, bool locked);
  int dash(float power, bool locked);
  int tackle(float power);
  int turn_neck(float angle, bool locked);
  int say(const char* text);
  int attention_to(int unum);
  int attention_off();
  int point_to(float dist, float dir);
  int point_off();
  // 1 sent, 3 the view is already in force, -1 the send failed (the record
  // stays queued for this cycle).
  int change_view(V_Width width, V_Quality quality, bool);
  // 0 sent, -1 the send failed, a coordinate is not a number or the
  // server's cycle is over. A sent move is this local cycle's body action: no
  // other goes out after it.
  int move(float x, float y);
  // True once the server's cycle opened by the last sense_body has ended
  // (simulator_step after cycle_start_us). A body command sent then would be
  // carried out in the next cycle, in place of that cycle's own.
  bool server_cycle_over() const;
  bool action_is_update() const;
  bool change_view_is_update() const;
  bool point_to_is_update() const;
  bool attention_to_is_update() const;
  bool turn_neck_is_update() const;
  bool say_is_update() const;
  bool an_action_sent() const;
  bool a_change_view_sent() const;
  bool a_turn_neck_sent() const;
  bool a_say_sent() const;
  bool turn_angle_is_correct(float a) const;
  bool turn_neck_angle_is_correct(float a) const;
  bool can_face_angle_from_body_with_neck(float a) const;
  bool dash_power_is_correct(float p) const;
  float make_power_in_range(float p) const;
  float correct_dash_power(float p) const;
  float correct_dash_power_for_stamina(float p, float stamina) const;
  float correct_kick_power(float p) const;
  float dash_rate() const;
  float max_dash_effect() const;
  float effective_turn(float moment, float speed) const;
  float effective_turn(float moment) const;
  float max_effective_turn(float speed) const;
  float max_effective_turn() const;
  float min_effective_turn(float speed) const;
  float min_effective_turn() const;
  bool ball_is_kickable() const;
  bool ball_is_mine() const;
  static int kick_effect_slot(int t);
  TPoint kick_effect(int t) const;
  void reset_kick_effect(int t);
  TPoint summarize_kick_effect(int from, int to, float decay) const;
  TPoint summarize_kick_effect_vel(TPoint vel, int from, int to, float decay, float speed_max) const;
  TPoint last_kick_effect() const;
  int kick_to(float power, float dir);
  int shoot();
  int run(float power, float);

  // Movement (player/movement.cpp)
  // They queue this cycle's body command (and often a neck turn) through the
  // primitives above and return the primitive's code (1, 3 or 0) unless
  // stated otherwise.
  // Turns toward p, or dashes toward it capped by the run mode; 3 when p is
  // less than 0.2 m away.
  int dash_to_point(TPoint p, Run_Mode r, bool);
  // Turns neck and body so that p comes into view: 3 when the neck alone
  // does it (or nothing is needed), 1 when the body turns.
  int face_to_point(TPoint p, bool locked);
  int face_to_rel_angle(float a, bool locked);
  int face_to_ball(bool locked);
  int turn_neck_to_relative_ang(float angle, bool locked);
  int turn_to_scan_field();
  // The first command of my interception estimate.
  int go_to_ball(Run_Mode);
  // Walks to target while keeping legal at the opponents' set plays and at
  // kick-offs; 1 moving, 0 stopped within buffer (facing the target), while
  // play is stopped, or when a restricted route gives up.
  int go_to_point(TPoint target, Run_Mode r, float buffer, bool flag);
  // Walks to target, or faces the ball's next position once within 0.5 m of
  // it; nothing calls it.
  void go_to_point_without_collision(TPoint target, bool flag);
  // Goes to the ball when I get there about as soon as the fastest
  // opponent (or it is near me, or far up the field); otherwise stands in
  // the opponent's way to our goal, at the first point I reach in time.
  // Nothing calls it.
  void block();

  // Older neck operations (player/old_neck.cpp); nothing calls them.
  // A neck angle relative to the body: the direction whose view holds the
  // stalest of 36 directions (weighted by ten field points) while keeping
  // the ball in view, or the ball itself when it is uncertain and out of
  // view; my neck angle without a new sight or a known ball.
  float new_neck_theta();
  // The ten field points' weights for the ball's zone and my post.
  void fill_points_attention(float* weights);
  // Turns the head toward the pass direction looked at longest ago (or the
  // ball when it is fast or an opponent is near).
  void turn_neck_to_best_angle_for_pass();
  int turn_neck_to_abs_ang_with_queued_actions(float abs_dir);
  // abs_dir comes within margin of the neck's reach after the queued turn.
  bool can_face_to_abs_ang_with_neck_after_actions(float abs_dir, float margin);

  // Home position and pre-kick-off dance (player/home.cpp)
  // Sends the move to the home position while play is stopped before
  // kick-off and after goals; with the dance flag and enable_dance also the
  // line-up, the choreography and the goal celebration.
  void move_to_home(bool dance);
  // The home position before the dance and the kick-off circle: (-44, 0) for
  // the goalie, else the base point of my post with x at most -0.4.
  TPoint home_position();
  // The dance's point for my uniform at dance clock t.
  TPoint dance_position(int t);
  // With the dance enabled, the team waits for the sync word only while the
  // play mode is before kick-off.
  bool waiting_for_dance_sync() const;
  // My formation position for the current ball, for a given ball, and for a
  // given uniform number; capped 1 m beyond the offside line unless the
  // fastest player's interception point is further up.
  TPoint get_position();
  TPoint get_position(TPoint ball);
  TPoint get_position(int uniform);
  TPoint get_position(int uniform, TPoint ball);
  // The Player_Post of my post.
  int my_post();
  // Switches to "4-1-5" when the fastest player's intercept point is beyond
  // x = 30 and back to "4-3-3" below x = 20.
  void role_exchange();
  // Older attraction positioning over base_pos, attraction, behind_ball,
  // min_x and max_x (filled by load_formations); nothing calls it.
  TPoint calc_pos_by_attraction();
  TPoint calc_pos_by_attraction(TPoint ball);
  TPoint calc_pos_by_attraction(int uniform);
  TPoint calc_pos_by_attraction(int uniform, TPoint ball);
  float limit_offside(float x);
  float limit_min_max(float x);
  float limit_min_max(float x, int uniform);
  TPoint get_post_position(int slot);
  void load_formations();

  // Per-cycle decision (player/decision.cpp)
  // The field player's behaviour for one cycle; queues commands through the
  // primitives and never sends. The goalie core overrides it.
  virtual void decision();
  // Stamina of the last sense_body below stop drops the run mode to
  // RUN_SLOWEST, above start lifts it to RUN_FASTEST.
  struct Stamina_Gate {
    int stop;
    int start;
  };
  static Stamina_Gate stamina_gate_thresholds(int post);
  // The designated kicker of our set play with the ball at ball: the zones
  // by ball position may make me the kicker (my_post), or keep me from
  // going when I am the fastest teammate but another post's player should.
  int set_play_kicker(TPoint ball, int my_post, int fastest, int fastest_post) const;
  // Re-reads agent.conf, recomputes the derived values, rebuilds the
  // formation data.
  void reload_configuration();
  void stamina_gate();
  void decide_with_ball(int remembered_choice);
  void do_ball_action(const With_Ball_Proposal& proposal);
  void decide_without_ball();
  // Walks round the ball to stand behind it on its line to the goal, then
  // goes to it.
  void approach_set_play(TPoint me, TPoint ball);

  // Command dispatch (player/dispatch.cpp)
  // Runs the decision, then sends the commands queued for this local cycle,
  // each as its own datagram: body action (at most one per local cycle),
  // say, turn_neck, a pending change_view, attentionto, pointto.
  void decide_and_send_actions();
  // Entry for assessors running in threads of their own: decides and sends
  // when both with-ball assessors have published for this cycle (or the ball
  // is not kickable). Nothing calls it in the delivered programs.
  void inform_assess();
  // Sends body_cmd and updates expected_vel and the kick-effect ring from it.
  void send_body_action();
  // Sends a queued text command and keeps the sent copy.
  void send_text_command(Text_Command& cmd, Text_Command& last);

  // Kick primitive (skills/kick.cpp)
  // Kicks the ball so that right after the kick it moves at dist x
  // dist_factor metres per cycle in direction dir (degrees, relative to my
  // body), correcting for the ball's own velocity; beyond the largest power
  // the nearest reachable velocity along dir, or a full braking kick (*ok
  // false). ok, power and kick_dir may be null. 0 on an error, 3 in test
  // mode (nothing queued), else the result of kick().
  int do_kick(float dir, float dist, float dist_factor, bool* ok, float* power, float* kick_dir, bool test);
  // A wanted ball displacement for the coming cycle (body frame, in and out)
  // corrected for my own drift in that cycle.
  void player_movement_correction(float* dir, float* dist);
  // The ball can go straight to end_dist metres in direction target_dir
  // (relative to my body) without passing closer than close_marg to me.
  bool is_straight_kick(float target_dir, float end_dist, float close_marg);
  // A kick toward abs_dir at speed would leave the ball touching me next
  // cycle; *ball_next receives the ball's next position.
  bool is_hard_kick_coll(float abs_dir, TPoint* ball_next, float speed, bool* ok);
  // Where the ball is next cycle after a kick of that power and direction
  // (relative to my body) now, by the server's order: the kick is added to
  // the velocity, the ball moves by it, then the velocity decays.
  TPoint ball_next_after_kick(float power, float dir) const;

  // Turning the ball round the body (skills/turnball.cpp)
  // One kick that carries the ball round me toward target_dir (relative to
  // my body): 5 ball lost, 4 ball velocity unknown (looked, turned or
  // braked), 3 in place or the kick failed, 2 kick queued, 1 computed only.
  int turnball_kick(float target_dir, Turn_Dir rot, bool stop, float end_dist, float close_marg, float kick_factor);
  // The same with the configured turning distances and kick factor 1.
  int turnball_kick(float dir, Turn_Dir rot, bool stop);
  int hard_kick_turnball(float abs_dir, Turn_Dir rot, bool stop);
  // The shorter rotation (-1 or 1) that brings the ball to abs_dir.
  int rot_closest(float abs_dir);
  // The rotation that keeps the ball away from the nearest opponent; 10
  // when no opponent matters.
  int rot_to_avoid_opponent(float abs_dir);
  // rot with TURN_AVOID_OPPONENT and TURN_CLOSEST resolved: -1 or 1.
  int kick_rotation_direction_abs(float abs_dir, Turn_Dir rot);

  // Hard kicks and passes (skills/hard_kick.cpp)
  // Sends the ball in an absolute direction with a wanted speed right after
  // the kick; the kick mode chooses how. 1 a command was queued, 3 none
  // needed or allowed, 0 an error.
  int smart_kick_hard_abs(float abs_dir, Kick_Mode mode, float speed, Turn_Dir rot);
  // One kick, or the first kick of a two-kick plan that places the ball
  // where a second full-power kick adds most.
  int kick_hard_moderate(float abs_dir, float speed, Turn_Dir rot);
  // Carries the ball behind the body, then kicks through it, keeping its
  // plan over consecutive server cycles. The result is that of the kick it
  // made (0 when it made none).
  int hard_kick(float abs_dir, Turn_Dir rot, bool turnball);
  // Sends the ball to target so that it arrives with the wanted speed.
  int smart_pass(TPoint target, float speed, Kick_Mode mode, Turn_Dir rot);
  // The hardest straight kick toward direction 0.
  int clear_the_ball();

  // Shielding (skills/shield.cpp)
  // Kicks the ball to a spot shielded from the nearest opponents.
  int shield(int n);

  // Pass choice (skills/pass_choice.cpp)
  // Nearness of p to the opponents' goal mouth: (120 - distance) / 120.
  float position_chance(TPoint p) const;
  // 1, less a share for each known opponent near p (most for those toward
  // their goal); at least 0. The int is not read.
  float position_freeness(TPoint p, int) const;

  // Receiving positions (player/receive.cpp)
  // Where to stand, near the formation point P, to receive a pass.
  TPoint get_best_receive_pos(TPoint P);
  // The receiving position before the body-line refinement; free_run tells
  // whether the point may still be pushed along my body line.
  TPoint get_receive_pos(TPoint P, bool& free_run);

  // Tackle power (player/tackle.cpp)
  // The power to tackle with, -100..100; 0 when no tackle is worth trying.
  float get_tackle_power();

  // Say content and attention (player/say.cpp)
  // Fills say_message for this cycle (stamping say_message_cycle) when there
  // is something to tell the teammates.
  void say_manager();
  // Queues the attentionto that chooses whose messages to follow.
  void attention_manager();
  // Fillers of say_message. A first-part filler (ball, me, a player) stamps
  // the cycle and leaves a neutral second part (the default action); a
  // second-part filler changes only its part and the flags that choose it.
  void make_say_empty();
  void say_ball();
  void say_me();
  void say_player(bool teammate, int n);
  void say_another_player(bool teammate, int n);
  void say_intercept();
  void say_block(TPoint p, int n);
  void say_defense(int a, int t, int r);
  void say_mark(int t);
  void say_action(int a);
  void say_rolex(int r);
  // The first two opponents seen this cycle near the offside line; with
  // fewer, me and my intercept, or the ball.
  void say_offside_players(bool with_intercept);
  // Me and the opponents' goalie seen this cycle; false (nothing changed)
  // when no goalie was seen.
  bool say_goalie();

  // Assessor threads (frame/threads.cpp). Nothing in either program calls
  // run_objects, so no worker runs and SIGUSR1 is never sent.
  // Starts the workers for the two with-ball assessors, one second apart.
  void run_objects();
  // A worker: claims a free with-ball assessor and runs it once per cycle
  // in which the ball is kickable for me; ends (after reporting) on an
  // argument that names no assessor.
  static void* thread(void* arg);
  // Blocks SIGUSR1 in the calling thread and returns {SIGUSR1}.
  static sigset_t catch_sig_usr1();
  // Waits for SIGUSR1 until a new local cycle without a queued body action.
  void wait_for_send_action(sigset_t* set);
  // Wakes the workers when the ball is kickable for me during play.
  void reset_objects();
  // SIGUSR1 to worker i (0..2) when it was started; false otherwise.
  bool signal_thread(int i);
  bool is_action_thread() const;
  // v beats the workers' proposal (or there is none).
  bool better_than_thread(float v) const;

  // Forward prediction on the core (world/)

  // Say codec hooks

 private:
  void replace_body_log(int level) const;
};

// Movement helpers (player/movement.cpp); they reach the agent through core.
// The opponents' penalty-area corner nearer to me, 1 m outside it.
int go_to_closest_penalty_area_corner(Run_Mode r);
int go_to_penalty_area_corner(bool negative_side, Run_Mode r);
int go_to_x_by_point(TPoint p, Run_Mode r);
int go_to_y_by_point(TPoint p, Run_Mode r);
// p's band beside the opponents' penalty area: *b the x band (1 beyond
// x = 36.5, else 2), *a the y band (3 above 19.66, 1 below -19.66, else 2).
void get_AB_place(TPoint p, int* a, int* b);
// p reflected through c when we play on the right, else p.
TPoint reverse(TPoint p, TPoint c);

// The process-wide core; in the goalie program it is the goalie core.
extern TCore* core;

#endif
