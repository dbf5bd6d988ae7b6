#include "coach/clang_handler.h"

bool TCLang_Handler::do_coach_advice() { return false; }
