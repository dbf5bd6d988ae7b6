// The referee's play-mode words, turned into our own play mode, event, goal
// counts and the core's play flags.

#include <string.h>

#include "frame/core.h"
#include "frame/parser.h"
#include "world/world.h"

namespace {

// The side letter of word when it is exactly base followed by 'l' or 'r';
// 0 otherwise.
int side_word(const char* word, const char* base) {
  // Example: base "kick_in_" has n 8, so "kick_in_l" with 'l' at 8 and the end at 9 gives 'l',
  // while "kick_in_" or "kick_in_left" give 0.
  size_t n = strlen(base);
  if (strncmp(word, base, n) != 0) return 0;
  if ((word[n] == 'l' || word[n] == 'r') && word[n + 1] == '\0') return word[n];
  return 0;
}

}  // namespace

void TParser::referee_fill(const char* word) {
  Info& info = core->parsed_inf;
  // A null word reads as empty, which no branch matches, so it counts as unrecognised.
  if (word == nullptr) word = "";
  // Kept before set overwrites referee_event; only a recognised word moves it into
  // last_referee_event, so unknown words leave both untouched.
  const int previous_event = info.referee_event;
  int x = 0;  // the side letter of the word
  bool recognised = true;

  // Sets the state of one recognised word.
  auto set = [&](int play_mode, int event, bool stopped, bool their_set_play) {
    info.play_mode = play_mode;
    info.referee_event = event;
    core->play_stopped = stopped;
    core->their_set_play = their_set_play;
  };

  if (strcmp(word, "before_kick_off") == 0) {
    set(PM_BEFORE_KICK_OFF, EVENT_NONE, true, false);
  } else if ((x = side_word(word, "corner_kick_")) != 0) {
    // A letter equal to info.side makes the play ours; the set-play branches raise their_set_play
    // exactly when it is not.
    bool ours = x == info.side;
    set(ours ? PM_CORNER_KICK_OUR : PM_CORNER_KICK_OPP, EVENT_NONE, false, !ours);
    // Set plays and play_on record the server cycle their mode began; events, drop_ball and goalie
    // catches leave it alone.
    core->play_mode_cycle = core->server_cycle;
  } else if ((x = side_word(word, "free_kick_fault_")) != 0 || (x = side_word(word, "back_pass_")) != 0) {
    bool ours = x == info.side;
    set(ours ? PM_FREE_KICK_OUR : PM_FREE_KICK_OPP, ours ? EVENT_FOUL_OUR : EVENT_FOUL_OPP, false, !ours);
    core->play_mode_cycle = core->server_cycle;
  } else if ((x = side_word(word, "free_kick_")) != 0) {
    bool ours = x == info.side;
    set(ours ? PM_FREE_KICK_OUR : PM_FREE_KICK_OPP, EVENT_NONE, false, !ours);
    core->play_mode_cycle = core->server_cycle;
  } else if ((x = side_word(word, "goal_kick_")) != 0) {
    bool ours = x == info.side;
    set(ours ? PM_GOAL_KICK_OUR : PM_GOAL_KICK_OPP, EVENT_NONE, false, !ours);
    core->play_mode_cycle = core->server_cycle;
  } else if (strcmp(word, "drop_ball") == 0) {
    set(PM_EVENT, EVENT_DROP_BALL, false, false);
  } else if ((x = side_word(word, "kick_in_")) != 0) {
    bool ours = x == info.side;
    set(ours ? PM_KICK_IN_OUR : PM_KICK_IN_OPP, EVENT_NONE, false, !ours);
    core->play_mode_cycle = core->server_cycle;
  } else if ((x = side_word(word, "kick_off_")) != 0) {
    bool ours = x == info.side;
    set(ours ? PM_KICK_OFF_OUR : PM_KICK_OFF_OPP, EVENT_NONE, false, !ours);
    core->play_mode_cycle = core->server_cycle;
    // The world model, when present, is told the ball sits on the centre spot.
    if (core->map != nullptr) core->map->ball_on_centre_spot = true;
  } else if (strcmp(word, "play_on") == 0) {
    set(PM_PLAY_ON, EVENT_NONE, false, false);
    // play_on clears any goalie catch marker.
    core->goalie_catch = 0;
    core->play_mode_cycle = core->server_cycle;
  } else if (strcmp(word, "time_over") == 0) {
    set(PM_TIME_OVER, EVENT_NONE, true, false);
  } else if ((x = side_word(word, "foul_")) != 0) {
    // A foul named with the other side's letter stops play; one named with ours does not.
    bool ours = x == info.side;
    set(PM_EVENT, ours ? EVENT_FOUL_OUR : EVENT_FOUL_OPP, !ours, false);
  } else if (strncmp(word, "goal_l", 6) == 0 || strncmp(word, "goal_r", 6) == 0) {
    // The server numbers its goal announcements ("goal_l_1"), so the side
    // word is a prefix here.
    x = word[5];
    bool ours = x == info.side;
    set(PM_EVENT, ours ? EVENT_GOAL_OUR : EVENT_GOAL_OPP, true, !ours);
    // Each announcement adds one goal, so a repeated word counts twice.
    if (ours)
      core->our_score += 1;
    else
      core->their_score += 1;
    // Stamped with the local cycle, not the server cycle used for play modes.
    core->dance_sync_cycle = core->local_cycle;
  } else if (strcmp(word, "half_time") == 0) {
    set(PM_EVENT, EVENT_HALF_TIME, true, false);
  } else if ((x = side_word(word, "goalie_catch_ball_")) != 0) {
    bool ours = x == info.side;
    set(ours ? PM_KICK_OFF_OUR : PM_KICK_OFF_OPP, EVENT_NONE, false, !ours);
    // A catch is treated as a kick-off for the catching side; goalie_catch holds 1 for ours and 2
    // for theirs until play_on.
    core->goalie_catch = ours ? 1 : 2;
  } else if ((x = side_word(word, "offside_")) != 0) {
    bool ours = x == info.side;
    set(PM_EVENT, ours ? EVENT_OFFSIDE_OUR : EVENT_OFFSIDE_OPP, !ours, !ours);
  } else if (strcmp(word, "time_up") == 0) {
    set(PM_EVENT, EVENT_TIME_UP, true, false);
  } else if (strcmp(word, "time_up_without_a_team") == 0) {
    set(PM_EVENT, EVENT_TIME_UP_WITHOUT_A_TEAM, true, false);
  } else {
    // An unknown word changes no mode, event or flag, yet the stop-ball step below still runs on
    // the earlier play_stopped.
    recognised = false;
  }
  if (recognised) info.last_referee_event = previous_event;

  // While play stands still the ball does too; the world update stops it.
  if (core->play_stopped && core->map != nullptr) core->map->stop_ball = true;
}
