/*
 * Packs a player's say message into a fixed-length text over the 64 symbols of encode_data,
 * unpacks it again, and builds an older verbose team-map text. encode clamps every field of the
 * Message_Info and lays it out as base-8 digits: a flag digit, then 7-digit position or velocity
 * codes, 2-digit age-and-number codes, and a 3-digit action or cycle field. convert then turns
 * each pair of digits into one symbol. decode reverses these steps and rejects any code the
 * encoder cannot produce. TMap_Encrypt::fill_received_map decodes a heard text into the ball and
 * player records it was built with, using core->local_cycle for the timestamps. The string
 * builders format ball and player elements into caller buffers through a bounded append.
 */
#include "frame/encrypt.h"

#include "frame/core.h"
#include "world/world.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>

// The order is shared by every agent of the team: changing it breaks the
// understanding between agents built from different versions.
const char encode_data[65] =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ._";

namespace {

// Each say character carries two base-8 digits, so the digit array is twice the text length; digit
// 0 holds the flags and the fields use digits 1 to 19.
constexpr int DIGITS = 2 * SAY_TEXT_LENGTH;

// Limits that encode clamps every position and each ball velocity component to before gridding
// them.
constexpr float MAX_X = 52.5f;
constexpr float MAX_Y = 34.0f;
constexpr float MAX_VEL = 2.7f;

// Grid of the position code: x in tenths -525..525, y in tenths -340..340.
constexpr int POS_X_OFFSET = 525;
constexpr int POS_Y_OFFSET = 340;
constexpr int POS_ROW = 2 * POS_X_OFFSET + 1;                  // 1051
// Doubled and plus a flag bit, the largest code is 1,431,461, still below 8^7, so a flagged
// position fits in 7 digits.
constexpr int POS_CODE_MAX = (2 * POS_Y_OFFSET + 1) * POS_ROW - 1;  // 715,730
// Grid of the velocity code: both components in hundredths -270..270.
constexpr int VEL_OFFSET = 270;
constexpr int VEL_ROW = 2 * VEL_OFFSET + 1;                    // 541
// 292,680: an unflagged velocity code also fits in 7 digits.
constexpr int VEL_CODE_MAX = VEL_ROW * VEL_ROW - 1;
constexpr int MAX_CYCLES = 100;
// With rolex at most 11 and the action part below 17, an action code is at most 11 x 17 + 16 =
// 203, within 3 digits (511); the cycle count up to 100 shares those digits.
constexpr int MAX_ACTION = 6;
constexpr int MAX_ROLEX = 11;
constexpr int ACTION_BASE = 17;   // action + 10 or t_unif - 1, below 17

// A value limited to -limit..limit; NaN counts as 0.
float limit_value(float v, float limit) {
  // NaN becomes 0, so it never reaches rint or the int conversion.
  if (std::isnan(v)) return 0.0f;
  if (v > limit) return limit;
  if (v < -limit) return -limit;
  return v;
}

int limit_int(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

int grid(float v, float scale, int offset) {
  // Rounds to the nearest step, shifts the range to start at 0, then clamps: x = 10.0 at scale 10
  // gives 100 + 525 = 625, while x = 60 gives 1125, clamped to 1050.
  int k = static_cast<int>(std::rint(v * scale)) + offset;
  return limit_int(k, 0, 2 * offset);
}

int position_code(TPoint p) {
  // Row-major over the grid: (10.0, -5.0) gives row 290 and column 625, so code 290 x 1051 + 625 =
  // 305,415, which position_of turns back into (10.0, -5.0).
  return grid(p.y, 10.0f, POS_Y_OFFSET) * POS_ROW + grid(p.x, 10.0f, POS_X_OFFSET);
}

int velocity_code(TPoint v) {
  // Example: velocity (0.5, -1.2) gives row 150 and column 320, so code 150 x 541 + 320 = 81,470.
  return grid(v.y, 100.0f, VEL_OFFSET) * VEL_ROW + grid(v.x, 100.0f, VEL_OFFSET);
}

// Age -1..2 becomes 0..3 in the low two bits and the number goes above them: age 0 with number 7
// gives 1 + 24 = 25, and read_age_and_number recovers 7 and 0.
int age_and_number(int age, int number) { return (age + 1) + (number - 1) * 4; }

int action_code(const Message_Info& m) {
  // An action of 1..6 maps to 11..16; with no action the target uniform 1..11 maps to 0..10. Rolex
  // counts whole multiples of 17, so action 2 with rolex 3 gives 12 + 51 = 63.
  return (m.action != 0 ? m.action + 10 : m.t_unif - 1) + m.rolex * ACTION_BASE;
}

// Writes value into digits [first, first + count), least significant first.
void put(int* d, int first, int count, int value) {
  for (int i = 0; i < count; ++i) {
    // Base 8, least significant digit first: 83 (octal 123) fills the digits 3, 2, 1.
    d[first + i] = value & 7;
    value >>= 3;
  }
}

int get(const int* d, int first, int count) {
  int value = 0;
  // Walks from the most significant digit down, undoing put.
  for (int i = count - 1; i >= 0; --i) value = value * 8 + d[first + i];
  return value;
}

TPoint position_of(int code) {
  return TPoint((code % POS_ROW - POS_X_OFFSET) / 10.0f, (code / POS_ROW - POS_Y_OFFSET) / 10.0f);
}

TPoint velocity_of(int code) {
  return TPoint((code % VEL_ROW - VEL_OFFSET) / 100.0f, (code / VEL_ROW - VEL_OFFSET) / 100.0f);
}

int symbol_index(char c) {
  // strchr would match the terminating null of encode_data, so an early end of text is rejected
  // here.
  if (c == '\0') return -1;
  const char* at = std::strchr(encode_data, c);
  return at ? static_cast<int>(at - encode_data) : -1;
}

// Reads a player's position with its flag bit; false when off the grid.
bool read_flagged_position(const int* d, int first, TPoint* pos, bool* flag) {
  int q = get(d, first, 7);
  // The low bit is the flag (0 for a teammate or a block); the rest is the position code, and a
  // code above POS_CODE_MAX cannot come from encode.
  if (q / 2 > POS_CODE_MAX) return false;
  *flag = (q % 2 == 0);
  *pos = position_of(q / 2);
  return true;
}

// Reads an age-and-number code; false when the number is not 1..11.
bool read_age_and_number(const int* d, int first, int* age, int* number) {
  int n = get(d, first, 2);
  // Two digits reach 63, which means numbers up to 16; those above 11 are rejected.
  if (n / 4 + 1 > 11) return false;
  *age = n % 4 - 1;
  *number = n / 4 + 1;
  return true;
}

bool read_action(const int* d, Message_Info* m) {
  int s = get(d, 17, 3);
  // A rolex above 11 is rejected. A remainder of 11..16 is an action of 1..6; a remainder of 0..10
  // is a target uniform of 1..11 with no action.
  if (s / ACTION_BASE > MAX_ROLEX) return false;
  m->rolex = s / ACTION_BASE;
  if (s % ACTION_BASE > 10) {
    m->action = s % ACTION_BASE - 10;
  } else {
    m->t_unif = s % ACTION_BASE + 1;
    m->action = 0;
  }
  return true;
}

}  // namespace

void convert(const int* digits, char* out) {
  // Each pair of digits picks one symbol, low digit plus 8 times the high one: digits 3 and 2 give
  // index 19, 'j'.
  for (int j = 0; j < SAY_TEXT_LENGTH; ++j)
    out[j] = encode_data[(digits[2 * j] & 7) + 8 * (digits[2 * j + 1] & 7)];
}

bool convert(const char* text, int* digits) {
  for (int j = 0; j < SAY_TEXT_LENGTH; ++j) {
    // Any character outside encode_data fails the whole text.
    int k = symbol_index(text[j]);
    if (k < 0) return false;
    digits[2 * j] = k % 8;
    digits[2 * j + 1] = k / 8;
  }
  return true;
}

void encode(char* out, Message_Info info) {
  Message_Info& m = info;
  // Fields out of range fall back to fixed values instead of failing, so a text is always written;
  // the caller's record is a copy and stays unchanged.
  if (m.action < 0 || m.action > MAX_ACTION) m.action = 0;
  if (m.t_unif < 1 || m.t_unif > 11) m.t_unif = 1;
  if (m.rolex < 0 || m.rolex > MAX_ROLEX) m.rolex = 0;
  m.cycles = limit_int(m.cycles, 0, MAX_CYCLES);

  // Tested before clamping, so a NaN y or a y beyond the limit is reported, with the position
  // already clamped.
  const bool pos_y_limited = !(std::fabs(m.pos.y) <= MAX_Y);
  for (TPoint* p : {&m.int_pos, &m.ball_pos, &m.pos, &m.a_pos}) {
    p->x = limit_value(p->x, MAX_X);
    p->y = limit_value(p->y, MAX_Y);
  }
  if (pos_y_limited && core != nullptr) core->rlog(54, "limited: pmi.pos", m.pos);
  m.ball_vel.x = limit_value(m.ball_vel.x, MAX_VEL);
  m.ball_vel.y = limit_value(m.ball_vel.y, MAX_VEL);

  // Ages of -1..2 fit two bits once shifted by one.
  for (int* age : {&m.ball_pos_diff, &m.ball_vel_diff, &m.pos_diff, &m.a_pos_diff})
    *age = limit_int(*age, -1, 2);
  if (m.uniform < 1 || m.uniform > 11) m.uniform = 1;
  if (m.a_uniform < 1 || m.a_uniform > 11) m.a_uniform = 1;

  // A second player leaves no room for the action part, in a ball message
  // as in a player message.
  if (m.has_another_player) m.has_action = false;

  // Digits that no branch writes stay 0.
  int d[DIGITS] = {0};
  d[0] = (m.is_ball ? 1 : 0) | (m.has_another_player ? 2 : 0) | (m.has_action ? 4 : 0);
  if (m.is_ball) {
    put(d, 1, 7, position_code(m.ball_pos));
    put(d, 8, 7, velocity_code(m.ball_vel));
    // The position age takes the low two bits and the velocity age the next two.
    put(d, 15, 2, (m.ball_pos_diff + 1) + (m.ball_vel_diff + 1) * 4);
    if (m.has_action) put(d, 17, 3, action_code(m));
  } else {
    put(d, 1, 7, position_code(m.pos) * 2 + (m.teammate ? 0 : 1));
    put(d, 8, 2, age_and_number(m.pos_diff, m.uniform));
    if (m.has_another_player) {
      put(d, 10, 7, position_code(m.a_pos) * 2 + (m.a_teammate ? 0 : 1));
      put(d, 17, 2, age_and_number(m.a_pos_diff, m.a_uniform));
    } else if (m.has_action) {
      put(d, 17, 3, action_code(m));
    } else {
      // With neither a second player nor an action, the second part carries the interception
      // point, flagged 0 for a block, and its cycle count.
      put(d, 10, 7, position_code(m.int_pos) * 2 + (m.block ? 0 : 1));
      put(d, 17, 3, m.cycles);
    }
  }
  convert(d, out);
}

bool decode(const char* text, Message_Info* info) {
  // The text must be exactly SAY_TEXT_LENGTH characters long; any trailing character, a closing
  // quote for example, fails.
  if (text == nullptr || std::strlen(text) != SAY_TEXT_LENGTH) return false;
  int d[DIGITS];
  if (!convert(text, d)) return false;

  // Starts from the caller's record, so fields this kind of message lacks keep their values; *info
  // changes only on success.
  Message_Info m = *info;
  m.is_ball = (d[0] & 1) != 0;
  m.has_another_player = (d[0] & 2) != 0;
  // d[0] is at most 7, so ">= 4" tests the action bit.
  m.has_action = d[0] >= 4;

  if (m.is_ball) {
    int p = get(d, 1, 7);
    int v = get(d, 8, 7);
    int a = get(d, 15, 2);
    // Codes our encoder never produces: off the pitch grid, beyond the
    // velocity grid, or a velocity age above 2.
    if (p > POS_CODE_MAX || v > VEL_CODE_MAX || a / 4 > 3) return false;
    m.ball_pos = position_of(p);
    m.ball_vel = velocity_of(v);
    m.ball_pos_diff = a % 4 - 1;
    m.ball_vel_diff = a / 4 - 1;
  } else {
    if (!read_flagged_position(d, 1, &m.pos, &m.teammate)) return false;
    if (!read_age_and_number(d, 8, &m.pos_diff, &m.uniform)) return false;
    if (m.has_another_player) {
      if (!read_flagged_position(d, 10, &m.a_pos, &m.a_teammate)) return false;
      if (!read_age_and_number(d, 17, &m.a_pos_diff, &m.a_uniform)) return false;
      // The second player uses the action digits, so has_action is cleared whatever the flag said.
      m.has_action = false;
    } else if (!m.has_action) {
      if (!read_flagged_position(d, 10, &m.int_pos, &m.block)) return false;
      int n = get(d, 17, 3);
      if (n > MAX_CYCLES) return false;
      m.cycles = n;
    }
  }
  // A ball message also reads its action here when the action bit is set.
  if (m.has_action && !read_action(d, &m)) return false;
  *info = m;
  return true;
}

TMap_Encrypt::TMap_Encrypt(TPlayer* teammates_, TPlayer* opponents_, TBall* ball_, const char* team_name_)
    : teammates(teammates_), opponents(opponents_), ball(ball_) {
  // A null team name becomes empty; a longer one is truncated to the buffer.
  std::snprintf(team_name, sizeof team_name, "%s", team_name_ ? team_name_ : "");
}

Message_Info TMap_Encrypt::fill_received_map(char* heard, int, int, bool* accepted) {
  const int t = core->local_cycle;
  Message_Info m;
  // Only a text that opens with a quote and decodes cleanly is accepted; anything else is logged
  // and an empty record is returned.
  bool ok = heard != nullptr && heard[0] == '"' && decode(heard + 1, &m);
  if (accepted) *accepted = ok;
  if (!ok) {
    core->rlog(54, "Heard (not ours)", heard ? heard : "");
    return Message_Info();
  }
  core->rlog(54, "Heard", heard);

  if (m.is_ball) {
    core->rlog(54, "ball pos", m.ball_pos);
    core->rlog(54, "ball vel", m.ball_vel);
    core->rlog(54, "ball pos diff", m.ball_pos_diff);
    core->rlog(54, "ball vel diff", m.ball_vel_diff);
    ball->heard_new = true;
    ball->heard_pos = m.ball_pos;
    // The message is dated one cycle before it is heard, and its age moves the origin further
    // back: at local cycle 100 with ball_pos_diff 1, heard_org_postime is 98.
    ball->heard_postime = t - 1;
    ball->heard_org_postime = t - m.ball_pos_diff - 1;
    core->rlog(54, "ball->heard_org_postime", ball->heard_org_postime);
    ball->heard_vel = m.ball_vel;
    ball->heard_veltime = t - 1;
    ball->heard_org_veltime = t - m.ball_vel_diff - 1;
    core->rlog(54, "ball->heard_org_veltime", ball->heard_org_veltime);
    return m;
  }

  core->rlog(54, "uniform", m.uniform);
  core->rlog(54, "pos", m.pos);
  core->rlog(54, "pos diff", m.pos_diff);
  if (m.has_another_player) {
    core->rlog(54, "uniform", m.a_uniform);
    core->rlog(54, "a pos", m.a_pos);
    core->rlog(54, "a pos diff", m.a_pos_diff);
  } else if (m.has_action) {
    if (m.action != 0)
      core->rlog(54, "action", m.action);
    else
      core->rlog(54, "t_unif", m.t_unif);
    core->rlog(54, "rolex", m.rolex);
  } else {
    core->rlog(54, "int_pos", m.int_pos);
    core->rlog(54, "cycles", m.cycles);
  }

  // decode() accepts uniform numbers 1..11 only. Heard news never replaces
  // what I know of myself.
  TPlayer& p = (m.teammate ? teammates : opponents)[m.uniform];
  const bool is_me = core->map != nullptr && &p == core->map->me;
  const int observed = t - m.pos_diff - 1;
  // Only news observed later than the record's own time is taken. The position chance falls by a
  // factor of 0.9 per cycle of age: pos_diff -1 gives 1, 0 gives 0.9, 2 gives 0.729.
  if (!is_me && p.time < observed) {
    p.time = observed;
    p.pos_time = t;
    p.pos_chance = std::pow(0.9f, static_cast<float>(m.pos_diff + 1));
    core->rlog(54, "updating player from hear", p.pos_chance);
    p.pos = m.pos;
  }
  return m;
}

// Older verbose format: "((team)(unum)(cycle)" followed by elements and ")".

namespace {

// Appends formatted text to out (size bytes in all), never beyond its end.
void append(char* out, std::size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));

void append(char* out, std::size_t size, const char* format, ...) {
  // Does nothing once the buffer is full; vsnprintf truncates and always terminates the text.
  if (out == nullptr || size == 0) return;
  std::size_t used = std::strlen(out);
  if (used + 1 >= size) return;
  va_list args;
  va_start(args, format);
  std::vsnprintf(out + used, size - used, format, args);
  va_end(args);
}

void start(char* out, std::size_t size) {
  if (out != nullptr && size > 0) out[0] = '\0';
}

bool numbered(int unum) { return unum >= 1 && unum <= 11; }

}  // namespace

