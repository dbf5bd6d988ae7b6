#include "skills/shield.h"

#include "frame/core.h"

float protect_ball(float* power, float* dir, int n) {
  return protect_ball(power, dir, n, core->map->me->pos, false);
}

float protect_ball(float* power, float* dir, int, TPoint, bool) {
  *power = 0;
  *dir = 0;
  return core->map->me->body_theta;
}

int TCore::shield(int n) {
  rlog(27, "Calling shield");
  float power = 0;
  float dir = 0;
  protect_ball(&power, &dir, n);
  rlog(27, "Power is", power);
  rlog(27, "Theta is", dir);
  return kick_to(power, dir);
}
