// The core object: construction, derived values, sight-time operations,
// logging hooks, and the init handshake against the scripted server.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "frame/client.h"
#include "frame/core.h"
#include "frame/startup.h"
#include "skills/clear.h"
#include "skills/est_pass.h"
#include "skills/shoot.h"
#include "support/agent_process.h"
#include "support/core_fixture.h"
#include "support/script_server.h"
#include "support/udp_sink.h"

namespace {

using script::Core_Fixture;

// Reads a configuration file of the given lines through the core, as the
// entry point does with "-file"; the loader's console lines are swallowed.
void read_config_file(TCore* c, const std::string& lines) {
  // The temporary directory deletes its file when it goes out of scope, so the configuration must
  // be read before this function returns.
  script::Temp_Dir dir;
  std::vector<std::string> args = {"agent", "-file", dir.write("test.conf", lines)};
  std::vector<char*> argv;
  // Each argv entry points into a string in args, so args must outlive the get_config call; data()
  // gives the writable char* that the argc/argv signature needs.
  for (std::string& a : args) argv.push_back(a.data());
  // Capturing and then dropping stdout keeps the loader's console lines out of the test output.
  testing::internal::CaptureStdout();
  c->get_config(static_cast<int>(argv.size()), argv.data());
  testing::internal::GetCapturedStdout();
}

TEST_F(Core_Fixture, ConstructionSetsTheInitialValues) {
  EXPECT_TRUE(c->alive);
  EXPECT_TRUE(c->play_stopped);
  EXPECT_FALSE(c->their_set_play);
  EXPECT_EQ(c->local_cycle, 0);
  EXPECT_EQ(c->server_cycle, 0);
  EXPECT_EQ(c->clock_ms, 0);
  EXPECT_EQ(c->silent_ticks, 0);
  EXPECT_EQ(c->last_sight, -35);
  EXPECT_EQ(c->dance_sync_cycle, -1);
  EXPECT_EQ(c->is_goalie, 0);
  EXPECT_EQ(c->action_sent_cycle, -1);
  EXPECT_EQ(c->run_mode, 4);
  EXPECT_EQ(c->opp_goalie, 1);
  // All four outgoing command slots start at the same stamp, -35, as last_sight.
  for (int cycle : {c->body_cmd.cycle, c->neck_cmd.cycle, c->view_cmd.cycle, c->say_cmd.cycle})
    EXPECT_EQ(cycle, -35);
  for (const Kick_Effect& e : c->kick_effect_ring) EXPECT_EQ(e.cycle, -2);
  for (const Kick_Effect& e : c->kick_history) EXPECT_EQ(e.cycle, -35);
  EXPECT_EQ(c->inf.heard_last, -1);
  EXPECT_EQ(c->parsed_inf.heard_last, -1);

  // Configuration defaults and the values derived from them.
  EXPECT_EQ(net->port, 6000);
  // timer_period follows simulator_step: 100 gives 20 here, and 150 gives 30 in the configuration
  // test below.
  EXPECT_EQ(c->simulator_step, 100);
  EXPECT_EQ(c->timer_period, 20);
  EXPECT_FLOAT_EQ(c->effort_dec_stamina, 1200);
  EXPECT_FLOAT_EQ(c->effort_inc_stamina, 2400);
  EXPECT_FLOAT_EQ(c->recover_dec_stamina, 1200);
  // The factor is exp(step/2) - exp(-step/2): the default here matches a step of 0.1, and the step
  // of 0.2 read later gives exp(0.1) - exp(-0.1).
  EXPECT_NEAR(c->quantize_factor, std::exp(0.05) - std::exp(-0.05), 1e-7);
  // 0.0087269 is tan(0.5°).
  EXPECT_NEAR(c->tan_half_degree, 0.0087269, 1e-7);
}

// Every value the signal handlers share with the entry point's wait and
// with each other is of a type a signal handler may write.
static_assert(std::is_same<decltype(TCore::alive), volatile sig_atomic_t>::value, "alive");
static_assert(std::is_same<decltype(TCore::silent_ticks), volatile sig_atomic_t>::value, "silent_ticks");
static_assert(std::is_same<decltype(TCore::clock_ms), volatile sig_atomic_t>::value, "clock_ms");
// num_senses and send_time are globals, not members of TCore.
static_assert(std::is_same<decltype(num_senses), volatile sig_atomic_t>::value, "num_senses");
static_assert(std::is_same<decltype(send_time), volatile sig_atomic_t>::value, "send_time");

// The objects both entry points create after reading the configuration.
TEST_F(Core_Fixture, WorldObjectsTakeTheConfiguredValues) {
  c->ball_speed_max = 2.7f;
  c->ball_decay = 0.9f;
  std::snprintf(c->team_name, sizeof c->team_name, "Gamma");
  // create_world_objects allocates the map, the codec and clear_main; the unique_ptrs below take
  // ownership so each is freed when the test ends.
  create_world_objects(c);
  std::unique_ptr<TWorld_Model> map(c->map);
  std::unique_ptr<TMap_Encrypt> codec(c->map_encrypt);
  std::unique_ptr<TClear_Main> clear(c->clear_main);
  // c->map is pointed back at the fixture's own map, so later fixture code never touches the one
  // owned above.
  c->map = owned_map.get();

  ASSERT_NE(map, nullptr);
  // The factory builds a fresh world model rather than reusing the fixture's map.
  EXPECT_NE(map.get(), owned_map.get());
  EXPECT_FLOAT_EQ(map->ball.full_conf, 1.0f);
  EXPECT_FLOAT_EQ(map->ball.conf_decay, 0.9f);
  EXPECT_FLOAT_EQ(map->ball.know_threshold, 0.5f);
  EXPECT_FLOAT_EQ(map->ball.speed_max, 2.7f);
  EXPECT_FLOAT_EQ(map->ball.decay, 0.9f);
  ASSERT_NE(codec, nullptr);
  // The codec shares the map's player arrays and ball rather than copying them, so it always
  // encodes the live model.
  EXPECT_EQ(codec->teammates, map->teammates);
  EXPECT_EQ(codec->opponents, map->opponents);
  EXPECT_EQ(codec->ball, &map->ball);
  EXPECT_STREQ(codec->team_name, "Gamma");
  EXPECT_NE(clear, nullptr);
  // Creating the world objects leaves with_ball empty, because the assessors come from a separate
  // call.
  EXPECT_EQ(c->with_ball[0], nullptr);
}

TEST_F(Core_Fixture, AssessorsAndShutdown) {
  create_with_ball_assessors(c);
  // Deleted as what they are (the assessor base has no virtual destructor).
  std::unique_ptr<TEstimated_Pass> pass(dynamic_cast<TEstimated_Pass*>(c->with_ball[0]));
  std::unique_ptr<TShoot> shot(dynamic_cast<TShoot*>(c->with_ball[1]));
  EXPECT_NE(pass, nullptr);
  EXPECT_NE(shot, nullptr);

  script::Udp_Sink sink;
  // The sink has to be connected first, or the "(bye)" that shut_down sends would have nowhere to
  // arrive.
  sink.connect_agent();
  ASSERT_GE(net->socket, 0);
  c->save_log = true;
  // shut_down sends "(bye)", closes the socket (it reads -1 afterwards), clears save_log and
  // writes its log line.
  shut_down(c);
  EXPECT_EQ(sink.receive(), script::datagram("(bye)"));
  EXPECT_EQ(net->socket, -1);
  EXPECT_FALSE(c->save_log);
  EXPECT_TRUE(logged("log 1: Shutting down the agent..."));
}

TEST_F(Core_Fixture, ReadingTheConfigurationRecomputesTheDerivedValues) {
  read_config_file(c,
                   "simulator_step 150\nstamina_max 8000\nquantize_step 0.2\n"
                   "effort_dec_thr 0.25\nvostrim_config_file\n");

  EXPECT_EQ(c->timer_period, 30);
  // 2000 is 0.25 × 8000, the threshold read times the stamina_max read.
  EXPECT_FLOAT_EQ(c->effort_dec_stamina, 2000);
  EXPECT_FLOAT_EQ(c->effort_inc_stamina, 4800);
  EXPECT_FLOAT_EQ(c->recover_dec_stamina, 2400);
  EXPECT_NEAR(c->quantize_factor, std::exp(0.1) - std::exp(-0.1), 1e-7);
}

TEST_F(Core_Fixture, SeeIntervalFollowsViewWidthAndQuality) {
  struct Case {
    int width, quality, interval;
  };
  // send_step 150; 37.5 rounds to the even 38.
  for (Case k : {Case{45, 0, 38}, Case{45, 1, 75}, Case{90, 1, 150}, Case{90, 0, 75},
                 Case{180, 1, 300}, Case{180, 0, 150}}) {
    // The expected values fit send_step × width/90, halved at low quality: 45 and low gives 150 ×
    // 0.5 × 0.5 = 37.5, which becomes 38.
    c->inf.sense.view_width = k.width;
    c->inf.sense.view_quality = k.quality;
    EXPECT_EQ(c->see_interval(), k.interval) << k.width << " " << k.quality;
  }
  c->send_step = 125;  // 62.5 -> 62, 31.25 -> 31
  c->inf.sense.view_width = 90;
  c->inf.sense.view_quality = 0;
  EXPECT_EQ(c->see_interval(), 62);
  c->inf.sense.view_width = 45;
  EXPECT_EQ(c->see_interval(), 31);
}

TEST_F(Core_Fixture, NextSightTime) {
  c->local_cycle = 7;
  c->last_sense_ms = 0;
  // The trace comments in this test call the computed time c; the result is local_cycle 7 plus the
  // number of extra cycles c reaches.
  c->last_see_ms = 40;
  // c = 195: 95 is above 70 and 195 above 100, so c = 295.
  EXPECT_EQ(c->next_sight_time(150), 9);
  c->last_see_ms = 0;
  // c = 155: 55 is not above 70.
  EXPECT_EQ(c->next_sight_time(150), 8);
  // c = 80: above 70 but not above 100.
  EXPECT_EQ(c->next_sight_time(75), 7);
  // The one-argument form uses see_interval (normal, high: 150).
  c->inf.sense.view_width = 90;
  c->inf.sense.view_quality = 1;
  // With last_see_ms 0, an interval of 150 gives the same c = 155 as the two-argument call above,
  // so the result is again 8.
  EXPECT_EQ(c->next_sight_time(), 8);
}

TEST_F(Core_Fixture, SyncStringNeedsItsQuoteAndNothingMore) {
  EXPECT_TRUE(c->is_sync_string("\"synchrone"));
  // The check passes only on the exact quoted word: a missing opening quote, a trailing space or
  // letter, a shorter word, empty text or a doubled quote all fail.
  for (const char* text : {"synchrone", "\"synchrone ", "\"synchrones", "\"synchron", "", "\"\"synchrone"})
    EXPECT_FALSE(c->is_sync_string(text)) << text;

  c->local_cycle = 4;
  // The sync word is wrapped in a say command and stamped with local_cycle, so it goes out as this
  // cycle's say.
  c->say_sync_string();
  EXPECT_STREQ(c->say_cmd.text, "(say \"synchrone\")");
  EXPECT_EQ(c->say_cmd.cycle, 4);
}

TEST_F(Core_Fixture, FullStateFlagsCannotBeSwitchedOn) {
  // Although the configuration turns both flags on, have_fullstate stays false for either side and
  // for no side.
  read_config_file(c, "fullstate_l on\nfullstate_r on\nvostrim_config_file\n");
  for (int side : {int('l'), int('r'), 0}) {
    c->inf.side = side;
    EXPECT_FALSE(c->have_fullstate());
  }
}

TEST_F(Core_Fixture, UpdateCountsTheGameClockOnlyWhilePlayRuns) {
  // play_stopped starts true, so only local_cycle advances; server_cycle counts only once play
  // runs.
  c->update();
  EXPECT_EQ(c->local_cycle, 1);
  EXPECT_EQ(c->server_cycle, 0);
  c->play_stopped = false;
  c->update();
  EXPECT_EQ(c->local_cycle, 2);
  EXPECT_EQ(c->server_cycle, 1);
}

TEST_F(Core_Fixture, AccessorsReadTheSnapshot) {
  c->inf.sense.speed = 0.4f;
  c->inf.sense.stamina = 3500;
  c->inf.sense.effort = 0.8f;
  c->inf.sense.head_angle = -30;
  c->inf.sense.view_width = 180;
  c->inf.sense.view_quality = 0;
  c->inf.sense.focus_target = 7;
  EXPECT_FLOAT_EQ(c->my_speed(), 0.4f);
  EXPECT_FLOAT_EQ(c->my_stamina(), 3500);
  EXPECT_FLOAT_EQ(c->my_effort(), 0.8f);
  EXPECT_FLOAT_EQ(c->my_head_angle(), -30);
  EXPECT_EQ(c->my_view_width(), 180);
  EXPECT_EQ(c->my_view_quality(), 0);
  EXPECT_EQ(c->my_focus(), 7);
  c->last_sight = 12;
  EXPECT_EQ(c->last_sight_time(), 12);
}

TEST_F(Core_Fixture, LoggingHooksFormTheirLines) {
  // The expected lines show that floats print with four decimals, or two when the flag is set. A
  // point prints both coordinates with four decimals. A line prints its two coefficients with four
  // decimals and the constant with two. Error floats print with two.
  c->rlog(55, "plain");
  c->rlog(55, "text", "word");
  c->rlog(55, "int", 7);
  c->rlog(55, "long", 8L, true);
  c->rlog(55, "float", 1.5f);
  c->rlog(55, "float flag", 1.5f, true);
  c->rlog(55, "double", 2.25);
  c->rlog(55, "point", TPoint(1, -2));
  c->rlog(55, "line", TLine{1, 2, 3});
  c->rerror("err");
  c->rerror("err int", 3);
  c->rerror("err float", 0.5f);
  c->rerror("err text", "x");
  std::vector<std::string> expected = {
      "log 55: plain",
      "log 55: text word",
      "log 55: int 7",
      "log 55: long 8",
      "log 55: float 1.5000",
      "log 55: float flag 1.50",
      "log 55: double 2.25",
      "log 55: point [ (1.0000) , (-2.0000) ]",
      "log 55: line (1.0000) * X + (2.0000) * Y + (3.00) = 0",
      "error: err",
      "error: err int 3",
      "error: err float 0.50",
      "error: err text x",
  };
  EXPECT_EQ(script::core_log_lines(), expected);

  // Without an observer the hooks discard everything, also very long text.
  TCore::log_observer = nullptr;
  std::string long_text(20000, 'x');
  c->rlog(1, long_text.c_str(), long_text.c_str());
  c->rerror(long_text.c_str(), 1.0f);
}

TEST(Init_Reply, KindsOfTheFirstDatagrams) {
  struct Case {
    const char* text;
    Init_Reply_Kind kind;
  };
  // OK needs "(init ", side l or r, then a whole number from 1 to 11 followed by a space or ')'.
  // Any truncated or malformed "(init" is an error, as is "(error" followed by ')' or a space.
  // Longer words such as "(initial" or "(errors)", text without the opening parenthesis, and empty
  // text are other.
  for (Case k : {
           Case{"(init l 2 before_kick_off)", INIT_REPLY_OK},
           Case{"(init r 11 before_kick_off)", INIT_REPLY_OK},
           Case{"(init l 1 play_on)", INIT_REPLY_OK},
           Case{"(error no_more_team_or_player_or_goalie)", INIT_REPLY_ERROR},
           Case{"(error)", INIT_REPLY_ERROR},
           Case{"(init l 0 before_kick_off)", INIT_REPLY_ERROR},
           Case{"(init l 12 before_kick_off)", INIT_REPLY_ERROR},
           Case{"(init l -1 before_kick_off)", INIT_REPLY_ERROR},
           Case{"(init x 2 before_kick_off)", INIT_REPLY_ERROR},
           Case{"(init l before_kick_off)", INIT_REPLY_ERROR},
           Case{"(init l 2x before_kick_off)", INIT_REPLY_ERROR},
           Case{"(init)", INIT_REPLY_ERROR},
           Case{"(init", INIT_REPLY_ERROR},
           Case{"(init ", INIT_REPLY_ERROR},
           Case{"(init l", INIT_REPLY_ERROR},
           Case{"(init l ", INIT_REPLY_ERROR},
           Case{"(init l 2", INIT_REPLY_ERROR},
           Case{"(init l 2)", INIT_REPLY_OK},
           Case{"(ok clang (ver 7 8))", INIT_REPLY_OTHER},
           Case{"(server_param (audio_cut_dist 50))", INIT_REPLY_OTHER},
           Case{"(sense_body 0 (view_mode high normal))", INIT_REPLY_OTHER},
           Case{"(warning no_such_team)", INIT_REPLY_OTHER},
           Case{"(initial l 2 x)", INIT_REPLY_OTHER},
           Case{"(errors)", INIT_REPLY_OTHER},
           Case{"init l 2 before_kick_off", INIT_REPLY_OTHER},
           Case{"", INIT_REPLY_OTHER},
       })
    EXPECT_EQ(init_reply_kind(k.text), k.kind) << k.text;
}

// The handshake against the scripted server, in this process: the reply's
// side and number reach the snapshot and the world model, and the commands
// go to the port that answered.
class Handshake_Test : public Core_Fixture {
 protected:
  void start(script::Options options) {
    // The scripted server is started before net is pointed at its loopback port, and the team name
    // set here is the one the init command carries.
    server = std::make_unique<script::Script_Server>(options);
    server->start();
    std::snprintf(net->host, sizeof net->host, "127.0.0.1");
    net->port = server->port();
    std::snprintf(c->team_name, sizeof c->team_name, "Alpha");
  }
  void TearDown() override {
    // start may never have been called, so the server is stopped only if it exists, and this
    // happens before the fixture's own teardown.
    if (server) server->stop();
    Core_Fixture::TearDown();
  }
  std::unique_ptr<script::Script_Server> server;
};

TEST_F(Handshake_Test, TakesSideAndNumberFromTheReply) {
  start(script::Options());
  c->init();
  EXPECT_EQ(c->inf.side, 'l');
  EXPECT_EQ(c->inf.opp_side, 'r');
  EXPECT_EQ(c->inf.uniform, 1);
  EXPECT_EQ(c->inf.play_mode, PM_BEFORE_KICK_OFF);
  // me points at teammates[1], the slot indexed by the uniform number from the reply.
  EXPECT_EQ(c->map->me, &c->map->teammates[1]);
  // init, clang, then the move to the home position.
  ASSERT_TRUE(server->wait_until([&] { return server->texts(0).size() >= 3; }, 2000));
  std::vector<script::Received> got = server->received();
  // Each datagram goes out with its terminating null byte, which is why the raw text ends in '\0'.
  EXPECT_EQ(got[0].raw, std::string("(init Alpha (version 8.05))") + '\0');
  // init goes to the configured port, while every later command goes to the client port that
  // answered it.
  EXPECT_FALSE(got[0].at_client_port);
  EXPECT_EQ(got[1].raw, std::string("(clang (ver 7 8))") + '\0');
  EXPECT_TRUE(got[1].at_client_port);
  EXPECT_EQ(got[2].text().compare(0, 6, "(move "), 0) << got[2].text();
  EXPECT_TRUE(got[2].at_client_port);

  // reconnect returns 0 and sends "(reconnect Alpha 4)" with the team name and the given number.
  EXPECT_EQ(c->reconnect(4), 0);
  c->bye();
  EXPECT_EQ(net->socket, -1);
  ASSERT_TRUE(server->wait_until([&] { return server->texts(0).size() >= 5; }, 2000));
  std::vector<std::string> texts = server->texts(0);
  EXPECT_EQ(texts[3], "(reconnect Alpha 4)");
  EXPECT_EQ(texts[4], "(bye)");
  EXPECT_TRUE(server->received()[4].at_client_port);
}

TEST_F(Handshake_Test, PassesOverOtherDatagramsUntilTheReply) {
  script::Options options;
  // The server's own parameter, clang and sense_body datagrams arrive before the init reply and
  // are passed over.
  options.before_reply = {script::Script_Server::server_param_messages()[0], "(ok clang (ver 7 8))",
                          script::Script_Server::sense_body(0)};
  // A foreign host cannot answer for the server, not even with an error.
  options.foreign_before_reply = {"(error no_more_team_or_player_or_goalie)", "(init r 9 play_on)"};
  start(options);
  c->init();
  // Side l and uniform 1 come from the real reply, not from the foreign "(init r 9 play_on)".
  EXPECT_EQ(c->inf.side, 'l');
  EXPECT_EQ(c->inf.uniform, 1);
  EXPECT_EQ(c->map->me, &c->map->teammates[1]);
}

}  // namespace
