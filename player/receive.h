// Receiving positions: helpers of TCore::get_receive_pos that tests reach
// directly.
#ifndef PLAYER_RECEIVE_H
#define PLAYER_RECEIVE_H

#include "frame/geometry.h"

// Keeps a point off the touchlines: a y beyond half the pitch width comes
// back 5 m inside it; x does not change.
TPoint limit_Y_by_out(TPoint p);

#endif