bool TMap_Encrypt::is_map_string(const char* text) const {
  // A map string is a quote and "((", then exactly the team name, then ')'.
  if (text == nullptr || std::strncmp(text, "\"((", 3) != 0) return false;
  std::size_t n = std::strlen(team_name);
  return std::strncmp(text + 3, team_name, n) == 0 && text[3 + n] == ')';
}

void TMap_Encrypt::get_ball_string(char* out, std::size_t size, int cycle, int unum) const {
  // A number of -1 reports the fastest teammate; the ages are cycles since the ball's position and
  // velocity were last set.
  if (unum == -1) unum = core->map->fastest_teammate;
  start(out, size);
  append(out, size, "<b(%.2f %.2f %d %.2f %.2f %d %d)>", ball->pos.x, ball->pos.y, cycle - ball->postime,
         ball->vel.x, ball->vel.y, cycle - ball->veltime, unum);
}

void TMap_Encrypt::get_ball_string(char* out, std::size_t size, TPoint pos, TPoint vel, int unum) const {
  if (unum == -1) unum = core->map->fastest_teammate;
  start(out, size);
  // The given position and velocity are reported with age 0.
  append(out, size, "<b(%.2f %.2f %d %.2f %.2f %d %d)>", pos.x, pos.y, 0, vel.x, vel.y, 0, unum);
}

