// Player tracking: sorting a sight into slots, pointing, velocities and
// their decay, position chance decay, re-identification of unknown players,
// and the player nearest the ball.

#include <cmath>
#include <cstring>

#include "world_fixture.h"

using namespace world_test;

namespace {

class Players_Test : public World_Test {
 protected:
  void SetUp() override {
    World_Test::SetUp();
    me_pose = Pose{TPoint(0, 0), 0};
    map->me->pos = me_pose.pos;
    map->me->head_theta = map->me->body_theta = 0;
    map->me->pos_chance = 1;
  }

  // A sight of local cycle c in the snapshot.
  See_Info& sight(int c) {
    core->local_cycle = c;
    See_Info& see = core->inf.see;
    parser->see_free(&core->inf);
    see.time = see.stamp = see.time_ = c;
    return see;
  }
  // A cycle without a sight.
  void no_sight(int c) {
    core->local_cycle = c;
    parser->see_free(&core->inf);
    core->inf.see.time_ = 0;
  }
  void track() {
    if (map->new_sight()) map->set_other_players_with_see();
    map->set_other_players_with_estimate();
  }
  // A player seen moving at v (change data, facing 0).
  Player_Info& see_moving(See_Info& see, const char* team, int unum, TPoint p, TPoint v) {
    Player_Info& pl = see_player(see, me_pose, team, unum, p);
    TPoint r = p - me_pose.pos;
    float d = len(r);
    TPoint u = r / d;
    TPoint rel = v - map->me->vel;
    pl.dist_chg = rel.x * u.x + rel.y * u.y;
    pl.dir_chg = deg((rel.y * u.x - rel.x * u.y) / d);
    pl.dist_chg_known = pl.dir_chg_known = pl.body_dir_known = pl.head_dir_known = true;
    return pl;
  }

