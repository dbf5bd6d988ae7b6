#include "skills/est_pass.h"

void TEstimated_Pass::assess() {}
