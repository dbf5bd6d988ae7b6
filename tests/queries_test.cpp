// World queries: nearest players, distances and directions by slot, the
// offside lines, the tackle probability, the view tests and the fastest
// players to the ball.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "frame/core.h"
#include "support/core_fixture.h"
#include "support/world_setup.h"
#include "world/world.h"

namespace {

class Queries : public script::Core_Fixture {
 protected:
  static constexpr int kMe = 7;

  void SetUp() override {
    Core_Fixture::SetUp();
    map = c->map;
    script::play_as(c, kMe)->pos_chance = 1.0f;
    c->local_cycle = 100;
  }

  static void place(TPlayer& p, float x, float y, float chance) {
    p.pos = TPoint(x, y);
    p.pos_chance = chance;
  }

  TWorld_Model* map = nullptr;
};

}  // namespace

// Each check below reads only records whose chance passes the query's limit: 0.4 is too low, while
// 0.5 and above count in these cases.
TEST_F(Queries, ClosestPlayersCountOnlyKnownPositions) {
  TPoint target(10.0f, 0.0f);
  // With every record left at its default, nobody is known and both queries answer -1.
  EXPECT_EQ(map->closest_opponent_to(target), -1);
  EXPECT_EQ(map->closest_unknown_to(target), -1);

  place(map->opponents[4], 10.0f, 3.0f, 0.9f);
  place(map->opponents[2], 10.0f, -3.0f, 0.9f);  // as near: the lower number wins
  place(map->opponents[8], 10.0f, 1.0f, 0.4f);   // nearest, but not known
  EXPECT_EQ(map->closest_opponent_to(target), 2);
  // Opponent slots without a number are not searched.
  map->n_unnumbered_opponents = 1;
  place(map->opponents[12], 10.0f, 0.5f, 1.0f);
  // last_slot(1) is 12, so slot 12 is in use, yet the answer stays 2: this query searches only the
  // numbered slots.
  EXPECT_EQ(map->closest_opponent_to(target), 2);

  // My own record counts among the teammates, and so do unnumbered slots.
  place(*map->me, 0.0f, 0.0f, 1.0f);
  EXPECT_EQ(map->closest_teammate_to(target), kMe);
  map->n_unnumbered_teammates = 2;
  place(map->teammates[13], 9.0f, 0.0f, 0.5f);
  // Slot 13 lies inside last_slot(2) and is 1 m from the target, so it beats my 10 m even at
  // chance 0.5.
  EXPECT_EQ(map->closest_teammate_to(target), 13);

  // Unknown-team players end before the filler record at n_unknowns.
  map->n_unknowns = 1;
  place(map->unknowns[0], -20.0f, 0.0f, 0.8f);
  place(map->unknowns[1], 10.0f, 0.0f, 0.49f);
  // unknowns[1] is the filler record at index n_unknowns, so the known player 30 m away at index 0
  // wins over it.
  EXPECT_EQ(map->closest_unknown_to(target), 0);
  map->unknowns[1].pos_chance = 1.0f;
  // Giving the filler full chance changes nothing: it is never searched, whatever its chance.
  EXPECT_EQ(map->closest_unknown_to(target), 0);
}

