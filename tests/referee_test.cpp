// The referee's play-mode words for either side: play mode, event, play
// flags, scores, goalie catch, set-play cycle and the ball stop.

#include <gtest/gtest.h>

#include <string>

#include "support/parser_fixture.h"

namespace {

using Referee = Parser_Fixture;

// T and F keep the boolean columns of the word table short enough for each row to fit on one line.
const bool T = true;
const bool F = false;

// One referee word heard while playing on a side ('l' or 'r'), and the state the parser must leave
// afterwards. The last field is compared against the 7 that the test presets, so a row with -1
// expects 7 to survive the word unchanged.
struct Word_Case {
  const char* word;
  int side;  // our side
  int play_mode;
  int event;
  bool play_stopped;
  bool their_set_play;
  bool sets_play_mode_cycle;
  int goalie_catch;  // -1: not touched
};

// The whole word table, in its order, for both sides.
const Word_Case WORDS[] = {
    {"before_kick_off", 'l', PM_BEFORE_KICK_OFF, EVENT_NONE, T, F, F, -1},
    {"before_kick_off", 'r', PM_BEFORE_KICK_OFF, EVENT_NONE, T, F, F, -1},
    {"corner_kick_l", 'l', PM_CORNER_KICK_OUR, EVENT_NONE, F, F, T, -1},
    {"corner_kick_r", 'l', PM_CORNER_KICK_OPP, EVENT_NONE, F, T, T, -1},
    {"corner_kick_r", 'r', PM_CORNER_KICK_OUR, EVENT_NONE, F, F, T, -1},
    {"corner_kick_l", 'r', PM_CORNER_KICK_OPP, EVENT_NONE, F, T, T, -1},
    {"free_kick_fault_l", 'l', PM_FREE_KICK_OUR, EVENT_FOUL_OUR, F, F, T, -1},
    {"free_kick_fault_r", 'l', PM_FREE_KICK_OPP, EVENT_FOUL_OPP, F, T, T, -1},
    {"free_kick_fault_r", 'r', PM_FREE_KICK_OUR, EVENT_FOUL_OUR, F, F, T, -1},
    {"free_kick_fault_l", 'r', PM_FREE_KICK_OPP, EVENT_FOUL_OPP, F, T, T, -1},
    {"back_pass_l", 'l', PM_FREE_KICK_OUR, EVENT_FOUL_OUR, F, F, T, -1},
    {"back_pass_r", 'l', PM_FREE_KICK_OPP, EVENT_FOUL_OPP, F, T, T, -1},
    {"back_pass_r", 'r', PM_FREE_KICK_OUR, EVENT_FOUL_OUR, F, F, T, -1},
    {"back_pass_l", 'r', PM_FREE_KICK_OPP, EVENT_FOUL_OPP, F, T, T, -1},
    {"free_kick_l", 'l', PM_FREE_KICK_OUR, EVENT_NONE, F, F, T, -1},
    {"free_kick_r", 'l', PM_FREE_KICK_OPP, EVENT_NONE, F, T, T, -1},
    {"free_kick_r", 'r', PM_FREE_KICK_OUR, EVENT_NONE, F, F, T, -1},
    {"free_kick_l", 'r', PM_FREE_KICK_OPP, EVENT_NONE, F, T, T, -1},
    {"goal_kick_l", 'l', PM_GOAL_KICK_OUR, EVENT_NONE, F, F, T, -1},
    {"goal_kick_r", 'l', PM_GOAL_KICK_OPP, EVENT_NONE, F, T, T, -1},
    {"goal_kick_r", 'r', PM_GOAL_KICK_OUR, EVENT_NONE, F, F, T, -1},
    {"goal_kick_l", 'r', PM_GOAL_KICK_OPP, EVENT_NONE, F, T, T, -1},
    {"drop_ball", 'l', PM_EVENT, EVENT_DROP_BALL, F, F, F, -1},
    {"drop_ball", 'r', PM_EVENT, EVENT_DROP_BALL, F, F, F, -1},
    {"kick_in_l", 'l', PM_KICK_IN_OUR, EVENT_NONE, F, F, T, -1},
    {"kick_in_r", 'l', PM_KICK_IN_OPP, EVENT_NONE, F, T, T, -1},
    {"kick_in_r", 'r', PM_KICK_IN_OUR, EVENT_NONE, F, F, T, -1},
    {"kick_in_l", 'r', PM_KICK_IN_OPP, EVENT_NONE, F, T, T, -1},
    {"kick_off_l", 'l', PM_KICK_OFF_OUR, EVENT_NONE, F, F, T, -1},
    {"kick_off_r", 'l', PM_KICK_OFF_OPP, EVENT_NONE, F, T, T, -1},
    {"kick_off_r", 'r', PM_KICK_OFF_OUR, EVENT_NONE, F, F, T, -1},
    {"kick_off_l", 'r', PM_KICK_OFF_OPP, EVENT_NONE, F, T, T, -1},
    {"play_on", 'l', PM_PLAY_ON, EVENT_NONE, F, F, T, 0},
    {"play_on", 'r', PM_PLAY_ON, EVENT_NONE, F, F, T, 0},
    {"time_over", 'l', PM_TIME_OVER, EVENT_NONE, T, F, F, -1},
    {"time_over", 'r', PM_TIME_OVER, EVENT_NONE, T, F, F, -1},
    {"foul_l", 'l', PM_EVENT, EVENT_FOUL_OUR, F, F, F, -1},
    {"foul_r", 'l', PM_EVENT, EVENT_FOUL_OPP, T, F, F, -1},
    {"foul_r", 'r', PM_EVENT, EVENT_FOUL_OUR, F, F, F, -1},
    {"foul_l", 'r', PM_EVENT, EVENT_FOUL_OPP, T, F, F, -1},
    {"goal_l", 'l', PM_EVENT, EVENT_GOAL_OUR, T, F, F, -1},
    {"goal_r", 'l', PM_EVENT, EVENT_GOAL_OPP, T, T, F, -1},
    {"goal_r", 'r', PM_EVENT, EVENT_GOAL_OUR, T, F, F, -1},
    {"goal_l", 'r', PM_EVENT, EVENT_GOAL_OPP, T, T, F, -1},
    {"goal_l_3", 'l', PM_EVENT, EVENT_GOAL_OUR, T, F, F, -1},
    {"goal_r_12", 'l', PM_EVENT, EVENT_GOAL_OPP, T, T, F, -1},
    {"half_time", 'l', PM_EVENT, EVENT_HALF_TIME, T, F, F, -1},
    {"half_time", 'r', PM_EVENT, EVENT_HALF_TIME, T, F, F, -1},
    {"goalie_catch_ball_l", 'l', PM_KICK_OFF_OUR, EVENT_NONE, F, F, F, 1},
    {"goalie_catch_ball_r", 'l', PM_KICK_OFF_OPP, EVENT_NONE, F, T, F, 2},
    {"goalie_catch_ball_r", 'r', PM_KICK_OFF_OUR, EVENT_NONE, F, F, F, 1},
    {"goalie_catch_ball_l", 'r', PM_KICK_OFF_OPP, EVENT_NONE, F, T, F, 2},
    {"offside_l", 'l', PM_EVENT, EVENT_OFFSIDE_OUR, F, F, F, -1},
    {"offside_r", 'l', PM_EVENT, EVENT_OFFSIDE_OPP, T, T, F, -1},
    {"offside_r", 'r', PM_EVENT, EVENT_OFFSIDE_OUR, F, F, F, -1},
    {"offside_l", 'r', PM_EVENT, EVENT_OFFSIDE_OPP, T, T, F, -1},
    {"time_up", 'l', PM_EVENT, EVENT_TIME_UP, T, F, F, -1},
    {"time_up", 'r', PM_EVENT, EVENT_TIME_UP, T, F, F, -1},
    {"time_up_without_a_team", 'l', PM_EVENT, EVENT_TIME_UP_WITHOUT_A_TEAM, T, F, F, -1},
    {"time_up_without_a_team", 'r', PM_EVENT, EVENT_TIME_UP_WITHOUT_A_TEAM, T, F, F, -1},
};

// Each row starts from a fresh reset on its own side, then hears the word at cycle 250. That 250
// is the value play_mode_cycle must take when the row says so. A goal must set dance_sync_cycle to
// the 40 given to reset.
TEST_F(Referee, EveryWordGivesItsStateOnEitherSide) {
  for (const Word_Case& c : WORDS) {
    SCOPED_TRACE(std::string(c.word) + " playing " + char(c.side));
    reset(c.side, 40, 250);
    // A state that every word visibly changes.
    parsed().play_mode = PM_EVENT;
    parsed().referee_event = EVENT_HALF_TIME;
    // Both flags are preset to the opposite of the expected value, so the checks below pass only
    // if the word itself writes them.
    core->play_stopped = !c.play_stopped;
    core->their_set_play = !c.their_set_play;
    // No word produces 7 or -5, so these presets tell an untouched goalie_catch or play_mode_cycle
    // apart from a written one.
    core->goalie_catch = 7;
    core->play_mode_cycle = -5;
    parse(std::string("(hear 250 referee ") + c.word + ")");
    EXPECT_EQ(parsed().play_mode, c.play_mode);
    EXPECT_EQ(parsed().referee_event, c.event);
    // last_referee_event always takes the event held before the word, here the preset
    // EVENT_HALF_TIME, whatever the word is.
    EXPECT_EQ(parsed().last_referee_event, EVENT_HALF_TIME);
    EXPECT_EQ(core->play_stopped, c.play_stopped);
    EXPECT_EQ(core->their_set_play, c.their_set_play);
    EXPECT_EQ(core->play_mode_cycle, c.sets_play_mode_cycle ? 250 : -5);
    EXPECT_EQ(core->goalie_catch, c.goalie_catch < 0 ? 7 : c.goalie_catch);
    // stop_ball follows play_stopped in every row.
    EXPECT_EQ(world().stop_ball, c.play_stopped);
    // A kick-off, not a goalie's catch, puts the ball on the centre spot.
    EXPECT_EQ(world().ball_on_centre_spot, std::string(c.word).rfind("kick_off_", 0) == 0);
    const bool goal = c.event == EVENT_GOAL_OUR || c.event == EVENT_GOAL_OPP;
    // Scores start at zero for each row, so one goal word gives exactly 1. For example, goal_l_3
    // heard on side 'l' gives our_score 1, not 3: the number after the side does not set the
    // score.
    EXPECT_EQ(core->our_score, c.event == EVENT_GOAL_OUR ? 1 : 0);
    EXPECT_EQ(core->their_score, c.event == EVENT_GOAL_OPP ? 1 : 0);
    EXPECT_EQ(core->dance_sync_cycle, goal ? 40 : -1);
  }
}

// These words differ from table entries by a trailing character, letter case, a missing part or an
// empty string. They are fed straight to referee_fill, bypassing the message parser. None of them
// may change the play mode, events, flags or scores.
TEST_F(Referee, UnrecognisedWordsChangeNothingButStillStopTheBall) {
  const char* words[] = {"play_on_",  "play_onx",   "Play_on",  "play",          "goal",          "goal_",
                         "goal_x",    "goalie",     "corner_kick_x", "corner_kick_lr", "kick_off_", "foul",
                         "offside_",  "time_up_",   "half_time_1",   "",               "drop_balls", "back_pass_c"};
  for (const char* word : words) {
    SCOPED_TRACE(word);
    reset('l', 8, 90);
    parsed().play_mode = PM_CORNER_KICK_OUR;
    parsed().referee_event = EVENT_FOUL_OPP;
    parsed().last_referee_event = EVENT_DROP_BALL;
    core->play_stopped = true;
    core->their_set_play = true;
    parser->referee_fill(word);
    EXPECT_EQ(parsed().play_mode, PM_CORNER_KICK_OUR);
    EXPECT_EQ(parsed().referee_event, EVENT_FOUL_OPP);
    EXPECT_EQ(parsed().last_referee_event, EVENT_DROP_BALL);
    EXPECT_TRUE(core->play_stopped);
    EXPECT_TRUE(core->their_set_play);
    EXPECT_EQ(core->our_score + core->their_score, 0);
    EXPECT_TRUE(world().stop_ball) << "play is still stopped";

    // A second pass with play_stopped false shows that stop_ball copies play_stopped for an
    // unknown word rather than being forced to true.
    world().stop_ball = false;
    core->play_stopped = false;
    parser->referee_fill(word);
    EXPECT_FALSE(world().stop_ball);
  }
  // A null word is accepted, and the play mode stays PM_BEFORE_KICK_OFF.
  reset('l');
  parser->referee_fill(nullptr);
  EXPECT_EQ(parsed().play_mode, PM_BEFORE_KICK_OFF);
}

// Playing on 'r', goal_r_1 and goal_r_2 count for us and goal_l_1 and goal_l_2 for them, giving 2
// to 2, while the other words leave the scores alone. The last word, goal_l_2, leaves
// EVENT_GOAL_OPP as the event, and time_up before it becomes the last event.
TEST_F(Referee, ScoresCountOnlyGoalWords) {
  reset('r', 100, 1000);
  const char* sequence[] = {"kick_off_l", "play_on",      "goal_r_1",   "kick_off_l", "goal_kick_r", "goal_l_1",
                            "goalie_catch_ball_l", "goal_r_2", "free_kick_r", "time_up", "goal_l_2"};
  for (const char* word : sequence) parse(std::string("(hear 1000 referee ") + word + ")");
  EXPECT_EQ(core->our_score, 2);
  EXPECT_EQ(core->their_score, 2);
  EXPECT_EQ(parsed().referee_event, EVENT_GOAL_OPP);
  EXPECT_EQ(parsed().last_referee_event, EVENT_TIME_UP);
}

TEST_F(Referee, HalfTimeStopsTheBallAndPlayOnClearsTheCatch) {
  reset('l', 3000, 3000);
  core->play_stopped = false;
  world().stop_ball = false;
  parse("(hear 3000 referee half_time)");
  EXPECT_TRUE(world().stop_ball);
  EXPECT_TRUE(core->play_stopped);

  // goalie_catch_ball_r heard on 'l' marks their goalie's catch as 2 and ends the stop begun by
  // half_time.
  parse("(hear 3010 referee goalie_catch_ball_r)");
  EXPECT_EQ(core->goalie_catch, 2);
  EXPECT_FALSE(core->play_stopped);
  // server_cycle is set to the message's cycle, so the expected play_mode_cycle of 3012 holds
  // whichever of the two the parser reads.
  core->server_cycle = 3012;
  parse("(hear 3012 referee play_on)");
  EXPECT_EQ(core->goalie_catch, 0);
  EXPECT_EQ(core->play_mode_cycle, 3012);
  EXPECT_EQ(parsed().last_referee_event, EVENT_NONE);
}

// reset(0) gives no side; the side letter in the init reply decides. For example, corner_kick_r in
// "(init r ...)" maps to our corner kick, so their_set_play stays false.
TEST_F(Referee, InitReplyWordPassesThroughTheSameTable) {
  reset(0);
  core->play_stopped = false;
  parse("(init r 11 before_kick_off)");
  EXPECT_EQ(parsed().play_mode, PM_BEFORE_KICK_OFF);
  EXPECT_TRUE(core->play_stopped);
  EXPECT_TRUE(world().stop_ball);

  reset(0);
  parse("(init r 4 corner_kick_r)");
  EXPECT_EQ(parsed().play_mode, PM_CORNER_KICK_OUR) << "the side of the reply decides";
  EXPECT_FALSE(core->their_set_play);

  reset(0);
  // goal_l_2 in the init reply for side 'l' counts one goal for us, not two.
  parse("(init l 4 goal_l_2)");
  EXPECT_EQ(core->our_score, 1);
}

}  // namespace
