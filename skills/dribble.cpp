#include "skills/dribble.h"

int dribble_call(Dribble_Info) { return 3; }
