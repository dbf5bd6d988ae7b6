// Receiving positions. The search for a free spot near the formation point
// comes later; until then the formation point itself is the receiving
// position.
#include "frame/core.h"

TPoint TCore::get_best_receive_pos(TPoint P) { return P; }
