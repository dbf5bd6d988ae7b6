// Kinds of kicks that the ball skills offer: the direction a turning kick
// carries the ball round the body, and how a hard kick is made.
#ifndef SKILLS_KICK_H
#define SKILLS_KICK_H

// Rotation of a turning kick. TURN_CW turns toward increasing direction
// angles (clockwise as the simulator draws the field, y pointing down).
enum Turn_Dir {
  TURN_CW = -1,
  TURN_CCW = 1,
  TURN_CLOSEST = 10,
  TURN_AVOID_OPPONENT = 11
};

// How smart_kick_hard_abs sends the ball; 5 and above does nothing.
enum Kick_Mode {
  KICK_HARD_TURNBALL = 0,
  KICK_HARD = 1,
  KICK_MODERATE = 2,
  KICK_QUICK = 3,
  KICK_STRAIGHT = 4
};

#endif
