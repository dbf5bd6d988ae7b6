#include "skills/shoot.h"

void TShoot::assess() {}
