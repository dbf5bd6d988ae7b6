#include "frame/encrypt.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

// The order is shared by every agent of the team: changing it breaks the
// understanding between agents built from different versions.
const char encode_data[65] =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ._";

namespace {

constexpr int DIGITS = 2 * SAY_TEXT_LENGTH;

constexpr float MAX_X = 52.5f;
constexpr float MAX_Y = 34.0f;
constexpr float MAX_VEL = 2.7f;

// Grid of the position code: x in tenths -525..525, y in tenths -340..340.
constexpr int POS_X_OFFSET = 525;
constexpr int POS_Y_OFFSET = 340;
constexpr int POS_ROW = 2 * POS_X_OFFSET + 1;                  // 1051
constexpr int POS_CODE_MAX = (2 * POS_Y_OFFSET + 1) * POS_ROW - 1;  // 715,730
// Grid of the velocity code: both components in hundredths -270..270.
constexpr int VEL_OFFSET = 270;
constexpr int VEL_ROW = 2 * VEL_OFFSET + 1;                    // 541
constexpr int VEL_CODE_MAX = VEL_ROW * VEL_ROW - 1;
constexpr int MAX_CYCLES = 100;
constexpr int MAX_ACTION = 6;
constexpr int MAX_ROLEX = 11;
constexpr int ACTION_BASE = 17;   // action + 10 or t_unif - 1, below 17

// A value limited to -limit..limit; NaN counts as 0.
float limit_value(float v, float limit) {
  if (std::isnan(v)) return 0.0f;
  if (v > limit) return limit;
  if (v < -limit) return -limit;
  return v;
}

int limit_int(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

int grid(float v, float scale, int offset) {
  int k = static_cast<int>(std::rint(v * scale)) + offset;
  return limit_int(k, 0, 2 * offset);
}

int position_code(TPoint p) {
  return grid(p.y, 10.0f, POS_Y_OFFSET) * POS_ROW + grid(p.x, 10.0f, POS_X_OFFSET);
}

int velocity_code(TPoint v) {
  return grid(v.y, 100.0f, VEL_OFFSET) * VEL_ROW + grid(v.x, 100.0f, VEL_OFFSET);
}

int age_and_number(int age, int number) { return (age + 1) + (number - 1) * 4; }

int action_code(const Message_Info& m) {
  return (m.action != 0 ? m.action + 10 : m.t_unif - 1) + m.rolex * ACTION_BASE;
}

// Writes value into digits [first, first + count), least significant first.
void put(int* d, int first, int count, int value) {
  for (int i = 0; i < count; ++i) {
    d[first + i] = value & 7;
    value >>= 3;
  }
}

int get(const int* d, int first, int count) {
  int value = 0;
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
  if (c == '\0') return -1;
  const char* at = std::strchr(encode_data, c);
  return at ? static_cast<int>(at - encode_data) : -1;
}

// Reads a player's position with its flag bit; false when off the grid.
bool read_flagged_position(const int* d, int first, TPoint* pos, bool* flag) {
  int q = get(d, first, 7);
  if (q / 2 > POS_CODE_MAX) return false;
  *flag = (q % 2 == 0);
  *pos = position_of(q / 2);
  return true;
}

// Reads an age-and-number code; false when the number is not 1..11.
bool read_age_and_number(const int* d, int first, int* age, int* number) {
  int n = get(d, first, 2);
  if (n / 4 + 1 > 11) return false;
  *age = n % 4 - 1;
  *number = n / 4 + 1;
  return true;
}

bool read_action(const int* d, Message_Info* m) {
  int s = get(d, 17, 3);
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
  for (int j = 0; j < SAY_TEXT_LENGTH; ++j)
    out[j] = encode_data[(digits[2 * j] & 7) + 8 * (digits[2 * j + 1] & 7)];
}

bool convert(const char* text, int* digits) {
  for (int j = 0; j < SAY_TEXT_LENGTH; ++j) {
    int k = symbol_index(text[j]);
    if (k < 0) return false;
    digits[2 * j] = k % 8;
    digits[2 * j + 1] = k / 8;
  }
  return true;
}

void encode(char* out, Message_Info info) {
  Message_Info& m = info;
  if (m.action < 0 || m.action > MAX_ACTION) m.action = 0;
  if (m.t_unif < 1 || m.t_unif > 11) m.t_unif = 1;
  if (m.rolex < 0 || m.rolex > MAX_ROLEX) m.rolex = 0;
  m.cycles = limit_int(m.cycles, 0, MAX_CYCLES);

  for (TPoint* p : {&m.int_pos, &m.ball_pos, &m.pos, &m.a_pos}) {
    p->x = limit_value(p->x, MAX_X);
    p->y = limit_value(p->y, MAX_Y);
  }
  m.ball_vel.x = limit_value(m.ball_vel.x, MAX_VEL);
  m.ball_vel.y = limit_value(m.ball_vel.y, MAX_VEL);

  for (int* age : {&m.ball_pos_diff, &m.ball_vel_diff, &m.pos_diff, &m.a_pos_diff})
    *age = limit_int(*age, -1, 2);
  if (m.uniform < 1 || m.uniform > 11) m.uniform = 1;
  if (m.a_uniform < 1 || m.a_uniform > 11) m.a_uniform = 1;

  int d[DIGITS] = {0};
  d[0] = (m.is_ball ? 1 : 0) | (m.has_another_player ? 2 : 0) | (m.has_action ? 4 : 0);
  if (m.is_ball) {
    put(d, 1, 7, position_code(m.ball_pos));
    put(d, 8, 7, velocity_code(m.ball_vel));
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
      put(d, 10, 7, position_code(m.int_pos) * 2 + (m.block ? 0 : 1));
      put(d, 17, 3, m.cycles);
    }
  }
  convert(d, out);
}

bool decode(const char* text, Message_Info* info) {
  if (text == nullptr || std::strlen(text) != SAY_TEXT_LENGTH) return false;
  int d[DIGITS];
  if (!convert(text, d)) return false;

  Message_Info m = *info;
  m.is_ball = (d[0] & 1) != 0;
  m.has_another_player = (d[0] & 2) != 0;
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
      m.has_action = false;
    } else if (!m.has_action) {
      if (!read_flagged_position(d, 10, &m.int_pos, &m.block)) return false;
      int n = get(d, 17, 3);
      if (n > MAX_CYCLES) return false;
      m.cycles = n;
    }
  }
  if (m.has_action && !read_action(d, &m)) return false;
  *info = m;
  return true;
}
