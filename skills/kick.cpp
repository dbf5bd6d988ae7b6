// Hard kicks and passes. The kick strategies come later; until then a
// request queues no kick and reports that nothing was done (0).
#include "frame/core.h"
#include "skills/kick.h"

int TCore::smart_kick_hard_abs(float, Kick_Mode, float, Turn_Dir) { return 0; }

int TCore::smart_pass(TPoint, float, Kick_Mode, Turn_Dir) { return 0; }
