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

// The safe dribble's count of cycles spent shielding and the server cycle
// of its last call (tests read and set them).
int& dribble_cycles_in_shield();
int& dribble_last_checked_cycle();

#endif
