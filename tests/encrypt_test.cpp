#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "frame/encrypt.h"
#include "support/core_fixture.h"
#include "world_fixture.h"

namespace {

// Ten characters from twenty octal digits, straight from the alphabet, so the
// expected texts below do not depend on the order of the symbols.
std::string text_of(const std::vector<int>& digits) {
  std::string s;
  for (size_t j = 0; j + 1 < digits.size(); j += 2) s += encode_data[digits[j] + 8 * digits[j + 1]];
  return s;
}

std::string encoded(const Message_Info& m) {
  char out[SAY_TEXT_LENGTH + 1] = {0};
  encode(out, m);
  return std::string(out, SAY_TEXT_LENGTH);
}

Message_Info round_trip(const Message_Info& m) {
  std::string text = encoded(m);
  Message_Info back;
  EXPECT_TRUE(decode(text.c_str(), &back)) << text;
  return back;
}

Message_Info ball_message(TPoint pos, TPoint vel, int pos_age, int vel_age) {
  Message_Info m;
  m.is_ball = true;
  m.ball_pos = pos;
  m.ball_vel = vel;
  m.ball_pos_diff = pos_age;
  m.ball_vel_diff = vel_age;
  return m;
}

Message_Info player_message(bool teammate, int unum, TPoint pos, int age) {
  Message_Info m;
  m.teammate = teammate;
  m.uniform = unum;
  m.pos = pos;
  m.pos_diff = age;
  return m;
}

#define EXPECT_POINT(p, ex, ey)  \
  do {                           \
    EXPECT_FLOAT_EQ((p).x, (ex)); \
    EXPECT_FLOAT_EQ((p).y, (ey)); \
  } while (0)

}  // namespace

TEST(Alphabet, SixtyFourDistinctSymbolsTheServerAcceptsInsideASay) {
  ASSERT_EQ(std::strlen(encode_data), 64u);
  std::set<char> seen(encode_data, encode_data + 64);
  EXPECT_EQ(seen.size(), 64u);
  int punctuation = 0;
  for (char c : seen) {
    bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!alnum) {
      ++punctuation;
      EXPECT_NE(std::strchr(".+-*/?<>_", c), nullptr) << c;
    }
  }
  EXPECT_EQ(punctuation, 2);
}

// Teammate 7 at (10, -5), age 0, block at (-20, 3) in 4 cycles: position value
// 305,415 doubled (teammate bit 0), age-and-number 25, block point 389,195
// doubled (block bit 0), cycles 4; every number least significant digit first.
TEST(Encode, FixedDigitVectorPinsThePlayerLayout) {
  Message_Info m = player_message(true, 7, TPoint(10.0f, -5.0f), 0);
  m.int_pos = TPoint(-20.0f, 3.0f);
  m.cycles = 4;
  m.block = true;
  std::vector<int> digits = {0,                    // d0: player, no second player, no action
                             6, 1, 0, 1, 5, 2, 2,  // d1-d7: 610,830
                             1, 3,                 // d8-d9: 25
                             6, 2, 2, 0, 6, 7, 2,  // d10-d16: 778,390
                             4, 0, 0};             // d17-d19: 4
  EXPECT_EQ(encoded(m), text_of(digits));

  Message_Info back;
  ASSERT_TRUE(decode(text_of(digits).c_str(), &back));
  EXPECT_FALSE(back.is_ball);
  EXPECT_FALSE(back.has_action);
  EXPECT_FALSE(back.has_another_player);
  EXPECT_TRUE(back.teammate);
  EXPECT_EQ(back.uniform, 7);
  EXPECT_EQ(back.pos_diff, 0);
  EXPECT_POINT(back.pos, 10.0f, -5.0f);
  EXPECT_TRUE(back.block);
  EXPECT_POINT(back.int_pos, -20.0f, 3.0f);
  EXPECT_EQ(back.cycles, 4);
}

TEST(Encode, BallLayoutWithActionCode) {
  // Ball at (0, 0) moving (0, 0), both ages 0, action 3 with role exchange 2.
  Message_Info m = ball_message(TPoint(0, 0), TPoint(0, 0), 0, 0);
  m.has_action = true;
  m.action = 3;
  m.rolex = 2;
  // position 340 * 1051 + 525 = 357,865; velocity 270 * 541 + 270 = 146,340;
  // age pair 1 + 1 * 4 = 5; action 13 + 2 * 17 = 47.
  std::vector<int> digits = {5,                    // d0: ball and action
                             1, 5, 7, 2, 7, 2, 1,  // 357,865
                             4, 4, 6, 5, 3, 4, 0,  // 146,340
                             5, 0,                 // 5
                             7, 5, 0};             // 47
  EXPECT_EQ(encoded(m), text_of(digits));
}

