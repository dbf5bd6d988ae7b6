#include "skills/pass_advice.h"

#include "coach/clang_handler.h"
#include "frame/core.h"

namespace {

// The set names the receiver in teammate slot unum, the slot taken as a
// player number: an entry equal to it, or either number 0 (every player),
// and neither the invalid number 12. A teammate seen without its number
// (slots 12 to 21) is so named only by 0, and the one in slot 12 by none.
bool names_receiver(const rcss::clang::UNumSet& players, int unum) {
  return players.contains(rcss::clang::UNum(unum));
}

}  // namespace

bool advised_dribble_at(TPoint p) {
  const TCLang_Handler& h = core->clang_handler;
  return h.act_dribble && TCLang_Handler::in_any_region(h.dribble_regions, p.x, p.y);
}

float advice_pass_factor(int unum, TPoint t) {
  const TCLang_Handler& h = core->clang_handler;
  float f = 1.0f;
  if ((h.act_pass_unum || h.act_ball_to_player) &&
      (names_receiver(h.pass_players, unum) || names_receiver(h.ball_to_players, unum)))
    f *= 2;
  if ((h.act_pass_region || h.act_pass_reg) && (TCLang_Handler::in_any_region(h.pass_reg_regions, t.x, t.y) ||
                                                TCLang_Handler::in_any_region(h.pass_regions, t.x, t.y)))
    f *= 2;
  if (h.act_clear && TCLang_Handler::in_any_region(h.clear_regions, t.x, t.y)) f *= 2;
  return f;
}
