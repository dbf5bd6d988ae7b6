// Defence information without the ball: what teammates announce about
// their defence actions, and which defenders could block the ball.
#include "player/woball.h"

#include <algorithm>
#include <cmath>

#include "frame/core.h"
#include "world/world.h"

namespace {

// The uniform number holding a post; 0 when nobody holds it (or for a
// value that is no post).
int holder(Player_Post post) {
  if (post < 0 || post >= POST_COUNT) return 0;
  const int u = core->formation.post_uniform[post];
  return u >= 0 && u <= 11 ? u : 0;
}

}  // namespace

bool TWOBall::know_about(Player_Post post) const {
  const int u = holder(post);
  if (u == core->inf.uniform) return true;
  return defense[u].heard_time >= core->local_cycle - 4;
}

void TWOBall::decision() {
  for (int u = 1; u <= 11; ++u) {
    Defense_Info& d = defense[u];
    if (d.heard_time > core->local_cycle - 5) {
      d.action = d.heard_action;
      d.t_unif = d.heard_t_unif;
    } else {
      d.action = 1;
      d.t_unif = 0;
    }
  }
}

void TWOBall::fill_heard_info(int u, Defense_Mess_Info info) {
  if (u < 1 || u > 11) return;
  defense[u].heard_action = info.action;
  if (info.action == 0) defense[u].heard_t_unif = info.t_unif;
  if (info.rolex != 0) core->formation.change_task(u, info.rolex);
}

int TWOBall::find_blocker(TPoint ball, int, TPoint&) {
  const TWorld_Model& w = *core->map;
  bool candidate[12] = {};
  for (int u = 2; u <= 11; ++u)
    candidate[u] = w.teammates[u].pos_chance > 0.5f && (defense[u].action == 1 || defense[u].action == 6);

  // The centre backs block only when the ball is near their line.
  const int left_back = holder(left_defense);
  if (std::fabs(core->get_position(left_back, ball).x - ball.x) > 2 || ball.x > -30) {
    core->rlog(54, "^^ Centers");
    candidate[holder(right_defense)] = false;
    candidate[holder(left_defense)] = false;
  }

  // A wing back stays when an opponent on his side is near the ball's
  // line. The fastest player, when he is an opponent, is the one at the
  // ball and counts for no side.
  const int skip = w.fastest_is_teammate ? -1 : w.fastest_player;
  const int last = last_slot(w.n_unnumbered_opponents);
  float right_min = 1000, left_min = 1000;
  for (int i = 1; i <= last; ++i) {
    const TPlayer& p = w.opponents[i];
    if (i == skip || !(p.pos_chance >= 0.5f)) continue;
    if (p.pos.y > ball.y || p.pos.y > 14) {
      core->rlog(54, "RIGHT_W_DEF: ", i);
      right_min = std::min(right_min, p.pos.x);
    }
    if (p.pos.y < ball.y || p.pos.y < -14) {
      core->rlog(54, "LEFT_W_DEF: ", i);
      left_min = std::min(left_min, p.pos.x);
    }
  }
  if (right_min < ball.x + 10 - 0.29f * ball.y) {
    core->rlog(54, "^^ PP_RIGHT_W_DEF");
    candidate[holder(right_wing_defense)] = false;
  }
  if (left_min <= ball.x + 10 + 0.29f * ball.y) {
    core->rlog(54, "^^ PP_LEFT_W_DEF");
    candidate[holder(left_wing_defense)] = false;
  }
  for (int u = 2; u <= 11; ++u)
    if (candidate[u]) core->rlog(54, "can block: ", u);
  return 1;
}