// The other layouts with values that differ in x and y and in every pair of
// ages, so that a swap made alike in encoder and decoder (which a round trip
// would not see) shows as a different digit vector.
TEST(Encode, FixedDigitVectorsPinTheOtherLayouts) {
  // Ball at (10.3, -5.7) moving (0.25, -1.33), ages 1 and 2, mark target 9
  // with role exchange 3: position (-57 + 340) * 1051 + (103 + 525) = 298,061;
  // velocity (-133 + 270) * 541 + (25 + 270) = 74,412; age pair 2 + 3 * 4 = 14;
  // action 8 + 3 * 17 = 59.
  Message_Info ball = ball_message(TPoint(10.3f, -5.7f), TPoint(0.25f, -1.33f), 1, 2);
  ball.has_action = true;
  ball.action = 0;
  ball.t_unif = 9;
  ball.rolex = 3;
  std::vector<int> ball_digits = {5,                    // d0: ball and action
                                  5, 1, 1, 6, 0, 1, 1,  // d1-d7: 298,061
                                  4, 5, 2, 1, 2, 2, 0,  // d8-d14: 74,412
                                  6, 1,                 // d15-d16: 14
                                  3, 7, 0};             // d17-d19: 59
  EXPECT_EQ(encoded(ball), text_of(ball_digits));
  Message_Info back;
  ASSERT_TRUE(decode(text_of(ball_digits).c_str(), &back));
  EXPECT_TRUE(back.is_ball);
  EXPECT_TRUE(back.has_action);
  EXPECT_POINT(back.ball_pos, 10.3f, -5.7f);
  EXPECT_POINT(back.ball_vel, 0.25f, -1.33f);
  EXPECT_EQ(back.ball_pos_diff, 1);
  EXPECT_EQ(back.ball_vel_diff, 2);
  EXPECT_EQ(back.action, 0);
  EXPECT_EQ(back.t_unif, 9);
  EXPECT_EQ(back.rolex, 3);

  // Opponent 11 at (-10.3, 5.7), age 2, with teammate 4 at (33.3, -33.9),
  // age 1: position 417,669 doubled plus 1 (opponent) = 835,339;
  // age-and-number 3 + 10 * 4 = 43; second position 1,909 doubled = 3,818;
  // its age-and-number 2 + 3 * 4 = 14; d19 zero. The action and the
  // intercept point are not sent beside a second player.
  Message_Info pair = player_message(false, 11, TPoint(-10.3f, 5.7f), 2);
  pair.has_another_player = true;
  pair.a_teammate = true;
  pair.a_uniform = 4;
  pair.a_pos = TPoint(33.3f, -33.9f);
  pair.a_pos_diff = 1;
  pair.int_pos = TPoint(7.0f, 7.0f);
  pair.cycles = 9;
  std::vector<int> pair_digits = {2,                    // d0: second player
                                  3, 1, 4, 7, 3, 1, 3,  // d1-d7: 835,339
                                  3, 5,                 // d8-d9: 43
                                  2, 5, 3, 7, 0, 0, 0,  // d10-d16: 3,818
                                  6, 1,                 // d17-d18: 14
                                  0};                   // d19
  EXPECT_EQ(encoded(pair), text_of(pair_digits));
  ASSERT_TRUE(decode(text_of(pair_digits).c_str(), &back));
  EXPECT_FALSE(back.teammate);
  EXPECT_EQ(back.uniform, 11);
  EXPECT_EQ(back.pos_diff, 2);
  EXPECT_POINT(back.pos, -10.3f, 5.7f);
  EXPECT_TRUE(back.a_teammate);
  EXPECT_EQ(back.a_uniform, 4);
  EXPECT_EQ(back.a_pos_diff, 1);
  EXPECT_POINT(back.a_pos, 33.3f, -33.9f);

  // Teammate 5 at (1, 2), age 1, action 6 with role exchange 11: position
  // 378,895 doubled = 757,790; age-and-number 2 + 4 * 4 = 18; d10-d16 zero
  // whatever the intercept point; action 16 + 11 * 17 = 203.
  Message_Info action = player_message(true, 5, TPoint(1.0f, 2.0f), 1);
  action.has_action = true;
  action.action = 6;
  action.rolex = 11;
  action.int_pos = TPoint(-30.0f, 20.0f);
  action.cycles = 50;
  std::vector<int> action_digits = {4,                    // d0: action
                                    6, 3, 0, 0, 1, 7, 2,  // d1-d7: 757,790
                                    2, 2,                 // d8-d9: 18
                                    0, 0, 0, 0, 0, 0, 0,  // d10-d16
                                    3, 1, 3};             // d17-d19: 203
  EXPECT_EQ(encoded(action), text_of(action_digits));
  ASSERT_TRUE(decode(text_of(action_digits).c_str(), &back));
  EXPECT_TRUE(back.has_action);
  EXPECT_EQ(back.uniform, 5);
  EXPECT_EQ(back.pos_diff, 1);
  EXPECT_EQ(back.action, 6);
  EXPECT_EQ(back.rolex, 11);
}

