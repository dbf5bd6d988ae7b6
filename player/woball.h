// Defence information that teammates announce in their say messages: a
// defence action code and a target uniform number per teammate.
#ifndef PLAYER_WOBALL_H
#define PLAYER_WOBALL_H

// One heard defence announcement.
struct Defense_Mess_Info {
  int t_unif = 0;  // target uniform number
  int action = 0;  // defence action code 0..6
  int rolex = 0;   // uniform number to exchange roles with, 0 none
};

struct Defense_Info {
  int t_unif = 0;
  int action = 0;
  int heard_action = 0;
  int heard_t_unif = 0;
  int heard_time = 0;
};

class TWOBall {
 public:
  // By uniform number 0..11 (entry 0 answers for a post nobody holds).
  Defense_Info defense[12];
};

#endif
