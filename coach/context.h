// The world as the coach's conditions see it (TVostrim_Context) and the
// players that their variables may stand for (TVarList_Extractor). Both
// answer from the world model, the core's time and score, the play mode and
// the coach handler's condition definitions.
#ifndef COACH_CONTEXT_H
#define COACH_CONTEXT_H

#include "clang/cond.h"
#include "frame/geometry.h"

class TCLang_Handler;

class TVostrim_Context : public rcss::clang::Cond::Context {
 public:
  TVostrim_Context() = default;
  explicit TVostrim_Context(TCLang_Handler* h) : handler(h) {}
  void set_handler(TCLang_Handler* h) { handler = h; }

  bool lookup(const rcss::clang::CondPlayerPos& cond) const override;
  bool lookup(const rcss::clang::CondBallPos& cond) const override;
  bool lookup(const rcss::clang::CondBallOwner& cond) const override;
  bool lookup(const rcss::clang::CondPlayMode& cond) const override;
  bool lookup(const rcss::clang::CondNamed& cond) const override;
  bool lookup(const rcss::clang::CondTime& cond) const override;
  bool lookup(const rcss::clang::CondOppGoal& cond) const override;
  bool lookup(const rcss::clang::CondOurGoal& cond) const override;
  bool lookup(const rcss::clang::CondGoalDiff& cond) const override;
  bool lookup(const rcss::clang::CondUNum& cond) const override;

  // Players 1..11 of one side inside the region that the set does not name.
  int player_count_in_region(const rcss::clang::Region* region, bool our, rcss::clang::UNumSet players) const;

 private:
  TCLang_Handler* handler = nullptr;
};

class TVarList_Extractor : public rcss::clang::Cond::VarListExtractor {
 public:
  TVarList_Extractor() = default;
  explicit TVarList_Extractor(TCLang_Handler* h) : handler(h) {}
  void set_handler(TCLang_Handler* h) { handler = h; }

  rcss::clang::VarList extract(const rcss::clang::CondPlayerPos& cond) const override;
  rcss::clang::VarList extract(const rcss::clang::CondBallOwner& cond) const override;
  rcss::clang::VarList extract(const rcss::clang::CondNamed& cond) const override;
  rcss::clang::VarList extract(const rcss::clang::CondUNum& cond) const override;

 private:
  TCLang_Handler* handler = nullptr;
};

#endif