TEST(Encode, BallRoundTripsOverOffGridValuesAndLimits) {
  struct Row {
    TPoint pos, vel;
    int pos_age, vel_age;
    TPoint want_pos, want_vel;
    int want_pos_age, want_vel_age;
  } rows[] = {
      {{10.3f, -5.7f}, {0.25f, -1.33f}, 0, 1, {10.3f, -5.7f}, {0.25f, -1.33f}, 0, 1},
      {{-52.5f, 34.0f}, {2.7f, -2.7f}, -1, 2, {-52.5f, 34.0f}, {2.7f, -2.7f}, -1, 2},
      {{52.5f, -34.0f}, {-2.7f, 2.7f}, 2, -1, {52.5f, -34.0f}, {-2.7f, 2.7f}, 2, -1},
      // Beyond the pitch and beyond the velocity grid: the limit of its sign.
      {{60.0f, 40.0f}, {3.5f, -9.0f}, 0, 0, {52.5f, 34.0f}, {2.7f, -2.7f}, 0, 0},
      {{-60.0f, -40.0f}, {0.0f, 0.0f}, 7, -9, {-52.5f, -34.0f}, {0.0f, 0.0f}, 2, -1},
      // Values off the grid round to the nearest step.
      {{10.34f, -5.66f}, {0.254f, -0.126f}, 1, 1, {10.3f, -5.7f}, {0.25f, -0.13f}, 1, 1},
      // Halves round to the even step.
      {{0.25f, 0.75f}, {0.125f, 0.375f}, 0, 0, {0.2f, 0.8f}, {0.12f, 0.38f}, 0, 0},
      {{-0.25f, -0.75f}, {-0.125f, -0.375f}, 0, 0, {-0.2f, -0.8f}, {-0.12f, -0.38f}, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "pos " << r.pos.x << "," << r.pos.y);
    Message_Info back = round_trip(ball_message(r.pos, r.vel, r.pos_age, r.vel_age));
    EXPECT_TRUE(back.is_ball);
    EXPECT_FALSE(back.has_action);
    EXPECT_POINT(back.ball_pos, r.want_pos.x, r.want_pos.y);
    EXPECT_POINT(back.ball_vel, r.want_vel.x, r.want_vel.y);
    EXPECT_EQ(back.ball_pos_diff, r.want_pos_age);
    EXPECT_EQ(back.ball_vel_diff, r.want_vel_age);
  }
}

TEST(Encode, PlayerRoundTripsWithEachTail) {
  // Second player.
  Message_Info m = player_message(false, 11, TPoint(-10.3f, 5.7f), 2);
  m.has_another_player = true;
  m.a_teammate = true;
  m.a_uniform = 1;
  m.a_pos = TPoint(33.3f, -33.9f);
  m.a_pos_diff = -1;
  Message_Info back = round_trip(m);
  EXPECT_FALSE(back.is_ball);
  EXPECT_FALSE(back.teammate);
  EXPECT_EQ(back.uniform, 11);
  EXPECT_EQ(back.pos_diff, 2);
  EXPECT_POINT(back.pos, -10.3f, 5.7f);
  EXPECT_TRUE(back.has_another_player);
  EXPECT_TRUE(back.a_teammate);
  EXPECT_EQ(back.a_uniform, 1);
  EXPECT_EQ(back.a_pos_diff, -1);
  EXPECT_POINT(back.a_pos, 33.3f, -33.9f);

  // Intercept (not a block) at the far corner, the greatest cycle count.
  m = player_message(true, 4, TPoint(52.5f, 34.0f), -1);
  m.int_pos = TPoint(-52.5f, -34.0f);
  m.cycles = 100;
  m.block = false;
  back = round_trip(m);
  EXPECT_TRUE(back.teammate);
  EXPECT_EQ(back.pos_diff, -1);
  EXPECT_POINT(back.pos, 52.5f, 34.0f);
  EXPECT_FALSE(back.block);
  EXPECT_POINT(back.int_pos, -52.5f, -34.0f);
  EXPECT_EQ(back.cycles, 100);

  // Action tail: a defence action, then a mark target (action 0).
  m = player_message(true, 5, TPoint(1.0f, 2.0f), 1);
  m.has_action = true;
  m.action = 6;
  m.rolex = 11;
  back = round_trip(m);
  EXPECT_TRUE(back.has_action);
  EXPECT_EQ(back.action, 6);
  EXPECT_EQ(back.rolex, 11);
  m.action = 0;
  m.t_unif = 11;
  m.rolex = 0;
  back = round_trip(m);
  EXPECT_TRUE(back.has_action);
  EXPECT_EQ(back.action, 0);
  EXPECT_EQ(back.t_unif, 11);
  EXPECT_EQ(back.rolex, 0);
}

