// Test fixture of the world-model tests: a fresh core and world model per
// test, and synthetic sights built from a true pose.
#ifndef TESTS_WORLD_FIXTURE_H
#define TESTS_WORLD_FIXTURE_H

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "frame/core.h"
#include "frame/parser.h"
#include "support/core_fixture.h"
#include "support/scene.h"
#include "world/world.h"

namespace world_test {

using scene::deg;
using scene::kPi;
using scene::len;
using scene::line_dir;
using scene::norm_deg;
using scene::polar;
using scene::Pose;
using scene::rad;
using scene::relative;

// The letters of a flag name such as "t r 10" or "g l b", as the parser
// stores them for a left-side agent.
inline Flag_Info flag_letters(const char* name) {
  Flag_Info f;
  f.number = -1;
  for (const char* c = name; *c; c++) {
    switch (*c) {
      case 't':
      case 'b':
        f.vertical = *c;
        if (f.side == 0) f.axis = 'h';
        break;
      case 'l':
      case 'r':
        f.side = *c;
        if (f.vertical == 0) f.axis = 'v';
        break;
      case 'p':
      case 'g':
        f.kind = *c;
        break;
      case 'c':
        if (f.side == 'l' || f.side == 'r')
          f.vertical = 'c';
        else
          f.side = 'c';
        break;
      case '0':
        if (f.number == -1) f.number = 0;
        break;
      default:
        if (*c >= '1' && *c <= '5') f.number = 10 * (*c - '0');
        break;
    }
  }
  if (f.number == -1) f.axis = 0;
  return f;
}

class World_Test : public script::Player_Fixture {
 protected:
  void SetUp() override {
    Player_Fixture::SetUp();
    core->inf.side = core->parsed_inf.side = 'l';
    core->inf.opp_side = core->parsed_inf.opp_side = 'r';
    std::snprintf(core->team_name, sizeof(core->team_name), "%s", "Ours");
    core->inf.sense.view_width = core->parsed_inf.sense.view_width = 90;
    // The record being filled holds the same uniform and sense values.
    core->parsed_inf.uniform = kMe;
    core->parsed_inf.sense.effort = 1.0f;
    core->parsed_inf.sense.stamina = 4000;
  }

  // Starts local cycle c (server cycle T): the sense_body of the cycle is in
  // the record being filled, as the I/O handler leaves it.
  void start_cycle(int c, int T, float speed = 0, float speed_dir = 0, float head_angle = 0) {
    core->local_cycle = c;
    core->server_cycle = T;
    Sense_Info& s = core->parsed_inf.sense;
    s.time = T;
    s.time_ = c - 1;  // parsed before the cycle was counted
    s.stamp = c;
    s.speed = speed;
    s.speed_dir = speed_dir;
    s.head_angle = head_angle;
    map->speedamount.set(c, speed);
    map->speedangle.set(c, speed_dir);
  }

  // A fresh see record in the record being filled, taken at local cycle c and
  // server cycle T.
  See_Info& new_see(int c, int T) {
    See_Info& see = core->parsed_inf.see;
    parser->see_free(&core->parsed_inf);
    see.time = T;
    see.stamp = c;
    see.time_ = c;
    core->parsed_inf.message_type = MSG_SEE;
    return see;
  }

  // Puts a flag of the given name, truly at p, into a see record.
  static void see_flag(See_Info& see, const Pose& me, const char* name, TPoint p) {
    Flag_Info f = flag_letters(name);
    relative(me, p, &f.dist, &f.dir);
    see.flags[see.flag_count++] = f;
  }
  static void see_line(See_Info& see, const Pose& me, char side, float dist = 30) {
    Line_Info& l = see.lines[see.line_count++];
    l.side = side;
    l.dist = dist;
    l.dir = line_dir(side, me.head);
  }
  // A ball seen at p; the parser hands the polar data to the ball as well.
  void see_ball(See_Info& see, const Pose& me, TPoint p) {
    see.ball.seen = true;
    relative(me, p, &see.ball.dist, &see.ball.dir);
    map->ball.set_polar(see.ball.dir, see.ball.dist, see.stamp);
  }
  static Player_Info& see_player(See_Info& see, const Pose& me, const char* team, int unum, TPoint p) {
    Player_Info& pl = see.players[see.player_count++];
    std::snprintf(pl.team, sizeof(pl.team), "%s", team);
    pl.uniform = unum;
    pl.uniform_known = unum > 0;
    relative(me, p, &pl.dist, &pl.dir);
    return pl;
  }
};

}  // namespace world_test

#endif
