// What the coach's advice in force asks of the pass assessor.
#ifndef SKILLS_PASS_ADVICE_H
#define SKILLS_PASS_ADVICE_H

#include "frame/geometry.h"

// The coach advises dribbling and p lies in one of the advised dribble
// regions (the action set of the coach-advice handler, rebuilt by the
// decision before the assessors run).
bool advised_dribble_at(TPoint p);
// The factor the advice gives a pass to unum at t: x 2 for an advised
// receiver, x 2 for a target in an advised pass region, x 2 for one in an
// advised clearing region; 1 without advice.
float advice_pass_factor(int unum, TPoint t);

#endif
