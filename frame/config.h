#ifndef FRAME_CONFIG_H
#define FRAME_CONFIG_H

#include <cfloat>
#include <cstdio>

// Kinds of configuration values, as the key table stores them.
enum Config_Type {
  CONFIG_INT = 1,     // "key 12": an integer
  CONFIG_TEXT = 2,    // "key word": one word, cut to the field's width
  CONFIG_FLOAT = 3,   // "key 1.5": a floating-point number
  CONFIG_FLAG = 4,    // "key": the key alone sets the field true; nothing is read
  CONFIG_ON_OFF = 5,  // "key on": true exactly when the word is "on"
};

// One entry of the key table. The table ends with an entry whose name is
// empty and whose target is null.
struct Config_Key {
  const char* name;  // at most 31 characters
  void* target;      // int*, char*, float* or bool* by type
  int type;          // Config_Type
  int width;         // size of a text field's character array, else 0
};

// Number of entries in the key table (without the terminating entry).
const int CONFIG_KEY_COUNT = 176;
// Longest key name that can match an entry.
const int CONFIG_MAX_KEY_LENGTH = 31;
// Longest configuration line, in characters without its newline.
const int CONFIG_MAX_LINE_LENGTH = 99;

// The configuration record: the server's parameters as the agent assumes them,
// pitch constants, the agent's tuning values and logging switches, and the
// values derived from them. One field per configuration key, in the order of
// the key table, except `server` and the first `port`, which belong to the
// connection (net->host, net->port).
//
// The base of the core: every part of the agent reads configuration as
// members of the core. init_config sets every default, get_config reads files
// over them.
class TConfig {
 public:
  // ---- server parameters, key table positions 3 to 121
  float goal_width = 14.02f;
  float player_size = 0.3f;
  float kickable_margin = 0.7f;
  float ball_size = 0.085f;
  float player_decay = 0.4f;
  float player_rand = 0.1f;
  float player_speed_max = 1.0f;
  float player_accel_max = 1.0f;
  float kick_rand = 0;
  float stamina_max = 4000;
  float recover_dec_thr = 0.3f;
  float effort_dec_thr = 0.3f;
  float effort_inc_thr = 0.6f;
  float stamina_inc_max = 45;
  float recover_min = 0.5f;
  float recover_dec = 0.002f;
  float effort_min = 0.6f;
  float effort_dec = 0.005f;
  float effort_inc = 0.01f;
  float ball_decay = 0.94f;
  float ball_rand = 0.05f;
  float ball_speed_max = 2.7f;
  float ball_accel_max = 2.7f;
  float kick_power_rate = 0.027f;
  float tackle_dist = 2.5f;
  float tackle_back_dist = 0.5f;
  float tackle_width = 1.25f;
  float tackle_exponent = 6;
  float dash_power_rate = 0.006f;
  float catchable_area_l = 2;
  float catchable_area_w = 1;
  int catch_ban_cycle = 5;
  float maxpower = 100;
  float minpower = -100;
  float maxmoment = 180;
  // Server parameters that nothing reads.
  float player_weight = 60;
  float point_to_ban = 5;
  float point_to_duration = 20;
  float tackle_cycles = 10;
  float ball_weight = 0.2f;
  float catch_probability = 1;
  float visible_angle = 90;
  float audio_cut_dist = 50;
  float quantize_step_l = 0.01f;
  float ckick_margin = 1;
  float wind_dir = 0;
  float wind_force = 0;
  float wind_rand = 0;
  bool wind_none = false;
  bool wind_random = false;
  int half_time = 300;
  // The second "port" entry (position 54): the server's copy, which nothing
  // reads. A "port" line always sets the connection's port.
  int server_param_port = 6000;
  float minmoment = -180;
  float visible_distance = 3;
  float quantize_step = 0.1f;
  // The four step values after slow_down_factor (see compute_derived_values);
  // the keys write the unscaled_* fields below.
  int simulator_step = 100;
  int send_step = 150;
  float inertia_moment = 5;
  float maxneckmoment = 180;
  float minneckmoment = -180;
  float maxneckang = 90;
  float minneckang = -90;
  int slow_down_factor = 1;
  // Server parameters that nothing reads.
  int coach_port = 6001;
  int recv_step = 10;
  int say_msg_size = 512;
  int hear_max = 2;
  int hear_inc = 1;
  int hear_decay = 2;
  bool coach = false;
  bool coach_w_referee = false;
  bool use_offside = true;
  bool forbid_kick_off_offside = true;
  char log_file[30] = "";
  char record[30] = "";
  bool record_log = false;
  int record_version = 0;
  bool send_log = false;
  char replay[30] = "";
  bool verbose = false;
  float offside_active_area_size = 5;
  int goalie_max_moves = 2;
  int say_coach_cnt_max = 128;
  int say_coach_msg_size = 128;
  int send_vi_step = 100;
  int sense_body_step = 100;
  float offside_kick_margin = 0;
  bool record_messages = false;
  int clang_win_size = 300;
  int clang_define_win = 1;
  int clang_meta_win = 1;
  int clang_advice_win = 1;
  int clang_info_win = 1;
  int clang_mess_delay = 50;
  int clang_mess_per_cycle = 1;
  bool log_times = false;
  float drop_ball_time = 200;
  int player_types = 7;
  int subs_max = 3;
  float player_speed_max_delta_min = 0;
  float player_speed_max_delta_max = 0.2f;
  float stamina_inc_max_delta_factor = -100;
  float player_decay_delta_min = 0;
  float player_decay_delta_max = 0.2f;
  float inertia_moment_delta_factor = 25;
  float dash_power_rate_delta_min = 0;
  float dash_power_rate_delta_max = 0.2f;
  float player_size_delta_factor = -100;
  float kickable_margin_delta_min = 0;
  float kickable_margin_delta_max = 0.2f;
  float kick_rand_delta_factor = 0.5f;
  float extra_stamina_delta_min = 0;
  float extra_stamina_delta_max = 100;
  float effort_min_delta_factor = -0.002f;
  float effort_max_delta_factor = -0.002f;
  int start_goal_l = 0;
  int start_goal_r = 0;
  // The first "fullstate_l"/"fullstate_r" entries (positions 120, 121): the
  // server's copies, which nothing reads. They shadow the agent's own flags
  // below, so a "fullstate_l" line always lands here.
  bool server_param_fullstate_l = false;
  bool server_param_fullstate_r = false;

