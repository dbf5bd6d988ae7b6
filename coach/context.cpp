#include "coach/context.h"

#include "clang/msg.h"
#include "coach/clang_handler.h"
#include "coach/clangutils.h"
#include "frame/core.h"
#include "frame/parser.h"
#include "world/world.h"

using namespace rcss::clang;

namespace {

// The record of uniform number n (1..11) of one side.
const TPlayer& record(bool our, int n) { return our ? core->map->teammates[n] : core->map->opponents[n]; }

bool valid_uniform(int n) { return n >= 1 && n <= 11; }

// Whether record n of a side has a position and it lies in the region.
bool placed_in(const Region* region, bool our, int n) {
  const TPlayer& r = record(our, n);
  return r.pos_chance != 0 && region != nullptr && inRegion(*region, r.pos.x, r.pos.y);
}

}  // namespace

int TVostrim_Context::player_count_in_region(const Region* region, bool our, UNumSet players) const {
  if (region == nullptr) return 0;
  int count = 0;
  for (int i = 1; i <= 11; ++i) {
    const TPlayer& r = record(our, i);
    if (inRegion(*region, r.pos.x, r.pos.y) && !players.contains(UNum(i))) ++count;
  }
  return count;
}

// How many of the named players, and of the unnamed ones when the set holds
// a variable, stand in the region, against the bounds (both inclusive). A
// named player counts while it has a position chance, an unnamed one on its
// last known position. The number 0 names every player: then each of the
// eleven counts once, whatever else the set holds.
bool TVostrim_Context::lookup(const CondPlayerPos& c) const {
  const UNumSet players = c.getPlayerSet();
  int sum = 0;
  bool names_all = false;
  for (const UNum& u : players) names_all = names_all || (!u.isBindable() && u.getUNum() == UNum::kAll);
  if (names_all) {
    for (int i = 1; i <= 11; ++i) sum += placed_in(c.getRegion(), c.isOurSide(), i) ? 1 : 0;
  } else {
    bool seen_variable = false;
    for (const UNum& u : players) {
      if (u.isBindable()) {
        // One variable stands for all the unnamed players; a second adds
        // nothing more.
        if (!seen_variable) sum += player_count_in_region(c.getRegion(), c.isOurSide(), players);
        seen_variable = true;
      } else if (valid_uniform(u.getUNum()) && placed_in(c.getRegion(), c.isOurSide(), u.getUNum())) {
        ++sum;
      }
    }
  }
  return c.getMinMatch() <= sum && sum <= c.getMaxMatch();
}

bool TVostrim_Context::lookup(const CondBallPos& c) const {
  const TBall& ball = core->map->ball;
  return c.getRegion() != nullptr && inRegion(*c.getRegion(), ball.pos.x, ball.pos.y);
}

bool TVostrim_Context::lookup(const CondBallOwner& c) const {
  if (c.getPlayerSet().hasVariable()) return true;
  int unum = 0;
  bool is_teammate = false;
  core->map->fastest_player_to_ball(&unum, &is_teammate);
  if (is_teammate != c.isOurSide()) return false;
  return c.getPlayerSet().contains(UNum(unum));
}

bool TVostrim_Context::lookup(const CondPlayMode& c) const {
  const int pm = core->inf.play_mode;
  const int event = core->inf.referee_event;
  switch (c.getPlayMode()) {
    case BeforeKickOff: return pm == PM_BEFORE_KICK_OFF;
    case PlayOn: return pm == PM_PLAY_ON;
    case KickOff_Our: return pm == PM_KICK_OFF_OUR;
    case KickOff_Opp: return pm == PM_KICK_OFF_OPP;
    case KickIn_Our: return pm == PM_KICK_IN_OUR;
    case KickIn_Opp: return pm == PM_KICK_IN_OPP;
    case FreeKick_Our: return pm == PM_FREE_KICK_OUR;
    case FreeKick_Opp: return pm == PM_FREE_KICK_OPP;
    case CornerKick_Our: return pm == PM_CORNER_KICK_OUR;
    case CornerKick_Opp: return pm == PM_CORNER_KICK_OPP;
    case GoalKick_Our: return pm == PM_GOAL_KICK_OUR;
    case GoalKick_Opp: return pm == PM_GOAL_KICK_OPP;
    // After a goal: from the referee's goal word until the next play mode.
    case AfterGoal_Our: return pm == PM_EVENT && event == EVENT_GOAL_OUR;
    case AfterGoal_Opp: return pm == PM_EVENT && event == EVENT_GOAL_OPP;
    default: return false;  // time over, goalie catches and anything unknown
  }
}

bool TVostrim_Context::lookup(const CondNamed& c) const {
  return handler != nullptr && handler->named_condition_holds(c.getName(), *this);
}

bool TVostrim_Context::lookup(const CondTime& c) const {
  return rcss::util::compare(core->server_cycle, c.getComp(), c.getValue());
}

bool TVostrim_Context::lookup(const CondOppGoal& c) const {
  return rcss::util::compare(core->their_score, c.getComp(), c.getValue());
}

bool TVostrim_Context::lookup(const CondOurGoal& c) const {
  return rcss::util::compare(core->our_score, c.getComp(), c.getValue());
}

bool TVostrim_Context::lookup(const CondGoalDiff& c) const {
  return rcss::util::compare(core->our_score - core->their_score, c.getComp(), c.getValue());
}

bool TVostrim_Context::lookup(const CondUNum& c) const {
  return c.getUNum().isBindable() || c.getUNumSet().hasVariable();
}

// ---------------------------------------------------------------- binding

VarList TVarList_Extractor::extract(const CondPlayerPos& c) const {
  VarList out;
  for (const UNum& u : c.getPlayerSet()) {
    if (!u.isBindable()) continue;
    UNumSet values;
    for (int i = 1; i <= 11; ++i) {
      if (placed_in(c.getRegion(), c.isOurSide(), i)) values.add(UNum(i));
    }
    out.push_back(BindableValues(UNum(u.getVar()), values));
  }
  return out;
}

// The fastest player to the ball, when it is a numbered player of the side
// the condition names; otherwise the variables are bound to nobody.
VarList TVarList_Extractor::extract(const CondBallOwner& c) const {
  VarList out;
  if (!c.getPlayerSet().hasVariable()) return out;
  int unum = 0;
  bool is_teammate = false;
  core->map->fastest_player_to_ball(&unum, &is_teammate);
  UNumSet values;
  if (is_teammate == c.isOurSide() && valid_uniform(unum)) values.add(UNum(unum));
  for (const UNum& u : c.getPlayerSet()) {
    if (u.isBindable()) out.push_back(BindableValues(UNum(u.getVar()), values));
  }
  return out;
}

VarList TVarList_Extractor::extract(const CondNamed& c) const {
  return handler != nullptr ? handler->named_condition_bindings(c.getName(), *this) : VarList();
}

VarList TVarList_Extractor::extract(const CondUNum& c) const {
  VarList out;
  if (!c.getUNum().isBindable()) return out;
  UNumSet values;
  for (int i = 1; i <= 11; ++i) {
    if (c.getUNumSet().contains(UNum(i))) values.add(UNum(i));
  }
  out.push_back(BindableValues(UNum(c.getUNum().getVar()), values));
  return out;
}
