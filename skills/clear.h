// The clearing planner: in which forward direction and how hard the ball can
// be kicked so that it travels longest without an opponent reaching it and
// ends beyond the front of our penalty area.
#ifndef SKILLS_CLEAR_H
#define SKILLS_CLEAR_H

#include <deque>

#include "frame/geometry.h"

class TConfig;

// Cycles the planner rolls the ball in one direction.
const int CLEAR_MAX_CYCLES = 30;

// Result of a clearing search.
struct Clear_Info {
  TPoint max_travel_point;  // the ball's position at the last cycle counted
  float speed = 0;          // kick speed, m per cycle
  float dir = 0;            // absolute direction, degrees
  int cycles = -1;          // cycles the ball travels unreached; -1 no direction qualified
};

// One entry of the reach table: how far an opponent reaches after some
// cycles, and its speed then.
struct Clear_Est_Opponent_Cache {
  Clear_Est_Opponent_Cache();
  float radius;  // m
  float speed;   // m per cycle
};

// One opponent (or player of unknown team) during a search: its reach disk
// round the position it had when the search began.
struct Clear_Est_Opponent {
  // Opponent slot index, or unknown player index when unknown is set.
  Clear_Est_Opponent(int index, bool unknown);
  float radius;
  float speed;
  TPoint pos;
  int count;  // cycles covered
};

// The reach table: entry n is the reach of a player starting at rest after n
// cycles of full-power running (entry 1: no movement yet), filled in single
// precision from the configuration of the moment it is built.
class Clear_Math_Cache {
 public:
  // From the configuration of the global core.
  Clear_Math_Cache();
  explicit Clear_Math_Cache(const TConfig& config);

  // e takes the reach and *speed the speed of entry n; nothing for n <= 0,
  // and n above the table counts as its last entry.
  void opp_enlarge(int n, float* speed, Clear_Est_Opponent* e) const;

  Clear_Est_Opponent_Cache table[CLEAR_MAX_CYCLES + 1];

 private:
  void fill(const TConfig& config);
};

// The planner's interface; the base answers nothing useful (the core holds a
// TClear_Main).
class TClear : public Clear_Math_Cache {
 public:
  TClear() = default;
  explicit TClear(const TConfig& config) : Clear_Math_Cache(config) {}
  virtual ~TClear() = default;

  virtual Clear_Info get_best_clear_info();
  virtual TPoint get_clear_max_travel_point();
  virtual int get_max_clear_cycles();
  virtual void set_all_opponents();
  virtual bool opponent_blocked(TPoint b);
  virtual void enlarge_opponents();
  virtual void normalize_opponents();

  Clear_Info clear_info;
};

class TClear_Main : public TClear {
 public:
  TClear_Main() = default;
  explicit TClear_Main(const TConfig& config) : TClear(config) {}

  // Tries the absolute directions -90 .. 90 in steps of 10 that I have seen
  // lately, kicks each as hard as one kick can along it, rolls the ball up
  // to 30 cycles while the opponents' reach disks grow, and keeps the
  // direction whose ball stays free for the most cycles beyond the front of
  // our penalty area (the first of equal ones). Stored in clear_info.
  Clear_Info get_best_clear_info() override;
  TPoint get_clear_max_travel_point() override;
  int get_max_clear_cycles() override;
  // Opponent slots 1..21 with a position chance, then every unknown player.
  void set_all_opponents() override;
  // Some reach disk covers b.
  bool opponent_blocked(TPoint b) override;
  // One more cycle for every disk.
  void enlarge_opponents() override;
  // Every disk back to the kickable area, speed 0.
  void normalize_opponents() override;

  // The x the ball must lie beyond for a cycle to count: the front of our
  // penalty area.
  float acceptance_line() const;

  std::deque<Clear_Est_Opponent> opponents;
};

#endif
