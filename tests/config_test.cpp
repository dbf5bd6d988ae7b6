/*
 * Checks TConfig's configuration reading from defaults to console report. init_config puts
 * defaults into fields, and key_table exposes them as an ordered table of name, type, width and
 * target pointer. get_config reads the files named by "-file" arguments and then agent.conf from
 * the working directory, printing what it opened and each illegal line. Each test runs in a fresh
 * temporary directory with its own TTransfer installed as the global net, because the server and
 * port keys write into net's host and port. The run helper captures stdout so the report text
 * itself is compared; later groups cover value parsing, widths, derived values, step scaling and
 * the shipped agent.conf.
 */
#include "frame/config.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frame/transfer.h"
#include "support/server_params.inc"

namespace {

// Every test runs in a fresh temporary working directory (agent.conf is read
// from there) with its own connection object as net.
class Config : public ::testing::Test {
 protected:
  // mkdtemp fills in the XXXXXX of the pattern in place. The test then changes into the new
  // directory so get_config finds agent.conf there, and it swaps the global net for the fixture's
  // connection before init_config, whose server and port defaults land in net.
  void SetUp() override {
    old_cwd_ = std::filesystem::current_path();
    char pattern[] = "/tmp/config_test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    std::filesystem::current_path(dir_);
    old_net_ = net;
    net = &connection_;
    config_ = std::make_unique<TConfig>();
    config_->init_config();
  }
  // Undoes SetUp in reverse: net goes back first, then the old directory, and only then is the
  // temporary one removed.
  void TearDown() override {
    net = old_net_;
    std::filesystem::current_path(old_cwd_);
    std::filesystem::remove_all(dir_);
  }

  static void write(const std::string& name, const std::string& text) {
    std::ofstream out(name, std::ios::binary);
    out << text;
  }

  // Runs get_config with the given arguments after the program name and
  // returns its console text.
  std::string run(std::vector<std::string> args) {
    // argv points into the by-value args and into program, both of which live until the call
    // returns. argc counts the program name, and the list ends with a null pointer as main's
    // would.
    std::vector<char*> argv;
    std::string program = "goalie_agent";
    argv.push_back(&program[0]);
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    testing::internal::CaptureStdout();
    config_->get_config(static_cast<int>(args.size() + 1), argv.data());
    return testing::internal::GetCapturedStdout();
  }

  // Reads text as agent.conf; returns the console text.
  std::string read_agent_conf(const std::string& text) {
    write("agent.conf", text);
    return run({});
  }

  TConfig& c() { return *config_; }

  // Report lines for agent.conf found and not found; the expected outputs are built from them.
  static const std::string kDefaultHeader;
  static const std::string kNoDefaultFile;

