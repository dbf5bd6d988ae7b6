/*
 * Reads the agent's configuration from key-value text files into the TConfig record and derives
 * the values that depend on them. get_config opens each file named after a "-file" argument, then
 * possibly agent.conf. Each file goes through read_config_file, which looks every key up in a
 * table built by key_table. That table maps each key name to a field of this record plus a value
 * kind. Each accepted line overwrites one field. compute_derived_values then recomputes
 * kickable_area, the turning-kick margins and the scaled step values from whatever the files left.
 */
#include "frame/config.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frame/transfer.h"

namespace {

// The name of a server on this machine, the connection's default host.
const char kLocalHost[] = "localhost";
// Opened relative to the working directory, and only when no "-file" file held
// vostrim_config_file.
const char kDefaultFile[] = "agent.conf";

// The same six characters isspace accepts in the C locale, written out so parsing does not depend
// on the current locale.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Next word of text from *pos on (leading blanks skipped); empty when none.
std::string next_word(const char* text, size_t* pos) {
  // *pos moves past the returned word, so repeated calls walk a line word by word; at the end of
  // the text the word is empty and *pos rests on the terminating NUL.
  size_t i = *pos;
  while (text[i] != '\0' && is_blank(text[i])) ++i;
  size_t start = i;
  while (text[i] != '\0' && !is_blank(text[i])) ++i;
  *pos = i;
  return std::string(text + start, i - start);
}

// A decimal integer at the start of text (leading blanks skipped, trailing
// text ignored). False when there is none or it does not fit an int.
bool scan_int(const char* text, int* value) {
  char* end = nullptr;
  // strtol sets errno only on failure, so it is cleared first to tell a real ERANGE from a stale
  // one.
  errno = 0;
  long v = std::strtol(text, &end, 10);
  if (end == text) return false;
  // On platforms where long is wider than int, strtol accepts values such as 3000000000 without
  // ERANGE; the explicit bounds reject them too.
  if (errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
  *value = static_cast<int>(v);
  return true;
}

// A floating-point number at the start of text (as "%f" reads it). False
// when there is none or it is not finite: "nan", "inf" or a number beyond
// the float range would reach every computation that uses the field.
bool scan_float(const char* text, float* value) {
  char* end = nullptr;
  float v = std::strtof(text, &end);
  if (end == text || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

// a x b limited to the range of int.
int saturated_product(int a, int b) {
  // The product is formed in 64 bits so it cannot overflow; for example INT_MAX x 2 clamps to
  // INT_MAX, while the defaults 100 x 1 give 100.
  int64_t p = static_cast<int64_t>(a) * b;
  if (p > INT_MAX) return INT_MAX;
  if (p < INT_MIN) return INT_MIN;
  return static_cast<int>(p);
}

// Whether the timer period simulator_step x slow_down_factor / 5 (whole
// milliseconds) is one that the interval timer can run: above 0 and below
// one second.
bool usable_timer_period(int step, int factor) {
  // With the defaults 100 x 1 / 5 the period is 20, which is usable; a step of 4 gives 0 and a
  // step of 5000 gives 1000, and both are refused. Division truncates toward zero, and negative
  // inputs give a period below 1.
  int64_t period = static_cast<int64_t>(step) * factor / 5;
  return period >= 1 && period < 1000;
}

// Keeps at most width - 1 characters and always terminates the field, so a 40-character word in a
// 30-byte field keeps its first 29 characters.
void copy_text(char* field, int width, const std::string& word) {
  size_t n = word.size() < static_cast<size_t>(width - 1) ? word.size() : static_cast<size_t>(width - 1);
  std::memcpy(field, word.data(), n);
  field[n] = '\0';
}

// No newline is added because the line normally keeps its own. Lines reported after the colon
// replacement show spaces where the colons were.
void report_illegal(const std::string& line) { std::printf("   illegal line : %s", line.c_str()); }

}  // namespace

// Each lambda appends one entry at n, so the entries keep call order. The caller's array must hold
// every entry plus the terminator. Lookup takes the first matching name, so for names registered
// twice ("port", "fullstate_l", "fullstate_r") only the earlier entry is ever written.
void TConfig::key_table(Config_Key* t, bool* vostrim_seen) {
  int n = 0;
  auto i = [&](const char* name, int* field) { t[n++] = Config_Key{name, field, CONFIG_INT, 0}; };
  auto f = [&](const char* name, float* field) { t[n++] = Config_Key{name, field, CONFIG_FLOAT, 0}; };
  auto s = [&](const char* name, char* field, int width) { t[n++] = Config_Key{name, field, CONFIG_TEXT, width}; };
  auto b = [&](const char* name, bool* field) { t[n++] = Config_Key{name, field, CONFIG_FLAG, 0}; };
  auto o = [&](const char* name, bool* field) { t[n++] = Config_Key{name, field, CONFIG_ON_OFF, 0}; };

  // Connection.
  s("server", net->host, static_cast<int>(sizeof net->host));
  i("port", &net->port);
  // Server parameters.
  f("goal_width", &goal_width);
  f("player_size", &player_size);
  f("kickable_margin", &kickable_margin);
  f("ball_size", &ball_size);
  f("player_decay", &player_decay);
  f("player_rand", &player_rand);
  f("player_speed_max", &player_speed_max);
  f("player_accel_max", &player_accel_max);
  f("kick_rand", &kick_rand);
  f("stamina_max", &stamina_max);
  f("recover_dec_thr", &recover_dec_thr);
  f("effort_dec_thr", &effort_dec_thr);
  f("effort_inc_thr", &effort_inc_thr);
  f("stamina_inc_max", &stamina_inc_max);
  f("recover_min", &recover_min);
  f("recover_dec", &recover_dec);
  f("effort_min", &effort_min);
  f("effort_dec", &effort_dec);
  f("effort_inc", &effort_inc);
  f("ball_decay", &ball_decay);
  f("ball_rand", &ball_rand);
  f("ball_speed_max", &ball_speed_max);
  f("ball_accel_max", &ball_accel_max);
  f("kick_power_rate", &kick_power_rate);
  f("tackle_dist", &tackle_dist);
  f("tackle_back_dist", &tackle_back_dist);
  f("tackle_width", &tackle_width);
  f("tackle_exponent", &tackle_exponent);
  f("dash_power_rate", &dash_power_rate);
  f("catchable_area_l", &catchable_area_l);
  f("catchable_area_w", &catchable_area_w);
  i("catch_ban_cycle", &catch_ban_cycle);
  f("maxpower", &maxpower);
  f("minpower", &minpower);
  f("maxmoment", &maxmoment);
  f("player_weight", &player_weight);
  f("point_to_ban", &point_to_ban);
  f("point_to_duration", &point_to_duration);
  f("tackle_cycles", &tackle_cycles);
  f("ball_weight", &ball_weight);
  f("catch_probability", &catch_probability);
  f("visible_angle", &visible_angle);
  f("audio_cut_dist", &audio_cut_dist);
  f("quantize_step_l", &quantize_step_l);
  f("ckick_margin", &ckick_margin);
  f("wind_dir", &wind_dir);
  f("wind_force", &wind_force);
  f("wind_rand", &wind_rand);
  b("wind_none", &wind_none);
  b("wind_random", &wind_random);
  i("half_time", &half_time);
  i("port", &server_param_port);
  f("minmoment", &minmoment);
  f("visible_distance", &visible_distance);
  f("quantize_step", &quantize_step);
  i("simulator_step", &unscaled_simulator_step);
  i("send_step", &unscaled_send_step);
  f("inertia_moment", &inertia_moment);
  f("maxneckmoment", &maxneckmoment);
  f("minneckmoment", &minneckmoment);
  f("maxneckang", &maxneckang);
  f("minneckang", &minneckang);
  i("slow_down_factor", &slow_down_factor);
  i("coach_port", &coach_port);
  i("recv_step", &unscaled_recv_step);
  i("say_msg_size", &say_msg_size);
  i("hear_max", &hear_max);
  i("hear_inc", &hear_inc);
  i("hear_decay", &hear_decay);
  b("coach", &coach);
  b("coach_w_referee", &coach_w_referee);
  o("use_offside", &use_offside);
  o("forbid_kick_off_offside", &forbid_kick_off_offside);
  s("log_file", log_file, static_cast<int>(sizeof log_file));
  s("record", record, static_cast<int>(sizeof record));
  b("record_log", &record_log);
  i("record_version", &record_version);
  b("send_log", &send_log);
  s("replay", replay, static_cast<int>(sizeof replay));
  o("verbose", &verbose);
  f("offside_active_area_size", &offside_active_area_size);
  i("goalie_max_moves", &goalie_max_moves);
  i("say_coach_cnt_max", &say_coach_cnt_max);
  i("say_coach_msg_size", &say_coach_msg_size);
  i("send_vi_step", &unscaled_send_vi_step);
  i("sense_body_step", &sense_body_step);
  f("offside_kick_margin", &offside_kick_margin);
  o("record_messages", &record_messages);
  i("clang_win_size", &clang_win_size);
  i("clang_define_win", &clang_define_win);
  i("clang_meta_win", &clang_meta_win);
  i("clang_advice_win", &clang_advice_win);
  i("clang_info_win", &clang_info_win);
  i("clang_mess_delay", &clang_mess_delay);
  i("clang_mess_per_cycle", &clang_mess_per_cycle);
  o("log_times", &log_times);
  f("drop_ball_time", &drop_ball_time);
  i("player_types", &player_types);
  i("subs_max", &subs_max);
  f("player_speed_max_delta_min", &player_speed_max_delta_min);
  f("player_speed_max_delta_max", &player_speed_max_delta_max);
  f("stamina_inc_max_delta_factor", &stamina_inc_max_delta_factor);
  f("player_decay_delta_min", &player_decay_delta_min);
  f("player_decay_delta_max", &player_decay_delta_max);
  f("inertia_moment_delta_factor", &inertia_moment_delta_factor);
  f("dash_power_rate_delta_min", &dash_power_rate_delta_min);
  f("dash_power_rate_delta_max", &dash_power_rate_delta_max);
  f("player_size_delta_factor", &player_size_delta_factor);
  f("kickable_margin_delta_min", &kickable_margin_delta_min);
  f("kickable_margin_delta_max", &kickable_margin_delta_max);
  f("kick_rand_delta_factor", &kick_rand_delta_factor);
  f("extra_stamina_delta_min", &extra_stamina_delta_min);
  f("extra_stamina_delta_max", &extra_stamina_delta_max);
  f("effort_min_delta_factor", &effort_min_delta_factor);
  f("effort_max_delta_factor", &effort_max_delta_factor);
  i("start_goal_l", &start_goal_l);
  i("start_goal_r", &start_goal_r);
  o("fullstate_l", &server_param_fullstate_l);
  o("fullstate_r", &server_param_fullstate_r);
  // Agent keys.
  s("team_name", team_name, static_cast<int>(sizeof team_name));
  i("flush_freq", &flush_freq);
  b("print_on_screen", &print_on_screen);
  b("error_on_screen", &error_on_screen);
  b("save_log", &save_log);
  s("rlog_file", rlog_file, static_cast<int>(sizeof rlog_file));
  s("rerr_file", rerr_file, static_cast<int>(sizeof rerr_file));
  s("eval_conf", eval_conf, static_cast<int>(sizeof eval_conf));
  f("overlap_on_field_scan", &overlap_on_field_scan);
  f("power_buffer", &power_buffer);
  i("ball_stop_power", &ball_stop_power);
  f("turnball_worry_dist", &turnball_worry_dist);
  f("kick_min_dir", &kick_min_dir);
  f("max_ignore_vel", &max_ignore_vel);
  f("max_turn_kick_pow", &max_turn_kick_pow);
  f("hard_kick_dist_buffer", &hard_kick_dist_buffer);
  f("quick_kick_max_angle", &quick_kick_max_angle);
  f("hardest_kick_max_angle", &hardest_kick_max_angle);
  f("fastest_dash_power", &fastest_dash_power);
  f("fast_dash_power", &fast_dash_power);
  f("moderate_dash_power", &moderate_dash_power);
  f("slow_dash_power", &slow_dash_power);
  f("slowest_dash_power", &slowest_dash_power);
  f("kick_factor", &kick_factor);
  f("run_buffer", &run_buffer);
  f("collision_buffer", &collision_buffer);
  f("go_to_point_ignore_angle", &go_to_point_ignore_angle);
  i("my_intercept_step", &my_intercept_step);
  i("player_intercept_step", &player_intercept_step);
  f("no_turn_max_cycle_diff", &no_turn_max_cycle_diff);
  f("hard_kick_angle_buffer", &hard_kick_angle_buffer);
  f("hard_kick_ignore_angle", &hard_kick_ignore_angle);
  f("hard_kick_back_buffer", &hard_kick_back_buffer);
  f("safe_dribble_ball_dist", &safe_dribble_ball_dist);
  f("player_chance_decay", &player_chance_decay);
  f("opponent_close_dist", &opponent_close_dist);
  f("go_to_ball_buffer", &go_to_ball_buffer);
  f("stop_ball_dist_buffer", &stop_ball_dist_buffer);
  o("do_evaluation", &do_evaluation);
  o("fullstate_l", &fullstate_l);
  o("fullstate_r", &fullstate_r);
  f("reliable_kickarea", &reliable_kickarea);
  f("desired_kickarea", &desired_kickarea);
  f("collision_threshold", &collision_threshold);
  o("enable_dance", &enable_dance);
  i("est_pass_angles", &est_pass_angles);
  i("dance_type", &dance_type);
  i("dance_time", &dance_time);
  i("dance_zoom", &dance_zoom);
  f("case_m_2_width_factor", &case_m_2_width_factor);
  f("offside_extra_buffer", &offside_extra_buffer);
  f("out_chance_power", &out_chance_power);
  i("offense_area_extra_turns", &offense_area_extra_turns);
  i("penalty_area_extra_turns", &penalty_area_extra_turns);
  // This entry points at the caller's flag instead of a record field, so seeing the key marks the
  // file rather than setting a value.
  b("vostrim_config_file", vostrim_seen);
  // Terminating entry.
  t[n] = Config_Key{"", nullptr, 0, 0};
}

// Assigning a freshly constructed record resets every field, including any value read earlier, to
// its member initialiser. Host and port live in net, outside the record, so they are set
// separately afterwards.
void TConfig::init_config() {
  // A fresh record holds every default (see the member initialisers).
  static_cast<TConfig&>(*this) = TConfig();
  copy_text(net->host, static_cast<int>(sizeof net->host), kLocalHost);
  net->port = 6000;
  compute_derived_values();
}

// Steps are scaled from the unscaled_* fields, so a second call gives the same result instead of
// multiplying again. With the defaults, kickable_area = 0.7 + 0.085 + 0.3 = 1.085, turnball_dist =
// 0.651, turnball_close_margin = 0.3 + 0.085 + 1.05 x 0.1 = 0.49, and turnball_tangent_margin =
// 0.59.
void TConfig::compute_derived_values() {
  kickable_area = kickable_margin + ball_size + player_size;
  turnball_dist = 0.6f * kickable_area;
  turnball_close_margin = player_size + ball_size + 1.05f * hard_kick_dist_buffer;
  turnball_tangent_margin = turnball_close_margin + 0.1f;
  simulator_step = saturated_product(unscaled_simulator_step, slow_down_factor);
  send_step = saturated_product(unscaled_send_step, slow_down_factor);
  recv_step = saturated_product(unscaled_recv_step, slow_down_factor);
  send_vi_step = saturated_product(unscaled_send_vi_step, slow_down_factor);
}

void TConfig::read_config_file(FILE* file, bool* vostrim_seen) {
  // The table is rebuilt on every call because its last entry points at this call's vostrim_seen.
  Config_Key table[CONFIG_KEY_COUNT + 1];
  key_table(table, vostrim_seen);

  std::string line;
  for (;;) {
    // Read one whole line, its newline included.
    line.clear();
    int ch;
    while ((ch = std::fgetc(file)) != EOF) {
      line.push_back(static_cast<char>(ch));
      if (ch == '\n') break;
    }
    // An empty result means end of file with nothing read. A last line without a newline is still
    // non-empty and is processed.
    if (line.empty()) break;

    // Comments and empty lines are skipped, however long.
    if (line[0] == '#' || line == "\n") continue;
    // The length check ignores the newline, so a line of 99 characters plus newline passes while
    // one of 100 is reported.
    size_t content = line.size() - (line.back() == '\n' ? 1 : 0);
    if (content > static_cast<size_t>(CONFIG_MAX_LINE_LENGTH)) {
      report_illegal(line);
      continue;
    }
    // A colon becomes a blank, so "port: 6000" and "port 6000" read alike.
    for (char& c : line) {
      if (c == ':') c = ' ';
    }

    const char* text = line.c_str();
    size_t pos = 0;
    std::string key = next_word(text, &pos);
    // A line of blanks only has no key and is reported.
    if (key.empty()) {
      report_illegal(line);
      continue;
    }
    const Config_Key* entry = nullptr;
    // The scan stops at the terminating entry's null target, not at its empty name.
    for (const Config_Key* k = table; k->target != nullptr; ++k) {
      if (key == k->name) {
        entry = k;
        break;
      }
    }
    if (entry == nullptr) {
      report_illegal(line);
      continue;
    }

    // The value is read from just after the key, and numeric scans skip the blanks between. Text
    // after the number is ignored, so "port 6000x" still sets 6000.
    const char* rest = text + pos;
    switch (entry->type) {
      case CONFIG_INT: {
        int value;
        if (!scan_int(rest, &value)) {
          report_illegal(line);
          break;
        }
        // The timer runs with simulator_step x slow_down_factor / 5 ms; keep
        // the previous value of either when the pair would stop the timer.
        int* field = static_cast<int*>(entry->target);
        // The check uses whichever partner value is current, so line order matters. With a step of
        // 100, "slow_down_factor 60" gives 100 x 60 / 5 = 1200 and is refused. If a
        // "simulator_step 10" line comes first (period 2), the same factor line then passes with a
        // period of 120.
        if (field == &unscaled_simulator_step && !usable_timer_period(value, slow_down_factor)) {
          report_illegal(line);
          break;
        }
        if (field == &slow_down_factor && !usable_timer_period(unscaled_simulator_step, value)) {
          report_illegal(line);
          break;
        }
        *field = value;
        break;
      }
      case CONFIG_FLOAT: {
        float value;
        if (!scan_float(rest, &value)) {
          report_illegal(line);
          break;
        }
        *static_cast<float*>(entry->target) = value;
        break;
      }
      case CONFIG_TEXT: {
        // Only the first word after the key is kept; any further words on the line are ignored.
        std::string word = next_word(text, &pos);
        if (word.empty()) {
          report_illegal(line);
          break;
        }
        copy_text(static_cast<char*>(entry->target), entry->width, word);
        break;
      }
      // Nothing after the key is read, so "wind_none off" still sets the field true.
      case CONFIG_FLAG:
        *static_cast<bool*>(entry->target) = true;
        break;
      case CONFIG_ON_OFF: {
        // Any word other than "on" gives false. An empty value is reported and still sets the
        // field false.
        std::string word = next_word(text, &pos);
        *static_cast<bool*>(entry->target) = word == "on";
        if (word.empty()) report_illegal(line);
        break;
      }
    }
  }
}

void TConfig::get_config(int argc, char** argv) {
  bool vostrim_seen = false;
  // vostrim_seen is shared by all "-file" files, so the key in any one of them skips agent.conf. A
  // file that cannot be opened is reported and the remaining arguments are still processed.
  for (int n = 1; n < argc; ++n) {
    if (std::strcmp(argv[n], "-file") != 0) continue;
    // "-file" as the last argument names no file.
    const char* path = n + 1 < argc ? argv[n + 1] : "";
    FILE* file = path[0] != '\0' ? std::fopen(path, "r") : nullptr;
    if (file == nullptr) {
      std::printf("\ncan't open configuration file : %s\n", path);
      continue;
    }
    std::printf("file %s opened :\n", path);
    read_config_file(file, &vostrim_seen);
    std::fclose(file);
  }

  if (!vostrim_seen) {
    std::printf("trying to open default configuration file. . .\n");
    FILE* file = std::fopen(kDefaultFile, "r");
    if (file == nullptr) {
      std::printf("\ncan't open default configuration file : ");
      std::printf("using default configuration. . .\n");
    } else {
      std::printf("file %s opened :\n", kDefaultFile);
      // agent.conf gets its own flag, so a vostrim_config_file line inside it has no effect.
      bool ignored = false;
      read_config_file(file, &ignored);
      std::fclose(file);
    }
  }
  // Runs on every path, including when no file was read, so the derived values always match the
  // final fields.
  compute_derived_values();
}