void TMap_Encrypt::get_map_string(char* out, std::size_t size, int unum, int cycle) const {
  char element[128];
  get_ball_string(element, sizeof element, cycle, -1);
  start(out, size);
  append(out, size, "((%s)(%d)(%d)%s)", team_name, unum, cycle, element);
}

void TMap_Encrypt::get_ball_message(char* out, std::size_t size, int unum, int cycle, TPoint pos,
                                    TPoint vel) const {
  char element[128];
  get_ball_string(element, sizeof element, pos, vel, -1);
  start(out, size);
  append(out, size, "((%s)(%d)(%d)%s)", team_name, unum, cycle, element);
}

namespace {

// One player's element "(unum x y chance)"; empty for a number outside 1..11.
void player_element(char* out, std::size_t size, const TPlayer* group, int unum) {
  start(out, size);
  // Numbers outside 1..11 leave the element empty rather than indexing the group.
  if (!numbered(unum)) return;
  const TPlayer& p = group[unum];
  append(out, size, "(%d %.1f %.1f %.1f)", unum, p.pos.x, p.pos.y, p.pos_chance);
}

// "<tag" and the element of every player 1..11 whose position chance is at
// least 0.5, then ">".
void group_string(char* out, std::size_t size, const char* tag, const TPlayer* group) {
  char element[128];
  start(out, size);
  append(out, size, "<%s", tag);
  for (int i = 1; i <= 11; ++i) {
    if (group[i].pos_chance < 0.5f) continue;
    player_element(element, sizeof element, group, i);
    append(out, size, "%s", element);
  }
  append(out, size, ">");
}

}  // namespace