TEST(Encode, SecondPlayerWinsOverTheAction) {
  Message_Info m = player_message(true, 3, TPoint(0, 0), 0);
  m.has_another_player = true;
  m.a_uniform = 9;
  m.a_pos = TPoint(20.0f, 10.0f);
  m.has_action = true;
  m.action = 4;
  Message_Info back = round_trip(m);
  EXPECT_TRUE(back.has_another_player);
  EXPECT_FALSE(back.has_action);
  EXPECT_EQ(back.a_uniform, 9);
  EXPECT_POINT(back.a_pos, 20.0f, 10.0f);
}

TEST(Encode, ABallMessageWithASecondPlayerFlagCarriesNoActionPart) {
  Message_Info m;
  m.is_ball = true;
  m.ball_pos = TPoint(10.0f, -5.0f);
  m.has_another_player = true;
  m.has_action = true;
  m.action = 4;
  m.rolex = 3;
  const std::string text = encoded(m);
  Message_Info back;
  ASSERT_TRUE(decode(text.c_str(), &back));
  EXPECT_TRUE(back.is_ball);
  EXPECT_FALSE(back.has_action);
  EXPECT_POINT(back.ball_pos, 10.0f, -5.0f);
  // The action digits d17-d19 (the second half of character 8 and all of
  // character 9) stay zero.
  int digits[20];
  ASSERT_TRUE(convert(text.c_str(), digits));
  EXPECT_EQ(digits[17], 0);
  EXPECT_EQ(digits[18], 0);
  EXPECT_EQ(digits[19], 0);
}

TEST(Encode, OutOfRangeFieldsAreLimited) {
  struct Row {
    int uniform, action, t_unif, rolex, cycles;
    int want_uniform, want_action, want_t_unif, want_rolex, want_cycles;
  } rows[] = {
      {0, 9, 5, 0, 250, 1, 0, 5, 0, 100},
      {12, -1, 0, 12, -5, 1, 0, 1, 0, 0},
      {INT_MIN, INT_MAX, INT_MAX, -1, INT_MAX, 1, 0, 1, 0, 100},
      {INT_MAX, INT_MIN, INT_MIN, INT_MAX, INT_MIN, 1, 0, 1, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.uniform);
    // With the intercept tail: uniform and cycles.
    Message_Info m = player_message(true, r.uniform, TPoint(0, 0), 0);
    m.cycles = r.cycles;
    Message_Info back = round_trip(m);
    EXPECT_EQ(back.uniform, r.want_uniform);
    EXPECT_EQ(back.cycles, r.want_cycles);
    // With the action tail: action, target and role exchange.
    m.has_action = true;
    m.action = r.action;
    m.t_unif = r.t_unif;
    m.rolex = r.rolex;
    back = round_trip(m);
    EXPECT_EQ(back.action, r.want_action);
    EXPECT_EQ(back.t_unif, r.want_t_unif);
    EXPECT_EQ(back.rolex, r.want_rolex);
  }
}

TEST(Encode, HostileRecordsStayInsideTheAlphabet) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float values[] = {nan, inf, -inf, 1e30f, -1e30f, 0.0f};
  for (float v : values) {
    for (int variant = 0; variant < 4; ++variant) {
      Message_Info m;
      m.is_ball = variant == 0;
      m.has_another_player = variant == 1;
      m.has_action = variant == 2;
      m.uniform = m.a_uniform = m.t_unif = m.rolex = m.cycles = INT_MIN;
      m.pos_diff = m.a_pos_diff = m.ball_pos_diff = m.ball_vel_diff = INT_MAX;
      m.action = INT_MAX;
      m.pos = m.a_pos = m.int_pos = m.ball_pos = m.ball_vel = TPoint(v, -v);
      std::string text = encoded(m);
      for (char c : text) EXPECT_NE(std::strchr(encode_data, c), nullptr) << int(c);
      Message_Info back;
      ASSERT_TRUE(decode(text.c_str(), &back)) << "variant " << variant << " value " << v;
      if (std::isnan(v)) {
        // NaN counts as 0.
        EXPECT_POINT(back.is_ball ? back.ball_pos : back.pos, 0.0f, 0.0f);
        if (back.is_ball) EXPECT_POINT(back.ball_vel, 0.0f, 0.0f);
      }
    }
  }
}

