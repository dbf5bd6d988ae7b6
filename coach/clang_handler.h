// The coach-advice handler: keeps the online coach's advice and carries out
// what applies to this agent each cycle.
#ifndef COACH_CLANG_HANDLER_H
#define COACH_CLANG_HANDLER_H

class TCLang_Handler {
 public:
  // The coach-advice step of the decision: true when it called a behaviour
  // itself. With no advice stored it does nothing and returns false; storing
  // and carrying out advice come later.
  bool do_coach_advice();

  // Action-set flags of the advice in force; the shot evaluation lowers its
  // threshold while the coach advises shooting (at all, or into a region).
  // Nothing sets them until advice is evaluated.
  bool act_shoot_region = false;
  bool act_shoot = false;
};

#endif