void TMap_Encrypt::get_tp_player_string(char* out, std::size_t size, int unum) const {
  player_element(out, size, teammates, unum);
}

void TMap_Encrypt::get_op_player_string(char* out, std::size_t size, int unum) const {
  player_element(out, size, opponents, unum);
}

void TMap_Encrypt::get_self_message(char* out, std::size_t size, int unum, int cycle) const {
  char element[128];
  get_tp_player_string(element, sizeof element, unum);
  start(out, size);
  // The self message wraps this one element in a "<tp...>" group.
  append(out, size, "((%s)(%d)(%d)<tp%s>)", team_name, unum, cycle, element);
}

void TMap_Encrypt::get_tp_string(char* out, std::size_t size) const { group_string(out, size, "tp", teammates); }

void TMap_Encrypt::get_op_string(char* out, std::size_t size) const { group_string(out, size, "op", opponents); }

std::size_t TMap_Encrypt::get_bracket(char* out, std::size_t size, const char* text) {
  if (out == nullptr || size == 0) return 0;
  std::size_t n = 0;
  if (text != nullptr) {
    // Copies up to and including the first '>', or until only the terminator's byte is left, and
    // returns the count copied so the caller can step past the element.
    while (text[n] != '\0' && n + 1 < size) {
      out[n] = text[n];
      if (text[n++] == '>') break;
    }
  }
  out[n] = '\0';
  return n;
}
