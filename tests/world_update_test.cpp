// The world model's per-cycle update: sights before, after and without the
// update, a second call in one cycle, heard messages, the record's
// construction, the history reads and the bookkeeping steps.

#include <cfloat>
#include <cmath>
#include <cstring>

#include "frame/client.h"
#include "world_fixture.h"

using namespace world_test;

namespace {

class Update_Test : public World_Test {
 protected:
  // A sight of the true pose in the record being filled: a line, the
  // nearest flag "c", the ball and a few players.
  See_Info& full_sight(int c, int T, const Pose& pose, TPoint ball) {
    See_Info& see = new_see(c, T);
    see_line(see, pose, 'b');
    see_flag(see, pose, "c", TPoint(0, 0));
    see_flag(see, pose, "c b", TPoint(0, 34));
    see_ball(see, pose, ball);
    see_player(see, pose, "Ours", 3, TPoint(-5, 4));
    see_player(see, pose, "Theirs", 9, TPoint(12, 6));
    see_player(see, pose, "", 0, TPoint(20, 20));
    return see;
  }

  // A teammate's message in the record being filled, parsed at local cycle c.
  void hear(int c, const char* text, int unum) {
    Info& p = core->parsed_inf;
    Heard_Info& h = p.heard[++p.heard_last];
    h.time_ = c;
    h.uniform = unum;
    h.sender = 'u';
    std::snprintf(h.text, sizeof(h.text), "%s", text);
  }
};

// A sight of this cycle localises me, places the ball and the players and
// empties the parser's see record; a second call in the cycle does nothing.
TEST_F(Update_Test, SightOfThisCycleAndASecondCall) {
  Pose pose{TPoint(-10, 5), 60};
  start_cycle(5, 5, 0, 0, 20);
  full_sight(5, 5, pose, TPoint(-8, 9));
  map->update();

  EXPECT_TRUE(map->new_sight());
  EXPECT_EQ(core->last_sight, 5);
  EXPECT_NEAR(map->me->pos.x, -10, 1e-3);
  EXPECT_NEAR(map->me->pos.y, 5, 1e-3);
  EXPECT_NEAR(map->me->head_theta, 60, 1e-3);
  EXPECT_NEAR(map->me->body_theta, 40, 1e-3);
  EXPECT_FLOAT_EQ(map->me->pos_chance, 1.0f);
  EXPECT_EQ(map->me->pos_time, 5);
  EXPECT_NEAR(map->ball.pos.x, -8, 1e-3);
  EXPECT_NEAR(map->ball.pos.y, 9, 1e-3);
  EXPECT_FLOAT_EQ(map->ball.pos_chance, 1.0f);
  EXPECT_NEAR(map->teammates[3].pos.x, -5, 1e-3);
  EXPECT_NEAR(map->opponents[9].pos.y, 6, 1e-3);
  EXPECT_FLOAT_EQ(map->opponents[9].pos_chance, 1.0f);
  EXPECT_EQ(map->n_unknowns, 1);
  EXPECT_EQ(core->inf.see.player_count, 3);
  EXPECT_EQ(core->parsed_inf.see.time_, -1);
  EXPECT_EQ(core->parsed_inf.see.flag_count, 0);
  EXPECT_EQ(core->inf.sense.time_, 5);
  EXPECT_FALSE(logged("error: World_Model::update --> this cycle we haven't sense body."));
  EXPECT_FLOAT_EQ(map->viewwidth.get(5, 0), 90);

  // A later sight in the same cycle waits for the next update.
  Pose moved{TPoint(0, 0), 0};
  full_sight(5, 5, moved, TPoint(3, 3));
  map->update();
  EXPECT_NEAR(map->me->pos.x, -10, 1e-3);
  EXPECT_FLOAT_EQ(map->me->pos_chance, 1.0f);
  EXPECT_NEAR(map->ball.pos.x, -8, 1e-3);
  EXPECT_EQ(core->parsed_inf.see.flag_count, 2);
}

// Sights captured from a real server, one agent on each side, taken from
// the datagram through the parser into the model.
TEST_F(Update_Test, CapturedSightsOfBothSides) {
  const char* sense =
      "(sense_body 0 (view_mode high normal) (stamina 8000 1) (speed 0 0) (head_angle 0) (kick 0) (dash 0) "
      "(turn 0) (say 0) (turn_neck 0) (catch 0) (move 1) (change_view 0) (arm (movable 0) (expires 0) "
      "(target 0 0) (count 0)) (focus (target none) (count 0)) (tackle (expires 0) (count 0)))";
  struct {
    const char* team;
    const char* init;
    const char* see;
    float head;
    TPoint pos;
    TPoint ball;  // (1000, 0): not seen
    int teammate;
    TPoint teammate_pos;
    int opponent;
    TPoint opponent_pos;
  } rows[] = {
      {"Alpha", "(init l 2 before_kick_off)",
       "(see 0 ((f c) 11.4 25 0 0) ((f r t) 69.4 -25) ((f r b) 73.7 32) ((f g r b) 64.1 11) ((g r) 62.8 4) "
       "((f g r t) 62.8 -2) ((f p r b) 52.5 28) ((f p r c) 46.5 6) ((f p r t) 48.9 -18) ((f t r 30) 53 -40) "
       "((f t r 40) 60.9 -34) ((f t r 50) 69.4 -30) ((f b r 40) 66.7 41) ((f b r 50) 74.4 36) ((f r 0) 68 4) "
       "((f r t 10) 68 -4) ((f r t 20) 69.4 -13) ((f r t 30) 72.2 -20) ((f r b 10) 69.4 12) ((f r b 20) 72.2 20) "
       "((f r b 30) 75.9 27) ((b) 11 25 0 0) ((p \"Alpha\" 1 goalie) 0.6 -39 0 0 0 0) ((p \"Beta\" 1) 16.4 -6 0 0 0 0) "
       "((l r) 62.8 90))",
       0, TPoint(-10.332f, -4.818f), TPoint(-0.363f, -0.169f), 1, TPoint(-9.866f, -5.196f), 1,
       TPoint(5.978f, -6.532f)},
      {"Beta", "(init r 1 before_kick_off)",
       "(see 0 ((f r t) 53.5 -31) ((f r b) 61.6 42) ((f g r b) 47.9 17) ((g r) 46.5 8) ((f g r t) 45.6 0) "
       "((f p r b) 39.6 42) ((f p r c) 30 13 0 0) ((f p r t) 32.1 -25 0 0) ((f t r 40) 46.5 -44) "
       "((f t r 50) 54.1 -37) ((f r 0) 51.4 7) ((f r t 10) 50.9 -4) ((f r t 20) 52.5 -15) ((f r t 30) 55.7 -25) "
       "((f r b 10) 53.5 18) ((f r b 20) 57.4 28) ((f r b 30) 62.8 36) ((l r) 45.6 90))",
       180, TPoint(-6.769f, 6.749f), TPoint(1000, 0), 0, TPoint(), 0, TPoint()},
  };
  for (const auto& row : rows) {
    TearDown();
    SetUp();
    reset_run_loop();
    std::snprintf(core->team_name, sizeof(core->team_name), "%s", row.team);
    std::string init = row.init, sense_text = sense, see_text = row.see;
    parser->parse_message(&init[0]);
    core->inf = core->parsed_inf;
    map->me = &map->teammates[core->inf.uniform];
    handle_datagram(core, &sense_text[0]);
    handle_datagram(core, &see_text[0]);
    map->update();

    EXPECT_TRUE(map->new_sight()) << row.team;
    EXPECT_NEAR(norm_deg(map->me->head_theta - row.head), 0, 1e-3) << row.team;
    EXPECT_NEAR(map->me->pos.x, row.pos.x, 0.01f) << row.team;
    EXPECT_NEAR(map->me->pos.y, row.pos.y, 0.01f) << row.team;
    EXPECT_FLOAT_EQ(map->me->pos_chance, 1.0f);
    if (row.ball.x < 1000) {
      EXPECT_NEAR(map->ball.pos.x, row.ball.x, 0.01f);
      EXPECT_NEAR(map->ball.pos.y, row.ball.y, 0.01f);
      EXPECT_TRUE(map->ball.know_pos());
    } else {
      EXPECT_FALSE(map->ball.know_pos());
    }
    if (row.teammate > 0) {
      const TPlayer& t = map->teammates[row.teammate];
      EXPECT_NEAR(t.pos.x, row.teammate_pos.x, 0.01f);
      EXPECT_NEAR(t.pos.y, row.teammate_pos.y, 0.01f);
      EXPECT_EQ(t.goalie, 1);
      const TPlayer& o = map->opponents[row.opponent];
      EXPECT_NEAR(o.pos.x, row.opponent_pos.x, 0.01f);
      EXPECT_NEAR(o.pos.y, row.opponent_pos.y, 0.01f);
      EXPECT_EQ(o.vel, TPoint(0, 0));
      EXPECT_FLOAT_EQ(o.vel_chance, 1.0f);
    }
  }
}

// A sight parsed after the previous update counts for this cycle: its
// positions are carried forward one cycle.
TEST_F(Update_Test, SightParsedAfterThePreviousUpdate) {
  start_cycle(5, 5);
  map->update();
  EXPECT_FALSE(map->new_sight());

  Pose pose{TPoint(10, -10), 0};
  full_sight(5, 5, pose, TPoint(12, -10));  // arrives late in cycle 5
  start_cycle(6, 6, 0.2f, 0, 0);
  map->me->vel = TPoint(0.2f, 0);
  map->me->vel_time = 5;
  map->update();
  EXPECT_TRUE(map->new_sight());
  EXPECT_EQ(core->last_sight, 5);
  EXPECT_EQ(map->me->see_time, 5);
  // Seen at (10, -10) in cycle 5, then moved by the velocity of cycle 5.
  EXPECT_NEAR(map->me->pos.x, 10.2f, 1e-3);
  EXPECT_NEAR(map->me->pos.y, -10, 1e-3);
  EXPECT_EQ(map->me->pos_time, 6);
  EXPECT_FLOAT_EQ(map->me->pos_chance, 0.92f);
  // The players of that sight are one cycle old.
  EXPECT_FLOAT_EQ(map->teammates[3].pos_chance, core->player_chance_decay);
  EXPECT_EQ(map->ball.last_seen_time, 5);
  EXPECT_TRUE(map->ball.positions.is_valid(6));
}

// Without a sight the model dead-reckons my position, decays the chances
// and still takes my velocity from the sense_body.
TEST_F(Update_Test, NoSight) {
  Pose pose{TPoint(0, 0), 10};
  start_cycle(5, 5, 0, 0, 0);
  full_sight(5, 5, pose, TPoint(5, 0));
  map->update();

  start_cycle(6, 6, 0.5f, 20, 0);
  core->parsed_inf.sense.time_ = 4;  // no sense_body parsed in cycle 6
  map->update();
  EXPECT_TRUE(logged("error: World_Model::update --> this cycle we haven't sense body."));
  EXPECT_FALSE(map->new_sight());
  EXPECT_EQ(core->inf.see.time_, 0);
  EXPECT_EQ(map->me->pos_time, 6);
  EXPECT_FLOAT_EQ(map->me->pos_chance, 0.92f);
  EXPECT_NEAR(map->me->vel.x, 0.5f * std::cos(rad(30)), 1e-5);
  EXPECT_NEAR(map->me->vel.y, 0.5f * std::sin(rad(30)), 1e-5);
  EXPECT_FLOAT_EQ(map->me->vel_chance, 1.0f);
  EXPECT_EQ(map->me->vel_time, 6);
  EXPECT_EQ(map->my_vel(6), map->me->vel);
  EXPECT_FLOAT_EQ(map->teammates[3].pos_chance, core->player_chance_decay);
  EXPECT_NEAR(map->ball.pos_chance, 0.9f, 1e-6);

  start_cycle(7, 7, 0.5f, 20, 0);
  map->update();
  // Moved by the velocity of cycle 6.
  EXPECT_NEAR(map->me->pos.x, 0.5f * std::cos(rad(30)), 1e-3);
  EXPECT_NEAR(map->me->pos.y, 0.5f * std::sin(rad(30)), 1e-3);
  EXPECT_FLOAT_EQ(map->me->pos_chance, 0.92f * 0.92f);
}

// The referee's kick-off puts the ball on the centre spot with no speed,
// fully trusted, wherever the model had it (after a goal: in the goal). It
// then lies still there until it is seen again.
TEST_F(Update_Test, KickOffPutsTheBallOnTheCentreSpot) {
  Pose pose{TPoint(-30, 5), 0};
  start_cycle(5, 5, 0, 0, 0);
  full_sight(5, 5, pose, TPoint(-20, 2));
  map->update();
  ASSERT_NEAR(map->ball.pos.x, -20, 1e-3);

  map->ball_on_centre_spot = true;
  start_cycle(6, 6, 0, 0, 0);
  map->update();
  EXPECT_FALSE(map->ball_on_centre_spot);
  EXPECT_EQ(map->ball.pos, TPoint(0, 0));
  EXPECT_EQ(map->ball.vel, TPoint(0, 0));
  EXPECT_FLOAT_EQ(map->ball.pos_chance, 1.0f);
  EXPECT_FLOAT_EQ(map->ball.vel_chance, 1.0f);
  EXPECT_NEAR(map->ball.dist, std::hypot(30.0f, 5.0f), 1e-3);

  start_cycle(7, 7, 0, 0, 0);
  map->update();
  EXPECT_NEAR(map->ball.pos.x, 0, 1e-4);
  EXPECT_NEAR(map->ball.pos.y, 0, 1e-4);
  EXPECT_TRUE(map->ball.know_pos());
}

// A full-state game leaves localisation and tracking to the parser.
TEST_F(Update_Test, FullStateSkipsLocalisation) {
  core->parsed_inf.fullstate = true;
  map->me->pos = TPoint(7, 7);
  map->me->pos_chance = 1;
  start_cycle(5, 5);
  full_sight(5, 5, Pose{TPoint(0, 0), 0}, TPoint(1, 1));
  map->update();
  EXPECT_EQ(map->me->pos, TPoint(7, 7));
  EXPECT_FLOAT_EQ(map->me->pos_chance, 1.0f);
}

// Heard messages of this and the previous cycle are taken; older ones are
// ignored. Before the kick-off the dance word sets the sync cycle.
TEST_F(Update_Test, HeardMessages) {
  start_cycle(10, 0);
  hear(8, "\"synchrone", 4);
  hear(9, "\"abcdefghij", 5);
  hear(10, "\"synchrone", 6);
  map->update();
  EXPECT_EQ(core->dance_sync_cycle, 10);
  EXPECT_EQ(core->heard_sender, 5);
  EXPECT_EQ(core->parsed_inf.heard_last, -1);
  EXPECT_EQ(core->inf.heard_last, -1);

  core->dance_sync_cycle = -1;
  core->heard_sender = 0;
  start_cycle(11, 0);
  hear(9, "\"synchrone", 4);
  hear(9, "\"abcdefghij", 5);
  map->update();
  EXPECT_EQ(core->dance_sync_cycle, -1);
  EXPECT_EQ(core->heard_sender, 0);

  // After the kick-off the word is an ordinary message.
  start_cycle(12, 1);
  hear(12, "\"synchrone", 4);
  map->update();
  EXPECT_EQ(core->dance_sync_cycle, -1);
  EXPECT_EQ(core->heard_sender, 4);
}

struct Heard_Player_Row {
  const char* what;
  bool teammate;
  int unum;
  int age;        // said age of the position
  int known_at;   // the record's observation cycle before
  bool applied;
  float chance;
};

class Heard_Player : public Update_Test, public ::testing::WithParamInterface<Heard_Player_Row> {};

// The second player of a heard message updates that player when the news
// is newer than what the record holds; never my own record, never a slot
// outside 1..11.
TEST_P(Heard_Player, SecondPlayerPart) {
  const Heard_Player_Row& row = GetParam();
  int c = 50;
  TPlayer* group = row.teammate ? map->teammates : map->opponents;
  TPlayer before;
  if (row.unum >= 1 && row.unum <= 11) {
    group[row.unum].time = row.known_at;
    group[row.unum].pos = TPoint(1, 1);
    group[row.unum].pos_chance = 0.2f;
    before = group[row.unum];
  }
  Message_Info m;
  m.is_ball = false;
  m.has_another_player = true;
  m.a_teammate = row.teammate;
  m.a_uniform = row.unum;
  m.a_pos = TPoint(-20, 15);
  m.a_pos_diff = row.age;
  map->apply_heard_message(m, 2, c);
  if (row.unum < 1 || row.unum > 11) {
    for (const TPlayer& p : map->teammates) EXPECT_FLOAT_EQ(p.pos_chance, 0);
    for (const TPlayer& p : map->opponents) EXPECT_FLOAT_EQ(p.pos_chance, 0);
    return;
  }
  const TPlayer& p = group[row.unum];
  if (row.applied) {
    EXPECT_EQ(p.pos, TPoint(-20, 15)) << row.what;
    EXPECT_NEAR(p.pos_chance, row.chance, 1e-6) << row.what;
    EXPECT_EQ(p.time, c - row.age - 1) << row.what;
    EXPECT_EQ(p.pos_time, c - row.age - 1) << row.what;
  } else {
    EXPECT_EQ(p.pos, before.pos) << row.what;
    EXPECT_FLOAT_EQ(p.pos_chance, before.pos_chance) << row.what;
    EXPECT_EQ(p.time, before.time) << row.what;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Heard_Player,
    ::testing::Values(Heard_Player_Row{"teammate, age 0", true, 3, 0, 40, true, 0.9f},
                      Heard_Player_Row{"opponent, age -1", false, 3, -1, 40, true, 1.0f},
                      Heard_Player_Row{"opponent, age 2", false, 11, 2, 40, true, 0.729f},
                      Heard_Player_Row{"record as new as the news", true, 3, 0, 49, false, 0},
                      Heard_Player_Row{"record newer", false, 3, 1, 50, false, 0},
                      Heard_Player_Row{"my own record", true, 7, 0, 40, false, 0},
                      Heard_Player_Row{"number 12", true, 12, 0, 40, false, 0},
                      Heard_Player_Row{"number 0", false, 0, 0, 40, false, 0}));

// A heard intercept goes into the sender's cache entry, one cycle nearer.
TEST_F(Update_Test, HeardIntercept) {
  int c = 60;
  Message_Info m;
  m.is_ball = false;
  m.int_pos = TPoint(5, 6);
  m.cycles = 4;
  map->apply_heard_message(m, 9, c);
  const Ball_Intercept_Info& i = map->teammate_intercepts[9];
  EXPECT_EQ(i.time, c);
  EXPECT_EQ(i.heard_time, c);
  EXPECT_FLOAT_EQ(i.cycles, 3);
  EXPECT_EQ(i.point, TPoint(5, 6));
  EXPECT_TRUE(i.close_ball);
  EXPECT_TRUE(i.found);
  EXPECT_EQ(i.mode, 3);
  EXPECT_EQ(i.kind, 4);

  struct {
    bool block, action, ball;
    int cycles, sender;
  } ignored[] = {{true, false, false, 4, 8}, {false, true, false, 4, 8}, {false, false, true, 4, 8},
                 {false, false, false, 0, 8}, {false, false, false, 4, 12}};
  for (const auto& row : ignored) {
    Message_Info n;
    n.block = row.block;
    n.has_action = row.action;
    n.is_ball = row.ball;
    n.cycles = row.cycles;
    map->apply_heard_message(n, row.sender, c);
  }
  EXPECT_EQ(map->teammate_intercepts[8].heard_time, -35);
}

// The filler record follows the last unknown player.
TEST_F(Update_Test, FillerAfterTheUnknowns) {
  Pose pose{TPoint(0, 0), 0};
  start_cycle(5, 5);
  See_Info& see = full_sight(5, 5, pose, TPoint(3, 0));
  see_player(see, pose, "", 0, TPoint(25, 20));
  see_player(see, pose, "", 0, TPoint(25, -20));
  map->update();
  ASSERT_EQ(map->n_unknowns, 3);
  const TPlayer& f = map->unknowns[3];
  EXPECT_EQ(f.pos, TPoint(45, 0));
  EXPECT_EQ(f.vel, TPoint(0, 0));
  EXPECT_FLOAT_EQ(f.pos_chance, 0.49f);
  EXPECT_EQ(f.goalie, 1);
}

// Construction: chances zero, the player types of the numbered slots, the
// dash table, the head ring and the ball's sight words.
TEST_F(Update_Test, Construction) {
  const float want[] = {0, 0.6f, 1.44f, 2.376f};
  for (int n = 0; n < 4; n++) EXPECT_NEAR(map->full_dash_dist[n], want[n], 1e-5) << n;
  for (int n = 1; n <= 10; n++) EXPECT_GT(map->full_dash_dist[n], map->full_dash_dist[n - 1]);
  for (const TPlayer* group : {map->teammates, map->opponents, map->unknowns})
    for (int i = 0; i < 22; i++) EXPECT_FLOAT_EQ(group[i].pos_chance, 0);
  EXPECT_FLOAT_EQ(map->opponents[5].kickable_area, core->kickable_margin + core->player_size + core->ball_size);
  EXPECT_FLOAT_EQ(map->teammates[11].player_speed_max, core->player_speed_max);
  EXPECT_FLOAT_EQ(map->teammates[11].effort_max, 1.0f);
  EXPECT_FLOAT_EQ(map->teammates[12].player_speed_max, 0);
  for (float a : map->last_head_angles) EXPECT_EQ(a, FLT_MAX);
  EXPECT_FLOAT_EQ(map->recovery, 1.0f);
  EXPECT_FALSE(map->stop_ball);
  EXPECT_EQ(map->ball.old_sight_cycle, -35);
  EXPECT_EQ(map->ball.old_prev_sight_cycle, -36);
  EXPECT_FALSE(map->mypos.is_valid(0));
}

// The history reads fall back for a cycle 8 or more cycles old and for a
// cycle never written.
TEST_F(Update_Test, HistoryFallbacks) {
  TPlayer& m = *map->me;
  m.pos = TPoint(9, 9);
  m.vel = TPoint(0.3f, 0.4f);
  m.head_theta = 33;
  m.body_theta = 22;
  for (int t = 10; t <= 18; t++) {
    map->mypos.set(t, TPoint(t, 0));
    map->myvel.set(t, TPoint(0, t));
    map->headtheta.set(t, t);
    map->bodytheta.set(t, t);
  }
  EXPECT_EQ(map->my_pos(18), TPoint(18, 0));
  EXPECT_EQ(map->my_pos(11), TPoint(11, 0));
  EXPECT_EQ(map->my_pos(10), TPoint(9, 9));  // overwritten by 18
  EXPECT_EQ(map->my_pos(30), TPoint(9, 9));  // never written
  EXPECT_EQ(map->my_vel(10), TPoint(0.3f, 0.4f));
  EXPECT_FLOAT_EQ(map->my_head_theta(10), 33);
  EXPECT_FLOAT_EQ(map->my_body_theta(10), 22);
  EXPECT_FLOAT_EQ(map->my_body_theta(12), 12);
  EXPECT_EQ(map->pos_gap(12), map->pos_gap_now);
  EXPECT_FLOAT_EQ(map->my_view_width(12), 90);  // the sensed view width
  EXPECT_FALSE(map->self_coll(12));

  // Speed: the sensed one, else my velocity's length; its direction relative
  // to my head of that cycle.
  map->speedamount.set(15, 0.7f);
  map->speedangle.set(15, -5);
  EXPECT_FLOAT_EQ(map->speed(15), 0.7f);
  EXPECT_FLOAT_EQ(map->speed_angle(15), -5);
  EXPECT_FLOAT_EQ(map->speed(16), 16);
  EXPECT_NEAR(map->speed_angle(16), 90 - 16, 1e-4);
  EXPECT_NEAR(map->speed_angle(40), deg(std::atan2(0.4f, 0.3f)) - 33, 1e-4);

  map->posgap.set(20, TPoint(1, 0));
  map->posgap.set(21, TPoint(0, 1));
  map->posgap.set(23, TPoint(1, 1));
  EXPECT_EQ(map->summarize_pos_gap(20, 23), TPoint(1, 2));
  EXPECT_EQ(map->summarize_pos_gap(19, 23), TPoint(2, 2));
  map->selfcoll.set(21, false);
  map->selfcoll.set(22, true);
  EXPECT_TRUE(map->self_coll(20, 22));
  EXPECT_FALSE(map->self_coll(20, 21));
  EXPECT_FALSE(map->self_coll(23, 25));
}

// The bookkeeping steps: head ring, collision count, ball owner, the
// opponents' goalie, stopped ball, kickable at start, recovery, ball ring.
TEST_F(Update_Test, BookkeepingSteps) {
  Pose pose{TPoint(0, 0), 0};
  start_cycle(5, 5);
  See_Info& see = new_see(5, 5);
  see_line(see, pose, 'b');
  see_flag(see, pose, "c", TPoint(0, 0));
  see_ball(see, pose, TPoint(10, 0.5f));
  see_player(see, pose, "Ours", 4, TPoint(10, 0));
  see_player(see, pose, "Ours", 5, TPoint(10.5f, 1.0f));
  see_player(see, pose, "Theirs", 2, TPoint(0.5f, 0.4f));  // touching me
  Player_Info& keeper = see_player(see, pose, "Theirs", 3, TPoint(45, 0));
  keeper.goalie = 1;
  keeper.dist_chg_known = keeper.dir_chg_known = keeper.body_dir_known = keeper.head_dir_known = true;
  core->inf.play_mode = core->parsed_inf.play_mode = PM_PLAY_ON;
  map->update();
  EXPECT_FLOAT_EQ(map->last_head_angles[0], 0);
  EXPECT_EQ(map->last_head_angles[1], FLT_MAX);
  EXPECT_EQ(map->cycles_in_collision, 1);
  EXPECT_EQ(core->ball_owner, 5);  // both within reach, 5 further forward
  EXPECT_EQ(core->opp_goalie, 3);
  EXPECT_FALSE(map->kickable_at_start);
  EXPECT_EQ(core->ball_ring[5], map->ball.pos);
  EXPECT_FLOAT_EQ(map->ball.vel_chance, 0);  // seen without change data

  // Next cycle: nobody seen; the referee stopped the ball and play.
  map->stop_ball = true;
  core->play_stopped = true;
  start_cycle(6, 6);
  map->update();
  EXPECT_FLOAT_EQ(map->last_head_angles[1], 0);
  EXPECT_EQ(map->cycles_in_collision, 2);  // the opponent is still well known
  EXPECT_EQ(core->ball_owner, kMe);
  EXPECT_FALSE(map->stop_ball);
  EXPECT_EQ(map->ball.vel, TPoint());
  EXPECT_NEAR(map->ball.vel_chance, 0.9f, 1e-6);  // stopped, then carried one cycle

  start_cycle(7, 7);
  map->update();
  start_cycle(8, 8);
  map->update();
  EXPECT_EQ(map->cycles_in_collision, 0);  // 0.729: no longer counted
}

// Recovery falls once per cycle while the stamina is low.
TEST_F(Update_Test, Recovery) {
  core->inf.sense.stamina = static_cast<int>(core->recover_dec_thr * core->stamina_max);
  core->local_cycle = 3;
  map->update_recovery();
  map->update_recovery();
  EXPECT_FLOAT_EQ(map->recovery, 1.0f - core->recover_dec);
  core->local_cycle = 4;
  core->inf.sense.stamina += 1;
  map->update_recovery();
  EXPECT_FLOAT_EQ(map->recovery, 1.0f - core->recover_dec);
  map->recovery = core->recover_min;
  core->local_cycle = 5;
  core->inf.sense.stamina = 0;
  map->update_recovery();
  EXPECT_FLOAT_EQ(map->recovery, core->recover_min);
}

// The ball is kickable at the start of the update when it was mine, near
// and known.
TEST_F(Update_Test, KickableAtStart) {
  map->me->pos = TPoint(0, 0);
  map->ball.pos = TPoint(0.8f, 0);
  map->ball.pos_chance = 0.6f;
  core->ball_owner = kMe;
  start_cycle(5, 5);
  map->update();
  EXPECT_TRUE(map->kickable_at_start);
}

}  // namespace
