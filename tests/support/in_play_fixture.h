#ifndef TESTS_SUPPORT_IN_PLAY_FIXTURE_H
#define TESTS_SUPPORT_IN_PLAY_FIXTURE_H

// A Player_Fixture in play (set_in_play) at local cycle 100 and game time
// 500, with the shipped formation files read and the ball's position and
// velocity fully trusted: the start of the tests of the decision's parts.
// Header only: AGENT_SOURCE_DIR is defined for the test programs alone.

#include <gtest/gtest.h>
#include <unistd.h>

#include "support/core_fixture.h"
#include "support/world_setup.h"

namespace script {

class In_Play_Fixture : public Player_Fixture {
 protected:
  void SetUp() override {
    ASSERT_EQ(chdir(AGENT_SOURCE_DIR), 0);  // the formation files
    Player_Fixture::SetUp();
    set_in_play(c);
    c->local_cycle = 100;
    c->server_cycle = 500;
    map->ball.pos_chance = 1.0f;
    map->ball.vel_chance = 1.0f;
  }

  // A player of group (teammates or opponents) seen this cycle at pos.
  void put(TPlayer* group, int unum, TPoint pos) {
    TPlayer& p = group[unum];
    p.pos = pos;
    p.pos_chance = 1.0f;
    p.vel_chance = 1.0f;
    p.time = c->local_cycle;
  }
};

}  // namespace script

#endif