TEST(Decode, RejectsMalformedAndHostileTexts) {
  Message_Info sentinel = player_message(true, 8, TPoint(1.5f, -2.5f), 1);
  sentinel.cycles = 42;
  std::string valid = encoded(player_message(true, 2, TPoint(3, 4), 0));

  // A digit vector of a player message whose age-and-number code says 12.
  // Age-and-number value 44 (digits 4, 5): uniform 12, age -1.
  std::vector<int> unum12 = {0, 0, 0, 0, 0, 0, 0, 0, 4, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  // Second player with uniform 16 (the largest the two digits can carry).
  std::vector<int> second16 = {2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 7, 7, 0};
  // A ball beyond the pitch grid: position value 715,731 = 2,565,723 octal.
  std::vector<int> ball_off_grid = {1, 3, 2, 7, 5, 6, 5, 2, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0};
  // A ball velocity beyond its grid: 292,681 = 1,073,511 octal.
  std::vector<int> vel_off_grid = {1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 5, 3, 7, 0, 1, 5, 0, 0, 0, 0};
  // Intercept in 101 cycles (145 octal).
  std::vector<int> cycles101 = {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 5, 4, 1};
  // Action part with role exchange 12: 12 * 17 = 204 = 314 octal.
  std::vector<int> rolex12 = {4, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 4, 1, 3};
  // Ball velocity age 3 (pair 16): never produced.
  std::vector<int> vel_age3 = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0};

  const std::string hostile[] = {
      "",
      valid.substr(0, 9),
      valid + "0",
      valid.substr(0, 5) + " " + valid.substr(6),
      valid.substr(0, 9) + "(",
      valid.substr(0, 9) + "\"",
      valid.substr(0, 9) + "\xff",
      "synchrone",
      text_of(unum12),
      text_of(second16),
      text_of(ball_off_grid),
      text_of(vel_off_grid),
      text_of(cycles101),
      text_of(rolex12),
      text_of(vel_age3),
  };
  for (const std::string& text : hostile) {
    SCOPED_TRACE(text);
    Message_Info info = sentinel;
    EXPECT_FALSE(decode(text.c_str(), &info));
    EXPECT_EQ(info.uniform, 8);
    EXPECT_EQ(info.cycles, 42);
    EXPECT_POINT(info.pos, 1.5f, -2.5f);
  }
  // A text with an embedded NUL is only as long as its first part.
  std::string with_nul = valid;
  with_nul[4] = '\0';
  Message_Info info;
  EXPECT_FALSE(decode(with_nul.c_str(), &info));
  EXPECT_FALSE(decode(nullptr, &info));
  // The control: the valid text itself is accepted.
  EXPECT_TRUE(decode(valid.c_str(), &info));
  EXPECT_EQ(info.uniform, 2);
}

TEST(Decode, EdgesOfTheCodesAreAccepted) {
  // The digits of a player message with a second player; d19 is not read.
  std::vector<int> digits(20, 0);
  digits[0] = 2;
  digits[8] = 3, digits[9] = 5;    // uniform 11, age 2 (43)
  digits[10] = 7, digits[11] = 7;  // the 64th symbol: second player's value 63
  digits[17] = 3, digits[18] = 5;  // second player 11, age 2
  digits[19] = 7;
  Message_Info info;
  ASSERT_TRUE(decode(text_of(digits).c_str(), &info));
  EXPECT_EQ(text_of(digits)[5], encode_data[63]);
  EXPECT_EQ(info.uniform, 11);
  EXPECT_EQ(info.pos_diff, 2);
  EXPECT_POINT(info.pos, -52.5f, -34.0f);
  EXPECT_EQ(info.a_uniform, 11);
  EXPECT_EQ(info.a_pos_diff, 2);
  EXPECT_FALSE(info.a_teammate);
  EXPECT_POINT(info.a_pos, -49.4f, -34.0f);  // value 31 on the grid

  // The same last digits read as the intercept tail give 7 * 64 + 5 * 8 + 3
  // cycles, and as an action part a role exchange of 28: both rejected.
  digits[0] = 0;
  EXPECT_FALSE(decode(text_of(digits).c_str(), &info));
  digits[0] = 4;
  EXPECT_FALSE(decode(text_of(digits).c_str(), &info));
}

