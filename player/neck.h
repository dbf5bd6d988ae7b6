// View and neck control: the view mode and head direction of every cycle,
// the record of where the agent looked at each sight, and how fresh the
// agent's view of a direction is.
#ifndef PLAYER_NECK_H
#define PLAYER_NECK_H

#include "frame/geometry.h"

const int NECK_VIEW_RING_SIZE = 32;
// One cache entry per 5-degree direction.
const int NECK_CACHE_SIZE = 72;
// Candidate head directions: -90 .. 90 degrees from the body in steps of 6.
const int NECK_CANDIDATES = 31;
// Room for the points the direction choice weighs (25 field points, 2
// beside the ball, 72 round the agent).
const int NECK_MAX_POINTS = 105;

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
  // A freshness answer, valid for the local cycle and the width it holds.
  struct Cache_Entry {
    float cycle = -35;
    float value = 0;
    float width = 0;
  };

  // Fills the fixed field points and the ring of points round the agent;
  // both sight rings start empty.
  TNeck_Manager();

  // Records the head direction and view width of a sight taken into account
  // this cycle (nothing without a new sight). Called by self-localisation.
  void apply_cycle_change();

  // Freshness (0..1) of my view over a sector of width degrees centred on
  // the direction from my position to point, or on the global direction
  // dir: each part of the sector counts 0.9 per cycle since a sight last
  // covered it (0.9^29 at most), weighted by its share of the sector. A
  // width of 0 asks for the centre direction alone; a direction that is
  // not a number is not known at all (0).
  float knowledge(TPoint point, float width);
  float knowledge(float dir, float width);
  // The freshness of the least recently seen part of the sector.
  float min_knowledge(TPoint point, float width);
  float min_knowledge(float dir, float width);

  // The per-cycle entry, called last by the decision: without a known ball
  // (outside the clock's multiples of 3000) the body scans and the head
  // looks straight ahead; otherwise the view and direction choice runs.
  void manage_neck();
  // Chooses the view mode (sent at once) and the head direction (queued as
  // a turn_neck) from what matters now and how stale my view of it is.
  void management();

  // Share of a target of fall-off width b inside a view whose edge lies a
  // degrees beyond it: 1 for a >= 0, falling linearly to 0 at a = -b. A
  // width of 0 has no fall-off: the target is then in or out.
  static float coverage(float a, float b);

  // Slot of cycle t in the sight rings (non-negative).
  static int ring_slot(int t);
  // Cache slot of a direction in degrees (rounded to 5 degrees; -180 and
  // 180 share one), 0..71; the direction must be finite.
  static int cache_slot(float dir);

  // Weights of the 25 field points and of teammates by general task
  // (defence, midfield, attack) in one situation; see point_weights.
  struct Weights {
    float point[26];  // entry 0 unused
    float def;
    float mid;
    float off;
  };
  // The weight row for a situation: with_ball, the ball's x, my general
  // task (0 defence, 1 midfield, 2 attack; not read with the ball) and the
  // race (0 uncertain, 1 offensive, 2 defensive; not read with the ball),
  // with the entries that depend on my position filled in.
  static Weights point_weights(bool with_ball, float ball_x, int task, int race, TPoint me);

  TPoint scan_points[26];    // fixed field points; entry 0 unused
  TPoint circle_points[74];  // offsets on a 12 m circle, entries 1..73
  Cache_Entry knowledge_cache[NECK_CACHE_SIZE];
  Cache_Entry min_knowledge_cache[NECK_CACHE_SIZE];
  View_Dir view_dirs[NECK_VIEW_RING_SIZE];
  View_Width view_widths[NECK_VIEW_RING_SIZE];

  // Head direction scores of the last choice, candidate k at -90 + 6 k
  // degrees from the body (kept for tracing and tests).
  float scores[NECK_CANDIDATES] = {};

 private:
  // Collects the sector's edges relative to its centre d; returns their
  // number, sorted in descending order.
  int collect_edges(float d, float width);
  // Freshness of the global direction m: 0.9 per cycle since a sight last
  // covered it, 0.9^29 when none of the last 29 did.
  float direction_freshness(float m) const;
  // Sector of a finite direction and a sanitised width: mean or least
  // freshness of its parts.
  float sector_freshness(float dir, float width, bool least);
  // The answer of cache for this cycle, direction and width, computed when
  // the entry holds another.
  float cached_freshness(Cache_Entry* cache, float dir, float width, bool least);

  void choose_view_mode();
  void weigh_ball();
  void weigh_teammates();
  void weigh_opponents();
  void list_points(const Weights& w);
  void score_candidates();
  // Direction of p relative to my body after this cycle's queued command.
  float rel_angle(TPoint p) const;

  // Working values of the direction choice, rebuilt on every call.
  float edge_angles[70] = {};
  float ball_width = 16;
  float player_width = 22;
  float point_width = 30;
  float op_width = 20;
  int fastest_player = 0;
  bool is_teammate = true;
  float cycles_to_player = 1000;
  float cyc1 = 1000;
  float cyc2 = 1000;
  int fastest_mate = 0;
  int fastest_opp = 0;
  bool uncertain = false;
  bool offensive = false;
  bool search_mode = false;
  bool with_ball = false;
  bool have_ball = false;
  bool skip_circle = false;
  bool goalie_look = false;
  float ball_rel = 0;
  float gap = 0;
  float ball_priority = 0;
  int n_points = 0;
  float point_priority[NECK_MAX_POINTS] = {};
  float point_ang[NECK_MAX_POINTS] = {};
  float player_priority[12] = {};
  float player_ang[12] = {};
  float op_player_priority[12] = {};
  float op_player_ang[12] = {};
  float def_priority = 0;
  float mid_priority = 0;
  float off_priority = 0;
  TPoint predicted_me;     // my position next cycle after the queued command
  float predicted_body = 0;  // my body direction after the queued command
};

#endif
