// Tackle power. The shoot and block cases come later; until then no tackle
// is worth trying (0).
#include "frame/core.h"

float TCore::get_tackle_power() { return 0; }