// ---- Applying heard messages to the world model ----

namespace {

class Fill_Received_Map : public script::Core_Fixture {
 protected:
  void SetUp() override {
    Core_Fixture::SetUp();
    c->local_cycle = 50;
    codec = std::make_unique<TMap_Encrypt>(c->map->teammates, c->map->opponents, &c->map->ball, "Ours");
  }

  // The heard form: the opening quote, the ten characters, no closing quote.
  static std::string heard(const Message_Info& m) { return "\"" + encoded(m); }

  Message_Info fill(std::string text, bool* accepted = nullptr) {
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    return codec->fill_received_map(buffer.data(), c->local_cycle, 0, accepted);
  }

  std::unique_ptr<TMap_Encrypt> codec;
};

}  // namespace

TEST_F(Fill_Received_Map, BallPartIsHandedToTheBallWithItsCycles) {
  bool accepted = false;
  Message_Info m = fill(heard(ball_message(TPoint(10.3f, -5.7f), TPoint(0.25f, -1.0f), 1, 2)), &accepted);
  EXPECT_TRUE(accepted);
  EXPECT_TRUE(m.is_ball);
  const TBall& b = c->map->ball;
  EXPECT_TRUE(b.heard_new);
  EXPECT_POINT(b.heard_pos, 10.3f, -5.7f);
  EXPECT_POINT(b.heard_vel, 0.25f, -1.0f);
  EXPECT_EQ(b.heard_postime, 49);
  EXPECT_EQ(b.heard_veltime, 49);
  EXPECT_EQ(b.heard_org_postime, 48);   // 50 - 1 - 1
  EXPECT_EQ(b.heard_org_veltime, 47);   // 50 - 2 - 1
  // The ball position itself waits for the ball model's next update.
  EXPECT_POINT(b.pos, 0.0f, 0.0f);
}

TEST_F(Fill_Received_Map, PlayerPartAppliesOnlyWhenNewerThanTheRecord) {
  struct Row {
    bool teammate;
    int record_time, age;
    bool applied;
    int want_time;
    float want_chance;
  } rows[] = {
      {true, 40, 0, true, 49, 0.9f},
      {true, 40, -1, true, 50, 1.0f},      // age -1: full confidence, observed now
      {false, 40, 2, true, 47, 0.729f},    // opponents go to the opponent records
      {true, 49, 0, false, 49, 0.3f},      // as old as the record: kept
      {false, 49, 2, false, 49, 0.3f},     // older than the record: kept
      {true, 50, -1, false, 50, 0.3f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.teammate << " " << r.record_time << " " << r.age);
    TPlayer* group = r.teammate ? c->map->teammates : c->map->opponents;
    TPlayer* other = r.teammate ? c->map->opponents : c->map->teammates;
    group[6] = other[6] = TPlayer();
    group[6].time = other[6].time = r.record_time;
    group[6].pos_time = other[6].pos_time = r.record_time;
    group[6].pos = other[6].pos = TPoint(-1.0f, -1.0f);
    group[6].pos_chance = other[6].pos_chance = 0.3f;

    Message_Info m = player_message(r.teammate, 6, TPoint(12.4f, -7.1f), r.age);
    m.has_another_player = true;
    m.a_uniform = 6;
    m.a_teammate = !r.teammate;
    m.a_pos = TPoint(30.0f, 30.0f);
    bool accepted = false;
    Message_Info back = fill(heard(m), &accepted);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(back.uniform, 6);
    EXPECT_TRUE(back.has_another_player);
    EXPECT_EQ(group[6].time, r.want_time);
    EXPECT_FLOAT_EQ(group[6].pos_chance, r.want_chance);
    if (r.applied) {
      EXPECT_POINT(group[6].pos, 12.4f, -7.1f);
      EXPECT_EQ(group[6].pos_time, 50);
    } else {
      EXPECT_POINT(group[6].pos, -1.0f, -1.0f);
      EXPECT_EQ(group[6].pos_time, r.record_time);
    }
    // The second player is left to the world update.
    EXPECT_POINT(other[6].pos, -1.0f, -1.0f);
    EXPECT_EQ(other[6].time, r.record_time);
  }
}

TEST_F(Fill_Received_Map, NewsAboutMyselfIsNotApplied) {
  TPlayer& mine = c->map->teammates[4];
  c->map->me = &mine;
  mine.time = 10;
  mine.pos = TPoint(-3.0f, 2.0f);
  mine.pos_chance = 0.5f;
  bool accepted = false;
  fill(heard(player_message(true, 4, TPoint(20.0f, 20.0f), -1)), &accepted);
  EXPECT_TRUE(accepted);
  EXPECT_EQ(mine.time, 10);
  EXPECT_POINT(mine.pos, -3.0f, 2.0f);
  EXPECT_FLOAT_EQ(mine.pos_chance, 0.5f);
}

