// Defence information that teammates announce in their say messages: a
// defence action code and a target uniform number per teammate.
#ifndef PLAYER_WOBALL_H
#define PLAYER_WOBALL_H

#include "frame/geometry.h"
#include "player/formation.h"

// One heard defence announcement.
struct Defense_Mess_Info {
  int t_unif = 0;  // target uniform number
  int action = 0;  // defence action code 0..6
  int rolex = 0;   // uniform number to exchange roles with, 0 none
};

struct Defense_Info {
  int t_unif = 0;        // current target uniform number
  int action = 0;        // current defence action code
  int heard_action = 0;  // action code of the last announcement
  int heard_t_unif = 0;  // target of the last announcement with action 0
  int heard_time = 0;    // local cycle of the last announcement
};

class TWOBall {
 public:
  // By uniform number 0..11 (entry 0 answers for a post nobody holds).
  Defense_Info defense[12];

  // The defence information of the post's holder is at hand: always for my
  // own post, else when it was heard within the last four cycles.
  bool know_about(Player_Post post) const;
  // The current values of every teammate take the heard ones while they are
  // fresh (heard within four cycles), else action 1 and no target.
  void decision();
  // Takes in one heard announcement of teammate u (1..11; any other number
  // changes nothing); a role exchange in it swaps the two players' posts.
  void fill_heard_info(int u, Defense_Mess_Info info);
  // Works out which defenders could block a ball at ball and writes that to
  // the log only; returns 1. The int and out are not used.
  int find_blocker(TPoint ball, int, TPoint& out);
};

#endif
