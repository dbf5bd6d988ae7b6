// The coach-advice handler: keeps what the online coach has said in the
// coach language and turns it, cycle by cycle, into behaviour. Parsed
// messages are sorted into stores (handle_message); every decision the live
// advice and the rules switched on are evaluated against the world, the
// action set is rebuilt from the directives that tell this player to do
// something, and the advice about its own movement or the ball at its feet
// is carried out (do_coach_advice). The shot choice and the with-ball
// assessors read the ball entries of the action set.
#ifndef COACH_CLANG_HANDLER_H
#define COACH_CLANG_HANDLER_H

#include <memory>
#include <string>
#include <vector>

#include "clang/msg.h"
#include "coach/context.h"
#include "frame/geometry.h"

class TCLang_Handler {
 public:
  TCLang_Handler() = default;
  TCLang_Handler(const TCLang_Handler&) = delete;
  TCLang_Handler& operator=(const TCLang_Handler&) = delete;

  // Sorts one parsed message into the stores. The handler keeps the message
  // for the rest of its life: the stores point into it.
  void handle_message(std::unique_ptr<rcss::clang::Msg> msg);

  // The definition of that name, following named references to the end of
  // their chain; null when the name (or a name on the chain) has no
  // definition or the chain comes back to a name it has passed.
  rcss::clang::DefCond* cond_defined(std::string name);
  rcss::clang::DefDir* dir_defined(std::string name);
  rcss::clang::DefReg* reg_defined(std::string name);
  rcss::clang::DefAct* act_defined(std::string name);
  // The first rule definition of that name, or null.
  rcss::clang::DefRule* rule_defined(std::string name);

  // Evaluation (once per decision, from do_coach_advice).
  void update_tokens();
  void process_rule(rcss::clang::Rule* rule, rcss::clang::VarList& vars);
  void process_directives(std::vector<rcss::clang::Dir*> dirs, rcss::clang::VarList& vars);
  rcss::clang::DirComm* get_dir_command(rcss::clang::Dir* dir);
  bool uniform_match_variable(int uniform, rcss::clang::UNumSet players, rcss::clang::VarList& vars);
  void add_to_action_set(rcss::clang::Action* action, rcss::clang::VarList& vars);

  // The coach-advice step of the decision: rebuilds the action set and
  // carries out hold, tackle, position, intercept and marking advice; true
  // when it called a behaviour itself.
  bool do_coach_advice();

  // Whether (x, y) lies in any region of the list.
  static bool in_any_region(const std::vector<const rcss::clang::Region*>& regions, float x, float y);

  // A guard against endless expansion of named conditions and regions: a
  // definition may name itself, directly or through others, or name others
  // so often that the expansion grows without bound. While a guard of a name
  // is alive, the same name met again is refused, and so is any name once
  // one outermost expansion has expanded kMaxNamedSteps names.
  class Named_Visit {
   public:
    Named_Visit(TCLang_Handler* handler, char kind, const std::string& name);
    ~Named_Visit();
    Named_Visit(const Named_Visit&) = delete;
    Named_Visit& operator=(const Named_Visit&) = delete;
    bool ok() const { return entered; }

   private:
    TCLang_Handler* h;
    bool entered = false;
  };
  static constexpr int kMaxNamedSteps = 256;

  // ---- the action set (rebuilt in every decision)
  TPoint pos_target{0, 0};
  std::vector<const rcss::clang::Region*> pass_regions;
  std::vector<const rcss::clang::Region*> clear_regions;
  std::vector<const rcss::clang::Region*> shoot_regions;
  std::vector<const rcss::clang::Region*> mark_line_regions;
  std::vector<const rcss::clang::Region*> pass_reg_regions;
  std::vector<const rcss::clang::Region*> dribble_regions;
  rcss::clang::UNumSet ball_to_players;
  rcss::clang::UNumSet mark_players;
  rcss::clang::UNumSet mark_line_players;
  rcss::clang::UNumSet pass_players;
  rcss::clang::UNumSet tackle_players;
  bool act_reserved = false;
  bool act_pos = false;
  bool act_pass_region = false;
  bool act_dribble = false;
  bool act_clear = false;
  bool act_shoot_region = false;
  bool act_ball_to_player = false;
  bool act_mark = false;
  bool act_mark_line_player = false;
  bool act_mark_line_region = false;
  bool act_pass_reg = false;
  bool act_pass_unum = false;
  bool act_hold = false;
  bool act_tackle = false;
  bool act_intercept = false;
  bool act_shoot = false;

  // ---- the stores
  std::vector<rcss::clang::MetaMsg*> metas;
  std::vector<rcss::clang::FreeformMsg*> freeforms;
  std::vector<rcss::clang::TokRule*> advices;
  std::vector<rcss::clang::TokRule*> infos;
  std::vector<rcss::clang::DefCond*> def_conds;
  std::vector<rcss::clang::DefDir*> def_dirs;
  std::vector<rcss::clang::DefReg*> def_regs;
  std::vector<rcss::clang::DefAct*> def_acts;
  std::vector<rcss::clang::DefRule*> def_rules;

  TVostrim_Context context;
  TVarList_Extractor extractor;

 private:
  void reset_action_set();
  void add_players(rcss::clang::UNumSet& stored, const rcss::clang::UNumSet& players,
                   const rcss::clang::VarList& vars);
  bool mark_target(const rcss::clang::UNumSet& players, bool with_log, TPoint* opponent);

  // Every message received, kept for the life of the handler.
  std::vector<std::unique_ptr<rcss::clang::Msg>> messages;
  // Names being expanded (kind letter and name) and the count of expansions
  // since the outermost one began.
  std::vector<std::string> named_active;
  int named_steps = 0;
};

#endif
