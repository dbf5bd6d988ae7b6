// The shoot assessor: with-ball assessor 1 of the core.
#ifndef SKILLS_SHOOT_H
#define SKILLS_SHOOT_H

#include "skills/objects.h"

class TShoot : public TWith_Ball {
 public:
  // Publishes nothing yet: the shot evaluation comes later.
  void assess() override;
};

#endif