  Pose me_pose;
};

// Seen players go to their slots: numbered ones by number, unnumbered ones
// of a team from 12 on, players without a team to the unknowns; a later
// sight with fewer unnumbered players clears the stale slots.
TEST_F(Players_Test, SortsASightIntoSlots) {
  See_Info& see = sight(10);
  see_player(see, me_pose, "Ours", 3, TPoint(5, 5));
  Player_Info& keeper = see_player(see, me_pose, "Theirs", 1, TPoint(40, 0));
  keeper.goalie = 1;
  see_player(see, me_pose, "Ours", 0, TPoint(-10, 3));
  see_player(see, me_pose, "Ours", 0, TPoint(-12, 4));
  see_player(see, me_pose, "Theirs", 0, TPoint(20, -8));
  see_player(see, me_pose, "", 0, TPoint(30, 10));
  see_player(see, me_pose, "", 0, TPoint(31, 12));
  track();

  struct {
    const TPlayer* p;
    TPoint pos;
  } rows[] = {{&map->teammates[3], TPoint(5, 5)},     {&map->opponents[1], TPoint(40, 0)},
              {&map->teammates[12], TPoint(-10, 3)},  {&map->teammates[13], TPoint(-12, 4)},
              {&map->opponents[12], TPoint(20, -8)},  {&map->unknowns[0], TPoint(30, 10)},
              {&map->unknowns[1], TPoint(31, 12)}};
  for (const auto& row : rows) {
    EXPECT_NEAR(row.p->pos.x, row.pos.x, 1e-3);
    EXPECT_NEAR(row.p->pos.y, row.pos.y, 1e-3);
    EXPECT_FLOAT_EQ(row.p->pos_chance, 1.0f);
    EXPECT_EQ(row.p->pos_time, 10);
    EXPECT_EQ(row.p->time, 10);
    EXPECT_NEAR(row.p->dist, len(row.pos), 1e-3);
  }
  EXPECT_EQ(map->n_unnumbered_teammates, 2);
  EXPECT_EQ(map->n_unnumbered_opponents, 1);
  EXPECT_EQ(map->n_unknowns, 2);
  EXPECT_STREQ(map->teammates[12].team, "Ours");
  EXPECT_STREQ(map->opponents[1].team, "Theirs");
  EXPECT_EQ(map->opponents[1].goalie, 0);  // the mark is taken only with change data
  EXPECT_FLOAT_EQ(map->teammates[14].pos_chance, 0);
  EXPECT_FLOAT_EQ(map->opponents[13].pos_chance, 0);

  See_Info& next = sight(11);
  see_player(next, me_pose, "Ours", 0, TPoint(-11, 3));
  track();
  EXPECT_FLOAT_EQ(map->teammates[12].pos_chance, 1.0f);
  EXPECT_FLOAT_EQ(map->teammates[13].pos_chance, 0);
  EXPECT_FLOAT_EQ(map->opponents[12].pos_chance, 0);
  EXPECT_FLOAT_EQ(map->opponents[1].pos_chance, 0.9f);  // not seen now
  EXPECT_EQ(map->n_unknowns, 0);
}

// A record keeps its own copy of the team it was seen with: emptying the
// snapshot's see record does not change it.
TEST_F(Players_Test, TeamNameIsACopy) {
  See_Info& see = sight(10);
  see_player(see, me_pose, "Theirs", 4, TPoint(8, 0));
  track();
  parser->see_free(&core->inf);
  std::memset(core->inf.see.players[0].team, 'x', sizeof(core->inf.see.players[0].team));
  EXPECT_STREQ(map->opponents[4].team, "Theirs");
}

// More unnumbered players of one team than slots 12..21, or more players
// without a team than the unknown slots less the filler, are dropped.
TEST_F(Players_Test, ExtraPlayersAreDropped) {
  See_Info& see = sight(10);
  for (int i = 0; i < 11; i++) see_player(see, me_pose, "Theirs", 0, TPoint(10 + i, 5));
  track();
  EXPECT_EQ(map->n_unnumbered_opponents, 10);
  for (int j = 12; j <= 21; j++) EXPECT_NEAR(map->opponents[j].pos.x, 10 + j - 12, 1e-3);
  for (int j = 1; j <= 11; j++) EXPECT_FLOAT_EQ(map->opponents[j].pos_chance, 0);

  See_Info& crowd = sight(11);
  for (int i = 0; i < 22; i++) see_player(crowd, me_pose, "", 0, TPoint(10 + i, -5));
  track();
  EXPECT_EQ(map->n_unknowns, 21);
  EXPECT_NEAR(map->unknowns[20].pos.x, 30, 1e-3);
}

// A sight that names me (our team, my number; the server never sends that)
// leaves my own record alone, with or without change data; the other
// players of the sight are still taken.
TEST_F(Players_Test, SightNamingMeLeavesMyRecord) {
  TPlayer& m = *map->me;
  m.vel = TPoint(0.1f, 0.2f);
  m.vel_time = 9;
  m.pos_time = 9;
  m.time = 9;
  const TPlayer before = m;
  See_Info& see = sight(10);
  see_player(see, me_pose, "Ours", kMe, TPoint(20, 20));
  see_moving(see, "Ours", kMe, TPoint(-20, 5), TPoint(0.5f, 0.5f));
  see_player(see, me_pose, "Ours", 2, TPoint(6, 0));
  track();
  EXPECT_EQ(m.pos, before.pos);
  EXPECT_FLOAT_EQ(m.pos_chance, before.pos_chance);
  EXPECT_EQ(m.pos_time, before.pos_time);
  EXPECT_EQ(m.time, before.time);
  EXPECT_EQ(m.vel, before.vel);
  EXPECT_EQ(m.vel_time, before.vel_time);
  EXPECT_EQ(m.theta_known, before.theta_known);
  EXPECT_NEAR(map->teammates[2].pos.x, 6, 1e-3);
  EXPECT_FLOAT_EQ(map->teammates[2].pos_chance, 1.0f);
}

// A teammate seen pointing in cycle 100 and not in 101 is moved 1 m along
// its body; in 102 the mark is cleared.
TEST_F(Players_Test, Pointing) {
  See_Info& s100 = sight(100);
  Player_Info& p = see_player(s100, me_pose, "Ours", 9, TPoint(10, 0));
  p.point_dir = 30;
  p.point_dir_known = true;
  p.body_dir = 90;
  p.head_dir = 90;
  p.body_dir_known = p.head_dir_known = true;
  p.tackling = true;
  track();
  const TPlayer& t = map->teammates[9];
  EXPECT_TRUE(t.pointing);
  EXPECT_FLOAT_EQ(t.point_dir, 30);
  EXPECT_FLOAT_EQ(t.point_time, 100);
  EXPECT_TRUE(t.tackling);
  EXPECT_TRUE(t.theta_known);
  EXPECT_FLOAT_EQ(t.body_theta, 90);

  See_Info& s101 = sight(101);
  see_player(s101, me_pose, "Ours", 9, TPoint(10, 0));
  track();
  EXPECT_TRUE(t.pointing);
  EXPECT_NEAR(t.pos.x, 10, 1e-4);
  EXPECT_NEAR(t.pos.y, 1, 1e-4);
  EXPECT_FALSE(t.tackling);
  EXPECT_FALSE(t.theta_known);

  See_Info& s102 = sight(102);
  see_player(s102, me_pose, "Ours", 9, TPoint(10, 0));
  track();
  EXPECT_FALSE(t.pointing);
  EXPECT_NEAR(t.pos.y, 0, 1e-4);
}

// Seen velocities: change data gives the velocity (capped at the largest
// player speed) and the goalie mark; unseen, its chance decays by 0.85 a
// cycle and it is zeroed below 0.7 (opponents) or at 0.72 and below
// (teammates). A player seen 0.5 mm away keeps its velocity.
TEST_F(Players_Test, VelocitiesAndTheirDecay) {
  See_Info& see = sight(10);
  Player_Info& keeper = see_moving(see, "Theirs", 1, TPoint(10, 0), TPoint(0.4f, 0.3f));
  keeper.goalie = 1;
  see_moving(see, "Ours", 2, TPoint(0, 10), TPoint(-0.2f, 0.1f));
  see_moving(see, "Theirs", 3, TPoint(-5, -5), TPoint(3, 0));  // faster than possible
  map->opponents[4].vel = TPoint(0.3f, 0);
  see_moving(see, "Theirs", 4, TPoint(0.0005f, 0), TPoint(1, 1));
  track();
  const TPlayer& o1 = map->opponents[1];
  const TPlayer& t2 = map->teammates[2];
  EXPECT_NEAR(o1.vel.x, 0.4f, 1e-4);
  EXPECT_NEAR(o1.vel.y, 0.3f, 1e-4);
  EXPECT_EQ(o1.goalie, 1);
  EXPECT_NEAR(t2.vel.x, -0.2f, 1e-4);
  EXPECT_NEAR(t2.vel.y, 0.1f, 1e-4);
  EXPECT_NEAR(map->opponents[3].vel.x, core->player_speed_max, 1e-4);
  EXPECT_EQ(map->opponents[4].vel, TPoint(0.3f, 0));

  struct {
    float chance;
    bool opponent_moving;
    bool teammate_moving;
  } steps[] = {{0.85f, true, true}, {0.7225f, true, true}, {0.614125f, false, false}};
  int c = 10;
  for (const auto& step : steps) {
    no_sight(++c);
    track();
    EXPECT_NEAR(o1.vel_chance, step.chance, 1e-5) << c;
    EXPECT_NEAR(t2.vel_chance, step.chance, 1e-5) << c;
    EXPECT_EQ(o1.vel != TPoint(), step.opponent_moving) << c;
    EXPECT_EQ(t2.vel != TPoint(), step.teammate_moving) << c;
  }
}

// The two velocity thresholds at their boundaries.
TEST_F(Players_Test, VelocityThresholds) {
  struct {
    float chance_before;  // chance of the previous cycle
    bool opponent;
    bool kept;
  } rows[] = {{0.7f / 0.85f + 1e-4f, true, true},  {0.7f / 0.85f - 1e-4f, true, false},
              {0.72f / 0.85f + 1e-4f, false, true}, {0.72f / 0.85f - 1e-4f, false, false},
              {0.19f, true, true}};
  for (const auto& row : rows) {
    TPlayer& p = row.opponent ? map->opponents[5] : map->teammates[5];
    p.vel = TPoint(0.5f, 0);
    p.vel_chance = row.chance_before;
    p.vel_time = 19;
    core->local_cycle = 20;
    map->update_players_vel_with_estimate();
    EXPECT_EQ(p.vel != TPoint(), row.kept) << row.chance_before;
  }
}

// An unseen player's position chance falls by player_chance_decay a cycle;
// it counts as known above 0.4. My own record is left alone.
TEST_F(Players_Test, PositionChanceDecay) {
  See_Info& see = sight(10);
  see_player(see, me_pose, "Theirs", 6, TPoint(10, 10));
  track();
  map->me->pos_time = 0;
  for (int n = 1; n <= 9; n++) {
    no_sight(10 + n);
    track();
    EXPECT_NEAR(map->opponents[6].pos_chance, std::pow(0.9f, n), 1e-5);
    EXPECT_EQ(map->opponents[6].know_pos(), n <= 8) << n;
    EXPECT_EQ(map->opponents[6].pos_time, 10 + n);
    EXPECT_NEAR(map->opponents[6].pos.x, 10, 1e-3);
  }
  EXPECT_FLOAT_EQ(map->me->pos_chance, 1.0f);
  EXPECT_EQ(map->me->pos_time, 0);
}

struct Reid_Row {
  const char* what;
  TPoint unknown;          // where the unknown player is seen
  TPoint opponent;         // where opponent 5 was last seen
  float opponent_chance;   // its chance now
  TPoint teammate;         // where teammate 5 was last seen
  float teammate_chance;
  int matched;             // 1 opponent, 2 teammate, 0 none
};

class Reidentify : public Players_Test, public ::testing::WithParamInterface<Reid_Row> {};

// An unknown player seen close to me is taken for a known player who was
// not seen now and could have run there.
TEST_P(Reidentify, UnknownCloseToMe) {
  const Reid_Row& row = GetParam();
  TPlayer& o = map->opponents[5];
  TPlayer& t = map->teammates[5];
  o.pos = row.opponent;
  o.pos_chance = row.opponent_chance;
  o.pos_time = 30;
  t.pos = row.teammate;
  t.pos_chance = row.teammate_chance;
  t.pos_time = 30;
  See_Info& see = sight(30);
  see_player(see, me_pose, "", 0, row.unknown);
  track();
  TPlayer* who = row.matched == 1 ? &o : row.matched == 2 ? &t : nullptr;
  EXPECT_EQ(map->n_unknowns, who ? 0 : 1) << row.what;
  if (who) {
    EXPECT_NEAR(who->pos.x, row.unknown.x, 1e-3) << row.what;
    EXPECT_NEAR(who->pos.y, row.unknown.y, 1e-3) << row.what;
    EXPECT_FLOAT_EQ(who->pos_chance, 1.0f);
    EXPECT_FALSE(who->theta_known);
  }
  if (row.matched != 1) {
    EXPECT_EQ(o.pos, row.opponent) << row.what;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Reidentify,
    ::testing::Values(
        // 3 cycles unseen (0.729), 2 m away: (2 - 0.1) / 3 < 1.
        Reid_Row{"opponent 2 m away", TPoint(4, 0), TPoint(4, 2), 0.729f, TPoint(), 0, 1},
        // (4 - 0.1) / 3 > 1: too far to have run there.
        Reid_Row{"opponent 4 m away", TPoint(4, 0), TPoint(4, 4), 0.729f, TPoint(), 0, 0},
        Reid_Row{"teammate when no opponent fits", TPoint(4, 0), TPoint(4, 4), 0.729f, TPoint(3, 1), 0.81f, 2},
        Reid_Row{"unknown 6 m from me", TPoint(6, 0), TPoint(6, 0.5f), 0.729f, TPoint(), 0, 0},
        Reid_Row{"opponent seen now", TPoint(4, 0), TPoint(4, 0.5f), 1.0f, TPoint(), 0, 0},
        Reid_Row{"opponent hardly known", TPoint(4, 0), TPoint(4, 0.5f), 0.45f, TPoint(), 0, 0}));

// My own record is never taken for an unknown player.
TEST_F(Players_Test, ReidentifyNeverTakesMe) {
  map->me->pos = TPoint(0, 0);
  map->me->pos_chance = 0.9f;
  map->me->pos_time = 30;
  See_Info& see = sight(30);
  see_player(see, me_pose, "", 0, TPoint(1, 0));
  track();
  EXPECT_EQ(map->n_unknowns, 1);
  EXPECT_EQ(map->me->pos, TPoint(0, 0));
}

// The ball model learns where the player nearest the ball stands (other
// than me, among well-known teammates and opponents).
TEST_F(Players_Test, ClosestPlayerToTheBall) {
  core->local_cycle = 40;
  map->ball.pos = TPoint(10, 10);
  map->me->pos = TPoint(10, 10.1f);
  map->teammates[2].pos = TPoint(12, 10);
  map->teammates[2].pos_chance = 0.95f;
  map->teammates[3].pos = TPoint(10.5f, 10);
  map->teammates[3].pos_chance = 0.85f;  // not known well enough
  map->opponents[4].pos = TPoint(11, 10);
  map->opponents[4].pos_chance = 0.9f;
  map->set_ball_closest_player();
  ASSERT_TRUE(map->ball.iscrpos_known(40));
  EXPECT_NEAR(map->ball.closestrpos(40).x, 1, 1e-5);
  EXPECT_TRUE(map->ball.other_kick(40));

  map->opponents[4].pos_chance = 0.5f;
  map->set_ball_closest_player();
  EXPECT_NEAR(map->ball.closestrpos(40).x, 2, 1e-5);
  EXPECT_FALSE(map->ball.other_kick(40));
}

}  // namespace
