// The perception record Info and the parser that fills it from the text
// messages of the simulation server (protocol version 8).
#ifndef FRAME_PARSER_H
#define FRAME_PARSER_H

#include "frame/geometry.h"
#include "frame/transfer.h"

// Text fields that may hold a whole datagram's worth of text.
const int INFO_TEXT_SIZE = MAX_MESSAGE_SIZE;

const int MAX_SEEN_FLAGS = 60;
const int MAX_SEEN_LINES = 4;
const int MAX_SEEN_PLAYERS = 22;
const int MAX_HEARD = 10;

// Kind of the last parsed message.
enum Message_Type {
  MSG_OTHER = 0,
  MSG_INIT = 1,
  MSG_SEE = 2,  // see and fullstate
  MSG_HEAR = 3,
  MSG_SENSE_BODY = 4
};

// Play modes from our point of view; odd set-play numbers are ours.
enum Play_Mode {
  PM_BEFORE_KICK_OFF = 0,
  PM_CORNER_KICK_OUR = 1,
  PM_CORNER_KICK_OPP = 2,
  PM_FREE_KICK_OUR = 3,
  PM_FREE_KICK_OPP = 4,
  PM_GOAL_KICK_OUR = 5,
  PM_GOAL_KICK_OPP = 6,
  PM_KICK_IN_OUR = 7,
  PM_KICK_IN_OPP = 8,
  PM_KICK_OFF_OUR = 9,  // also after our goalie's catch
  PM_KICK_OFF_OPP = 10,  // also after their goalie's catch
  PM_PLAY_ON = 11,
  PM_TIME_OVER = 12,
  PM_EVENT = 13  // Info::referee_event says which
};

enum Referee_Event {
  EVENT_NONE = 0,
  EVENT_DROP_BALL = 1,
  EVENT_FOUL_OUR = 2,
  EVENT_FOUL_OPP = 3,
  EVENT_GOAL_OUR = 4,
  EVENT_GOAL_OPP = 5,
  EVENT_OFFSIDE_OPP = 6,
  EVENT_OFFSIDE_OUR = 7,
  EVENT_HALF_TIME = 8,
  EVENT_TIME_UP = 9,
  EVENT_TIME_UP_WITHOUT_A_TEAM = 10
};

// Letter fields hold a character code; 0 means absent.

struct Ball_Info {
  bool seen = false;
  bool dist_chg_known = false;
  bool dir_chg_known = false;
  float dir = 0;  // degrees relative to the head
  float dist = 0;  // metres
  float dist_chg = 0;
  float dir_chg = 0;
};

struct Goal_Info {
  bool seen = false;
  float dist = 0;
  float dir = 0;
};

struct Flag_Info {
  float dist = 0;
  float dir = 0;
  int vertical = 0;  // 't', 'b' or 'c'
  int side = 0;  // 'l', 'r' or 'c'
  int kind = 0;  // 'g' goal or 'p' penalty area
  int axis = 0;  // 'h' or 'v' for numbered flags, else 0
  TPoint pos;  // field position, filled by the world model
  int number = 0;  // distance label 0, 10, ... 50; -1 none
};

struct Line_Info {
  int side = 0;  // 'l', 'r', 't' or 'b'
  float dist = 0;
  float dir = 0;
};

struct Player_Info {
  char team[INFO_TEXT_SIZE] = {};  // empty when no team name was seen
  int uniform = 0;
  int goalie = 0;
  // The four change flags are always set together.
  bool dist_chg_known = false;
  bool dir_chg_known = false;
  bool body_dir_known = false;
  bool head_dir_known = false;
  bool uniform_known = false;
  float dist = 0;
  float dir = 0;
  float dist_chg = 0;
  float dir_chg = 0;
  float body_dir = 0;
  float head_dir = 0;
  float point_dir = 0;
  bool point_dir_known = false;
  bool tackling = false;
};

struct See_Info {
  int flag_count = 0;
  int line_count = 0;
  int player_count = 0;
  Ball_Info ball;
  Goal_Info our_goal;
  Goal_Info opp_goal;
  Flag_Info flags[MAX_SEEN_FLAGS];
  Line_Info lines[MAX_SEEN_LINES];
  Player_Info players[MAX_SEEN_PLAYERS];
  int time = 0;  // server cycle of the message
  int stamp = 0;  // local cycle this server cycle maps to
  int time_ = 0;  // local cycle when parsed; -1 after see_free
};

struct Heard_Info {
  int time = -1;  // server cycle of the hear message
  char text[INFO_TEXT_SIZE] = {};  // with its opening quote, without the closing one
  int sender = 0;  // always 'u'
  float dir = 0;  // direction of the speaker
  int stamp = 0;
  int time_ = 0;
  int uniform = 0;  // the speaker's uniform number
};