  std::filesystem::path old_cwd_;
  std::filesystem::path dir_;
  TTransfer* old_net_ = nullptr;
  TTransfer connection_;
  std::unique_ptr<TConfig> config_;
};

const std::string Config::kDefaultHeader =
    "trying to open default configuration file. . .\n"
    "file agent.conf opened :\n";
const std::string Config::kNoDefaultFile =
    "trying to open default configuration file. . .\n"
    "\ncan't open default configuration file : using default configuration. . .\n";

// ------------------------------------------------------------ the key table

struct Expected_Key {
  const char* name;
  int type;
  const char* value;  // default as text; flags and on/off as "0"/"1"
};

// The whole table in order with each entry's type and default.
const Expected_Key kTable[CONFIG_KEY_COUNT] = {
    {"server", CONFIG_TEXT, "localhost"}, {"port", CONFIG_INT, "6000"},
    {"goal_width", CONFIG_FLOAT, "14.02"}, {"player_size", CONFIG_FLOAT, "0.3"},
    {"kickable_margin", CONFIG_FLOAT, "0.7"}, {"ball_size", CONFIG_FLOAT, "0.085"},
    {"player_decay", CONFIG_FLOAT, "0.4"}, {"player_rand", CONFIG_FLOAT, "0.1"},
    {"player_speed_max", CONFIG_FLOAT, "1"}, {"player_accel_max", CONFIG_FLOAT, "1"},
    {"kick_rand", CONFIG_FLOAT, "0"}, {"stamina_max", CONFIG_FLOAT, "4000"},
    {"recover_dec_thr", CONFIG_FLOAT, "0.3"}, {"effort_dec_thr", CONFIG_FLOAT, "0.3"},
    {"effort_inc_thr", CONFIG_FLOAT, "0.6"}, {"stamina_inc_max", CONFIG_FLOAT, "45"},
    {"recover_min", CONFIG_FLOAT, "0.5"}, {"recover_dec", CONFIG_FLOAT, "0.002"},
    {"effort_min", CONFIG_FLOAT, "0.6"}, {"effort_dec", CONFIG_FLOAT, "0.005"},
    {"effort_inc", CONFIG_FLOAT, "0.01"}, {"ball_decay", CONFIG_FLOAT, "0.94"},
    {"ball_rand", CONFIG_FLOAT, "0.05"}, {"ball_speed_max", CONFIG_FLOAT, "2.7"},
    {"ball_accel_max", CONFIG_FLOAT, "2.7"}, {"kick_power_rate", CONFIG_FLOAT, "0.027"},
    {"tackle_dist", CONFIG_FLOAT, "2.5"}, {"tackle_back_dist", CONFIG_FLOAT, "0.5"},
    {"tackle_width", CONFIG_FLOAT, "1.25"}, {"tackle_exponent", CONFIG_FLOAT, "6"},
    {"dash_power_rate", CONFIG_FLOAT, "0.006"}, {"catchable_area_l", CONFIG_FLOAT, "2"},
    {"catchable_area_w", CONFIG_FLOAT, "1"}, {"catch_ban_cycle", CONFIG_INT, "5"},
    {"maxpower", CONFIG_FLOAT, "100"}, {"minpower", CONFIG_FLOAT, "-100"},
    {"maxmoment", CONFIG_FLOAT, "180"}, {"player_weight", CONFIG_FLOAT, "60"},
    {"point_to_ban", CONFIG_FLOAT, "5"}, {"point_to_duration", CONFIG_FLOAT, "20"},
    {"tackle_cycles", CONFIG_FLOAT, "10"}, {"ball_weight", CONFIG_FLOAT, "0.2"},
    {"catch_probability", CONFIG_FLOAT, "1"}, {"visible_angle", CONFIG_FLOAT, "90"},
    {"audio_cut_dist", CONFIG_FLOAT, "50"}, {"quantize_step_l", CONFIG_FLOAT, "0.01"},
    {"ckick_margin", CONFIG_FLOAT, "1"}, {"wind_dir", CONFIG_FLOAT, "0"},
    {"wind_force", CONFIG_FLOAT, "0"}, {"wind_rand", CONFIG_FLOAT, "0"},
    {"wind_none", CONFIG_FLAG, "0"}, {"wind_random", CONFIG_FLAG, "0"},
    {"half_time", CONFIG_INT, "300"}, {"port", CONFIG_INT, "6000"},
    {"minmoment", CONFIG_FLOAT, "-180"}, {"visible_distance", CONFIG_FLOAT, "3"},
    {"quantize_step", CONFIG_FLOAT, "0.1"}, {"simulator_step", CONFIG_INT, "100"},
    {"send_step", CONFIG_INT, "150"}, {"inertia_moment", CONFIG_FLOAT, "5"},
    {"maxneckmoment", CONFIG_FLOAT, "180"}, {"minneckmoment", CONFIG_FLOAT, "-180"},
    {"maxneckang", CONFIG_FLOAT, "90"}, {"minneckang", CONFIG_FLOAT, "-90"},
    {"slow_down_factor", CONFIG_INT, "1"}, {"coach_port", CONFIG_INT, "6001"},
    {"recv_step", CONFIG_INT, "10"}, {"say_msg_size", CONFIG_INT, "512"},
    {"hear_max", CONFIG_INT, "2"}, {"hear_inc", CONFIG_INT, "1"},
    {"hear_decay", CONFIG_INT, "2"}, {"coach", CONFIG_FLAG, "0"},
    {"coach_w_referee", CONFIG_FLAG, "0"}, {"use_offside", CONFIG_ON_OFF, "1"},
    {"forbid_kick_off_offside", CONFIG_ON_OFF, "1"}, {"log_file", CONFIG_TEXT, ""},
    {"record", CONFIG_TEXT, ""}, {"record_log", CONFIG_FLAG, "0"},
    {"record_version", CONFIG_INT, "0"}, {"send_log", CONFIG_FLAG, "0"},
    {"replay", CONFIG_TEXT, ""}, {"verbose", CONFIG_ON_OFF, "0"},
    {"offside_active_area_size", CONFIG_FLOAT, "5"}, {"goalie_max_moves", CONFIG_INT, "2"},
    {"say_coach_cnt_max", CONFIG_INT, "128"}, {"say_coach_msg_size", CONFIG_INT, "128"},
    {"send_vi_step", CONFIG_INT, "100"}, {"sense_body_step", CONFIG_INT, "100"},
    {"offside_kick_margin", CONFIG_FLOAT, "0"}, {"record_messages", CONFIG_ON_OFF, "0"},
    {"clang_win_size", CONFIG_INT, "300"}, {"clang_define_win", CONFIG_INT, "1"},
    {"clang_meta_win", CONFIG_INT, "1"}, {"clang_advice_win", CONFIG_INT, "1"},
    {"clang_info_win", CONFIG_INT, "1"}, {"clang_mess_delay", CONFIG_INT, "50"},
    {"clang_mess_per_cycle", CONFIG_INT, "1"}, {"log_times", CONFIG_ON_OFF, "0"},
    {"drop_ball_time", CONFIG_FLOAT, "200"}, {"player_types", CONFIG_INT, "7"},
    {"subs_max", CONFIG_INT, "3"}, {"player_speed_max_delta_min", CONFIG_FLOAT, "0"},
    {"player_speed_max_delta_max", CONFIG_FLOAT, "0.2"}, {"stamina_inc_max_delta_factor", CONFIG_FLOAT, "-100"},
    {"player_decay_delta_min", CONFIG_FLOAT, "0"}, {"player_decay_delta_max", CONFIG_FLOAT, "0.2"},
    {"inertia_moment_delta_factor", CONFIG_FLOAT, "25"}, {"dash_power_rate_delta_min", CONFIG_FLOAT, "0"},
    {"dash_power_rate_delta_max", CONFIG_FLOAT, "0.2"}, {"player_size_delta_factor", CONFIG_FLOAT, "-100"},
    {"kickable_margin_delta_min", CONFIG_FLOAT, "0"}, {"kickable_margin_delta_max", CONFIG_FLOAT, "0.2"},
    {"kick_rand_delta_factor", CONFIG_FLOAT, "0.5"}, {"extra_stamina_delta_min", CONFIG_FLOAT, "0"},
    {"extra_stamina_delta_max", CONFIG_FLOAT, "100"}, {"effort_min_delta_factor", CONFIG_FLOAT, "-0.002"},
    {"effort_max_delta_factor", CONFIG_FLOAT, "-0.002"}, {"start_goal_l", CONFIG_INT, "0"},
    {"start_goal_r", CONFIG_INT, "0"}, {"fullstate_l", CONFIG_ON_OFF, "0"},
    {"fullstate_r", CONFIG_ON_OFF, "0"}, {"team_name", CONFIG_TEXT, "ZarvoVostrim200"},
    {"flush_freq", CONFIG_INT, "10"}, {"print_on_screen", CONFIG_FLAG, "0"},
    {"error_on_screen", CONFIG_FLAG, "0"}, {"save_log", CONFIG_FLAG, "0"},
    {"rlog_file", CONFIG_TEXT, "log"}, {"rerr_file", CONFIG_TEXT, "err"},
    {"eval_conf", CONFIG_TEXT, ""}, {"overlap_on_field_scan", CONFIG_FLOAT, "5"},
    {"power_buffer", CONFIG_FLOAT, "10"}, {"ball_stop_power", CONFIG_INT, "17"},
    {"turnball_worry_dist", CONFIG_FLOAT, "5"}, {"kick_min_dir", CONFIG_FLOAT, "3"},
    {"max_ignore_vel", CONFIG_FLOAT, "0.005"}, {"max_turn_kick_pow", CONFIG_FLOAT, "15"},
    {"hard_kick_dist_buffer", CONFIG_FLOAT, "0.1"}, {"quick_kick_max_angle", CONFIG_FLOAT, "5"},
    {"hardest_kick_max_angle", CONFIG_FLOAT, "3"}, {"fastest_dash_power", CONFIG_FLOAT, "100"},
    {"fast_dash_power", CONFIG_FLOAT, "85"}, {"moderate_dash_power", CONFIG_FLOAT, "60"},
    {"slow_dash_power", CONFIG_FLOAT, "40"}, {"slowest_dash_power", CONFIG_FLOAT, "20"},
    {"kick_factor", CONFIG_FLOAT, "1"}, {"run_buffer", CONFIG_FLOAT, "1"},
    {"collision_buffer", CONFIG_FLOAT, "0.2"}, {"go_to_point_ignore_angle", CONFIG_FLOAT, "5"},
    {"my_intercept_step", CONFIG_INT, "1"}, {"player_intercept_step", CONFIG_INT, "2"},
    {"no_turn_max_cycle_diff", CONFIG_FLOAT, "3"}, {"hard_kick_angle_buffer", CONFIG_FLOAT, "10"},
    {"hard_kick_ignore_angle", CONFIG_FLOAT, "5"}, {"hard_kick_back_buffer", CONFIG_FLOAT, "0.75"},
    {"safe_dribble_ball_dist", CONFIG_FLOAT, "0.65"}, {"player_chance_decay", CONFIG_FLOAT, "0.9"},
    {"opponent_close_dist", CONFIG_FLOAT, "4"}, {"go_to_ball_buffer", CONFIG_FLOAT, "1.17549435e-38"},
    {"stop_ball_dist_buffer", CONFIG_FLOAT, "0.7"}, {"do_evaluation", CONFIG_ON_OFF, "1"},
    {"fullstate_l", CONFIG_ON_OFF, "0"}, {"fullstate_r", CONFIG_ON_OFF, "0"},
    {"reliable_kickarea", CONFIG_FLOAT, "1"}, {"desired_kickarea", CONFIG_FLOAT, "0.7"},
    {"collision_threshold", CONFIG_FLOAT, "0.45"}, {"enable_dance", CONFIG_ON_OFF, "1"},
    {"est_pass_angles", CONFIG_INT, "30"}, {"dance_type", CONFIG_INT, "0"},
    {"dance_time", CONFIG_INT, "1"}, {"dance_zoom", CONFIG_INT, "1"},
    {"case_m_2_width_factor", CONFIG_FLOAT, "1"}, {"offside_extra_buffer", CONFIG_FLOAT, "0"},
    {"out_chance_power", CONFIG_FLOAT, "0.485"}, {"offense_area_extra_turns", CONFIG_INT, "0"},
    {"penalty_area_extra_turns", CONFIG_INT, "1"}, {"vostrim_config_file", CONFIG_FLAG, "0"},
};

// Renders an entry's current value as text for comparison with the table: ints in decimal and
// texts as stored. CONFIG_FLAG and CONFIG_ON_OFF fall to the default branch, are read as bool and
// give "1" or "0".
std::string value_of(const Config_Key& k) {
  switch (k.type) {
    case CONFIG_INT:
      return std::to_string(*static_cast<int*>(k.target));
    case CONFIG_TEXT:
      return static_cast<char*>(k.target);
    case CONFIG_FLOAT:
      return "";  // compared as numbers
    default:
      return *static_cast<bool*>(k.target) ? "1" : "0";
  }
}

// Each entry's name, type and the default that init_config gives its
// target; text widths; the terminating entry.
TEST_F(Config, KeyTableOrderTypesAndDefaults) {
  // Spoil a few fields first: init_config must set every default again.
  c().player_size = 9;
  // Config fields, a text buffer and net's host and port are spoiled here; init_config has to set
  // them all back.
  c().enable_dance = false;
  std::strcpy(c().team_name, "x");
  c().unscaled_simulator_step = 7;
  net->port = 1;
  std::strcpy(net->host, "elsewhere");
  c().init_config();

  // key_table aims the suppression key's target at this local, as checked further down.
  bool vostrim = false;
  // One slot more than the key count, for the terminating entry.
  Config_Key table[CONFIG_KEY_COUNT + 1];
  c().key_table(table, &vostrim);
  for (int n = 0; n < CONFIG_KEY_COUNT; ++n) {
    const Config_Key& k = table[n];
    const Expected_Key& e = kTable[n];
    SCOPED_TRACE(std::string("position ") + std::to_string(n + 1) + " " + e.name);
    EXPECT_STREQ(k.name, e.name);
    EXPECT_LE(std::strlen(k.name), static_cast<size_t>(CONFIG_MAX_KEY_LENGTH));
    EXPECT_EQ(k.type, e.type);
    ASSERT_NE(k.target, nullptr);
    if (k.type == CONFIG_FLOAT) {
      // Floats compare exactly against strtof of the default text, so each default must be the
      // float that its text parses to.
      EXPECT_EQ(*static_cast<float*>(k.target), std::strtof(e.value, nullptr));
    } else {
      EXPECT_EQ(value_of(k), e.value);
    }
    if (k.type == CONFIG_TEXT) {
      // Only team_name and eval_conf are 32 wide; every other text field is 30.
      bool wide = std::strcmp(k.name, "team_name") == 0 || std::strcmp(k.name, "eval_conf") == 0;
      EXPECT_EQ(k.width, wide ? 32 : 30);
    }
  }
  EXPECT_STREQ(table[CONFIG_KEY_COUNT].name, "");
  EXPECT_EQ(table[CONFIG_KEY_COUNT].target, nullptr);

  // Targets of the duplicated names and of the connection.
  EXPECT_EQ(table[0].target, static_cast<void*>(net->host));
  EXPECT_EQ(table[1].target, &net->port);
  EXPECT_EQ(table[53].target, &c().server_param_port);
  EXPECT_EQ(table[119].target, &c().server_param_fullstate_l);
  EXPECT_EQ(table[120].target, &c().server_param_fullstate_r);
  EXPECT_EQ(table[160].target, &c().fullstate_l);
  EXPECT_EQ(table[161].target, &c().fullstate_r);
  EXPECT_EQ(table[175].target, &vostrim);

  // Keyless values and the derived ones from the defaults.
  EXPECT_FLOAT_EQ(c().pitch_length, 105);
  EXPECT_FLOAT_EQ(c().pitch_width, 68);
  EXPECT_FLOAT_EQ(c().penalty_area_length, 16.5f);
  EXPECT_FLOAT_EQ(c().penalty_area_width, 40.32f);
  EXPECT_FLOAT_EQ(c().set_play_clear_dist, 9.15f);
  EXPECT_FLOAT_EQ(c().ball_sight_dist, 40);
  EXPECT_FLOAT_EQ(c().extra_stamina, 0);
  EXPECT_FLOAT_EQ(c().tackle_power_rate, 0.027f);
  EXPECT_FLOAT_EQ(c().effort_max, 1);
  EXPECT_FLOAT_EQ(c().kickable_area, 1.085f);
  EXPECT_FLOAT_EQ(c().turnball_dist, 0.651f);
  EXPECT_FLOAT_EQ(c().turnball_close_margin, 0.49f);
  EXPECT_FLOAT_EQ(c().turnball_tangent_margin, 0.59f);
  EXPECT_EQ(c().simulator_step, 100);
  EXPECT_EQ(c().send_step, 150);
  EXPECT_EQ(c().recv_step, 10);
  EXPECT_EQ(c().send_vi_step, 100);
}

// One line per key, each with a value other than its default, reaches that
// key's field; the later entries of a duplicated name keep their defaults.
TEST_F(Config, EveryKeyIsRead) {
  bool vostrim = false;
  Config_Key table[CONFIG_KEY_COUNT + 1];
  c().key_table(table, &vostrim);
  // Positions whose name already appeared earlier. get_config writes the first entry of a name, so
  // these must keep their defaults and are left out of the file.
  const std::vector<int> shadowed = {53, 160, 161};
  auto is_shadowed = [&](int n) { return std::find(shadowed.begin(), shadowed.end(), n) != shadowed.end(); };

  std::string text;
  std::vector<std::string> expected(CONFIG_KEY_COUNT);
  for (int n = 0; n < CONFIG_KEY_COUNT; ++n) {
    const Config_Key& k = table[n];
    std::string value;
    // Each type gets a value no default has: int n + 7, float n.5, text "t" plus n, a flag just
    // its key, and on/off the opposite of its current state.
    switch (k.type) {
      case CONFIG_INT:
        value = std::to_string(n + 7);
        expected[n] = value;
        break;
      case CONFIG_FLOAT:
        value = std::to_string(n) + ".5";
        expected[n] = value;
        break;
      case CONFIG_TEXT:
        value = "t" + std::to_string(n);
        expected[n] = value;
        break;
      case CONFIG_FLAG:
        expected[n] = "1";
        break;
      case CONFIG_ON_OFF: {
        bool now = *static_cast<bool*>(k.target);
        value = now ? "off" : "on";
        expected[n] = now ? "0" : "1";
        break;
      }
    }
    // The expected value is still recorded for a shadowed entry so the vector stays aligned, but
    // no line is written for it.
    if (is_shadowed(n)) continue;
    text += std::string(k.name) + " " + value + "\n";
  }
  // The header alone means every written line was accepted.
  EXPECT_EQ(read_agent_conf(text), kDefaultHeader);

  c().key_table(table, &vostrim);
  // The last entry, the suppression key, is not checked: its target is the local handed to
  // key_table, which get_config does not write.
  for (int n = 0; n < CONFIG_KEY_COUNT - 1; ++n) {
    const Config_Key& k = table[n];
    SCOPED_TRACE(std::string("position ") + std::to_string(n + 1) + " " + k.name);
    if (is_shadowed(n)) {
      EXPECT_EQ(value_of(k), kTable[n].value) << "shadowed entry changed";
    } else if (k.type == CONFIG_FLOAT) {
      EXPECT_FLOAT_EQ(*static_cast<float*>(k.target), std::strtof(expected[n].c_str(), nullptr));
    } else {
      EXPECT_EQ(value_of(k), expected[n]);
    }
  }
}

// ------------------------------------------------------------ console text

TEST_F(Config, ConsoleTextOfFilesAndIllegalLines) {
  // Comments and empty lines pass silently, and a colon works as a separator, so
  // team_name:Blue:Team stores the first word, Blue. The unknown key, the blank-only line and a
  // float key with a word value are reported, and goal_width keeps its default.
  write("a.conf",
        "# comment line\n"
        "\n"
        "player_size: 0.5\n"
        "no_such_key 3\n"
        "team_name:Blue:Team\n"
        "   \n"
        "goal_width wide\n");
  write("agent.conf", "ball_size 0.1\nenable_dance\n");
  // Arguments are handled in order: a.conf, the unknown -x without a word, the failed
  // missing.conf, and then agent.conf, whose key-only enable_dance line is illegal for an on/off
  // key.
  std::string out = run({"-file", "a.conf", "-x", "-file", "missing.conf"});
  EXPECT_EQ(out,
            "file a.conf opened :\n"
            "   illegal line : no_such_key 3\n"
            "   illegal line :    \n"
            "   illegal line : goal_width wide\n"
            "\ncan't open configuration file : missing.conf\n" +
                kDefaultHeader + "   illegal line : enable_dance\n");
  EXPECT_FLOAT_EQ(c().player_size, 0.5f);
  EXPECT_STREQ(c().team_name, "Blue");
  EXPECT_FLOAT_EQ(c().goal_width, 14.02f);
  EXPECT_FLOAT_EQ(c().ball_size, 0.1f);
  EXPECT_FALSE(c().enable_dance);
}

TEST_F(Config, ConsoleTextWithoutAnyFile) {
  // Without agent.conf both the attempt and the switch to defaults are reported; a failed -file
  // adds its own line first.
  EXPECT_EQ(run({}), kNoDefaultFile);
  EXPECT_EQ(run({"-file", "gone"}), "\ncan't open configuration file : gone\n" + kNoDefaultFile);
}

// "-file" as the last argument names no file: reported with an empty path.
TEST_F(Config, FileOptionWithoutPath) {
  EXPECT_EQ(run({"-file"}), "\ncan't open configuration file : \n" + kNoDefaultFile);
}

// The scan goes one argument at a time, so a path is tested against "-file"
// itself: "-file -file b.conf" tries to open "-file", then opens b.conf.
TEST_F(Config, PathIsTestedAsAnOptionToo) {
  write("b.conf", "catch_ban_cycle 9\n");
  EXPECT_EQ(run({"-file", "-file", "b.conf"}),
            "\ncan't open configuration file : -file\n"
            "file b.conf opened :\n" +
                kNoDefaultFile);
  EXPECT_EQ(c().catch_ban_cycle, 9);
}

TEST_F(Config, SuppressionKeyStopsTheDefaultFile) {
  // The key alone in a named file stops agent.conf from being read. a.conf, read last, sets
  // team_name A, and flush_freq keeps 10.
  write("a.conf", "vostrim_config_file\nteam_name A\n");
  write("b.conf", "team_name B\n");
  write("agent.conf", "team_name C\nflush_freq 3\n");
  EXPECT_EQ(run({"-file", "b.conf", "-file", "a.conf"}), "file b.conf opened :\nfile a.conf opened :\n");
  EXPECT_STREQ(c().team_name, "A");
  EXPECT_EQ(c().flush_freq, 10);
  // Without it agent.conf is read after the named files and wins.
  EXPECT_EQ(run({"-file", "b.conf"}), "file b.conf opened :\n" + kDefaultHeader);
  EXPECT_STREQ(c().team_name, "C");
  EXPECT_EQ(c().flush_freq, 3);
  // In agent.conf itself it changes nothing; in a later get_config it no
  // longer counts (the reload reads agent.conf again).
  write("agent.conf", "vostrim_config_file\nteam_name D\n");
  EXPECT_EQ(run({}), kDefaultHeader);
  EXPECT_STREQ(c().team_name, "D");
  EXPECT_EQ(run({}), kDefaultHeader);
}

// ------------------------------------------------------------ value parsing

struct Line_Case {
  const char* line;
  bool illegal;
  std::function<void(TConfig&)> check;
};

TEST_F(Config, EachValueType) {
  // Each line is read alone as agent.conf. illegal says whether the report must show it, and check
  // tests the field afterwards.
  const Line_Case cases[] = {
      // flag: the key alone sets it; any value word is ignored
      {"print_on_screen\n", false, [](TConfig& t) { EXPECT_TRUE(t.print_on_screen); }},
      {"print_on_screen off\n", false, [](TConfig& t) { EXPECT_TRUE(t.print_on_screen); }},
      {"wind_none 0\n", false, [](TConfig& t) { EXPECT_TRUE(t.wind_none); }},
      // on/off: only the word "on" switches on; nothing at all also reports
      {"enable_dance off\n", false, [](TConfig& t) { EXPECT_FALSE(t.enable_dance); }},
      {"enable_dance yes\n", false, [](TConfig& t) { EXPECT_FALSE(t.enable_dance); }},
      {"enable_dance ON\n", false, [](TConfig& t) { EXPECT_FALSE(t.enable_dance); }},
      {"enable_dance\n", true, [](TConfig& t) { EXPECT_FALSE(t.enable_dance); }},
      {"enable_dance on\n", false, [](TConfig& t) { EXPECT_TRUE(t.enable_dance); }},
      {"verbose:on\n", false, [](TConfig& t) { EXPECT_TRUE(t.verbose); }},
      // int
      {"catch_ban_cycle 7\n", false, [](TConfig& t) { EXPECT_EQ(t.catch_ban_cycle, 7); }},
      {"catch_ban_cycle -7\n", false, [](TConfig& t) { EXPECT_EQ(t.catch_ban_cycle, -7); }},
      {"catch_ban_cycle 7x\n", false, [](TConfig& t) { EXPECT_EQ(t.catch_ban_cycle, 7); }},
      {"catch_ban_cycle 7.9\n", false, [](TConfig& t) { EXPECT_EQ(t.catch_ban_cycle, 7); }},
      {"catch_ban_cycle x\n", true, [](TConfig& t) { EXPECT_EQ(t.catch_ban_cycle, 5); }},
      {"catch_ban_cycle\n", true, [](TConfig& t) { EXPECT_EQ(t.catch_ban_cycle, 5); }},
      {"catch_ban_cycle 99999999999\n", true, [](TConfig& t) { EXPECT_EQ(t.catch_ban_cycle, 5); }},
      // float
      {"player_size 0.5\n", false, [](TConfig& t) { EXPECT_FLOAT_EQ(t.player_size, 0.5f); }},
      {"player_size:0.5\n", false, [](TConfig& t) { EXPECT_FLOAT_EQ(t.player_size, 0.5f); }},
      {"player_size\t 1e-1 trailing words\n", false, [](TConfig& t) { EXPECT_FLOAT_EQ(t.player_size, 0.1f); }},
      {"player_size 3\n", false, [](TConfig& t) { EXPECT_FLOAT_EQ(t.player_size, 3); }},
      {"player_size big\n", true, [](TConfig& t) { EXPECT_FLOAT_EQ(t.player_size, 0.3f); }},
      {"player_size\n", true, [](TConfig& t) { EXPECT_FLOAT_EQ(t.player_size, 0.3f); }},
      // a value that is not a finite number never reaches the field
      {"player_size nan\n", true, [](TConfig& t) { EXPECT_FLOAT_EQ(t.player_size, 0.3f); }},
      {"ball_decay inf\n", true, [](TConfig& t) { EXPECT_FLOAT_EQ(t.ball_decay, 0.94f); }},
      {"ball_decay -infinity\n", true, [](TConfig& t) { EXPECT_FLOAT_EQ(t.ball_decay, 0.94f); }},
      {"stamina_max 1e50\n", true, [](TConfig& t) { EXPECT_FLOAT_EQ(t.stamina_max, 4000); }},
      {"stamina_max 1e30\n", false, [](TConfig& t) { EXPECT_FLOAT_EQ(t.stamina_max, 1e30f); }},
      // text: one word, cut to the field's width
      {"team_name Red Team\n", false, [](TConfig& t) { EXPECT_STREQ(t.team_name, "Red"); }},
      {"team_name\n", true, [](TConfig& t) { EXPECT_STREQ(t.team_name, "ZarvoVostrim200"); }},
      {"log_file run.log\n", false, [](TConfig& t) { EXPECT_STREQ(t.log_file, "run.log"); }},
      // keys: exact, case-sensitive, at most 31 characters
      {"Team_name X\n", true, [](TConfig& t) { EXPECT_STREQ(t.team_name, "ZarvoVostrim200"); }},
      {"team_name_x X\n", true, [](TConfig& t) { EXPECT_STREQ(t.team_name, "ZarvoVostrim200"); }},
      {"stamina_inc_max_delta_factorXXXXXXXXXX 1\n", true,
       [](TConfig& t) { EXPECT_FLOAT_EQ(t.stamina_inc_max_delta_factor, -100); }},
      // the first of two entries of one name wins
      {"port 6010\n", false,
       [](TConfig& t) {
         // port's first entry points at net->port; the second, server_param_port, keeps 6000.
         EXPECT_EQ(net->port, 6010);
         EXPECT_EQ(t.server_param_port, 6000);
       }},
      {"fullstate_l on\n", false,
       [](TConfig& t) {
         EXPECT_TRUE(t.server_param_fullstate_l);
         EXPECT_FALSE(t.fullstate_l);
       }},
      {"fullstate_r on\n", false,
       [](TConfig& t) {
         EXPECT_TRUE(t.server_param_fullstate_r);
         EXPECT_FALSE(t.fullstate_r);
       }},
      {"server 10.0.0.7\n", false, [](TConfig&) { EXPECT_STREQ(net->host, "10.0.0.7"); }},
      // a last line without a newline is read too
      {"ball_stop_power 20", false, [](TConfig& t) { EXPECT_EQ(t.ball_stop_power, 20); }},
  };
  // init_config runs before each case so no value read by an earlier case carries over.
  for (const Line_Case& lc : cases) {
    SCOPED_TRACE(lc.line);
    c().init_config();
    std::string out = read_agent_conf(lc.line);
    // The report shows the line with each colon turned into a space, and keeps its newline.
    std::string shown = lc.line;
    for (char& ch : shown) {
      if (ch == ':') ch = ' ';
    }
    EXPECT_EQ(out, kDefaultHeader + (lc.illegal ? "   illegal line : " + shown : ""));
    lc.check(c());
  }
}

TEST_F(Config, TextValuesAreCutToTheirFieldWidth) {
  // 60 characters overflow every width: team_name and eval_conf keep 31 and rlog_file and the host
  // keep 29, one less than each width for the terminator.
  const std::string word(60, 'q');
  read_agent_conf("team_name " + word + "\nrlog_file " + word + "\neval_conf " + word + "\nserver " + word + "\n");
  EXPECT_EQ(std::string(c().team_name), word.substr(0, 31));
  EXPECT_EQ(std::string(c().eval_conf), word.substr(0, 31));
  EXPECT_EQ(std::string(c().rlog_file), word.substr(0, 29));
  EXPECT_EQ(std::string(net->host), word.substr(0, 29));
  // The neighbouring field is intact.
  EXPECT_STREQ(c().rerr_file, "err");
}

// A line longer than 99 characters is reported once, whole, and skipped as
// one line; the next line is read normally. 99 characters are still fine, and
// a comment is skipped whatever its length.
TEST_F(Config, OverLongLineIsOneIllegalLine) {
  // Padded with spaces to exactly 99 characters, which is still accepted.
  std::string longest = "player_size 0.25";
  longest += std::string(99 - longest.size(), ' ');
  ASSERT_EQ(longest.size(), 99u);
  std::string too_long = "team_name " + std::string(150, 'z');
  std::string comment = "# " + std::string(200, '#');
  std::string out = read_agent_conf(comment + "\n" + too_long + "\n" + longest + "\nflush_freq 4\n");
  EXPECT_EQ(out, kDefaultHeader + "   illegal line : " + too_long + "\n");
  EXPECT_STREQ(c().team_name, "ZarvoVostrim200");
  EXPECT_FLOAT_EQ(c().player_size, 0.25f);
  EXPECT_EQ(c().flush_freq, 4);

  // At 100 characters the line is illegal; with no init_config in between, player_size keeps the
  // 0.25 read just before.
  std::string hundred = "player_size 0.75" + std::string(84, ' ');
  ASSERT_EQ(hundred.size(), 100u);
  EXPECT_EQ(read_agent_conf(hundred + "\n"), kDefaultHeader + "   illegal line : " + hundred + "\n");
  EXPECT_FLOAT_EQ(c().player_size, 0.25f);
}

// Arbitrary bytes never crash the reader or spill out of a field.
TEST_F(Config, GarbageFileKeepsFieldsIntact) {
  std::string junk;
  // A fixed seed makes the bytes the same on every run; bits 16 and up of each state give one
  // byte.
  unsigned state = 12345;
  for (int i = 0; i < 20000; ++i) {
    state = state * 1103515245u + 12345u;
    junk.push_back(static_cast<char>(state >> 16));
    // Every 997 bytes a team_name line of i % 70 'k' characters is inserted, so values of varying
    // length fall between the random bytes.
    if (i % 997 == 0) junk += "\nteam_name " + std::string(i % 70, 'k') + "\n";
  }
  testing::internal::CaptureStdout();
  write("agent.conf", junk);
  // No arguments at all, so only agent.conf is read; the captured report is thrown away.
  config_->get_config(0, nullptr);
  testing::internal::GetCapturedStdout();
  // A terminator inside each buffer shows no text ran past its field.
  EXPECT_LT(std::strlen(c().team_name), sizeof c().team_name);
  EXPECT_LT(std::strlen(c().rlog_file), sizeof c().rlog_file);
  EXPECT_LT(std::strlen(net->host), sizeof net->host);
}

// ------------------------------------------------------------ derived values

TEST_F(Config, DerivedValuesAfterEveryRead) {
  // kickable_area = 0.4 + 0.5 + 0.1 = 1.0 shows the derived values are recomputed from what was
  // read.
  read_agent_conf("player_size 0.4\nball_size 0.1\nkickable_margin 0.5\nhard_kick_dist_buffer 0.2\n");
  EXPECT_FLOAT_EQ(c().kickable_area, 1.0f);
  EXPECT_FLOAT_EQ(c().turnball_dist, 0.6f);
  EXPECT_FLOAT_EQ(c().turnball_close_margin, 0.71f);
  EXPECT_FLOAT_EQ(c().turnball_tangent_margin, 0.81f);

  // Also when agent.conf is missing after a "-file" file.
  c().init_config();
  std::filesystem::remove("agent.conf");
  write("a.conf", "player_size 0.5\n");
  EXPECT_EQ(run({"-file", "a.conf"}), "file a.conf opened :\n" + kNoDefaultFile);
  // 0.5 + 0.7 + 0.085 = 1.285, even though agent.conf could not be opened.
  EXPECT_FLOAT_EQ(c().kickable_area, 1.285f);
}

// The steps are scaled from the values as read, so a reload that does not
// set them again keeps them, however often it runs.
TEST_F(Config, SlowDownFactorScalesTheStepsOnce) {
  // Factor 2 doubles each step: simulator_step becomes 200, send_step goes from 150 to 300,
  // recv_step from 10 to 20 and send_vi_step from 100 to 200. The value as read stays in
  // unscaled_simulator_step.
  read_agent_conf("slow_down_factor 2\nsimulator_step 100\n");
  EXPECT_EQ(c().simulator_step, 200);
  EXPECT_EQ(c().simulator_step / 5, 40);  // the timer period
  EXPECT_EQ(c().send_step, 300);
  EXPECT_EQ(c().recv_step, 20);
  EXPECT_EQ(c().send_vi_step, 200);
  EXPECT_EQ(c().unscaled_simulator_step, 100);

  write("agent.conf", "team_name again\n");
  // Each reload leaves simulator_step at 200 and send_step at 300, not doubled again.
  for (int reload = 0; reload < 3; ++reload) {
    EXPECT_EQ(run({}), kDefaultHeader);
    EXPECT_EQ(c().simulator_step, 200);
    EXPECT_EQ(c().send_step, 300);
  }
  // With agent.conf gone too.
  std::filesystem::remove("agent.conf");
  EXPECT_EQ(run({}), kNoDefaultFile);
  EXPECT_EQ(c().simulator_step, 200);

  // A step too large for int after scaling saturates instead of overflowing.
  read_agent_conf("send_step 2000000000\n");
  EXPECT_EQ(c().send_step, 2147483647);
}

// simulator_step x slow_down_factor / 5 must give a timer period of 1 to 999
// ms; a line that would leave that range is illegal and the old value stays.
TEST_F(Config, TimerPeriodStaysUsable) {
  struct Case {
    const char* text;
    int illegal_lines;
    int step, factor;
  };
  // Period = step * factor / 5 in integer ms. Worked: 4 gives 0 and 5000 gives 1000, both illegal,
  // while 5 gives 1 and 4999 gives 999. Factor 2 makes 2500 illegal and 2499 fine, and step 100
  // gives 1000 with factor 50 and 980 with 49. Each line is tested against what is already read,
  // so in the last case step 1000 passes and the factor 5 after it is refused.
  const Case cases[] = {
      {"simulator_step 4\n", 1, 100, 1},
      {"simulator_step 5\n", 0, 5, 1},
      {"simulator_step 4999\n", 0, 4999, 1},
      {"simulator_step 5000\n", 1, 100, 1},
      {"simulator_step 0\n", 1, 100, 1},
      {"simulator_step -100\n", 1, 100, 1},
      {"slow_down_factor 2\nsimulator_step 2500\n", 1, 100, 2},
      {"slow_down_factor 2\nsimulator_step 2499\n", 0, 2499, 2},
      {"slow_down_factor 0\n", 1, 100, 1},
      {"slow_down_factor 50\n", 1, 100, 1},
      {"slow_down_factor 49\n", 0, 100, 49},
      {"simulator_step 1000\nslow_down_factor 5\n", 1, 1000, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    c().init_config();
    std::string out = read_agent_conf(k.text);
    int count = 0;
    // Counts the reports rather than comparing text, since one case holds two lines.
    for (size_t pos = out.find("illegal line"); pos != std::string::npos; pos = out.find("illegal line", pos + 1)) {
      ++count;
    }
    EXPECT_EQ(count, k.illegal_lines) << out;
    EXPECT_EQ(c().unscaled_simulator_step, k.step);
    EXPECT_EQ(c().slow_down_factor, k.factor);
    EXPECT_EQ(c().simulator_step, k.step * k.factor);
  }
}

// ------------------------------------------------------------ the shipped file

// The agent.conf shipped at the repository root sets the current server's
// defaults, as its server_param message has them, for every server
// parameter the agents use (and for the drop time the goalie reads); only
// minpower differs on purpose: the server reports -100 but carries out a
// negative dash power as 0.
TEST_F(Config, TheShippedAgentConfHoldsTheCurrentServersParameters) {
  // The shipped file is read whole and fed through the normal agent.conf path.
  std::ifstream shipped(std::string(AGENT_SOURCE_DIR) + "/agent.conf");
  ASSERT_TRUE(shipped.is_open());
  const std::string text((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>());
  EXPECT_EQ(read_agent_conf(text), kDefaultHeader);  // no illegal line

  // "(name value)" pairs of the server's server_param message.
  const std::string message = kParamMessages[0];
  ASSERT_EQ(message.rfind("(server_param ", 0), 0u);
  // Finds "(name " in the message and returns the text up to the next ')'. start skips the '(' and
  // the space, so "(x 0.94)" gives "0.94"; an absent name gives an empty string.
  auto server_value = [&](const std::string& name) -> std::string {
    const size_t at = message.find("(" + name + " ");
    if (at == std::string::npos) return "";
    const size_t start = at + name.size() + 2;
    return message.substr(start, message.find(')', start) - start);
  };

  const char* const used[] = {
      "goal_width", "player_size", "kickable_margin", "ball_size", "player_decay", "player_rand",
      "player_speed_max", "player_accel_max", "kick_rand", "stamina_max", "recover_dec_thr", "effort_dec_thr",
      "effort_inc_thr", "stamina_inc_max", "recover_min", "recover_dec", "effort_min", "effort_dec", "effort_inc",
      "ball_decay", "ball_rand", "ball_speed_max", "ball_accel_max", "kick_power_rate", "tackle_dist",
      "tackle_back_dist", "tackle_width", "tackle_exponent", "dash_power_rate", "catchable_area_l",
      "catchable_area_w", "catch_ban_cycle", "maxpower", "maxmoment", "minmoment", "visible_distance",
      "quantize_step", "simulator_step", "send_step", "inertia_moment", "maxneckmoment", "minneckmoment",
      "maxneckang", "minneckang", "slow_down_factor", "drop_ball_time"};
  bool vostrim = false;
  Config_Key table[CONFIG_KEY_COUNT + 1];
  c().key_table(table, &vostrim);
  for (const char* name : used) {
    SCOPED_TRACE(name);
    const Config_Key* key = nullptr;
    // A linear search that stops at the first entry of a name, the same entry get_config writes.
    for (int n = 0; n < CONFIG_KEY_COUNT && key == nullptr; ++n)
      if (std::strcmp(table[n].name, name) == 0) key = &table[n];
    ASSERT_NE(key, nullptr);
    const std::string server = server_value(name);
    ASSERT_NE(server, "");
    // Int keys are widened to float so that both types compare against the server's text parsed
    // with strtof.
    const float read = key->type == CONFIG_INT ? static_cast<float>(*static_cast<int*>(key->target))
                                               : *static_cast<float*>(key->target);
    EXPECT_FLOAT_EQ(read, std::strtof(server.c_str(), nullptr));
  }
  EXPECT_EQ(server_value("minpower"), "-100");
  EXPECT_FLOAT_EQ(c().minpower, 0);
}

}  // namespace
