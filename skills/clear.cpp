#include "skills/clear.h"

Clear_Info TClear::get_best_clear_info() { return Clear_Info(); }

Clear_Info TClear_Main::get_best_clear_info() {
  clear_info = Clear_Info();
  return clear_info;
}
