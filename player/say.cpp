// Say content and attention. Choosing what to tell the teammates and whom to
// listen to comes later; until then nothing is said (the say record keeps
// its cycle, so no team message is encoded) and the attention stays as it is.
#include "frame/core.h"

void TCore::say_manager() {}

void TCore::attention_manager() {}
