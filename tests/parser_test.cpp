// The server-message parser: see, sense_body, hear, init and fullstate
// messages as a protocol-8 server sends them, the parameter messages, the
// token readers, and malformed, truncated, over-long and hostile datagrams.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <unistd.h>
#include <string>
#include <vector>

#include "support/parser_fixture.h"

namespace {

using Parser = Parser_Fixture;

// Messages as a protocol-8 server sent them to two players of team Alpha (left)
// and one of team Beta (right).
const char* const SEE_LEFT =
    "(see 0 ((f c) 11.4 25 0 0) ((f r t) 69.4 -25) ((f r b) 73.7 32) ((f g r b) 64.1 11) ((g r) 62.8 4) "
    "((f g r t) 62.8 -2) ((f p r b) 52.5 28) ((f p r c) 46.5 6) ((f p r t) 48.9 -18) ((f t r 30) 53 -40) "
    "((f t r 40) 60.9 -34) ((f t r 50) 69.4 -30) ((f b r 40) 66.7 41) ((f b r 50) 74.4 36) ((f r 0) 68 4) "
    "((f r t 10) 68 -4) ((f r t 20) 69.4 -13) ((f r t 30) 72.2 -20) ((f r b 10) 69.4 12) ((f r b 20) 72.2 20) "
    "((f r b 30) 75.9 27) ((b) 11 25 0 0) ((p \"Alpha\" 1 goalie) 0.6 -39 0 0 0 0) ((p \"Beta\" 1) 16.4 -6 0 0 0 0) "
    "((l r) 62.8 90))";
// A later sight of the same left player, at time 1: the ball and the centre flag carry change
// values, an unnamed close player appears as (P), and the Beta player carries the four extra
// numbers (distance change, direction change, body and head directions). It also starts one of the
// four message kinds the random-edit test mangles.
const char* const SEE_LEFT_MOVING =
    "(see 1 ((f c) 10.8 -5 -0.216 -0.1) ((f r b) 73 2) ((f g r b) 63.4 -19) ((g r) 62.2 -26) ((f g r t) 62.2 -32) "
    "((f p r b) 51.9 -2) ((f p r c) 46.1 -24) ((f b r 10) 47.9 36) ((f b r 20) 53 26) ((f b r 30) 59.1 18) "
    "((f b r 40) 66 11) ((f b r 50) 73.7 6) ((f r 0) 67.4 -26) ((f r t 10) 67.4 -35) ((f r t 20) 68.7 -43) "
    "((f r b 10) 68.7 -18) ((f r b 20) 71.5 -10) ((f r b 30) 75.9 -3) ((b) 11 -5 -0.22 -0.1) ((P) 0.7 -119) "
    "((p \"Beta\" 1) 16.4 -37 -0 -0.3 -30 -30) ((l r) 72.2 60))";
// A sight at time 9 with 14 flags, one unnamed player (P), the bottom line and no goal. It
// replaces SEE_LEFT in the replacement test, so there are fewer flags than the 20 it overwrites.
const char* const SEE_LEFT_BOTTOM =
    "(see 9 ((f c) 10.6 -34 -0 -0) ((f c b) 39.6 17) ((f r b) 73 -28) ((f p r b) 51.9 -31) ((f b 0) 44.3 18) "
    "((f b r 10) 47.5 6) ((f b r 20) 52.5 -4) ((f b r 30) 58.6 -12) ((f b r 40) 66 -18) ((f b r 50) 73.7 -23) "
    "((f b l 10) 43.4 31) ((f b l 20) 44.7 44) ((f r b 20) 71.5 -39) ((f r b 30) 75.2 -32) ((b) 11 -34 -0 -0) "
    "((P) 0.8 -163) ((l b) 44.7 -59))";
// A sight from the right-side player: (g r) is that player's own goal and there are 16 flags. (f p
// r c) and (f p r t) carry two change values, which flags ignore.
const char* const SEE_RIGHT =
    "(see 0 ((f r t) 53.5 -31) ((f r b) 61.6 42) ((f g r b) 47.9 17) ((g r) 46.5 8) ((f g r t) 45.6 0) "
    "((f p r b) 39.6 42) ((f p r c) 30 13 0 0) ((f p r t) 32.1 -25 0 0) ((f t r 40) 46.5 -44) ((f t r 50) 54.1 -37) "
    "((f r 0) 51.4 7) ((f r t 10) 50.9 -4) ((f r t 20) 52.5 -15) ((f r t 30) 55.7 -25) ((f r b 10) 53.5 18) "
    "((f r b 20) 57.4 28) ((f r b 30) 62.8 36) ((l r) 45.6 90))";
// Each counter and timer gets a different number, so a key stored in the wrong field shows up as a
// mismatch. The stamina 7961.9 also shows that the stamina field keeps only the whole part.
const char* const SENSE_BODY =
    "(sense_body 1 (view_mode high normal) (stamina 7961.9 0.980189) (speed 0.16 -3) (head_angle 12) (kick 4) "
    "(dash 1) (turn 2) (say 3) (turn_neck 5) (catch 6) (move 7) (change_view 8) (arm (movable 9) (expires 10) "
    "(target 11.5 -12.5) (count 13)) (focus (target none) (count 14)) (tackle (expires 15) (count 16)))";
// A reduced set of server parameters that still includes a port distinct from the connection's and
// fullstate_l. These check that such keys land in server-side fields, not in the agent's own.
const char* const SERVER_PARAM =
    "(server_param (audio_cut_dist 50)(back_passes 1)(ball_accel_max 2.7)(ball_decay 0.94)(ball_rand 0.05)"
    "(ball_size 0.085)(ball_speed_max 3)(ball_weight 0.2)(catch_ban_cycle 5)(catch_probability 1)"
    "(catchable_area_l 1.2)(catchable_area_w 1)(coach_port 16101)(fullstate_l 1)(game_log_dir \"./\")"
    "(inertia_moment 5)(kick_rand 0.1)(kickable_margin 0.7)(player_speed_max 1.05)(port 16100)"
    "(simulator_step 100)(stamina_max 8000)(tackle_back_dist 0)(tackle_dist 2)(use_offside 1)(wind_random 0))";
// Player parameters with negative and fractional deltas, so the fill must read signed floats as
// well as integers.
const char* const PLAYER_PARAM =
    "(player_param (dash_power_rate_delta_max 0)(dash_power_rate_delta_min 0)(effort_max_delta_factor -0.004)"
    "(effort_min_delta_factor -0.004)(extra_stamina_delta_max 50)(extra_stamina_delta_min 0)"
    "(inertia_moment_delta_factor 25)(kick_rand_delta_factor 1)(kickable_margin_delta_max 0.1)"
    "(kickable_margin_delta_min -0.1)(new_dash_power_rate_delta_max 0.0008)(player_types 18)(pt_max 1)"
    "(random_seed 1797226109)(stamina_inc_max_delta_factor 0)(subs_max 3))";
// The type with id 1, so its values land in player_type_table[1]. The change_player_type message
// later copies them from there onto a teammate.
const char* const PLAYER_TYPE_1 =
    "(player_type (id 1)(player_speed_max 1.05)(stamina_inc_max 41.9013)(player_decay 0.312867)"
    "(inertia_moment 2.82167)(dash_power_rate 0.00651646)(player_size 0.3)(kickable_margin 0.753054)"
    "(kick_rand 0.153054)(extra_stamina 54.9527)(effort_max 0.980189)(effort_min 0.580189))";
// The full state as a current server sends it, which differs from the form
// this agent reads.
const char* const FULLSTATE_CURRENT =
    "(fullstate 0 (pmode before_kick_off) (vmode high normal) (count 0 0 0 0 1 0 0 0) (arm (movable 0) "
    "(expires 0) (target 0 0) (count 0)) (score 0 0) ((b) 0 0 0 0) ((p l 1 g) -9.74408 -4.84346 0 0 0 0 "
    "(stamina 8000 1 1)) ((p l 2 0) -10.2559 -5.15654 0 0 0 0 (stamina 8000 1 1)) ((p r 1 0) 6.68217 "
    "-6.68217 0 0 0 0 (stamina 8000 1 1)))";
// The full state in the form this agent reads.
const char* const FULLSTATE =
    "(fullstate 57 (pmode play_on) (vmode low wide) (score 1 0) (ball 10.5 -3.25 0.5 -0.25) "
    "(l_1 -50 0 0 0 0 0 4000 1 1) (l_7 -5.5 12 0.2 -0.1 30 -20 3500.5 0.9 1) "
    "(r_1 49 1.5 0 0 180 10 4000 1 1) (r_9 3 -4 -0.3 0.1 -90 45 2800 0.8 0.95))";

// ---------------------------------------------------------------------------
// Sanity of the record and of the world model's written values

bool finite(float v) { return std::isfinite(v); }

// A char array with no NUL inside its own bounds would make any string read run past the array, so
// every text field of the record is checked this way.
bool terminated(const char* text, size_t size) { return memchr(text, '\0', size) != nullptr; }

// Everything a hostile datagram could have disturbed is within its bounds
// and finite.
::testing::AssertionResult sane() {
  // Checks the parsed record and the world model in one pass after any datagram: counts and
  // indices stay within array bounds, texts are terminated and every float is finite. It returns
  // an AssertionResult so the failing field's name appears in the test output.
  const Info& info = core->parsed_inf;
  const See_Info& see = info.see;
  // The counts bound the loops below, so they are checked first; an out-of-range count would make
  // those loops read past the arrays.
  if (see.flag_count < 0 || see.flag_count > MAX_SEEN_FLAGS) return ::testing::AssertionFailure() << "flag_count";
  if (see.line_count < 0 || see.line_count > MAX_SEEN_LINES) return ::testing::AssertionFailure() << "line_count";
  if (see.player_count < 0 || see.player_count > MAX_SEEN_PLAYERS)
    return ::testing::AssertionFailure() << "player_count";
  // heard_last is the index of the last stored message, so -1 means none and the highest allowed
  // value is MAX_HEARD - 1.
  if (info.heard_last < -1 || info.heard_last >= MAX_HEARD) return ::testing::AssertionFailure() << "heard_last";
  // The message kind and the play mode are checked as ranges between their first and last enum
  // values.
  if (info.message_type < MSG_OTHER || info.message_type > MSG_SENSE_BODY)
    return ::testing::AssertionFailure() << "message_type";
  if (info.play_mode < PM_BEFORE_KICK_OFF || info.play_mode > PM_EVENT) return ::testing::AssertionFailure() << "mode";
  // 0 is allowed because the uniform stays 0 when no init reply has set it or when the reply's
  // number was rejected.
  if (info.uniform < 0 || info.uniform > 11) return ::testing::AssertionFailure() << "uniform";
  if (!terminated(info.play_mode_text, sizeof(info.play_mode_text)))
    return ::testing::AssertionFailure() << "play_mode_text";
  // Floats are gathered first and checked for finiteness together at the end, so one loop reports
  // the index of the first bad value.
  std::vector<float> values = {see.ball.dir, see.ball.dist, see.ball.dist_chg, see.ball.dir_chg,
                               see.our_goal.dist, see.our_goal.dir, see.opp_goal.dist, see.opp_goal.dir};
  for (int i = 0; i < see.flag_count; ++i) {
    values.push_back(see.flags[i].dist);
    values.push_back(see.flags[i].dir);
  }
  for (int i = 0; i < see.line_count; ++i) {
    values.push_back(see.lines[i].dist);
    values.push_back(see.lines[i].dir);
  }
  for (int i = 0; i < see.player_count; ++i) {
    const Player_Info& p = see.players[i];
    if (!terminated(p.team, sizeof(p.team))) return ::testing::AssertionFailure() << "team";
    // A player seen without a number keeps uniform 0, so the range only applies when uniform_known
    // is set.
    if (p.uniform_known && (p.uniform < 1 || p.uniform > 11)) return ::testing::AssertionFailure() << "seen uniform";
    for (float v : {p.dist, p.dir, p.dist_chg, p.dir_chg, p.body_dir, p.head_dir, p.point_dir}) values.push_back(v);
  }
  // The bound is inclusive because heard_last is an index, not a count.
  for (int i = 0; i <= info.heard_last; ++i) {
    const Heard_Info& h = info.heard[i];
    if (!terminated(h.text, sizeof(h.text))) return ::testing::AssertionFailure() << "heard text";
    if (h.uniform < 1 || h.uniform > 11) return ::testing::AssertionFailure() << "heard uniform";
    values.push_back(h.dir);
  }
  const Sense_Info& s = info.sense;
  for (float v : {s.effort, s.speed, s.speed_dir, s.head_angle, s.arm_target[0], s.arm_target[1]}) values.push_back(v);
  const TWorld_Model& w = *core->map;
  // The first eight slots of each history ring: the parser writes the sensed speed and its angle,
  // and the ball's seen polar and change values, into these rings.
  for (int t = 0; t < 8; ++t) {
    values.push_back(w.speedamount.slots[t].value);
    values.push_back(w.speedangle.slots[t].value);
    values.push_back(w.ball.seen_polar.slots[t].value.x);
    values.push_back(w.ball.seen_polar.slots[t].value.y);
    values.push_back(w.ball.seen_change.slots[t].value.x);
    values.push_back(w.ball.seen_change.slots[t].value.y);
  }
  for (float v : {w.ball.pos.x, w.ball.pos.y, w.ball.vel.x, w.ball.vel.y}) values.push_back(v);
  // Fullstate and change_player_type write positions, velocities, angles and stamina straight into
  // both team arrays, so all 22 entries of each are covered.
  for (const TPlayer* team : {w.teammates, w.opponents}) {
    for (int i = 0; i < 22; ++i) {
      const TPlayer& p = team[i];
      for (float v : {p.pos.x, p.pos.y, p.vel.x, p.vel.y, p.body_theta, p.head_theta, p.neck_theta, p.stamina})
        values.push_back(v);
    }
  }
  // The reported index ties a non-finite value back to the order it was pushed in above.
  for (size_t i = 0; i < values.size(); ++i)
    if (!finite(values[i])) return ::testing::AssertionFailure() << "value " << i << " is not finite";
  return ::testing::AssertionSuccess();
}

// ---------------------------------------------------------------------------
// Dispatch

TEST_F(Parser, MessagesAreToldApartByTheirWholeFirstWord) {
  // Each message kind with the type the dispatcher must report. Words that only share a prefix
  // with a known one ("seen", "sense", "initial", "heard", "full") must give MSG_OTHER, as must a
  // known word with nothing after it.
  struct Case {
    const char* text;
    int type;
  };
  const Case cases[] = {
      {"(see 0 ((b) 1 2))", MSG_SEE},
      {"(sense_body 0 (view_mode high normal))", MSG_SENSE_BODY},
      {"(init l 2 before_kick_off)", MSG_INIT},
      {"(hear 0 referee play_on)", MSG_HEAR},
      {"(fullstate 0 (pmode play_on))", MSG_SEE},
      {"(error no_more_team_or_player_or_goalie)", MSG_OTHER},
      {"(ok clang (ver 7 8))", MSG_OTHER},
      {"(warning message_not_null_terminated)", MSG_OTHER},
      {SERVER_PARAM, MSG_OTHER},
      {PLAYER_PARAM, MSG_OTHER},
      {PLAYER_TYPE_1, MSG_OTHER},
      {"(change_player_type 2 1)", MSG_OTHER},
      {"(score 10 1 0)", MSG_OTHER},
      {"(seen 0 ((b) 1 2))", MSG_OTHER},
      {"(sense 0 (stamina 1 1))", MSG_OTHER},
      {"(initial l 2 play_on)", MSG_OTHER},
      {"(heard 0 referee goal_l)", MSG_OTHER},
      {"(full 0 (ball 1 1 1 1))", MSG_OTHER},
      {"(se", MSG_OTHER},
      {"(see", MSG_OTHER},
      {"(see)", MSG_OTHER},
      {"(hear)", MSG_OTHER},
      {"(in", MSG_OTHER},
      {"see 0 ((b) 1 2)", MSG_OTHER},
      {"", MSG_OTHER},
      {"(", MSG_OTHER},
      {"xxxx", MSG_OTHER},
  };
  // A fullstate counts as MSG_SEE, so the agent handles it where it handles a sight.
  for (const Case& c : cases) {
    // Poisoned first, so a parse that leaves message_type untouched fails the check instead of
    // passing on the previous case's value.
    parsed().message_type = -1;
    parse(c.text);
    EXPECT_EQ(parsed().message_type, c.type) << c.text;
  }
}

// ---------------------------------------------------------------------------
// init

TEST_F(Parser, InitReplyGivesSideUniformAndPlayMode) {
  // Side and opponent side are stored as the letters 'l' and 'r'; the play mode word becomes a PM_
  // value.
  struct Case {
    const char* text;
    int side, opp_side, uniform, play_mode;
  };
  const Case cases[] = {
      {"(init l 2 before_kick_off)", 'l', 'r', 2, PM_BEFORE_KICK_OFF},
      {"(init r 11 before_kick_off)", 'r', 'l', 11, PM_BEFORE_KICK_OFF},
      {"(init r 1 play_on)", 'r', 'l', 1, PM_PLAY_ON},
      {"(init l 10 kick_off_r)", 'l', 'r', 10, PM_KICK_OFF_OPP},
  };
  for (const Case& c : cases) {
    // reset(0) starts with no known side, so each case must set the side on its own.
    reset(0);
    parse(c.text);
    EXPECT_EQ(parsed().message_type, MSG_INIT) << c.text;
    EXPECT_EQ(parsed().side, c.side) << c.text;
    EXPECT_EQ(parsed().opp_side, c.opp_side) << c.text;
    EXPECT_EQ(parsed().uniform, c.uniform) << c.text;
    EXPECT_EQ(parsed().play_mode, c.play_mode) << c.text;
  }
  // The raw play mode word of the last case is kept as text beside its PM_ code.
  EXPECT_STREQ(parsed().play_mode_text, "kick_off_r");
}

// A side letter other than l or r leaves side at 0, and uniform 12 is rejected, yet the play mode
// after them is still read.
TEST_F(Parser, InitReplyWithBadSideOrUniformIgnoresThatEntry) {
  reset(0);
  parse("(init x 12 play_on)");
  EXPECT_EQ(parsed().message_type, MSG_INIT);
  EXPECT_EQ(parsed().side, 0);
  EXPECT_EQ(parsed().uniform, 0);
  EXPECT_EQ(parsed().play_mode, PM_PLAY_ON);
  // Here the side is taken while uniform 0 is rejected; since the field was already 0, this checks
  // that nothing else is written.
  parse("(init r 0 before_kick_off)");
  EXPECT_EQ(parsed().side, 'r');
  EXPECT_EQ(parsed().uniform, 0);
}

// ---------------------------------------------------------------------------
// see

TEST_F(Parser, SeeOfALeftPlayerFillsGoalsFlagsLinesBallAndPlayers) {
  // With the arguments 5 and 0 and the message time 0, both stamp and time_ come out as 5: the
  // stamp is 5 + (0 - 0).
  reset('l', 5, 0);
  // The clock value at parse time becomes last_see_ms, the arrival time of the sight.
  core->clock_ms = 440;
  parse(SEE_LEFT);
  const See_Info& see = parsed().see;
  EXPECT_EQ(parsed().message_type, MSG_SEE);
  EXPECT_EQ(core->last_see_ms, 440);
  EXPECT_EQ(see.time, 0);
  EXPECT_EQ(see.stamp, 5);
  EXPECT_EQ(see.time_, 5);

  EXPECT_FALSE(see.our_goal.seen);
  // For the left side (g r) is the opponent's goal; goals go to their own fields and are not
  // counted among the flags.
  EXPECT_TRUE(see.opp_goal.seen);
  EXPECT_FLOAT_EQ(see.opp_goal.dist, 62.8f);
  EXPECT_FLOAT_EQ(see.opp_goal.dir, 4);

  // SEE_LEFT has 20 flag entries; the (g r) goal and the (l r) line are kept apart from them.
  ASSERT_EQ(see.flag_count, 20);
  EXPECT_EQ(see.flags[0].side, 'c');  // (f c), its change values ignored
  EXPECT_EQ(see.flags[0].vertical, 0);
  EXPECT_FLOAT_EQ(see.flags[0].dist, 11.4f);
  EXPECT_FLOAT_EQ(see.flags[0].dir, 25);
  EXPECT_FLOAT_EQ(see.flags[1].dist, 69.4f);

  ASSERT_EQ(see.line_count, 1);
  EXPECT_EQ(see.lines[0].side, 'r');
  EXPECT_FLOAT_EQ(see.lines[0].dist, 62.8f);
  EXPECT_FLOAT_EQ(see.lines[0].dir, 90);

  EXPECT_TRUE(see.ball.seen);
  EXPECT_FLOAT_EQ(see.ball.dist, 11);
  EXPECT_FLOAT_EQ(see.ball.dir, 25);
  // The ball's two trailing values after distance and direction set both change flags.
  EXPECT_TRUE(see.ball.dist_chg_known && see.ball.dir_chg_known);

  ASSERT_EQ(see.player_count, 2);
  EXPECT_STREQ(see.players[0].team, "Alpha");
  EXPECT_EQ(see.players[0].uniform, 1);
  EXPECT_TRUE(see.players[0].uniform_known);
  // The word goalie after the number sets goalie to 1; the Beta entry without it gets 0.
  EXPECT_EQ(see.players[0].goalie, 1);
  EXPECT_FLOAT_EQ(see.players[0].dist, 0.6f);
  EXPECT_FLOAT_EQ(see.players[0].dir, -39);
  EXPECT_TRUE(see.players[0].body_dir_known);
  EXPECT_STREQ(see.players[1].team, "Beta");
  EXPECT_EQ(see.players[1].goalie, 0);
}

// Letters of seen flags as stored: vertical, side, kind, axis, number.
struct Flag_Case {
  const char* name;
  int side;  // our side
  int vertical, flag_side, kind, axis, number;
};

// For the right side the letters are mirrored (t with b, l with r, c stays) so stored flags are in
// our own frame; numbers and the axis letter stay. Numbered flags along the top or bottom get axis
// 'h', those on the left or right get 'v', and an unnumbered flag keeps number -1. A bare F sets
// no letters.
TEST_F(Parser, FlagNamesGiveLettersAndNumbersInOurOwnFrame) {
  const Flag_Case cases[] = {
      {"f c", 'l', 0, 'c', 0, 0, -1},
      {"f c b", 'l', 'b', 'c', 0, 0, -1},
      {"f c t", 'r', 'b', 'c', 0, 0, -1},
      {"f l t", 'l', 't', 'l', 0, 0, -1},
      {"f r b", 'r', 't', 'l', 0, 0, -1},
      {"f p r c", 'l', 'c', 'r', 'p', 0, -1},
      {"f p l c", 'r', 'c', 'r', 'p', 0, -1},
      {"f g r b", 'l', 'b', 'r', 'g', 0, -1},
      {"f g l t", 'r', 'b', 'r', 'g', 0, -1},
      {"f t r 30", 'l', 't', 'r', 0, 'h', 30},
      {"f b l 10", 'l', 'b', 'l', 0, 'h', 10},
      {"f t 0", 'l', 't', 0, 0, 'h', 0},
      {"f b 0", 'r', 't', 0, 0, 'h', 0},
      {"f r 0", 'l', 0, 'r', 0, 'v', 0},
      {"f r t 20", 'l', 't', 'r', 0, 'v', 20},
      {"f r b 30", 'r', 't', 'l', 0, 'v', 30},  // the mirrored example: axis stays 'v'
      {"f l b 50", 'l', 'b', 'l', 0, 'v', 50},
      {"f l 0", 'r', 0, 'r', 0, 'v', 0},
      {"F", 'l', 0, 0, 0, 0, -1},
  };
  for (const Flag_Case& c : cases) {
    reset(c.side);
    // Each case is a one-flag sight at distance 10 and direction 20, so any shift in the scan
    // shows up in dist and dir.
    parse(std::string("(see 3 ((") + c.name + ") 10 20))");
    ASSERT_EQ(parsed().see.flag_count, 1) << c.name;
    const Flag_Info& f = parsed().see.flags[0];
    EXPECT_EQ(f.vertical, c.vertical) << c.name << " side " << char(c.side);
    EXPECT_EQ(f.side, c.flag_side) << c.name << " side " << char(c.side);
    EXPECT_EQ(f.kind, c.kind) << c.name;
    EXPECT_EQ(f.axis, c.axis) << c.name;
    EXPECT_EQ(f.number, c.number) << c.name;
    EXPECT_FLOAT_EQ(f.dist, 10) << c.name;
    EXPECT_FLOAT_EQ(f.dir, 20) << c.name;
  }
}

// For the right side (g r) is our own goal, the line (l r) is stored as 'l', and (f r t) becomes
// side 'l', vertical 'b'.
TEST_F(Parser, RightSideSeeMirrorsLinesAndKnowsItsOwnGoal) {
  reset('r');
  parse(SEE_RIGHT);
  const See_Info& see = parsed().see;
  EXPECT_TRUE(see.our_goal.seen);
  EXPECT_FALSE(see.opp_goal.seen);
  EXPECT_FLOAT_EQ(see.our_goal.dist, 46.5f);
  ASSERT_EQ(see.line_count, 1);
  EXPECT_EQ(see.lines[0].side, 'l');
  EXPECT_EQ(see.flag_count, 16);
  EXPECT_EQ(see.flags[0].side, 'l');  // (f r t)
  EXPECT_EQ(see.flags[0].vertical, 'b');
  EXPECT_EQ(see.player_count, 0);
  EXPECT_FALSE(see.ball.seen);
}

// Side 0 (not yet known) mirrors like the right side: "l r" is stored as 'l'. Only a left-side
// player keeps the letters as sent.
TEST_F(Parser, LinesAreMirroredUnlessWePlayLeft) {
  struct Case {
    int side;
    const char* line;
    int stored;
  };
  const Case cases[] = {{'l', "l t", 't'}, {'l', "l b", 'b'}, {'l', "l l", 'l'}, {'l', "l r", 'r'},
                        {'r', "l t", 'b'}, {'r', "l b", 't'}, {'r', "l l", 'r'}, {'r', "l r", 'l'},
                        {0, "l r", 'l'}};
  for (const Case& c : cases) {
    reset(c.side);
    parse(std::string("(see 1 ((") + c.line + ") 20.5 -80))");
    ASSERT_EQ(parsed().see.line_count, 1);
    EXPECT_EQ(parsed().see.lines[0].side, c.stored) << c.line << " side " << c.side;
  }
  // The bottom line and (f c b) as a left player sees them: the letter stays 'b' and the centre
  // flag keeps side 'c'.
  reset('l');
  parse(SEE_LEFT_BOTTOM);
  ASSERT_EQ(parsed().see.line_count, 1);
  EXPECT_EQ(parsed().see.lines[0].side, 'b');
  EXPECT_EQ(parsed().see.flags[1].side, 'c');  // (f c b)
  EXPECT_EQ(parsed().see.flags[1].vertical, 'b');
}

// For the left side (g l) is our goal; a G with no letter goes to the opponent's goal field.
TEST_F(Parser, GoalsWithAndWithoutLetter) {
  reset('l');
  parse("(see 2 ((g l) 10 -20) ((G) 1.5 170))");
  EXPECT_TRUE(parsed().see.our_goal.seen);
  EXPECT_FLOAT_EQ(parsed().see.our_goal.dist, 10);
  EXPECT_FLOAT_EQ(parsed().see.our_goal.dir, -20);
  EXPECT_TRUE(parsed().see.opp_goal.seen);
  EXPECT_FLOAT_EQ(parsed().see.opp_goal.dist, 1.5f);
  EXPECT_FLOAT_EQ(parsed().see.opp_goal.dir, 170);
}

// A seen player entry as stored.
struct Player_Case {
  const char* entry;
  const char* team;
  bool uniform_known;
  int uniform, goalie;
  float dist, dir;
  bool changes;
  float dist_chg, dir_chg, body_dir, head_dir;
  bool pointing;
  float point_dir;
  bool tackling;
};

// The count of numbers after distance and direction picks the form. One extra number is a pointing
// direction; two extra are dropped (the 0.1 0.2 case); four are the changes; five add pointing. A
// trailing t marks tackling. "-0" reads as 0.
TEST_F(Parser, PlayerEntriesOfEveryNameFormAndNumberCount) {
  const Player_Case cases[] = {
      {"((p \"Beta\" 5 goalie) 12.2 -30 0.5 -1.5 45 60)", "Beta", true, 5, 1, 12.2f, -30, true, 0.5f, -1.5f, 45, 60,
       false, 0, false},
      {"((p \"Beta\" 5 goalie) 12.2 -30 80 t)", "Beta", true, 5, 1, 12.2f, -30, false, 0, 0, 0, 0, true, 80, true},
      {"((p \"Alpha\" 7) 3 4)", "Alpha", true, 7, 0, 3, 4, false, 0, 0, 0, 0, false, 0, false},
      {"((p \"Alpha\" 7) 3 4 -90)", "Alpha", true, 7, 0, 3, 4, false, 0, 0, 0, 0, true, -90, false},
      {"((p \"Alpha\" 7) 3 4 0.1 0.2 10 20 t)", "Alpha", true, 7, 0, 3, 4, true, 0.1f, 0.2f, 10, 20, false, 0, true},
      {"((p \"Alpha\" 7) 3 4 0.1 0.2 10 20 -45)", "Alpha", true, 7, 0, 3, 4, true, 0.1f, 0.2f, 10, 20, true, -45,
       false},
      {"((p \"Alpha\" 7) 3 4 0.1 0.2 10 20 -45 t)", "Alpha", true, 7, 0, 3, 4, true, 0.1f, 0.2f, 10, 20, true, -45,
       true},
      {"((p \"Alpha\" 7) 3 4 0.1 0.2)", "Alpha", true, 7, 0, 3, 4, false, 0, 0, 0, 0, false, 0, false},
      {"((p \"Beta\") 30 -10)", "Beta", false, 0, 0, 30, -10, false, 0, 0, 0, 0, false, 0, false},
      {"((p \"Beta\") 30 -10 t)", "Beta", false, 0, 0, 30, -10, false, 0, 0, 0, 0, false, 0, true},
      {"((p) 40 10)", "", false, 0, 0, 40, 10, false, 0, 0, 0, 0, false, 0, false},
      {"((P) 0.7 -119)", "", false, 0, 0, 0.7f, -119, false, 0, 0, 0, 0, false, 0, false},
      {"((p \"Beta\" 1) 16.4 -37 -0 -0.3 -30 -30)", "Beta", true, 1, 0, 16.4f, -37, true, 0, -0.3f, -30, -30, false,
       0, false},
  };
  for (const Player_Case& c : cases) {
    reset('l');
    // A ball after each player entry checks that the scan goes on past any entry form.
    parse(std::string("(see 4 ") + c.entry + " ((b) 5 6))");
    ASSERT_EQ(parsed().see.player_count, 1) << c.entry;
    const Player_Info& p = parsed().see.players[0];
    EXPECT_STREQ(p.team, c.team) << c.entry;
    EXPECT_EQ(p.uniform_known, c.uniform_known) << c.entry;
    EXPECT_EQ(p.uniform, c.uniform) << c.entry;
    EXPECT_EQ(p.goalie, c.goalie) << c.entry;
    EXPECT_FLOAT_EQ(p.dist, c.dist) << c.entry;
    EXPECT_FLOAT_EQ(p.dir, c.dir) << c.entry;
    EXPECT_EQ(p.dist_chg_known, c.changes) << c.entry;
    EXPECT_EQ(p.dir_chg_known, c.changes) << c.entry;
    EXPECT_EQ(p.body_dir_known, c.changes) << c.entry;
    EXPECT_EQ(p.head_dir_known, c.changes) << c.entry;
    EXPECT_FLOAT_EQ(p.dist_chg, c.dist_chg) << c.entry;
    EXPECT_FLOAT_EQ(p.dir_chg, c.dir_chg) << c.entry;
    EXPECT_FLOAT_EQ(p.body_dir, c.body_dir) << c.entry;
    EXPECT_FLOAT_EQ(p.head_dir, c.head_dir) << c.entry;
    EXPECT_EQ(p.point_dir_known, c.pointing) << c.entry;
    EXPECT_FLOAT_EQ(p.point_dir, c.point_dir) << c.entry;
    EXPECT_EQ(p.tackling, c.tackling) << c.entry;
    EXPECT_TRUE(parsed().see.ball.seen) << "the scan goes on after " << c.entry;
  }
}

// Uniforms 0 and 12 and a number too large for an int are each dropped. Only the fourth entry,
// number 11 at distance 7, is stored, so dropped entries take no slot.
TEST_F(Parser, PlayersWithAUniformOutsideTheTeamAreIgnored) {
  reset('l');
  parse("(see 4 ((p \"Beta\" 0) 1 2) ((p \"Beta\" 12) 3 4) ((p \"Beta\" 99999999999) 5 6) ((p \"Beta\" 11) 7 8))");
  ASSERT_EQ(parsed().see.player_count, 1);
  EXPECT_EQ(parsed().see.players[0].uniform, 11);
  EXPECT_FLOAT_EQ(parsed().see.players[0].dist, 7);
}

// A see, fullstate or hear message belongs at the latest to the next local
// cycle. After a sense_body whose time was garbled to 5 while the game is at
// 158, the next messages are cut to that cycle instead of staying fresh for
// 150 cycles; older ones keep their stamps.
TEST_F(Parser, MessageStampsReachAtMostTheNextCycle) {
  // The stamp is the local cycle plus (message time minus the last sense_body time), at most one
  // more than the local cycle. With 20 and 5: see 158 gives 20 + 153, cut to 21. See 6 gives 21,
  // see 5 gives 20, and hear 1 gives 20 - 4 = 16.
  struct Case {
    const char* text;
    int stamp;
  };
  for (const Case& c : {Case{"(see 158 ((b) 11 -5))", 21}, Case{"(fullstate 158 (pmode play_on))", 21},
                        Case{"(hear 158 140 our 2 \"abcdefghij\")", 21}, Case{"(see 6 ((b) 11 -5))", 21},
                        Case{"(see 5 ((b) 11 -5))", 20}, Case{"(hear 1 140 our 2 \"abcdefghij\")", 16}}) {
    reset('l', 20, 5);
    parse(c.text);
    const int stamp = parsed().message_type == MSG_HEAR ? parsed().heard[0].stamp : parsed().see.stamp;
    EXPECT_EQ(stamp, c.stamp) << c.text;
  }
  // Even a time of 2000000000 stores the ball under cycle 21, the next cycle.
  reset('l', 20, 5);
  parse("(see 2000000000 ((b) 11 -5))");
  EXPECT_TRUE(world().ball.seen_polar.is_valid(21));
  // The sense_body's own stamp is left as it is.
  parse("(sense_body 158 (stamina 8000 1))");
  // The sense_body itself is not cut: 20 + (158 - 5) = 173.
  EXPECT_EQ(parsed().sense.stamp, 173);
}

// With 20 and 30, see 31 gets stamp 20 + 1 = 21 while time_ stays the local cycle 20. The ball's
// distance and direction go into seen_polar as x and y, and its changes into seen_change, both
// under the stamp.
TEST_F(Parser, BallGoesToTheWorldModelWithTheSightStamp) {
  reset('l', 20, 30);
  parse("(see 31 ((b) 11 -5 -0.22 -0.1))");
  const TBall& ball = world().ball;
  EXPECT_EQ(parsed().see.stamp, 21);
  EXPECT_EQ(parsed().see.time_, 20);
  ASSERT_TRUE(ball.seen_polar.is_valid(21));
  EXPECT_FLOAT_EQ(ball.seen_polar.data(21).x, 11);
  EXPECT_FLOAT_EQ(ball.seen_polar.data(21).y, -5);
  EXPECT_TRUE(ball.seen);
  EXPECT_EQ(ball.seen_polar_time, 21);
  EXPECT_EQ(ball.dist_seen_time, 21);
  ASSERT_TRUE(ball.seen_change.is_valid(21));
  EXPECT_FLOAT_EQ(ball.seen_change.data(21).x, -0.22f);
  EXPECT_FLOAT_EQ(ball.seen_change.data(21).y, -0.1f);
  EXPECT_TRUE(ball.change_seen);
  EXPECT_EQ(ball.change_time, 21);
  EXPECT_FLOAT_EQ(parsed().see.ball.dist_chg, -0.22f);
  EXPECT_FLOAT_EQ(parsed().see.ball.dir_chg, -0.1f);
}

// A ball with only distance and direction sets neither change flag. The world model then gets a
// polar entry for cycle 3 but no change entry.
TEST_F(Parser, BallAsLastObjectWithoutChangeReadsNoChange) {
  reset('l', 3, 3);
  parse("(see 3 ((f c) 10 20) ((b) 7.5 -12))");
  EXPECT_TRUE(parsed().see.ball.seen);
  EXPECT_FLOAT_EQ(parsed().see.ball.dist, 7.5f);
  EXPECT_FLOAT_EQ(parsed().see.ball.dir, -12);
  EXPECT_FALSE(parsed().see.ball.dist_chg_known);
  EXPECT_FALSE(parsed().see.ball.dir_chg_known);
  EXPECT_TRUE(world().ball.seen_polar.is_valid(3));
  EXPECT_FALSE(world().ball.seen_change.is_valid(3));
  EXPECT_FALSE(world().ball.change_seen);
}

// A second see rewrites the arrays up to its own counts. Entries 14..19, left from the first
// sight, are cleared to number -1 and distance 0. Entry 20 was never written and keeps its default
// number 0, which tells cleared slots from untouched ones.
TEST_F(Parser, ANewSeeReplacesTheLastOne) {
  reset('l', 1, 1);
  parse(SEE_LEFT);
  parse(SEE_LEFT_BOTTOM);
  const See_Info& see = parsed().see;
  EXPECT_EQ(see.time, 9);
  EXPECT_EQ(see.flag_count, 14);
  EXPECT_EQ(see.player_count, 1);
  EXPECT_STREQ(see.players[0].team, "");
  EXPECT_FALSE(see.opp_goal.seen);
  EXPECT_EQ(see.flags[20].number, 0) << "beyond the count, untouched";
  EXPECT_FLOAT_EQ(see.flags[14].dist, 0) << "the old entries beyond the new count are cleared";
  EXPECT_EQ(see.flags[14].number, -1);
}

// see_free puts counts to 0, time_ to -1 and the first entries of each array back to their cleared
// values.
TEST_F(Parser, SeeFreeEmptiesTheSeePart) {
  reset('l', 4, 4);
  parse(SEE_LEFT);
  parser->see_free(&parsed());
  const See_Info& see = parsed().see;
  EXPECT_EQ(see.flag_count, 0);
  EXPECT_EQ(see.line_count, 0);
  EXPECT_EQ(see.player_count, 0);
  EXPECT_EQ(see.time_, -1);
  EXPECT_FALSE(see.ball.seen);
  EXPECT_FALSE(see.ball.dist_chg_known);
  EXPECT_FALSE(see.opp_goal.seen);
  EXPECT_EQ(see.flags[0].number, -1);
  EXPECT_EQ(see.flags[0].side, 0);
  EXPECT_EQ(see.players[0].goalie, 0);
  EXPECT_STREQ(see.players[0].team, "");
  EXPECT_EQ(see.lines[0].side, 0);
}

// With the side's fullstate flag on, a see message is reported as MSG_OTHER. The earlier sight at
// 9 stays in the record, last_see_ms is not set to the clock's 700, and the ball history gets
// nothing for cycle 1. The flag is turned off again before the checks so the next iteration starts
// clean.
TEST_F(Parser, SightsAreIgnoredInFullStateMode) {
  for (int side : {'l', 'r'}) {
    reset(side, 9, 9);
    parse(SEE_LEFT_BOTTOM);
    bool& mode = side == 'l' ? core->fullstate_l : core->fullstate_r;
    mode = true;
    core->clock_ms = 700;
    parse(SEE_LEFT_MOVING);
    mode = false;
    EXPECT_EQ(parsed().message_type, MSG_OTHER) << "not taken for a sight by the I/O handler";
    EXPECT_EQ(parsed().see.time, 9) << "the last sight stays";
    EXPECT_EQ(parsed().see.flag_count, 14);
    EXPECT_EQ(core->last_see_ms, 0);
    EXPECT_FALSE(world().ball.seen_polar.is_valid(1)) << "nothing goes to the ball model";
    EXPECT_TRUE(world().ball.seen_polar.is_valid(9));
  }
}

// 70 flags, 6 lines and 30 players overflow every array. The first entries are kept in order
// (flags[59] holds the sixtieth, distance 59), later ones are dropped, and the ball after them is
// still read.
TEST_F(Parser, ArraysAreNeverOverfilled) {
  reset('l');
  std::string text = "(see 1";
  for (int i = 0; i < 70; ++i) text += " ((f r t 10) " + std::to_string(i) + " 1)";
  for (int i = 0; i < 6; ++i) text += " ((l t) " + std::to_string(i) + " 2)";
  for (int i = 0; i < 30; ++i) text += " ((p \"Beta\" " + std::to_string(i % 11 + 1) + ") " + std::to_string(i) + " 3)";
  text += " ((b) 9 9))";
  // The message stays under MAX_MESSAGE_SIZE, so only the array limits cut it, not the message
  // length.
  ASSERT_LT(text.size(), static_cast<size_t>(MAX_MESSAGE_SIZE));
  parse(text);
  const See_Info& see = parsed().see;
  EXPECT_EQ(see.flag_count, MAX_SEEN_FLAGS);
  EXPECT_FLOAT_EQ(see.flags[59].dist, 59);
  EXPECT_EQ(see.line_count, MAX_SEEN_LINES);
  EXPECT_FLOAT_EQ(see.lines[3].dist, 3);
  EXPECT_EQ(see.player_count, MAX_SEEN_PLAYERS);
  EXPECT_FLOAT_EQ(see.players[21].dist, 21);
  EXPECT_TRUE(see.ball.seen);
}

// ---------------------------------------------------------------------------
// sense_body

TEST_F(Parser, SenseBodyReadsEveryKey) {
  // With 7 and 0, sense_body 1 gets stamp 7 + 1 = 8 and time_ 7. The clock value 1220 becomes
  // last_sense_ms.
  reset('l', 7, 0);
  core->clock_ms = 1220;
  parse(SENSE_BODY);
  const Sense_Info& s = parsed().sense;
  EXPECT_EQ(parsed().message_type, MSG_SENSE_BODY);
  EXPECT_EQ(core->last_sense_ms, 1220);
  EXPECT_EQ(s.time, 1);
  EXPECT_EQ(s.stamp, 8);
  EXPECT_EQ(s.time_, 7);
  // high gives quality 1 and normal a width of 90 degrees.
  EXPECT_EQ(s.view_quality, 1);
  EXPECT_EQ(s.view_width, 90);
  EXPECT_EQ(s.stamina, 7961);
  EXPECT_FLOAT_EQ(s.effort, 0.980189f);
  EXPECT_FLOAT_EQ(s.speed, 0.16f);
  EXPECT_FLOAT_EQ(s.speed_dir, -3);
  EXPECT_FLOAT_EQ(s.head_angle, 12);
  EXPECT_EQ(s.kick_count, 4);
  EXPECT_EQ(s.dash_count, 1);
  EXPECT_EQ(s.turn_count, 2);
  EXPECT_EQ(s.say_count, 3);
  EXPECT_EQ(s.turn_neck_count, 5);
  EXPECT_EQ(s.catch_count, 6);
  EXPECT_EQ(s.move_count, 7);
  EXPECT_EQ(s.change_view_count, 8);
  EXPECT_EQ(s.arm_movable, 9);
  EXPECT_EQ(s.arm_expires, 10);
  EXPECT_FLOAT_EQ(s.arm_target[0], 11.5f);
  EXPECT_FLOAT_EQ(s.arm_target[1], -12.5f);
  EXPECT_EQ(s.arm_count, 13);
  // Focus target none is stored as 0.
  EXPECT_EQ(s.focus_target, 0);
  EXPECT_EQ(s.focus_count, 14);
  EXPECT_EQ(s.tackle_expires, 15);
  EXPECT_EQ(s.tackle_count, 16);

  // Speed and its direction are also written into the world model's histories under the stamp 8.
  ASSERT_TRUE(world().speedamount.is_valid(8));
  EXPECT_FLOAT_EQ(world().speedamount.data(8), 0.16f);
  ASSERT_TRUE(world().speedangle.is_valid(8));
  EXPECT_FLOAT_EQ(world().speedangle.data(8), -3);
}

// narrow gives 45, normal 90, wide 180. An unknown width word leaves the previous width. A focus
// target outside 1..11 becomes 0, yet its count is still read.
TEST_F(Parser, SenseBodyViewModesAndFocus) {
  struct Case {
    const char* elements;
    int quality, width, focus_target, focus_count;
  };
  const Case cases[] = {
      {"(view_mode low narrow) (focus (target l 7) (count 3))", 0, 45, 7, 3},
      {"(view_mode high wide) (focus (target r 11) (count 1))", 1, 180, 11, 1},
      {"(view_mode low normal) (focus (target none) (count 0))", 0, 90, 0, 0},
      {"(view_mode high bogus) (focus (target l 12) (count 2))", 1, 90, 0, 2},
  };
  for (const Case& c : cases) {
    reset('l');
    // Preset to 90 and 5 so a case that keeps the old value can be told from one that writes a new
    // one.
    parsed().sense.view_width = 90;
    parsed().sense.focus_target = 5;
    parse(std::string("(sense_body 3 ") + c.elements + ")");
    EXPECT_EQ(parsed().sense.view_quality, c.quality) << c.elements;
    EXPECT_EQ(parsed().sense.view_width, c.width) << c.elements;
    EXPECT_EQ(parsed().sense.focus_target, c.focus_target) << c.elements;
    EXPECT_EQ(parsed().sense.focus_count, c.focus_count) << c.elements;
  }
}

// ---------------------------------------------------------------------------
// hear

TEST_F(Parser, HearFromEverySender) {
  // With 12 and 10, hear 11 gets stamp 12 + 1 = 13. A teammate's message ("our") gets sender 'u'.
  // Its text keeps the opening quote but not the closing quote and parenthesis.
  reset('l', 12, 10);
  parse("(hear 11 140 our 2 \"abcdefghij\")");
  EXPECT_EQ(parsed().message_type, MSG_HEAR);
  ASSERT_EQ(parsed().heard_last, 0);
  const Heard_Info& h = parsed().heard[0];
  EXPECT_EQ(h.time, 11);
  EXPECT_EQ(h.stamp, 13);
  EXPECT_EQ(h.time_, 12);
  EXPECT_EQ(h.sender, 'u');
  EXPECT_FLOAT_EQ(h.dir, 140);
  EXPECT_EQ(h.uniform, 2);
  EXPECT_STREQ(h.text, "\"abcdefghij");

  // A second message in the same cycle is appended at index 1 rather than replacing the first; its
  // 11 characters are the quote plus ten digits.
  parse("(hear 11 -30 our 7 \"0123456789\")");
  ASSERT_EQ(parsed().heard_last, 1);
  EXPECT_EQ(strlen(parsed().heard[1].text), 11u);
  EXPECT_EQ(parsed().heard[1].uniform, 7);
  EXPECT_FLOAT_EQ(parsed().heard[1].dir, -30);

  // Each of these leaves heard_last at 1: the player's own message, an opponent's, a teammate
  // number of 0, 12 or none, coach messages and a referee call.
  const char* dropped[] = {
      "(hear 11 self \"abcdefghij\")",
      "(hear 11 self \"uabcdefghi\")",
      "(hear 0 173 opp \"abcdefghij\")",
      "(hear 11 12 our 0 \"abcdefghij\")",
      "(hear 11 12 our 12 \"abcdefghij\")",
      "(hear 11 12 our \"abcdefghij\")",
      "(hear 11 online_coach_left (info (6000 (true) (do our {2} (pos (rec (pt -10 -10) (pt 10 10)))))))",
      "(hear 11 online_coach_right (define (definec \"Ours\" (true))))",
      "(hear 11 referee drop_ball)",
  };
  for (const char* text : dropped) {
    parse(text);
    EXPECT_EQ(parsed().message_type, MSG_HEAR) << text;
    EXPECT_EQ(parsed().heard_last, 1) << text;
  }
  // A referee call is not stored as a heard message, but its play mode and event are set during
  // the parse.
  EXPECT_EQ(parsed().play_mode, PM_EVENT) << "the referee's word is applied at once";
  EXPECT_EQ(parsed().referee_event, EVENT_DROP_BALL);
}

// Eleven teammate messages in one cycle fill the array. heard[9] is the tenth, with direction 9,
// so the earlier ones keep their order and the rest are dropped.
TEST_F(Parser, TheEleventhTeammateMessageIsDropped) {
  reset('l', 2, 2);
  for (int i = 0; i < 11; ++i) parse("(hear 2 " + std::to_string(i) + " our 3 \"m" + std::to_string(i) + "\")");
  EXPECT_EQ(parsed().heard_last, MAX_HEARD - 1);
  EXPECT_STREQ(parsed().heard[9].text, "\"m9");
  EXPECT_FLOAT_EQ(parsed().heard[9].dir, 9);
}

TEST_F(Parser, CoachMessageIsTakenApartAndDropped) {
  reset('l');
  // Static, so the capture-less lambda below can reach it without capturing.
  static std::vector<std::string> lines;
  lines.clear();
  TCore::log_observer = [](int, const char* text, bool) { lines.push_back(text); };
  parse("(hear 20 online_coach_left (info (6000 (true) (do our {2} (pos (rec (pt -10 -10) (pt 10 10)))))))");
  parse("(hear 20 online_coach_right)");
  parse("(hear 20 online_coach_left");
  // The observer is cleared before the checks so an early failure leaves no pointer into this test
  // for later ones.
  TCore::log_observer = nullptr;
  ASSERT_FALSE(lines.empty());
  // The first log line shows what is handed on from a coach message: everything after the sender
  // word, without the hear message's closing parenthesis.
  EXPECT_EQ(lines[0], "going to parse (info (6000 (true) (do our {2} (pos (rec (pt -10 -10) (pt 10 10))))))");
  // Coach messages are never stored, and the two cut-short forms also leave the record within its
  // bounds.
  EXPECT_EQ(parsed().heard_last, -1);
  EXPECT_EQ(parsed().message_type, MSG_HEAR);
  EXPECT_TRUE(sane());
}

// ---------------------------------------------------------------------------
// fullstate

TEST_F(Parser, FullstateWritesBallAndPlayersForEitherSide) {
  // The same fullstate is parsed as a left and as a right player. For the right one, positions and
  // velocities are negated, body angles turned by 180 (30 to 210), the neck angle kept (-20), and
  // the head is body plus neck (210 - 20 = 190).
  for (int side : {'l', 'r'}) {
    reset(side, 60, 56);
    // Players absent from the message are given chances beforehand, to check that the fullstate
    // clears them.
    world().teammates[3].pos_chance = 1;
    world().opponents[4].vel_chance = 1;
    core->clock_ms = 900;
    parse(FULLSTATE);
    const float s = side == 'r' ? -1 : 1;
    SCOPED_TRACE(side == 'r' ? "right" : "left");
    EXPECT_EQ(parsed().message_type, MSG_SEE);
    EXPECT_TRUE(parsed().fullstate);
    EXPECT_EQ(core->last_see_ms, 900);
    EXPECT_EQ(parsed().see.time, 57);
    // With 60 and 56, the stamp is 60 + (57 - 56) = 61.
    EXPECT_EQ(parsed().see.stamp, 61);
    EXPECT_EQ(parsed().see.time_, 60);
    // The fullstate's vmode sets the sensed view: low gives quality 0 and wide 180.
    EXPECT_EQ(parsed().sense.view_quality, 0);
    EXPECT_EQ(parsed().sense.view_width, 180);
    // The play mode inside a fullstate is not applied, so the mode from reset stays.
    EXPECT_EQ(parsed().play_mode, PM_BEFORE_KICK_OFF) << "the play mode word is ignored";

    const TBall& ball = world().ball;
    EXPECT_FLOAT_EQ(ball.pos.x, s * 10.5f);
    EXPECT_FLOAT_EQ(ball.pos.y, s * -3.25f);
    EXPECT_FLOAT_EQ(ball.vel.x, s * 0.5f);
    EXPECT_FLOAT_EQ(ball.vel.y, s * -0.25f);
    EXPECT_FLOAT_EQ(ball.pos_chance, 1);
    EXPECT_FLOAT_EQ(ball.vel_chance, 1);
    EXPECT_EQ(ball.pos_cycle, 57);
    EXPECT_EQ(ball.vel_cycle, 57);

    // Entries written l_ go to our teammates only when we play left; otherwise they are the
    // opponents.
    TPlayer* left = side == 'l' ? world().teammates : world().opponents;
    TPlayer* right = side == 'l' ? world().opponents : world().teammates;
    const TPlayer& p = left[7];
    EXPECT_EQ(p.goalie, 0);
    EXPECT_FLOAT_EQ(p.pos.x, s * -5.5f);
    EXPECT_FLOAT_EQ(p.pos.y, s * 12);
    EXPECT_FLOAT_EQ(p.vel.x, s * 0.2f);
    EXPECT_FLOAT_EQ(p.vel.y, s * -0.1f);
    EXPECT_FLOAT_EQ(p.pos_chance, 1);
    EXPECT_FLOAT_EQ(p.vel_chance, 1);
    EXPECT_FLOAT_EQ(p.body_theta, side == 'r' ? 210 : 30);
    EXPECT_FLOAT_EQ(p.neck_theta, -20);
    EXPECT_FLOAT_EQ(p.head_theta, side == 'r' ? 190 : 10);
    EXPECT_TRUE(p.theta_known);
    EXPECT_FLOAT_EQ(p.stamina, 3500.5f);
    EXPECT_FLOAT_EQ(p.stamina_chance, 1);
    EXPECT_EQ(p.pos_time, 57);
    EXPECT_EQ(p.vel_time, 57);
    // l_1 and r_1 carry no goalie word, yet number 1 of each side is marked as goalie.
    EXPECT_EQ(left[1].goalie, 1);
    EXPECT_EQ(right[1].goalie, 1);
    EXPECT_FLOAT_EQ(right[9].pos.x, s * 3);
    // r_9's body -90 becomes 90 for the right side, so its head is 90 + 45 = 135; for the left it
    // is -90 + 45 = -45.
    EXPECT_FLOAT_EQ(right[9].head_theta, (side == 'r' ? 90 : -90) + 45);

    EXPECT_FLOAT_EQ(world().teammates[3].pos_chance, 0) << "players not in the message lose their chances";
    EXPECT_FLOAT_EQ(world().opponents[4].vel_chance, 0);
    EXPECT_TRUE(sane());
  }
}

// The current server's form, with (p l 1 g) entries and extra groups, leaves the model within
// bounds and sets no player chance.
TEST_F(Parser, FullstateOfACurrentServerLeavesTheModelSane) {
  reset('l', 1, 0);
  parse(FULLSTATE_CURRENT);
  EXPECT_EQ(parsed().message_type, MSG_SEE);
  EXPECT_EQ(parsed().sense.view_width, 90);
  EXPECT_TRUE(sane());
  for (int i = 0; i < 22; ++i) {
    EXPECT_FLOAT_EQ(world().teammates[i].pos_chance, 0);
    EXPECT_FLOAT_EQ(world().opponents[i].pos_chance, 0);
  }
}

// l_0 and r_12 lie outside the team and are skipped without stopping the scan; l_11 after them is
// read.
TEST_F(Parser, FullstateIgnoresPlayersOutsideTheTeam) {
  reset('l');
  parse("(fullstate 5 (l_0 1 2 3 4 5 6 7 8 9) (r_12 1 2 3 4 5 6 7 8 9) (l_11 -1 -2 0 0 0 0 1 1 1))");
  EXPECT_FLOAT_EQ(world().teammates[0].pos_chance, 0);
  EXPECT_FLOAT_EQ(world().opponents[12].pos_chance, 0);
  EXPECT_FLOAT_EQ(world().teammates[11].pos_chance, 1);
  EXPECT_FLOAT_EQ(world().teammates[11].pos.y, -2);
}

// ---------------------------------------------------------------------------
// Parameter messages

TEST_F(Parser, ParameterMessagesFillConfigurationTypesAndTeammates) {
  // The fill functions take a writable char buffer, so each constant is copied into a vector with
  // its terminating NUL.
  reset('l');
  const int connection_port = net->port;
  std::vector<char> msg(SERVER_PARAM, SERVER_PARAM + strlen(SERVER_PARAM) + 1);
  parser->server_param_fill(msg.data());
  EXPECT_FLOAT_EQ(core->ball_speed_max, 3);
  EXPECT_FLOAT_EQ(core->catchable_area_l, 1.2f);
  EXPECT_FLOAT_EQ(core->player_speed_max, 1.05f);
  EXPECT_FLOAT_EQ(core->stamina_max, 8000);
  EXPECT_FLOAT_EQ(core->tackle_dist, 2);
  EXPECT_FLOAT_EQ(core->tackle_back_dist, 0);
  EXPECT_FLOAT_EQ(core->kick_rand, 0.1f);
  EXPECT_EQ(core->coach_port, 16101);
  // The port key goes to server_param_port and leaves the connection's own port alone.
  EXPECT_EQ(core->server_param_port, 16100);
  EXPECT_EQ(net->port, connection_port) << "the connection's port stays";
  // fullstate_l from the server is kept apart from the agent's own fullstate_l flag, which
  // switches sight parsing off.
  EXPECT_TRUE(core->server_param_fullstate_l);
  EXPECT_FALSE(core->fullstate_l) << "the agent's own flag stays";
  EXPECT_TRUE(core->use_offside);
  EXPECT_FALSE(core->wind_random);

  std::vector<char> pp(PLAYER_PARAM, PLAYER_PARAM + strlen(PLAYER_PARAM) + 1);
  parser->player_param_fill(pp.data());
  EXPECT_EQ(core->player_types, 18);
  EXPECT_EQ(core->subs_max, 3);
  EXPECT_FLOAT_EQ(core->kickable_margin_delta_max, 0.1f);
  EXPECT_FLOAT_EQ(core->effort_max_delta_factor, -0.004f);

  std::vector<char> pt(PLAYER_TYPE_1, PLAYER_TYPE_1 + strlen(PLAYER_TYPE_1) + 1);
  parser->player_type_fill(pt.data());
  // The type table is indexed by the id in the message.
  const Player_Type_Info& type = core->player_type_table[1];
  EXPECT_TRUE(type.known);
  EXPECT_FLOAT_EQ(type.player_speed_max, 1.05f);
  EXPECT_FLOAT_EQ(type.stamina_inc_max, 41.9013f);
  EXPECT_FLOAT_EQ(type.player_decay, 0.312867f);
  EXPECT_FLOAT_EQ(type.inertia_moment, 2.82167f);
  EXPECT_FLOAT_EQ(type.dash_power_rate, 0.00651646f);
  EXPECT_FLOAT_EQ(type.player_size, 0.3f);
  EXPECT_FLOAT_EQ(type.kickable_margin, 0.753054f);
  EXPECT_FLOAT_EQ(type.kick_rand, 0.153054f);
  EXPECT_FLOAT_EQ(type.extra_stamina, 54.9527f);
  EXPECT_FLOAT_EQ(type.effort_max, 0.980189f);
  EXPECT_FLOAT_EQ(type.effort_min, 0.580189f);

  // Teammate 2 takes type 1's decay and margin. Its kickable area is the margin plus the player
  // size plus the ball size: 0.753054 + 0.3 + ball_size.
  char change[] = "(change_player_type 2 1)";
  parser->change_player_fill(change);
  const TPlayer& p = world().teammates[2];
  EXPECT_EQ(p.type, 1);
  EXPECT_FLOAT_EQ(p.player_decay, 0.312867f);
  EXPECT_FLOAT_EQ(p.kickable_margin, 0.753054f);
  EXPECT_FLOAT_EQ(p.kickable_area, 0.753054f + 0.3f + core->ball_size);

  // A change with no type, a player number 12, a type 99 and a type id 99 are each rejected, so
  // teammates 3 and 4 keep type 0 and the record stays within bounds.
  char opponent_change[] = "(change_player_type 3)";
  char bad_player[] = "(change_player_type 12 1)";
  char bad_type[] = "(change_player_type 4 99)";
  char bad_id[] = "(player_type (id 99)(player_decay 0.1))";
  parser->change_player_fill(opponent_change);
  parser->change_player_fill(bad_player);
  parser->change_player_fill(bad_type);
  parser->player_type_fill(bad_id);
  EXPECT_EQ(world().teammates[3].type, 0);
  EXPECT_EQ(world().teammates[4].type, 0);
  EXPECT_TRUE(sane());
}

// ---------------------------------------------------------------------------
// Token readers

TEST(Readers, NumbersAndWords) {
  // Each reader skips leading blanks and returns the value read. 1e30 is clamped to 1e9, while
  // -1e50 (beyond float range) and nan read as 0. get_string stops at the closing parenthesis.
  // Reading into a 3-byte buffer keeps two characters plus NUL and leaves p at the end. At the end
  // of the text every reader returns 0 and does not step past the NUL.
  char text[] = "12 -3.5) 7x 1e30 -1e50 nan word) \"Beta\"";
  char* p = text;
  EXPECT_EQ(TParser::get_integer(&p), 12);
  EXPECT_FLOAT_EQ(TParser::get_float(&p), -3.5f);
  EXPECT_EQ(*p, ' ');
  EXPECT_EQ(TParser::get_integer(&p), 7);
  EXPECT_FLOAT_EQ(TParser::get_float(&p), 1e9f) << "clamped";
  EXPECT_FLOAT_EQ(TParser::get_float(&p), 0) << "beyond float range reads as 0";
  EXPECT_FLOAT_EQ(TParser::get_float(&p), 0) << "not a number reads as 0";
  char word[5];
  TParser::get_string(&p, word, sizeof(word));
  EXPECT_STREQ(word, "word");
  EXPECT_EQ(*p, ')');
  ++p;
  TParser::pass_spaces(&p);
  char team[3];
  TParser::get_string(&p, team, sizeof(team));
  EXPECT_STREQ(team, "\"B") << "cut to the buffer";
  EXPECT_EQ(*p, '\0');
  EXPECT_EQ(TParser::get_integer(&p), 0);
  EXPECT_EQ(*p, '\0') << "never past the end";
  EXPECT_FLOAT_EQ(TParser::get_float(&p), 0);
  EXPECT_EQ(*p, '\0');
}

// get_string2 reads up to the closing parenthesis and drops a final quote, so "abcdefghij" comes
// out as the opening quote plus ten letters. An empty text, a lone ")" or a lone quote give "". A
// 4-byte buffer keeps "abc".
TEST(Readers, RestOfTextAndTeamNames) {
  char heard[] = "\"abcdefghij\")";
  char* p = heard;
  char out[32];
  TParser::get_string2(&p, out, sizeof(out));
  EXPECT_STREQ(out, "\"abcdefghij");
  EXPECT_EQ(*p, '\0');
  for (const char* text : {"", ")", "\""}) {
    std::vector<char> copy(text, text + strlen(text) + 1);
    char* q = copy.data();
    TParser::get_string2(&q, out, sizeof(out));
    EXPECT_STREQ(out, "") << text;
  }
  char small[4];
  char long_text[] = "abcdefgh)";
  p = long_text;
  TParser::get_string2(&p, small, sizeof(small));
  EXPECT_STREQ(small, "abc");

  // normalize_team_name strips the quotes in place; a lone quote or an empty name leaves "".
  char name[] = "\"Alpha\"";
  TParser::normalize_team_name(name);
  EXPECT_STREQ(name, "Alpha");
  char one[] = "\"";
  TParser::normalize_team_name(one);
  EXPECT_STREQ(one, "");
  char empty[] = "";
  TParser::normalize_team_name(empty);
  EXPECT_STREQ(empty, "");
}

// With skip_one true, get_float2 also skips the one character after the number (the comma or ")"),
// then any blanks. A number at the very end leaves p on the NUL.
TEST(Readers, GetFloat2ForTheFormationLoader) {
  char text[] = "-10.5,  20 3)x";
  char* p = text;
  EXPECT_FLOAT_EQ(TParser::get_float2(&p, true), -10.5f);
  EXPECT_EQ(*p, '2') << "after the comma and the blanks";
  EXPECT_FLOAT_EQ(TParser::get_float2(&p, false), 20);
  EXPECT_EQ(*p, '3') << "blanks are skipped even without skip_one";
  EXPECT_FLOAT_EQ(TParser::get_float2(&p, true), 3);
  EXPECT_EQ(*p, 'x');
  char last[] = "7";
  p = last;
  EXPECT_FLOAT_EQ(TParser::get_float2(&p, true), 7);
  EXPECT_EQ(*p, '\0') << "never past the end";
}

// An empty number makes get_float2 print a message and end the process. dup2(2, 1) inside the
// dying child sends its stdout to stderr, where EXPECT_DEATH matches the text. A leading newline
// also ends in the abort.
TEST(ReadersDeathTest, GetFloat2AbortsOnAnEmptyNumber) {
  char end[] = "";
  char newline[] = "\n12";
  char* p = end;
  // The text goes to the console (stdout); the death test reads stderr.
  EXPECT_DEATH(
      {
        dup2(2, 1);
        TParser::get_float2(&p, false);
      },
      "^Illegal getfloat\\.\\.\\.Aborting\\.\\.\\.\\.\n");
  p = newline;
  EXPECT_DEATH(
      {
        dup2(2, 1);
        TParser::get_float2(&p, true);
      },
      "Illegal getfloat");
}

// ---------------------------------------------------------------------------
// Malformed, truncated, over-long and hostile datagrams

TEST_F(Parser, HostileDatagramsLeaveTheRecordSane) {
  // big_word is 20 short of the message limit, so each case carrying it reaches or passes the
  // limit with its prefix. The string built with length 20 keeps the embedded NUL and the bytes
  // after it.
  const std::string big_word(MAX_MESSAGE_SIZE - 20, 'x');
  const std::string cases[] = {
      "(see 1 ((",
      "(see 1 ((f",
      "(see 1 ((f r t 10",
      "(see 1 ((f r t 10) 5",
      "(see 1 ((g",
      "(see 1 ((g r",
      "(see 1 ((l",
      "(see 1 ((p",
      "(see 1 ((p \"",
      "(see 1 ((p \"Beta",
      "(see 1 ((p \"Beta\" 3 go",
      "(see 1 ((p \"Beta\" 3) 1 2 3 4 5 6 7 8 9 10 11 12 13 t t t)",
      "(see 1 ((b",
      "(see 1 ((b) 1 2 3",
      "(see 1 ((b) nan inf -inf 1e39) ((f c) 1e40 -1e40) ((p \"B\" 2) nan 1 2 3 inf 5))",
      "(see 99999999999999999999 ((b) 1 2))",
      "(see -2147483648 ((b) 1 2))",
      "(see 1 ((f c)) ((f c)((b)) ((p)) ((l)) ((g)) ((G)))",
      "(see 1 ((p \"" + big_word + "\" 1) 1 2))",
      "(see 1 ((f " + big_word + ") 1 2))",
      "(see 1 " + std::string(MAX_MESSAGE_SIZE - 8, '(') + ")",
      "(see 1 " + std::string(MAX_MESSAGE_SIZE - 8, ')') + ")",
      "(sense_body 1 (arm",
      "(sense_body 1 (arm (movable",
      "(sense_body 1 (arm (movable 1) (expires 2) (target",
      "(sense_body 1 (focus (target",
      "(sense_body 1 (focus (target l",
      "(sense_body 1 (focus (target l 5",
      "(sense_body 1 (view_mode",
      "(sense_body 1 (view_mode h",
      "(sense_body 1 (speed nan inf) (stamina inf nan) (head_angle -inf))",
      "(sense_body 1 (speed 1e38 -1e38) (stamina 99999999999999 1e999))",
      "(sense_body " + big_word + ")",
      "(hear",
      "(hear 1",
      "(hear 1 ",
      "(hear 1 referee",
      "(hear 1 referee " + big_word + ")",
      "(hear 1 referee goal_l" + big_word + ")",
      "(hear 1 online_coach_left",
      "(hear 1 online_coach_left ",
      "(hear 1 online_coach_right " + big_word + ")",
      "(hear 1 20 our",
      "(hear 1 20 our 3",
      "(hear 1 20 our 3 ",
      "(hear 1 20 our 3 \"",
      "(hear 1 20 our 3 )",
      "(hear 1 nan our 3 \"abc\")",
      "(hear 1 20 our 3 \"" + big_word + "\")",
      "(hear 1 20 our 2147483647 \"abc\")",
      "(init",
      "(init ",
      "(init l",
      "(init l 2",
      "(init l 2 " + big_word + ")",
      "(init " + big_word + ")",
      "(fullstate",
      "(fullstate 1 (ball",
      "(fullstate 1 (ball 1 2",
      "(fullstate 1 (l_",
      "(fullstate 1 (l_5",
      "(fullstate 1 (l_5 1 2 3",
      "(fullstate 1 (ball nan inf 1e39 -1e39) (l_2 inf nan 1e38 1e38 1e38 1e38 inf 1 1))",
      "(fullstate 1 (r_3 1e9 1e9 1e9 1e9 1e9 1e9 1e9 1e9 1e9))",
      "(fullstate 1 (vmode",
      "(fullstate 1 (pmode",
      "(fullstate " + big_word + ")",
      std::string("(see 1 ((b) 1\0 2 3 4)", 20),
      "\x01\x02\xff\xfe",
      "(\xff\xfe\xfd",
      std::string(MAX_MESSAGE_SIZE, 'a'),
  };
  // Every case is parsed from a fresh reset for a left, a right and a not yet known side, since
  // mirroring takes a different path for each.
  for (int side : {int('l'), int('r'), 0}) {
    for (const std::string& text : cases) {
      reset(side, 3, 3);
      parse(text);
      EXPECT_TRUE(sane()) << text.substr(0, 80);
    }
  }
}

// Every prefix of each real message is parsed, from the empty string up to the whole text, so a
// cut at any character is covered.
TEST_F(Parser, EveryTruncationOfRealMessagesIsSafe) {
  const char* const messages[] = {SEE_LEFT, SEE_LEFT_MOVING, SEE_RIGHT, SENSE_BODY, FULLSTATE, FULLSTATE_CURRENT,
                                  "(init r 11 before_kick_off)", "(hear 0 140 our 2 \"abcdefghij\")",
                                  "(hear 0 referee kick_off_l)", "(hear 0 173 opp \"abcdefghij\")",
                                  "(hear 3 online_coach_left (info (6000 (true) (do our {2} (home (pt 1 2))))))"};
  for (const char* message : messages) {
    std::string text(message);
    for (size_t n = 0; n <= text.size(); ++n) {
      reset('r', 3, 3);
      parse(text.substr(0, n));
      // ASSERT stops at the first failing prefix instead of reporting every longer one too.
      ASSERT_TRUE(sane()) << text.substr(0, n);
    }
  }
}

// A fixed seed makes the same edits each run. Each round applies 1 to 12 edits: erasing 1 to 4
// characters, inserting one, or replacing one. New characters come from the protocol's own
// letters, digits and brackets, so the mangled text stays close to a real message.
TEST_F(Parser, RandomlyMangledMessagesAreSafe) {
  std::mt19937 random(20260101);
  const std::string alphabet = "() \"-.0123456789eEabcfglprtPBGFin_";
  const char* const messages[] = {SEE_LEFT_MOVING, SENSE_BODY, FULLSTATE, "(hear 5 -30 our 4 \"abcdefghij\")"};
  for (int round = 0; round < 3000; ++round) {
    std::string text(messages[round % 4]);
    int edits = 1 + static_cast<int>(random() % 12);
    for (int e = 0; e < edits && !text.empty(); ++e) {
      size_t at = random() % text.size();
      switch (random() % 3) {
        case 0: text.erase(at, 1 + random() % 4); break;
        case 1: text.insert(at, 1, alphabet[random() % alphabet.size()]); break;
        default: text[at] = alphabet[random() % alphabet.size()]; break;
      }
    }
    // Rounds alternate the left and right side, so both the mirrored and the unmirrored paths see
    // mangled input.
    reset(round % 2 ? 'l' : 'r', 3, 3);
    parse(text);
    ASSERT_TRUE(sane()) << text;
  }
}

}  // namespace