TEST_F(Queries, DistanceAndAngleBySlotAnswerFarAwayOutsideTheSlots) {
  place(*map->me, 0.0f, 0.0f, 1.0f);
  map->me->body_theta = 90.0f;
  place(map->opponents[11], 3.0f, 4.0f, 0.9f);
  place(map->opponents[12], 5.0f, 0.0f, 0.9f);  // an unnumbered slot not in use
  EXPECT_FLOAT_EQ(map->opponent_dist(11), 5.0f);
  // The 3-4-5 point lies at atan2(4, 3) = 53.13 degrees; from a body at 90 that is -36.87.
  EXPECT_NEAR(map->opponent_angle_from_body(11), 53.130102f - 90.0f, 1e-4);
  // Slot 12 with no unnumbered slots in use, negative numbers and numbers past 21 all answer
  // FLT_MAX for distance and angle.
  for (int i : {12, -1, 22, 1000, -1000}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(map->opponent_dist(i), FLT_MAX);
    EXPECT_EQ(map->opponent_angle_from_body(i), FLT_MAX);
  }
  map->n_unnumbered_opponents = 1;
  EXPECT_FLOAT_EQ(map->opponent_dist(12), 5.0f);
  // Once slot 12 is in use, (5, 0) lies at 0 degrees on the field, so it is -90 from a body at 90.
  EXPECT_NEAR(map->opponent_angle_from_body(12), -90.0f, 1e-4);
  map->opponents[11].pos_chance = 0.4f;
  EXPECT_EQ(map->opponent_dist(11), FLT_MAX);

  map->n_unknowns = 2;
  // Only dist is set on this record, so unknown_dist returns the stored field, not a distance
  // computed from a position.
  map->unknowns[1].dist = 12.5f;
  place(map->unknowns[2], 0.0f, 10.0f, 0.49f);  // the filler record
  EXPECT_FLOAT_EQ(map->unknown_dist(1), 12.5f);
  for (int i : {2, 3, -1, 22}) EXPECT_EQ(map->unknown_dist(i), FLT_MAX) << i;
  // The angle query still answers for the filler index: (0, 10) is at 90 degrees on the field,
  // which is 0 from a body at 90.
  EXPECT_NEAR(map->unknown_angle_from_body(2), 0.0f, 1e-4);
  for (int i : {3, -1, 22}) EXPECT_EQ(map->unknown_angle_from_body(i), FLT_MAX) << i;
}

// Only opponents with x above 0 and a chance above 0.6 count, so the player at 20 (chance 0.61)
// beats the one at 40 (chance 0.6).
TEST_F(Queries, FarthestOpponent) {
  EXPECT_EQ(map->farthest_opponent(), 0);
  place(map->opponents[3], -10.0f, 0.0f, 1.0f);
  EXPECT_EQ(map->farthest_opponent(), 0);  // only x above 0 counts
  place(map->opponents[5], 20.0f, 0.0f, 0.61f);
  place(map->opponents[6], 40.0f, 0.0f, 0.6f);
  EXPECT_EQ(map->farthest_opponent(), 5);
}

namespace {

// One offside case: opponents fill slots 1, 2, ... in order, and line and predicted are the
// expected results of calc_offside and calc_predicted_offside.
struct Offside_Row {
  const char* what;
  float ball_x;
  struct Opp {
    float x, chance, vx;
  };
  std::vector<Opp> opponents;   // opponents 1, 2, ...
  std::vector<Opp> unknowns;
  float line, predicted;
};

}  // namespace

TEST_F(Queries, OffsideLines) {
  const Offside_Row rows[] = {
      {"the deepest at 45 is their goalie", 10, {{45, 0.9f, 0}, {30, 0.8f, 0}}, {}, 29.9f, 29.9f},
      {"the deepest at 35 counts", 10, {{35, 0.9f, 0}, {30, 0.8f, 0}}, {}, 34.9f, 34.9f},
      {"exactly 37 is their goalie", 10, {{37, 0.9f, 0}, {30, 0.8f, 0}}, {}, 29.9f, 29.9f},
      {"nobody known, ball behind the centre", -5, {}, {}, -0.1f, -0.1f},
      {"the ball beyond the last defender", 20, {{15, 0.9f, 0}}, {}, 19.9f, 19.9f},
      {"chance 0.7 is not enough for the line", 0, {{20, 0.7f, 0}, {10, 0.71f, 0}}, {}, 9.9f, 9.9f},
      // Deepest needs more than 0.6: at 0.6 the player at 40 is not taken for
      // the goalie, so the one at 38 is; the line stays at 30.
      {"deepest needs a chance above 0.6", 0, {{40, 0.6f, 0}, {38, 0.9f, 0}, {30, 0.9f, 0}}, {}, 29.9f, 29.9f},
      {"unknown-team players count now, not predicted", 0, {{10, 0.9f, 0}}, {{25, 0.8f, 0}}, 24.9f, 9.9f},
      {"the prediction moves the players, not the ball", 12, {{10, 0.9f, 1.5f}, {40, 0.9f, -2}}, {}, 11.9f, 11.9f},
      {"the prediction moves the players", 0, {{10, 0.9f, 1.5f}, {40, 0.9f, 5}}, {}, 9.9f, 11.4f},
  };
  for (const Offside_Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Reset every opponent and unknown record, so that no placement from an earlier row leaks into
    // this one.
    for (TPlayer& p : map->opponents) p = TPlayer();
    for (TPlayer& p : map->unknowns) p = TPlayer();
    map->ball.pos = TPoint(r.ball_x, 0);
    for (size_t i = 0; i < r.opponents.size(); ++i) {
      place(map->opponents[i + 1], r.opponents[i].x, 0, r.opponents[i].chance);
      map->opponents[i + 1].vel = TPoint(r.opponents[i].vx, 0);
    }
    map->n_unknowns = static_cast<int>(r.unknowns.size());
    for (size_t i = 0; i < r.unknowns.size(); ++i) place(map->unknowns[i], r.unknowns[i].x, 0, r.unknowns[i].chance);
    EXPECT_NEAR(map->calc_offside(), r.line, 1e-4);
    EXPECT_NEAR(map->calc_predicted_offside(), r.predicted, 1e-4);
  }
}