  // ---- agent keys, key table positions 122 to 176
  char team_name[32] = "ZarvoVostrim200";
  int flush_freq = 10;
  bool print_on_screen = false;
  bool error_on_screen = false;
  bool save_log = false;
  char rlog_file[30] = "log";
  char rerr_file[30] = "err";
  char eval_conf[32] = "";
  float overlap_on_field_scan = 5;   // degrees of overlap of successive scan sectors
  float power_buffer = 10;           // stamina kept above the thresholds by dashes
  int ball_stop_power = 17;          // kick power that stops the ball
  float turnball_worry_dist = 5;     // an opponent this near picks the turning rotation
  float kick_min_dir = 3;            // a turning kick ends this close to its target
  float max_ignore_vel = 0.005f;     // ball speeds below it count as zero
  float max_turn_kick_pow = 15;      // power cap of a straight turning kick
  float hard_kick_dist_buffer = 0.1f;
  float quick_kick_max_angle = 5;
  float hardest_kick_max_angle = 3;
  float fastest_dash_power = 100;    // dash power caps of Run_Mode 4 .. 0
  float fast_dash_power = 85;
  float moderate_dash_power = 60;
  float slow_dash_power = 40;
  float slowest_dash_power = 20;
  float kick_factor = 1;
  float run_buffer = 1;
  float collision_buffer = 0.2f;
  float go_to_point_ignore_angle = 5;
  int my_intercept_step = 1;
  int player_intercept_step = 2;
  float no_turn_max_cycle_diff = 3;
  float hard_kick_angle_buffer = 10;
  float hard_kick_ignore_angle = 5;
  float hard_kick_back_buffer = 0.75f;
  float safe_dribble_ball_dist = 0.65f;
  float player_chance_decay = 0.9f;  // per-cycle factor of an unseen player's chance
  float opponent_close_dist = 4;
  float go_to_ball_buffer = FLT_MIN;
  float stop_ball_dist_buffer = 0.7f;
  bool do_evaluation = true;
  // The agent's own full-state flags (positions 161, 162). Shadowed by the
  // server's copies above, so they keep their default.
  bool fullstate_l = false;
  bool fullstate_r = false;
  float reliable_kickarea = 1;
  float desired_kickarea = 0.7f;
  float collision_threshold = 0.45f;
  bool enable_dance = true;
  int est_pass_angles = 30;
  int dance_type = 0;
  int dance_time = 1;
  int dance_zoom = 1;
  float case_m_2_width_factor = 1;
  float offside_extra_buffer = 0;
  float out_chance_power = 0.485f;
  int offense_area_extra_turns = 0;
  int penalty_area_extra_turns = 1;
  // Position 176, "vostrim_config_file", is not a field: in a "-file" file it
  // stops agent.conf from being read.

  // ---- the step values as read, before slow_down_factor
  int unscaled_simulator_step = 100;
  int unscaled_send_step = 150;
  int unscaled_recv_step = 10;
  int unscaled_send_vi_step = 100;

  // ---- pitch constants (metres), never read from a file
  float pitch_length = 105;
  float pitch_width = 68;
  float penalty_area_length = 16.5f;
  float penalty_area_width = 40.32f;
  float set_play_clear_dist = 9.15f;
  float ball_sight_dist = 40;

  // ---- server values without a key
  float extra_stamina = 0;
  float tackle_power_rate = 0.027f;
  float effort_max = 1.0f;

  // ---- derived values (metres), see compute_derived_values
  float kickable_area = 1.085f;
  float turnball_dist = 0.651f;
  float turnball_close_margin = 0.49f;
  float turnball_tangent_margin = 0.59f;

  // Sets every default, the connection's host (a server on this machine) and
  // port 6000, and the derived values. The connection object net must exist.
  void init_config();

  // Reads the files named by each "-file" argument in order, then agent.conf
  // in the working directory unless one of those files held the key
  // vostrim_config_file, printing the loader's console messages. Afterwards
  // the derived values are recomputed (also when agent.conf is missing).
  // argv may be null when argc is 0. The connection object net must exist.
  void get_config(int argc, char** argv);

  // Recomputes the values derived from the configuration: kickable_area,
  // the turning-kick distances, and simulator_step, send_step, recv_step and
  // send_vi_step as their unscaled values times slow_down_factor (so calling
  // it again never scales twice). get_config and init_config call it; the
  // core's own derived values (timer period, stamina thresholds,
  // quantize_factor, tan_half_degree) are computed by the core after it.
  void compute_derived_values();

  // Reads key-value lines from an open file, printing "   illegal line : ..."
  // for every line it cannot use. Sets *vostrim_seen when the file holds the
  // key vostrim_config_file.
  void read_config_file(FILE* file, bool* vostrim_seen);

  // Fills table with the 176 entries in order and the terminating empty
  // entry (CONFIG_KEY_COUNT + 1 elements); vostrim_seen is the target of the
  // vostrim_config_file entry.
  void key_table(Config_Key* table, bool* vostrim_seen);
};

#endif
