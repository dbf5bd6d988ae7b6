#ifndef PLAYER_FORMATION_H
#define PLAYER_FORMATION_H

// Formation data: the 19 posts of ./data/posts.conf, the named formations of
// ./data/formation.rf (ten posts each, one per field player), the position
// rule that places a post for a given ball position, and the mapping between
// uniform numbers and formation slots.
//
// Slots are a formation's ten places in file order (0..9); uniform numbers are
// the players' numbers 1..11. TForm_Config and TPositioning take slots,
// TLQP takes uniform numbers.

#include "frame/geometry.h"

#include <cstddef>

// The enumerator names are the post names used in both files.
enum Player_Post {
  center_defense = 0,
  right_defense = 1,
  left_defense = 2,
  right_wing_defense = 3,
  left_wing_defense = 4,
  sweeper = 5,
  center_midfield = 6,
  right_midfield = 7,
  left_midfield = 8,
  defensive_midfield = 9,
  attacking_midfield = 10,
  right_wing = 11,
  left_wing = 12,
  striker = 13,
  center_attack = 14,
  right_attack = 15,
  left_attack = 16,
  right_wing_attack = 17,
  left_wing_attack = 18
};

// Team mode: which of the seven base points of every post is used.
enum Integrity {
  BASE = 0,
  INTEGRATED = 1,
  V_INTEGRATED = 2,
  H_INTEGRATED = 3,
  EXPANDED = 4,
  V_EXPANDED = 5,
  H_EXPANDED = 6
};

const int POST_COUNT = 19;
const int FORMATION_SLOTS = 10;
const int MAX_FORMATIONS = 2;
const int POST_NAME_SIZE = 20;
const int FORMATION_LINE_SIZE = 500;  // 499 characters and the NUL

extern const char* const POSTS_FILE;      // "./data/posts.conf"
extern const char* const FORMATION_FILE;  // "./data/formation.rf"

// One post. Plain record, copied by value by the post accessors.
struct Post_Info {
  char name[POST_NAME_SIZE];
  Player_Post post;
  TPoint base_pos;
  TPoint expanded_base_pos;
  TPoint h_expanded_base_pos;
  TPoint v_expanded_base_pos;
  TPoint integrated_base_pos;
  TPoint h_integrated_base_pos;
  TPoint v_integrated_base_pos;
  TPoint deep_attraction;  // factors while the ball's x is -20 or less
  TPoint attraction;       // factors while the ball's x is above -20
  bool behind_ball;
  float min_x;
  float max_x;
};

// One named formation of ten slots.
struct TFormation {
  char name[POST_NAME_SIZE];
  Player_Post posts[FORMATION_SLOTS];
  Post_Info* post_pointers[FORMATION_SLOTS];
  int modes[FORMATION_SLOTS];  // 0 "free", 1 "restricted"; stored, not used

  // The slot's post and mode; 0 outside 0..9.
  Player_Post player_post(int slot) const;
  int player_mode(int slot) const;
};

// The post table and the formations, with the readers of both files.
class TForm_Config {
 public:
  Post_Info posts[POST_COUNT];
  int formation_count;
  TFormation formations[MAX_FORMATIONS];
  int current_formation;

  // Clears every post record and formation, then loads both files (constr).
  TForm_Config();

  // Writes the names and post numbers of the table, empties the formation
  // list, then loads posts.conf and formation.rf in this order. When no
  // formation could be read the built-in 4-3-3 becomes the only formation.
  void constr();
  void load_posts_config_file();
  void load_formation_file();

  // The first formation named exactly name becomes current (true); none ->
  // false and the current formation stays.
  bool set_current_formation(const char* name);
  TFormation get_current_formation() const;

  // Readers over a cursor into a line.
  static void pass_spaces(char** cursor);
  // Copies a word ended by a space, ')', a newline or the end of the text into
  // out (at most out_size - 1 characters, always NUL-terminated; the rest of
  // a longer word is skipped). The cursor is left on the delimiter.
  static void get_string(char** cursor, char* out, std::size_t out_size);
  // A number ended by a space, ',', ')' or the end of the text, read as the
  // longest valid decimal prefix (0 when there is none). skip_delimiter steps
  // over the delimiter that ended it; the following spaces are skipped too.
  // Standing on the end of the line prints "Illegal getfloat...Aborting....\n"
  // and aborts.
  static float get_float(char** cursor, bool skip_delimiter);
  // The same for an integer ended by a space, ')' or '}'; never aborts.
  static int get_integer(char** cursor, bool skip_delimiter);