TEST_F(Queries, TackleProbability) {
  struct Row {
    float ahead, aside;  // ball relative to me in my body frame
    float exponent;
    float want;
  } rows[] = {
      {-0.3f, 0.0f, 6, 1 - std::pow(0.6f, 6.0f)},        // 0.953
      {-0.6f, 0.0f, 6, 0},
      {1.0f, 0.5f, 6, 1 - 2 * std::pow(0.4f, 6.0f)},     // 0.992
      {2.6f, 0.0f, 6, 0},
      {0.0f, 1.3f, 6, 0},
      {0.0f, 0.0f, 6, 1},
      // Behind me with an odd or fractional exponent: still within 0..1.
      {-0.3f, 0.0f, 5, 1 - std::pow(0.6f, 5.0f)},
      {-0.3f, 0.0f, 2.5f, 1 - std::pow(0.6f, 2.5f)},
      // At the corner of the area both terms are 1: no negative chance.
      {2.5f, 1.25f, 6, 0},
      {-0.5f, -1.25f, 1, 0},
  };
  // The body-frame rows reduce to 1 minus two powers: 1 m ahead and 0.5 m aside give 1 - (1/2.5)^6
  // - (0.5/1.25)^6 = 0.992.
  place(*map->me, 10.0f, -5.0f, 1.0f);
  map->ball.pos_chance = 1.0f;
  for (float body : {0.0f, 90.0f, -135.0f}) {
    map->me->body_theta = body;
    float a = body * static_cast<float>(M_PI) / 180.0f;
    for (const Row& r : rows) {
      SCOPED_TRACE(testing::Message() << "body " << body << " ball " << r.ahead << "," << r.aside << " e " << r.exponent);
      c->tackle_exponent = r.exponent;
      // Rotate the body-frame offset by the body angle into field coordinates around my position.
      map->ball.pos = map->me->pos + TPoint(r.ahead * std::cos(a) - r.aside * std::sin(a),
                                            r.ahead * std::sin(a) + r.aside * std::cos(a));
      float p = map->get_tackle_probability();
      EXPECT_NEAR(p, r.want, 1e-4);
      EXPECT_GE(p, 0.0f);
      EXPECT_LE(p, 1.0f);
    }
  }
  // A zero reach behind me and a ball right at my feet: 0, not NaN.
  c->tackle_exponent = 6;
  // With a zero reach behind and the ball at my feet the ratio would be 0/0; the test requires a
  // plain 0.
  c->tackle_back_dist = 0;
  map->me->body_theta = 0;
  map->ball.pos = map->me->pos;
  EXPECT_EQ(map->get_tackle_probability(), 0.0f);
}

TEST_F(Queries, TackleProbabilityOfAPointFromWhereIWillBe) {
  place(*map->me, 0.0f, 0.0f, 1.0f);
  map->me->vel = TPoint(1.0f, 0.0f);
  map->me->body_theta = 0;
  // With no dash, a velocity of 1 moves me to where the point form of the query measures from, so
  // the offsets match the rows above.
  TPoint next = map->my_predicted_position(1, 0, 0);
  EXPECT_NEAR(map->get_tackle_probability(next + TPoint(-0.3f, 0)), 1 - std::pow(0.6f, 6.0f), 1e-4);
  EXPECT_NEAR(map->get_tackle_probability(next + TPoint(1.0f, 0.5f)), 1 - 2 * std::pow(0.4f, 6.0f), 1e-4);
}

