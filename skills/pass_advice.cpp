#include "skills/pass_advice.h"

// The coach-advice handler keeps no action set yet: no advice changes a
// pass or a dribble.
bool advised_dribble_at(TPoint) { return false; }
float advice_pass_factor(int, TPoint) { return 1.0f; }
