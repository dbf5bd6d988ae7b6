// View and neck control: the view mode and head direction of every cycle,
// and the record of where the agent looked at each sight.
#ifndef PLAYER_NECK_H
#define PLAYER_NECK_H

#include "frame/geometry.h"

const int NECK_VIEW_RING_SIZE = 32;

class TNeck_Manager {
 public:
  // One sight: my global head direction (degrees) and the cycle it was taken.
  struct View_Dir {
    float dir = 0;
    int cycle = -2;  // -2 empty
  };
  // One sight: my view width (degrees) and its cycle.
  struct View_Width {
    float width = 0;
    int cycle = -2;
  };

  // Fills the fixed field points and the ring of points round the agent;
  // both sight rings start empty.
  TNeck_Manager();

  // Records the head direction and view width of a sight taken into account
  // this cycle (nothing without a new sight). Called by self-localisation.
  void apply_cycle_change();

  // The per-cycle entry, called last by the decision. Chooses no view and no
  // neck turn yet: the view and direction choice comes later.
  void manage_neck();

  // Slot of cycle t in the sight rings (non-negative).
  static int ring_slot(int t);

  TPoint scan_points[26];    // fixed field points; entry 0 unused
  TPoint circle_points[74];  // offsets on a 12 m circle, entries 1..73
  View_Dir view_dirs[NECK_VIEW_RING_SIZE];
  View_Width view_widths[NECK_VIEW_RING_SIZE];
};

#endif
