#include "skills/objects.h"

#include <cmath>

void TWith_Ball::fill_final() {
  final_time = core->local_cycle;
  final_proposal = proposal;
  float c = proposal.chance;
  // A NaN fails the first test and publishes 0.
  c = c > 0 ? c : 0;
  if (c > 1) c = 1;
  final_proposal.chance = c;
}
