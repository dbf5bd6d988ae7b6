// Dribbling: moving the ball toward a target while keeping it within reach.
#ifndef SKILLS_DRIBBLE_H
#define SKILLS_DRIBBLE_H

#include "skills/objects.h"

// The decision's entry to a chosen dribble proposal. Queues nothing yet: the
// safe and long dribbles come later. The result carries nothing the caller
// reads.
int dribble_call(Dribble_Info d);

#endif