TEST_F(Queries, BallWithinTheNeckRange) {
  // The ball position unknown: 60 degrees is tested.
  map->ball.pos_chance = 0;
  // With the ball position unknown, 60 degrees is tested against maxneckang: 90 passes and 50
  // fails.
  EXPECT_TRUE(map->can_see_ball_with_neck());
  c->maxneckang = 50;
  EXPECT_FALSE(map->can_see_ball_with_neck());
  c->maxneckang = 90;
  map->ball.pos_chance = 1.0f;
  for (float dir : {-90.0f, 0.0f, 90.0f}) {
    map->ball.body_rel_dir = dir;
    EXPECT_TRUE(map->can_see_ball_with_neck()) << dir;
  }
  // A known ball passes up to ±maxneckang inclusive, so 90 is in and 90.5 is out.
  map->ball.body_rel_dir = 90.5f;
  EXPECT_FALSE(map->can_see_ball_with_neck());
}

TEST_F(Queries, PointsInSight) {
  place(*map->me, 0.0f, 0.0f, 1.0f);
  map->me->body_theta = 0;
  map->me->neck_theta = 30;
  // A head at 30 with a 90 degree view sees -15 to 75, so -14 and 70 are inside while -16 and 76
  // are outside.
  c->inf.sense.view_width = 90;  // 45 degrees each side of the head
  auto at = [](float dist, float dir) {
    float a = dir * static_cast<float>(M_PI) / 180.0f;
    return TPoint(dist * std::cos(a), dist * std::sin(a));
  };
  EXPECT_TRUE(map->must_be_in_sight(at(20, 70)));
  EXPECT_TRUE(map->must_be_in_sight(at(20, -14)));
  EXPECT_FALSE(map->must_be_in_sight(at(20, -16)));
  EXPECT_FALSE(map->must_be_in_sight(at(20, 76)));
  EXPECT_TRUE(map->must_be_in_sight(at(2.9f, 180)));  // nearer than visible_distance
  // Without care: 11 degrees inside the cone, 0.1 m nearer.
  EXPECT_TRUE(map->must_be_in_sight_with_no_care(at(20, 60)));
  // The no-care cone is 11 degrees narrower on each side, 64 at the top, so 60 passes and 66 does
  // not.
  EXPECT_FALSE(map->must_be_in_sight_with_no_care(at(20, 66)));
  EXPECT_TRUE(map->must_be_in_sight_with_no_care(at(2.85f, 180)));
  EXPECT_FALSE(map->must_be_in_sight_with_no_care(at(2.95f, 180)));
}

// ---- Fastest players to the ball, from this cycle's intercept caches ----

namespace {

// Fills this cycle's intercept caches directly, so the fastest-player queries can be checked
// without running any interception.
class Fastest : public Queries {
 protected:
  // A fresh cache entry for this cycle, so the queries read it as it is.
  void intercept(Ball_Intercept_Info* cache, int slot, float cycles, int kind = 4) {
    Ball_Intercept_Info& e = cache[slot];
    e = Ball_Intercept_Info();
    // Stamping the entry with the current local_cycle makes the queries read it as it is.
    e.time = c->local_cycle;
    e.cycles = cycles;
    e.kind = kind;
    // Kind 0 marks an entry as not found; the point's x simply mirrors the cycle count.
    e.found = kind != 0;
    e.point = TPoint(cycles, 0);
  }
  void teammate(int slot, float cycles, int kind = 4, float chance = 0.9f) {
    map->teammates[slot].pos_chance = chance;
    intercept(map->teammate_intercepts, slot, cycles, kind);
  }
  void opponent(int slot, float cycles, int kind = 4, float chance = 0.9f) {
    map->opponents[slot].pos_chance = chance;
    intercept(map->opponent_intercepts, slot, cycles, kind);
  }
  void fastest(int* unum, bool* is_teammate) { map->fastest_player_to_ball(unum, is_teammate); }
};

}  // namespace

