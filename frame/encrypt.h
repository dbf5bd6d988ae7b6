// Codec of the say messages that teammates exchange: ten characters of a
// 64-symbol alphabet carrying twenty octal digits.
#pragma once

#include <cstddef>

#include "frame/geometry.h"

struct TPlayer;
class TBall;

// Content of one say message: a ball part or a player part, followed by one
// of a second player, a defence action or an intercept (block) point.
struct Message_Info {
  bool is_ball = false;        // the first part is the ball, else a player
  bool teammate = false;       // the first part's player is a teammate
  int uniform = 0;             // its uniform number, 1..11
  TPoint pos;                  // its position
  int pos_diff = 0;            // age of pos in cycles, -1..2
  TPoint ball_pos;
  TPoint ball_vel;             // metres per cycle
  int ball_pos_diff = 0;
  int ball_vel_diff = 0;
  bool has_action = false;     // the action part is present
  int t_unif = 0;              // target uniform number of the action part
  int action = 0;              // defence action code, 0..6
  int rolex = 0;               // uniform number for a role exchange, 0 none
  bool has_another_player = false;
  bool a_teammate = false;
  int a_uniform = 0;
  TPoint a_pos;
  int a_pos_diff = 0;
  TPoint int_pos;              // intercept or block point
  int cycles = 0;              // cycles to int_pos, 0..100
  bool block = false;          // int_pos is a block, else an intercept
};

// The 64 symbols; symbol k stands for the digit pair (k % 8, k / 8).
extern const char encode_data[65];

// Number of characters of an encoded message.
constexpr int SAY_TEXT_LENGTH = 10;

// Writes the ten characters of info to out (no terminating NUL). Every value
// is limited to what its code can carry first.
void encode(char* out, Message_Info info);

// Reads a message of exactly ten alphabet characters (the text ends there).
// Returns false and leaves *info untouched for any other text or for a text
// whose codes our encoder never produces (uniform numbers outside 1..11,
// positions off the pitch grid, ...).
bool decode(const char* text, Message_Info* info);

// The alphabet conversion: ten characters <-> twenty octal digits.
void convert(const int* digits, char* out);
// Returns false when one of the ten characters is not in the alphabet.
bool convert(const char* text, int* digits);

class TMap_Encrypt {
 public:
  TMap_Encrypt(TPlayer* teammates, TPlayer* opponents, TBall* ball, const char* team_name);

  // Decodes a heard teammate text (still carrying its opening quote) and
  // applies its ball part, or its first player part, to the world model.
  // The two int arguments are not used. *accepted (when given) tells whether
  // the text was a message of ours; a rejected text changes nothing and
  // yields an empty record.
  Message_Info fill_received_map(char* heard, int, int, bool* accepted = nullptr);

  // Older verbose format; nothing in the agent sends it. Every builder writes
  // at most size bytes including the terminating NUL.
  bool is_map_string(const char* text) const;
  void get_map_string(char* out, std::size_t size, int unum, int cycle) const;
  void get_ball_message(char* out, std::size_t size, int unum, int cycle, TPoint pos, TPoint vel) const;
  void get_ball_string(char* out, std::size_t size, int cycle, int unum) const;
  void get_ball_string(char* out, std::size_t size, TPoint pos, TPoint vel, int unum) const;
  void get_self_message(char* out, std::size_t size, int unum, int cycle) const;
  void get_tp_player_string(char* out, std::size_t size, int unum) const;
  void get_op_player_string(char* out, std::size_t size, int unum) const;
  void get_tp_string(char* out, std::size_t size) const;
  void get_op_string(char* out, std::size_t size) const;
  // Copies text up to and including its first '>' (all of it when there is
  // none); returns the number of characters copied.
  static std::size_t get_bracket(char* out, std::size_t size, const char* text);

  TPlayer* teammates;   // the world model's 22 teammate records
  TPlayer* opponents;   // the world model's 22 opponent records
  char team_name[100];
  TBall* ball;
};
