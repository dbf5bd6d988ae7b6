// The pass assessor: with-ball assessor 0 of the core.
#ifndef SKILLS_EST_PASS_H
#define SKILLS_EST_PASS_H

#include "skills/objects.h"

class TEstimated_Pass : public TWith_Ball {
 public:
  // Publishes nothing yet: the pass and dribble estimates come later.
  void assess() override;
};

#endif