TEST_F(Fastest, NobodyKnownLeavesMe) {
  teammate(kMe, 12);
  EXPECT_EQ(map->fastest_opponent_to_ball(), 0);
  EXPECT_EQ(map->fastest_teammate_to_ball(), kMe);
  // The start values are ones the call must overwrite for the checks to pass.
  int unum = -5;
  bool is_teammate = false;
  fastest(&unum, &is_teammate);
  EXPECT_EQ(unum, kMe);
  EXPECT_TRUE(is_teammate);
}

TEST_F(Fastest, Rows) {
  struct Row {
    const char* what;
    float me;
    std::vector<std::vector<float>> teammates;  // {slot, cycles, kind, chance}
    std::vector<std::vector<float>> opponents;
    int n_unnumbered;
    int want_teammate, want_opponent, want_player;
    bool want_is_teammate;
  } rows[] = {
      {"a tie goes to the teammate", 8, {{3, 5, 4, 0.9f}}, {{6, 5, 4, 0.9f}}, 0, 3, 6, 3, true},
      {"an opponent strictly faster", 8, {{3, 5, 4, 0.9f}}, {{6, 4, 4, 0.9f}}, 0, 3, 6, 6, false},
      {"a teammate as fast as me is not faster", 5, {{3, 5, 4, 0.9f}}, {}, 0, kMe, 0, kMe, true},
      {"kickable now counts (kind 2)", 8, {{3, 0, 2, 0.9f}}, {{6, 0, 2, 0.9f}}, 0, 3, 6, 3, true},
      {"nothing found (kind 0) does not count", 8, {{3, 1, 0, 0.9f}}, {{6, 1, 0, 0.9f}}, 0, kMe, 0, kMe, true},
      {"a chance below 0.5 does not count", 8, {{3, 1, 4, 0.49f}}, {{6, 1, 4, 0.49f}}, 0, kMe, 0, kMe, true},
      {"the first of equal opponents", 8, {}, {{2, 3, 4, 0.9f}, {9, 3, 4, 0.9f}}, 0, kMe, 2, 2, false},
      {"unnumbered slots in use count", 8, {{12, 2, 4, 0.9f}}, {{12, 1, 4, 0.9f}}, 1, 12, 12, 12, false},
      {"unnumbered slots not in use do not", 8, {{12, 2, 4, 0.9f}}, {{12, 1, 4, 0.9f}}, 0, kMe, 0, kMe, true},
      {"unreachable opponents never win", 1000, {}, {{4, 1000, 4, 0.9f}}, 0, kMe, 4, kMe, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Before each row, only my own record is known and every cache entry is a kind 0 miss at 1000
    // cycles.
    for (int i = 0; i < 22; ++i) {
      map->teammates[i].pos_chance = i == kMe ? 1.0f : 0.0f;
      map->opponents[i].pos_chance = 0;
      intercept(map->teammate_intercepts, i, 1000, 0);
      intercept(map->opponent_intercepts, i, 1000, 0);
    }
    map->n_unnumbered_teammates = map->n_unnumbered_opponents = r.n_unnumbered;
    teammate(kMe, r.me, 4, 1.0f);
    for (const auto& t : r.teammates) teammate(static_cast<int>(t[0]), t[1], static_cast<int>(t[2]), t[3]);
    for (const auto& o : r.opponents) opponent(static_cast<int>(o[0]), o[1], static_cast<int>(o[2]), o[3]);

    EXPECT_EQ(map->fastest_teammate_to_ball(), r.want_teammate);
    EXPECT_EQ(map->fastest_opponent_to_ball(), r.want_opponent);
    int unum = -5;
    // is_teammate starts opposite to the wanted value, so the check passes only if
    // fastest_player_to_ball writes it.
    bool is_teammate = !r.want_is_teammate;
    fastest(&unum, &is_teammate);
    EXPECT_EQ(unum, r.want_player);
    EXPECT_EQ(is_teammate, r.want_is_teammate);
  }
}

TEST(LastSlot, StaysWithinTheSlotsWhateverTheCount) {
  struct Row {
    int n_unnumbered, last;
  } rows[] = {{-5, 11}, {0, 11}, {3, 14}, {10, 21}, {11, 21}, {500, 21}};
  // last_slot is 11 plus the unnumbered count, held within 11 to 21: -5 gives 11, 3 gives 14, 500
  // gives 21.
  for (const Row& r : rows) EXPECT_EQ(last_slot(r.n_unnumbered), r.last) << r.n_unnumbered;
}
