// Self-localisation from synthetic sights built from a true pose: head
// direction from each field line, position from the nearest flag, and dead
// reckoning between sights.

#include <cmath>
#include <cstring>
#include <string>

#include "world_fixture.h"

using namespace world_test;

namespace {

class Localize_Test : public World_Test {
 protected:
  // A sight of this cycle in the snapshot, as the update leaves it before
  // localising.
  See_Info& snapshot_see(int c, int T) {
    start_cycle(c, T);
    core->inf.sense = core->parsed_inf.sense;
    core->inf.sense.time_ = c;
    See_Info& see = core->inf.see;
    parser->see_free(&core->inf);
    see.time = T;
    see.stamp = c;
    see.time_ = c;
    core->last_sight = c;
    return see;
  }
};

struct Line_Row {
  char side;
  float head;  // true head direction
};

class Line_Heading : public Localize_Test, public ::testing::WithParamInterface<Line_Row> {};

// Each line seen with both signs of its direction gives the true head
// direction; the top line at a negative direction faces away from the
// bottom side (-180 - d).
TEST_P(Line_Heading, HeadAndBodyFromTheLine) {
  const Line_Row& row = GetParam();
  Pose pose{TPoint(10, -5), row.head};
  See_Info& see = snapshot_see(20, 20);
  core->inf.sense.head_angle = 30;
  see_line(see, pose, row.side);
  see_flag(see, pose, "c", TPoint(0, 0));
  map->set_my_position_with_see();

  EXPECT_NEAR(norm_deg(map->me->head_theta - row.head), 0, 1e-3) << "line " << row.side << " d " << see.lines[0].dir;
  EXPECT_NEAR(map->me->neck_theta, 30, 1e-6);
  EXPECT_NEAR(norm_deg(map->me->body_theta - (row.head - 30)), 0, 1e-3);
  EXPECT_NEAR(map->me->pos.x, 10, 1e-3);
  EXPECT_NEAR(map->me->pos.y, -5, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(AllLines, Line_Heading,
                         ::testing::Values(Line_Row{'t', -20},    // d = 20
                                           Line_Row{'t', -160},   // d = -20
                                           Line_Row{'t', -90},    // facing it square on
                                           Line_Row{'b', 100},    // d = 80
                                           Line_Row{'b', 20},     // d = -20
                                           Line_Row{'l', -100},   // d = 10
                                           Line_Row{'l', 100},    // d = -10
                                           Line_Row{'l', 175},    // d = -85
                                           Line_Row{'r', 30},     // d = 60
                                           Line_Row{'r', -30},    // d = -60
                                           Line_Row{'r', 0}));    // d = 90

// The examples of the line rule itself: left line at 10 and -10 degrees,
// top line at 20 and -20 degrees.
TEST_F(Localize_Test, LineDirectionExamples) {
  struct {
    char side;
    float d;
    float head;
  } rows[] = {{'l', 10, -100}, {'l', -10, 100}, {'t', 20, -20}, {'t', -20, -160}, {'r', 90, 0}};
  for (const auto& row : rows) {
    See_Info& see = snapshot_see(20, 20);
    see.lines[0].side = row.side;
    see.lines[0].dir = row.d;
    see.lines[0].dist = 20;
    see.line_count = 1;
    map->set_my_position_with_see();
    EXPECT_NEAR(map->me->head_theta, row.head, 1e-3) << row.side << " " << row.d;
  }
}

struct Flag_Row {
  const char* name;
  TPoint pos;  // where the flag truly stands
};

class Flag_Position : public Localize_Test, public ::testing::WithParamInterface<Flag_Row> {};

// Every landmark of the table puts me where I truly stand.
TEST_P(Flag_Position, PositionFromTheFlag) {
  const Flag_Row& row = GetParam();
  Pose pose{TPoint(-12, 8), 40};
  See_Info& see = snapshot_see(30, 30);
  see_line(see, pose, 'b');
  see_flag(see, pose, row.name, row.pos);
  map->me->pos_chance = 0.3f;
  map->set_my_position_with_see();

  EXPECT_NEAR(map->me->pos.x, -12, 2e-3) << row.name;
  EXPECT_NEAR(map->me->pos.y, 8, 2e-3) << row.name;
  EXPECT_FLOAT_EQ(map->me->pos_chance, 1.0f);
  EXPECT_EQ(map->me->see_time, 30);
  EXPECT_EQ(map->me->pos_time, 30);
  EXPECT_TRUE(map->mypos.is_valid(30));
  EXPECT_TRUE(map->headtheta.is_valid(30));
  EXPECT_TRUE(map->bodytheta.is_valid(30));
}

INSTANTIATE_TEST_SUITE_P(
    Landmarks, Flag_Position,
    ::testing::Values(Flag_Row{"c", TPoint(0, 0)}, Flag_Row{"c t", TPoint(0, -34)}, Flag_Row{"c b", TPoint(0, 34)},
                      Flag_Row{"t 0", TPoint(0, -39)}, Flag_Row{"b 0", TPoint(0, 39)},
                      Flag_Row{"r 0", TPoint(57.5f, 0)}, Flag_Row{"l 0", TPoint(-57.5f, 0)},
                      Flag_Row{"p r c", TPoint(36, 0)}, Flag_Row{"p l c", TPoint(-36, 0)},
                      Flag_Row{"r t", TPoint(52.5f, -34)}, Flag_Row{"r b", TPoint(52.5f, 34)},
                      Flag_Row{"l t", TPoint(-52.5f, -34)}, Flag_Row{"l b", TPoint(-52.5f, 34)},
                      Flag_Row{"t r 10", TPoint(10, -39)}, Flag_Row{"t r 50", TPoint(50, -39)},
                      Flag_Row{"b r 30", TPoint(30, 39)}, Flag_Row{"t l 20", TPoint(-20, -39)},
                      Flag_Row{"b l 40", TPoint(-40, 39)}, Flag_Row{"r t 10", TPoint(57.5f, -10)},
                      Flag_Row{"r b 30", TPoint(57.5f, 30)}, Flag_Row{"l t 20", TPoint(-57.5f, -20)},
                      Flag_Row{"l b 10", TPoint(-57.5f, 10)}, Flag_Row{"g r t", TPoint(52.5f, -7.01f)},
                      Flag_Row{"g r b", TPoint(52.5f, 7.01f)}, Flag_Row{"g l t", TPoint(-52.5f, -7.01f)},
                      Flag_Row{"g l b", TPoint(-52.5f, 7.01f)}, Flag_Row{"p r t", TPoint(36, -20.16f)},
                      Flag_Row{"p r b", TPoint(36, 20.16f)}, Flag_Row{"p l t", TPoint(-36, -20.16f)},
                      Flag_Row{"p l b", TPoint(-36, 20.16f)}));

// The nearest flag gives the position: a farther flag with a wrong reading
// is not used; of two at the same distance the first in the message wins.
TEST_F(Localize_Test, NearestFlagAndTies) {
  Pose pose{TPoint(0, -17), 90};
  {
    See_Info& see = snapshot_see(40, 40);
    see_line(see, pose, 'b');
    see_flag(see, pose, "c b", TPoint(0, 34));
    see.flags[0].dir += 20;  // far and off: must not be used
    see_flag(see, pose, "c", TPoint(0, 0));
    map->set_my_position_with_see();
    EXPECT_NEAR(map->me->pos.x, 0, 1e-3);
    EXPECT_NEAR(map->me->pos.y, -17, 1e-3);
  }
  // "c" at 17 m ahead and "c t" at 17 m behind; the second reading is off.
  for (int first_is_centre = 1; first_is_centre >= 0; first_is_centre--) {
    See_Info& see = snapshot_see(41, 41);
    see_line(see, pose, 'b');
    if (first_is_centre) see_flag(see, pose, "c", TPoint(0, 0));
    see_flag(see, pose, "c t", TPoint(0, -34));
    see.flags[see.flag_count - 1].dir -= 10;
    if (!first_is_centre) see_flag(see, pose, "c", TPoint(0, 0));
    map->set_my_position_with_see();
    bool at_truth = len(map->me->pos - pose.pos) < 1e-3;
    EXPECT_EQ(at_truth, first_is_centre == 1);
  }
}

// Flags whose letters name no landmark are skipped and the next nearest
// flag is used; with nothing usable the position stays.
TEST_F(Localize_Test, FlagsThatNameNoLandmark) {
  Pose pose{TPoint(5, 5), 0};
  Flag_Info bogus[4];
  bogus[0].side = 'r';  // "f r" alone: a blank entry
  bogus[0].number = -1;
  bogus[1].vertical = 't';  // beyond the top side at 60 m: no such flag
  bogus[1].axis = 'h';
  bogus[1].number = 60;
  bogus[2].side = 'x';  // not a side letter
  bogus[2].number = -1;
  bogus[3].side = 'l';
  bogus[3].kind = 'q';  // not a kind letter
  bogus[3].number = -1;
  for (const Flag_Info& b : bogus) {
    See_Info& see = snapshot_see(50, 50);
    see_line(see, pose, 'r');
    see.flags[see.flag_count] = b;
    see.flags[see.flag_count].dist = 1;
    see.flags[see.flag_count].dir = 0;
    see.flag_count++;
    see_flag(see, pose, "p r c", TPoint(36, 0));
    map->set_my_position_with_see();
    EXPECT_NEAR(map->me->pos.x, 5, 1e-3);
    EXPECT_NEAR(map->me->pos.y, 5, 1e-3);
  }
  map->me->pos = TPoint(1, 2);
  map->me->pos_chance = 0.5f;
  See_Info& see = snapshot_see(51, 51);
  see_line(see, pose, 'r');
  see.flags[0] = bogus[0];
  see.flags[1] = bogus[1];
  see.flag_count = 2;
  map->set_my_position_with_see();
  EXPECT_EQ(map->me->pos, TPoint(1, 2));
  EXPECT_FLOAT_EQ(map->me->pos_chance, 0.5f);
  EXPECT_TRUE(logged("error: all flags are unknown..."));
}

// The table marks the entries of a sight's flags; illegal letters go to the
// error hook.
TEST_F(Localize_Test, FlagMarksAndIllegalLetters) {
  Pose pose{TPoint(0, 0), 0};
  See_Info& see = snapshot_see(90, 90);
  see_flag(see, pose, "g r t", TPoint(52.5f, -7.01f));
  struct {
    int side, vertical, kind, axis, number;
    const char* error;
  } rows[] = {{'x', 0, 0, 0, -1, "error: illegal flag side!"},
              {'l', 'q', 0, 0, -1, "error: illegal flag vertical pos!"},
              {'l', 't', 'z', 0, -1, "error: illegal flag extended!"},
              {0, 't', 0, 'h', 60, "error: unknown horizonatal flag!"},
              {'r', 0, 0, 'v', 40, "error: unknown vertical flag!"}};
  for (const auto& row : rows) {
    Flag_Info& f = see.flags[see.flag_count++];
    f.side = row.side;
    f.vertical = row.vertical;
    f.kind = row.kind;
    f.axis = row.axis;
    f.number = row.number;
  }
  EXPECT_EQ(map->set_flags_info(), 6);
  EXPECT_EQ(map->flags[2][2][11].seen_flag, &see.flags[0]);
  EXPECT_EQ(map->flags[2][2][11].seen_cycle, 90);
  for (const auto& row : rows) EXPECT_TRUE(logged(row.error)) << row.error;
}

// fill_flag gives a seen flag the position of its entry (or keeps the old
// one when its letters name no entry); get_flags picks the two other flags
// whose directions differ closest to 90 degrees.
TEST_F(Localize_Test, FillFlagAndFlagPairs) {
  Flag_Info out;
  out.pos = TPoint(9, 9);
  map->fill_flag(&out, flag_letters("p l b"));
  EXPECT_EQ(out.pos, TPoint(-36, 20.16f));
  EXPECT_EQ(out.kind, 'p');
  Flag_Info beyond = flag_letters("t 0");
  beyond.number = 60;
  map->fill_flag(&out, beyond);
  EXPECT_EQ(out.pos, TPoint(-36, 20.16f));
  EXPECT_EQ(out.number, 60);

  See_Info& see = snapshot_see(91, 91);
  const char* names[] = {"c", "c t", "r t", "l b"};
  const float dirs[] = {0, 10, 85, -80};
  for (int i = 0; i < 4; i++) {
    see.flags[i] = flag_letters(names[i]);
    see.flags[i].dir = dirs[i];
    see.flags[i].dist = 20;
  }
  see.flag_count = 4;
  map->fill_flag(2);
  EXPECT_EQ(see.flags[2].pos, TPoint(52.5f, -34));
  Flag_Info a, b;
  EXPECT_EQ(map->get_flags(&a, &b, see.flags[0]), 1);
  EXPECT_FLOAT_EQ(a.dir, 10);
  EXPECT_FLOAT_EQ(b.dir, -80);
  EXPECT_EQ(b.pos, TPoint(-52.5f, 34));
  see.flag_count = 1;
  EXPECT_EQ(map->get_flags(&a, &b, see.flags[0]), -1);
}

// Without a line only the position chance drops; without a flag the
// directions are set but not the position.
TEST_F(Localize_Test, NoLineOrNoFlag) {
  Pose pose{TPoint(-20, 10), 45};
  map->me->pos = TPoint(3, 4);
  map->me->head_theta = 12;
  map->me->pos_chance = 0.8f;
  See_Info& see = snapshot_see(60, 60);
  see_flag(see, pose, "c", TPoint(0, 0));
  map->set_my_position_with_see();
  EXPECT_EQ(map->me->pos, TPoint(3, 4));
  EXPECT_FLOAT_EQ(map->me->head_theta, 12);
  EXPECT_FLOAT_EQ(map->me->pos_chance, 0.72f);

  See_Info& see2 = snapshot_see(61, 61);
  see_line(see2, pose, 'b');
  map->set_my_position_with_see();
  EXPECT_NEAR(map->me->head_theta, 45, 1e-3);
  EXPECT_EQ(map->me->pos, TPoint(3, 4));
  EXPECT_FLOAT_EQ(map->me->pos_chance, 0.72f);
  EXPECT_FALSE(map->mypos.is_valid(61));
  EXPECT_TRUE(logged("error: not enough flags to calculate position..."));
}

// The neck angle comes from the sense_body only for a sight of the current
// server cycle.
TEST_F(Localize_Test, NeckAngleOnlyFromTheSameServerCycle) {
  Pose pose{TPoint(0, 0), 60};
  map->me->neck_theta = -15;
  See_Info& see = snapshot_see(70, 70);
  see.time = 69;
  core->inf.sense.head_angle = 40;
  see_line(see, pose, 'b');
  see_flag(see, pose, "c b", TPoint(0, 34));
  map->set_my_position_with_see();
  EXPECT_FLOAT_EQ(map->me->neck_theta, -15);
  EXPECT_NEAR(map->me->body_theta, 75, 1e-3);
  EXPECT_EQ(map->me->pos_time, 69);
}

// A right-side agent reads the server's absolute names mirrored: its own
// frame is the server's turned by 180 degrees.
TEST_F(Localize_Test, RightSideAgentThroughTheParser) {
  core->inf.side = core->parsed_inf.side = 'r';
  core->inf.opp_side = core->parsed_inf.opp_side = 'l';
  Pose own{TPoint(-20, 10), 30};
  Pose server{TPoint(20, -10), -150};
  struct {
    const char* name;
    TPoint server_pos;
  } seen_flags[] = {{"f r t", TPoint(52.5f, -34)}, {"f g l t", TPoint(-52.5f, -7.01f)}, {"f p l b", TPoint(-36, 20.16f)},
                    {"f t l 10", TPoint(-10, -39)}};
  std::string text = "(see 80";
  for (const auto& f : seen_flags) {
    float d, dir;
    relative(server, f.server_pos, &d, &dir);
    char item[96];
    std::snprintf(item, sizeof(item), " ((%s) %.2f %.2f)", f.name, d, dir);
    text += item;
  }
  char item[96];
  std::snprintf(item, sizeof(item), " ((l l) 40 %.2f))", line_dir('l', server.head));
  text += item;

  start_cycle(80, 80);
  core->last_sight = 80;
  std::string copy = text;
  parser->parse_message(&copy[0]);
  core->inf = core->parsed_inf;
  core->inf.see.time_ = 80;
  ASSERT_EQ(core->inf.see.flag_count, 4);
  ASSERT_EQ(core->inf.see.line_count, 1);
  map->set_my_position_with_see();
  EXPECT_NEAR(map->me->head_theta, own.head, 1e-2);
  // The nearest flag is "f r t", which is "l b" in our frame.
  EXPECT_NEAR(map->me->pos.x, own.pos.x, 2e-2);
  EXPECT_NEAR(map->me->pos.y, own.pos.y, 2e-2);
}

struct Reckon_Row {
  const char* what;
  int cmd_cycle;  // cycle of the last body command (relative to c)
  int cmd_kind;
  float cmd_value;  // dash power or expected turn
  float vel_chance;
  int pos_age;  // server cycles since my position's cycle
  TPoint want_pos;
  float want_body;
};

class Dead_Reckoning : public Localize_Test, public ::testing::WithParamInterface<Reckon_Row> {};

// With my velocity (0.5, 0) sensed in the previous cycle, body 0, neck 10:
// the position moves by the velocity, plus a dash sent in the previous cycle;
// a turn sent then turns the body.
TEST_P(Dead_Reckoning, OneCycleWithoutSight) {
  const Reckon_Row& row = GetParam();
  int c = 100, T = 90;
  start_cycle(c, T, 0, 0, 10);
  core->inf.sense = core->parsed_inf.sense;
  TPlayer& m = *map->me;
  m.pos = TPoint(1, 1);
  m.vel = TPoint(0.5f, 0);
  m.pos_time = m.vel_time = T - row.pos_age;
  m.vel_chance = row.vel_chance;
  m.pos_chance = 1.0f;
  m.body_theta = 0;
  core->last_body_cmd.cycle = c + row.cmd_cycle;
  core->last_body_cmd.kind = row.cmd_kind;
  core->last_body_cmd.power = row.cmd_value;
  core->last_body_cmd.dir = row.cmd_value;
  map->set_my_position_with_estimate();
  EXPECT_NEAR(m.pos.x, row.want_pos.x, 1e-5) << row.what;
  EXPECT_NEAR(m.pos.y, row.want_pos.y, 1e-5) << row.what;
  EXPECT_NEAR(m.body_theta, row.want_body, 1e-5) << row.what;
  EXPECT_NEAR(m.head_theta, row.want_body + 10, 1e-5) << row.what;
  EXPECT_EQ(m.pos_time, T);
  EXPECT_FLOAT_EQ(m.pos_chance, 0.92f);
  EXPECT_EQ(map->mypos.get(c, TPoint()), m.pos);
  EXPECT_TRUE(map->headtheta.is_valid(c));

  // A second call in the same server cycle does not move me again but
  // lowers the chance once more.
  map->set_my_position_with_estimate();
  EXPECT_NEAR(m.pos.x, row.want_pos.x, 1e-5);
  EXPECT_FLOAT_EQ(m.pos_chance, 0.92f * 0.92f);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Dead_Reckoning,
    ::testing::Values(Reckon_Row{"no command", -35 - 100, 0, 0, 1, 1, TPoint(1.5f, 1), 0},
                      Reckon_Row{"dash of the previous cycle", -1, 0, 100, 1, 1, TPoint(2.1f, 1), 0},
                      Reckon_Row{"dash of this cycle", 0, 0, 50, 1, 1, TPoint(1.8f, 1), 0},
                      Reckon_Row{"dash two cycles old", -2, 0, 100, 1, 1, TPoint(1.5f, 1), 0},
                      Reckon_Row{"dash with an unknown velocity", -1, 0, 100, 0.39f, 1, TPoint(1.5f, 1), 0},
                      Reckon_Row{"turn of the previous cycle", -1, 2, 30, 1, 1, TPoint(1.5f, 1), 30},
                      Reckon_Row{"kick of the previous cycle", -1, 1, 30, 1, 1, TPoint(1.5f, 1), 0},
                      // Three cycles without an update: 0.5, then 0.2, then 0.08.
                      Reckon_Row{"three cycles", -35 - 100, 0, 0, 1, 3, TPoint(1.78f, 1), 0}));

// A position cycle far from the server cycle (a garbled time in a message)
// is caught up at once: the velocity has long decayed to nothing, the
// position has moved by its whole geometric sum, and both cycles are set.
TEST_F(Localize_Test, FarOffCycleIsCaughtUp) {
  struct {
    int pos_time, vel_time, T;
  } rows[] = {{-1000000000, -1000000000, 1000000000},
              {0, 0, 1000000000},
              // My velocity's cycle ahead of my position's (reported as an error).
              {-1000000000, 1000000000, 1000000000}};
  for (const auto& row : rows) {
    start_cycle(100, row.T, 0, 0, 0);
    core->inf.sense = core->parsed_inf.sense;
    TPlayer& m = *map->me;
    m.pos = TPoint(1, 1);
    m.vel = TPoint(0.5f, 0);
    m.pos_time = row.pos_time;
    m.vel_time = row.vel_time;
    m.vel_chance = 1;
    m.pos_chance = 1;
    core->last_body_cmd.cycle = -35;
    map->set_my_position_with_estimate();
    // 0.5 + 0.2 + 0.08 + ... = 0.5 / 0.6 over the skipped cycles.
    EXPECT_NEAR(m.pos.x, 1 + 0.5f / 0.6f, 1e-4) << row.pos_time << " " << row.vel_time;
    EXPECT_FLOAT_EQ(m.pos.y, 1);
    EXPECT_EQ(m.pos_time, row.T);
    EXPECT_EQ(m.vel, TPoint());
    EXPECT_GE(m.vel_time, row.T - 1);
  }
}

}  // namespace