TEST_F(Fill_Received_Map, HostileTextsChangeNothing) {
  std::string good = encoded(player_message(true, 3, TPoint(5, 5), 0));
  std::vector<int> unum12(20, 0);
  unum12[8] = 4, unum12[9] = 5;
  const std::string hostile[] = {
      "",
      "\"",
      good,                        // no opening quote
      "\"synchrone",              // the pre-kick-off sync word
      "\"" + good + "\"",          // the closing quote kept
      "\"" + good.substr(0, 9),
      "\"" + good + good,
      "\"" + good.substr(0, 9) + ")",
      "\"" + text_of(unum12),
      std::string(8591, 'a'),
  };
  for (const std::string& text : hostile) {
    SCOPED_TRACE(text.substr(0, 30));
    TPlayer& p = c->map->teammates[3];
    p = TPlayer();
    p.time = 10;
    bool accepted = true;
    Message_Info back = fill(text, &accepted);
    EXPECT_FALSE(accepted);
    EXPECT_FALSE(back.is_ball);
    EXPECT_FALSE(back.has_another_player);
    EXPECT_FALSE(back.has_action);
    EXPECT_EQ(back.cycles, 0);
    EXPECT_EQ(back.uniform, 0);
    EXPECT_EQ(p.time, 10);
    EXPECT_FLOAT_EQ(p.pos_chance, 0.0f);
    EXPECT_FALSE(c->map->ball.heard_new);
    EXPECT_EQ(c->map->ball.heard_postime, -2);
  }
  // Without the optional flag a hostile text is just as harmless.
  std::vector<char> text = {'"', 'x', '\0'};
  codec->fill_received_map(text.data(), 0, 0);
  EXPECT_FALSE(c->map->ball.heard_new);
}

// ---- The older verbose format ----

TEST_F(Fill_Received_Map, VerboseFormatBuildsBoundedTexts) {
  EXPECT_TRUE(codec->is_map_string("\"((Ours)(3)(120)<b(1.00 2.00 0 0.00 0.00 0 3)>)"));
  EXPECT_FALSE(codec->is_map_string("((Ours)(3)"));
  EXPECT_FALSE(codec->is_map_string("\"((Ourselves)(3)"));
  EXPECT_FALSE(codec->is_map_string("\"((Our"));

  TPlayer* tm = c->map->teammates;
  tm[2].pos = TPoint(1.25f, -3.0f);
  tm[2].pos_chance = 0.5f;
  tm[5].pos = TPoint(10.0f, 20.0f);
  tm[5].pos_chance = 0.49f;  // below 0.5: left out
  tm[9].pos = TPoint(-7.0f, 0.0f);
  tm[9].pos_chance = 1.0f;
  char out[256];
  codec->get_tp_string(out, sizeof out);
  EXPECT_STREQ(out, "<tp(2 1.2 -3.0 0.5)(9 -7.0 0.0 1.0)>");
  codec->get_op_string(out, sizeof out);
  EXPECT_STREQ(out, "<op>");
  c->map->opponents[3].pos = TPoint(30.0f, -4.5f);
  c->map->opponents[3].pos_chance = 0.8f;
  codec->get_op_string(out, sizeof out);
  EXPECT_STREQ(out, "<op(3 30.0 -4.5 0.8)>");
  codec->get_op_player_string(out, sizeof out, 12);
  EXPECT_STREQ(out, "");
  codec->get_self_message(out, sizeof out, 9, 120);
  EXPECT_STREQ(out, "((Ours)(9)(120)<tp(9 -7.0 0.0 1.0)>)");
  codec->get_ball_message(out, sizeof out, 9, 120, TPoint(1, 2), TPoint(0.5f, -0.25f));
  std::string ball_text(out);
  EXPECT_EQ(ball_text.rfind("((Ours)(9)(120)<b(1.00 2.00 0 0.50 -0.25 0 ", 0), 0u) << ball_text;
  EXPECT_EQ(ball_text.substr(ball_text.size() - 3), ")>)");

  // A short buffer is cut, never overrun.
  char small[12];
  std::memset(small, 'X', sizeof small);
  codec->get_self_message(small, 8, 9, 120);
  EXPECT_STREQ(small, "((Ours)");
  EXPECT_EQ(small[8], 'X');

  char bracket[16];
  EXPECT_EQ(TMap_Encrypt::get_bracket(bracket, sizeof bracket, "<tp(1)>rest"), 7u);
  EXPECT_STREQ(bracket, "<tp(1)>");
  EXPECT_EQ(TMap_Encrypt::get_bracket(bracket, 4, "<tp(1)>"), 3u);
  EXPECT_STREQ(bracket, "<tp");
  EXPECT_EQ(TMap_Encrypt::get_bracket(bracket, sizeof bracket, "no end"), 6u);
  EXPECT_STREQ(bracket, "no end");
}

