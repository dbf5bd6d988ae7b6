// The clearing planner: in which forward direction and how hard the ball can
// be kicked so that it travels longest without an opponent reaching it.
#ifndef SKILLS_CLEAR_H
#define SKILLS_CLEAR_H

#include "frame/geometry.h"

// Result of a clearing search.
struct Clear_Info {
  TPoint max_travel_point;  // the ball's position at the last cycle counted
  float speed = 0;          // kick speed, m per cycle
  float dir = 0;            // absolute direction, degrees
  int cycles = -1;          // cycles the ball travels unreached; -1 no direction qualified
};

class TClear {
 public:
  virtual ~TClear() = default;
  virtual Clear_Info get_best_clear_info();

  Clear_Info clear_info;
};

class TClear_Main : public TClear {
 public:
  // Finds no direction yet (cycles -1): the search comes later.
  Clear_Info get_best_clear_info() override;
};

#endif
