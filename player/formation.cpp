/*
 * Loads the post table from posts.conf and up to MAX_FORMATIONS formations from formation.rf into
 * TForm_Config, then answers position queries from them. posts[] holds one Post_Info per post in
 * TABLE_ORDER, and each formation's ten slots point into that array, so per-slot queries go
 * through the current formation's pointers to the post records. TPositioning turns a slot and a
 * ball position into a target: the ball scaled by the post's attraction, plus the base position
 * chosen by team_mode, clamped to min_x..max_x. TLQP maps uniforms 2..11 onto slots 0..9 and keeps
 * the post-to-uniform table in step with that mapping. The constructor runs constr; a missing file
 * falls back, while a malformed line prints it and aborts the process.
 */
#include "player/formation.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Relative paths, resolved against the process's working directory.
const char* const POSTS_FILE = "./data/posts.conf";
const char* const FORMATION_FILE = "./data/formation.rf";

namespace {

// The post table in its fixed order.
const Player_Post TABLE_ORDER[POST_COUNT] = {
    striker,          center_attack,      right_attack,       left_attack,
    right_wing_attack, left_wing_attack,  center_midfield,    right_midfield,
    left_midfield,    defensive_midfield, attacking_midfield, right_wing,
    left_wing,        center_defense,     right_defense,      left_defense,
    right_wing_defense, left_wing_defense, sweeper};

// Names by Player_Post value.
const char* const POST_NAMES[POST_COUNT] = {
    "center_defense",     "right_defense",    "left_defense",     "right_wing_defense",
    "left_wing_defense",  "sweeper",          "center_midfield",  "right_midfield",
    "left_midfield",      "defensive_midfield", "attacking_midfield", "right_wing",
    "left_wing",          "striker",          "center_attack",    "right_attack",
    "left_attack",        "right_wing_attack", "left_wing_attack"};

// The shipped 4-3-3, used when formation.rf gives no formation at all.
const char BUILTIN_NAME[] = "4-3-3";
// Slot order: with TLQP's mapping, slot 0 goes to uniform 2 and slot 9 to uniform 11.
const Player_Post BUILTIN_POSTS[FORMATION_SLOTS] = {
    right_defense,   left_defense,   right_wing_defense, left_wing_defense, center_midfield,
    right_midfield,  left_midfield,  right_attack,       center_attack,     left_attack};

// Used for fatal input errors; output is flushed first so the message survives the abort.
[[noreturn]] void abort_with(const char* format, const char* text) {
  std::printf(format, text);
  std::fflush(stdout);
  std::abort();
}

[[noreturn]] void abort_with(const char* text) {
  std::fputs(text, stdout);
  std::fflush(stdout);
  std::abort();
}

// The table index of the post named at the start of a posts.conf line: the
// name must be followed by a space, except "striker", which its seven letters
// alone identify. -1 when no name matches.
int posts_line_post(const char* line) {
  // Checks names in TABLE_ORDER and returns the table index, not the Player_Post value, because
  // posts[] is stored in that order. Requiring the space stops "right_wing" from matching a
  // "right_wing_defense" line.
  for (int i = 0; i < POST_COUNT; ++i) {
    Player_Post p = TABLE_ORDER[i];
    const char* name = POST_NAMES[p];
    size_t n = std::strlen(name);
    if (std::strncmp(line, name, n) != 0) continue;
    if (p == striker || line[n] == ' ') return i;
  }
  return -1;
}

// The post named at the cursor of a formation line (name and a space), or -1.
int formation_line_post(const char* text) {
  // Unlike posts_line_post, this returns the Player_Post value. The trailing space keeps a shorter
  // name from matching the start of a longer one.
  for (int p = 0; p < POST_COUNT; ++p) {
    size_t n = std::strlen(POST_NAMES[p]);
    if (std::strncmp(text, POST_NAMES[p], n) == 0 && text[n] == ' ') return p;
  }
  return -1;
}

// Only a line starting with '#', a newline or nothing is skipped; indented lines are not.
bool is_skipped_line(const char* line) {
  return line[0] == '#' || line[0] == '\n' || line[0] == '\0';
}

// Length of the longest prefix of s that is a decimal number: optional sign,
// digits with an optional fraction, an optional exponent. 0 when there is
// none.
size_t decimal_prefix(const char* s) {
  // Example: "3.5e" counts two digits, and the 'e' has no digit after it, so 3 is returned. "-.5"
  // gives 3, while "." or "-" alone give 0.
  size_t i = 0;
  if (s[i] == '+' || s[i] == '-') ++i;
  size_t digits = 0;
  while (std::isdigit(static_cast<unsigned char>(s[i]))) { ++i; ++digits; }
  if (s[i] == '.') {
    ++i;
    while (std::isdigit(static_cast<unsigned char>(s[i]))) { ++i; ++digits; }
  }
  if (digits == 0) return 0;
  if (s[i] == 'e' || s[i] == 'E') {
    size_t j = i + 1;
    if (s[j] == '+' || s[j] == '-') ++j;
    if (std::isdigit(static_cast<unsigned char>(s[j]))) {
      while (std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
      i = j;
    }
  }
  return i;
}

// The token [begin, end) as a decimal number; leading white space is skipped
// as the standard conversion does.
double decimal_value(const char* begin, const char* end, bool integer) {
  char buf[64];
  while (begin < end && std::isspace(static_cast<unsigned char>(*begin))) ++begin;
  // Tokens longer than 63 characters are cut.
  size_t n = std::min(static_cast<size_t>(end - begin), sizeof(buf) - 1);
  std::memcpy(buf, begin, n);
  buf[n] = '\0';
  // Integer mode keeps the sign and leading digits only: "12.7" becomes 12.
  if (integer) {
    size_t i = (buf[0] == '+' || buf[0] == '-') ? 1 : 0;
    while (std::isdigit(static_cast<unsigned char>(buf[i]))) ++i;
    buf[i] = '\0';
    return std::strtol(buf, nullptr, 10);
  }
  // Trailing junk is cut off; a token with no numeric prefix, such as "abc", yields 0.0.
  buf[decimal_prefix(buf)] = '\0';
  return buf[0] ? std::strtod(buf, nullptr) : 0.0;
}

}  // namespace

// ---------------------------------------------------------------- TFormation

Player_Post TFormation::player_post(int slot) const {
  // An out-of-range slot yields enum value 0, which POST_NAMES lists as center_defense.
  if (slot < 0 || slot >= FORMATION_SLOTS) return static_cast<Player_Post>(0);
  return posts[slot];
}

int TFormation::player_mode(int slot) const {
  if (slot < 0 || slot >= FORMATION_SLOTS) return 0;
  return modes[slot];
}

// -------------------------------------------------------------- TForm_Config

TForm_Config::TForm_Config() {
  // Zeroes every record and formation before constr, so fields that no file sets have defined
  // values.
  for (Post_Info& p : posts) {
    std::memset(p.name, 0, sizeof(p.name));
    p.post = center_defense;
    p.base_pos = p.expanded_base_pos = p.h_expanded_base_pos = p.v_expanded_base_pos = TPoint(0, 0);
    p.integrated_base_pos = p.h_integrated_base_pos = p.v_integrated_base_pos = TPoint(0, 0);
    p.deep_attraction = p.attraction = TPoint(0, 0);
    p.behind_ball = false;
    p.min_x = 0;
    p.max_x = 0;
  }
  for (TFormation& f : formations) {
    std::memset(f.name, 0, sizeof(f.name));
    for (int s = 0; s < FORMATION_SLOTS; ++s) {
      f.posts[s] = center_defense;
      f.post_pointers[s] = nullptr;
      f.modes[s] = 0;
    }
  }
  formation_count = 0;
  current_formation = 0;
  constr();
}

void TForm_Config::constr() {
  // posts[i] takes the i-th post of TABLE_ORDER, so posts[0] is the striker record, which the
  // fallbacks below return.
  for (int i = 0; i < POST_COUNT; ++i) {
    Player_Post p = TABLE_ORDER[i];
    std::snprintf(posts[i].name, sizeof(posts[i].name), "%s", POST_NAMES[p]);
    posts[i].post = p;
  }
  // Resetting the count makes a repeated constr replace the formations instead of appending to
  // them. The post positions are not reset, so if posts.conf is missing on a later call, the
  // values read earlier stay.
  formation_count = 0;
  current_formation = 0;
  load_posts_config_file();
  load_formation_file();
  // The built-in 4-3-3 is used only when the formation file produced no formation at all.
  if (formation_count == 0) use_builtin_formation();
}

void TForm_Config::use_builtin_formation() {
  TFormation& f = formations[0];
  std::memset(f.name, 0, sizeof(f.name));
  std::snprintf(f.name, sizeof(f.name), "%s", BUILTIN_NAME);
  for (int s = 0; s < FORMATION_SLOTS; ++s) {
    f.posts[s] = BUILTIN_POSTS[s];
    f.post_pointers[s] = post_pointer(BUILTIN_POSTS[s]);
    f.modes[s] = 0;
  }
  formation_count = 1;
  current_formation = 0;
}

void TForm_Config::load_posts_config_file() {
  std::printf("loading post file...\n");
  FILE* file = std::fopen(POSTS_FILE, "r");
  if (!file) {
    std::printf("\ncan't open configuration file : %s\n", POSTS_FILE);
    std::fflush(stdout);
    return;
  }
  char line[FORMATION_LINE_SIZE];
  while (std::fgets(line, sizeof(line), file)) {
    if (is_skipped_line(line)) continue;
    int index = posts_line_post(line);
    // A line whose first word is not a known post name stops the program.
    if (index < 0) abort_with("Illegal line:Aborting:|%s|\n", line);

    // The values start after the first space. A bare "striker" line leaves the cursor at the end,
    // and get_float then aborts.
    char* cursor = std::strchr(line, ' ');
    if (!cursor) cursor = line + std::strlen(line);
    pass_spaces(&cursor);
    float v[21];
    // Exactly 21 values are read; get_float aborts if the line ends sooner, and any values after
    // the 21st are ignored.
    for (float& value : v) value = get_float(&cursor, true);

    Post_Info& p = posts[index];
    p.base_pos = TPoint(v[0], v[1]);
    p.expanded_base_pos = TPoint(v[2], v[3]);
    p.h_expanded_base_pos = TPoint(v[4], v[5]);
    p.v_expanded_base_pos = TPoint(v[6], v[7]);
    p.integrated_base_pos = TPoint(v[8], v[9]);
    p.h_integrated_base_pos = TPoint(v[10], v[11]);
    p.v_integrated_base_pos = TPoint(v[12], v[13]);
    p.deep_attraction = TPoint(v[14], v[15]);
    p.attraction = TPoint(v[16], v[17]);
    // Truncated toward zero; a value outside int's range counts as non-zero.
    p.behind_ball = !(v[18] > -1.0f && v[18] < 1.0f);
    p.min_x = v[19];
    p.max_x = v[20];
  }
  std::fclose(file);
}

void TForm_Config::load_formation_file() {
  std::printf("loading formation file...\n");
  FILE* file = std::fopen(FORMATION_FILE, "r");
  if (!file) {
    std::printf("\ncan't open configuration file : %s\n", FORMATION_FILE);
    std::fflush(stdout);
    return;
  }
  char line[FORMATION_LINE_SIZE];
  while (std::fgets(line, sizeof(line), file)) {
    // Outside a block, only lines starting with '@' matter; all others are ignored.
    if (line[0] != '@') continue;
    // A full table is reported and the remaining formations are not read.
    if (formation_count >= MAX_FORMATIONS) {
      // No room for a third formation: the first two stand, the rest of the
      // file is not read.
      std::printf("Only %d formations are kept; the rest of the file is ignored.\n", MAX_FORMATIONS);
      std::fflush(stdout);
      break;
    }
    TFormation& f = formations[formation_count];
    char* cursor = line + 1;
    pass_spaces(&cursor);
    char name[POST_NAME_SIZE];
    get_string(&cursor, name, sizeof(name));
    if (name[0] == '\0') abort_with("No name for formation.\n");
    std::memset(f.name, 0, sizeof(f.name));
    // The name is cut to POST_NAME_SIZE - 1 characters by get_string.
    std::memcpy(f.name, name, std::strlen(name));

    int count = 0;
    bool opened = false;
    bool closed = false;
    while (std::fgets(line, sizeof(line), file)) {
      if (is_skipped_line(line)) continue;
      // The opening brace is only checked for at '}'; post lines before it are accepted. An '@'
      // line inside a block is not a post line, so it aborts.
      if (line[0] == '{') {
        opened = true;
        continue;
      }
      if (line[0] == '}') {
        if (!opened) abort_with("Block closed without opening {\n");
        if (count != FORMATION_SLOTS) abort_with("Must have 10 posts in each formation.\n");
        closed = true;
        break;
      }
      char* c = line;
      pass_spaces(&c);
      int p = formation_line_post(c);
      if (p < 0) abort_with("Invalid formation line|%s|\n", line);
      // An eleventh post line aborts even before the closing brace.
      if (count >= FORMATION_SLOTS) abort_with("Must have 10 posts in each formation.\n");
      c += std::strlen(POST_NAMES[p]);
      pass_spaces(&c);
      char mode[16];
      get_string(&c, mode, sizeof(mode));
      int m;
      // free maps to mode 0 and restricted to mode 1; any other word aborts.
      if (std::strcmp(mode, "free") == 0) {
        m = 0;
      } else if (std::strcmp(mode, "restricted") == 0) {
        m = 1;
      } else {
        abort_with("Invalid formation line |%s|\n", line);
      }
      f.posts[count] = static_cast<Player_Post>(p);
      f.post_pointers[count] = post_pointer(static_cast<Player_Post>(p));
      f.modes[count] = m;
      ++count;
    }
    // A block that the end of the file closes counts too, but only whole.
    if (!closed && count != FORMATION_SLOTS) abort_with("Must have 10 posts in each formation.\n");
    ++formation_count;
  }
  std::fclose(file);
}

bool TForm_Config::set_current_formation(const char* name) {
  if (!name) return false;
  // With duplicate names, the first formation with the name is chosen. On no match,
  // current_formation is left unchanged.
  for (int i = 0; i < formation_count && i < MAX_FORMATIONS; ++i) {
    if (std::strcmp(formations[i].name, name) == 0) {
      current_formation = i;
      return true;
    }
  }
  return false;
}

// Returns a copy; its post_pointers still point into this object's posts[].
TFormation TForm_Config::get_current_formation() const { return formations[current_formation]; }

void TForm_Config::pass_spaces(char** cursor) {
  while (**cursor == ' ') ++*cursor;
}

void TForm_Config::get_string(char** cursor, char* out, std::size_t out_size) {
  std::size_t n = 0;
  // Stops at a space, ')', newline or end of string. Characters beyond out_size - 1 are dropped,
  // but the cursor still moves past the whole token.
  while (**cursor && **cursor != ' ' && **cursor != ')' && **cursor != '\n') {
    if (n + 1 < out_size) out[n++] = **cursor;
    ++*cursor;
  }
  if (out_size > 0) out[n] = '\0';
}

float TForm_Config::get_float(char** cursor, bool skip_delimiter) {
  // A value is required here; an empty rest of line aborts.
  if (**cursor == '\0' || **cursor == '\n') abort_with("Illegal getfloat...Aborting....\n");
  char* begin = *cursor;
  while (**cursor && **cursor != ' ' && **cursor != ',' && **cursor != ')') ++*cursor;
  float value = static_cast<float>(decimal_value(begin, *cursor, false));
  // Steps over exactly one delimiter, such as a ',', before skipping spaces.
  if (skip_delimiter && **cursor) ++*cursor;
  pass_spaces(cursor);
  return value;
}

int TForm_Config::get_integer(char** cursor, bool skip_delimiter) {
  char* begin = *cursor;
  while (**cursor && **cursor != ' ' && **cursor != ')' && **cursor != '}') ++*cursor;
  int value = static_cast<int>(decimal_value(begin, *cursor, true));
  if (skip_delimiter && **cursor) ++*cursor;
  pass_spaces(cursor);
  return value;
}

// An unknown post gets posts[0], which is the striker record.
Post_Info* TForm_Config::post_pointer(Player_Post p) {
  for (Post_Info& info : posts)
    if (info.post == p) return &info;
  return &posts[0];
}

const Post_Info& TForm_Config::post_record(Player_Post p) const {
  for (const Post_Info& info : posts)
    if (info.post == p) return info;
  return posts[0];
}

// nullptr for a slot outside 0..9, or when no valid formation is current.
const Post_Info* TForm_Config::slot_record(int slot) const {
  if (slot < 0 || slot >= FORMATION_SLOTS) return nullptr;
  if (current_formation < 0 || current_formation >= formation_count) return nullptr;
  return formations[current_formation].post_pointers[slot];
}

Post_Info TForm_Config::post(Player_Post p) const { return post_record(p); }
TPoint TForm_Config::base_pos(Player_Post p) const { return post_record(p).base_pos; }
TPoint TForm_Config::expanded_base_pos(Player_Post p) const { return post_record(p).expanded_base_pos; }
TPoint TForm_Config::v_expanded_base_pos(Player_Post p) const { return post_record(p).v_expanded_base_pos; }
TPoint TForm_Config::h_expanded_base_pos(Player_Post p) const { return post_record(p).h_expanded_base_pos; }
TPoint TForm_Config::integrated_base_pos(Player_Post p) const { return post_record(p).integrated_base_pos; }
TPoint TForm_Config::h_integrated_base_pos(Player_Post p) const { return post_record(p).h_integrated_base_pos; }
TPoint TForm_Config::v_integrated_base_pos(Player_Post p) const { return post_record(p).v_integrated_base_pos; }
bool TForm_Config::behind_ball(Player_Post p) const { return post_record(p).behind_ball; }
float TForm_Config::min_x(Player_Post p) const { return post_record(p).min_x; }
float TForm_Config::max_x(Player_Post p) const { return post_record(p).max_x; }

// Groups by enum value in POST_NAMES order: 0..5 are the defence posts, 6..12 midfield and wings,
// and 13..18 the attacking posts. Anything else counts as 0.
int TForm_Config::general_task(Player_Post p) {
  int v = static_cast<int>(p);
  if (v >= 0 && v <= 5) return 0;
  if (v >= 6 && v <= 12) return 1;
  if (v >= 13 && v <= 18) return 2;
  return 0;
}

// An invalid slot falls back to slot 0, and then to posts[0] when there is no current formation.
Post_Info TForm_Config::post(int slot) const {
  const Post_Info* r = slot_record(slot);
  if (!r) r = slot_record(0);
  return r ? *r : posts[0];
}

// Missing records give the origin, false, and an x range of -50..50.
#define BY_SLOT(type, field, fallback)                 \
  type TForm_Config::field(int slot) const {           \
    const Post_Info* r = slot_record(slot);            \
    return r ? r->field : fallback;                    \
  }
BY_SLOT(TPoint, base_pos, TPoint(0, 0))
BY_SLOT(TPoint, expanded_base_pos, TPoint(0, 0))
BY_SLOT(TPoint, v_expanded_base_pos, TPoint(0, 0))
BY_SLOT(TPoint, h_expanded_base_pos, TPoint(0, 0))
BY_SLOT(TPoint, integrated_base_pos, TPoint(0, 0))
BY_SLOT(TPoint, h_integrated_base_pos, TPoint(0, 0))
BY_SLOT(TPoint, v_integrated_base_pos, TPoint(0, 0))
BY_SLOT(bool, behind_ball, false)
BY_SLOT(float, min_x, -50.0f)
BY_SLOT(float, max_x, 50.0f)
#undef BY_SLOT

// --------------------------------------------------------------- TPositioning

TPositioning::TPositioning() : team_mode(EXPANDED) {}

// team_mode picks which of the seven configured base positions is used; the constructor sets
// EXPANDED.
TPoint TPositioning::get_current_base(int slot) const {
  switch (team_mode) {
    case BASE: return base_pos(slot);
    case INTEGRATED: return integrated_base_pos(slot);
    case V_INTEGRATED: return v_integrated_base_pos(slot);
    case H_INTEGRATED: return h_integrated_base_pos(slot);
    case EXPANDED: return expanded_base_pos(slot);
    case V_EXPANDED: return v_expanded_base_pos(slot);
    case H_EXPANDED: return h_expanded_base_pos(slot);
  }
  return expanded_base_pos(slot);
}

TPoint TPositioning::calc_position_by_attraction(int slot, TPoint ball) const {
  // (0, 52) marks a slot with no record.
  if (!slot_record(slot)) return TPoint(0, 52);
  return calc_position_by_attraction(slot, ball, get_current_base(slot));
}

TPoint TPositioning::calc_position_by_attraction(int slot, TPoint ball, TPoint base) const {
  const Post_Info* r = slot_record(slot);
  if (!r) return TPoint(0, 52);
  // Example: ball (10, 20), attraction (0.5, 0.3), base (-10, 5) gives (-5, 11). When ball.x is
  // -20 or less, deep_attraction is used instead.
  TPoint factor = ball.x > -20 ? r->attraction : r->deep_attraction;
  return TPoint(ball.x * factor.x + base.x, ball.y * factor.y + base.y);
}

TPoint TPositioning::get_position(int slot, TPoint ball) const {
  const Post_Info* r = slot_record(slot);
  if (!r) return TPoint(-50, 0);
  TPoint p = calc_position_by_attraction(slot, ball);
  // x is clamped to the post's range. For behind_ball posts it then lies at least 5 m behind the
  // clamped value and never in front of the ball: ball.x 10 and x -5 give -10.
  float x = std::min(r->max_x, std::max(r->min_x, p.x));
  if (r->behind_ball) x = std::min(ball.x, x - 5);
  return TPoint(x, p.y);
}

TPoint TPositioning::get_position(int slot, TPoint ball, TPoint base) const {
  const Post_Info* r = slot_record(slot);
  if (!r) return TPoint(-50, 0);
  TPoint p = calc_position_by_attraction(slot, ball, base);
  float x = std::min(r->max_x, std::max(r->min_x, p.x));
  // With an explicit base there is no 5 m offset; x is only capped at ball.x.
  if (r->behind_ball) x = std::min(ball.x, x);
  return TPoint(x, p.y);
}

float TPositioning::limit_min_max(int slot, float x) const {
  const Post_Info* r = slot_record(slot);
  if (!r) return x;
  return std::min(r->max_x, std::max(r->min_x, x));
}

bool TPositioning::is_post(Player_Post p) const {
  // With no valid current formation, no post counts as used.
  if (current_formation < 0 || current_formation >= formation_count) return false;
  for (int s = 0; s < FORMATION_SLOTS; ++s)
    if (formations[current_formation].posts[s] == p) return true;
  return false;
}

// ----------------------------------------------------------------------- TLQP

TLQP::TLQP() {
  team_mode = EXPANDED;
  for (int& u : post_uniform) u = 0;
  uniform_slot[0] = -1;
  // Uniform u takes slot u - 2, so uniform 1 has slot -1. post(1) then falls back to slot 0's
  // post, and its post_uniform entry is overwritten by uniform 2 on the next pass.
  for (int u = 1; u <= 11; ++u) {
    uniform_slot[u] = u - 2;
    post_uniform[post(u).post] = u;
  }
}

int TLQP::slot_of(int u) const {
  if (u < 1 || u > 11) return -1;
  return uniform_slot[u];
}

// Uniform 1 has no slot and is excluded, like anything outside 2..11.
static bool is_field_uniform(int u) { return u >= 2 && u <= 11; }

TPoint TLQP::get_position(int u, TPoint ball) const {
  if (!is_field_uniform(u)) return TPoint(-50, 0);
  return TPositioning::get_position(uniform_slot[u], ball);
}

TPoint TLQP::get_position(int u, TPoint ball, TPoint base) const {
  if (!is_field_uniform(u)) return TPoint(-50, 0);
  return TPositioning::get_position(uniform_slot[u], ball, base);
}

TPoint TLQP::get_current_base(int u) const {
  if (!is_field_uniform(u)) return TPoint(-50, 0);
  return TPositioning::get_current_base(uniform_slot[u]);
}

TPoint TLQP::calc_position_by_attraction(int u, TPoint ball) const {
  if (!is_field_uniform(u)) return TPoint(-50, 0);
  return TPositioning::calc_position_by_attraction(uniform_slot[u], ball);
}

Post_Info TLQP::post(int u) const {
  // post(int slot) of the base falls back to slot 0 for any slot outside 0..9.
  return TForm_Config::post(slot_of(u));
}

int TLQP::general_task(int u) const { return TForm_Config::general_task(post(u).post); }

// Uniform 1 and out-of-range uniforms have no record and give false.
bool TLQP::behind_ball(int u) const {
  const Post_Info* r = slot_record(slot_of(u));
  return r ? r->behind_ball : false;
}

float TLQP::limit_min_max(int u, float x) const {
  if (!is_field_uniform(u)) return x;
  return TPositioning::limit_min_max(uniform_slot[u], x);
}

TPoint TLQP::get_post_position(int slot, TPoint ball) const { return TPositioning::get_position(slot, ball); }

// Swaps the two uniforms' slots, then points each one's new post back at its uniform.
bool TLQP::change_task(int a, int b) {
  if (a < 1 || a > 11 || b < 1 || b > 11) return false;
  std::swap(uniform_slot[a], uniform_slot[b]);
  post_uniform[post(a).post] = a;
  post_uniform[post(b).post] = b;
  return true;
}