// ---- The world update decodes what teammates say ----

namespace {

class Heard_In_Update : public world_test::World_Test {
 protected:
  void SetUp() override {
    World_Test::SetUp();
    codec = std::make_unique<TMap_Encrypt>(map->teammates, map->opponents, &map->ball, "Ours");
    core->map_encrypt = codec.get();
  }
  void TearDown() override {
    core->map_encrypt = nullptr;
    World_Test::TearDown();
  }

  void hear(int c, const std::string& text, int unum) {
    Info& p = core->parsed_inf;
    Heard_Info& h = p.heard[++p.heard_last];
    h.time_ = c;
    h.uniform = unum;
    h.sender = 'u';
    std::snprintf(h.text, sizeof h.text, "%s", text.c_str());
  }

  std::unique_ptr<TMap_Encrypt> codec;
};

}  // namespace

TEST_F(Heard_In_Update, EveryPartOfAHeardMessageReachesTheModel) {
  start_cycle(20, 15);
  // Teammate 5 says where it is and that it reaches the ball in 4 cycles.
  Message_Info intercept = player_message(true, 5, TPoint(10.0f, -5.0f), 0);
  intercept.int_pos = TPoint(12.0f, -3.0f);
  intercept.cycles = 4;
  hear(20, "\"" + encoded(intercept), 5);
  // Teammate 3, a cycle ago: two opponents near the offside line.
  Message_Info pair = player_message(false, 9, TPoint(30.0f, 5.0f), 1);
  pair.has_another_player = true;
  pair.a_uniform = 10;
  pair.a_pos = TPoint(35.0f, -2.0f);
  pair.a_pos_diff = 0;
  hear(19, "\"" + encoded(pair), 3);
  // A foreign text last: ignored.
  hear(20, "\"abcdefghi(", 2);
  map->update();

  EXPECT_POINT(map->teammates[5].pos, 10.0f, -5.0f);
  EXPECT_EQ(map->teammates[5].time, 19);
  EXPECT_GT(map->teammates[5].pos_chance, 0.5f);
  const Ball_Intercept_Info& said = map->teammate_intercepts[5];
  EXPECT_EQ(said.heard_time, 20);
  EXPECT_FLOAT_EQ(said.cycles, 3.0f);
  EXPECT_POINT(said.point, 12.0f, -3.0f);

  EXPECT_POINT(map->opponents[9].pos, 30.0f, 5.0f);
  EXPECT_EQ(map->opponents[9].time, 18);
  EXPECT_POINT(map->opponents[10].pos, 35.0f, -2.0f);
  EXPECT_EQ(map->opponents[10].time, 19);

  // The last accepted message is the one kept; the sender of the foreign
  // text is still noted.
  EXPECT_EQ(core->heard_message.uniform, 9);
  EXPECT_TRUE(core->heard_message.has_another_player);
  EXPECT_EQ(core->heard_sender, 2);

  // The update's offside step: opponent 10 at x 35 is the deepest one (not
  // taken for a goalie below 37 m).
  EXPECT_NEAR(map->offside_line, 34.9f, 1e-4);
  EXPECT_FLOAT_EQ(map->offside_line, map->calc_offside());
  EXPECT_FLOAT_EQ(map->predicted_offside_line, map->calc_predicted_offside());
}

// A say of a teammate as the server delivers it: parsed, then decoded by the
// next world update.
TEST_F(Heard_In_Update, ParsedHearMessageIsDecoded) {
  start_cycle(20, 15);
  Message_Info said = player_message(false, 8, TPoint(-20.5f, 17.3f), 0);
  said.int_pos = TPoint(1, 1);
  std::string datagram = "(hear 15 -30 our 5 \"" + encoded(said) + "\")";
  std::vector<char> buffer(datagram.begin(), datagram.end());
  buffer.push_back('\0');
  parser->parse_message(buffer.data());
  ASSERT_EQ(core->parsed_inf.heard_last, 0);
  map->update();
  EXPECT_POINT(map->opponents[8].pos, -20.5f, 17.3f);
  EXPECT_EQ(map->opponents[8].time, 19);
  EXPECT_EQ(core->heard_sender, 5);
}