struct Sense_Info {
  int time = 0;
  int stamina = 0;
  float effort = 0;
  int view_quality = 0;  // 0 low, 1 high
  int view_width = 0;  // 45, 90 or 180
  float speed = 0;
  float speed_dir = 0;
  float head_angle = 0;
  int kick_count = 0;
  int dash_count = 0;
  int turn_count = 0;
  int say_count = 0;
  int turn_neck_count = 0;
  int catch_count = 0;
  int move_count = 0;
  int change_view_count = 0;
  int stamp = 0;
  int time_ = 0;
  int tackle_expires = 0;
  int tackle_count = 0;
  int focus_target = 0;  // uniform number of the attention target, 0 none
  int focus_count = 0;
  int arm_movable = 0;
  int arm_expires = 0;
  float arm_target[2] = {0, 0};  // distance, direction
  int arm_count = 0;
};

// The perception record. The core holds the one being filled (parsed_inf)
// and the snapshot that every decision reads (inf).
struct Info {
  int play_mode = PM_BEFORE_KICK_OFF;  // Play_Mode
  int referee_event = EVENT_NONE;  // Referee_Event
  int last_referee_event = EVENT_NONE;  // referee_event before the last recognised word
  int side = 0;  // 'l' or 'r'
  int opp_side = 0;
  char play_mode_text[INFO_TEXT_SIZE] = {};  // play-mode word of the init reply
  int uniform = 0;
  bool fullstate = false;  // a fullstate message was parsed; never cleared
  See_Info see;
  Heard_Info heard[MAX_HEARD];  // teammate messages since the last world update
  int heard_last = -1;  // index of the last stored heard entry, -1 none
  Sense_Info sense;
  int message_type = MSG_OTHER;  // Message_Type of the last parsed message
};

// Parameters of one heterogeneous player type, as a player_type message
// gives them.
struct Player_Type_Info {
  bool known = false;  // a player_type message for this id was read
  float player_speed_max = 0;
  float stamina_inc_max = 0;
  float player_decay = 0;
  float inertia_moment = 0;
  float dash_power_rate = 0;
  float player_size = 0;
  float kickable_margin = 0;
  float kick_rand = 0;
  float extra_stamina = 0;
  float effort_max = 0;
  float effort_min = 0;
};

// Player type ids the core's table has room for (a protocol-8 server offers
// 7, a current one 18).
const int MAX_PLAYER_TYPES = 18;

// Turns server messages into the perception record core->parsed_inf and the
// few values that go straight into the world model. No data members.
class TParser {
 public:
  // Entry point for every datagram and for the init reply. msg must be
  // NUL-terminated; it is not modified.
  void parse_message(char* msg);

  // Empties the see part of a record.
  void see_free(Info* info);

  // Turns one referee play-mode word into our play mode, event, scores and
  // the core's play flags.
  void referee_fill(const char* word);

  // Takes apart the message of an online coach; cursor stands on the sender
  // word of the hear message.
  void handle_coach_message(char** cursor);

  // The message handlers that parse_message dispatches to. Each gets the
  // whole message text.
  void init_fill(char* msg);
  void see_fill(char* msg);
  void sense_fill(char* msg);
  void hear_fill(char* msg);
  void fullstate_fill(char* msg);

  // Parameter messages (nothing dispatches to these): server_param and
  // player_param into the configuration's server-parameter fields,
  // player_type into the core's per-type table, change_player_type into a
  // teammate's type and player-type parameters in the world model.
  void server_param_fill(char* msg);
  void player_param_fill(char* msg);
  void player_type_fill(char* msg);
  void change_player_fill(char* msg);

  // Token readers. Each moves the cursor and never passes the end of the
  // text. Numbers that do not convert, or convert to an infinity or NaN,
  // read as 0; all numbers are clamped to +-1e9.

  // Skip leading blanks, read up to a blank or ')' and leave the cursor after
  // that delimiter.
  static int get_integer(char** cursor);
  static float get_float(char** cursor);
  // For the formation loader: aborts the process with
  // "Illegal getfloat...Aborting....\n" when the cursor stands on the end of
  // the text or a newline. Otherwise reads up to a blank, ')', ',' or the
  // end, leaves the cursor on the delimiter (one further when skip_one is set
  // and the delimiter is not the end of the text), skips blanks, converts.
  static float get_float2(char** cursor, bool skip_one);
  // Copies the word up to a blank or ')' into out (at most out_size - 1
  // characters, the rest of the word is skipped) and leaves the cursor on the
  // delimiter.
  static void get_string(char** cursor, char* out, int out_size);
  // Copies the rest of the text except its last two characters (closing
  // quote and parenthesis) into out, bounded by out_size; moves the cursor to
  // the end of the text.
  static void get_string2(char** cursor, char* out, int out_size);
  // Removes the first and last character (the quotes); texts shorter than
  // two characters become empty.
  static void normalize_team_name(char* text);
  // Skips blanks.
  static void pass_spaces(char** cursor);
};

// The process-wide parser, created by the entry point.
extern TParser* parser;

#endif
