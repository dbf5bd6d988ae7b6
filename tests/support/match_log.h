#ifndef TESTS_SUPPORT_MATCH_LOG_H
#define TESTS_SUPPORT_MATCH_LOG_H

// Readers of the real server's two logs of a match: the game log (one show
// line a cycle with every player's state, the play modes, the score) and
// the text log (every command the players sent, the referee's and the
// players' messages).

#include <string>
#include <vector>

namespace real {

// One player in a show line. Positions are in the left team's frame.
struct Shown_Player {
  char side = '?';        // 'l' or 'r'
  int unum = 0;
  int type = 0;           // heterogeneous player type
  unsigned state = 0;     // bit set, see the constants below
  float x = 0, y = 0, vx = 0, vy = 0;
  float body = 0, neck = 0;
  char view_quality = '?';  // 'h' or 'l'
  float view_width = 0;     // degrees
  float stamina = 0;
  // Commands the server accepted from the player so far, in the log's
  // order: kick, dash, turn, catch, move, turn_neck, change_view, say,
  // tackle, pointto, attentionto.
  std::vector<int> counters;
};

constexpr unsigned kStateOnPitch = 0x1;
constexpr unsigned kStateKicked = 0x2;
constexpr unsigned kStateKickFault = 0x4;
constexpr unsigned kStateGoalie = 0x8;
constexpr unsigned kStateCatchFault = 0x20;
constexpr unsigned kStateTackle = 0x1000;       // tackling, for the cycles a tackle holds the player
constexpr unsigned kStateTackleFault = 0x2000;  // the tackle missed the ball

enum Counter { kKicks, kDashes, kTurns, kCatches, kMoves, kTurnNecks, kChangeViews, kSays,
               kTackles, kPointtos, kAttentiontos };

struct Show {
  int time = 0;
  float ball_x = 0, ball_y = 0, ball_vx = 0, ball_vy = 0;
  std::vector<Shown_Player> players;
  const Shown_Player* find(char side, int unum) const;
};

struct Play_Mode {
  int time = 0;
  std::string name;
};

struct Game_Log {
  bool read = false;  // the file could be opened
  std::vector<Show> shows;
  std::vector<Play_Mode> play_modes;
  std::string left_team, right_team;  // from the last team line
  int left_score = 0, right_score = 0;
  // The play mode in force at a time (the last one set at or before it).
  std::string play_mode_at(int time) const;
};

Game_Log read_game_log(const std::string& path);

// The ball of the show, left alone with the server's ball decay of 0.94,
// crosses the goal line that the team playing on side ('l' or 'r') attacks
// between the posts: a shot on goal when the show follows a kick.
bool heads_into_goal(const Show& show, char side);

// One line of the text log.
struct Text_Line {
  int time = 0;
  int step = 0;          // steps while the clock stands at time
  std::string team;      // empty for a line not sent by a player
  int unum = 0;
  std::string message;   // the command or message text
};

struct Text_Log {
  bool read = false;
  std::vector<Text_Line> commands;  // every "Recv TEAM_UNUM: ..." line
  std::vector<Text_Line> others;    // the referee's and other lines
};

Text_Log read_text_log(const std::string& path);

// The first word of a command: "dash" for "(dash 80)".
std::string command_name(const std::string& command);

}  // namespace real

#endif
