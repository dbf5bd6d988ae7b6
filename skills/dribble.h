// Dribbling: moving the ball toward a target while keeping it within reach
// and away from opponents. Every call chooses one command for the current
// cycle: a turn, a dash, a small kick that places the ball for the coming
// dashes, or a shield kick. Nothing is planned across cycles except a count
// of the cycles spent shielding.
#ifndef SKILLS_DRIBBLE_H
#define SKILLS_DRIBBLE_H

#include "frame/geometry.h"
#include "skills/objects.h"

// The decision's entry to a chosen dribble proposal: a shield kick when the
// ball is already within the target radius, else the safe or the long
// dribble by type. The result carries nothing the caller reads.
int dribble_call(Dribble_Info d);

// One cycle of the safe dribble toward target with dash power power; the
// ball is held 0.75 m from me in direction ball_dir (absolute degrees), or on
// the side shielding chooses when use_shield is set.
int dribble_safe(TPoint target, float power, bool use_shield, float ball_dir);
// The long dribble: a safe dribble whose side always comes from shielding.
int dribble_long_recent(TPoint target, float power, bool flag_b, float value_b, bool flag_a);

// No opponent can reach x in the next cycle (me after a dash of power when
// dash is set, else without a command).
bool is_point_next_cycle_free(TPoint x, bool dash, float power);

// The absolute direction (degrees) in which to keep the ball when shielding
// at p: 30 to 130 degrees off my body on the side shielding chooses. The
// float is not read.
float shield_angle(TPoint p, float f);

// The dribble target for the pass assessor: the best of 36 points 4 m round
// me. The bool is not read.
TPoint strategic_dribble_target(bool b);

// A 0..1 factor for how free the way from the ball to q and from q onward
// toward their goal is; 1 when nobody is near.
float get_estimated_pass_chance(TPoint q);

// Offered; nothing in the agent calls them.
int do_shield(int n);
int dribble_long(TPoint target, float power, bool, float, bool);
int dribble_safe_1k3d(float dir, float power, float ball_dir);

// Offered; nothing in the agent acts on its result. The kick speed for a
// long dribble in absolute direction dir (degrees): my run after the ball,
// cycle by cycle (the kick cycle and the turns without a dash, then dashes of
// power as stamina allows), ends at the first cycle in which an opponent can
// reach me, I pass the pitch-edge margin moving outward, or I am more than
// limit metres from the ball (by_distance) or the run is longer than limit
// cycles (otherwise); it ends after DRIBBLE_SPEED_MAX_CYCLES cycles at the
// latest. *end is where the run ends; the result is the speed that rolls the
// ball exactly there in the cycles of the run. It is not checked against
// ball_speed_max.
float dribble_speed(float dir, float power, float limit, bool by_distance, TPoint* end);
const int DRIBBLE_SPEED_MAX_CYCLES = 100;

// The safe dribble's count of cycles spent shielding and the server cycle
// of its last call (tests read and set them).
int& dribble_cycles_in_shield();
int& dribble_last_checked_cycle();

#endif
