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
};

#endif