  Post_Info* post_pointer(Player_Post p);

  // By post: the first table record of that post (the striker's when none).
  Post_Info post(Player_Post p) const;
  TPoint base_pos(Player_Post p) const;
  TPoint expanded_base_pos(Player_Post p) const;
  TPoint v_expanded_base_pos(Player_Post p) const;
  TPoint h_expanded_base_pos(Player_Post p) const;
  TPoint integrated_base_pos(Player_Post p) const;
  TPoint h_integrated_base_pos(Player_Post p) const;
  TPoint v_integrated_base_pos(Player_Post p) const;
  bool behind_ball(Player_Post p) const;
  float min_x(Player_Post p) const;
  float max_x(Player_Post p) const;
  // 0 defence (posts 0-5), 1 midfield (6-12), 2 attack (13-18), else 0.
  static int general_task(Player_Post p);

  // By slot of the current formation; outside 0..9 the fallbacks: the post of
  // slot 0, (0, 0), false, -50 and 50.
  Post_Info post(int slot) const;
  TPoint base_pos(int slot) const;
  TPoint expanded_base_pos(int slot) const;
  TPoint v_expanded_base_pos(int slot) const;
  TPoint h_expanded_base_pos(int slot) const;
  TPoint integrated_base_pos(int slot) const;
  TPoint h_integrated_base_pos(int slot) const;
  TPoint v_integrated_base_pos(int slot) const;
  bool behind_ball(int slot) const;
  float min_x(int slot) const;
  float max_x(int slot) const;

 protected:
  // The record of a slot of the current formation, nullptr outside 0..9.
  const Post_Info* slot_record(int slot) const;
  const Post_Info& post_record(Player_Post p) const;

 private:
  void use_builtin_formation();
};

// The team mode and the position rule (slots).
class TPositioning : public TForm_Config {
 public:
  Integrity team_mode;

  TPositioning();

  TPoint get_current_base(int slot) const;
  // ball x factor + base; factors deep_attraction while ball.x <= -20. A slot
  // outside 0..9 gives (0, 52).
  TPoint calc_position_by_attraction(int slot, TPoint ball) const;
  TPoint calc_position_by_attraction(int slot, TPoint ball, TPoint base) const;
  // The attraction position with x held in [min_x, max_x]; a behind-ball post
  // stays behind the ball (the one-point form also 5 m behind its own x).
  // A slot outside 0..9 gives (-50, 0).
  TPoint get_position(int slot, TPoint ball) const;
  TPoint get_position(int slot, TPoint ball, TPoint base) const;
  float limit_min_max(int slot, float x) const;
  bool is_post(Player_Post p) const;
  Integrity current_team_mode() const { return team_mode; }
  void set_team_mode(Integrity mode) { team_mode = mode; }
};

// The mapping between uniform numbers and slots (uniform u holds slot u - 2
// after construction; the goalie, uniform 1, holds none).
class TLQP : public TPositioning {
 public:
  int uniform_slot[12];
  int post_uniform[20];  // by Player_Post: the uniform holding it, 0 none

  TLQP();

  // The by-post accessors stay reachable; the int forms below take uniforms.
  using TForm_Config::post;
  using TForm_Config::general_task;
  using TForm_Config::behind_ball;

  // For uniforms 2..11 the TPositioning operation on u's slot; for any other
  // u the point (-50, 0).
  TPoint get_position(int u, TPoint ball) const;
  TPoint get_position(int u, TPoint ball, TPoint base) const;
  TPoint get_current_base(int u) const;
  TPoint calc_position_by_attraction(int u, TPoint ball) const;
  // The post of u's slot; the post of slot 0 when u has no slot in 0..9.
  Post_Info post(int u) const;
  int general_task(int u) const;
  bool behind_ball(int u) const;
  float limit_min_max(int u, float x) const;
  // Takes a slot, not a uniform.
  TPoint get_post_position(int slot, TPoint ball) const;
  // Swaps the slots of two uniforms in 1..11 and updates post_uniform; false
  // and no change for any other number.
  bool change_task(int a, int b);

  // The slot of uniform u, or -1 when u is outside 1..11.
  int slot_of(int u) const;
};

#endif
